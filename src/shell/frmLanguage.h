// frmLanguage ("Mismatch"): the open database holds no tables for the interface language.
// Shows that language and the languages the database does hold. "Done" accepts the mismatch
// (the notice stays away until the next opening finds the language missing again);
// "Properties..." goes to the language tab of the preferences, unless they are open already.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv {

class clsToolTip;

class frmLanguage : public QDialog {
  Q_OBJECT
 public:
  explicit frmLanguage(QWidget* parent = nullptr);
  ~frmLanguage() override;

  void ToolTips();
  void cmdOK_Click();
  void cmdProperties_Click();

  // Shows the window modally through the responder (key "frmLanguage").
  static int ShowModal(QWidget* parent = nullptr);

  // No usable database is open because the open one lacks the interface language's tables
  // (the notice was accepted with "Done", or the language was changed since): says so and
  // answers true. Otherwise answers false, and the caller asks for a database as before.
  static bool TellLanguageMissing();

 private:
  QLabel* lblLanguage = nullptr;
  QLabel* lblSelected = nullptr;
  QTreeWidget* lstAvailable = nullptr;
  QGroupBox* Frame1 = nullptr;
  QFrame* SSPanel1 = nullptr;
  QLabel* lblCustom = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdProperties = nullptr;

  void Form_Load();
  std::unique_ptr<clsToolTip> toolTip_;
};

}  // namespace qv
