#include "dataview/frmData.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QStringList>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/AddressShortcut.h"
#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/MetadataPage.h"
#include "core/Navigation.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "core/Twips.h"
#include "calculations/ground/CalcKinds.h"
#include "dataview/DataViewSettings.h"
#include "dataview/DataViewState.h"
#include "gallery/GalleryWindow.h"
#include "platform/sql/Error.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ResultWindow.h"
#include "ui/Captions.h"
#include "ui/DataGridView.h"
#include "dataview/DataViewRequery.h"
#include "ui/Hourglass.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/ListFonts.h"
#include "ui/Messages.h"
#include "ui/Progress.h"
#include "ui/WorkNotice.h"

namespace qv {

namespace {

// The most a column fitted to its texts takes, in average characters of the grid's font: the
// indicator's set width and half as much again.
constexpr double kMostColumnChars = 52;

// The units of the series that have rows in the selection's data, each once. A unit's series
// are read first and their rows found through Data's index on the series, until one has a row in
// the selection: never a read of every row of Data.
QString UnitsWithDataQuery() {
  return QStringLiteral("SELECT U.Unit FROM (SELECT DISTINCT [Unit] AS Unit FROM _SelIUSNId) AS U WHERE EXISTS (") +
         SelectionDataQuery(QStringLiteral("1"))
             .PairsFirst()
             .KeepDeleted()
             .Where(QStringLiteral("IUS.[Unit] = U.Unit"))
             .Sql() +
         QStringLiteral(")");
}

QColor SettingColor(const QStringList& rgb) {
  if (rgb.size() < 3) return {};
  return QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
}

// A boxed plus or minus sign, for an application folder without the outline pictures.
QIcon OutlineSign(bool plus) {
  QPixmap pm(11, 11);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawRect(0, 0, 10, 10);
  p.drawLine(2, 5, 8, 5);
  if (plus) p.drawLine(5, 2, 5, 8);
  return QIcon(pm);
}

void SetBackground(QWidget* w, const QColor& c) {
  if (!w || !c.isValid()) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  // Text stays readable on a dark background (the current option's).
  p.setColor(QPalette::WindowText, c.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// File > Save As and Print work on the View page only.
void EnableSaveAsAndPrint(bool on) {
  if (IMainWindowLink* link = MainWindowLinkRef()) {
    link->SetMenuState(NavMenu::FileSaveAs, on);
    link->SetMenuState(NavMenu::FilePrint, on);
  }
}

}  // namespace

frmData::frmData(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmData"));
  setWindowTitle(QStringLiteral("Data"));
  BuildControls();
  DataGrid->Grid().SetLoadedRowLimit(kGridRowsKept);
  // Alt+D reaches the address box from anywhere in the view, before a menu of the main window
  // that carries D as its own access key takes it.
  installEventFilter(new AddressShortcutFilter(this));
  Form_Load();
}

frmData::~frmData() {
  // The removed rows belong to this window's result; a data view of another database starts
  // without them.
  dataview::DataViewStateRef().sRemovedDataRows.clear();
  DataGrid->Grid().SetSource(nullptr);
  gridPages_.reset();
  // A stopped statement may still run on the worker's connection: the result's table goes there
  // after it.
  if (rsNumberID) QuorSelReads().Dispose(std::move(rsNumberID));
}

void frmData::BuildControls() {
  picTop = new QWidget(this);
  picTop->setObjectName(QStringLiteral("picTop"));
  // The option labels are the pages' tabs: a click, Tab then Space or Return, or the caption's
  // access key opens a page.
  for (int i = 0; i < 9; ++i) {
    auto* l = new ui::TabLabel(ui::TabLabel::Kind::Tab, picTop);
    l->setObjectName(QStringLiteral("lblDataOptions_%1").arg(i));
    l->setAutoFillBackground(true);
    l->setMargin(2);
    l->installEventFilter(this);
    connect(l, &ui::TabLabel::activated, this, [this, i] { lblDataOptions_MouseDown(i, Qt::LeftButton); });
    lblDataOptions[static_cast<size_t>(i)] = l;
  }
  QList<ui::TabLabel*> tabs;
  for (QLabel* l : lblDataOptions) tabs << static_cast<ui::TabLabel*>(l);
  dataOptionsRow_ = new ui::TabRow(tabs, this);
  for (int i = 0; i < 8; ++i) {
    auto* f = new QFrame(picTop);
    f->setFrameShape(QFrame::VLine);
    f->setObjectName(QStringLiteral("Line1_%1").arg(i));
    Line1[static_cast<size_t>(i)] = f;
  }
  chkFilters = new QCheckBox(picTop);
  chkFilters->setObjectName(QStringLiteral("chkFilters"));
  cmdFilters = new QPushButton(picTop);
  cmdFilters->setObjectName(QStringLiteral("cmdFilters"));
  cmdFilters->setText(QStringLiteral("..."));

  for (int i = 0; i < 8; ++i) {
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("PicDataOptions_%1").arg(i));
    p->hide();
    PicDataOptions[static_cast<size_t>(i)] = p;
  }
  DataGrid = new ui::DataGridView(PicDataOptions[0]);
  DataGrid->setObjectName(QStringLiteral("DataGrid"));
  DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DataGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DataGrid->setMouseTracking(true);
  DataStats = new ui::DataGridView(PicDataOptions[1]);
  DataStats->setObjectName(QStringLiteral("DataStats"));
  DataStats->setSelectionMode(QAbstractItemView::SingleSelection);
  DataStats->setIconSize(QSize(11, 11));
  // The names take the width the figures leave: fitted again whenever the visible width
  // changes (the window, the row numbers, a scroll bar).
  DataStats->viewport()->installEventFilter(this);
  // "-" is read here: the grid's key codes give it the number Insert has.
  DataStats->installEventFilter(this);
  for (int k = 0; k < 4; ++k) {
    auto* s = new QSplitter(Qt::Horizontal, PicDataOptions[static_cast<size_t>(k + 2)]);
    s->setObjectName(QStringLiteral("SSSplitterAvl_%1").arg(k));
    auto* a = new ui::KeyedListView(s);
    a->setObjectName(QStringLiteral("lstAvailable_%1").arg(k));
    auto* b = new ui::KeyedListView(s);
    b->setObjectName(QStringLiteral("lstSelected_%1").arg(k));
    s->addWidget(a);
    s->addWidget(b);
    SSSplitterAvl[static_cast<size_t>(k)] = s;
    lstAvailable[static_cast<size_t>(k)] = a;
    lstSelected[static_cast<size_t>(k)] = b;
  }
  lstCalculate = new ui::KeyedListView(PicDataOptions[6]);
  lstCalculate->setObjectName(QStringLiteral("lstCalculate"));
  for (int i = 0; i < 3; ++i) {
    auto* p = new ui::TabLabel(ui::TabLabel::Kind::Button, PicDataOptions[7]);
    p->setObjectName(QStringLiteral("picPresentationOptions_%1").arg(i));
    connect(p, &ui::TabLabel::activated, this, [this, i] { picPresentationOptions_MouseDown(i, Qt::LeftButton); });
    p->setFixedSize(100, 100);
    p->setAlignment(Qt::AlignCenter);
    picPresentationOptions[static_cast<size_t>(i)] = p;
    auto* c = new QLabel(PicDataOptions[7]);
    c->setObjectName(QStringLiteral("lblMiddle_%1").arg(i));
    lblMiddle[static_cast<size_t>(i)] = c;
  }
  connect(DataGrid, &ui::DataGridView::keyDown, this, &frmData::DataGrid_KeyDown);
  connect(DataGrid, &ui::DataGridView::mouseDown, this,
          [this](int button, int, double, double) { DataGrid_MouseDown(button); });
  connect(DataGrid, &ui::DataGridView::mouseMoved, this,
          [this](int, int, double, double) { RestoreBackColorOfDataOptions(); });
  connect(DataGrid, &ui::DataGridView::cellClicked, this, &frmData::DataGrid_Click);
  connect(DataGrid, &ui::DataGridView::leaveCell, this, [this](int, int, int newCol, int newRow, bool*) {
    if (newRow > 0) ShowCellInStatusBar(newRow, newCol);
  });
  connect(DataGrid, &ui::DataGridView::textTipFetch, this, &frmData::DataGrid_TextTipFetch);
  connect(chkFilters, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) cmdFilters_Click();
  });
  connect(cmdFilters, &QPushButton::clicked, this, &frmData::cmdFilters_Click);
  connect(DataStats, &ui::DataGridView::cellClicked, this, &frmData::DataStats_Click);
  connect(DataStats, &ui::DataGridView::cellDoubleClicked, this, [this](int, int row) { DataStats_Click(1, row); });
  connect(DataStats, &ui::DataGridView::keyDown, this, &frmData::DataStats_KeyDown);
  // The outline's one selected row is the current one. Ctrl with a key that stays on the row
  // selected (Ctrl+End on the last row) is a toggle to the view and would take the highlight
  // away, leaving the user on a row drawn as if nothing were chosen.
  connect(DataStats->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    QItemSelectionModel* chosen = DataStats->selectionModel();
    const QModelIndex at = DataStats->currentIndex();
    if (at.isValid() && !chosen->hasSelection())
      chosen->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });

  // The option lists: a double-click or Enter includes the available list's current item,
  // Ctrl+Right its highlighted items; a double-click, Delete or Ctrl+Left excludes the
  // selected list's highlighted items; a drop on the selected list includes the dragged ones.
  for (int k = 0; k < 4; ++k) {
    ui::KeyedListView* avl = lstAvailable[static_cast<size_t>(k)];
    ui::KeyedListView* sel = lstSelected[static_cast<size_t>(k)];
    avl->SetDragSource(true);
    sel->SetDropSources({avl});
    if (k < 3) {
      avl->SetHeaderSort(true);
      sel->SetHeaderSort(true);
    }
    connect(avl, &ui::KeyedListView::listDoubleClicked, this, [this, avl] { AddIndicatorToSel(avl->SelectedItem()); });
    connect(avl, &ui::KeyedListView::keyDown, this, [this, avl](int& code, int shift) {
      if (code == 13) {
        AddIndicatorToSel(avl->SelectedItem());
      } else if (code == 39 && shift == 2) {
        AddItemsToSel(true, false);
        code = 0;
      }
    });
    connect(sel, &ui::KeyedListView::listDoubleClicked, this, [this] { RemoveIndicatorFromSel(true); });
    connect(sel, &ui::KeyedListView::keyDown, this, [this](int& code, int shift) {
      if (code == 46 || (code == 37 && shift == 2)) {
        RemoveIndicatorFromSel(true);
        code = 0;
      }
    });
    connect(sel, &ui::KeyedListView::dropped, this, [this](QObject*) { AddItemsToSel(true, false); });
    connect(avl, &ui::KeyedListView::mouseUp, this, [this, k](int button, int, double, double) {
      if (button == 2) ShowListPopup(k, true, QCursor::pos());
    });
    connect(sel, &ui::KeyedListView::mouseUp, this, [this, k](int button, int, double, double) {
      if (button == 2) ShowListPopup(k, false, QCursor::pos());
    });
    ui::OpenMenuByKeyboard(avl, [this, k](const QPoint& at) { ShowListPopup(k, true, at); });
    ui::OpenMenuByKeyboard(sel, [this, k](const QPoint& at) { ShowListPopup(k, false, at); });
    for (ui::KeyedListView* l : {avl, sel}) {
      connect(l, &ui::KeyedListView::gotFocus, this, [this, k, l] { ShowListItemInStatusBar(k, l, l->SelectedItem()); });
      connect(l, &ui::KeyedListView::listItemClicked, this,
              [this, k, l](int index1) { ShowListItemInStatusBar(k, l, index1); });
      connect(l, &ui::KeyedListView::mouseMoved, this, &frmData::RestoreBackColorOfDataOptions);
    }
  }
  connect(lstCalculate, &ui::KeyedListView::listDoubleClicked, this, &frmData::lstCalculate_DblClick);
  connect(lstCalculate, &ui::KeyedListView::keyDown, this, [this](int& code, int) {
    if (code == 13) lstCalculate_DblClick();
  });
  connect(lstCalculate, &ui::KeyedListView::listItemClicked, this,
          [this](int index1) { SetStatus(lstCalculate->Items().Text(index1)); });
  connect(lstCalculate, &ui::KeyedListView::mouseMoved, this, &frmData::RestoreBackColorOfDataOptions);
  ui::OpenMenuByKeyboard(DataGrid, [this](const QPoint& at) {
    SelectCurrentRowIfNone();
    ShowGridPopup(at);
  });
  // Ctrl+Tab and Ctrl+Page Down open the next page, with Shift or Page Up the previous one.
  const QList<std::pair<QKeySequence, int>> pageKeys{
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
  };
  for (const auto& [keys, step] : pageKeys) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { ShowNextDataOption(step); });
  }
  // The option lists get their width only when their page is first laid out and shown; their
  // columns follow it then and at every later resize.
  for (int k = 0; k < 4; ++k) {
    lstAvailable[static_cast<size_t>(k)]->installEventFilter(this);
    lstSelected[static_cast<size_t>(k)]->installEventFilter(this);
  }
}

// ---- IStepWindow ----

int frmData::SelectedCount() { return DataGrid->Grid().MaxRows(); }

void frmData::RestoreOptionColours() { RestoreBackColorOfDataOptions(); }

void frmData::SetListCustomDraw() {
  // The sources' names in the settings' default font, every other text in the window's own.
  QFont western = font();
  if (!DataViewSettingsRef().sDefaultFont.trimmed().isEmpty()) western.setFamily(DataViewSettingsRef().sDefaultFont);
  if (DataViewSettingsRef().iDefaultFontSize > 0) western.setPointSize(DataViewSettingsRef().iDefaultFontSize);
  for (ui::KeyedListView* l : {lstAvailable[0], lstSelected[0]}) {
    auto* fonts = qobject_cast<ColumnFontDelegate*>(l->itemDelegate());
    if (!fonts) {
      fonts = new ColumnFontDelegate(l);
      l->setItemDelegate(fonts);
    }
    fonts->SetFonts(font(), western);
    fonts->SetFlaggedColumns({3});
    l->viewport()->update();
  }
}

void frmData::EnterStep(bool selectionChanged) {
  SetListCustomDraw();
  // The data step always opens on the View page: whatever page was shown when the user left,
  // the grid of the current query is what comes back.
  for (QWidget* p : PicDataOptions) p->hide();
  if (selectionChanged) MakeQryForTheGrid();
  ShowThisDataOption(0);
  DataGrid->show();
  SetStepButtonDown(3);
}

void frmData::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The step in view shows its button pressed, however it was reached.
  SetStepButtonDown(3);
}

void frmData::RefreshStep() {
  reloadWithRows_ = true;
  MakeQryForTheGrid();
}

void frmData::ShutDown() {
  DataGrid->Grid().SetSource(nullptr);
  gridPages_.reset();
  pageNotice_.reset();
  if (rsNumberID) QuorSelReads().Dispose(std::move(rsNumberID));
}

void frmData::ApplySettings(bool) {
  // The grid is drawn once, after its fonts, captions and options are all in place.
  DataGrid->setUpdatesEnabled(false);
  setTheFont(this);
  SetListCustomDraw();
  SetCaptions();
  SetCaptionsForOtherFormControls();
  FillTheCalculateOptions();
  FillThePresentationOptions();
  Form_Resize();
  // Every row as high as the first row's text in the new font.
  DataGrid->SetRowHeightTwips(PxToTwips(DataGrid->fontMetrics().height() + 4));
  DataGrid->setUpdatesEnabled(true);
  DataGrid->viewport()->update();
}

void frmData::PopupCommand(const QString& menu, int level, int& index) {
  Q_UNUSED(level);
  auto is = [&menu](const char* name) { return menu.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("mnu_popup_Data_View_Options"))
    View_Grid_PopUpMenuOptions(index);
  else if (is("mnu_popup_ind_avl_Options"))
    Lst_AVL_PopUpMenuOptions(index);
  else if (is("mnu_popup_ind_sel_Options"))
    Lst_SEL_PopUpMenuOptions(index);
  else if (is("mnu_popup_Data_Sources_Avl_Options"))
    Lst_AVL_PopUpDataSourceOptions(index);
  else if (is("mnu_Data_Sort_PopupMenu_Sel_Options"))
    Lst_SEL_PopUpDataSortOptions(index);
}

// ---- Load ----

QString frmData::PicturePath(const QString& fileName) const {
  return App().sAppPath + QLatin1Char('/') + DataViewSettingsRef().sCommonGraphicsFolder + QLatin1Char('/') + fileName;
}

void frmData::Form_Load() {
  // The window paints its own background from its first showing: until its first rows are read
  // (and the options reset) the step shown before it would show through, its row of tabs drawn
  // between this window's tabs.
  const QColor back = SettingColor(DataViewSettingsRef().vAppBackColor);
  for (QWidget* w : {static_cast<QWidget*>(this), picTop}) {
    SetBackground(w, back);
    w->setAutoFillBackground(true);
  }
  ShowDataOptionsAsPerSettings();
  // Pictures: the grid's sort arrows and the sort page's direction pictures; a file that is
  // missing leaves its picture out and the load goes on.
  DataGrid->Grid().RegisterPicture(QStringLiteral("ASC"), QIcon(PicturePath(DataViewSettingsRef().sViewSortAscIcon)));
  DataGrid->Grid().RegisterPicture(QStringLiteral("DES"), QIcon(PicturePath(DataViewSettingsRef().sViewSortDesIcon)));
  {
    const QList<QIcon> sortIcons{QIcon(PicturePath(DataViewSettingsRef().sDataSortAscIcon)),
                                 QIcon(PicturePath(DataViewSettingsRef().sDataSortDesIcon)),
                                 QIcon(PicturePath(DataViewSettingsRef().sDataSortSelAscIcon)),
                                 QIcon(PicturePath(DataViewSettingsRef().sDataSortSelDesIcon))};
    lstAvailable[3]->Items().SetImageLists(sortIcons, sortIcons, {});
    lstSelected[3]->Items().SetImageLists(sortIcons, sortIcons, {});
    const QIcon ind(PicturePath(DataViewSettingsRef().sIndAvlIcon)),
        unit(PicturePath(DataViewSettingsRef().sUnitAvlIcon)),
        subpop(PicturePath(DataViewSettingsRef().sSubpopAvlIcon)), src(PicturePath(DataViewSettingsRef().sSrcAvlIcon)),
        rec(PicturePath(DataViewSettingsRef().sSrcRecAvlIcon));
    const QList<QList<QIcon>> icons{{ind, unit, subpop, src, rec}, {ind, unit}, {ind, subpop}};
    // The headings show the direction of the column the list is sorted by.
    const QList<QIcon> headings{QIcon(PicturePath(DataViewSettingsRef().sViewSortAscIcon)),
                                QIcon(PicturePath(DataViewSettingsRef().sViewSortDesIcon))};
    for (int k = 0; k < 3; ++k) {
      lstAvailable[static_cast<size_t>(k)]->Items().SetImageLists(icons[k], icons[k], headings);
      lstSelected[static_cast<size_t>(k)]->Items().SetImageLists(icons[k], icons[k], headings);
    }
  }
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 4; ++k) {
      ui::KeyedListView* l = (side == 0 ? lstAvailable : lstSelected)[static_cast<size_t>(k)];
      l->SetMultiSelect(true);
      l->SetHideColumnHeaders(false);
      l->Items().SetSorted(k != 3);
      l->SetHideSelection(true);
    }
  }
  lstCalculate->SetMultiSelect(false);
  lstCalculate->SetHideColumnHeaders(false);
  lstCalculate->SetHideSelection(true);
  lstCalculate->Items().SetSorted(false);

  // Every list's columns are replaced, so a second load leaves the same columns.
  struct Cols {
    ui::KeyedListView* list;
    QStringList keys;
  };
  const QList<Cols> cols{
      {lstAvailable[0], {"Comm_Indicator", "Units_Available", "Subpop_Available", "Sources_Available"}},
      {lstSelected[0], {"Comm_Indicator", "Units_Selected", "Subpop_Selected", "Sources_Selected"}},
      {lstAvailable[1], {"Comm_Indicator", "Units_Available"}},
      {lstSelected[1], {"Comm_Indicator", "Units_Selected"}},
      {lstAvailable[2], {"Comm_Indicator", "Subpop_Available"}},
      {lstSelected[2], {"Comm_Indicator", "Subpop_Selected"}},
      {lstAvailable[3], {"Available"}},
      {lstSelected[3], {"Selected"}},
  };
  for (const Cols& c : cols) {
    c.list->Items().ClearColumns();
    for (const QString& key : c.keys) c.list->Items().AddColumn(SetCaption(key));
  }
  for (int k = 0; k < 4; ++k) {
    SizeOptionListColumns(k, lstAvailable[static_cast<size_t>(k)]);
    SizeOptionListColumns(k, lstSelected[static_cast<size_t>(k)]);
  }
  lstCalculate->Items().ClearColumns();
  lstCalculate->Items().AddColumn(QStringLiteral(" "));

  FillTheSortOptions();
  FillTheCalculateOptions();
  FillThePresentationOptions();
  SetCaptions();
  SetCaptionsForOtherFormControls();
  ShowThisDataOption(0);
  setTheFont(this);
  SetListCustomDraw();
  // The labels' widths follow the font just applied.
  ArrangeDataOptions();
}

// ---- Query and paging ----

QString frmData::MainQuery() {
  return SelectionDataQuery(SelectionDataQuery::kGridFields).KeepDeleted().OrderBy(kStartingOrder).Sql();
}

SelectionStatement frmData::MakeQryWithoutDeleted(const qv::DataFilter& filter) {
  return SelectionDataQuery(SelectionDataQuery::kGridFields).Filter(filter).Statement();
}

bool frmData::StartPagingWithoutDeleted(const qv::DataFilter& filter, const QString& sortClause,
                                        std::function<void()> shown) {
  const SelectionStatement rows = MakeQryWithoutDeleted(filter);
  return StartPaging(rows.sql + sortClause, rows.Params(), {nullptr, [this, sortClause, shown](qint64 count) {
                       Q_UNUSED(count);
                       sSortClause = sortClause;
                       if (shown) shown();
                     },
                     nullptr});
}

bool frmData::CheckSelections() {
  sql::Connection& cn = cnQuorSel();
  auto empty = [&cn](const char* sql) {
    sql::Recordset rs = cn.Query(QString::fromLatin1(sql));
    return !rs.IsOpen() || rs.Eof();
  };
  if (empty("SELECT IUSNId FROM _SelIUSNId")) {
    bool pass = false;
    if (PrefsRef().lDataExistsMode == 1 &&
        NavigationStateRef().sNavigationHistory.contains(QStringLiteral("frmIndicators"), Qt::CaseInsensitive)) {
      QWidget* ind = window() ? window()->findChild<QWidget*>(QStringLiteral("frmIndicators")) : nullptr;
      IStepWindow* step = AsStepWindow(ind);
      pass = step && step->SelectedCount() > 0;
    }
    if (!pass) {
      ShowMessage(QStringLiteral("016"), msg::kOK, msg::kInformation);
      GoToStep(0);
      return false;
    }
  }
  // The messages name the step that is empty: "023" the time periods, "024" the areas.
  if (empty("SELECT TimePeriodNId FROM _SelTimePeriod")) {
    ShowMessage(QStringLiteral("023"), msg::kOK, msg::kInformation);
    GoToStep(1);
    return false;
  }
  if (empty("SELECT AreaNId FROM _SelArea")) {
    ShowMessage(QStringLiteral("024"), msg::kOK, msg::kInformation);
    GoToStep(2);
    return false;
  }
  return true;
}

bool frmData::MakeQryForTheGrid() {
  if (working_) {
    // A new selection replaces whatever the read was for: it is stopped, and the query made
    // once it has ended.
    queryAfterStop_ = true;
    StopWork();
    return false;
  }
  if (!CheckSelections()) return false;
  SetStatus(GetString(QStringLiteral("COMM_PROCESSING")));
  // The room of the longest area code and of the widest unit is read with the rows.
  auto longest = std::make_shared<QString>();
  auto units = std::make_shared<QStringList>();
  const bool started =
      StartPaging(MainQuery(), {},
                  {.before =
                       [longest, units](sql::Connection& cn) {
                         // Without them the columns keep their set widths; only a stop stops the read.
                         *longest = cn.Scalar(LongestAreaCodeQuery()).toString();
                         if (sql::IsCancelled(cn.LastError())) return cn.LastError();
                         sql::Recordset rs = cn.Query(UnitsWithDataQuery());
                         for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) *units << rs.Value(0).toString();
                         return sql::IsCancelled(cn.LastError()) ? cn.LastError() : sql::Error();
                       },
                   .shown =
                       [this, longest, units](qint64 rows) {
                         if (rows > 0) {
                           FitAreaCodeColumn(*longest);
                           FitUnitColumn(*units);
                         }
                         SetStatus(QString());
                       },
                   .arrived =
                       [this] {
                         // The view, its options and its removed rows are reset only now that the
                         // new rows are there: a read stopped or failed leaves them as they were.
                         if (std::exchange(reloadWithRows_, false)) {
                           Form_Load();
                           Form_Resize();
                         }
                         areaCodeRoom_ = 0;
                         unitRoom_ = 0;
                         ResetDataViewOptions();
                       }});
  return started;
}

bool frmData::StartPaging(const QString& query, const QVariantList& params, PagingSteps steps) {
  // The result is made on the worker, in a table of its connection; the grid goes on showing
  // the previous one until it is there, and keeps it when the read is stopped or fails.
  lastShown_ = false;
  auto made = std::make_shared<std::unique_ptr<sql::ResultWindow>>();
  const sql::ConnectionHandle handle = QuorSelReads().Handle();
  // Where the grid's page reads can read it while the next sort runs.
  const QString schema = QuorSelReads().SharedSchema();
  const bool started = RunRead(
      QStringLiteral("StartPaging"),
      [made, handle, schema, query, params, before = steps.before, previous = rsNumberID](
          sql::Connection& cn, sql::ReadProgress& progress) -> sql::Error {
        if (before) {
          const sql::Error e = before(cn);
          if (!e.ok()) return e;
        }
        *made = std::make_unique<sql::ResultWindow>(handle, query, params, ui::DataGridModel::kBlockRows, schema);
        if (!(*made)->IsOpen()) return sql::StepFailure((*made)->LastError());
        // The new result is there and takes the old one's place once delivered: the old one's
        // table is freed here, beside the window, whose thread would stop for it.
        if (previous) {
          // Stopped by now, the window goes on showing it.
          if (!progress.Keep()) return sql::Error(sql::ErrorCode::Cancelled, QStringLiteral("The statement was stopped."));
          previous->DropTable();
        }
        return sql::Error();
      },
      [this, made, arrived = steps.arrived, shown = steps.shown](const sql::ReadWorker::Outcome& outcome) {
        if (outcome.cancelled) return;
        if (!outcome.error.ok()) {
          // A query that fails is no empty selection: the user is told what failed.
          ReportFailure(FailureOf(outcome.error, QStringLiteral("StartPaging"), QStringLiteral("DATA QUERY FAILED")));
          return;
        }
        if (arrived) arrived();
        ShowResult(std::move(*made));
        if (shown) shown(rsNumberID ? rsNumberID->RowCount() : 0);
        if (!rsNumberID) ShowMessage(QStringLiteral("031"), msg::kOK, msg::kInformation);
      });
  // Run inline, the result is shown (or not) by now.
  return started && (working_ || lastShown_);
}

void frmData::ShowResult(std::unique_ptr<sql::ResultWindow> result) {
  // The previous result goes (its table with it) before the new one is bound.
  ResetDataGrid();
  gridPages_.reset();
  pageNotice_.reset();
  if (rsNumberID) QuorSelReads().Dispose(std::move(rsNumberID));
  removedSinceQuery_ = 0;
  if (!result || result->RowCount() == 0) return;
  rsNumberID = std::move(result);
  lastShown_ = true;
  // The window keeps none of its pages: the grid keeps the rows it built from them.
  rsNumberID->SetCacheLimit(1);
  // The grid holds every row of the result at once; each block is read on the worker when it is
  // first shown, and drawn once it is there.
  const dataview::GridLooks looks{PrefsRef().bShowGlobalColor, PrefsRef().lGlobalColor, PrefsRef().bShowFootnotes};
  // A read that takes long (behind a stopped statement still ending) brings up the wait window.
  gridPages_ = std::make_unique<dataview::GridPages>(
      QuorSelReads(), rsNumberID, looks, [this] { DataGrid->viewport()->update(); },
      [this](bool waiting) {
        if (!waiting)
          pageNotice_.reset();
        else if (!pageNotice_)
          pageNotice_ = std::make_unique<ui::WorkNotice>([] { return -1; }, height(), width());
      });
  DataGrid->Grid().SetRowSource(rsNumberID->RowCount(), [this, pages = gridPages_.get()](const std::vector<qint64>& rows) {
    ui::DataGridModel::SourceRows read = pages->Read(rows);
    FitValueColumn(read);
    return read;
  });
  // Room for every row number of the result.
  DataGrid->SetRowNumberRoom(rsNumberID->RowCount());
  // A new result is shown from its first row, wherever the last one was left; a grid that has
  // the focus has its first cell current, as when it takes the focus over rows.
  DataGrid->scrollToTop();
  if (DataGrid->hasFocus() && !DataGrid->currentIndex().isValid())
    DataGrid->selectionModel()->setCurrentIndex(DataGrid->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  bStatsOutOfDate = true;
}

bool frmData::FreeTheConnection() {
  // This thread may read the worker's connection only while nothing is queued or runs there;
  // nothing is waited for (the caller asks again, or reads on the worker).
  return !working_ && QuorSelReads().ConnectionWhileIdle() != nullptr;
}

QFont frmData::ColumnFont(int column) const {
  QFont font = DataGrid->font();
  const ui::CellFont cell = DataGrid->Grid().ColFont(column);
  if (!cell.name.isEmpty()) font.setFamily(cell.name);
  if (cell.size > 0) font.setPointSizeF(cell.size);
  return font;
}

int frmData::CellRoom(const QFont& font, const QString& text) const {
  const int margin = DataGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DataGrid) + 1;
  return QFontMetrics(font).horizontalAdvance(text) + 2 * margin + 4;
}

void frmData::FitValueColumn(const ui::DataGridModel::SourceRows& read) {
  // A value's digits are not known before its row is read (and at a million rows they are not
  // all read): the column grows to the widest value read so far, in the column's own font.
  const int cell = dataview::colDatavalue - 1;
  const QFontMetrics metrics(ColumnFont(dataview::colDatavalue));
  int widest = 0;
  for (const auto& row : read.packed) {
    if (row.ends.size() <= cell) continue;
    const quint32 start = row.ends[cell - 1];
    widest = std::max(widest, metrics.horizontalAdvance(row.text.mid(start, row.ends[cell] - start)));
  }
  for (const QStringList& row : read.rows)
    if (row.size() > cell) widest = std::max(widest, metrics.horizontalAdvance(row[cell]));
  if (widest == 0) return;
  const int room = CellRoom(ColumnFont(dataview::colDatavalue), QString()) + widest;
  if (room <= valueRoom_) return;
  valueRoom_ = room;
  // Rows are read while the grid paints: the width changes once the painting is over.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (DataGrid->columnWidth(dataview::colDatavalue - 1) < valueRoom_)
          DataGrid->setColumnWidth(dataview::colDatavalue - 1, valueRoom_);
      },
      Qt::QueuedConnection);
}

void frmData::InitializeDataViewVariables() {
  ClearDataGrid();
  DataGrid->show();
  TellDataViewRequery();
  CrosstabWorkStateRef().bIUSSelectionChanged = true;
  dataview::DataViewStateRef().sRemovedDataRows.clear();
  sSortClause = QStringLiteral(" ORDER BY ") + kStartingOrder;
  dataview::DataViewStateRef().mostRecentRows.clear();
  bRequeryData = false;
  chkFilters->blockSignals(true);
  chkFilters->setChecked(false);
  chkFilters->blockSignals(false);
  chkFilters->setEnabled(true);
  cmdFilters->setEnabled(true);
  SetStatus(GetString(QStringLiteral("COMM_PROCESSING")));
  for (int k = 0; k < 3; ++k) {
    lstAvailable[static_cast<size_t>(k)]->Items().Clear();
    lstSelected[static_cast<size_t>(k)]->Items().Clear();
    listIds_[static_cast<size_t>(k)].clear();
    excludedBy_[static_cast<size_t>(k)].clear();
  }
  bSourcesOutOfDate = bUnitsOutOfDate = bSubpopsOutOfDate = bStatsOutOfDate = true;
  iCurrentDataOption = 0;
  dataOptionsRow_->SetCurrent(0);
  iCurrentOptionList = 0;
  FillTheSortOptions();
}

void frmData::ResetDataViewOptions() {
  InitializeDataViewVariables();
  const QColor back = SettingColor(DataViewSettingsRef().vAppBackColor);
  SetBackground(this, back);
  SetBackground(picTop, back);
  for (QWidget* p : PicDataOptions) SetBackground(p, back);
  const QColor selected = SettingColor(DataViewSettingsRef().vSelectedListBackColor);
  for (ui::KeyedListView* l : lstSelected) {
    if (!selected.isValid()) continue;
    QPalette p = l->palette();
    p.setColor(QPalette::Base, selected);
    l->setPalette(p);
  }
  // A picture file that is missing or unreadable gives way to the drawn sign: an icon made
  // from a missing file is not null, it only draws nothing.
  const QPixmap minusFile(PicturePath(QStringLiteral("minus.bmp"))), plusFile(PicturePath(QStringLiteral("plus.bmp")));
  const QIcon minus = minusFile.isNull() ? OutlineSign(false) : QIcon(minusFile);
  const QIcon plus = plusFile.isNull() ? OutlineSign(true) : QIcon(plusFile);
  DataStats->Grid().RegisterPicture(QStringLiteral("minus"), minus);
  DataStats->Grid().RegisterPicture(QStringLiteral("plus"), plus);
  ResetDataGrid();
  ResetStatsGrid();
  cnQuorSel().Execute(QStringLiteral("UPDATE _SelIUSNId SET Deleted = 0"));
}

QString frmData::RemovedDataRows() const { return dataview::DataViewStateRef().sRemovedDataRows; }

// ---- Grids ----

void frmData::ClearDataGrid() {
  ui::DataGridModel& g = DataGrid->Grid();
  g.SetSource(nullptr);
  g.SetMaxRows(0);
  g.ClearRange(-1, -1, -1, -1);
  g.SetMaxCols(dataview::kDataGridColumns);
  DataGrid->SetRowNumberRoom(0);
  valueRoom_ = 0;
}

void frmData::ResetDataGrid() {
  bGridBusy = true;
  ClearDataGrid();
  SetDataGridCaptions();
  bGridBusy = false;
}

void frmData::SetDataGridCaptions() {
  ui::DataGridModel& g = DataGrid->Grid();
  const AppState& a = App();
  g.SetMaxCols(dataview::kDataGridColumns);
  static const char* const keys[8] = {"Comm_Time",      "Comm_Area Id", "Comm_Area Name", "Comm_Indicator",
                                      "Comm_Datavalue", "Comm_Unit",    "Subpop",         "Comm_Source"};
  for (int c = 1; c <= 8; ++c) g.SetText(c, 0, GetString(QString::fromLatin1(keys[c - 1])));
  for (int c = 9; c <= 12; ++c) g.SetColHidden(c, true);
  // Without grid lines every second row is tinted, so a row reads across.
  QPalette p = DataGrid->palette();
  p.setColor(QPalette::AlternateBase, QColor(240, 237, 236));
  DataGrid->setPalette(p);
  DataGrid->setAlternatingRowColors(!PrefsRef().bViewGridLines);
  // Codes, values and sources are written in Latin letters: outside English they keep the
  // settings' default font.
  ui::CellFont latin;
  if (a.sLanguageCode != DataViewSettingsRef().sEnglishColumn &&
      !DataViewSettingsRef().sDefaultFont.trimmed().isEmpty()) {
    latin.name = DataViewSettingsRef().sDefaultFont;
    latin.size = DataViewSettingsRef().bUseDefaultFontSize && DataViewSettingsRef().iDefaultFontSize > 0 &&
                         a.sLanguageCode.compare(DataViewSettingsRef().sEnglishColumn, Qt::CaseInsensitive) != 0
                     ? DataViewSettingsRef().iDefaultFontSize
                     : DataGrid->font().pointSizeF();
  }
  for (int c : {dataview::colTimePeriod, dataview::colAreaID, dataview::colDatavalue, dataview::colSource})
    g.SetColFont(c, latin);
  const Qt::Alignment text = (PrefsRef().bRightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  for (int c : {dataview::colAreaName, dataview::colIndicator, dataview::colUnit, dataview::colSubpop,
                dataview::colSource})
    g.SetColAlignment(c, text);
  g.SetColAlignment(dataview::colDatavalue, Qt::AlignRight | Qt::AlignVCenter);
  static const double widths[8] = {8, 12, 20, 35, 11, 9, 9, 20};
  const QFontMetrics heading(DataGrid->horizontalHeader()->font());
  for (int c = 1; c <= 8; ++c) {
    DataGrid->SetColWidthChars(c, widths[c - 1]);
    // A heading is never cut: room for its text and the sort picture.
    const int need = heading.horizontalAdvance(g.Text(c, 0)) + heading.height() + 12;
    if (DataGrid->columnWidth(c - 1) < need) DataGrid->setColumnWidth(c - 1, need);
  }
  if (DataGrid->columnWidth(dataview::colAreaID - 1) < areaCodeRoom_)
    DataGrid->setColumnWidth(dataview::colAreaID - 1, areaCodeRoom_);
  if (DataGrid->columnWidth(dataview::colUnit - 1) < unitRoom_)
    DataGrid->setColumnWidth(dataview::colUnit - 1, unitRoom_);
  if (DataGrid->columnWidth(dataview::colDatavalue - 1) < valueRoom_)
    DataGrid->setColumnWidth(dataview::colDatavalue - 1, valueRoom_);
}

void frmData::FitAreaCodeColumn(const QString& code) {
  if (code.isEmpty()) return;
  // Measured in the column's own font, with the room a cell leaves around its text.
  areaCodeRoom_ = CellRoom(ColumnFont(dataview::colAreaID), code);
  if (DataGrid->columnWidth(dataview::colAreaID - 1) < areaCodeRoom_)
    DataGrid->setColumnWidth(dataview::colAreaID - 1, areaCodeRoom_);
}

void frmData::FitUnitColumn(const QStringList& units) {
  // A unit is a phrase ("Deaths per 100 000 live births"), cut to a word or two at the set width;
  // the column takes what the widest needs, measured in its own font, up to the most the grid
  // gives one column.
  const QFont font = ColumnFont(dataview::colUnit);
  int room = 0;
  for (const QString& unit : units) room = qMax(room, CellRoom(font, unit));
  unitRoom_ = qMin(room, qRound(kMostColumnChars * QFontMetrics(DataGrid->font()).averageCharWidth()) + 6);
  if (DataGrid->columnWidth(dataview::colUnit - 1) < unitRoom_)
    DataGrid->setColumnWidth(dataview::colUnit - 1, unitRoom_);
}

// ---- Status, events ----

void frmData::SetStatus(const QString& text) {
  if (IStepHost* host = StepHost()) host->SetStatusText(text);
}

void frmData::DataGrid_KeyDown(int& keyCode, int shift) {
  // Ctrl+End and Ctrl+Home are the grid's own: every row is in it, read as it shows.
  Q_UNUSED(shift);
  if (keyCode != 46) return;
  SelectCurrentRowIfNone();
  View_Grid_PopUpMenuOptions(0);
}

void frmData::SelectCurrentRowIfNone() {
  if (DataGrid->Grid().MaxRows() == 0 || DataGrid->NextSelectedRow(0) >= 0) return;
  const QModelIndex current = DataGrid->currentIndex();
  if (!current.isValid() || DataGrid->isRowHidden(current.row())) return;
  DataGrid->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmData::DataGrid_MouseDown(int button) {
  if (button == 2) ShowGridPopup(QCursor::pos());
}

void frmData::ShowGridPopup(const QPoint& at) {
  IStepHost* host = StepHost();
  if (!host) return;
  QList<QAction*> items = host->PopupEntries(QStringLiteral("mnu_popup_Data_View_Options"));
  const bool rows = DataGrid->Grid().MaxRows() > 0;
  for (QAction* a : items) a->setEnabled(rows);
  if (rows && DataGrid->NextSelectedRow(0) < 0 && !items.isEmpty()) items[0]->setEnabled(false);
  if (items.size() > 1) items[1]->setEnabled(!dataview::DataViewStateRef().sRemovedDataRows.trimmed().isEmpty());
  host->ShowPopup(QStringLiteral("mnu_Data_View_Options"), at);
  for (QAction* a : items) a->setEnabled(true);
}

void frmData::DataGrid_Click(int col, int row) {
  if (row > 0) {
    ShowCellInStatusBar(row, col);
    return;
  }
  Hourglass wait;
  SortDataGrid(col);
}

void frmData::ShowCellInStatusBar(int row, int col) {
  if (row <= 0) return;
  const ui::DataGridModel& g = DataGrid->Grid();
  const QString text = g.Text(col, row);
  const QString heading = g.Text(col, 0);
  SetStatus(QString());
  const QString code = App().sLanguageCode;
  const qsizetype open = code.indexOf(QLatin1Char('['));
  // The list names languages by their bracketed code ("[en][fr]").
  const QString bracketed = open >= 0 ? code.mid(open).trimmed() : code.trimmed();
  const bool custom =
      !bracketed.isEmpty() && DataViewSettingsRef().sCustomToolTip.contains(bracketed, Qt::CaseInsensitive);
  if (!custom)
    SetStatus(heading + QStringLiteral(": ") + text);
  else if (col >= 3 && col != dataview::colDatavalue)
    SetStatus(text);
}

void frmData::DataGrid_TextTipFetch(int col, int row, QString* tip, bool* show) {
  if (col != dataview::colDatavalue || row < 1) return;
  const QString f = DataGrid->Grid().Text(dataview::colFootNID, row).trimmed();
  bool ok = false;
  const qint64 nid = f.toLongLong(&ok);
  if (f.isEmpty() || !ok || nid == -1) return;
  sql::Recordset rs = cnQuorSel().Query(QStringLiteral("SELECT FootNote FROM FootNote WHERE FootnoteNId = ?"), {nid});
  if (rs.IsOpen() && !rs.Eof() && !rs.Value(0).isNull()) {
    *tip = rs.Value(0).toString();
    *show = true;
  }
}

bool frmData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == DataStats->viewport()) {
    FitStatsColumns();
    return false;
  }
  if (event->type() == QEvent::KeyPress && watched == DataStats) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Home && !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))) {
      // Home goes to the row's name, Ctrl+Home to the first indicator's: the columns of signs
      // before it hold no text to read. The row stays highlighted whole, as the arrows leave it.
      const QModelIndex at = DataStats->currentIndex();
      const int row = (key->modifiers() & Qt::ControlModifier) || !at.isValid() ? 0 : at.row();
      DataStats->selectionModel()->setCurrentIndex(DataStats->model()->index(row, 3),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return true;
    }
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->key() != Qt::Key_Minus || (key->modifiers() & chords)) return false;
    DataStats_Minus();
    return true;
  }
  if (event->type() == QEvent::Resize) {
    for (int k = 0; k < 4; ++k)
      for (ui::KeyedListView* l : {lstAvailable[static_cast<size_t>(k)], lstSelected[static_cast<size_t>(k)]})
        if (watched == l) {
          SizeOptionListColumns(k, l);
          return false;
        }
  }
  for (int i = 0; i < 9; ++i) {
    if (watched != lblDataOptions[static_cast<size_t>(i)]) continue;
    if (event->type() == QEvent::Enter && i != iCurrentDataOption) {
      SetBackground(lblDataOptions[static_cast<size_t>(i)], SettingColor(DataViewSettingsRef().vAppMouseMoveBackColor));
    } else if (event->type() == QEvent::Leave) {
      RestoreBackColorOfDataOptions();
    }
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

void frmData::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// ---- Option pages ----

void frmData::ShowDataOptionsAsPerSettings() {
  for (QFrame* l : Line1) l->hide();
  for (QWidget* p : PicDataOptions) p->hide();
  chkFilters->hide();
  int x = 300;
  for (int i = 0; i < 9; ++i) {
    QLabel* l = lblDataOptions[static_cast<size_t>(i)];
    l->hide();
    const PairRow& entry = DataViewSettingsRef().sDataTabs[static_cast<size_t>(i)];
    if (entry[0].trimmed().toUpper() != QLatin1String("TRUE")) continue;
    l->setText(entry[1]);
    l->adjustSize();
    l->move(TwipsToPx(x), l->y());
    l->show();
    x += PxToTwips(l->width()) + 300;
    if (i < 8) {
      QFrame* f = Line1[static_cast<size_t>(i)];
      f->move(TwipsToPx(x), f->y());
      f->show();
      x += PxToTwips(f->width()) + 300;
    }
  }
  chkFilters->show();
  PicDataOptions[0]->show();
  PicDataOptions[0]->raise();
}

void frmData::RestoreBackColorOfDataOptions() {
  const QColor back = SettingColor(DataViewSettingsRef().vAppBackColor);
  for (int i = 0; i < 9; ++i)
    if (i != iCurrentDataOption) SetBackground(lblDataOptions[static_cast<size_t>(i)], back);
}

void frmData::ShowThisDataOption(int index) {
  if (index < 0 || index > 7) return;
  iCurrentDataOption = index;
  dataOptionsRow_->SetCurrent(index);
  SetBackground(lblDataOptions[static_cast<size_t>(index)], SettingColor(DataViewSettingsRef().vAppSelBackColor));
  // Every other label in its normal colour, the one shown before and any a reset left lit.
  RestoreBackColorOfDataOptions();
  PicDataOptions[static_cast<size_t>(index)]->show();
  PicDataOptions[static_cast<size_t>(index)]->raise();
  switch (index) {
    case 0:
      chkFilters->show();
      cmdFilters->show();
      EnableSaveAsAndPrint(true);
      GenerateDataTable();
      break;
    case 2:
    case 3:
    case 4:
    case 5: {
      ui::KeyedListView* l = lstAvailable[static_cast<size_t>(index - 2)];
      // Chosen on the row of page tabs, the page leaves the keyboard on its tab; chosen otherwise
      // (its access key), the keyboard goes to its list. The list remembered here is where the
      // keyboard goes back to once the page's read ends.
      dataOptionsRow_->GiveKeyboardToPage(l);
      ShowListItemInStatusBar(index - 2, l, l->SelectedItem());
      break;
    }
    case 6:
      if (lstCalculate->Items().ColumnCount() > 0)
        lstCalculate->Items().SetColumnWidth(1, PxToTwips(lstCalculate->width()) - 100);
      break;
    case 7:
      for (QLabel* l : lblMiddle) l->show();
      ArrangePresentationOptions();
      break;
    default: break;
  }
}

void frmData::ShowNextDataOption(int step) {
  // Among the pages shown in the strip, round the ends; the gallery label opens a window and
  // is no page.
  QWidget* focused = QApplication::focusWidget();
  const bool onTab = std::find(lblDataOptions.begin(), lblDataOptions.end(), focused) != lblDataOptions.end();
  int next = iCurrentDataOption;
  for (int tries = 0; tries < 8; ++tries) {
    next = (next + step + 8) % 8;
    if (!lblDataOptions[static_cast<size_t>(next)]->isHidden()) break;
  }
  if (next == iCurrentDataOption) return;
  lblDataOptions_MouseDown(next, Qt::LeftButton);
  if (iCurrentDataOption != next) return;
  // The focus follows: to the new page's tab from a tab, else into the page.
  if (onTab) {
    lblDataOptions[static_cast<size_t>(next)]->setFocus(Qt::TabFocusReason);
    return;
  }
  QWidget* first = next == 0   ? static_cast<QWidget*>(DataGrid)
                   : next == 1 ? static_cast<QWidget*>(DataStats)
                   : next <= 5 ? static_cast<QWidget*>(lstAvailable[static_cast<size_t>(next - 2)])
                   : next == 6 ? static_cast<QWidget*>(lstCalculate)
                               : static_cast<QWidget*>(picPresentationOptions[0]);
  first->setFocus(Qt::TabFocusReason);
}

void frmData::ShowListItemInStatusBar(int k, const ui::KeyedListView* list, int item) {
  if (item < 1 || item > list->Items().Count()) return;
  // A source item is named by its source, a unit or subgroup item by its unit or subgroup, a
  // sort field by itself.
  const int column = k == 0 ? 3 : k == 3 ? 0 : 1;
  SetStatus(list->Items().Text(item, column));
}

bool frmData::IsSelectedOptionListEmpty() {
  if (DataGrid->Grid().MaxRows() == 0 || iCurrentDataOption < 2 || iCurrentDataOption > 5) return false;
  if (lstSelected[static_cast<size_t>(iCurrentOptionList)]->Items().Count() > 0) return false;
  // Lists not read yet (their read stopped or failed) exclude nothing: the user may leave.
  if (iCurrentOptionList < 3 && ListOutOfDate(iCurrentOptionList)) return false;
  static const char* const keys[4] = {"027", "028", "029", "030"};
  ShowMessage(QString::fromLatin1(keys[iCurrentOptionList]), msg::kOK, msg::kInformation);
  return true;
}

void frmData::lblDataOptions_MouseDown(int index, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  if (index == 8) {
    // The gallery label has no page: it shows the gallery window modally and nothing else
    // changes here.
    if (const GalleryWindow& gallery = GalleryWindowRef())
      gallery(this);
    else
      ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation);
    return;
  }
  chkFilters->hide();
  cmdFilters->hide();
  EnableSaveAsAndPrint(false);
  // A list page whose selected list is empty would show no data at all: the user stays there.
  if (IsSelectedOptionListEmpty()) return;
  Hourglass wait;
  SetStatus(lblDataOptions[static_cast<size_t>(index)]->text());
  for (QWidget* p : PicDataOptions) p->hide();
  repaint();
  ShowThisDataOption(index);
  switch (index) {
    case 1:
      // Drawn once read (and marked up to date then).
      if (bStatsOutOfDate) DrawStats();
      break;
    case 2:
    case 3:
    case 4: {
      iCurrentOptionList = index - 2;
      // Read on the worker; the flag is cleared once the lists are filled.
      if (ListOutOfDate(index - 2)) LoadDataInto_SOURCES_UNIT_SUBPOPS(index - 1);
      break;
    }
    case 5: iCurrentOptionList = 3; break;
    default: break;
  }
  if (index >= 2 && index <= 4) {
    ui::KeyedListView* l = lstAvailable[static_cast<size_t>(index - 2)];
    if (l->Items().Count() > 0) {
      if (l->SelectedItem() == 0) l->SetSelectedItem(1);
      ShowListItemInStatusBar(index - 2, l, l->SelectedItem());
    }
  }
  if (index == 7) ArrangePresentationOptions();
}

// ---- Option lists ----

void frmData::FillTheSortOptions() {
  ui::KeyedListModel& avl = lstAvailable[3]->Items();
  avl.Clear();
  static const char* const fields[8][2] = {
      {"Comm_Area Id", "A.AreaID"},      {"Comm_Area Name", "A.AreaName"},
      {"Comm_Datavalue", "D.DataValue"}, {"Comm_Indicator", "IUS.[Indicator]"},
      {"Comm_Source", "IUS.Source"},     {"Subpop", "IUS.Subpop"},
      {"Comm_Unit", "IUS.Unit"},         {"Comm_Time", "T.[TimePeriod]"},
  };
  // The small picture is the direction: 1 on every available field, 3 ascending and 4
  // descending on a chosen one; the order clause reads it.
  for (const auto& f : fields) avl.Add(QString::fromLatin1(f[1]), SetCaption(QString::fromLatin1(f[0])), 0, 1);
  ui::KeyedListModel& sel = lstSelected[3]->Items();
  sel.Clear();
  sel.Add(QStringLiteral("A.AreaID"), SetCaption(QStringLiteral("Comm_Area Id")), 0, 3);
}

void frmData::FillTheCalculateOptions() {
  ui::KeyedListModel& l = lstCalculate->Items();
  l.SetImageLists({QIcon(PicturePath(QStringLiteral("calc.gif")))}, {QIcon(PicturePath(QStringLiteral("calc.gif")))},
                  {});
  l.Clear();
  for (const calc::CalcKindDecl& k : calc::CalcKinds())
    l.Add(QString::fromLatin1(k.listKey), SetCaption(QString::fromLatin1(k.name)), 0, 1);
}

void frmData::FillThePresentationOptions() {
  static const char* const keys[3] = {"PRES_Table", "PRES_Graph", "GALLERY Map"};
  static const char* const pictures[3] = {"PRESENT_TABLE.gif", "PRESENT_GRAPH.gif", "PRESENT_MAP.gif"};
  for (int i = 0; i < 3; ++i) {
    QPixmap pic(PicturePath(QString::fromLatin1(pictures[i])));
    if (!pic.isNull())
      picPresentationOptions[static_cast<size_t>(i)]->setPixmap(pic.scaled(100, 100, Qt::KeepAspectRatio));
    picPresentationOptions[static_cast<size_t>(i)]->setAccessibleName(GetString(QString::fromLatin1(keys[i])));
    QLabel* caption = lblMiddle[static_cast<size_t>(i)];
    caption->setText(GetString(QString::fromLatin1(keys[i])));
    const QColor colour = SettingColor(DataViewSettingsRef().vLabelMiddleColor);
    if (colour.isValid()) {
      QPalette p = caption->palette();
      p.setColor(QPalette::WindowText, colour);
      caption->setPalette(p);
    }
  }
  ArrangePresentationOptions();
}

// ---- Grid popup ----

void frmData::DeleteSelectedRows() {
  ui::DataGridModel& g = DataGrid->Grid();
  if (g.MaxRows() == 0 || DataGrid->NextSelectedRow(0) < 0) return;
  std::vector<int> rows = DataGrid->SelectedRows();
  const int col = DataGrid->ActiveCol() > 0 ? DataGrid->ActiveCol() : 1;
  // The rows' identifiers, top to bottom: a row read already has its own; the rows not read yet
  // are looked up in the result by their positions, all in one read on the worker. Nothing else
  // is read, and the rows not removed stay bound to their places in the result.
  auto ids = std::make_shared<std::vector<QString>>(rows.size());
  std::vector<qint64> unread;  // result rows not read yet
  std::vector<size_t> unreadAt;
  for (size_t i = 0; i < rows.size(); ++i) {
    const qint64 r = g.SourceRowOf(rows[i]);
    if (r >= 0 && !g.IsLoaded(rows[i])) {
      unread.push_back(r);
      unreadAt.push_back(i);
    } else {
      (*ids)[i] = g.Text(dataview::colRowNID, rows[i]).trimmed();
    }
  }
  if (unread.empty() || !rsNumberID || !rsNumberID->IsOpen()) {
    RemoveGridRows(rows, *ids, col);
    return;
  }
  // The grid's rows keep their places until the identifiers are there: what would move them
  // (a sort, a filter, another Delete) waits for the read, and a stopped or failed read
  // removes nothing.
  constexpr int kRowNIdField = 6;  // D.RowNId, the last field of the query
  auto read = std::make_shared<QVector<QVariant>>();
  RunRead(
      QStringLiteral("View_Grid_PopUpMenuOptions"),
      [result = rsNumberID, unread = std::move(unread), read](sql::Connection&, sql::ReadProgress&) -> sql::Error {
        if (!result->ReadColumn(unread, kRowNIdField, *read)) return sql::StepFailure(result->LastError());
        return sql::Error();
      },
      [this, rows = std::move(rows), ids, unreadAt = std::move(unreadAt), read, col](
          const sql::ReadWorker::Outcome& outcome) {
        if (outcome.cancelled) return;
        if (!outcome.error.ok()) {
          ReportFailure(FailureOf(outcome.error, QStringLiteral("View_Grid_PopUpMenuOptions"),
                                  QStringLiteral("DATA QUERY FAILED")));
          return;
        }
        for (qsizetype k = 0; k < read->size() && k < static_cast<qsizetype>(unreadAt.size()); ++k)
          if (!(*read)[k].isNull()) (*ids)[unreadAt[static_cast<size_t>(k)]] = (*read)[k].toString();
        RemoveGridRows(rows, *ids, col);
      });
}

void frmData::RemoveGridRows(const std::vector<int>& rows, const std::vector<QString>& ids, int col) {
  ui::DataGridModel& g = DataGrid->Grid();
  QStringList added;
  added.reserve(static_cast<qsizetype>(rows.size()));
  for (const QString& id : ids)
    if (!id.isEmpty()) added << id;
  DataGrid->SetRedraw(false);
  g.DeleteRowSet(rows);
  if (!added.isEmpty()) {
    QString& removed = dataview::DataViewStateRef().sRemovedDataRows;
    if (!removed.trimmed().isEmpty()) removed += QLatin1Char(',');
    removed += added.join(QLatin1Char(','));
    removedSinceQuery_ += static_cast<int>(added.size());
    bStatsOutOfDate = true;
  }
  DataGrid->SetRedraw(true);
  DataGrid->setFocus();
  // A cell stays selected where the last removed row was.
  const int shown = g.MaxRows();
  if (shown > 0) {
    const int row = qBound(1, rows.back() - static_cast<int>(rows.size()) + 1, shown);
    DataGrid->SetActiveCell(col, row);
    DataGrid->SetBlockSelection(col, row, col, row);
  }
}

void frmData::View_Grid_PopUpMenuOptions(int index) {
  // The rows are being read again: nothing is removed, counted or written meanwhile.
  if (working_) return;
  ui::DataGridModel& g = DataGrid->Grid();
  switch (index) {
    case 0:
      DeleteSelectedRows();
      break;
    case 1:
      if (dataview::DataViewStateRef().sRemovedDataRows.trimmed().isEmpty()) return;
      {
        // The removed rows come back once the rows are read again with them; stopped, they
        // stay removed.
        QString& removed = dataview::DataViewStateRef().sRemovedDataRows;
        const QString before = removed;
        auto back = [this] {
          dataview::DataViewStateRef().sRemovedDataRows.clear();
          bStatsOutOfDate = true;
        };
        removed.clear();
        // Under the most-recent filter the latest rows are taken again with the removed rows
        // back among them.
        const bool started =
            chkFilters->isChecked()
                ? GenerateMostRecentData(QString(), back)
                : StartPagingWithoutDeleted({{}, dataview::DataViewStateRef().mostRecentRows}, sSortClause, back);
        // Still reading (or refused): the view has its removed rows until the rows are there.
        if (working_ || !started) removed = before;
      }
      break;
    case 3: {
      // Rows removed before the current result was queried are not in it.
      const qint64 count = (rsNumberID ? rsNumberID->RowCount() : 0) - removedSinceQuery_;
      ShowMessage(QString::number(count), msg::kOK, msg::kInformation, QString(), false);
      break;
    }
    case 6:
      if (g.MaxRows() > 0) PrintDataViewInExcel(QString());
      break;
    case 8:
    case 9: {
      const int row = DataGrid->NextSelectedRow(0) > 0 ? DataGrid->ActiveRow() : -1;
      if (g.MaxRows() == 0 || row < 1) return;
      const QString id = g.Text(index == 8 ? dataview::colIndicatorGID : dataview::colSourceNID, row).trimmed();
      if (!id.isEmpty())
        ShowInformationInBROW(id, index == 8 ? QStringLiteral("IND") : QStringLiteral("SOURCES"), objectName());
      break;
    }
    default: break;
  }
}

}  // namespace qv
