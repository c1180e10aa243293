// Menu targets for tests: every call is recorded as "Name(arguments)", and the answers come
// from values the test sets. The windows the menus reach through the seams (the preferences,
// the metadata browser, the gallery) are recorded in the same list while these targets live.
#pragma once

#include <QComboBox>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "gallery/GalleryWindow.h"
#include "preferences/PreferencesWindows.h"
#include "shell/Targets.h"

namespace qv {

class RecordingMenuTargets : public IMenuTargets {
 public:
  RecordingMenuTargets()
      : address_(new QComboBox), seams_(PreferencesWindowsRef()), gallery_(GalleryWindowRef()) {
    PreferencesWindows p = PreferencesWindowsRef();
    p.showProperties = [this](QWidget*, int) { Record("ShowProperties"); };
    p.blankInformationSheet = [this] { Record("BlankInformationSheet"); };
    p.setTheListForThisOption = [this](int o) { Record("SetTheListForThisOption", o); };
    p.showInformationSheets = [this](QWidget*) { Record("ShowInformationSheets"); };
    BindPreferencesWindows(std::move(p));
    BindGalleryWindow([this](QWidget*) { Record("ShowGallery"); });
  }
  ~RecordingMenuTargets() override {
    BindPreferencesWindows(seams_);
    BindGalleryWindow(gallery_);
    delete address_;
  }
  RecordingMenuTargets(const RecordingMenuTargets&) = delete;
  RecordingMenuTargets& operator=(const RecordingMenuTargets&) = delete;

  QString activeChild;
  QMap<int, int> selectedCounts;
  QSet<QString> invalidFiles;
  QString documentsFolder;
  QStringList calls;

  QString ActiveChildName() const override { return activeChild; }
  QComboBox* AddressBox() override { return address_; }
  void AddressEntryChosen() override { Record("AddressEntryChosen", address_->currentText()); }
  bool InValidFile(const QString& path) override {
    Record("InValidFile", path);
    return invalidFiles.contains(path);
  }
  QString GetSpecialFolderPath() override { return documentsFolder; }
  void ShowHelpFileLinks(int index) override { Record("ShowHelpFileLinks", index); }
  int SelectedCount(int step) override { return selectedCounts.value(step); }
  void PrintSummaryView(const QString& kind, int step) override { Record("PrintSummaryView", kind, step); }
  void SetToolbarVisible(bool v) override { Record("SetToolbarVisible", v); }
  void SetAddressBarVisible(bool v) override { Record("SetAddressBarVisible", v); }
  void SetStatusBarVisible(bool v) override { Record("SetStatusBarVisible", v); }
  void OpenFolder(const QString& path) override { Record("OpenFolder", path); }
  void ValidationReportXLS(const QString& p) override { Record("ValidationReportXLS", p); }
  void ShowAbout() override { Record("ShowAbout"); }
  void ShowFavourites() override { Record("ShowFavourites"); }
  void PrintDataViewInHTML(const QString& f) override { Record("PrintDataViewInHTML", f); }
  void PrintDataViewInExcel(const QString& f) override { Record("PrintDataViewInExcel", f); }
  void PrintDataViewInTEXT(const QString& f) override { Record("PrintDataViewInTEXT", f); }
  void RefreshDataGrid() override { Record("RefreshDataGrid"); }
  // A popup command as "owner.procedure(arguments)": the procedure's own arguments, as the
  // procedure takes them (the tree popup's two commands none, the area popup's the level too).
  void PopupCommand(const QString& owner, const QString& procedure, const QString&, int level, int& i) override {
    const QString name = owner + "." + procedure;
    if (procedure == "SelectAll" || procedure == "InformationOFIndicatorOptions")
      Record(name);
    else if (procedure == "LST_Area_PopupMenuOptions")
      Record(name, level, i);
    else
      Record(name, i);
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
  PreferencesWindows seams_;  // what the seams held before, put back at the end
  GalleryWindow gallery_;
};

}  // namespace qv
