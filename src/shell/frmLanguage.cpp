// frmLanguage; see frmLanguage.h.
#include "shell/frmLanguage.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Recordset.h"
#include "preferences/PreferencesWindows.h"
#include "shell/ShellSettings.h"
#include "ui/Captions.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {
// A size of 0 or less is no valid point size for a font, so 8 stands in for it.
QFont DefaultFont() {
  return QFont(ShellSettingsRef().sDefaultFont,
               ShellSettingsRef().iDefaultFontSize > 0 ? ShellSettingsRef().iDefaultFontSize : 8);
}
}  // namespace

// Builds the controls and ends with Form_Load, so the texts and the list are ready before the
// window is shown. The list is read once for each window.
frmLanguage::frmLanguage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLanguage"));
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  SSPanel1 = new QFrame(Frame1);
  SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
  SSPanel1->setFrameShape(QFrame::StyledPanel);
  lblSelected = new QLabel(SSPanel1);
  lblSelected->setObjectName(QStringLiteral("lblSelected"));
  lblLanguage = new QLabel(SSPanel1);
  lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
  lblCustom = new QLabel(QStringLiteral("For Listview Custom Draw"), this);
  lblCustom->setObjectName(QStringLiteral("lblCustom"));
  lblCustom->hide();
  lstAvailable = new QTreeWidget(SSPanel1);
  lstAvailable->setObjectName(QStringLiteral("lstAvailable"));
  lstAvailable->setRootIsDecorated(false);
  // The list has no column until Form_Load sets its header label, which creates the one it uses.
  lstAvailable->setColumnCount(0);
  cmdOK = new QPushButton(QStringLiteral("Done"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setAccessibleName(cmdOK->text());
  cmdOK->setDefault(true);
  cmdProperties = new QPushButton(QStringLiteral("Properties..."), this);
  cmdProperties->setObjectName(QStringLiteral("cmdProperties"));
  cmdProperties->setAccessibleName(cmdProperties->text());

  auto* panel = new QVBoxLayout(SSPanel1);
  panel->addWidget(lblSelected);
  panel->addWidget(lblLanguage);
  panel->addWidget(lstAvailable);
  auto* frame = new QVBoxLayout(Frame1);
  frame->addWidget(SSPanel1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdProperties);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Frame1);
  top->addLayout(buttons);
  resize(TwipsToPx(4500), TwipsToPx(4200));

  connect(cmdOK, &QPushButton::clicked, this, &frmLanguage::cmdOK_Click);
  connect(cmdProperties, &QPushButton::clicked, this, &frmLanguage::cmdProperties_Click);
  Form_Load();
}

frmLanguage::~frmLanguage() = default;

// Looks for the preferences by object name among the top-level widgets, in any letter case.
// Nothing turns the Properties button on again, so the answer holds for the life of this window.
void frmLanguage::Form_Load() {
  // The preferences are open beneath: they cannot be opened again from here.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName().toUpper() == QLatin1String("FRMPROPERTIES")) cmdProperties->setEnabled(false);
  setWindowTitle(QStringLiteral("Mismatch"));
  unsetCursor();
  setTheFont(this);
  const AppState& a = App();
  SetCaption(QStringLiteral("Selected"), lblSelected);
  lblSelected->setFont(QFont(PrefsRef().sFontName, PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : 8));
  lblCustom->setFont(DefaultFont());
  lblLanguage->setText(a.sLanguageCode);
  lblLanguage->setFont(DefaultFont());
  // The header label comes before the column width because it brings column 0 into being. The
  // accessible name is read back from it, so both show the same caption.
  lstAvailable->setHeaderLabels({SetCaption(QStringLiteral("Available"))});
  lstAvailable->setAccessibleName(lstAvailable->headerItem()->text(0));
  // The floor of 0 keeps a list narrower than 80 twips from asking for a negative width.
  lstAvailable->setColumnWidth(0, std::max(0, lstAvailable->width() - TwipsToPx(80)));
  lstAvailable->setFont(DefaultFont());
  QFont frameFont(PrefsRef().sFontName, PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : 8);
  frameFont.setBold(true);
  frameFont.setItalic(false);
  Frame1->setFont(frameFont);
  SetCaption(QStringLiteral("PROP GENERAL LANGUAGE"), Frame1);
  ToolTips();

  // The open database itself, not the working one: which languages does it hold?
  std::unique_ptr<sql::Connection> cn = CreateTheConnection(a.sDatabasePath, sql::Connection::Mode::ReadOnly);
  // Without a connection the list stays empty, but the window still opens and names the interface
  // language.
  if (!cn || !cn->IsOpen()) return;
  sql::Recordset rs = cn->Query(QStringLiteral("SELECT LanguageName FROM [Language]"));
  // IsOpen is tested before Eof, so a query that failed simply adds no rows. Each new item belongs
  // to the list, which deletes it.
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
    new QTreeWidgetItem(lstAvailable, QStringList{rs.Value(0).toString()});
}

// Can be called again: the earlier tips are dropped before a new object is made for the same
// buttons. For a language code containing "[en]" the object stays without tips.
void frmLanguage::ToolTips() {
  toolTip_.reset();
  const AppState& a = App();
  toolTip_ = std::make_unique<clsToolTip>();
  if (a.sLanguageCode.contains(QLatin1String("[en]"))) return;
  const Error e = SetUpWindowTips(*toolTip_, this,
                                  {{cmdOK, GetString(QStringLiteral("Comm_Done"))},
                                   {cmdProperties, GetString(QStringLiteral("mnu_File_Properties"))}});
  // Shown once, as a plain box; the window goes on without tips.
  if (!e.ok()) ReportError(e.code, e.description, QString(), true);
}

// Both buttons accept the dialog, so the flag set here, not the dialog's result, is what marks the
// mismatch as accepted.
void frmLanguage::cmdOK_Click() {
  accept();
  App().bLanguageInDatabase = true;
}

// accept() hides this window at once, but its modal loop ends only after this handler returns. The
// preferences therefore open while the frmLanguage object still exists, and parentWidget() can
// still be read. With no showProperties bound, the button just closes the window.
void frmLanguage::cmdProperties_Click() {
  accept();
  const PreferencesWindows& preferences = PreferencesWindowsRef();
  // Over the window that showed the notice (the main window).
  if (preferences.showProperties) preferences.showProperties(parentWidget(), 1);
}

// Answers true, after its message, only when no database is ready although a path is set, that
// path is not the default database, its file exists and it lacks the language.
bool frmLanguage::TellLanguageMissing() {
  const AppState& a = App();
  // The order matters: the tests stop at the first that holds, so DatabaseHasLanguage is asked
  // last, and only about a file that was found.
  if (a.bDatabaseReady || a.sDatabasePath.trimmed().isEmpty() ||
      a.sDatabasePath.compare(ShellSettingsRef().sDefaultDatabase, Qt::CaseInsensitive) == 0 ||
      !fs::FileExists(a.sDatabasePath) || DatabaseHasLanguage(a.sDatabasePath))
    return false;
  ShowMessage(QStringLiteral("DATABASE LACKS LANGUAGE"), msg::kOK, msg::kInformation);
  return true;
}

// The window lives on the stack, so it and its tips are gone when this returns; what remains is
// the result and any change to the program's state.
int frmLanguage::ShowModal(QWidget* parent) {
  frmLanguage window(parent);
  return responder::Exec(QStringLiteral("frmLanguage"), &window);
}

}  // namespace qv
