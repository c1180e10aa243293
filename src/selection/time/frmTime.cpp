#include "selection/autoselect/StepErrors.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/time/frmTime.h"
#include "selection/time/TimeQueries.h"

#include <QHeaderView>
#include <algorithm>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QSplitter>

#include "components/tooltip/clsToolTip.h"
#include "core/AddressShortcut.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/KeyboardAccess.h"
#include "ui/Progress.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {

constexpr int kAvailableImage = 1;
constexpr int kSelectedImage = 2;

// Virtual key codes and the shift state the list handlers test.
constexpr int kKeyEnter = 13;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;
constexpr int kCtrl = 2;

// The period identifier of a list key ("T" and the TimePeriodNId).
QVariant PeriodId(const QString& key) { return key.mid(1).toLongLong(); }

}  // namespace

frmTime::frmTime(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmTime"));
  // A click on the step's background takes the focus from elsewhere; Tab passes the bare window by
  // (it is no control a screen reader could name).
  setFocusPolicy(Qt::ClickFocus);
  // Alt+D and the other address-bar keys reach the main window from anywhere in the step.
  installEventFilter(new AddressShortcutFilter(this));
  MarkAsOwnWindow(this);
  CreateControls();
  Form_Load();
}

frmTime::~frmTime() { StopWork(); }

void frmTime::CreateControls() {
  picTop = new QLabel(this);
  picTop->setObjectName(QStringLiteral("picTop"));
  SSSplitter1 = new QSplitter(Qt::Horizontal, this);
  SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
  SSSplitter1->setChildrenCollapsible(false);
  for (int i = 0; i < 2; ++i) {
    auto* pane = new QWidget(SSSplitter1);
    pane->setObjectName(QStringLiteral("picLVContainer(%1)").arg(i));
    pane->installEventFilter(this);
    SSSplitter1->addWidget(pane);
    picLVContainer[static_cast<size_t>(i)] = pane;

    auto* heading = new QPushButton(pane);
    heading->setObjectName(QStringLiteral("cmdSortButtons(%1)").arg(i));
    heading->setProperty(kThreeDButtonProperty, true);  // a 3D panel: it shows in the interface font
    heading->setFocusPolicy(Qt::TabFocus);
    cmdSortButtons[static_cast<size_t>(i)] = heading;
    connect(heading, &QPushButton::clicked, this, [this, i] { SortToggle(i); });
  }
  // The headings and the picture buttons are reached by Tab (a click leaves the focus where it
  // was); a heading sorts its list as its sort button does.
  auto pictureButton = [](QWidget* pane, const char* name) {
    auto* b = new QPushButton(pane);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  cmdAvailableIcon = pictureButton(picLVContainer[0], "cmdAvailableIcon");
  cmdAllFilter = pictureButton(picLVContainer[0], "cmdAllFilter");
  cmdSelectedIcon = pictureButton(picLVContainer[1], "cmdSelectedIcon");
  connect(cmdAvailableIcon, &QPushButton::clicked, this, [this] { SortToggle(0); });
  connect(cmdSelectedIcon, &QPushButton::clicked, this, [this] { SortToggle(1); });
  connect(cmdAllFilter, &QPushButton::clicked, this, &frmTime::cmdAllFilter_Click);

  lstAvailable = new ui::KeyedListView(picLVContainer[0]);
  lstAvailable->setObjectName(QStringLiteral("lstAvailable"));
  lstSelected = new ui::KeyedListView(picLVContainer[1]);
  lstSelected->setObjectName(QStringLiteral("lstSelected"));
  // Periods are dragged from the available list onto the selected list, and only from there:
  // whatever else is dropped (text from another program) is refused by the list.
  lstAvailable->SetDragSource(true);
  lstSelected->SetDropSources({lstAvailable});

  connect(lstAvailable, &ui::KeyedListView::listDoubleClicked, this, [this] {
    const int current = lstAvailable->SelectedItem();
    if (current > 0) AddPeriodToSelection(lstAvailable->Items().Key(current), lstAvailable->Items().Text(current));
  });
  connect(lstSelected, &ui::KeyedListView::listDoubleClicked, this, [this] {
    if (lstSelected->SelectedItem() > 0) RemoveSelectedPeriods(true);
  });
  connect(lstSelected, &ui::KeyedListView::dropped, this, [this](QObject*) { MoveAvailableToSelected(true); });
  connect(lstAvailable, &ui::KeyedListView::keyDown, this, &frmTime::lstAvailable_KeyDown);
  connect(lstSelected, &ui::KeyedListView::keyDown, this, &frmTime::lstSelected_KeyDown);
  connect(lstAvailable, &ui::KeyedListView::mouseDown, this,
          [this](int button, int, double, double) { lstAvailable_MouseDown(button, QCursor::pos()); });
  connect(lstSelected, &ui::KeyedListView::mouseDown, this,
          [this](int button, int, double, double) { lstSelected_MouseDown(button, QCursor::pos()); });
  ui::OpenMenuByKeyboard(lstAvailable, [this](const QPoint& at) { lstAvailable_MouseDown(2, at); });
  ui::OpenMenuByKeyboard(lstSelected, [this](const QPoint& at) { lstSelected_MouseDown(2, at); });
  // Tab goes from each list's heading and buttons to the list: the available pane, then the
  // selected one.
  QWidget::setTabOrder(cmdSortButtons[0], cmdAvailableIcon);
  QWidget::setTabOrder(cmdAvailableIcon, cmdAllFilter);
  QWidget::setTabOrder(cmdAllFilter, lstAvailable);
  QWidget::setTabOrder(lstAvailable, cmdSortButtons[1]);
  QWidget::setTabOrder(cmdSortButtons[1], cmdSelectedIcon);
  QWidget::setTabOrder(cmdSelectedIcon, lstSelected);
  connect(lstAvailable, &ui::KeyedListView::listItemClicked, this, [this](int) { ShowCurrentInStatus(lstAvailable); });
  connect(lstSelected, &ui::KeyedListView::listItemClicked, this, [this](int) { ShowCurrentInStatus(lstSelected); });
  connect(SSSplitter1, &QSplitter::splitterMoved, this, [this](int, int) { ArrangeListPanes(); });
}

void frmTime::ConfigureList(ui::KeyedListView* list, const QString& columnTitle) {
  list->SetMultiSelect(true);
  list->SetHideColumnHeaders(true);
  list->SetHideSelection(true);
  list->Items().ClearColumns();
  list->Items().AddColumn(columnTitle, std::max(0, PxToTwips(list->width()) - 100));
  list->Items().SetSortKey(0);
  list->Items().SetSorted(true);
  list->setAccessibleName(columnTitle);
}

void frmTime::Form_Load() {
  ApplyColours();
  lstSelected->Items().Clear();
  LoadPictures();
  ConfigureList(lstAvailable, GetStringOr(QStringLiteral("TIME AVAILABLE LIST"), QStringLiteral("Available Years")));
  ConfigureList(lstSelected, GetStringOr(QStringLiteral("TIME SELECTED LIST"), QStringLiteral("Selected Years")));
  ApplySortState();
  lstAvailable->Items().Clear();
  FillAvailablePeriods();
  // The selected list always shows what _SelTimePeriod holds, whether or not the start-up
  // reopened the database: rows left by a run that ended abruptly still feed the data view.
  RestoreSelection();
  SetFontCaptions();
  setTheFont(this);
  ApplyListFonts();
  Form_Resize();
}

void frmTime::FillAvailablePeriods() {
  const QString sql = timequeries::AvailablePeriods(PrefsRef().sDataExistsFilter);
  sql::Connection& cn = cnQuorSel();
  sql::Recordset rs = cn.Query(sql);
  if (!rs.IsOpen()) {
    ReportStepError(cn.LastError(), QStringLiteral("FillAvailablePeriods"), false, this);
    return;
  }
  ui::KeyedListModel& items = lstAvailable->Items();
  items.BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) {
    items.Add(QStringLiteral("T") + rs.Value(0).toString(), rs.Value(1).toString(), 0, kAvailableImage);
  }
  items.EndFill();
}

void frmTime::RestoreSelection() {
  lstSelected->Items().Clear();
  sql::Connection& cn = cnQuorSel();
  sql::Recordset rs = cn.Query(timequeries::SelectedPeriods());
  if (!rs.IsOpen()) {
    ReportStepError(cn.LastError(), QStringLiteral("Form_Load"), false, this);
    return;
  }
  if (rs.Eof()) return;
  selection::SelectionStateRef().bSelectionChanged = true;
  ui::KeyedListModel& items = lstSelected->Items();
  items.BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) {
    items.Add(QStringLiteral("T") + rs.Value(0).toString(), rs.Value(1).toString(), 0, kSelectedImage);
  }
  items.EndFill();
}

bool frmTime::AddPeriodToSelection(const QString& key, const QString& periodText) {
  if (reading_) return false;
  if (lstSelected->Items().Contains(key)) return true;
  sql::Connection& cn = cnQuorSel();
  // The text travels as a value, so a period such as "2000'01" is written as it stands.
  if (!cn.Execute(timequeries::InsertSelectedPeriod(),
                  {PeriodId(key), periodText})) {
    ReportStepError(cn.LastError(), QStringLiteral("AddPeriodToSelection"), true, this);
    return false;
  }
  selection::SelectionStateRef().bSelectionChanged = true;
  lstSelected->Items().Add(key, periodText, 0, kSelectedImage);
  return true;
}

bool frmTime::MoveAvailableToSelected(bool onlyHighlighted) {
  if (reading_) return false;
  const Hourglass wait;
  const ui::KeyedListModel& available = lstAvailable->Items();
  // The periods to add, in the order shown, each once.
  QList<int> rows;
  QStringList keys;
  for (int i = 1; i <= available.Count(); ++i) {
    if (onlyHighlighted && !lstAvailable->IsHighlighted(i)) continue;
    const QString key = available.Key(i);
    if (lstSelected->Items().Contains(key) || keys.contains(key)) continue;
    rows << i;
    keys << key;
  }
  if (rows.isEmpty()) return true;
  sql::Connection& cn = cnQuorSel();
  {
    // All or nothing: a period the table refuses leaves the selection as it was.
    sql::Transaction changes(cn);
    sql::Statement insert = cn.Prepare(timequeries::InsertSelectedPeriod());
    bool ok = changes.IsOpen() && insert.IsValid();
    for (int i = 0; ok && i < rows.size(); ++i) {
      insert.Reset();
      ok = insert.BindAll(QVariantList{PeriodId(keys[i]), available.Text(rows[i])}) && insert.Execute();
      if (!ok) cn.SetLastError(insert.LastError());
    }
    if (!ok || !changes.Commit()) {
      ReportStepError(cn.LastError(), QStringLiteral("MoveAvailableToSelected"), true, this);
      return false;
    }
  }
  selection::SelectionStateRef().bSelectionChanged = true;
  ui::KeyedListModel& selected = lstSelected->Items();
  selected.BeginFill();
  for (int i = 0; i < rows.size(); ++i) selected.Add(keys[i], available.Text(rows[i]), 0, kSelectedImage);
  selected.EndFill();
  return true;
}

bool frmTime::RemoveSelectedPeriods(bool onlyHighlighted) {
  if (reading_) return false;
  selection::SelectionStateRef().bSelectionChanged = true;
  sql::Connection& cn = cnQuorSel();
  ui::KeyedListModel& items = lstSelected->Items();
  if (!onlyHighlighted) {
    if (!cn.Execute(timequeries::ClearSelectedPeriods())) {
      ReportStepError(cn.LastError(), QStringLiteral("RemoveSelectedPeriods"), true, this);
      return false;
    }
    items.Clear();
    return true;
  }
  const QStringList keys = lstSelected->HighlightedKeys();
  if (!keys.isEmpty()) {
    QVariantList ids;
    for (const QString& key : keys) ids << PeriodId(key);
    // One statement for every period removed.
    if (!cn.Execute(timequeries::DeleteSelectedPeriods(int(ids.size())), ids)) {
      ReportStepError(cn.LastError(), QStringLiteral("RemoveSelectedPeriods"), true, this);
      return false;
    }
    lstSelected->setUpdatesEnabled(false);
    for (const QString& key : keys) items.Remove(key);
    lstSelected->setUpdatesEnabled(true);
  }
  StatusText(QString());
  if (items.Count() > 0) {
    lstSelected->setFocus();
    int current = lstSelected->SelectedItem();
    if (current <= 0) {
      current = 1;
      lstSelected->SetSelectedItem(current);
    }
    lstSelected->SetHighlighted(current, true);
    StatusText(items.Text(current));
  }
  return true;
}

void frmTime::lstAvailable_KeyDown(int& keyCode, int shift) {
  if ((keyCode == kKeyEnter && shift != kCtrl) || (keyCode == kKeyRight && shift == kCtrl)) {
    lstAvailable->HighlightCurrentIfNone();
    MoveAvailableToSelected(true);
    keyCode = 0;
  }
}

void frmTime::lstSelected_KeyDown(int& keyCode, int shift) {
  if ((keyCode == kKeyDelete && shift != kCtrl) || (keyCode == kKeyLeft && shift == kCtrl)) {
    lstSelected->HighlightCurrentIfNone();
    RemoveSelectedPeriods(true);
    keyCode = 0;
  }
}

void frmTime::ShowCurrentInStatus(ui::KeyedListView* list) {
  const int current = list->SelectedItem();
  if (current > 0) StatusText(list->Items().Text(current));
}

void frmTime::StatusText(const QString& text) {
  if (!status_.Say(*this, text)) ShowStatusText(text);
}

int frmTime::SelectedCount() { return lstSelected->Items().Count(); }

void frmTime::ApplySettings(bool) {
  setTheFont(this);
  SetFontCaptions();
  SetToolTipParam();
}

void frmTime::PopupCommand(const QString& menu, int, int& index) {
  if (menu == QLatin1String("mnu_popup_ind_avl_Options"))
    Lst_AVL_PopUpMenuOptions(index);
  else if (menu == QLatin1String("mnu_popup_ind_sel_Options"))
    Lst_SEL_PopUpMenuOptions(index);
}

void frmTime::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  status_.Shown();
  // Damage met while the step was made ahead is told now that the user sees the step.
  QMetaObject::invokeMethod(
      this, [this] { TellPendingDamage(this); }, Qt::QueuedConnection);
  SetStepButtonDown(1);
}

void frmTime::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Leaving the step stops the auto selection: the other steps may change what it reads.
  if (!event->spontaneous()) StopWork();
}

}  // namespace qv
