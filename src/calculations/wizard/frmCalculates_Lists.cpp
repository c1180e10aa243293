// The calculation wizard's input lists: what they offer (the indicators of _Data), the
// composite index's subgroup switch, and moving rows between the lists by double click, keys,
// drag and drop and the shared popups, with sorting by a header click.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

#include "calculations/wizard/CalcWizardSettings.h"
#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/Twips.h"
#include "ui/PopupOwners.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/StepWindow.h"

namespace qv::calc {

namespace {

// Two pairs of available and selected lists, numbered 0 and 1, hold their rows in keyed models
// counted from 1. SetUpListColumns empties a pair and gives it its columns; FillStep1From or
// chkShowSubpop_Click then loads rows from a query. Double clicks, keys, drops and popup choices
// all lead to AddToSelected or RemoveFromSelected. Choosing copies a row: the available list keeps
// its own, so removing one only drops the copy. The same two methods switch cmdNavigators[2] with
// the selected list's content, and FitListColumns shares out the widths again whenever a list's
// viewport changes size.
constexpr int kEnter = 13, kDelete = 46, kLeft = 37, kRight = 39, kA = 65, kCtrl = 2;
// Joins the parts of a composite key. AddToSelected splits on it to learn whether a row has a
// subgroup, so each place that builds such a key must use this same separator.
const QString kSep = QStringLiteral("{[~]}");

// Fewer than three parts give an invalid colour, which the caller takes as "leave the palette
// alone". A part that is not a number reads as 0.
QColor ColourOf(const QStringList& rgb) {
  if (rgb.size() < 3) return QColor();
  return QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
}

// A picture that cannot be loaded becomes an empty icon rather than being left out, so the images
// after it keep their positions in the list.
QIcon PictureIcon(const QString& fileName) {
  const QPixmap pm = LoadPicture(fileName);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

QList<QAction*> Entries(const char* menu) { return PopupEntriesOf(QLatin1String(menu)); }

bool IsGlobal(const QString& gid) { return gid.startsWith(QLatin1Char('-')); }

// Runs `fit` whenever the watched widget changes size: a list's headers share its width, and
// a list on a step not yet shown only learns its width when its step is laid out.
class OnResize : public QObject {
 public:
  // The parent owns the filter, so it lives as long as the list it serves. The resize event
  // arrives after the widget has its new size, so `fit` already reads the new width, and the event
  // still goes on to the widget.
  OnResize(QObject* parent, std::function<void()> fit) : QObject(parent), fit_(std::move(fit)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) fit_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> fit_;
};

// While its list wraps, a row is as tall as its name needs within its column's width, so a long
// name runs onto more lines instead of being cut.
class WrappedNames : public QStyledItemDelegate {
 public:
  explicit WrappedNames(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!view_->wordWrap()) return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem column(option);
    // The wrapping is worked out from the width of the option's rectangle, so it is given the
    // column's present width. A change of that width therefore makes the earlier row heights
    // stale, which is why FitListColumns lays the items out again.
    column.rect.setWidth(view_->header()->sectionSize(index.column()));
    // A QRect of zero height counts as invalid, and an invalid rectangle gives the style no width
    // to wrap in.
    column.rect.setHeight(qMax(column.rect.height(), 1));
    return QStyledItemDelegate::sizeHint(column, index);
  }

 private:
  QTreeView* view_;
};

}  // namespace

// ---- Set-up of the lists ----

void frmCalculates::SetUpListColumns(int pair, bool twoColumns) {
  // The order matters: rows are added with image 1 for the indicator, and the subgroup cell takes
  // image 2.
  const QList<QIcon> images = {PictureIcon(CalcWizardSettingsRef().sIndAvlIcon),
                               PictureIcon(CalcWizardSettingsRef().sSubpopAvlIcon)};
  const QList<QIcon> headerImages = {PictureIcon(CalcWizardSettingsRef().sSortAscIcon),
                                     PictureIcon(CalcWizardSettingsRef().sSortDesIcon)};
  const QSize iconSize(CalcWizardSettingsRef().iListImgWidth > 0 ? CalcWizardSettingsRef().iListImgWidth : 16,
                       CalcWizardSettingsRef().iListImgHeight > 0 ? CalcWizardSettingsRef().iListImgHeight : 16);
  for (ui::KeyedListView* list : {lstAvailable_Step1[pair], lstSelected_Step1[pair]}) {
    const bool available = list == lstAvailable_Step1[pair];
    ui::KeyedListModel& items = list->Items();
    // Both lists of the pair lose their rows here, so a caller that wants the selection back must
    // read it first, as chkShowSubpop_Click does.
    items.Clear();
    items.ClearColumns();
    items.SetImageLists(images, images, headerImages);
    list->setIconSize(iconSize);
    list->SetHideSelection(true);
    // Only the available list is held to one row under bSingleSelect; the selected list takes a
    // multiple highlight in either case.
    list->SetMultiSelect(!(available && bSingleSelect));
    items.SetSorted(true);
    items.SetSortKey(0);
    items.SetSortOrder(0);
    // A list that is not laid out yet can report a tiny viewport, so the width is taken as at
    // least 2400 twips. At that floor two columns get 1200 and 880, and a single column 2340.
    // These are starting widths, which FitListColumns replaces.
    const int width = qMax(PxToTwips(list->viewport()->width()), 2400);
    if (twoColumns) {
      items.AddColumn(SetCaption(available ? QStringLiteral("Indicator_Available") : QStringLiteral("Indicator_Selected")),
                      width / 2, 1);
      items.AddColumn(SetCaption(QStringLiteral("Subpop")), width / 2 - 320);
    } else {
      items.AddColumn(SetCaption(available ? QStringLiteral("AVAILABLE") : QStringLiteral("SELECTED")), width - 60, 1);
    }
    items.SetColumnTag(1, QStringLiteral("ASC"));
    list->ApplyColumnWidths();
    // While the window is hidden the viewport widths mean little; the resize filter set in
    // ConnectLists does the fitting once the lists are laid out.
    if (isVisible()) FitListColumns();
    if (!available) {
      const QColor back = ColourOf(CalcWizardSettingsRef().vSelectedListBackColor);
      if (back.isValid()) {
        QPalette p = list->palette();
        p.setColor(QPalette::Base, back);
        list->setPalette(p);
      }
    }
  }
}

// Goes over all four lists, whichever one changed, and measures every row's text, so its cost
// grows with the row count. It must cope with a list that has no columns yet: neither width branch
// then applies.
void frmCalculates::FitListColumns() {
  for (ui::KeyedListView* list : {lstAvailable_Step1[0], lstSelected_Step1[0], lstAvailable_Step1[1], lstSelected_Step1[1]}) {
    ui::KeyedListModel& items = list->Items();
    const int width = PxToTwips(list->viewport()->width());
    // A one-column list's indicators are never narrower than their longest name: where the list
    // is too narrow for it, the list scrolls sideways rather than cut the name.
    const QFontMetrics fm(list->font());
    // Room for what stands beside the text in a cell: the icon, a margin on both sides and a
    // little slack. It is in pixels, like the font's measures, and is turned into twips together
    // with them.
    const int cellMargin = list->iconSize().width() + 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
    // The measuring starts from the header's caption, so a column of short names still fits its
    // title.
    int indicators = fm.horizontalAdvance(items.ColumnText(1));
    for (int i = 1; i <= items.Count(); ++i) indicators = qMax(indicators, fm.horizontalAdvance(items.Text(i)));
    const int wholeNames = PxToTwips(indicators + cellMargin);
    // A list with subgroups keeps both columns in view: the subgroups take what their longest
    // name needs, up to half the list, and the indicators the rest, a name longer than that
    // running onto more lines of its row rather than pushing the subgroups out of sight.
    const bool wrap = items.ColumnCount() >= 2;
    // Uniform row heights must be off while names wrap, since the view would otherwise give every
    // row the height of one. Both are switched only on a change of mode.
    if (list->wordWrap() != wrap) {
      list->setUniformRowHeights(!wrap);
      list->setWordWrap(wrap);
    }
    const int namesBefore = list->header()->count() > 0 ? list->header()->sectionSize(0) : -1;
    if (items.ColumnCount() >= 2) {
      int subgroups = fm.horizontalAdvance(items.ColumnText(2));
      for (int i = 1; i <= items.Count(); ++i) subgroups = qMax(subgroups, fm.horizontalAdvance(items.Text(i, 1)));
      // With a width of 6000, a subgroup need of 2000 gives columns of 2000 and 3940, while a need
      // of 4000 is held to half, giving 3000 and 2940. The inner qMax keeps the upper bound from
      // falling below the lower one: at a width of 500 half would be 250, so both columns come out
      // at 300.
      const int second = qBound(300, PxToTwips(subgroups + cellMargin), qMax(300, width / 2));
      items.SetColumnWidth(1, qMax(width - second - 60, 300));
      items.SetColumnWidth(2, second);
    } else if (items.ColumnCount() == 1) {
      // At a width of 3000 the column is 2940, unless the longest name needs more: a need of 4500
      // makes it 4500 and the list scrolls.
      items.SetColumnWidth(1, qMax(qMax(width - 60, 300), wholeNames));
    }
    list->ApplyColumnWidths();
    // Wrapped rows take their heights from the names' column: laid out again when it changes.
    if (wrap && list->header()->count() > 0 && list->header()->sectionSize(0) != namesBefore) list->doItemsLayout();
  }
}

// To be run once for the window: each run would add another set of connections and filters, and a
// second connection to the same signal would handle each click twice.
void frmCalculates::ConnectLists() {
  for (int pair = 0; pair < 2; ++pair) {
    ui::KeyedListView* avl = lstAvailable_Step1[pair];
    ui::KeyedListView* sel = lstSelected_Step1[pair];
    avl->SetDragSource(true);
    // Names that share their start ("Taux de mortalité ...") stay told apart when cut short.
    for (ui::KeyedListView* list : {avl, sel}) {
      list->setTextElideMode(Qt::ElideMiddle);
      list->setItemDelegateForColumn(0, new WrappedNames(list));
      // The filter sits on the viewport, not the list, because the viewport's width is what
      // FitListColumns shares out.
      list->viewport()->installEventFilter(new OnResize(list, [this] { FitListColumns(); }));
    }
    // A drop on the selected list moves the highlighted rows of its available list.
    sel->SetDropSources({avl, lstAvailable_Step1[1 - pair], lstSelected_Step1[1 - pair]});
    connect(avl, &ui::KeyedListView::columnClicked, this, [this, avl](int c) { ListColumnClick(avl, c); });
    connect(sel, &ui::KeyedListView::columnClicked, this, [this, sel](int c) { ListColumnClick(sel, c); });
    connect(avl, &ui::KeyedListView::listDoubleClicked, this, [this, pair, avl] {
      const int current = avl->SelectedItem();
      if (current > 0) AddToSelected(pair, avl->Items().Text(current), avl->Items().Key(current), current);
    });
    connect(sel, &ui::KeyedListView::listDoubleClicked, this, [this, pair] { RemoveFromSelected(pair, true); });
    // The key code comes by reference: a handler that has dealt with a key sets it to 0, and
    // leaves other keys unchanged.
    connect(avl, &ui::KeyedListView::keyDown, this,
            [this, pair](int& code, int shift) { lstAvailable_KeyDown(pair, code, shift); });
    connect(sel, &ui::KeyedListView::keyDown, this,
            [this, pair](int& code, int shift) { lstSelected_KeyDown(pair, code, shift); });
    connect(avl, &ui::KeyedListView::mouseDown, this,
            [this, pair](int button, int, double, double) { lstAvailable_MouseDown(pair, button); });
    connect(sel, &ui::KeyedListView::mouseDown, this,
            [this, pair](int button, int, double, double) { lstSelected_MouseDown(pair, button); });
    ui::OpenMenuByKeyboard(avl, [this, pair](const QPoint& at) { OpenAvailablePopup(pair, at); });
    ui::OpenMenuByKeyboard(sel, [this, pair](const QPoint& at) { OpenSelectedPopup(pair, at); });
    connect(sel, &ui::KeyedListView::dropped, this, [this, pair](QObject*) { MoveToSelected(pair, true); });
  }
}

// A null `subpop` means a row without a subgroup column, which is not the same as an empty
// subgroup name. Colours are set only for ids that begin with a minus sign, and only when the
// preference asks for them; indicator and subgroup are judged separately.
void frmCalculates::AddAvailableRow(ui::KeyedListView* list, const QString& key, const QString& text,
                                    const QString& indicatorGId, const QString* subpop, const QString& subpopGId) {
  ui::KeyedListModel& items = list->Items();
  // A key that is there already (two indicators of one name) is skipped whole: the first wins.
  if (items.Add(key, text, 1, 1).code != 0) return;
  // The list is sorted, so the new row need not be the last one; its place is asked for by key.
  const int at = items.IndexOf(key);
  if (PrefsRef().bShowGlobalColor && IsGlobal(indicatorGId)) items.SetForeColor(at, 0, PrefsRef().lGlobalColor);
  if (subpop) {
    items.SetText(at, 1, *subpop);
    items.SetCellIcon(at, 1, 2);
    if (PrefsRef().bShowGlobalColor && IsGlobal(subpopGId)) items.SetForeColor(at, 1, PrefsRef().lGlobalColor);
  }
}

// When the query fails the lists are left as they are, but the second step's editor is still told
// of the refill, as FillStep1From does on success.
void frmCalculates::FillStep1ForCalcs() {
  sql::Recordset rs = cnQuorSel().Query(QLatin1String(steps_.listQuery));
  if (!rs.IsOpen()) {
    second_->ListsRefilled();
    ReportFailure({cnQuorSel().LastError(), QStringLiteral("FillStep1ForCalcs"), QStringLiteral("CALC LIST FAILED")});
    return;
  }
  FillStep1From(rs);
}

// Adds to what the available lists hold and clears nothing, so they must be emptied and given
// their columns beforehand. The query's field count decides its reading: with four or more fields
// they are indicator, subgroup, indicator id and subgroup id; with fewer, indicator and its id.
void frmCalculates::FillStep1From(sql::Recordset& rs) {
  const CalcKindDecl& steps = steps_;
  second_->ListsRefilled();
  for (ui::KeyedListView* list : {lstAvailable_Step1[0], lstAvailable_Step1[1]}) list->Items().BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString indicator = rs.Value(0).toString();
    // The caption is what the list shows; the key below is built from the raw values, so it does
    // not depend on the wording shown.
    const QString text = SetCaption(indicator, nullptr, true);
    const bool four = rs.FieldCount() >= 4;
    const QString subpop = four ? rs.Value(1).toString() : QString();
    const QString indicatorGId = rs.Value(four ? 2 : 1).toString();
    const QString subpopGId = four ? rs.Value(3).toString() : QString();
    QString key;
    // For ids -5 and 7 the GIds key is "-5{[~]}7". The default key is the bare indicator name, so
    // rows differing only in subgroup share it and just the first is kept.
    switch (steps.rowKey) {
      case ListKey::GIds: key = indicatorGId + kSep + subpopGId; break;
      case ListKey::Names: key = indicator + kSep + subpop; break;
      default: key = indicator; break;
    }
    const QString shownSubpop = SetCaption(subpop, nullptr, true);
    // Both pairs are offered the same rows, whichever of them the wizard is using.
    for (ui::KeyedListView* list : {lstAvailable_Step1[0], lstAvailable_Step1[1]})
      AddAvailableRow(list, key, text, indicatorGId, four ? &shownSubpop : nullptr, subpopGId);
  }
  for (ui::KeyedListView* list : {lstAvailable_Step1[0], lstAvailable_Step1[1]}) list->Items().EndFill();
}

// Switching changes the shape of both lists, so the chosen indicators are remembered by their
// shown text, the lists rebuilt and the choice made again. If the query fails, both lists stay
// empty, because they were cleared before it ran.
void frmCalculates::chkShowSubpop_Click() {
  ui::KeyedListView* avl = lstAvailable_Step1[0];
  ui::KeyedListView* sel = lstSelected_Step1[0];
  QStringList chosen;
  for (int i = 1; i <= sel->Items().Count(); ++i) chosen << sel->Items().Text(i);
  const bool on = chkShowSubpop->isChecked();
  SetUpListColumns(0, on);
  const QString sql = on ? QStringLiteral("SELECT DISTINCT [Indicator], Subpop FROM _Data")
                         : QStringLiteral("SELECT DISTINCT [Indicator] FROM _Data");
  sql::Recordset rs = cnQuorSel().Query(sql);
  if (!rs.IsOpen()) {
    ReportFailure({cnQuorSel().LastError(), QStringLiteral("chkShowSubpop_Click"), QStringLiteral("CALC LIST FAILED")});
    return;
  }
  avl->Items().BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList parts;
    for (int f = 0; f < rs.FieldCount(); ++f) parts << rs.Value(f).toString();
    if (avl->Items().Add(parts.join(kSep), SetCaption(parts[0], nullptr, true), 0, 1).code != 0) continue;
    if (parts.size() >= 2) {
      const int at = avl->Items().IndexOf(parts.join(kSep));
      avl->Items().SetText(at, 1, SetCaption(parts[1], nullptr, true));
      avl->Items().SetCellIcon(at, 1, 2);
    }
  }
  avl->Items().EndFill();
  // The selection comes back: every row of each indicator that was chosen.
  const bool two = avl->Items().ColumnCount() >= 2;
  // Switching on turns one chosen indicator into a row for each of its subgroups: a choice of "A"
  // with subgroups "x" and "y" comes back as two rows. Switching off does the reverse: the two
  // rows share the key "A", the second Add is refused, and one row remains.
  for (int i = 1; i <= avl->Items().Count(); ++i) {
    const QString text = avl->Items().Text(i);
    if (!chosen.contains(text)) continue;
    const QString sub = two ? avl->Items().Text(i, 1) : QString();
    const QString key = two ? text + kSep + sub : text;
    if (sel->Items().Add(key, text, 0, 1).code != 0) continue;
    if (two) {
      const int at = sel->Items().IndexOf(key);
      sel->Items().SetText(at, 1, sub);
      sel->Items().SetCellIcon(at, 1, 2);
    }
  }
}

// ---- Moving rows ----

void frmCalculates::AddToSelected(int pair, const QString& text, const QString& key, int position) {
  if (pair < 0 || pair > 1) return;
  ui::KeyedListModel& sel = lstSelected_Step1[pair]->Items();
  const ui::KeyedListModel& avl = lstAvailable_Step1[pair]->Items();
  if (sel.Contains(key)) return;
  // Comes after the check for the key, so choosing the selected row again does not disturb it.
  // With bSingleSelect a new row replaces the old one, and when several are moved in one go the
  // last of them stays.
  if (bSingleSelect) sel.Clear();
  if (sel.Add(key, text, avl.Icon(position), avl.SmallIcon(position)).code != 0) return;
  const int at = sel.IndexOf(key);
  sel.SetForeColor(at, 0, avl.ForeColor(position, 0));
  // A key such as "A{[~]}x" splits in two and its subgroup cell is copied; a plain "A" gives one
  // part and only the first column is filled.
  if (key.split(kSep).size() == 2) {
    sel.SetText(at, 1, avl.Text(position, 1));
    sel.SetCellIcon(at, 1, avl.CellIcon(position, 1));
    sel.SetForeColor(at, 1, avl.ForeColor(position, 1));
  }
  cmdNavigators[2]->setEnabled(true);
}

// The available list is not changed by the copying, so the count and row numbers taken at the
// start hold for the whole walk.
void frmCalculates::MoveToSelected(int pair, bool highlightedOnly) {
  if (pair < 0 || pair > 1) return;
  Hourglass wait;
  ui::KeyedListView* avl = lstAvailable_Step1[pair];
  const int count = avl->Items().Count();
  for (int i = 1; i <= count; ++i)
    if (!highlightedOnly || avl->IsHighlighted(i)) AddToSelected(pair, avl->Items().Text(i), avl->Items().Key(i), i);
  lstSelected_Step1[pair]->viewport()->update();
}

// Nothing is put back in the available list, which never lost the row. Removing highlighted rows
// turns the button off only when none are left; clearing the list turns it off at once.
void frmCalculates::RemoveFromSelected(int pair, bool highlightedOnly) {
  if (pair < 0 || pair > 1) return;
  ui::KeyedListView* sel = lstSelected_Step1[pair];
  if (highlightedOnly) {
    // The keys first, so the walk over the list is not disturbed by the removals.
    for (const QString& key : sel->HighlightedKeys()) sel->Items().Remove(key);
    if (sel->Items().Count() == 0) cmdNavigators[2]->setEnabled(false);
  } else {
    sel->Items().Clear();
    cmdNavigators[2]->setEnabled(false);
  }
}

void frmCalculates::ListColumnClick(ui::KeyedListView* list, int column) {
  list->Items().SortByHeaderClick(column, QStringLiteral("DESC"));
}

// The Ctrl combinations need Ctrl alone, since `shift` is compared as a whole, while Enter works
// with any modifier. Under bSingleSelect, Ctrl+A is still marked as handled although nothing is
// highlighted.
void frmCalculates::lstAvailable_KeyDown(int pair, int& keyCode, int shift) {
  ui::KeyedListView* avl = lstAvailable_Step1[pair];
  if (keyCode == kA && shift == kCtrl) {
    if (!bSingleSelect) avl->HighlightAll();
    keyCode = 0;
  } else if (keyCode == kRight && shift == kCtrl) {
    MoveToSelected(pair, true);
    keyCode = 0;
  } else if (keyCode == kEnter) {
    const int current = avl->SelectedItem();
    if (current > 0) AddToSelected(pair, avl->Items().Text(current), avl->Items().Key(current), current);
    keyCode = 0;
  }
}

void frmCalculates::lstSelected_KeyDown(int pair, int& keyCode, int shift) {
  Q_UNUSED(pair);
  if (keyCode == kA && shift == kCtrl) {
    lstSelected_Step1[pair]->HighlightAll();
    keyCode = 0;
  } else if ((keyCode == kLeft && shift == kCtrl) || keyCode == kDelete) {
    RemoveFromSelected(CurrentPair(), true);
    keyCode = 0;
  }
}

// ---- Popups ----

// The popups are shared with the steps and the data view: each is prepared for its showing
// only and put back as it was when it closes.
void frmCalculates::lstAvailable_MouseDown(int pair, int button) {
  // Button 2 is the right one. The popup opens at the mouse pointer here, while the keyboard route
  // wired in ConnectLists passes a point of its own.
  if (button == 2) OpenAvailablePopup(pair, QCursor::pos());
}

void frmCalculates::lstSelected_MouseDown(int pair, int button) {
  if (button == 2) OpenSelectedPopup(pair, QCursor::pos());
}

void frmCalculates::OpenAvailablePopup(int /*pair*/, const QPoint& at) {
  const QList<QAction*> entries = Entries("mnu_popup_ind_avl_Options");
  // Has to be made before the first entry is changed and to last until the popup has been shown,
  // since it keeps the state that is put back afterwards.
  const KeepPopupEntries kept(entries);
  SetPopupEntry(entries, 4, 1, -1);
  SetPopupEntry(entries, 5, 1, 0);
  ShowListPopup(true, at);
}

void frmCalculates::OpenSelectedPopup(int pair, const QPoint& at) {
  const QList<QAction*> entries = Entries("mnu_popup_ind_sel_Options");
  const KeepPopupEntries kept(entries);
  SetPopupEntry(entries, 4, 1, -1);
  SetPopupEntry(entries, 5, 0, 1);
  for (int i : {6, 7, 8}) SetPopupEntry(entries, i, 0, -1);
  SetPopupEntry(entries, 9, 1, 0);
  EnableDisablePopupMenuOptions(lstSelected_Step1[pair]->Items().Count() > 0);
  ShowListPopup(false, at);
}

void frmCalculates::ShowListPopup(bool available, const QPoint& at) {
  // The popups are shared, so the wizard names itself as the present owner before showing one.
  // Without a step host no popup opens and no message is given.
  PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("CALC");
  const bool single = steps_.singlePopup;
  SetPopupEntry(Entries(available ? "mnu_popup_ind_avl_Options" : "mnu_popup_ind_sel_Options"), 0, -1, single ? 0 : 1);
  if (IStepHost* host = StepHost())
    host->ShowPopup(available ? QStringLiteral("mnu_popup_Ind_Avl") : QStringLiteral("mnu_pop_ind_selected"),
                    at);
}

void frmCalculates::EnableDisablePopupMenuOptions(bool on) {
  const QList<QAction*> entries = Entries("mnu_popup_ind_sel_Options");
  for (int i = 0; i <= 4; ++i) SetPopupEntry(entries, i, -1, on ? 1 : 0);
}

// The shared popup passes only the entry's index, so the pair is asked for when the choice is
// made. Entry 0 takes all rows, 1 the highlighted ones and 3 tells the number of rows; other
// indexes are ignored.
void frmCalculates::Lst_AVL_PopUpMenuOptions(int index) {
  const int pair = CurrentPair();
  switch (index) {
    case 0: MoveToSelected(pair, false); break;
    case 1: MoveToSelected(pair, true); break;
    case 3: ShowPopupCount(lstAvailable_Step1[pair]->Items().Count()); break;
    default: break;
  }
}

// Uses the same indexes as the available list's popup, with removal in place of copying: 0 empties
// the list and 1 drops the highlighted rows.
void frmCalculates::Lst_SEL_PopUpMenuOptions(int index) {
  const int pair = CurrentPair();
  switch (index) {
    case 0: RemoveFromSelected(pair, false); break;
    case 1: RemoveFromSelected(pair, true); break;
    case 3: ShowPopupCount(lstSelected_Step1[pair]->Items().Count()); break;
    default: break;
  }
}

}  // namespace qv::calc
