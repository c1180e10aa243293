// Scripted edits of the legend grid per column and method, colour smoothing, and SaveData per
// shape kind: what the grid shows after each edit and what _MapData holds after the save.
#include <gtest/gtest.h>

#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/sql/Recordset.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

const QStringList kOneToEight{"1", "2", "3", "4", "5", "6", "7", "8"};

// A legend of 1..8 in `classes` equal-count classes, then the method list moved to `method`
// as the wizard's start leaves it (the applied method follows the list).
std::unique_ptr<MapLegend> Legend(sql::Connection& cn, const QString& method, int classes = 4, int kind = kShapePolygons,
                                  const char* decimals = "0") {
  auto legend = std::make_unique<MapLegend>();
  legend->themeShapeKind = kind;
  legend->dataRecordTotal = 9;
  legend->settings = {kEqualCount, QString::number(classes), decimals, "0", "0"};
  legend->decimalsApplied = QString(decimals).toInt();
  EXPECT_EQ(legend->Apply(cn), MapLegend::ApplyOutcome::Done);
  legend->settings.method = method;
  legend->StoreAppliedSettings();
  return legend;
}

QStringList Rows(const MapLegend& l) {
  QStringList rows;
  for (int r = 1; r <= l.classCount(); ++r)
    rows << l.cellText(r, 0) + "|" + l.cellText(r, 1) + "|" + l.cellText(r, 2) + "|" + l.cellText(r, 3);
  return rows;
}

TEST(LegendEdit, EditorsFollowTheMethodAndTheRow) {
  auto cn = test::MapDataDatabase(kOneToEight);
  struct Case {
    QString method;
    LegendEditor from, to;
  };
  for (const Case& c : {Case{kEqualCount, LegendEditor::None, LegendEditor::None},
                        Case{kEqualSize, LegendEditor::None, LegendEditor::None},
                        Case{kContinuous, LegendEditor::None, LegendEditor::UpperBound},
                        Case{kDiscontinuous, LegendEditor::LowerBound, LegendEditor::UpperBound}}) {
    auto l = Legend(*cn, c.method, 4, kShapeBoth);
    EXPECT_EQ(l->EditorAt(2, 1), c.from) << c.method.toStdString();
    EXPECT_EQ(l->EditorAt(2, 2), c.to) << c.method.toStdString();
    EXPECT_EQ(l->EditorAt(2, 0), LegendEditor::Label);
    EXPECT_EQ(l->EditorAt(2, 3), LegendEditor::None);
    EXPECT_EQ(l->EditorAt(2, 4), LegendEditor::Colour);
    EXPECT_EQ(l->EditorAt(2, 5), LegendEditor::FillStyle);
    EXPECT_EQ(l->EditorAt(2, 6), LegendEditor::MarkerStyle);
    EXPECT_EQ(l->EditorAt(2, 7), LegendEditor::Size);
    EXPECT_EQ(l->EditorAt(5, 0), LegendEditor::None);  // the separator row
    EXPECT_EQ(l->EditorAt(6, 2), LegendEditor::None);  // Missing Data: no bounds or count
    EXPECT_EQ(l->EditorAt(6, 0), LegendEditor::Label);
    EXPECT_EQ(l->EditorAt(6, 7), LegendEditor::Size);
    // While a setting differs from the applied ones nothing can be edited.
    l->settings.breakCount = "5";
    EXPECT_EQ(l->EditorAt(2, 0), LegendEditor::None);
  }
}

TEST(LegendEdit, ContinuousUpperBoundMovesTheFollowingClasses) {
  auto cn = test::MapDataDatabase(kOneToEight);
  auto l = Legend(*cn, kContinuous);
  ASSERT_EQ(Rows(*l), QStringList({"1 - 2|1|2|2", "3 - 4|3|4|2", "5 - 6|5|6|2", "7 - 8|7|8|2"}));
  EXPECT_EQ(l->EditBound(1, 2, "3"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(Rows(*l), QStringList({"1 - 3|1|3|3", "4 - 5|4|5|2", "6 - 7|6|7|2", "8 - 8|8|8|1"}));
  // Above the maximum, below the row's lower bound: put back as it was.
  EXPECT_EQ(l->EditBound(2, 2, "9"), MapLegend::EditOutcome::Refused);
  EXPECT_EQ(l->EditBound(2, 2, "3"), MapLegend::EditOutcome::Refused);
  EXPECT_EQ(l->cellText(2, 2), "5");
  EXPECT_EQ(l->EditBound(2, 2, "abc"), MapLegend::EditOutcome::Unchanged);
  EXPECT_EQ(l->EditBound(2, 2, "5"), MapLegend::EditOutcome::Unchanged);
  // The last class changes alone; the maximum as a bound leaves the next classes at it.
  EXPECT_EQ(l->EditBound(4, 2, "8"), MapLegend::EditOutcome::Unchanged);
  EXPECT_EQ(l->EditBound(1, 2, "8"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(Rows(*l), QStringList({"1 - 8|1|8|8", "8 - 8|8|8|1", "8 - 8|8|8|1", "8 - 8|8|8|1"}));
  // A lower bound cannot be edited under Continuous.
  EXPECT_EQ(l->EditBound(2, 1, "8"), MapLegend::EditOutcome::Unchanged);
}

TEST(LegendEdit, UpperBoundInAnotherWritingRecomputes) {
  auto cn = test::MapDataDatabase({"1", "2", "3", "4", "5", "6", "7", "8.5"});
  auto l = Legend(*cn, kContinuous, 2, kShapePolygons, "1");
  ASSERT_EQ(Rows(*l), QStringList({"1.0 - 4.0|1.0|4.0|4", "4.1 - 8.5|4.1|8.5|4"}));
  EXPECT_EQ(l->EditBound(1, 2, "4"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(l->cellText(1, 2), "4.0");
  EXPECT_EQ(l->EditBound(1, 2, "5.25"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(Rows(*l), QStringList({"1.0 - 5.3|1.0|5.3|5", "5.4 - 8.5|5.4|8.5|3"}));
}

// The next class starts at 0.2 + 0.1, which as a sum of doubles lies just above 0.3: it still
// counts the 0.3 it shows.
TEST(LegendEdit, ContinuousCountsTheBoundsItShows) {
  auto cn = test::MapDataDatabase({"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"});
  auto l = Legend(*cn, kContinuous, 2, kShapePolygons, "1");
  ASSERT_EQ(Rows(*l), QStringList({"0.1 - 0.4|0.1|0.4|4", "0.5 - 0.8|0.5|0.8|4"}));
  EXPECT_EQ(l->EditBound(1, 2, "0.2"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(Rows(*l), QStringList({"0.1 - 0.2|0.1|0.2|2", "0.3 - 0.8|0.3|0.8|6"}));
}

TEST(LegendEdit, DiscontinuousBoundsLeaveTheOtherRows) {
  auto cn = test::MapDataDatabase(kOneToEight);
  auto l = Legend(*cn, kDiscontinuous);
  EXPECT_EQ(l->EditBound(2, 1, "2"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(l->EditBound(2, 2, "6"), MapLegend::EditOutcome::Changed);
  EXPECT_EQ(Rows(*l), QStringList({"1 - 2|1|2|2", "2 - 6|2|6|5", "5 - 6|5|6|2", "7 - 8|7|8|2"}));
  EXPECT_EQ(l->EditBound(2, 1, "7"), MapLegend::EditOutcome::Refused);  // above its upper bound
  EXPECT_EQ(l->EditBound(2, 1, "0"), MapLegend::EditOutcome::Refused);  // below the minimum
  EXPECT_EQ(l->cellText(2, 1), "2");
}

// A bound that would leave a value in no class is put back, with every row as it was: the map
// would draw that area as without data while the legend counts it nowhere. Moving values into
// another class, or into two, is taken.
TEST(LegendEdit, NoBoundLeavesAValueOutOfEveryClass) {
  struct Case {
    QString method;
    int row, col;
    QString entered;
    MapLegend::EditOutcome outcome;
    int leftOut;
    QString highest;
  };
  const QStringList applied{"1 - 2|1|2|2", "3 - 4|3|4|2", "5 - 6|5|6|2", "7 - 8|7|8|2"};
  for (const Case& c : {
           // The last class below the largest value: 8 would be in no class.
           Case{kContinuous, 4, 2, "7", MapLegend::EditOutcome::LeavesValues, 1, "8"},
           Case{kContinuous, 4, 2, "5", MapLegend::EditOutcome::Refused, 0, ""},  // below its lower bound
           Case{kDiscontinuous, 4, 2, "7", MapLegend::EditOutcome::LeavesValues, 1, "8"},
           Case{kDiscontinuous, 2, 1, "4", MapLegend::EditOutcome::LeavesValues, 1, "3"},
           Case{kDiscontinuous, 3, 2, "5", MapLegend::EditOutcome::LeavesValues, 1, "6"},
           Case{kDiscontinuous, 1, 2, "1", MapLegend::EditOutcome::LeavesValues, 1, "2"},
           // Into the next class's range: 4 is held twice, nothing is left out.
           Case{kDiscontinuous, 3, 1, "4", MapLegend::EditOutcome::Changed, 0, ""},
           Case{kContinuous, 3, 2, "7", MapLegend::EditOutcome::Changed, 0, ""},
       }) {
    auto cn = test::MapDataDatabase(kOneToEight);
    auto l = Legend(*cn, c.method);
    ASSERT_EQ(Rows(*l), applied);
    const std::string name = (c.method + " " + c.entered).toStdString();
    EXPECT_EQ(l->EditBound(c.row, c.col, c.entered), c.outcome) << name;
    if (c.outcome == MapLegend::EditOutcome::Changed) continue;
    EXPECT_EQ(Rows(*l), applied) << name;
    if (c.leftOut == 0) continue;
    EXPECT_EQ(l->leftOut().count, c.leftOut) << name;
    EXPECT_EQ(l->leftOut().highest, c.highest) << name;
  }
  // Two values left out at once: both counted, the higher named.
  auto cn = test::MapDataDatabase(kOneToEight);
  auto l = Legend(*cn, kContinuous, 2);
  ASSERT_EQ(Rows(*l), QStringList({"1 - 4|1|4|4", "5 - 8|5|8|4"}));
  EXPECT_EQ(l->EditBound(2, 2, "6"), MapLegend::EditOutcome::LeavesValues);
  EXPECT_EQ(l->leftOut().count, 2);
  EXPECT_EQ(l->leftOut().highest, "8");
  EXPECT_EQ(Rows(*l), QStringList({"1 - 4|1|4|4", "5 - 8|5|8|4"}));
}

TEST(LegendEdit, LabelsColoursStylesSizesAndSmoothing) {
  auto cn = test::MapDataDatabase(kOneToEight);
  auto l = Legend(*cn, kContinuous, 4, kShapePoints);
  l->SetLabel(1, "Low \"and\" 'odd'", std::nullopt);
  EXPECT_EQ(l->cellText(1, 0), "Low \"and\" 'odd'");
  l->SetColour(1, QColor(0, 0, 0));
  EXPECT_EQ(l->colour(1), QColor(0, 0, 1));
  l->SetStyle(2, 5, 3);
  EXPECT_EQ(l->cellText(2, 5), "3");
  EXPECT_FALSE(l->SetSize(2, 6, "0"));
  EXPECT_FALSE(l->SetSize(2, 6, "big"));
  EXPECT_TRUE(l->SetSize(2, 6, "12"));
  EXPECT_EQ(l->cellText(2, 6), "12");

  l->SetColour(1, QColor(0, 0, 100));
  l->SetColour(4, QColor(200, 0, 100));
  const QColor missing = l->colour(l->rows() - 1);
  l->SmoothColors();
  EXPECT_EQ(l->colour(2).red(), 67);
  EXPECT_EQ(l->colour(3).red(), 133);
  EXPECT_EQ(l->colour(1), QColor(0, 0, 100));
  EXPECT_EQ(l->colour(4), QColor(200, 0, 100));
  EXPECT_EQ(l->colour(l->rows() - 1), missing);
  // A break count box that no longer matches the grid: nothing changes.
  l->SetColour(2, Qt::green);
  l->settings.breakCount = "5";
  l->SmoothColors();
  EXPECT_EQ(l->colour(2), QColor(Qt::green));
}

// Each area's row after SaveData: "AreaID|Label|BreakValue|Color|PStyle|Style|Size".
QStringList Saved(sql::Connection& cn) {
  QStringList rows;
  for (sql::Recordset rs = cn.Query("SELECT AreaID, Label, BreakValue, Color, PStyle, Style, Size FROM _MapData "
                                    "ORDER BY AreaID");
       !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int i = 0; i < 7; ++i) cells << rs.Value(i).toString();
    rows << cells.join('|');
  }
  return rows;
}

TEST(LegendSave, WritesEachKindAsTheGridSays) {
  struct Case {
    int kind;
    QStringList rows;  // areas 1, 5, 8 and the area without a value
  };
  const QStringList untouched{"A001||0|0|0|0|0", "A005||0|0|0|0|0", "A008||0|0|0|0|0", "A009||0|0|0|0|0"};
  for (const Case& c : {
           Case{kShapePolygons,
                {"A001|Low \"and\" 'odd'|1|255|6|0|0", "A005|3 - 6|2|65280|0|0|0", "A008|Missing Data|4|16711680|0|0|0",
                 "A009||0|8421504|10|0|0"}},
           Case{kShapePoints,
                {"A001|Low \"and\" 'odd'|1|255|0|0|4", "A005|3 - 6|2|65280|0|0|6", "A008|Missing Data|4|16711680|0|0|10",
                 "A009||0|8421504|0|0|5"}},
           Case{kShapeBoth,
                {"A001|Low \"and\" 'odd'|1|255|6|2|4", "A005|3 - 6|2|65280|0|0|6", "A008|Missing Data|4|16711680|0|0|10",
                 "A009||0|8421504|10|0|5"}},
           Case{kShapeNone, untouched},
       }) {
    auto cn = test::MapDataDatabase(kOneToEight + QStringList{"null"});
    auto l = Legend(*cn, kDiscontinuous, 4, c.kind);
    l->SetLabel(1, "Low \"and\" 'odd'", std::nullopt);
    l->SetLabel(4, "  ", std::nullopt);  // takes the label of the row below: the missing row's
    l->SetColour(1, QColor(255, 0, 0));
    l->SetColour(2, QColor(0, 255, 0));
    l->SetColour(4, QColor(0, 0, 255));
    l->SetColour(l->rows() - 1, QColor(128, 128, 128));
    // Overlapping classes: 5 and 6 lie in class 2 and class 3; the lower class wins.
    ASSERT_EQ(l->EditBound(2, 2, "6"), MapLegend::EditOutcome::Changed);
    if (c.kind != kShapePoints) l->SetStyle(1, 5, 6);
    if (c.kind == kShapePoints) l->SetStyle(1, 5, 2);
    if (c.kind == kShapeBoth) l->SetStyle(1, 6, 2);
    if (c.kind != kShapePoints) l->SetStyle(l->rows() - 1, 5, 10);
    if (c.kind == kShapePoints) l->SetStyle(1, 5, 0);
    l->SetLabel(2, "3 - 6", std::nullopt);
    MissingSymbol missing;
    EXPECT_TRUE(l->SaveData(*cn, missing).ok());
    const QStringList all = Saved(*cn);
    EXPECT_EQ((QStringList{all[0], all[4], all[7], all[8]}), c.rows) << c.kind;
    EXPECT_EQ(missing.color, 8421504u);
    if (c.kind == kShapePolygons || c.kind == kShapeBoth) { EXPECT_EQ(missing.fillStyle, 10); }
    if (c.kind == kShapePoints || c.kind == kShapeBoth) { EXPECT_EQ(missing.size, 5); }
  }
}

}  // namespace
