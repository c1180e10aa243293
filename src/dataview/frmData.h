// The data view, the fourth step: every data value of the current selection in the data grid,
// with the statistics, the option lists (sources, units, subgroups, sort fields), the
// calculation and presentation choices on pages selected by a strip of option labels.
//
// The data query gives identifiers only and is read through a result window (the rows stay in
// SQLite). The grid is a view over that window: it holds the result's row count from the
// start, and a block of rows is read and its display records built (DataPage.h) the first time
// one of its rows is shown, wherever the user scrolls; only a bounded number of rows read are
// kept. Every new query replaces the result window and the grid's binding before anything
// else, so no row of an earlier result is ever shown after a reset.
//
// The query, the sorts and filters that query again, and the statistics are read by the worker
// for long reads (core/Database.h, QuorSelReads) while the window's thread goes on: the grid
// keeps showing the previous result until the new one is there, the commands that would change
// it are disabled meanwhile, and Esc, the toolbar's Stop or the wait window's button stop the
// read, leaving the view as it was. The result's table lives on the worker's connection; the
// grid reads its rows from there while no read runs (a row it cannot read yet is drawn empty
// and read once the read is over).
//
// Files: frmData.cpp (load, query, paging, events), frmData_Work.cpp (long reads on the
// worker, their notice and their stop), frmData_Layout.cpp (captions, option
// strip, layout), frmData_Stats.cpp (statistics grid), frmData_Filters.cpp (sorting and
// filters), frmData_Lists.cpp (source, unit, subgroup and sort lists, including and excluding
// series, their popups), frmData_Launch.cpp (calculation and presentation choices, exports).
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <QHash>
#include <QSet>
#include <QVariantList>

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "core/SelectionData.h"
#include "dataview/DataPage.h"
#include "dataview/DataViewExports.h"
#include "dataview/DataViewPages.h"
#include "dataview/GridPages.h"
#include "dataview/WorkProgress.h"
#include "platform/sql/ReadWorker.h"
#include "ui/DataGridModel.h"
#include "ui/StepWindow.h"
#include "ui/WorkNotice.h"

class QCheckBox;
class QLabel;
class QFrame;
class QPoint;
class QPushButton;
class QShortcut;
class QSplitter;

namespace qv::sql {
class Recordset;
class ResultWindow;
}
namespace qv::ui {
class DataGridView;
class KeyedListView;
class TabRow;
}  // namespace qv::ui

namespace qv {

struct Failure;

// The statistics query: every level of the summary, in outline order, over the rows of the
// grid less what the view's `filter` leaves out; `bindings` receives the values its named
// parameters take.
QString StatsQuery(const DataFilter& filter, QVariantMap* bindings);

class frmData : public QWidget, public IStepWindow {
  Q_OBJECT

 public:
  explicit frmData(QWidget* parent = nullptr);
  ~frmData() override;

  // IStepWindow
  int SelectedCount() override;
  void RestoreOptionColours() override;
  void EnterStep(bool selectionChanged) override;
  void StopWork() override;
  void RefreshStep() override;
  void ShutDown() override;
  void ApplySettings(bool selectByChanged) override;
  void PopupCommand(const QString& menu, int level, int& index) override;
  bool PrintView(const QString& procedure, const QString& fileName) override;

  // Load and layout.
  void Form_Load();
  void Form_Resize();
  void SetCaptions();
  void SetCaptionsForOtherFormControls();

  // Query and the grid's binding to its result.
  bool MakeQryForTheGrid();
  bool CheckSelections();
  static QString MainQuery();
  // The grid's order until the user sorts: by area code, each area's periods in order.
  static inline const QString kStartingOrder = QStringLiteral("A.AreaID, T.TimePeriod");
  // The grid's rows: every included pair's rows less what `filter` leaves out.
  static qv::SelectionStatement MakeQryWithoutDeleted(const qv::DataFilter& filter = {});
  // Opens the result of `query` (with the values of its parameters) and shows it in the grid;
  // false (after its message) when the query fails or has no rows.
  // The query runs on the worker; the grid shows the result once it is read, then `shown` runs.
  // True when the read started (run inline: when the result is shown). Stopped or failed, the
  // grid keeps what it showed.
  struct PagingSteps {
    // On the worker's connection before the query (work tables of its own); its failure is the
    // read's.
    std::function<sql::Error(sql::Connection&)> before;
    // On the window's thread once the result is shown (or found empty: `rows` 0).
    std::function<void(qint64 rows)> shown;
    // On the window's thread once the result is there, before the grid lets the previous one go.
    std::function<void()> arrived;
  };
  bool StartPaging(const QString& query, const QVariantList& params = {}, PagingSteps steps = {});
  // Shows the rows of MakeQryWithoutDeleted(filter) in the order of `sortClause`, which becomes
  // sSortClause once they are shown.
  bool StartPagingWithoutDeleted(const qv::DataFilter& filter, const QString& sortClause,
                                 std::function<void()> shown = nullptr);
  // True while a long read of this window runs on the worker.
  bool Working() const { return working_; }
  void InitializeDataViewVariables();
  void ResetDataViewOptions();
  // Rows of the result read and kept by the grid at most (older blocks are read again when
  // shown).
  static constexpr int kGridRowsKept = 20000;

  // Option strip and pages.
  void ShowDataOptionsAsPerSettings();
  void ShowThisDataOption(int index);
  void RestoreBackColorOfDataOptions();
  // A left press on option label `index` (switches the page or opens the gallery).
  void lblDataOptions_MouseDown(int index, Qt::MouseButton button);
  // The next page shown in the strip (`step` 1) or the previous one (-1), as Ctrl+Tab and
  // Ctrl+Shift+Tab open it; the focus goes to the new page's tab when it was on a tab, else into
  // the page.
  void ShowNextDataOption(int step);
  int CurrentDataOption() const { return iCurrentDataOption; }

  // Grids.
  void ResetDataGrid();
  void SetDataGridCaptions();
  // The Area ID column as wide as `code`, the longest code of the current selection's data (read
  // with the rows); never narrower than its set width.
  void FitAreaCodeColumn(const QString& code);
  // The Unit column as wide as the widest of `units`, the units of the current selection's data
  // (read with the rows), up to the most the grid gives one column; never narrower than its set
  // width.
  void FitUnitColumn(const QStringList& units);
  void ClearDataGrid();
  void ResetStatsGrid();
  // The statistics grid filled from the rows of StatsQuery.
  void FillStats(sql::Recordset& rs);
  void SetStatsGridCaptions();
  void ClearStatsGrid();
  void DrawStats();
  void ShowHideRows(int row);
  // The statistics columns: figures as wide as their widest text, the names in the width
  // left over (never less than their set width), the outline signs whole.
  void FitStatsColumns();
  bool StatsOutOfDate() const { return bStatsOutOfDate; }

  // Option lists.
  void FillTheSortOptions();
  void FillTheCalculateOptions();
  void FillThePresentationOptions();

  // Sorting and filters.
  static QString GetColumnCaption(int column);
  void SortDataGrid(int column);
  // Queries again in the order of `column` (the other way than it shows); `shown` runs once the
  // rows are shown in it.
  void RequerySorted(int column, std::function<void()> shown = nullptr);
  void AddSortItem(const QString& text, const QString& letter);
  QString SortClauseFromSortPage() const;
  void GenerateDataTable();
  // The most-recent filter over the rows the grid can show, in the order of `sortClause` (empty:
  // sSortClause); `shown` runs once its rows are shown.
  bool GenerateMostRecentData(const QString& sortClause = QString(), std::function<void()> shown = nullptr);
  void cmdFilters_Click();
  // What the wizards leave out of the selection's data: the removed rows and the rows the
  // most-recent filter keeps; empty when neither applies.
  qv::DataFilter WizardDataFilter() const;
  bool RequeryPending() const { return bRequeryData; }

  // Source, unit and subgroup lists (listKind 1, 2, 3), filled on the first showing of their
  // page after a reset; the identifiers of each item are kept beside it, never read back out
  // of its key. Their rows are read on the worker as the view's other long reads (run inline:
  // filled before it returns); stopped or failed, the page keeps what it showed and is read at
  // its next showing.
  void LoadDataInto_SOURCES_UNIT_SUBPOPS(int listKind);
  void AddItemsToSel(bool selectedOnly, bool recommendedOnly);
  // Includes the item at `index1` of the available list on show; excludes the selected list's
  // highlighted items (or, with highlightedOnly false, every item).
  void AddIndicatorToSel(int index1);
  void RemoveIndicatorFromSel(bool highlightedOnly);
  int CurrentOptionList() const { return iCurrentOptionList; }

  // List popups: the commands of the main window's menus on the four list pairs.
  void Lst_AVL_PopUpMenuOptions(int index);
  void Lst_SEL_PopUpMenuOptions(int index);
  void Lst_AVL_PopUpDataSourceOptions(int index);
  void Lst_SEL_PopUpDataSortOptions(int index);

  // Calculation and presentation choices: the wizard of the kind opens modally; without rows in
  // the grid, or without a wizard of that kind in this build, the user is told so.
  void lstCalculate_DblClick();
  void picPresentationOptions_MouseDown(int index, Qt::MouseButton button);

  // Exports of the grid's rows (web page, text, workbook); an empty workbook name prints.
  // Each says so when it fails and leaves no half file; true when the file was written.
  bool PrintDataViewInHTML(const QString& fileName);
  bool PrintDataViewInTEXT(const QString& fileName);
  bool PrintDataViewInExcel(const QString& fileName);

  // Grid popup commands (the main window's "mnu_popup_Data_View_Options").
  void View_Grid_PopUpMenuOptions(int index);
  QString RemovedDataRows() const;
  QString SortClause() const { return sSortClause; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Controls (the window's own names).
  QWidget* picTop = nullptr;
  std::array<QLabel*, 9> lblDataOptions{};
  ui::TabRow* dataOptionsRow_ = nullptr;  // the labels as one tab bar
  std::array<QFrame*, 8> Line1{};
  QCheckBox* chkFilters = nullptr;
  QPushButton* cmdFilters = nullptr;
  std::array<QWidget*, 8> PicDataOptions{};
  ui::DataGridView* DataGrid = nullptr;
  ui::DataGridView* DataStats = nullptr;
  std::array<ui::KeyedListView*, 4> lstAvailable{};
  std::array<ui::KeyedListView*, 4> lstSelected{};
  std::array<QSplitter*, 4> SSSplitterAvl{};
  ui::KeyedListView* lstCalculate = nullptr;
  std::array<QLabel*, 3> picPresentationOptions{};
  std::array<QLabel*, 3> lblMiddle{};
  // The calculation last chosen in the calculate list (0 per cent ... 5 subtotal): the kind of
  // the calculation wizard it opens.
  int iCalcType = 0;

  void BuildControls();
  // Lays out the strip of tabs in as many rows as its width needs; a strip grown or shrunk lays
  // the pages out again below it.
  void ArrangeDataOptions();
  // The pages below the strip of tabs, as wide and tall as the window leaves them.
  void LayoutPages();
  void ArrangePresentationOptions();
  // The columns of option list pair `pair` (0 to 3) from the list's present width inside its
  // frame: pair 0 four
  // columns of a quarter less 10 twips, pairs 1 and 2 two halves, pair 3 one column 10 twips
  // narrower than the list.
  void SizeOptionListColumns(int pair, ui::KeyedListView* list);
  // True when this thread may use the worker's connection now: nothing is queued or runs
  // there. Waits for nothing.
  bool FreeTheConnection();
  // When a stopped statement is still ending on the worker (the engine's sort of a million keys
  // does not look at the stop before its end), `command` waits behind it as a read of its own:
  // the view works meanwhile, the status bar says why, and Esc drops the command. True then
  // (the caller stops here); false when nothing is in the way.
  bool WaitBehindStoppedWork(const QString& procedure, std::function<void()> command);
  // The data grid's font for `column`, and the room a cell of it needs for `text`.
  QFont ColumnFont(int column) const;
  int CellRoom(const QFont& font, const QString& text) const;
  // Widens the value column, once the grid has painted, to the widest value of `read`.
  void FitValueColumn(const ui::DataGridModel::SourceRows& read);
  void DataGrid_KeyDown(int& keyCode, int shift);
  // A grid built again has a current cell but no row selected: the keys that work on the
  // selected rows (Delete, the menu) take the current row then.
  void SelectCurrentRowIfNone();
  void DataGrid_MouseDown(int button);
  // The grid's popup at `at` (global), its entries set for the grid's rows and selection.
  void ShowGridPopup(const QPoint& at);
  // Delete: the selected rows out of the grid and their identifiers into the removed rows; the
  // identifiers of rows not read yet are read on the worker first.
  void DeleteSelectedRows();
  void RemoveGridRows(const std::vector<int>& rows, const std::vector<QString>& ids, int col);
  void DataGrid_Click(int col, int row);
  void DataGrid_TextTipFetch(int col, int row, QString* tip, bool* show);
  void DataStats_Click(int col, int row);
  void DataStats_KeyDown(int& keyCode, int shift);
  void DataStats_Minus();
  void ShowCellInStatusBar(int row, int col);
  void SetStatus(const QString& text);
  void ShowListPopup(int list, bool available, const QPoint& at);
  // The fourth column of the sources lists in the default font, the others in the window's.
  void SetListCustomDraw();
  // The status-bar text of item `item` of a list of pair `k` (nothing for no item).
  void ShowListItemInStatusBar(int k, const ui::KeyedListView* list, int item);
  // True, after its message, when the list page shown has an empty selected list while the
  // grid has rows.
  bool IsSelectedOptionListEmpty();
  void ShowItemInformation(const ui::KeyedListView* list, int page, bool source);
  bool LaunchWizard(const QString& kind);
  // A failure of the view's work under `procedure`, for the one failure call (ui/Messages.h,
  // recorded, logged and shown): the text of `key`, then the error's own text when there is one;
  // a damaged database is told in words ("DATABASE DAMAGED"), its engine text logged only.
  static Failure FailureOf(const Error& error, const QString& procedure, const QString& key);
  // What the exports write: the captions and colour, then every row of the view in its order, a
  // chunk at a time, with the progress shown while the feed lives. Given `writing`, the bar's
  // first half is the reading and `writing` is set to what moves its second half by the rows
  // written after.
  dataview::ExportTable ExportHead() const;
  struct ExportReading;
  dataview::ExportFeed ExportFeedOfView(const std::shared_ptr<ExportReading>& at, dataview::WorkbookProgress* writing);
  // Reads the whole view and writes it as `kind` into `fileName` on the worker, the bar
  // following its stages, stopped as any long read is. True when it started (run inline: when
  // the file was written); a failure is told once it has ended.
  enum class ExportKind { Html, Text, Workbook };
  bool ExportView(ExportKind kind, const QString& fileName);
  // Rows of the view by position, for the printed pages: read from the result where the grid
  // reads it, from the grid where it holds them.
  dataview::ViewRowReader PrintRowsOfView();
  struct PrintedRows;
  std::shared_ptr<PrintedRows> PlanPrintedRows(qint64 first, int count) const;
  dataview::ViewRowFetch PrintFetchOfView();
  void FetchPrintedRows(std::shared_ptr<PrintedRows> plan, std::function<void(const Error&, dataview::ExportTable)> done);
  QString PicturePath(const QString& fileName) const;
  // Long reads (frmData_Work.cpp): runs `job` on the worker with the commands that would change
  // the view disabled, the wait window after a while and the main window's bar moving; `done`
  // gets the outcome on this thread. A stop is told on the status bar. False when the worker is
  // busy (nothing started).
  // With `noticeBar` false the notice leaves the bar to the job's own progress (exports).
  bool RunRead(const QString& procedure, sql::ReadWorker::Job job, std::function<void(const sql::ReadWorker::Outcome&)> done,
               bool noticeBar = true);
  void SetWorking(bool on);
  // Puts `result` (none or empty: no rows) in the grid in place of the present one.
  void ShowResult(std::unique_ptr<sql::ResultWindow> result);
  void TellStopped();

  // Shared with an export that reads it on the worker, so that it outlives a new result shown
  // meanwhile.
  std::shared_ptr<sql::ResultWindow> rsNumberID;
  bool working_ = false;
  // The control that had the focus when the read began, given it back at its end.
  QPointer<QWidget> focusBeforeWork_;
  // Set by the delivery of a read started by StartPaging: whether its result is shown.
  bool lastShown_ = false;
  // A new query asked for while a read ran: made once the stopped read has ended.
  bool queryAfterStop_ = false;
  // A refresh lays the view anew (settings, pictures, options) with the next rows that arrive.
  bool reloadWithRows_ = false;
  // What waits for the read that runs, when it ends whole (a wizard asked for meanwhile).
  std::function<void()> afterRead_;
  std::unique_ptr<ui::WorkNotice> notice_;
  // The wait for the grid's rows, while they are on their way.
  std::unique_ptr<ui::WorkNotice> pageNotice_;
  // The bar of the export that runs, and whether the last export's file was written.
  std::unique_ptr<WorkFollower> exportBar_;
  bool exportWritten_ = false;
  // The grid's rows of the result shown, read on the worker as the grid comes to them.
  std::unique_ptr<dataview::GridPages> gridPages_;
  QShortcut* stopKey_ = nullptr;
  int iCurrentDataOption = 0;
  int iCurrentOptionList = 0;
  bool bStatsOutOfDate = true;
  bool bSourcesOutOfDate = true, bUnitsOutOfDate = true, bSubpopsOutOfDate = true;
  // The flag above of list pair `k` (0 to 2): set until its page's lists are read.
  bool& ListOutOfDate(int k);
  bool bGridBusy = false;
  // Rows removed from the grid since the current result was queried: the result's count less
  // these is what the view shows.
  int removedSinceQuery_ = 0;
  // Room the longest area code of the current selection's data needs (pixels); 0 before a query.
  int areaCodeRoom_ = 0;
  // Room the widest unit of the current selection's data needs (pixels); 0 before a query.
  int unitRoom_ = 0;
  // Room the widest value read from the current result needs (pixels); 0 before its first rows.
  int valueRoom_ = 0;
  QString sSortClause = QStringLiteral(" ORDER BY ") + kStartingOrder;
  bool bRequeryData = false;
  // The two identifiers of each item of the source, unit and subgroup lists, by key.
  std::array<QHash<QString, std::pair<QVariant, QVariant>>, 3> listIds_;
  // The rows of _SelIUSNId that each of those pages excluded and has not included again; an
  // inclusion on one page leaves hidden the rows another page lists.
  std::array<QSet<qint64>, 3> excludedBy_;
};

}  // namespace qv
