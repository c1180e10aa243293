// The indicator step's popups (their states, their commands), the sort of the selected list by
// sector and the tips of the auto-select buttons.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/MetadataPage.h"
#include "platform/sql/Recordset.h"
#include "core/State.h"
#include "selection/autoselect/StepErrors.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/IndicatorStepHooks.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/Captions.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/Messages.h"
#include "ui/WindowTips.h"
#include "ui/Seams.h"
#include "ui/SelectionSummary.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

// Prepares and shows the popups of the two lists, carries out the commands chosen from them and
// from the tree popup, and sets the tips of the auto-select buttons. A mouse press leads to
// ShowListPopup, which sets the entries' states before the menu opens; a chosen command arrives in
// PopupCommand, which passes it on by menu name. Entries are known by their index alone, so the
// loops that set states and the cases that run commands depend on the same order. The sort by
// sector rearranges the selected list without touching the table.
QList<QAction*> Entries(const char* menu) { return PopupEntriesOf(QLatin1String(menu)); }

// Callers pass -1 in place of the state they are not setting, visible or enabled.
void SetEntry(const QList<QAction*>& entries, int index, int visible, int enabled) {
  SetPopupEntry(entries, index, visible, enabled);
}

void CountMessage(int count) { ShowPopupCount(count); }

}  // namespace

void frmIndicators::EnableDisableAvlPopupMenuOptions(bool modeOn) {
  const QList<QAction*> entries = Entries("mnu_popup_ind_avl_Options");
  for (int i = 0; i <= 5; ++i) SetEntry(entries, i, -1, modeOn);
}

void frmIndicators::EnableDisablePopupMenuOptions(bool modeOn) {
  const QList<QAction*> entries = Entries("mnu_popup_ind_sel_Options");
  for (int i = 0; i <= 11; ++i)
    if (i != 7) SetEntry(entries, i, -1, modeOn);
}

// Runs for a press of any button, and the visible entries are set each time, but the menu opens
// for button 2 alone. The keyboard route passes 2 itself to get the same result.
void frmIndicators::ShowListPopup(bool available, int button, const QPoint& at) {
  IStepHost* host = StepHost();
  if (!host) return;
  if (available) {
    const QList<QAction*> entries = Entries("mnu_popup_ind_avl_Options");
    for (int i = 0; i <= 5; ++i) SetEntry(entries, i, 1, -1);
    if (button != 2) return;
    EnableDisableAvlPopupMenuOptions(lstAvailable->Items().Count() > 0);
    host->ShowPopup(QStringLiteral("mnu_popup_Ind_Avl"), at);
    // Enabled again once ShowPopup returns, so that a list which was empty this time does not
    // leave its entries switched off.
    EnableDisableAvlPopupMenuOptions(true);
    return;
  }
  const QList<QAction*> entries = Entries("mnu_popup_ind_sel_Options");
  for (int i = 0; i <= 3; ++i) SetEntry(entries, i, 1, -1);
  SetEntry(entries, 4, 1, -1);
  SetEntry(entries, 5, 1, 1);
  SetEntry(entries, 6, 1, -1);
  SetEntry(entries, 7, 0, -1);
  SetEntry(entries, 8, 1, -1);
  SetEntry(entries, 9, 1, 1);
  // Entries 10 and 11 are shown under option 0 alone; 11 is the command that sorts by sector.
  SetEntry(entries, 10, mCurrentIndOptionSelected == 0, -1);
  SetEntry(entries, 11, mCurrentIndOptionSelected == 0, -1);
  if (button != 2) return;
  // Comes after the settings above and so has the last word on the enabled states: with an empty
  // list entries 5 and 9 are off too, although they were just enabled.
  EnableDisablePopupMenuOptions(lstSelected->Items().Count() > 0);
  host->ShowPopup(QStringLiteral("mnu_pop_ind_selected"), at);
  EnableDisablePopupMenuOptions(true);
}

// The same index means something different in each menu, so the name is compared first. An unknown
// name or index does nothing.
void frmIndicators::PopupCommand(const QString& menu, int level, int& index) {
  Q_UNUSED(level);
  if (menu == QLatin1String("mnu_PUP_IND_SelectAll")) {
    if (index == 0)
      SelectAll();
    else if (index == 1)
      InformationOFIndicatorOptions();
  } else if (menu == QLatin1String("mnu_popup_ind_avl_Options")) {
    Lst_AVL_PopUpMenuOptions(index);
  } else if (menu == QLatin1String("mnu_popup_ind_sel_Options")) {
    Lst_SEL_PopUpMenuOptions(index);
  }
}

// Takes the available list as it is filled at this moment; the node or box is not read again.
void frmIndicators::SelectAll() { MoveToSelectedList(false); }

// Finds the id behind the current tree node or framework box and opens its information page.
// Options 0 and 5 have no kind in the table and end here without a message.
void frmIndicators::InformationOFIndicatorOptions() {
  static const char* const kinds[7] = {nullptr, "GOALS", "CF", "THEMES", "SOURCES", nullptr, "RIGHTS"};
  const int option = mCurrentIndOptionSelected;
  // The range is tested before the table is read, as an option outside 0 to 6 would index past its
  // ends.
  if (option < 0 || option > 6 || !kinds[option]) return;
  QString id;
  if (option == 2) {
    id = TV_CF->Tag(vCurrentCFLabel);
  } else {
    const QString key = TreeOf(option) ? TreeOf(option)->SelectedNode() : QString();
    // Only a node of the level that carries the sheet: never a region looked up as a source.
    static const char* const types[7] = {nullptr, "G", nullptr, "T", "S", nullptr, "R"};
    // The null types are never reached: options 0 and 5 have already returned and option 2 took
    // the other branch. Under option 4, for example, a node of type "S" goes on and one of another
    // type ends the call.
    if (key.isEmpty() || NodeTypeOf(key) != QLatin1String(types[option])) return;
    id = NodeIdOf(key);
  }
  if (id.isEmpty()) return;
  ShowInformationInBROW(id, QLatin1String(kinds[option]), objectName());
}

void frmIndicators::Lst_AVL_PopUpMenuOptions(int index) {
  switch (index) {
    case 0: MoveToSelectedList(false); break;
    case 1: MoveToSelectedList(true); break;
    case 3:
      CountMessage(lstAvailable->Items().Count());
      lstAvailable->viewport()->update();
      break;
    case 5:
      // The key without its leading "I" is the id, so "I57" is looked up as "57". In IUS mode that
      // is the id of the IUS row, otherwise the indicator's GId.
      if (lstAvailable->Items().Count() > 0 && lstAvailable->SelectedItem() > 0)
        ShowInformationInBROW(lstAvailable->SelectedKey().mid(1), QStringLiteral("IND"), objectName());
      break;
    default: break;
  }
}

void frmIndicators::Lst_SEL_PopUpMenuOptions(int index) {
  const ui::KeyedListModel& items = lstSelected->Items();
  const bool any = items.Count() > 0;
  switch (index) {
    case 0: RemoveFromSelectedList(false); break;
    case 1: RemoveFromSelectedList(true); break;
    case 3: CountMessage(items.Count()); break;
    case 5:
      // The hook can be unset, in which case the entry does nothing.
      if (any && lstSelected->SelectedItem() > 0 && IndicatorStepHooksRef().showDetails)
        IndicatorStepHooksRef().showDetails(lstSelected->SelectedKey().mid(1));
      break;
    case 6:
      if (any) {
        SummaryList list;
        list.ColumnHeaderCount = items.ColumnCount();
        for (int i = 1; i <= items.Count(); ++i) {
          QStringList subs;
          // Starts at 1 because the first cell is passed separately as the item's text. An IUS row
          // gives two further texts, unit and subpopulation; a row with a single column gives
          // none.
          for (int c = 1; c < items.ColumnCount(); ++c) subs << items.Text(i, c);
          list.ListItems << SummaryListItem{items.Key(i), items.Text(i), QString(), subs};
        }
        PrintSelectionSummary(QStringLiteral("IND"), list, this, mCurrentIndOptionSelected);
      }
      break;
    case 9:
      if (any && lstSelected->SelectedItem() > 0)
        ShowInformationInBROW(lstSelected->SelectedKey().mid(1), QStringLiteral("IND"), objectName());
      break;
    case 11:
      if (any) {
        SortSelIndsBySector();
        lstSelected->viewport()->update();
      }
      break;
    default: break;
  }
}

// Rebuilds the list from a query in sector order and then appends the rows the query did not
// return. If A, B, C, D are listed and the query gives C, A, the result is C, A, B, D. The query
// runs before anything is cleared because it takes its keys from the list.
void frmIndicators::SortSelIndsBySector() {
  ui::KeyedListModel& items = lstSelected->Items();
  if (items.Count() == 0) return;
  const bool ius = PrefsRef().lIndicatorSelectBy != 0;
  const IndicatorQuery q = SectorOrderQuery(items.Keys(), PrefsRef().lIndicatorSelectBy);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  if (!rs.IsOpen()) {
    // The list stays as it was rather than losing its items.
    ReportStepError(rs.LastError(), QStringLiteral("SortSelIndsBySector"), false, this);
    return;
  }
  // The items as they are, so that those without a sector keep their place at the end.
  struct Kept {
    QString key;
    QStringList texts;
    QList<qint32> fores;
    QList<int> icons;
  };
  QList<Kept> kept;
  for (int i = 1; i <= items.Count(); ++i) {
    Kept k{items.Key(i), {}, {}, {}};
    // At least the first cell is kept, even if the model reports no columns. The three lists grow
    // together, so one index finds a cell's text, colour and icon.
    for (int c = 0; c < std::max(1, items.ColumnCount()); ++c) {
      k.texts << items.Text(i, c);
      k.fores << items.ForeColor(i, c);
      k.icons << (c == 0 ? items.Icon(i) : items.CellIcon(i, c));
    }
    kept << k;
  }
  // Sorting has to be off before the rows return, or the list would put them back into its own
  // order. It stays off until ToggleListSortOrder or InitializeListView turns it on.
  items.SetSorted(false);
  items.Clear();
  items.BeginFill();
  FillSelectedRows(rs, ius);
  for (const Kept& k : kept) {
    // Rows that came back with the query are skipped, so the remaining ones follow in their former
    // order.
    if (items.Contains(k.key) || !items.Add(k.key, k.texts.value(0), k.icons.value(0), k.icons.value(0)).ok()) continue;
    const int i = items.IndexOf(k.key);
    for (int c = 0; c < k.texts.size(); ++c) {
      // Add has already set text and icon of the first cell; its colour still has to be restored
      // like that of the others.
      if (c > 0) {
        items.SetText(i, c, k.texts[c]);
        items.SetCellIcon(i, c, k.icons[c]);
      }
      items.SetForeColor(i, c, k.fores[c]);
    }
  }
  items.EndFill();
}

// Can be called repeatedly, and eventFilter does so whenever PicSelections changes size. The old
// tips are therefore dropped before new ones are made.
void frmIndicators::SetToolTipParam() {
  ttAutoSelect.reset();
  ClearToolTips(this);
  const QString tip = SetCaption(QStringLiteral("Auto Select"));
  if (App().bUseCustomControls) {
    // Held in a member because the tips must outlast this call.
    ttAutoSelect = std::make_unique<clsToolTip>();
    // On a failure the tips set until then stay; the window works without the rest.
    SetUpWindowTips(*ttAutoSelect, this, {{cmdAllFilter, tip}, {cmdAvlFilter, tip}});
    cmdAllFilter->setProperty("tag", tip);
    cmdAvlFilter->setProperty("tag", tip);
  } else {
    cmdAllFilter->setToolTip(tip);
    cmdAvlFilter->setToolTip(tip);
  }
}

}  // namespace qv
