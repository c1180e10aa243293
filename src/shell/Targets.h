// What the main window's menu commands and popup menus reach. Most targets are windows and
// routines of subsystems that plug in here (the data view, the gallery, the preferences, the
// step windows' popup commands); the main window calls them only through this interface, and
// until the real ones are set it keeps a RecordingMenuTargets that records each call.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QComboBox;

namespace qv {

// The window that receives the index of a list popup's entry.
enum class PopupOwner { None, frmIndicators, frmTime, frmAreas, frmData, frmCalculates, frmMAPAdvLbl };
QString PopupOwnerName(PopupOwner owner);

// The owner of an available-list or selected-list popup: the window named by the popup owner
// marker ("CALC", "MAP_ADV_LABEL", compared exactly), otherwise the window of the current step
// (0 to 3); none on the start page. Other markers ("GALL", "SAVE_PRES", "") route by the step.
PopupOwner ListPopupOwner(const QString& sCurrentPresentation, int iCurrentStep);

class IMenuTargets {
 public:
  virtual ~IMenuTargets() = default;

  // Name of the window shown in the main window's central area ("frmData", "frmSplash", ...);
  // empty when there is none.
  virtual QString ActiveChildName() const = 0;
  // The address box; after a menu makes one of its entries current it reports the choice,
  // which opens that database.
  virtual QComboBox* AddressBox() = 0;
  virtual void AddressEntryChosen() = 0;

  // Core routines.
  virtual bool InValidFile(const QString& path) = 0;  // true when rejected (it has said so)
  virtual QString GetSpecialFolderPath() = 0;         // the user's documents folder
  virtual void ShowHelpFileLinks(int index) = 0;
  // Rows of a step's selected list (steps 0 to 2) or of the data grid (step 3).
  virtual int SelectedCount(int step) = 0;
  virtual void PrintSummaryView(const QString& kind, int step) = 0;

  // Main window panels (the toolbar strip, the address bar, the status bar).
  virtual void SetToolbarVisible(bool visible) = 0;
  virtual void SetAddressBarVisible(bool visible) = 0;
  virtual void SetStatusBarVisible(bool visible) = 0;

  // Windows and reports.
  virtual void ShowProperties() = 0;  // modal, a fresh instance each time
  virtual void ShowGallery() = 0;     // modal
  virtual void OpenFolder(const QString& path) = 0;
  virtual void ValidationReportXLS(const QString& databasePath) = 0;
  virtual void BlankInformationSheet() = 0;
  virtual void SetTheListForThisOption(int option) = 0;
  virtual void ShowInformationSheets() = 0;  // modal
  virtual void ShowAbout() = 0;              // modal
  virtual void ShowFavourites() = 0;         // modal

  // Data view.
  virtual void PrintDataViewInHTML(const QString& fileName) = 0;
  virtual void PrintDataViewInExcel(const QString& fileName) = 0;
  virtual void PrintDataViewInTEXT(const QString& fileName) = 0;
  virtual void RefreshDataGrid() = 0;
  virtual void View_Grid_PopUpMenuOptions(int& Index) = 0;
  virtual void Lst_AVL_PopUpDataSourceOptions(int& Index) = 0;
  virtual void Lst_SEL_PopUpDataSortOptions(int& Index) = 0;

  // Step windows and the two dialogs that show the list popups.
  virtual void Lst_AVL_PopUpMenuOptions(PopupOwner owner, int& Index) = 0;
  virtual void Lst_SEL_PopUpMenuOptions(PopupOwner owner, int& Index) = 0;
  virtual void SelectAll() = 0;                      // indicator step
  virtual void InformationOFIndicatorOptions() = 0;  // indicator step
  virtual void LST_Area_PopupMenuOptions(int Level, int& Index) = 0;
};

// Records every call as "Name(arguments)"; answers from values a test sets.
class RecordingMenuTargets : public IMenuTargets {
 public:
  RecordingMenuTargets();
  ~RecordingMenuTargets() override;

  QString activeChild;
  QMap<int, int> selectedCounts;
  QSet<QString> invalidFiles;
  QString documentsFolder;
  QStringList calls;

  QString ActiveChildName() const override { return activeChild; }
  QComboBox* AddressBox() override { return address_; }
  void AddressEntryChosen() override;
  bool InValidFile(const QString& path) override;
  QString GetSpecialFolderPath() override { return documentsFolder; }
  void ShowHelpFileLinks(int index) override { Record("ShowHelpFileLinks", index); }
  int SelectedCount(int step) override { return selectedCounts.value(step); }
  void PrintSummaryView(const QString& kind, int step) override { Record("PrintSummaryView", kind, step); }
  void SetToolbarVisible(bool v) override { Record("SetToolbarVisible", v); }
  void SetAddressBarVisible(bool v) override { Record("SetAddressBarVisible", v); }
  void SetStatusBarVisible(bool v) override { Record("SetStatusBarVisible", v); }
  void ShowProperties() override { Record("ShowProperties"); }
  void ShowGallery() override { Record("ShowGallery"); }
  void OpenFolder(const QString& path) override { Record("OpenFolder", path); }
  void ValidationReportXLS(const QString& p) override { Record("ValidationReportXLS", p); }
  void BlankInformationSheet() override { Record("BlankInformationSheet"); }
  void SetTheListForThisOption(int o) override { Record("SetTheListForThisOption", o); }
  void ShowInformationSheets() override { Record("ShowInformationSheets"); }
  void ShowAbout() override { Record("ShowAbout"); }
  void ShowFavourites() override { Record("ShowFavourites"); }
  void PrintDataViewInHTML(const QString& f) override { Record("PrintDataViewInHTML", f); }
  void PrintDataViewInExcel(const QString& f) override { Record("PrintDataViewInExcel", f); }
  void PrintDataViewInTEXT(const QString& f) override { Record("PrintDataViewInTEXT", f); }
  void RefreshDataGrid() override { Record("RefreshDataGrid"); }
  void View_Grid_PopUpMenuOptions(int& i) override { Record("frmData.View_Grid_PopUpMenuOptions", i); }
  void Lst_AVL_PopUpDataSourceOptions(int& i) override { Record("frmData.Lst_AVL_PopUpDataSourceOptions", i); }
  void Lst_SEL_PopUpDataSortOptions(int& i) override { Record("frmData.Lst_SEL_PopUpDataSortOptions", i); }
  void Lst_AVL_PopUpMenuOptions(PopupOwner o, int& i) override {
    Record(PopupOwnerName(o) + ".Lst_AVL_PopUpMenuOptions", i);
  }
  void Lst_SEL_PopUpMenuOptions(PopupOwner o, int& i) override {
    Record(PopupOwnerName(o) + ".Lst_SEL_PopUpMenuOptions", i);
  }
  void SelectAll() override { Record("frmIndicators.SelectAll"); }
  void InformationOFIndicatorOptions() override { Record("frmIndicators.InformationOFIndicatorOptions"); }
  void LST_Area_PopupMenuOptions(int level, int& i) override {
    Record("frmAreas.LST_Area_PopupMenuOptions", level, i);
  }

 private:
  template <typename... A>
  void Record(const QString& name, const A&... args) {
    QStringList parts;
    static_cast<void>((parts << ... << Text(args)));
    calls << name + "(" + parts.join(", ") + ")";
  }
  static QString Text(const QString& s) { return s; }
  static QString Text(int v) { return QString::number(v); }
  static QString Text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

  QComboBox* address_;
};

}  // namespace qv
