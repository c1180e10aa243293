// The address bar's database choice: the address form of data-folder files, the start-up
// fill of the list, choosing an entry or typing an address, and the reset of the working state
// when another database opens.
//
// The address form of a data-folder file N is "<CAPTION FOR LOCAL ADDRESS>://<PRODUCT NAME>
// <PRODUCT VERSION>/N"; a database elsewhere is listed by its full path.
//
// Order on a change of database: the new database is opened first; only when that worked are
// the step windows unloaded and the selection emptied, so a refused file (a wrong name, a file
// that is not there, a database that fails validation) leaves the user's work as it was. A
// data-folder file is always opened by its path in the data folder, never by the text of its
// address.
//
// AddressBar drives the main window's address box (an editable QComboBox); what it needs of
// the rest of the main window goes through IAddressBarHost.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;

namespace qv {

// sAppPath + "/" + setting "Data Folder".
QString DataFolderPath();
// The address form of a file name of the data folder.
QString AddressForm(const QString& fileName);

// What the start-up fill puts into the address box.
struct StartupFill {
  QStringList entries;  // in list order
  int selected = -1;    // entry to select, -1 for none
  QString text;         // text for the box when no entry is selected ("" leaves it)
};
// Lists the data folder's databases ("*.mdb" in any case, except the working and gallery
// databases) and chooses the entry of the open database `databasePath`.
StartupFill StartupAddressFill(const QString& dataFolder, const QString& databasePath);

// What the main window does for the address bar.
class IAddressBarHost {
 public:
  virtual ~IAddressBarHost() = default;
  // Opens and validates the database (message "316" when it is not valid); true on success.
  virtual bool OpenDatabase(const QString& path) = 0;
  virtual void SetStepButtonNormal(int step) = 0;
  // Unloads a step window ("FRMINDICATORS", "FRMTIME", "FRMAREAS", "FRMDATA") when loaded.
  virtual void UnloadStepWindow(const QString& upperName) = 0;
  // Empties _SelIUSNId, _SelTimeperiod and _SelArea, in this order, through the working database.
  virtual void ClearSelectionTables() = 0;
  // Back and forward disabled, with their dimmed pictures.
  virtual void DisableBackForward() = 0;
  virtual void SetBannerVisible(bool visible) = 0;
  virtual void GoToIndicatorsStep() = 0;
  virtual void SetSaveAsEnabled(bool enabled) = 0;
  virtual void ShowStartPage() = 0;
  virtual void ShowLanguageWindow() = 0;
  virtual void ShowMessage(const QString& key) = 0;  // OK button, information icon
  virtual void SetWaitCursor(bool wait) = 0;
  // The database just entered, with the selection emptied for it, is recorded for the next
  // start at once: a run that ends without its shut-down (a crash) starts again on the database
  // the selection belongs to. Nothing by default.
  virtual void RememberOpenDatabase() {}
};

// The parts of the host that the core and the shared windows answer: OpenDatabase, the
// selection emptied through the working database, ShowMessage, the navigation's step buttons,
// the main window's banner, toolbar and menu through the core's link to it, the language
// window. The main window adds the unloading of step windows and the start page.
class CoreAddressBarHost : public IAddressBarHost {
 public:
  bool OpenDatabase(const QString& path) override;
  void SetStepButtonNormal(int step) override;
  void ClearSelectionTables() override;
  void DisableBackForward() override;
  void SetBannerVisible(bool visible) override;
  void GoToIndicatorsStep() override;
  void SetSaveAsEnabled(bool enabled) override;
  void ShowLanguageWindow() override;
  void ShowMessage(const QString& key) override;
  void SetWaitCursor(bool wait) override;
  void RememberOpenDatabase() override;  // the preferences written (Pref.ini)
};

class AddressBar : public QObject {
  Q_OBJECT
 public:
  AddressBar(QComboBox* cmbAddress, IAddressBarHost* host, QObject* parent = nullptr);

  // The start-up fill (the list is not acted on while it is filled).
  void FillAtStartup();
  bool Filling() const { return filling_; }
  void SetFilling(bool filling) { filling_ = filling; }

  // Opens the database named by the text of the address box.
  void SelectDataBase();
  // Opens `path` and enters the indicator step.
  void LoadNewMDB(QString path);
  // Opens a database the program has just written (a calculation's output) as LoadNewMDB does,
  // without the checks of a typed name: the file is the one the user chose to write, under the
  // name they gave it. The box then shows the database that is open: the new one, or the one
  // that stays open when the new one is refused. True when the new one is open.
  bool OpenWrittenDatabase(const QString& path);
  // Whether `path` may be opened; a data-folder file named without its folder becomes its
  // path in the data folder. A refused name is told ("025") and changes nothing else.
  bool FileSelectedISOK(QString& path);
  // Closes the step windows, empties the selection and the navigation state.
  void RestoreBlanks();
  // Puts the open database back into the box (its entry, or the placeholder text when none is
  // open), so a refused choice does not stay on show as if it were open. Opens nothing.
  void ShowOpenDatabase();

  // An entry of the list was chosen (by the user, or by SelectDataBase).
  void OnAddressClick();

  QComboBox* combo() const { return cmb_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FindEntry(const QString& text, Qt::CaseSensitivity cs) const;
  // LoadNewMDB's part after the checks of the name, under the wait pointer.
  bool OpenAndEnter(const QString& path);

  QComboBox* cmb_;
  IAddressBarHost* host_;
  bool filling_ = false;
  // A database is being opened from the box: a choice the box makes meanwhile is not another.
  bool opening_ = false;
};

// The layout of the bar, in pixels: the box after the label, the Go button after the box, as
// tall as the box, with the Part's gaps (in twips) turned into pixels.
struct AddressBarLayout {
  QRect box;
  QRect go;
};
AddressBarLayout ResizeAddressBarControls(const QRect& label, int boxHeight, int goWidth, int windowWidth);

}  // namespace qv
