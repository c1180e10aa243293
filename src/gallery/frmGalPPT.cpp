#include "gallery/frmGalPPT.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/State.h"
#include "gallery/GallerySettings.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "ui/Captions.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"

namespace qv {

namespace {

// The choice of the last use, which the gallery reads after the dialog has gone; ResetApp puts
// it back.
struct PresentationChoice {
  bool cancel = false;
  bool isNew = true;
  QString path;
};
PresentationChoice& PresentationChoiceRef() { return OwnedState<PresentationChoice>(); }

}  // namespace

bool frmGalPPT::CancelPPT() { return PresentationChoiceRef().cancel; }
bool frmGalPPT::NewPPT() { return PresentationChoiceRef().isNew; }
QString frmGalPPT::GetPPTFileName() { return PresentationChoiceRef().path; }
void frmGalPPT::ResetChoice() { PresentationChoiceRef() = PresentationChoice{}; }

frmGalPPT::frmGalPPT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGalPPT"));
  setWindowTitle(GetStringOr(QStringLiteral("GALLERY PPT TITLE"), QStringLiteral("Presentation")));
  setFixedSize(TwipsToPx(6225), TwipsToPx(2625));
  FrmPPT = new QGroupBox(QStringLiteral("Insert"), this);
  FrmPPT->setObjectName(QStringLiteral("FrmPPT"));
  FrmPPT->setGeometry(TwipsRect(180, 225, 5865, 1815));
  auto* picture1 = new QWidget(FrmPPT);
  picture1->setObjectName(QStringLiteral("Picture1"));
  picture1->setGeometry(TwipsRect(45, 270, 5775, 1500));
  optNew = new QRadioButton(QStringLiteral("New"), picture1);
  optNew->setObjectName(QStringLiteral("optNew"));
  optNew->setGeometry(TwipsRect(90, 90, 3345, 285));
  optOpen = new QRadioButton(QStringLiteral("Existing"), picture1);
  optOpen->setObjectName(QStringLiteral("optOpen"));
  optOpen->setGeometry(TwipsRect(90, 450, 3345, 285));
  txtFileName = new QLineEdit(picture1);
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  txtFileName->setGeometry(TwipsRect(90, 855, 5190, 345));
  cmdBrowse =
      DialogButton(picture1, QStringLiteral("cmdBrowse"), QStringLiteral("..."), TwipsRect(5355, 855, 345, 345));
  cmdOK = DialogButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), TwipsRect(3555, 2160, 1230, 345));
  CmdCancel =
      DialogButton(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"), TwipsRect(4860, 2160, 1230, 345));

  // Load: fonts, captions, tips, then the New state.
  setTheFont(this);
  for (QPushButton* b : {CmdCancel, cmdOK}) {
    QFont f = b->font();
    if (!GallerySettingsRef().sDefaultFont.isEmpty()) f.setFamily(GallerySettingsRef().sDefaultFont);
    if (GallerySettingsRef().iDefaultFontSize > 0) f.setPointSize(GallerySettingsRef().iDefaultFontSize);
    b->setFont(f);
  }
  SetCaption(QStringLiteral("GALLERY Insert"), FrmPPT);
  SetCaption(QStringLiteral("Gallery New Ppt"), optNew);
  SetCaption(QStringLiteral("GALLERY EXISTING PPT"), optOpen);
  CmdCancel->setText(SetCaption(QStringLiteral("CANCEL BUTTON")));
  cmdOK->setText(SetCaption(QStringLiteral("OK BUTTON")));
  // Its caption is dots: a screen reader hears what it does.
  cmdBrowse->setAccessibleName(GetStringOr(QStringLiteral("BROWSE"), QStringLiteral("Browse")));
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(optNew), static_cast<QAbstractButton*>(optOpen),
                             static_cast<QAbstractButton*>(cmdOK), static_cast<QAbstractButton*>(CmdCancel)})
    b->setAccessibleName(b->text().remove(QLatin1Char('&')));
  // The file's box apart from the choice it belongs to.
  txtFileName->setAccessibleName(
      GetStringOr(QStringLiteral("GALLERY EXISTING PPT FILE"), QStringLiteral("File of the existing presentation")));
  tips_ = AttachDialogTips(this, {{cmdOK, cmdOK->text()}, {CmdCancel, CmdCancel->text()}});
  // Return takes the choice, from the choices and the name alike; the browse button is pressed
  // by its own keys only.
  cmdBrowse->setAutoDefault(false);
  cmdOK->setDefault(true);

  connect(optNew, &QRadioButton::clicked, this, &frmGalPPT::optNew_Click);
  connect(optOpen, &QRadioButton::clicked, this, &frmGalPPT::optOpen_Click);
  connect(cmdBrowse, &QPushButton::clicked, this, &frmGalPPT::cmdBrowse_Click);
  // A path typed into the box is a choice as much as one browsed to: OK follows it.
  connect(txtFileName, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (optOpen->isChecked()) cmdOK->setEnabled(!text.trimmed().isEmpty());
  });
  connect(cmdOK, &QPushButton::clicked, this, &frmGalPPT::cmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmGalPPT::CmdCancel_Click);
  // A close other than with OK counts as Cancel, so the previous use's answer never stands.
  PresentationChoiceRef().cancel = true;
  optNew->setChecked(true);
  optNew_Click();
}

frmGalPPT::~frmGalPPT() = default;

void frmGalPPT::ShowModal(QWidget* parent) {
  frmGalPPT window(parent);
  responder::Exec(QStringLiteral("frmGalPPT"), &window);
}

void frmGalPPT::optNew_Click() {
  cmdOK->setEnabled(true);
  PresentationChoiceRef().isNew = true;
  cmdBrowse->setEnabled(false);
  txtFileName->setEnabled(false);
}

void frmGalPPT::optOpen_Click() {
  cmdBrowse->setEnabled(true);
  txtFileName->setEnabled(true);
  if (txtFileName->text().trimmed().isEmpty()) {
    cmdOK->setEnabled(false);
  } else {
    PresentationChoiceRef().isNew = false;
    PresentationChoiceRef().path = txtFileName->text();
  }
}

void frmGalPPT::cmdBrowse_Click() {
  const QString name = responder::GetOpenFileName(QStringLiteral("frmGalPPT.Browse"), this, windowTitle(), QString(),
                                                  QStringLiteral("*.pptx (*.pptx)"));
  if (name.trimmed().isEmpty()) return;
  if (fs::FileExists(name)) {
    txtFileName->setText(name);
    PresentationChoiceRef().isNew = false;
    PresentationChoiceRef().path = txtFileName->text();
    cmdOK->setEnabled(true);
  } else {
    PresentationChoiceRef().isNew = true;
    optNew->setChecked(true);
    optNew_Click();
  }
}

void frmGalPPT::cmdOK_Click() {
  // The existing presentation is the one the box names now, typed or browsed to.
  if (optOpen->isChecked()) {
    if (txtFileName->text().trimmed().isEmpty()) return;
    PresentationChoiceRef().isNew = false;
    PresentationChoiceRef().path = txtFileName->text().trimmed();
  }
  PresentationChoiceRef().cancel = false;
  accept();
}

void frmGalPPT::CmdCancel_Click() {
  PresentationChoiceRef().cancel = true;
  reject();
}

}  // namespace qv
