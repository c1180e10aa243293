// Indicator auto selection: the selection replaced by the IUS rows with data, optionally only
// data of the selected periods and areas. The work tables, the result query and the new
// selection run in one transaction: a failure or a cancel leaves the selection as it was.
#include <QPushButton>

#include "core/Database.h"
#include "core/State.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/StepErrors.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/queries/IndicatorSelection.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/StepWindow.h"

namespace qv {

void frmIndicators::cmdAllFilter_Click() { AutoSelect(false); }

void frmIndicators::cmdAvlFilter_Click() { AutoSelect(true); }

void frmIndicators::AutoSelect(bool fromAvailable) {
  const QString procedure = fromAvailable ? QStringLiteral("cmdAvlFilter_Click") : QStringLiteral("cmdAllFilter_Click");
  if (fromAvailable && lstAvailable->Items().Count() == 0) return;
  sql::Connection& cn = cnQuorSel();
  // The shared question, mode 0: which of the period and area selections restrict the result.
  const AutoSelectChoice choice = AskAutoSelect(
      autoselect::kIndicators, !cn.Scalar(QStringLiteral("SELECT TimePeriodNId FROM _SelTimePeriod LIMIT 1")).isNull(),
      !cn.Scalar(QStringLiteral("SELECT AreaNId FROM _SelArea LIMIT 1")).isNull());
  if (!choice.proceed) return;
  const bool timeOn = choice.first, areaOn = choice.second;

  Hourglass wait;
  // The stages on the main window's progress bar: the query, its rows read, the rows written.
  StepProgress progress(100);
  const bool ius = PrefsRef().lIndicatorSelectBy != 0;
  const AutoSelectPlan plan =
      AutoSelectPlanFor(fromAvailable, fromAvailable ? lstAvailable->Items().Keys() : QStringList(), timeOn, areaOn,
                        mCurrentIndOptionSelected, PrefsRef().lIndicatorSelectBy, PrefsRef().sDataExistsFilter);
  sql::Recordset rs;
  {
    sql::Transaction changes(cn);
    bool ok = changes.IsOpen();
    for (const IndicatorQuery& s : plan.workStatements) ok = ok && cn.Execute(s.sql, s.parameters);
    progress.Set(20);
    if (ok) {
      rs = cn.Query(plan.result.sql, plan.result.parameters);
      ok = rs.IsOpen();
      if (!ok) cn.SetLastError(rs.LastError());
    }
    progress.Set(40);
    QStringList found;
    for (; ok && !rs.Eof(); rs.MoveNext()) found << rs.Value(0).toString();
    progress.Set(found.isEmpty() ? 100 : 60);
    ok = ok && ClearSelection(cn) &&
         (found.isEmpty() || cn.Execute(AutoSelectInsertStatement(),
                                        QVariantMap{{QStringLiteral(":ids"), SelectionIdArray(found, true)}}));
    if (!ok || !changes.Commit()) {
      // A selection that could not be replaced is the user's to know: it stays as it was.
      ReportStepError(cn.LastError(), procedure, true, this);
      return;
    }
  }

  // The table holds the new selection: the list follows it.
  selection::SelectionStateRef().bSelectionChanged = true;
  InitializeListView(lstSelected, QStringLiteral("S"));
  ui::KeyedListModel& items = lstSelected->Items();
  items.BeginFill();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const QString gid = rs.Value(1).toString();
    if (ius)
      AddListItem(lstSelected, QStringLiteral("I") + rs.Value(0).toString(), rs.Value(4).toString(), gid,
                  rs.Value(5).toString(), rs.Value(2).toString(), rs.Value(6).toString(), rs.Value(3).toString());
    else
      AddListItem(lstSelected, QStringLiteral("I") + gid, rs.Value(4).toString(), gid);
  }
  items.EndFill();
  if (!fromAvailable) {
    QWidget* pane = mCurrentIndOptionSelected == 2 ? static_cast<QWidget*>(TV_CF) : TreeOf(mCurrentIndOptionSelected);
    if (pane) pane->setFocus(Qt::OtherFocusReason);
  }
  // Nothing found: said in the status bar, without holding the window up, and after the focus
  // moved, whose own status text would otherwise hide it at once.
  if (rs.RecordCount() == 0) ShowStatus(SetCaption(QStringLiteral("031")));
}

}  // namespace qv
