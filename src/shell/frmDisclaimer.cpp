// frmDisclaimer; see frmDisclaimer.h.
#include "shell/frmDisclaimer.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "ui/WindowTips.h"

namespace qv {

// The fallback path is returned without checking that the file exists; the constructor does that
// before it reads.
QString frmDisclaimer::DocumentPath() {
  // The text in the interface language where the folder has it ("Disclaimer French fr.htm"),
  // else the one every folder has.
  const QString own = GetLocalizedFilePath(QStringLiteral("Bin"), QStringLiteral("Disclaimer"), QStringLiteral(".htm"));
  return own.isEmpty() ? App().sAppPath + QStringLiteral("/Bin/Disclaimer.htm") : own;
}

frmDisclaimer::frmDisclaimer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDisclaimer"));
  setWindowTitle(GetStringOr(QStringLiteral("Disclaimer"), QStringLiteral("Disclaimer")));
  // This dialog is not shown yet, so the active window is the one the user came from. With none
  // active the icon is left alone.
  if (QWidget* main = QApplication::activeWindow()) setWindowIcon(main->windowIcon());
  TXTextControl1 = new QTextBrowser(this);
  TXTextControl1->setObjectName(QStringLiteral("TXTextControl1"));
  TXTextControl1->setReadOnly(true);
  TXTextControl1->setOpenExternalLinks(true);
  TXTextControl1->setAccessibleName(windowTitle());
  // The caption is fixed text in every language; only its tip is translated.
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setAccessibleName(cmdOK->text());
  cmdOK->setDefault(true);
  cmdOK->setGeometry(TwipsToPx(4500), TwipsToPx(3690), TwipsToPx(1275), TwipsToPx(345));
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // The text area gets no geometry here. It is placed by resizeEvent, which needs TXTextControl1
  // to exist already.
  resize(TwipsToPx(5865), TwipsToPx(4200));

  const QString path = fs::ResolvePath(DocumentPath());
  QFile file(path);
  // A file that exists but cannot be opened is treated like a missing one. The bytes are read as
  // UTF-8 whatever the page itself declares.
  if (fs::FileExists(path) && file.open(QIODevice::ReadOnly))
    TXTextControl1->setHtml(QString::fromUtf8(file.readAll()));
  SetToolTipParam();
}

// Defined here because the header only declares clsToolTip, and the unique_ptr needs the full
// type.
frmDisclaimer::~frmDisclaimer() = default;

void frmDisclaimer::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The place is made of constants and takes nothing from the event, so enlarging the window only
  // adds empty space.
  TXTextControl1->setGeometry(TwipsToPx(45), TwipsToPx(90), TwipsToPx(5730), TwipsToPx(3480));
}

void frmDisclaimer::SetToolTipParam() {
  // With an English interface no tip object is made and toolTip_ stays null.
  if (InterfaceIsEnglish()) return;
  ClearToolTips(this);
  toolTip_ = std::make_unique<clsToolTip>();
  // A failure is only reported; the window still opens and works without its tip.
  if (const Error e = SetUpWindowTips(*toolTip_, this, {{cmdOK, GetString(QStringLiteral("OK BUTTON"))}}); !e.ok())
    ReportError(e, QStringLiteral("SetToolTipParam"));
}

// The result is passed on from the responder; the window itself ends with this call.
int frmDisclaimer::ShowModal(QWidget* parent) {
  frmDisclaimer window(parent);
  return responder::Exec(QStringLiteral("frmDisclaimer"), &window);
}

}  // namespace qv
