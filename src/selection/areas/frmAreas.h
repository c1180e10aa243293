// The area step (step 2): the region tree, the available areas as a list or a map, and the
// chosen areas, in three panes side by side under a strip of two option labels.
//
// The chosen areas live in _SelArea, the code set strSelectedAreaIds and the list lstSelected1,
// which every operation keeps equal (AreaSelection does the writing; a failed write changes
// none of the three). The tree is read one level at a time, as the user opens it. The window
// reaches the main window only through StepHost(): its popups, their entries and the status bar.
#pragma once

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/mapcontrol/MapControl.h"
#include "selection/areas/AreaSelection.h"
#include "selection/queries/SearchTargets.h"
#include "ui/Seams.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/ListFonts.h"
#include "ui/StepWindow.h"

namespace qv {
class clsToolTip;
}

namespace qv::areas {

// The area-ID field of map records: "AREAID" when they have it, else "ID_", else "" (the name as
// the table writes it).
QString GetAreaIdFieldName(const mapcontrol::Recordset& records);

// Heading panel: a 3D caption bar whose click moves the focus on.
class HeadingPanel : public QLabel {
  Q_OBJECT
 public:
  explicit HeadingPanel(QWidget* parent);
 signals:
  void clicked();
  void mouseMoved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

// Option label of the top strip.
class OptionLabel : public ui::TabLabel {
  Q_OBJECT
 public:
  OptionLabel(int index, QWidget* parent);
  int index() const { return index_; }
 signals:
  // A left press, or the keys that press a tab (Space, Return, the access key): button 1.
  void pressed(int index, int button);
  void hovered(int index);
  // Its font changed, by whatever route a new interface font reached it.
  void fontChanged();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int index_;
};

class frmAreas : public QWidget, public IStepWindow {
  Q_OBJECT

 public:
  explicit frmAreas(QWidget* parent = nullptr);
  ~frmAreas() override;

  // IStepWindow
  int SelectedCount() override { return lstSelected1->Items().Count(); }
  void RestoreOptionColours() override { RestoreBackColorOfAreaOptions(); }
  void EnterStep(bool selectionChanged) override;
  void StopWork() override;
  void RefreshStep() override;
  void ShutDown() override;
  void ApplySettings(bool selectByChanged) override;
  void PopupCommand(const QString& menu, int level, int& index) override;

  // Public members of the step.
  void ShowThisAreaOption(int index);
  void SetFontCaption();
  void Form_Resize();
  void RestoreBackColorOfAreaOptions();
  void SetToolTipParam();
  clsToolTip* ToolTip() const { return oToolTip.get(); }
  void InitializeListView(ui::KeyedListView* list);
  void FillAreasForThisRegion(const QString& key);
  void TV_Areas_NodeClick(const QString& key);
  void LST_Area_PopupMenuOptions(int levelIndex, int entryIndex);
  void Lst_AVL_PopUpMenuOptions(int index);
  void Lst_SEL_PopUpMenuOptions(int index);
  void cmdAllFilter_Click();
  void cmdAvlFilter_Click();
  // Lists the search window's areas in lstAvailable1.
  void ShowAvailableAreas(const QList<AreaListItem>& items);

  // Selection operations (one transaction each; see AreaSelection).
  void AddAvailableAreas(bool onlyHighlighted);
  bool AddAreasToSelection(const QList<qint64>& nids);
  void RefillSelectedAreas();
  void RemoveSelectedAreas(bool onlyHighlighted);
  const AreaSelection& Selection() const { return selection_; }

  // Map.
  void ShowMapForThisArea(const QString& areaId);
  void Identify(double xTwips, double yTwips);
  void HighlightSelectedAreas();
  void CmdToolBar_Click(int index);
  QString AreaIdField() const { return sAreaIdField; }
  QString MapTool() const { return sMapTool; }
  bool ShowMapLabels() const { return bShowMapLabels; }
  int CurrentAreaOption() const { return iCurrentAreaOption; }
  int VisibleLevelEntryCount() const { return visibleLevels_; }

  // The next redraw's label loop stops (the stop key, or leaving the step) and clears it.
  bool MapLabelsStopped() const { return bStopMapLabels; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Controls (names as the step's layout names them).
  QWidget* picTop;
  std::array<OptionLabel*, 2> lblAreaOptions{};
  ui::TabRow* optionRow_ = nullptr;  // the labels as one tab bar
  QFrame* Line1;
  QSplitter* SSSplitter1;
  QWidget* PicSelections;
  QWidget* PicAvailable;
  QWidget* PicSelected;
  HeadingPanel* cmdSelections;
  HeadingPanel* cmdAvailable;
  HeadingPanel* cmdSelected;
  QToolButton* cmdAllFilter;
  QToolButton* cmdAvlFilter;
  ui::KeyedTreeView* TV_Areas;
  ui::KeyedListView* lstAvailable1;
  ui::KeyedListView* lstSelected1;
  QWidget* picMapControls;
  std::array<QToolButton*, 6> CmdToolBar{};
  mapcontrol::MapControl* AreaMap;
  bool bStopMapLabels = false;

  StepStatus status_;
  void Form_Load();
  void Activate();
  void Deactivate();
  void ArrangeAreaOptionLabels();
  void ArrangeAreaSplitter();
  void PlaceTopStrip();
  void ArrangeAreaPanes();
  void ArrangePane(QWidget* pane);
  void InstallListCustomDraw();
  void LoadImageLists();
  void ApplyColours();
  void AddAreaRow(ui::KeyedListView* list, const sql::Recordset& rs);
  void ListAreasOfCodes(const QStringList& codes);
  QStringList LoadedChildCodes(const QString& key) const;
  void EnableDisableAreaLevelOptions(const QString& key);
  void EnableDisablePopupMenuOptions(bool enable);
  void EnableDisableAvlPopupMenuOptions(bool enable);
  // The list's popup entries set for `list`; its popup shown at `at` (global).
  void PrepareListPopup(ui::KeyedListView* list);
  void ShowListPopup(ui::KeyedListView* list, const QPoint& at);
  // The level popup of the tree's node `key` at `at` (global); none for a tree of one node.
  void ShowTreePopup(const QString& key, const QPoint& at);
  void OnAvailableKey(int& key, int shift);
  void OnSelectedKey(int& key, int shift);
  void OnDrop(QObject* source);
  void OnMapMouseDown(int button, int shift, double x, double y);
  void OnAfterLayerDraw(int index);
  void DrawLabels();
  bool SelectionConsidered(bool* indicators, bool* periods, bool walkHistory);
  void Status(const QString& text);
  QString NodeCode(const QString& key) const;
  // A failed database step under `procedure`, the connection's last error told as every
  // selection step tells its own; `force` when a change of the selection did not land and the
  // user must know.
  void ReportStepFailure(const QString& procedure, bool force = false);

  AreaSelection selection_;
  ColumnFontDelegate* availableFonts_;
  ColumnFontDelegate* selectedFonts_;
  QPointer<QObject> oDragSource;
  int iCurrentAreaOption = 0;
  bool bStepActivated = false;
  bool bShowMapLabels = true;
  QString sTreeMouseButton = QStringLiteral("1");
  QString sAreaIdField;
  QString sMapTool;  // "ZoomIn", "ZoomOut", "Pan", "SELECT" (a click waits to be identified) or ""
  double sngPickX = 0, sngPickY = 0;
  int visibleLevels_ = 0;
  bool active_ = false;
  bool optionsArranged_ = false;  // the strip's controls exist and Form_Load laid them out
  QHash<QString, QString> labelCache_;  // area code -> name, for the layer on the map
  std::unique_ptr<clsToolTip> oToolTip;  // the tips of the auto-select pictures and the map tools
};

}  // namespace qv::areas
