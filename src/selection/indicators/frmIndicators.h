// The indicator step (step 0): an option bar of seven classifications, and three panes side by
// side: the classification (six trees and the conceptual-framework diagram), the available list
// of the chosen node, and the selected list, which mirrors the selection table _SelIUSNId.
//
// Every change of the selection is written to _SelIUSNId in the event that makes it, the table
// first: the list follows only when the statement succeeded, so the two never disagree.
//
// The window is split by what it does: frmIndicators.cpp (creation, captions, layout, the option
// bar), frmIndicators_Trees.cpp (trees, options and node queries), frmIndicators_Lists.cpp (the
// available and selected lists), frmIndicators_Events.cpp (mouse, keys, drag and drop),
// frmIndicators_Popups.cpp (popup states and commands, sort by sector, tips) and
// frmIndicators_Auto.cpp (auto selection).
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "selection/queries/IndicatorQueries.h"
#include "ui/Seams.h"
#include "ui/StepWindow.h"

class QFrame;
class QLabel;
class QPushButton;
class QSplitter;

namespace qv {
class clsToolTip;
namespace sql {
class Recordset;
}
namespace ui {
class KeyedListView;
class KeyedTreeView;
class TabRow;
}  // namespace ui

class CfDiagram;

class frmIndicators : public QWidget, public IStepWindow {
  Q_OBJECT

 public:
  explicit frmIndicators(QWidget* parent = nullptr);
  ~frmIndicators() override;

  // The window while one is loaded (the search fills its available list), else null.
  static frmIndicators* Loaded();

  // The classification shown, 0 to 6.
  int CurrentIndicatorOption() const { return mCurrentIndOptionSelected; }
  // The framework box last chosen, -1 for none.
  int CurrentFrameworkBox() const { return vCurrentCFLabel; }
  // Whether the available and the selected list were last sorted ascending.
  bool AvailableSortedAscending() const { return blAvlIndSortedAsc; }
  bool SelectedSortedAscending() const { return blSelIndSortedAsc; }

  // --- the window -----------------------------------------------------------------------------
  void SetCaptions();
  // Accessible names from the captions: the trees and the picture buttons.
  void NameControls();
  // Names a classification's tree apart from its tab: "Indicators by Goal".
  void NameTree(QWidget* tree, int option) const;
  void ResizeIndicatorLables();
  // Preferences were applied: the option of INDICATOR_OPEN_WITH shows its root again, captions,
  // option bar, trees and tips follow; a changed list mode empties the selection.
  void ApplyTheSettings(bool selectByChanged);
  // Undoes the hover colour of every option label but the shown one.
  void RestoreBackColorOfIndicatorOptions();

  // --- trees, options and nodes ---------------------------------------------------------------
  ui::KeyedTreeView* TreeOf(int option) const;  // null for 2, outside 0 to 6 and before it is made
  void SetTheTreeViews();
  void ShowThisIndicatorOption(int index);
  // The node procedure of a tree option: lists the node's indicators, reads its next level once.
  void SetListViewFor(int option, const QString& nodeKey);
  void SetListViewFor_CF(const QString& cfgId);

  // --- lists ----------------------------------------------------------------------------------
  void FillAvailableIndicators(const IndicatorSearch& search);
  void InitializeListView(ui::KeyedListView* list, const QString& which);
  void MoveToSelectedList(bool highlightedOnly);
  void RemoveFromSelectedList(bool highlightedOnly);
  // Adds the available list's current item (its double click).
  void AddCurrentAvailableItem();
  // The selected list read again from _SelIUSNId.
  void RebuildSelectedList();

  // --- popups, sort, tips ---------------------------------------------------------------------
  void SelectAll();
  void InformationOFIndicatorOptions();
  void Lst_AVL_PopUpMenuOptions(int index);
  void Lst_SEL_PopUpMenuOptions(int index);
  void SortSelIndsBySector();
  void SetToolTipParam();
  // The auto-select buttons' tip object while custom components are used, else null.
  clsToolTip* ToolTip() const { return ttAutoSelect.get(); }
  void EnableDisableAvlPopupMenuOptions(bool modeOn);
  void EnableDisablePopupMenuOptions(bool modeOn);

  // --- auto selection -------------------------------------------------------------------------
  void cmdAllFilter_Click();
  void cmdAvlFilter_Click();

  // --- IStepWindow ----------------------------------------------------------------------------
  int SelectedCount() override;
  void RestoreOptionColours() override { RestoreBackColorOfIndicatorOptions(); }
  void ApplySettings(bool selectByChanged) override;
  void ShowDefaultOption() override;
  void PopupCommand(const QString& menu, int level, int& index) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // --- controls -------------------------------------------------------------------------------
  QWidget* picIndicatorOptionsContainer = nullptr;
  std::array<QLabel*, 7> lblIndicatorOptions{};
  ui::TabRow* optionRow_ = nullptr;  // the labels as one tab bar
  std::array<QFrame*, 6> Line1{};
  QSplitter* SSSplitter1 = nullptr;
  QWidget* PicSelections = nullptr;
  QWidget* PicAvailable = nullptr;
  QWidget* PicSelected = nullptr;
  QPushButton* cmdSelections = nullptr;
  QPushButton* cmdAllFilter = nullptr;
  QPushButton* cmdAvailable = nullptr;
  QPushButton* cmdAvailableIcon = nullptr;
  QPushButton* cmdAvlFilter = nullptr;
  QPushButton* cmdSelected = nullptr;
  QPushButton* cmdSelectedIcon = nullptr;
  // The six trees are made when their options are first needed (shown, listed, or read on the
  // event loop's first turn after the window was shown): null until then.
  ui::KeyedTreeView* TV_IND = nullptr;
  ui::KeyedTreeView* TV_GOALS = nullptr;
  ui::KeyedTreeView* TV_Themes = nullptr;
  ui::KeyedTreeView* TV_Sources = nullptr;
  ui::KeyedTreeView* TV_INST = nullptr;
  ui::KeyedTreeView* TV_Rights = nullptr;
  CfDiagram* TV_CF = nullptr;
  ui::KeyedListView* lstAvailable = nullptr;
  ui::KeyedListView* lstSelected = nullptr;

  // --- state ----------------------------------------------------------------------------------
  int mCurrentIndOptionSelected = 0;          // the option shown, 0 to 6
  bool blAvlIndSortedAsc = false;             // the available list was last sorted ascending
  bool blSelIndSortedAsc = true;              // the selected list was last sorted ascending
  int vCurrentCFLabel = -1;                   // the current framework box, -1 for none
  std::array<int, 7> iIndOptionListFilled{};  // 1 once the option listed a node

  StepStatus status_;
  void Form_Load();
  void BuildControls();
  void LoadImages();
  // The first level of every option not read yet; of one option, once per load of the window.
  void LoadTreeViews();
  void LoadTreeView(int option);
  ui::KeyedTreeView* MakeTree(int option);
  void SetTreeImages(ui::KeyedTreeView* tree);
  void SetTheTreeView(ui::KeyedTreeView* tree);
  QList<QObject*> DropSources() const;  // what may be dropped on the selected list
  void FillTheChildForThisNode(const QString& childSql, const QVariantMap& parameters, ui::KeyedTreeView* tree,
                               const QString& nodeKey, const QString& childType);
  void SetSelectionsCaption(int index);
  void ToggleListSortOrder(const QString& which);
  void ResizeListColumns(ui::KeyedListView* list);
  void Form_Resize();
  void LayoutPanes();
  void LayoutOptionLabels();
  void LayoutSelectionsPane();
  void LayoutClassificationViews();  // the header, the auto-select button and the trees
  void LayoutAvailablePane();
  void LayoutSelectedPane();
  void ConnectEvents();
  void ConnectTree(ui::KeyedTreeView* tree, int option);
  void ExpandSelectedNode(ui::KeyedTreeView* tree, const QString& key);
  // Select All of the tree popup moves what the available list shows: enabled when the tree
  // (null: the framework diagram) has nodes and the list has items to move.
  void EnableTreePopupSelectAll(ui::KeyedTreeView* tree);
  void ShowTreePopupInformation(ui::KeyedTreeView* tree);
  void ShowListPopup(bool available, int button, const QPoint& at);
  // The tree's popup entries set for `tree`, and the popup shown at `at` (global).
  void PrepareTreePopup(ui::KeyedTreeView* tree);
  void ShowTreePopup(const QPoint& at);
  void OnSelectedDrop(QObject* source);
  void ShowStatus(const QString& text);
  void SetOptionBack(int index, const QStringList& colour);
  void SetOptionTabStop(int index);
  void AddListItem(ui::KeyedListView* list, const QString& key, const QString& text, const QString& indicatorGId,
                   const QString& unit = QString(), const QString& unitGId = QString(),
                   const QString& subpop = QString(), const QString& subpopGId = QString());
  void CopyItemToSelected(int availableIndex);
  // Lists every row of a selection read (ReadSelection's columns) in the selected list.
  void FillSelectedRows(sql::Recordset& rs, bool ius);
  void AutoSelect(bool fromAvailable);

  QPointer<QObject> mDragSource;
  std::array<bool, 7> treeLoaded_{};  // the option's first level has been read
  bool otherTreesPosted_ = false;
  bool blTreePopupOpened = false;
  std::unique_ptr<clsToolTip> ttAutoSelect;
};

}  // namespace qv
