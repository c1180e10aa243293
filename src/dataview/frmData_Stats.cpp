// The statistics page: count, minimum, maximum, average and sample standard deviation of the
// rows the data grid shows, per indicator, per unit and per subgroup, as an outline whose
// indicator rows collapse and expand their group. A group's state is the picture its
// indicator row shows; the row's item data holds how many rows follow it in its group.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "core/Database.h"
#include "dataview/DataViewSettings.h"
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

// The statistics grid's column widths, in characters of the grid's font: the outline's three
// columns, the names, then the count, minimum, maximum, mean and deviation.
constexpr double kStatsWidths[9] = {2, 2, 2, 33, 13, 19, 19, 19, 19};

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
  for (int c = 1; c <= 9; ++c) DataStats->SetColWidthChars(c, kStatsWidths[c - 1]);
  g.SetColHidden(2, true);
  g.SetColHidden(3, true);
  g.SetColAlignment(4, Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 5; c <= 9; ++c) g.SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  SetStatsGridCaptions();
}

void frmData::SetStatsGridCaptions() {
  ui::DataGridModel& g = DataStats->Grid();
  // The figures are written in the settings' default font in every language, at its own size
  // outside English when the settings ask for it, else at the grid's.
  const AppState& a = App();
  ui::CellFont figures;
  figures.name = DataViewSettingsRef().sDefaultFont.trimmed();
  figures.size = DataViewSettingsRef().bUseDefaultFontSize && DataViewSettingsRef().iDefaultFontSize > 0 &&
                         a.sLanguageCode.compare(DataViewSettingsRef().sEnglishColumn, Qt::CaseInsensitive) != 0
                     ? DataViewSettingsRef().iDefaultFontSize
                     : DataStats->font().pointSizeF();
  for (int c = 5; c <= 9; ++c) g.SetColFont(c, figures);
  // The count heading has a key of its own: "Count" names the menus' command that counts.
  static const char* const keys[6] = {"IUS", "STAT COUNT", "Min", "Max", "Avg", "StdDev"};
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
      // The blank row between two indicators is never current: the arrows pass over it.
      g.SetMaxRows(g.MaxRows() + 1);
      g.SetRowEnabled(r, false);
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
  // The current cell starts on the first indicator's name, not on the blank column of signs,
  // its row highlighted whole.
  DataStats->selectionModel()->setCurrentIndex(DataStats->model()->index(0, 3),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmData::FitStatsColumns() {
  const ui::DataGridModel& g = DataStats->Grid();
  if (g.MaxCols() < 9) return;
  const QFontMetrics cells(DataStats->font());
  const QFontMetrics heading(DataStats->horizontalHeader()->font());
  constexpr int kPad = 12;
  // The outline signs with room around them.
  DataStats->setColumnWidth(0, qMax(DataStats->columnWidth(0), DataStats->iconSize().width() + kPad));
  int others = DataStats->columnWidth(0);
  // The figures' columns keep their set widths whatever they hold (a heading or a figure that
  // would be cut widens its column), as long as the names have room; where they have not, the
  // figures' columns give up what their figures do not need.
  int set[5], fit[5];
  for (int c = 5; c <= 9; ++c) {
    QFont font = DataStats->font();
    const ui::CellFont own = g.ColFont(c);
    if (!own.name.isEmpty()) font.setFamily(own.name);
    if (own.size > 0) font.setPointSizeF(own.size);
    const QFontMetrics figures(font);
    int need = heading.horizontalAdvance(g.Text(c, 0)) + kPad;
    for (int r = 1; r <= g.MaxRows(); ++r) need = qMax(need, figures.horizontalAdvance(g.Text(c, r)) + kPad);
    fit[c - 5] = need;
    set[c - 5] = qMax(need, qRound(kStatsWidths[c - 1] * cells.averageCharWidth()) + 6);
  }
  QFont boldFont = DataStats->font();
  boldFont.setBold(true);
  const QFontMetrics bold(boldFont);
  int names = qRound(kStatsWidths[3] * cells.averageCharWidth()) + 6;
  for (int r = 1; r <= g.MaxRows(); ++r) names = qMax(names, bold.horizontalAdvance(g.Text(4, r)) + kPad);
  int spare = DataStats->viewport()->width() - others - names;
  for (int i = 0; i < 5; ++i) spare -= set[i];
  for (int i = 4; i >= 0 && spare < 0; --i) {
    const int give = qMin(set[i] - fit[i], -spare);
    set[i] -= give;
    spare += give;
  }
  for (int c = 5; c <= 9; ++c) {
    DataStats->setColumnWidth(c - 1, set[c - 5]);
    others += set[c - 5];
  }
  // The names take what is left, at least what the longest needs.
  DataStats->setColumnWidth(3, qMax(names, DataStats->viewport()->width() - others));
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

void frmData::DataStats_Minus() {
  // "-" folds the group of the indicator's row it is on, as "+" unfolds it.
  const int row = DataStats->ActiveRow();
  if (row >= 1 && DataStats->Grid().Picture(1, row) == kExpanded) DataStats_Click(1, row);
}

void frmData::DataStats_KeyDown(int& keyCode, int shift) {
  // Space and Return on an indicator's row fold or unfold its group, as a click on its sign.
  // The outline's keys are a tree's: Right and + unfold a folded group, Right on an unfolded
  // one goes to its first row; Left folds an unfolded group, and on a row of a group goes to the
  // group's own row.
  constexpr int kLeft = 37, kRight = 39, kPlus = 43;
  const bool plus = keyCode == kPlus && (shift & ~1) == 0;  // Shift makes "+" on some keyboards
  if (!plus && (shift != 0 || (keyCode != 32 && keyCode != 13 && keyCode != kLeft && keyCode != kRight))) return;
  const ui::DataGridModel& g = DataStats->Grid();
  const int row = DataStats->ActiveRow();
  if (row < 1) return;
  const QString sign = g.Picture(1, row);
  const auto go = [this](int to) {
    const QModelIndex at = DataStats->model()->index(to - 1, qMax(0, DataStats->currentIndex().column()));
    DataStats->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DataStats->scrollTo(at);
  };
  if (keyCode == 32 || keyCode == 13) {
    if (sign.isEmpty()) return;
    DataStats_Click(1, row);
  } else if (keyCode == kRight || plus) {
    if (sign == kCollapsed) {
      DataStats_Click(1, row);
    } else if (sign == kExpanded && keyCode == kRight && g.RowItemData(row) > 0 && row < g.MaxRows()) {
      go(row + 1);
    } else if (sign.isEmpty() && keyCode == kRight) {
      return;  // a row of a group: the grid's own Right moves to the next column
    }
  } else {  // Left
    if (sign == kExpanded) {
      DataStats_Click(1, row);
    } else if (sign.isEmpty()) {
      int head = row - 1;
      while (head >= 1 && g.Picture(1, head).isEmpty()) --head;
      if (head < 1 || head + g.RowItemData(head) < row) return;
      go(head);
    }
  }
  keyCode = 0;
}

}  // namespace qv
