// frmAbout ("About <product> <version>"): the product's name, version and a product number
// taken from the date of the program file, with buttons for system information, the
// disclaimer and the export of the open database's database log or template log.
//
// There is no system information tool to start on Linux: System Info shows our own summary of
// the system and of the program's folders in a message box instead.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace qv {

class clsToolTip;

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

  // Shows the about box modally (through the responder, key "frmAbout").
  static void ShowModal(QWidget* parent = nullptr);

  // "Quorvel - DDMMYYYY-HHMM " from the file's last modification (local time); empty when the
  // file is not there.
  static QString ProductNumberOf(const QString& programFile);
  // The running program's own file: "Quorvel" in the folder of the running program.
  static QString ProgramFile();
  // The system information text: one "name: value" line each.
  static QString SystemInformationText();

  void StartSysInfo();
  void SetToolTipParam();

  clsToolTip* ToolTips() const { return tips_.get(); }

 private:
  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblVersionNumber = nullptr;
  QLabel* lblProductNo = nullptr;
  QLabel* lblDisclaimer = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;
  QPushButton* cmdDiscliamer = nullptr;
  QPushButton* cmdDatabase = nullptr;
  QPushButton* cmdTemplate = nullptr;

  void SetProductNumber();
  void ExportLog(int kind);

  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
