// The layout picker: a small modal window with a drive list, a folder list and a file list,
// from which the table and graph wizards load a saved layout.
//
// It lists "*.xyf" files for the graph wizard and "*.twf" files for the table wizard, names the
// folder it shows, and only returns a path: it knows nothing of either format. It opens in the folder where a layout of its kind was last saved or chosen in
// this run, else in the application data folder. OK (or a double click on a file) returns the chosen
// file; Cancel or the close box returns nothing.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace qv {

class clsToolTip;

class frmLoadRC : public QDialog {
  Q_OBJECT

 public:
  // `presentation` is the wizard asking: 'G' lists graph layouts ("*.xyf"), any other table
  // layouts ("*.twf").
  explicit frmLoadRC(QWidget* owner = nullptr, QChar presentation = QLatin1Char('T'));
  ~frmLoadRC() override;

  // Shows the picker modally (through the responder, key "frmLoadRC"); the full path of the
  // chosen file, or an empty text when the user chose none.
  static QString PickLayoutFile(QWidget* owner, QChar presentation);
  // Asks where to save a layout of the wizard `presentation` ('G' graph, else table), in the
  // file dialog (responder key "SaveLayoutFile") titled and filtered in the interface language,
  // opening on "Default" in the application data folder, which it makes. The full path, with
  // the kind's extension added when the user typed none; empty when the user cancelled.
  static QString AskSavePath(QWidget* owner, QChar presentation);

  // The folder the lists show, and the file pattern in use.
  QString Folder() const { return folder_; }
  QString Pattern() const { return pattern_; }
  void SetFolder(const QString& folder);
  // The chosen file; empty until OK with a file selected.
  QString ChosenFile() const { return sTemplateFile; }

  void SetToolTipParam();

 private:
  QString sTemplateFile;

  QComboBox* DriveSource = nullptr;
  QListWidget* DirSourceDir = nullptr;
  QListWidget* FileSourcePath = nullptr;
  QLabel* lblFolder = nullptr;  // the folder the lists show
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;

  void FillDrives();
  void FillFolders();
  void FillFiles();
  void cmdOK_Click();

  QFrame* Frame = nullptr;
  QString folder_;
  QString pattern_;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv
