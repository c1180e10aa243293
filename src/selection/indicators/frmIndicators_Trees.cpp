// The indicator step's classification trees and diagram: their first level, the level read once
// below a chosen node, the options and the node procedures that fill the available list.
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/error/Error.h"
#include "selection/autoselect/StepErrors.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/IndicatorSettings.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"

namespace qv {

namespace {

const char* const kRootTextKeys[7] = {"SECTOR", "GOAL", "CF", "THEME", "Comm_Source", "INSTITUTION", "RIGHT"};

bool OptionOn(int option) {
  return IndicatorSettingsRef().sIndicatorTabs[static_cast<size_t>(option)][0].trimmed().compare(
             QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

bool IsGlobalNode(const QString& gid) { return PrefsRef().bShowGlobalColor && gid.startsWith(QLatin1Char('-')); }

}  // namespace

ui::KeyedTreeView* frmIndicators::TreeOf(int option) const {
  switch (option) {
    case 0: return TV_IND;
    case 1: return TV_GOALS;
    case 3: return TV_Themes;
    case 4: return TV_Sources;
    case 5: return TV_INST;
    case 6: return TV_Rights;
    default: return nullptr;
  }
}

void frmIndicators::SetTheTreeViews() {
  for (int option : {0, 1, 3, 4, 5, 6})
    if (ui::KeyedTreeView* tree = TreeOf(option)) SetTheTreeView(tree);
}

void frmIndicators::SetTheTreeView(ui::KeyedTreeView* tree) {
  tree->SetHideSelection(true);
  tree->SetDragSource(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->viewport()->update();
}

ui::KeyedTreeView* frmIndicators::MakeTree(int option) {
  if (ui::KeyedTreeView* tree = TreeOf(option)) return tree;
  ui::KeyedTreeView** slot = nullptr;
  const char* name = nullptr;
  switch (option) {
    case 0: slot = &TV_IND, name = "TV_IND"; break;
    case 1: slot = &TV_GOALS, name = "TV_GOALS"; break;
    case 3: slot = &TV_Themes, name = "TV_Themes"; break;
    case 4: slot = &TV_Sources, name = "TV_Sources"; break;
    case 5: slot = &TV_INST, name = "TV_INST"; break;
    case 6: slot = &TV_Rights, name = "TV_Rights"; break;
    default: return nullptr;
  }
  auto* tree = new ui::KeyedTreeView(PicSelections);
  tree->setObjectName(QLatin1String(name));
  tree->setMouseTracking(true);
  tree->hide();
  *slot = tree;
  // Set up as the window set up the trees made with it: the font the other views got from
  // setTheFont, the pictures, the tree settings, the events, the place in the focus order (with
  // the other classification views, after its pane's select button) and as a drop source.
  tree->setFont(lstAvailable->font());
  SetTreeImages(tree);
  SetTheTreeView(tree);
  ConnectTree(tree, option);
  NameTree(tree, option);
  QWidget::setTabOrder(cmdAllFilter, tree);
  lstSelected->SetDropSources(DropSources());
  LayoutClassificationViews();
  return tree;
}

void frmIndicators::LoadTreeViews() {
  for (int option = 0; option < 7; ++option) LoadTreeView(option);
}

void frmIndicators::LoadTreeView(int option) {
  if (option < 0 || option > 6 || treeLoaded_[static_cast<size_t>(option)]) return;
  treeLoaded_[static_cast<size_t>(option)] = true;
  MakeTree(option);
  if (!OptionOn(option)) {
    if (option == 2) TV_CF->setEnabled(false);
    return;
  }
  // The first level is read straight from the statement: a record set would copy every row once
  // more only to be thrown away.
  sql::Connection& cn = cnQuorSel();
  sql::Statement st = cn.Prepare(FirstLevelQuery(option));
  if (!st.IsValid()) {
    ReportStepError(cn.LastError(), QStringLiteral("LoadTreeViews"), false, this);
    return;
  }
  if (option == 2) {
    TV_CF->setEnabled(true);
    while (st.Next()) {
      const int box = st.Value(0).toInt() - 1;
      const QString label = st.Value(2).toString();
      if (box < 0 || box > 7 || label.isEmpty()) continue;
      // A label shows "&" as it stands (no access keys on the boxes).
      TV_CF->SetCaption(box, label);
      TV_CF->SetTag(box, st.Value(1).toString());
    }
    if (!st.LastError().ok()) ReportStepError(st.LastError(), QStringLiteral("LoadTreeViews"), false, this);
    return;
  }
  ui::KeyedTreeView* tree = TreeOf(option);
  if (!st.Next()) {
    if (!st.LastError().ok()) ReportStepError(st.LastError(), QStringLiteral("LoadTreeViews"), false, this);
    return;
  }
  ui::KeyedTreeModel& nodes = tree->Nodes();
  nodes.Clear();
  const QString root = RootKeyOf(option);
  nodes.AddNode(QString(), root, SetCaption(QLatin1String(kRootTextKeys[option])), 1, 2);
  // The type letter of level 1 comes from the node query's own table.
  static const char* const kLevel1Types[7] = {"S", "P", "", "T", "R", "A", "C"};
  do {
    const QString id = st.Value(0).toString();
    const QString key = MakeNodeKey(id, QLatin1String(kLevel1Types[option]), nodes.Count());
    if (!nodes.AddNode(root, key, SetCaption(st.Value(1).toString(), nullptr, true), 1, 2).ok()) continue;
    if (IsGlobalNode(st.Value(2).toString())) nodes.SetForeColor(key, PrefsRef().lGlobalColor);
  } while (st.Next());
  if (!st.LastError().ok()) ReportStepError(st.LastError(), QStringLiteral("LoadTreeViews"), false, this);
  tree->SetExpanded(root, true);
}

void frmIndicators::FillTheChildForThisNode(const QString& childSql, const QVariantMap& parameters,
                                            ui::KeyedTreeView* tree, const QString& nodeKey, const QString& childType) {
  ui::KeyedTreeModel& nodes = tree->Nodes();
  if (!nodes.Contains(nodeKey) || nodes.ChildCount(nodeKey) > 0) return;
  sql::Recordset rs = cnQuorSel().Query(childSql, parameters);
  if (!rs.IsOpen()) {
    ReportStepError(rs.LastError(), QStringLiteral("FillTheChildForThisNode"), false, this);
    return;
  }
  QSet<QString> added;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString id = rs.Value(0).toString();
    // One node per child under this parent.
    if (added.contains(id)) continue;
    added.insert(id);
    const QString key = MakeNodeKey(id, childType, nodes.Count());
    if (!nodes.AddNode(nodeKey, key, SetCaption(rs.Value(1).toString(), nullptr, true), 1, 2).ok()) continue;
    if (IsGlobalNode(id)) nodes.SetForeColor(key, PrefsRef().lGlobalColor);
  }
}

void frmIndicators::SetListViewFor(int option, const QString& nodeKey) {
  LoadTreeView(option);
  ui::KeyedTreeView* tree = TreeOf(option);
  if (!tree) return;
  iIndOptionListFilled[static_cast<size_t>(option)] = 1;
  Hourglass wait;
  const ui::KeyedTreeModel& nodes = tree->Nodes();
  const QString parent = nodes.Parent(nodeKey);
  const QString grandparent = parent.isEmpty() ? QString() : nodes.Parent(parent);
  const NodeQuery q =
      NodeQueryFor(option, nodeKey, parent, grandparent, PrefsRef().lIndicatorSelectBy, PrefsRef().sDataExistsFilter);
  if (q.failed) {
    // A node that cannot be told lists nothing, never every indicator.
    InitializeListView(lstAvailable, QStringLiteral("A"));
    // The status line tells it; recorded and logged with its message, so that an error display
    // that is on tells it in the same words, never as a number.
    ErrorRecord record;
    record.code = kErrInvalidArgument;
    record.description = QStringLiteral("The node \"%1\" could not be listed").arg(nodeKey);
    record.procedure = QStringLiteral("SetListViewFor");
    record.messageKey = QStringLiteral("IND_NODE_FAILED");
    ReportError(record);
    ShowStatus(SetCaption(QStringLiteral("IND_NODE_FAILED")));
    return;
  }
  if (!q.childSql.isEmpty()) FillTheChildForThisNode(q.childSql, q.childParameters, tree, nodeKey, q.childType);
  FillAvailableIndicators(q.list);
  tree->setFocus(Qt::OtherFocusReason);
}

void frmIndicators::SetListViewFor_CF(const QString& cfgId) {
  iIndOptionListFilled[2] = 1;
  Hourglass wait;
  const NodeQuery q =
      NodeQueryFor(2, cfgId, QString(), QString(), PrefsRef().lIndicatorSelectBy, PrefsRef().sDataExistsFilter);
  FillAvailableIndicators(q.list);
  TV_CF->setFocus(Qt::OtherFocusReason);
}

void frmIndicators::ShowThisIndicatorOption(int index) {
  if (index < 0 || index > 6) return;
  ShowStatus(lblIndicatorOptions[static_cast<size_t>(index)]->text());
  SetOptionBack(mCurrentIndOptionSelected, IndicatorSettingsRef().vAppBackColor);
  mCurrentIndOptionSelected = index;
  SetOptionTabStop(index);
  SetOptionBack(index, IndicatorSettingsRef().vAppSelBackColor);
  // An option's first level is read when it is first shown.
  LoadTreeView(index);
  for (QWidget* view :
       std::initializer_list<QWidget*>{TV_GOALS, TV_CF, TV_IND, TV_INST, TV_Rights, TV_Sources, TV_Themes})
    if (view) view->hide();
  QWidget* pane = index == 2 ? static_cast<QWidget*>(TV_CF) : TreeOf(index);
  pane->show();
  pane->setFocus(Qt::OtherFocusReason);
  lstAvailable->Items().Clear();
  if (iIndOptionListFilled[static_cast<size_t>(index)] != 0) {
    if (index == 2) {
      if (vCurrentCFLabel >= 0) SetListViewFor_CF(TV_CF->Tag(vCurrentCFLabel));
    } else if (!TreeOf(index)->SelectedNode().isEmpty()) {
      SetListViewFor(index, TreeOf(index)->SelectedNode());
    }
  } else {
    focusNextChild();
  }
  SetSelectionsCaption(index);
}

void frmIndicators::SetOptionTabStop(int index) {
  // The row of classification tabs is one Tab stop, the tab shown: a user passes the row with
  // one Tab and moves within it by the arrows.
  optionRow_->SetCurrent(index);
}

void frmIndicators::ExpandSelectedNode(ui::KeyedTreeView* tree, const QString& key) {
  ui::KeyedTreeModel& nodes = tree->Nodes();
  if (PrefsRef().sCollapseTreeSelections.toUpper() == QLatin1String("TRUE") && !nodes.Parent(key).isEmpty()) {
    const int first = nodes.Position(nodes.FirstSibling(key));
    const int last = nodes.Position(nodes.LastSibling(key));
    for (int p = first; p > 0 && p <= last; ++p) tree->SetExpanded(nodes.KeyAt(p), false);
  }
  tree->SetExpanded(key, true);
  tree->EnsureVisible(key);
}

void frmIndicators::EnableTreePopupSelectAll(ui::KeyedTreeView* tree) {
  IStepHost* host = StepHost();
  if (!host) return;
  const QList<QAction*> entries = host->PopupEntries(QStringLiteral("mnu_PUP_IND_SelectAll"));
  // Select All moves the indicators the available list shows: with none listed (a node without
  // indicators) it would do nothing, so it is disabled rather than offered in vain.
  if (!entries.isEmpty())
    entries[0]->setEnabled((!tree || tree->Nodes().Count() > 0) && lstAvailable->Items().Count() > 0);
}

void frmIndicators::ShowTreePopupInformation(ui::KeyedTreeView* tree) {
  IStepHost* host = StepHost();
  if (!host) return;
  const QList<QAction*> entries = host->PopupEntries(QStringLiteral("mnu_PUP_IND_SelectAll"));
  if (entries.size() < 2) return;
  entries[1]->setVisible(false);
  const QString key = tree->SelectedNode();
  if (key.isEmpty() || tree->Nodes().ChildCount(key) > 0) return;
  // Only the levels that carry an information sheet: a level-3 goal or convention, a theme, a
  // source. A region or upper level never passes for one of those.
  const QString type = NodeTypeOf(key);
  const bool bearing =
      (tree == TV_GOALS && type == QLatin1String("G")) || (tree == TV_Themes && type == QLatin1String("T")) ||
      (tree == TV_Sources && type == QLatin1String("S")) || (tree == TV_Rights && type == QLatin1String("R"));
  entries[1]->setVisible(bearing);
}

}  // namespace qv
