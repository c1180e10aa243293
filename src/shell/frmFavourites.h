// The favourites window ("Add Favorite"): makes a favourite of the current selection under a
// typed name, lists the favourites of the main window's Favorites menu and removes one.
// There is nothing to customise about a favourite beyond its name: the window offers no such
// command, so no button shows that would do nothing.
//
// The list and the menu are kept in step by path: an item's key is "F" and the favourite's
// path, and the menu entry of a favourite is found by the path in its tag, so removing one
// favourite never touches another's entry, whatever gaps the menu's numbering has.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "shell/FavouriteDatabase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv {

class clsToolTip;
class frmMain;

class frmFavourites : public QDialog {
  Q_OBJECT

 public:
  // What a favourite is made from. Unset members take the program's own: the working-database
  // connection, no filter (every row), and the DataExists upkeep through the favourite's own connection.
  struct Sources {
    std::function<sql::Connection&()> working;
    std::function<DataFilter()> filter;  // what the data view leaves out of the rows it shows
    FlagUpkeep markDataExists;
  };

  frmFavourites(frmMain& main, Sources sources, QWidget* parent = nullptr);
  ~frmFavourites() override;

  // Shows the window modally (through the responder, key "frmFavourites").
  static void ShowModal(frmMain& main, Sources sources);

  void cmdOk_Click();
  void cmdRemove_Click();
  void cmdCreateIn_Click();
  bool ListHidden() const { return listHidden_; }
  clsToolTip* ToolTips() const { return tips_.get(); }

 private:
  QLabel* Label1[2] = {nullptr, nullptr};
  QLineEdit* txtFavoriteAddress = nullptr;
  QTreeWidget* lvFavorite = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;
  QPushButton* cmdRemove = nullptr;
  QPushButton* cmdCreateIn = nullptr;

  void FillList();
  void SetUpTexts();
  void FitButtons();
  void CorrectName();  // focus on the name with its whole text selected

  frmMain& main_;
  Sources sources_;
  bool listHidden_ = false;
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
