// frmInformationSheet; see frmInformationSheet.h.
#include "preferences/frmInformationSheet.h"

#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/MetadataPage.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "preferences/PreferencesSettings.h"
#include "ui/Captions.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {
// Design sizes, in twips.
constexpr int kClientWidth = 7305, kClientHeight = 6825;
constexpr int kOkWidth = 1275, kOkHeight = 345;
}  // namespace

frmInformationSheet::frmInformationSheet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInformationSheet"));
  const QString caption = SetCaption(QStringLiteral("INFO SHEET CAPTION"));
  setWindowTitle(caption.trimmed().isEmpty() ? QStringLiteral("Information") : caption);
  if (QWidget* main = QApplication::activeWindow()) setWindowIcon(main->windowIcon());

  txtInformation_ = new ctlWord(this);
  txtInformation_->setObjectName(QStringLiteral("txtInformation"));
  txtInformation_->setAccessibleName(QStringLiteral("Information"));
  txtInformation_->ShowReadonly();

  cmdOK_ = new QPushButton(this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  // A stored size of zero or less falls back to 8 points.
  cmdOK_->setFont(QFont(PreferencesSettingsRef().sDefaultFont,
                        PreferencesSettingsRef().iDefaultFontSize > 0 ? PreferencesSettingsRef().iDefaultFontSize : 8));
  SetCaption(QStringLiteral("OK BUTTON"), cmdOK_);
  cmdOK_->setAccessibleName(cmdOK_->text());
  cmdOK_->resize(TwipsToPx(kOkWidth), TwipsToPx(kOkHeight));
  cmdOK_->setDefault(true);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

  SetToolTipsForOtherControls();
  // Comes after both child controls are made, because resizeEvent places them through their
  // pointers without a null check.
  resize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight));
}

// Defined here, where clsToolTip is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
frmInformationSheet::~frmInformationSheet() = default;

void frmInformationSheet::SetInformation(const QString& text) { txtInformation_->DOCText(text); }

int frmInformationSheet::ShowModal() { return responder::Exec(QStringLiteral("frmInformationSheet"), this); }

void frmInformationSheet::ShowDocument(const QString& document) {
  // A fresh window each time, over the window the user is working in.
  frmInformationSheet sheet(QApplication::activeWindow());
  sheet.SetInformation(document);
  // Blocks until the window is closed, so the document has to be set before; the sheet on the
  // stack is then destroyed on return.
  sheet.ShowModal();
}

void frmInformationSheet::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = PxToTwips(width()), h = PxToTwips(height());
  // Worked in twips at the design size of 7305 by 6825: the button's top is 5880 and its left edge
  // 5790, which leaves 240 to its right. The document gets a height of 5760 and a width of 7230.
  // Below a window height of 1065 the document's height would turn negative.
  const int okTop = h - 945;
  cmdOK_->move(TwipsToPx(w - 1515), TwipsToPx(okTop));
  const int editorHeight = okTop - 120;
  // Too small a window would give the document a negative height: it keeps its last one.
  const int height = editorHeight >= 0 ? TwipsToPx(editorHeight) : txtInformation_->height();
  txtInformation_->setGeometry(TwipsToPx(45), 0, TwipsToPx(w - 75), height);
}

void frmInformationSheet::SetToolTipsForOtherControls() {
  // Drops the tips of an earlier call first, so the early return for English leaves no tip object
  // behind.
  toolTip_.reset();
  if (InterfaceIsEnglish()) return;
  ClearToolTips(this);
  if (App().bUseCustomControls) {
    toolTip_ = std::make_unique<clsToolTip>();
    // A failure is reported but not passed on: the constructor goes on and the window still opens.
    if (const Error e = SetUpWindowTips(*toolTip_, this, {{cmdOK_, cmdOK_->text()}}); !e.ok())
      ReportError(e, QStringLiteral("SetToolTipsForOtherControls"));
  } else {
    cmdOK_->setToolTip(SetCaption(QStringLiteral("OK BUTTON")));
  }
}

}  // namespace qv
