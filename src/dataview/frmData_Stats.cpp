// The statistics page: count, minimum, maximum, average and sample standard deviation of the
// rows the data grid shows, per indicator, per unit and per subgroup, as an outline whose
// indicator rows collapse and expand their group. A group's state is the picture its
// indicator row shows; the row's item data holds how many rows follow it in its group.
#include <QApplication>
#include <QHeaderView>

#include "core/Database.h"
#include "ui/Messages.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "dataview/DataViewState.h"
#include "dataview/frmData.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/DataGridView.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

const QString kExpanded = QStringLiteral("minus");
const QString kCollapsed = QStringLiteral("plus");

// The grid hidden while it is filled or folded (one redraw instead of one per row), with the
// focus given back to it when it had it: hiding the focused grid sends the focus on to the next
// control, the toolbar's Back button, where the user's next Space would leave the step.
class HiddenWhileChanged {
 public:
  explicit HiddenWhileChanged(QWidget* grid) : grid_(grid), focused_(grid->hasFocus()) { grid_->hide(); }
  ~HiddenWhileChanged() {
    grid_->show();
    if (focused_) grid_->setFocus(Qt::OtherFocusReason);
  }
  HiddenWhileChanged(const HiddenWhileChanged&) = delete;
  HiddenWhileChanged& operator=(const HiddenWhileChanged&) = delete;

 private:
  QWidget* grid_;
  bool focused_;
};

// One level of the summary over the figures of each selected series and source (the rows of
// "SeriesFigures"); `level` 0 indicator, 1 unit, 2 subgroup. The level is a column of its own,
// so a unit or subgroup really named "--" is still told apart from the placeholder. A level's
// average and standard deviation come from its series' counts, averages and sums of squared
// deviations (each series' deviations taken again from the level's average), as over its
// values themselves.
QString StatsLevelSelect(int level) {
  static const char* const heads[3] = {
      " SELECT IndicatorGId, [Indicator], '--' as Unit, '--' as Subpop, ",
      " SELECT IndicatorGId, [Indicator], Unit, '--' as Subpop, ",
      " SELECT IndicatorGId, [Indicator], Unit, Subpop, ",
  };
  static const char* const tails[3] = {
      " '--' as UnitGId, '--' as SubpopGId, 0 AS Lvl ",
      " UnitGId, '--' as SubpopGId, 1 AS Lvl ",
      " UnitGId, SubpopGId, 2 AS Lvl ",
  };
  static const char* const keys[3] = {
      "IndicatorGId, [Indicator]",
      "IndicatorGId, [Indicator], Unit, UnitGId",
      "IndicatorGId, [Indicator], Unit, Subpop, UnitGId, SubpopGId",
  };
  const QString key = QString::fromLatin1(keys[level]);
  return QString::fromLatin1(heads[level]) +
         QStringLiteral(
             "Sum(N) AS CountOfDatavalue, Min(Lo) AS MinOfDatavalue, Max(Hi) AS MaxOfDatavalue, "
             "Format(Sum(N * Mean) / Sum(N),'#.00') AS AvgOfDatavalue, "
             "Format(CASE WHEN Sum(N) > 1 THEN sqrt(Sum(M2 + N * (Mean - LevelMean) * (Mean - LevelMean)) / "
             "(Sum(N) - 1)) END,'#.00') AS StDevOfDatavalue, ") +
         QString::fromLatin1(tails[level]) +
         QStringLiteral(
             " FROM (SELECT *, Sum(N * Mean) OVER (PARTITION BY %1) / Sum(N) OVER (PARTITION BY %1) "
             "AS LevelMean FROM SeriesFigures) GROUP BY %1 ")
             .arg(key);
}

}  // namespace

QString StatsQuery(const DataFilter& filter, QVariantMap* bindings) {
  // The rows are read once, summed up per selected series and source (grouped on numbers);
  // the three levels are summed up from those few sums. The view's lists are bound: under the
  // most-recent filter, at a million rows, a hundred thousand numbers.
  SelectionDataQuery rows(QStringLiteral(
      "D.IUSNId AS IUSNId, D.SourceNId AS SourceNId, Count(D.Datavalue) AS N, Min(D.Datavalue) AS Lo, "
      "Max(D.Datavalue) AS Hi, Avg(D.Datavalue) AS Mean, VarP(D.Datavalue) * Count(D.Datavalue) AS M2"));
  rows.Filter(filter).GroupBy(QStringLiteral("D.IUSNId, D.SourceNId"));
  if (bindings) *bindings = rows.Bindings();
  const QString perSeries = rows.Sql();
  // Each series' names as the rows of the grid take them: from its selected pair.
  const QString figures = SelectedPairsQuery(
      QStringLiteral("IUS.IndicatorGId AS IndicatorGId, IUS.[Indicator] AS [Indicator], IUS.Unit AS Unit, "
                     "IUS.UnitGId AS UnitGId, IUS.Subpop AS Subpop, IUS.SubpopGId AS SubpopGId, S.N AS N, S.Lo AS Lo, "
                     "S.Hi AS Hi, S.Mean AS Mean, S.M2 AS M2"),
      QStringLiteral("SeriesSums"));
  // Each indicator's rows together: its own row, then each unit's row followed by the unit's
  // subgroup rows.
  return QStringLiteral("WITH SeriesSums AS (") + perSeries + QStringLiteral("), SeriesFigures AS (") + figures +
         QStringLiteral(") SELECT * FROM (") + StatsLevelSelect(0) + QStringLiteral(" UNION ALL ") +
         StatsLevelSelect(1) + QStringLiteral(" UNION ALL ") + StatsLevelSelect(2) +
         QStringLiteral(") ORDER BY [Indicator], IndicatorGId, Lvl > 0, Unit, UnitGId, Lvl, Subpop, SubpopGId");
}

void frmData::ClearStatsGrid() {
  ui::DataGridModel& g = DataStats->Grid();
  g.ClearRange(-1, -1, -1, -1);
  g.SetMaxRows(0);
  g.SetMaxCols(9);
}

void frmData::ResetStatsGrid() {
  HiddenWhileChanged hidden(DataStats);
  ClearStatsGrid();
  ui::DataGridModel& g = DataStats->Grid();
  static const double widths[9] = {2, 2, 2, 33, 13, 19, 19, 19, 19};
  for (int c = 1; c <= 9; ++c) DataStats->SetColWidthChars(c, widths[c - 1]);
  g.SetColHidden(2, true);
  g.SetColHidden(3, true);
  g.SetColAlignment(4, Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 5; c <= 9; ++c) g.SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  SetStatsGridCaptions();
}

void frmData::SetStatsGridCaptions() {
  ui::DataGridModel& g = DataStats->Grid();
  static const char* const keys[6] = {"IUS", "Count", "Min", "Max", "Avg", "StdDev"};
  for (int c = 1; c <= 3; ++c) g.SetText(c, 0, QString());
  for (int c = 4; c <= 9; ++c) g.SetText(c, 0, GetString(QString::fromLatin1(keys[c - 4])).remove(QLatin1Char('&')));
}

void frmData::DrawStats() {
  // The summary is one query over every row of the view: on a large result it takes seconds,
  // read on the worker. The grid shows the last figures until the new ones are there.
  auto read = std::make_shared<sql::Recordset>();
  QVariantMap bindings;
  const QString query = StatsQuery(dataview::DataViewStateRef().Filter(), &bindings);
  RunRead(
      QStringLiteral("DrawStats"),
      [read, query, bindings](sql::Connection& cn, sql::ReadProgress&) -> sql::Error {
        *read = cn.Query(query, bindings);
        return read->IsOpen() ? sql::Error() : sql::StepFailure(!read->LastError().ok() ? read->LastError() : cn.LastError());
      },
      [this, read](const sql::ReadWorker::Outcome& outcome) {
        if (outcome.cancelled) return;
        if (!outcome.error.ok()) {
          ReportFailure(FailureOf(outcome.error, QStringLiteral("DrawStats"), QStringLiteral("DATA STATS FAILED")));
          return;
        }
        bStatsOutOfDate = false;
        FillStats(*read);
      });
}

void frmData::FillStats(sql::Recordset& rs) {
  // The grid may have the focus: Ctrl+Tab put it there while the figures were read.
  ResetStatsGrid();
  if (rs.Eof()) return;
  HiddenWhileChanged hidden(DataStats);
  StepProgress progress(qMax(1, rs.RecordCount() - 1));
  ui::DataGridModel& g = DataStats->Grid();
  int r = 1, groupStart = 1, inGroup = 0;
  QString previous;
  auto closeGroup = [&] {
    g.SetRowItemData(groupStart, inGroup - 1);
    ShowHideRows(groupStart);
  };
  bool first = true;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString gid = rs.Value(0).toString();
    if (!first && gid != previous) {
      closeGroup();
      g.SetMaxRows(g.MaxRows() + 1);
      ++r;
      groupStart = r;
      inGroup = 0;
    }
    first = false;
    previous = gid;
    g.SetMaxRows(g.MaxRows() + 1);
    const int level = rs.Value(11).toInt();
    QString indent, label;
    QString elementGid;
    ui::CellFont font;
    if (level == 0) {
      label = rs.Value(1).toString();
      elementGid = gid;
      font.bold = true;
      g.SetFont(4, r, 4, r, font);
      g.SetPicture(1, r, kExpanded);
    } else if (level == 1) {
      indent = QStringLiteral("   ");
      label = rs.Value(2).toString();
      elementGid = rs.Value(9).toString();
      font.italic = true;
      g.SetFont(4, r, 4, r, font);
    } else {
      indent = QStringLiteral("      ");
      label = rs.Value(3).toString();
      elementGid = rs.Value(10).toString();
    }
    g.SetText(4, r, indent + SetCaption(label, nullptr, true));
    if (elementGid.startsWith(QLatin1Char('-')) && PrefsRef().bShowGlobalColor)
      g.SetForeColor(4, r, 4, r, PrefsRef().lGlobalColor);
    for (int f = 4; f <= 8; ++f) g.SetText(f + 1, r, GetNumberFormat(rs.Value(f)));
    if (level == 0) g.SetBackColor(1, r, 9, r, 225 + 225 * 256 + 225 * 65536);
    if (level == 1) g.SetBackColor(1, r, 9, r, 240 + 240 * 256 + 240 * 65536);
    progress.Set(r);
    ++r;
    ++inGroup;
  }
  closeGroup();
  FitStatsColumns();
}

void frmData::FitStatsColumns() {
  const ui::DataGridModel& g = DataStats->Grid();
  if (g.MaxCols() < 9) return;
  const QFontMetrics cells(DataStats->font());
  QFont boldFont = DataStats->font();
  boldFont.setBold(true);
  const QFontMetrics bold(boldFont);
  const QFontMetrics heading(DataStats->horizontalHeader()->font());
  constexpr int kPad = 12;
  // The outline signs with room around them.
  DataStats->setColumnWidth(0, qMax(DataStats->columnWidth(0), DataStats->iconSize().width() + kPad));
  int others = DataStats->columnWidth(0);
  for (int c = 5; c <= 9; ++c) {
    int need = heading.horizontalAdvance(g.Text(c, 0)) + kPad;
    for (int r = 1; r <= g.MaxRows(); ++r) need = qMax(need, bold.horizontalAdvance(g.Text(c, r)) + kPad);
    DataStats->setColumnWidth(c - 1, need);
    others += need;
  }
  // The names take what is left; they are at least as wide as set, and wider still when the
  // longest needs it and the grid has the room.
  const int least = qRound(33.0 * cells.averageCharWidth()) + 6;
  const int free = DataStats->viewport()->width() - others;
  DataStats->setColumnWidth(3, qMax(least, free));
}

void frmData::ShowHideRows(int row) {
  ui::DataGridModel& g = DataStats->Grid();
  const QString picture = g.Picture(1, row);
  bool hide = false;
  if (picture == kExpanded) {
    g.SetPicture(1, row, kCollapsed);
    hide = true;
  } else if (picture == kCollapsed) {
    g.SetPicture(1, row, kExpanded);
  } else {
    return;
  }
  DataStats->SetRedraw(false);
  const int count = g.RowItemData(row);
  for (int r = row + 1; r <= row + count && r <= g.MaxRows(); ++r) g.SetRowHidden(r, hide);
  DataStats->SetRedraw(true);
}

void frmData::DataStats_Click(int col, int row) {
  if (col != 1 || row < 1 || DataStats->Grid().Picture(1, row).isEmpty()) return;
  HiddenWhileChanged hidden(DataStats);
  ShowHideRows(row);
}

void frmData::DataStats_KeyDown(int& keyCode, int shift) {
  // Space and Return on an indicator's row fold or unfold its group, as a click on its sign.
  if (shift != 0 || (keyCode != 32 && keyCode != 13)) return;
  const int row = DataStats->ActiveRow();
  if (row < 1 || DataStats->Grid().Picture(1, row).isEmpty()) return;
  DataStats_Click(1, row);
  keyCode = 0;
}

}  // namespace qv
