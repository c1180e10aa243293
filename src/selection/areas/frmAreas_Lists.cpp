// The area step's lists and region tree: filling them, the users' actions on them, and the four
// operations that keep _SelArea, the code set and the selected list equal.
#include <QAction>
#include <QCursor>
#include <optional>

#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/sql/Connection.h"
#include "selection/areas/AreaQueries.h"
#include "selection/areas/frmAreas.h"
#include "selection/autoselect/SelectionState.h"
#include "ui/Seams.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/InputCodes.h"

namespace qv::areas {

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;
constexpr int kKeyA = 65;
// The key handlers compare the shift state with this value for equality, so Ctrl held with another
// modifier does not match the Ctrl shortcuts.
constexpr int kCtrl = 2;

// A GId that starts with "-" counts as global only while the colour preference is on; with it off,
// every row and node keeps its default colour.
bool IsGlobal(const QString& gid) { return PrefsRef().bShowGlobalColor && gid.startsWith(QLatin1Char('-')); }

}  // namespace

// Empties the list and gives it its two columns, name and ID, sorted. Callers use it before a
// fill, and RemoveSelectedAreas uses it to clear the chosen list, so calling it always drops the
// rows.
void frmAreas::InitializeListView(ui::KeyedListView* list) {
  // Hidden while it is set up, which moves the keyboard focus on from a list that has it; a
  // list without the focus is set up in place, which looks the same and spares showing its
  // header, viewport and scroll bars again.
  if (list->hasFocus()) list->hide();
  ui::KeyedListModel& m = list->Items();
  m.Clear();
  m.SetSorted(true);
  m.SetSortOrder(0);
  list->SetMultiSelect(true);
  list->SetHideColumnHeaders(false);
  list->SetHideSelection(true);
  // Twips, with 300 pixels standing in while the list has no width yet. The name column gets two
  // thirds less 100 and the ID column one third: a width of 4500 gives 2900 and 1500.
  const int width = PxToTwips(list->width() > 0 ? list->width() : 300);
  const QString name = GetString(QStringLiteral("Comm_Area Name")), id = GetString(QStringLiteral("Comm_Area Id"));
  // Columns that are already as they would be made again are kept: making them anew resets
  // the view and its header once more for nothing.
  const bool asMade = m.ColumnCount() == 2 && m.ColumnText(1) == name && m.ColumnText(2) == id &&
                      m.ColumnWidth(1) == width / 3 * 2 - 100 && m.ColumnWidth(2) == width / 3 &&
                      m.ColumnTag(1) == QLatin1String("ASC") && m.ColumnTag(2).isEmpty() && m.ColumnIcon(1) == 1 &&
                      m.ColumnIcon(2) == 0;
  if (!asMade) {
    m.ClearColumns();
    m.AddColumn(name, width / 3 * 2 - 100);
    m.AddColumn(id, width / 3);
    // The tag and icon set here are the ones asMade tests for, as are the widths above. Change
    // them in both places, or the columns are rebuilt on each call.
    m.SetColumnTag(1, QStringLiteral("ASC"));
    m.SetColumnIcon(1, 1);
  }
  // On the map option the map stands where the available list was: the list stays hidden.
  if (list != lstAvailable1 || iCurrentAreaOption != 1) list->show();
}

// Adds the current record as one row keyed "A" plus the NId, which NIdsOfKeys later turns back
// into IDs. Tree nodes are keyed "A" plus the AreaID instead, so the two kinds of key must not be
// mixed.
void frmAreas::AddAreaRow(ui::KeyedListView* list, const sql::Recordset& rs) {
  const QVariant nid = rs.Value(QStringLiteral("AreaNId"));
  if (nid.isNull() || nid.toString().isEmpty()) return;
  ui::KeyedListModel& m = list->Items();
  const QString key = QStringLiteral("A") + nid.toString();
  // A refused key ends here, before IndexOf, so the tag, ID and colour are never written for a row
  // that was not added.
  if (!m.Add(key, SetCaption(rs.Value(QStringLiteral("AreaName")).toString(), nullptr, true), 1, 1).ok()) return;
  const int i = m.IndexOf(key);
  const QString gid = rs.Value(QStringLiteral("AreaGId")).toString();
  m.SetTag(i, gid);
  m.SetText(i, 1, rs.Value(QStringLiteral("AreaID")).toString());
  if (IsGlobal(gid)) {
    m.SetForeColor(i, 0, PrefsRef().lGlobalColor);
    m.SetForeColor(i, 1, PrefsRef().lGlobalColor);
  }
}

// Reads one level of areas and puts each record in two places: as a child node of the tree and as
// a row of the available list. A blank key stands for the root node "___".
void frmAreas::FillAreasForThisRegion(const QString& key) {
  Hourglass wait;
  const QString parent = key.trimmed().isEmpty() ? QStringLiteral("___") : key;
  // The query wants the bare code, so the leading "A" of the node key is cut off: "AAFR" becomes
  // "AFR". A blank key passes an empty code.
  const AreaQuery q =
      ChildAreasQuery(key.trimmed().isEmpty() ? QString() : key.trimmed().mid(1), PrefsRef().sDataExistsFilter);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  // Checked before the list is emptied, so a failed query leaves the tree and the available list
  // as they were.
  if (!rs.IsOpen()) {
    ReportStepFailure(QStringLiteral("Areas - FillAreasForThisRegion"));
    return;
  }
  InitializeListView(lstAvailable1);
  ui::KeyedTreeModel& nodes = TV_Areas->Nodes();
  ui::KeyedListModel& items = lstAvailable1->Items();
  // The bar counts the rows of a level that has any.
  std::optional<StepProgress> progress;
  if (!rs.Eof()) progress.emplace(rs.RecordCount());
  int done = 0;
  items.BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString id = rs.Value(QStringLiteral("AreaID")).toString();
    const QString gid = rs.Value(QStringLiteral("AreaGId")).toString();
    const QString nodeKey = QStringLiteral("A") + id;
    // A node the tree refuses is skipped, but its row is still listed below.
    if (nodes.AddNode(parent, nodeKey, SetCaption(rs.Value(QStringLiteral("AreaName")).toString(), nullptr, true), 1, 2)
            .ok()) {
      nodes.SetTag(nodeKey, gid);
      if (IsGlobal(gid)) nodes.SetForeColor(nodeKey, PrefsRef().lGlobalColor);
    }
    AddAreaRow(lstAvailable1, rs);
    // The dereference relies on the test above the loop: the body runs only when there is a first
    // record, and then progress was created.
    progress->Set(++done);
  }
  items.EndFill();
  progress.reset();
  selection::SelectionStateRef().bSelectionChanged = true;
  // Expanded only now that the children exist. Selecting the parent also decides which area
  // TV_Areas_NodeClick shows on the map afterwards.
  TV_Areas->SetExpanded(parent, true);
  TV_Areas->SetSelectedNode(parent);
}

// Answers from the nodes already in the tree, without a query, so a branch that was never opened
// gives an empty list.
QStringList frmAreas::LoadedChildCodes(const QString& key) const {
  QStringList codes;
  for (const QString& child : TV_Areas->Nodes().Children(key)) codes << child.mid(1);
  return codes;
}

// Lists the given codes without touching the tree. The list is emptied before the result is
// checked, so a failed query leaves it empty, unlike FillAreasForThisRegion.
void frmAreas::ListAreasOfCodes(const QStringList& codes) {
  const AreaQuery q = AreasOfCodesQuery(codes);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  InitializeListView(lstAvailable1);
  if (!rs.IsOpen()) {
    ReportStepFailure(QStringLiteral("TV_Areas_NodeClick"));
    return;
  }
  lstAvailable1->Items().BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) AddAreaRow(lstAvailable1, rs);
  lstAvailable1->Items().EndFill();
}

void frmAreas::ShowTreePopup(const QString& key, const QPoint& at) {
  if (key.isEmpty() || TV_Areas->Nodes().Count() == 1) return;
  EnableDisableAreaLevelOptions(key);
  if (IStepHost* host = StepHost()) host->ShowPopup(QStringLiteral("mnu_POPUP_AREA_OPTIONS"), at);
  if (AreaMap->isVisible()) AreaMap->refresh();
}

// A node without children is read from the database; one whose children are loaded only has them
// listed again. A node that has no areas below it is therefore queried at each click.
void frmAreas::TV_Areas_NodeClick(const QString& key) {
  if (key.isEmpty()) return;
  ui::KeyedTreeModel& nodes = TV_Areas->Nodes();
  Status(nodes.Text(key));
  // The button is kept as text. Anything that does not read as 1 opens the popup and neither loads
  // nor lists areas.
  if (sTreeMouseButton.toInt() != 1) {
    ShowTreePopup(key, QCursor::pos());
    return;
  }
  if (nodes.ChildCount(key) == 0) {
    FillAreasForThisRegion(key);
    if (PrefsRef().sCollapseTreeSelections.toUpper() == QLatin1String("TRUE")) {
      const QString parent = nodes.Parent(key);
      if (parent.isEmpty()) return;
      // The siblings include the clicked node itself, which is why it is expanded again after this
      // loop.
      for (const QString& sibling : nodes.Children(parent)) TV_Areas->SetExpanded(sibling, false);
    }
    TV_Areas->SetExpanded(key, true);
    TV_Areas->EnsureVisible(key);
  } else {
    ListAreasOfCodes(LoadedChildCodes(key));
  }
  const QString selected = TV_Areas->SelectedNode();
  // The root "___" has no area code, so it is never sent to the map; other keys lose their leading
  // "A".
  if (!selected.isEmpty() && selected != QLatin1String("___") && AreaMap->isVisible())
    ShowMapForThisArea(selected.mid(1));
}

void frmAreas::EnableDisableAreaLevelOptions(const QString& key) {
  IStepHost* host = StepHost();
  if (!host) return;
  // The level is judged by the length of the code, which is the key without its first character:
  // "AAFRKEN" gives 6.
  const LevelMenuStates s = LevelMenuStatesFor(static_cast<int>(key.size()) - 1, PrefsRef().lDataExistsMode);
  const QList<QAction*> levels = host->PopupEntries(QStringLiteral("mnu_popup_Area_sel_Options"));
  static const char* const submenus[] = {"mnu_popup_Area_Regions_Options", "mnu_popup_Area_Countries_Options",
                                         "mnu_popup_Area_1SubNat_Options", "mnu_popup_Area_2SubNat_Options",
                                         "mnu_popup_Area_3SubNat_Options", "mnu_popup_Area_4SubNat_Options",
                                         "mnu_popup_Area_5SubNat_Options", "mnu_popup_Area_6SubNat_Options",
                                         "mnu_popup_Area_7SubNat_Options", "mnu_popup_Area_8SubNat_Options"};
  for (int i = 0; i < 10; ++i) {
    // The size checks let a menu hold fewer entries than the ten levels, or a submenu fewer than
    // two.
    if (i < levels.size()) levels[i]->setEnabled(s.level[i]);
    const QList<QAction*> sub = host->PopupEntries(QString::fromLatin1(submenus[i]));
    if (sub.size() > 0) sub[0]->setEnabled(s.allEntry);
    if (sub.size() > 1) sub[1]->setEnabled(s.dataEntry);
  }
}

void frmAreas::ShowAvailableAreas(const QList<AreaListItem>& found) {
  InitializeListView(lstAvailable1);
  ui::KeyedListModel& m = lstAvailable1->Items();
  m.BeginFill();
  for (const AreaListItem& item : found) {
    // The key must have the form AddAreaRow uses, since AddAvailableAreas passes the keys of this
    // list to NIdsOfKeys whichever way it was filled.
    if (!m.Add(item.key, item.text, 1, 1).ok()) continue;
    const int i = m.IndexOf(item.key);
    m.SetTag(i, item.tag);
    m.SetText(i, 1, item.areaId);
    if (item.colour.isValid()) {
      m.SetForeColor(i, 0, ui::OleFromColor(item.colour));
      m.SetForeColor(i, 1, ui::OleFromColor(item.colour));
    }
  }
  m.EndFill();
}

// ---- users' actions on the lists ----

void frmAreas::OnAvailableKey(int& key, int shift) {
  if (lstAvailable1->Items().Count() == 0) return;
  // Enter adds the one selected row; Ctrl+Right adds every highlighted row.
  if (key == kKeyEnter && shift != kCtrl) {
    AddAreasToSelection(NIdsOfKeys({lstAvailable1->SelectedKey()}));
    RefillSelectedAreas();
  } else if (key == kKeyRight && shift == kCtrl) {
    AddAvailableAreas(true);
  } else if (key == kKeyA && shift == kCtrl) {
    lstAvailable1->HighlightAll();
  } else {
    return;
  }
  // Zeroed only when a shortcut was acted on; other keys go back to the caller unchanged.
  key = 0;
  lstAvailable1->viewport()->update();
}

void frmAreas::OnSelectedKey(int& key, int shift) {
  if (lstSelected1->Items().Count() == 0) return;
  // Delete works with any modifier, Left only with Ctrl.
  if (key == kKeyDelete || (key == kKeyLeft && shift == kCtrl)) {
    RemoveSelectedAreas(true);
  } else if (key == kKeyA && shift == kCtrl) {
    lstSelected1->HighlightAll();
  } else {
    return;
  }
  key = 0;
  lstSelected1->viewport()->update();
}

void frmAreas::OnDrop(QObject*) {
  // Judged by the last press, whatever was dragged.
  if (!oDragSource) return;
  if (oDragSource == TV_Areas) {
    // Dropping from the tree adds the loaded children of the selected node, not the node itself;
    // without loaded children nothing is added.
    const QStringList codes = LoadedChildCodes(TV_Areas->SelectedNode());
    if (codes.isEmpty()) return;
    const AreaQuery q = AreaNIdsOfCodesQuery(codes);
    // Tree keys carry area codes while the selection works on NIds, so the codes are looked up
    // first.
    const QList<qint64> nids = NIdsOf(cnQuorSel().Query(q.sql, q.parameters));
    if (nids.isEmpty()) return;
    if (AddAreasToSelection(nids)) RefillSelectedAreas();
  } else if (oDragSource == lstAvailable1 && lstAvailable1->Items().Count() > 0) {
    AddAvailableAreas(true);
  }
}

// ---- the selection ----

void frmAreas::AddAvailableAreas(bool onlyHighlighted) {
  Hourglass wait;
  const ui::KeyedListModel& m = lstAvailable1->Items();
  QStringList keys;
  // Rows are numbered from 1, so the loop includes Count().
  for (int i = 1; i <= m.Count(); ++i)
    if (!onlyHighlighted || lstAvailable1->IsHighlighted(i)) keys << m.Key(i);
  if (keys.isEmpty()) return;
  if (!AddAreasToSelection(NIdsOfKeys(keys))) return;
  RefillSelectedAreas();
  if (AreaMap->isVisible()) AreaMap->refresh();
}

// Writes the selection but does not touch the chosen list; callers follow it with
// RefillSelectedAreas to bring the list into line.
bool frmAreas::AddAreasToSelection(const QList<qint64>& nids) {
  if (selection_.Add(cnQuorSel(), nids)) return true;
  ReportStepFailure(QStringLiteral("AddAreasToSelection"), true);
  return false;
}

// Adds rows for the chosen codes without emptying the list first, so it serves additions only;
// RemoveSelectedAreas takes rows out itself.
void frmAreas::RefillSelectedAreas() {
  if (selection_.IsEmpty()) return;
  sql::Recordset rs = selection_.RowsOfCodes(cnQuorSel());
  // Set before the result is checked, so the change is marked even when the rows cannot be read.
  selection::SelectionStateRef().bSelectionChanged = true;
  if (!rs.IsOpen()) {
    ReportStepFailure(QStringLiteral("RefillSelectedAreas"));
    return;
  }
  ui::KeyedListModel& m = lstSelected1->Items();
  m.BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) AddAreaRow(lstSelected1, rs);
  m.EndFill();
  lstSelected1->viewport()->update();
}

void frmAreas::RemoveSelectedAreas(bool onlyHighlighted) {
  selection::SelectionStateRef().bSelectionChanged = true;
  if (!onlyHighlighted) {
    if (!selection_.RemoveAll(cnQuorSel())) {
      ReportStepFailure(QStringLiteral("RemoveSelectedAreas"), true);
      return;
    }
    InitializeListView(lstSelected1);
  } else {
    // Rows are removed by key rather than by index, because indexes shift as rows go.
    const QStringList keys = lstSelected1->HighlightedKeys();
    if (!keys.isEmpty()) {
      // The table first: only a removal that committed leaves the list.
      if (!selection_.Remove(cnQuorSel(), NIdsOfKeys(keys))) {
        ReportStepFailure(QStringLiteral("RemoveSelectedAreas"), true);
        return;
      }
      for (const QString& key : keys) lstSelected1->Items().Remove(key);
    }
    // The list takes the focus even when nothing was highlighted.
    lstSelected1->setFocus();
  }
  lstSelected1->viewport()->update();
  if (AreaMap->isVisible()) AreaMap->refresh();
}

}  // namespace qv::areas
