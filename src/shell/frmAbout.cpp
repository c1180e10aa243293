/*
 * Builds a fixed-size modal box that identifies the program and leads to the system summary, the
 * disclaimer and the two log exports. The constructor does all the setup in order: it creates the
 * labels and buttons, connects them, applies the fonts, fills in the texts, and last adds the
 * product number and the tips. Later steps use the widgets and sizes left by earlier ones, so the
 * order matters. Names, version, icon and font choices come from the shell settings, the captions
 * from the language table. After that the box only reacts to its buttons; a failed export closes
 * it.
 */
#include "shell/frmAbout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "shell/LogWorkbook.h"
#include "shell/ShellSettings.h"
#include "shell/frmDisclaimer.h"
#include "ui/Captions.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"
#include "ui/Messages.h"

#ifndef QUORVEL_VERSION_NUMBERS
// Used when the build passes no numbers. It has to stay a string literal, since QStringLiteral
// takes it directly below.
#define QUORVEL_VERSION_NUMBERS "0.0.0"
#endif

namespace qv {

namespace {

// The parent owns the label, so nobody deletes it by hand. The object name lets the label be found
// from outside the class.
QLabel* Label(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  const AppState& a = App();
  setObjectName(QStringLiteral("frmAbout"));
  if (parent) setWindowIcon(parent->windowIcon());
  // The name and version are joined before they replace %1, so a translation can put them anywhere
  // in its sentence.
  setWindowTitle(GetStringOr(QStringLiteral("ABOUT CAPTION"), QStringLiteral("About %1"))
                     .arg(ShellSettingsRef().sProductName + QLatin1Char(' ') + ShellSettingsRef().sProductVersion));

  picIcon = Label(this, QStringLiteral("picIcon"), TwipsRect(240, 240, 540, 540));
  picIcon->setScaledContents(true);
  lblTitle = Label(this, QStringLiteral("lblTitle"), TwipsRect(1050, 240, 4500, 480));
  lblVersion = Label(this, QStringLiteral("lblVersion"), TwipsRect(1050, 780, 900, 285));
  lblVersionNumber = Label(this, QStringLiteral("lblVersionNumber"), TwipsRect(2000, 780, 3500, 285));
  lblProductNo = Label(this, QStringLiteral("lblProductNo"), TwipsRect(1050, 1125, 4500, 285));
  lblDisclaimer = Label(this, QStringLiteral("lblDisclaimer"), TwipsRect(255, 2160, 3870, 1125));
  lblDisclaimer->setWordWrap(true);

  // The buttons form one column and differ only in their top edge. The tops are 420 twips apart
  // (1680, 2100 and so on to 3360), which leaves 75 between buttons 345 high.
  auto button = [this](const QString& name, const QString& caption, int top) {
    return DialogButton(this, name, caption, TwipsRect(4260, top, 1380, 345));
  };
  cmdOK = button(QStringLiteral("cmdOK"), GetStringOr(QStringLiteral("OK BUTTON"), QStringLiteral("OK")), 1680);
  cmdSysInfo = button(QStringLiteral("cmdSysInfo"),
                      GetStringOr(QStringLiteral("ABOUT SYSINFO"), QStringLiteral("&System Info...")), 2100);
  cmdDiscliamer = button(QStringLiteral("cmdDiscliamer"),
                         GetStringOr(QStringLiteral("ABOUT DISCLAIMER"), QStringLiteral("&Disclaimer...")), 2520);
  cmdDatabase = button(QStringLiteral("cmdDatabase"),
                       GetStringOr(QStringLiteral("ABOUT DATABASE"), QStringLiteral("Data&base...")), 2940);
  cmdTemplate = button(QStringLiteral("cmdTemplate"),
                       GetStringOr(QStringLiteral("ABOUT TEMPLATE"), QStringLiteral("&Template...")), 3360);
  cmdOK->setDefault(true);

  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
  connect(cmdDiscliamer, &QPushButton::clicked, this, [this] { frmDisclaimer::ShowModal(this); });
  // The number picks the log: 1 for the database log, 0 for the template log.
  connect(cmdDatabase, &QPushButton::clicked, this, [this] { ExportLog(1); });
  connect(cmdTemplate, &QPushButton::clicked, this, [this] { ExportLog(0); });
  setFixedSize(TwipsToPx(5820), TwipsToPx(3930));

  // This has to come after the widgets are made and before the two labels below get fonts of their
  // own: each of those starts from the label's current font and would be overwritten by a later
  // call.
  setTheFont(this);
  QFont numberFont = lblProductNo->font();
  UseDefaultFontFace(numberFont);
  lblProductNo->setFont(numberFont);

  const QPixmap icon = LoadPicture(ShellSettingsRef().sAppIcon);
  // Without a picture the icon's place stays blank and the box opens all the same.
  if (!icon.isNull()) picIcon->setPixmap(icon);
  lblDisclaimer->clear();
  lblProductNo->clear();
  lblTitle->setText(ShellSettingsRef().sProductName);
  lblVersion->setText(SetCaption(QStringLiteral("VERSION")));
  // The caption's length depends on the language. The label shrinks to its text here because the
  // number is placed by this width further down.
  lblVersion->adjustSize();

  // With a product version of 2.1 and the fallback numbers this reads " 2.1 (0.0.0)", leading
  // space included.
  lblVersionNumber->setText(QLatin1Char(' ') + ShellSettingsRef().sProductVersion + QStringLiteral(" (") +
                            QStringLiteral(QUORVEL_VERSION_NUMBERS) + QLatin1Char(')'));
  QFont versionFont = lblVersionNumber->font();
  if (!ShellSettingsRef().sDefaultFont.isEmpty()) versionFont.setFamily(ShellSettingsRef().sDefaultFont);
  // The default size applies only when the setting is on, the language differs from the English
  // column (case ignored) and the size is above zero, as Qt rejects a point size of zero or less.
  if (ShellSettingsRef().bUseDefaultFontSize &&
      a.sLanguageCode.compare(ShellSettingsRef().sEnglishColumn, Qt::CaseInsensitive) != 0 &&
      ShellSettingsRef().iDefaultFontSize > 0)
    versionFont.setPointSize(ShellSettingsRef().iDefaultFontSize);
  lblVersionNumber->setFont(versionFont);
  // The number follows the caption with a gap of 50 twips and keeps its own height in the box. The
  // left position of 2000 given at creation is replaced here.
  lblVersionNumber->move(lblVersion->x() + lblVersion->width() + TwipsToPx(50), lblVersionNumber->y());

  SetProductNumber();
  SetToolTipParam();
}

// Defined here, where clsToolTip is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
frmAbout::~frmAbout() = default;

void frmAbout::ShowModal(QWidget* parent) {
  // The window lives on the stack, so it and its child widgets are gone once the modal loop
  // returns.
  frmAbout window(parent);
  responder::Exec(QStringLiteral("frmAbout"), &window);
}

QString frmAbout::ProgramFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Quorvel"); }

QString frmAbout::ProductNumberOf(const QString& programFile) {
  const QString path = fs::ResolvePath(programFile);
  if (!fs::FileExists(path)) return QString();
  const QDateTime modified = QFileInfo(path).lastModified();
  // Day, month, hour and minute are padded to two digits, so five past nine in the morning ends in
  // "-0905". The space at the end is part of the result.
  return QStringLiteral("Quorvel - ") + modified.toString(QStringLiteral("ddMMyyyy-HHmm")) + QLatin1Char(' ');
}

void frmAbout::SetProductNumber() {
  const QString number = ProductNumberOf(ProgramFile());
  // Without the program file the number stays empty and nobody is told.
  if (number.isEmpty())
    ReportError(kErrFileNotFound, QStringLiteral("File not found"), QStringLiteral("SetProductNumber"));
  lblProductNo->setText(number);
}

QString frmAbout::SystemInformationText() {
  const AppState& a = App();
  // Each first value is a language key, looked up below for the line's name. The order here is the
  // order shown.
  const QList<std::pair<const char*, QString>> lines = {
      {"SYSINFO SYSTEM", QSysInfo::prettyProductName()},
      {"SYSINFO KERNEL", QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()},
      {"SYSINFO PROCESSOR", QSysInfo::currentCpuArchitecture()},
      {"SYSINFO TOOLKIT", QStringLiteral("Qt ") + QString::fromLatin1(qVersion())},
      {"SYSINFO PROGRAM", QCoreApplication::applicationFilePath()},
      {"SYSINFO APP FOLDER", a.sAppPath},
      {"SYSINFO CACHE FOLDER", a.sCachePath},
      {"SYSINFO DATABASE", a.sDatabasePath},
  };
  QStringList text;
  for (const auto& [key, value] : lines) text << GetString(QString::fromLatin1(key)) + QStringLiteral(": ") + value;
  // Joining puts breaks only between the lines, so the text does not end in an empty one.
  return text.join(QLatin1Char('\n'));
}

void frmAbout::StartSysInfo() {
  ShowMessage(SystemInformationText(), msg::kOK, msg::kInformation, GetString(QStringLiteral("SYSTEM INFO")), false);
}

void frmAbout::SetToolTipParam() {
  // The tips refer to the buttons, so these must exist by now. A second call replaces the tip
  // object held before and destroys it.
  tips_ = AttachDialogTips(this,
                           {{cmdOK, GetString(QStringLiteral("OK BUTTON"))},
                            {cmdSysInfo, GetString(QStringLiteral("SYSTEM INFO"))},
                            {cmdDiscliamer, GetString(QStringLiteral("Disclaimer"))},
                            {cmdDatabase, GetString(QStringLiteral("PROP DB TAB"))},
                            {cmdTemplate, GetString(QStringLiteral("Template"))}},
                           QStringLiteral("SetToolTipParam"));
}

// A successful export leaves the box open, so the other log can be exported next.
void frmAbout::ExportLog(int kind) {
  // The export has said what went wrong ("011" or "012"); the about box goes with it.
  if (!ExportLogWorkbook(cnQuorSel(), kind, this)) reject();
}

}  // namespace qv
