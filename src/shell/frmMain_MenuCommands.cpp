// The commands of the menu bar: File, View, Tools and Help. Each reaches its target through
// the main window's menu targets; the Favorites menu is in frmMain_Favorites.cpp.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "gallery/GalleryWindow.h"
#include "platform/responder/Responder.h"
#include "preferences/PreferencesWindows.h"
#include "shell/AddressBar.h"
#include "shell/ShellSettings.h"
#include "shell/Targets.h"
#include "shell/WindowMenuTargets.h"
#include "shell/frmMain.h"
#include "ui/Hourglass.h"
#include "ui/Seams.h"

namespace qv {

namespace {

// Connects every loaded entry of an array to a handler that takes the entry's index.
template <typename F>
void ConnectArray(frmMain* w, const MenuArray& array, F handler) {
  for (size_t i = 0; i < array.size(); ++i) {
    if (!array[i] || array[i]->isSeparator() || array[i]->menu()) continue;
    QObject::connect(array[i], &QAction::triggered, w, [w, handler, i] { (w->*handler)(static_cast<int>(i)); });
  }
}

// A checkable entry whose command reverses its own check mark: Qt has already reversed it on
// the click, so the command gets the mark as it was.
void ConnectToggle(QAction* a, const std::function<void()>& command) {
  QObject::connect(a, &QAction::triggered, a, [a, command] {
    {
      const QSignalBlocker quiet(a);
      a->setChecked(!a->isChecked());
    }
    command();
  });
}

QString CleanPath(const QString& p) { return QDir::cleanPath(QDir::fromNativeSeparators(p)); }

}  // namespace

void frmMain::ConnectMenuCommands() {
  connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
  connect(mnuFileSaveAs, &QAction::triggered, this, &frmMain::mnuFileSaveAs_Click);
  connect(mnuFilePrint, &QAction::triggered, this, &frmMain::PrintCurrentStep);
  connect(mnuFilemnu_Properties, &QAction::triggered, this, &frmMain::mnuFilemnu_Properties_Click);
  connect(mnuFileExit, &QAction::triggered, this, &frmMain::mnuFileExit_Click);
  for (int i = 0; i < 2; ++i)
    ConnectToggle(mnu_ToolBars_Buttons[static_cast<size_t>(i)], [this, i] { mnu_ToolBars_Buttons_Click(i); });
  ConnectToggle(mnuViewStatusBar, [this] { mnuViewStatusBar_Click(); });
  connect(mnumnu_Favoritesmnu_AddFavorites, &QAction::triggered, this,
          &frmMain::mnumnu_Favoritesmnu_AddFavorites_Click);
  ConnectArray(this, mnu_Gallery_Options, &frmMain::mnu_Gallery_Options_Click);
  connect(mnuDBSummReport, &QAction::triggered, this, &frmMain::mnuDBSummReport_Click);
  ConnectArray(this, mnuInfoSheets, &frmMain::mnuInfoSheets_Click);
  ConnectArray(this, mnu_Help, &frmMain::mnu_Help_Click);

  // Every popup entry with a command reaches its array's click with its own level and index.
  for (const PopupTable& table : PopupTables()) {
    for (const PopupEntry& e : table.entries) {
      const PopupClick click = table.clicks.value(e.array);
      QAction* a = PopupArray(e.array).at(static_cast<size_t>(e.index));
      if (!click || a->isSeparator() || a->menu()) continue;
      connect(a, &QAction::triggered, this,
              [this, click, level = e.level, index = e.index] { PopupEntry_Click(click, level, index); });
    }
  }
}

void frmMain::SelectAddressEntry(const QString& entry, bool ignoreCase, bool addWhenMissing) {
  QComboBox* box = Targets().AddressBox();
  if (!box) return;
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  int found = -1;
  for (int i = 0; i < box->count() && found < 0; ++i)
    if (box->itemText(i).compare(entry, cs) == 0) found = i;
  if (found < 0) {
    if (!addWhenMissing) return;
    box->addItem(entry);
    found = box->count() - 1;
  }
  box->setCurrentIndex(found);
  Targets().AddressEntryChosen();
}

void frmMain::mnuFileOpen_Click() {
  const QString filter = GetStringOr(QStringLiteral("FILTER DATABASES"), QStringLiteral("All Database Files")) +
                         QStringLiteral(" (*.mdb)");
  const QString chosen =
      responder::GetOpenFileName(QStringLiteral("mnuFileOpen"), this, QString(), DataFolderPath(), filter).trimmed();
  if (chosen.isEmpty()) return;
  if (Targets().InValidFile(chosen)) return;
  const Hourglass wait;
  const QFileInfo file(chosen);
  const QString title = file.fileName();
  const QString folder = CleanPath(file.path());
  if (folder != CleanPath(DataFolderPath())) {
    SelectAddressEntry(chosen, true, true);
    return;
  }
  const QStringList files = QDir(DataFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : files) {
    if (name.compare(title, Qt::CaseInsensitive) == 0) {
      SelectAddressEntry(AddressForm(title), true, true);
      break;
    }
  }
}

namespace {

// The kind of data view file (1 web page, 2 workbook, 3 text) an extension names; 0 for none.
int SaveAsKindOf(const QString& suffix) {
  const QString ext = suffix.toLower();
  if (ext == QLatin1String("htm") || ext == QLatin1String("html")) return 1;
  if (ext == QLatin1String("xlsx") || ext == QLatin1String("xls")) return 2;
  if (ext == QLatin1String("txt")) return 3;
  return 0;
}

}  // namespace

void frmMain::mnuFileSaveAs_Click() {
  if (Targets().ActiveChildName().compare(QLatin1String("frmData"), Qt::CaseInsensitive) != 0) return;
  const QStringList filters = {
      GetStringOr(QStringLiteral("FILTER WEB PAGE"), QStringLiteral("Web Page")) + QStringLiteral(" (*.htm *.html)"),
      GetStringOr(QStringLiteral("FILTER WORKBOOK"), QStringLiteral("Microsoft Excel Workbook")) +
          QStringLiteral(" (*.xlsx)"),
      GetStringOr(QStringLiteral("FILTER TEXT"), QStringLiteral("Text (Tab delimited)")) + QStringLiteral(" (*.txt)")};
  static const char* const kSuffix[3] = {"htm", "xlsx", "txt"};
  if (saveAsFolder_.isEmpty() || !QFileInfo(saveAsFolder_).isDir()) saveAsFolder_ = Targets().GetSpecialFolderPath();
  responder::Request request;
  request.kind = QStringLiteral("save-file");
  request.key = QStringLiteral("mnuFileSaveAs");
  request.title = GetStringOr(QStringLiteral("SAVE AS CAPTION"), QStringLiteral("Save As"));
  request.text = saveAsFolder_;
  request.details.insert(QStringLiteral("filter"), filters.join(QStringLiteral(";;")));
  // The answer is the chosen file and the filter it was chosen with (1 to 3); an empty answer
  // is a cancel.
  const QVariant answer = responder::AskSaveDialog(
      request, this,
      [&filters](QFileDialog& dialog) {
        dialog.setNameFilters(filters);
        // The dialog adds the chosen type's extension itself, so it asks before replacing the
        // file of that full name.
        dialog.setDefaultSuffix(QString::fromLatin1(kSuffix[0]));
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& filter) {
          const qsizetype i = filters.indexOf(filter);
          if (i >= 0 && i < 3) dialog.setDefaultSuffix(QString::fromLatin1(kSuffix[i]));
        });
      },
      [&filters](QFileDialog& dialog) -> QVariant {
        if (dialog.selectedFiles().isEmpty()) return {};
        return QVariantList{dialog.selectedFiles().first(),
                            static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
      });
  QString fileName;
  int filterIndex = 0;
  if (answer.typeId() == QMetaType::QVariantList) {
    const QVariantList parts = answer.toList();
    if (parts.size() >= 2) {
      fileName = parts.at(0).toString();
      filterIndex = parts.at(1).toInt();
    }
  } else {
    fileName = answer.toString();
  }
  if (fileName.trimmed().isEmpty()) return;
  // A typed extension of a known kind is the kind written; any other name takes the chosen
  // type's extension. A workbook is always written as .xlsx, so a typed ".xls" becomes that.
  const QFileInfo typed(fileName);
  const int typedKind = SaveAsKindOf(typed.suffix());
  if (typedKind > 0) {
    filterIndex = typedKind;
    if (typed.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) fileName += QLatin1Char('x');
  } else {
    if (filterIndex < 1 || filterIndex > 3) filterIndex = 3;
    fileName += QLatin1Char('.') + QString::fromLatin1(kSuffix[filterIndex - 1]);
  }
  saveAsFolder_ = QFileInfo(fileName).absolutePath();
  switch (filterIndex) {
    case 1: Targets().PrintDataViewInHTML(fileName); break;
    case 2: Targets().PrintDataViewInExcel(fileName); break;
    case 3: Targets().PrintDataViewInTEXT(fileName); break;
    default: break;
  }
}

void frmMain::PrintCurrentStep() {
  const QString child = Targets().ActiveChildName().toUpper();
  if (child.isEmpty() || child == QLatin1String("FRMSPLASH")) return;
  const int step = NavigationStateRef().iCurrentStep;
  static const char* const kinds[] = {"IND", "TIME", "AREA"};
  if (step >= 0 && step <= 2) {
    if (Targets().SelectedCount(step) > 0) Targets().PrintSummaryView(QString::fromLatin1(kinds[step]), step);
  } else if (step == 3) {
    if (Targets().SelectedCount(3) > 0) Targets().PrintDataViewInExcel(QString());
  }
}

void frmMain::mnuFilemnu_Properties_Click() {
  if (const auto& show = PreferencesWindowsRef().showProperties)
    show(this, 0);
  else
    ShowNotYetAvailable();
  QGuiApplication::restoreOverrideCursor();
}

void frmMain::mnuFileExit_Click() { close(); }

void frmMain::mnu_ToolBars_Buttons_Click(int Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= mnu_ToolBars_Buttons.size()) return;
  QAction* item = mnu_ToolBars_Buttons[static_cast<size_t>(Index)];
  item->setChecked(!item->isChecked());
  if (Index == 0)
    Targets().SetToolbarVisible(item->isChecked());
  else
    Targets().SetAddressBarVisible(item->isChecked());
}

void frmMain::mnuViewStatusBar_Click() {
  mnuViewStatusBar->setChecked(!mnuViewStatusBar->isChecked());
  Targets().SetStatusBarVisible(mnuViewStatusBar->isChecked());
}

void frmMain::mnu_Gallery_Options_Click(int Index) {
  if (Index == 0) {
    if (const GalleryWindow& gallery = GalleryWindowRef())
      gallery(this);
    else
      ShowNotYetAvailable();
  } else if (Index == 2)
    Targets().OpenFolder(App().sAppPath + "/" + ShellSettingsRef().sCommonGraphicsFolder + "/Flash/Images");
}

void frmMain::mnuDBSummReport_Click() { Targets().ValidationReportXLS(App().sDatabasePath); }

void frmMain::mnuInfoSheets_Click(int Index) {
  // Without the browser there is nothing to empty or fill, and showing it says so. The editor
  // is blanked first, so no text of an earlier opening shows.
  const PreferencesWindows& sheets = PreferencesWindowsRef();
  if (sheets.blankInformationSheet) sheets.blankInformationSheet();
  {
    const Hourglass wait;
    if (sheets.setTheListForThisOption) sheets.setTheListForThisOption(Index);
  }
  if (sheets.showInformationSheets)
    sheets.showInformationSheets(this);
  else
    ShowNotYetAvailable();
}

void frmMain::mnu_Help_Click(int Index) {
  switch (Index) {
    case 0: Targets().ShowHelpFileLinks(0); break;
    case 2: Targets().ShowHelpFileLinks(1); break;
    case 3: Targets().ShowHelpFileLinks(2); break;
    case 5: Targets().ShowAbout(); break;
    default: break;
  }
}

}  // namespace qv
