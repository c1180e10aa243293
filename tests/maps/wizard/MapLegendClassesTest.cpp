// The legend's classes for the edge cases of both methods: each row's From, To and Count as the
// grid shows them, every count checked against plain SQL over _MapData between the row's
// bounds, and the "Missing Data" count.
#include <gtest/gtest.h>

#include "maps/classify/ClassificationMethod.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapLegendTestSupport.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

struct Case {
  const char* name;
  QStringList values;
  QString method;
  int classes;
  int decimals;
  const char* min;
  const char* max;
  qint64 layerRecords;
  QStringList rows;  // "From - To: count"
  const char* missing;
};

class LegendClasses : public ::testing::TestWithParam<Case> {};

TEST_P(LegendClasses, RowsMatchThePlainQuery) {
  const Case& c = GetParam();
  auto cn = test::MapDataDatabase(c.values);
  MapLegend legend;
  legend.themeShapeKind = kShapePolygons;
  legend.dataRecordTotal = c.layerRecords;
  legend.decimalsApplied = c.decimals;
  legend.settings = {c.method, QString::number(c.classes), QString::number(c.decimals), c.min, c.max};
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  ASSERT_EQ(legend.rows(), c.classes + 3);
  QStringList rows;
  for (int r = 1; r <= c.classes; ++r) {
    rows << legend.cellText(r, 1) + " - " + legend.cellText(r, 2) + ": " + legend.cellText(r, 3);
    EXPECT_EQ(legend.cellText(r, 0), legend.cellText(r, 1) + " - " + legend.cellText(r, 2));
    qint64 expected =
        cn->Scalar("SELECT count(*) FROM _MapData WHERE CDbl(DataValue) BETWEEN CDbl(?) AND CDbl(?)",
                   {legend.cellText(r, 1), legend.cellText(r, 2)})
            .toLongLong();
    // A class that repeats the bounds above shows the count above; a class left at the maximum
    // once the classes below reached it holds nothing of its own.
    if (r > 1 && legend.cellText(r, 1) == legend.cellText(r - 1, 1) && legend.cellText(r, 2) == legend.cellText(r - 1, 2))
      expected = legend.cellText(r - 1, 3).toLongLong();
    else if (r > 1 && legend.cellText(r - 1, 2) == legend.settings.maxValue && legend.cellText(r, 1) == legend.settings.maxValue)
      expected = 0;
    EXPECT_EQ(legend.cellText(r, 3).toLongLong(), expected) << "row " << r;
  }
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(legend.cellText(c.classes + 2, 3), QString::fromLatin1(c.missing));
  EXPECT_EQ(legend.cellText(c.classes + 1, 0), QString());
  EXPECT_FALSE(legend.ApplyNeeded());
}

const QStringList kOneToEight{"1", "2", "3", "4", "5", "6", "7", "8"};

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LegendClasses,
    ::testing::Values(
        Case{"count_one_to_eight", kOneToEight, kEqualCount, 3, 0, "1", "8", 8, {"1 - 3: 3", "4 - 6: 3", "7 - 8: 2"}, "0"},
        // Without ties the first rem classes take one value more, whatever the remainder.
        Case{"count_remainder_to_the_first", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
             kEqualCount, 4, 0, "1", "14", 14, {"1 - 4: 4", "5 - 8: 4", "9 - 11: 3", "12 - 14: 3"}, "0"},
        // Ties never leave a class empty while there are values enough for every class.
        Case{"count_ties", {"1", "1", "1", "1", "2", "3"}, kEqualCount, 3, 0, "1", "3", 6,
             {"1 - 1: 4", "2 - 2: 1", "3 - 3: 1"}, "0"},
        Case{"count_ties_at_the_top", {"10", "20", "30", "40", "100", "100", "100", "100", "100", "100"}, kEqualCount, 4,
             0, "10", "100", 10, {"10 - 20: 2", "21 - 30: 1", "31 - 40: 1", "41 - 100: 6"}, "0"},
        Case{"count_more_classes_than_areas", {"5", "7", "9"}, kEqualCount, 5, 0, "5", "9", 3,
             {"5 - 5: 1", "6 - 7: 1", "8 - 9: 1", "9 - 9: 0", "9 - 9: 0"}, "0"},
        // Fewer values than classes, with a decimal (the sample's infant mortality of two
        // countries, 106.1 and 106.5): the classes past the last value stay at the maximum and
        // count nothing of their own under equal count, the maximum's areas under equal size.
        Case{"count_fewer_values_one_decimal", {"106.1", "106.5"}, kEqualCount, 4, 1, "0", "0", 2,
             {"106.1 - 106.1: 1", "106.2 - 106.5: 1", "106.5 - 106.5: 0", "106.5 - 106.5: 0"}, "0"},
        Case{"count_three_values_one_decimal", {"47.5", "106.1", "106.5"}, kEqualCount, 4, 1, "0", "0", 3,
             {"47.5 - 47.5: 1", "47.6 - 106.1: 1", "106.2 - 106.5: 1", "106.5 - 106.5: 0"}, "0"},
        Case{"size_fewer_values_one_decimal", {"106.1", "106.5"}, kEqualSize, 4, 1, "0", "0", 2,
             {"106.1 - 106.2: 1", "106.3 - 106.4: 0", "106.5 - 106.5: 1", "106.5 - 106.5: 1"}, "0"},
        Case{"count_all_equal", {"7", "7", "7", "7"}, kEqualCount, 3, 0, "7", "7", 6,
             {"7 - 7: 4", "7 - 7: 4", "7 - 7: 4"}, "2"},
        Case{"count_empty_range", {"1", "2"}, kEqualCount, 3, 0, "5", "9", 2, {"5 - 9: 0", "9 - 9: 0", "9 - 9: 0"},
             "2"},
        Case{"count_one_area", {"5"}, kEqualCount, 4, 0, "0", "0", 1,
             {"5 - 5: 1", "5 - 5: 1", "5 - 5: 1", "5 - 5: 1"}, "0"},
        Case{"size_one_area", {"5"}, kEqualSize, 4, 0, "0", "0", 1, {"5 - 5: 1", "5 - 5: 1", "5 - 5: 1", "5 - 5: 1"},
             "0"},
        // The next class ends at the smallest value above its start as numbers: 9, not "10".
        Case{"count_nine_and_ten", {"1", "1", "1", "1", "9", "10"}, kEqualCount, 3, 0, "1", "10", 6,
             {"1 - 1: 4", "2 - 9: 1", "10 - 10: 1"}, "0"},
        Case{"size_hundred", {"0", "25", "26", "51", "52", "77", "78", "100"}, kEqualSize, 4, 0, "0", "100", 10,
             {"0 - 25: 2", "26 - 51: 2", "52 - 77: 2", "78 - 100: 2"}, "2"},
        Case{"size_one_decimal", {"0", "2.5", "2.6", "10"}, kEqualSize, 4, 1, "0", "10", 4,
             {"0.0 - 2.5: 2", "2.6 - 5.1: 1", "5.2 - 7.7: 0", "7.8 - 10.0: 1"}, "0"},
        Case{"size_width_under_one", {"0", "1", "2", "2"}, kEqualSize, 4, 0, "0", "2", 5,
             {"0 - 1: 2", "2 - 2: 2", "2 - 2: 2", "2 - 2: 2"}, "1"},
        Case{"size_max_equals_min", {"3", "3", "null"}, kEqualSize, 3, 0, "3", "3", 3,
             {"3 - 3: 2", "3 - 3: 2", "3 - 3: 2"}, "1"},
        Case{"range_from_the_data", {"3", "8", "12"}, kEqualSize, 3, 0, "0", "0", 3,
             {"3 - 6: 1", "7 - 10: 1", "11 - 12: 1"}, "0"},
        // Bounds reached by adding decimals (0.7 + 0.6, 0.2 + 0.1) count the values they show.
        Case{"size_sum_of_decimals", {"0", "0.6", "0.7", "1.3", "1.4", "1.8"}, kEqualSize, 3, 1, "0", "1.8", 6,
             {"0.0 - 0.6: 2", "0.7 - 1.3: 2", "1.4 - 1.8: 2"}, "0"},
        Case{"count_sum_of_decimals", {"0.1", "0.2", "0.3", "0.4"}, kEqualCount, 2, 1, "0.1", "0.4", 4,
             {"0.1 - 0.2: 2", "0.3 - 0.4: 2"}, "0"},
        Case{"count_below_zero", {"-0.3", "-0.2", "-0.1", "0.1"}, kEqualCount, 4, 1, "-0.3", "0.1", 4,
             {"-0.3 - -0.3: 1", "-0.2 - -0.2: 1", "-0.1 - -0.1: 1", "0.0 - 0.1: 1"}, "0"},
        Case{"size_below_zero", {"-2.52", "-1.33", "-0.08", "0.14", "1.04"}, kEqualSize, 2, 2, "-2.52", "1.04", 5,
             {"-2.52 - -0.74: 2", "-0.73 - 1.04: 3"}, "0"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LegendApply, RefusesBoxesThatAreNoNumbersOrOutOfOrder) {
  auto cn = test::MapDataDatabase({"1", "2"});
  MapLegend legend;
  legend.settings = {kEqualCount, "4", "0", "abc", "9"};
  EXPECT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::NotANumber);
  EXPECT_EQ(legend.rows(), 0);
  legend.settings = {kEqualCount, "4", "0", "10", "5"};
  EXPECT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::NotANumber);
  EXPECT_EQ(legend.rows(), 0);
  EXPECT_TRUE(legend.ApplyNeeded());
}

// The typed number of breaks and of decimals are bounded before anything changes: neither a
// legend of a hundred million rows nor bounds of 400 decimals (no double holds them) are built,
// and _MapData keeps its values.
TEST(LegendApply, BoundsTheNumberOfBreaksAndDecimals) {
  struct Bounds {
    const char* breaks;
    const char* decimals;
    MapLegend::ApplyOutcome outcome;
  };
  using O = MapLegend::ApplyOutcome;
  const Bounds cases[] = {{"100000000", "0", O::BreaksOutOfRange}, {"51", "0", O::BreaksOutOfRange},
                          {"0", "0", O::BreaksOutOfRange},         {"-3", "0", O::BreaksOutOfRange},
                          {"abc", "0", O::BreaksOutOfRange},       {"1e300", "0", O::BreaksOutOfRange},
                          {"4", "400", O::DecimalsOutOfRange},     {"4", "14", O::DecimalsOutOfRange},
                          {"4", "-1", O::DecimalsOutOfRange},      {"4", "1e300", O::DecimalsOutOfRange},
                          {"1", "0", O::Done},                     {"50", "13", O::Done}};
  for (const Bounds& b : cases) {
    auto cn = test::MapDataDatabase({"1.25", "2.5", "7"});
    MapLegend legend;
    legend.settings = {kEqualCount, b.breaks, b.decimals, "0", "0"};
    EXPECT_EQ(legend.Apply(*cn), b.outcome) << b.breaks << " " << b.decimals;
    if (b.outcome == O::Done) {
      EXPECT_EQ(legend.rows(), QString(b.breaks).toInt() + 3);
      continue;
    }
    EXPECT_EQ(legend.rows(), 0) << b.breaks << " " << b.decimals;
    EXPECT_EQ(cn->Scalar("SELECT group_concat(DataValue, ' ') FROM (SELECT DataValue FROM _MapData ORDER BY 1)").toString(),
              QString("1.25 2.5 7"));
  }
}

TEST(LegendApply, ColumnsSizesAndApplyNeededFollowTheSettings) {
  auto cn = test::MapDataDatabase(kOneToEight);
  // Shape kind: columns, the symbol column kinds, and the size cells.
  struct Kind {
    int kind, cols;
    QStringList lastColumns;  // class 1, class 2, missing row: the columns from 5 on
  };
  for (const Kind& k : {Kind{kShapePolygons, 6, {"0", "0", "0"}}, Kind{kShapePoints, 7, {"0|4", "0|6", "0|5"}},
                        Kind{kShapeBoth, 8, {"0|0|4", "0|0|6", "0|0|5"}},
                        Kind{kShapeNone, 8, {"0|4|6", "0|8|10", "0|5|5"}}}) {
    MapLegend legend;
    legend.themeShapeKind = k.kind;
    legend.settings = {kEqualCount, "3", "0", "0", "0"};
    ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
    EXPECT_EQ(legend.cols(), k.cols) << k.kind;
    QStringList got;
    for (int r : {1, 2, 5}) {
      QStringList cells;
      for (int c = 5; c < legend.cols(); ++c) cells << legend.cellText(r, c);
      got << cells.join('|');
    }
    EXPECT_EQ(got, k.lastColumns) << k.kind;
  }

  MapLegend legend;
  legend.settings = {kEqualCount, "4", "0", "0", "0"};
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  EXPECT_EQ(legend.settings.minValue, "1");
  EXPECT_EQ(legend.settings.maxValue, "8");
  EXPECT_FALSE(legend.ApplyNeeded());
  legend.settings.breakCount = "5";
  EXPECT_TRUE(legend.ApplyNeeded());
  legend.settings.breakCount = "4";
  EXPECT_FALSE(legend.ApplyNeeded());
  legend.settings.method = kContinuous;
  EXPECT_TRUE(legend.ApplyNeeded());
}

TEST(LegendApply, ColoursCarryOverOrRegrade) {
  auto cn = test::MapDataDatabase(kOneToEight);
  MapLegend legend;
  legend.settings = {kEqualCount, "4", "0", "0", "0"};
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  legend.loadDefaultPalette = false;
  legend.SetColour(2, QColor(10, 20, 30));
  legend.SetColour(legend.rows() - 1, Qt::black);  // kept as (0, 0, 1)
  EXPECT_EQ(legend.colour(legend.rows() - 1), QColor(0, 0, 1));
  // The same number of classes with another method: every colour stays.
  legend.settings.method = kEqualSize;
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  legend.settings.method = kEqualCount;
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  EXPECT_EQ(legend.colour(2), QColor(10, 20, 30));
  EXPECT_EQ(legend.colour(legend.rows() - 1), QColor(0, 0, 1));
  // From 4 to 6 classes: the first stays, the last moves to row 6, the rows between are regraded.
  const QColor first = legend.colour(1), last = legend.colour(4);
  legend.settings.breakCount = "6";
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  EXPECT_EQ(legend.colour(1), first);
  EXPECT_EQ(legend.colour(6), last);
  for (int r = 2; r <= 5; ++r) {
    EXPECT_LE(std::min(first.red(), last.red()), legend.colour(r).red());
    EXPECT_GE(std::max(first.red(), last.red()), legend.colour(r).red());
  }
  EXPECT_NE(legend.colour(3), legend.colour(4));
}

}  // namespace

// No value to classify (every value Null, as where the map draws none of the theme's areas): no
// class, the "Missing Data" row counting every area; once values come back the classes take
// the colours they had before.
TEST(LegendApply, NoValueLeavesNoClassAndTheColoursComeBack) {
  auto cn = test::MapDataDatabase({"1", "2", "3", "4"});
  MapLegend legend;
  legend.themeShapeKind = kShapePolygons;
  legend.dataRecordTotal = 4;
  legend.settings = {kEqualCount, "4", "0", "0", "0"};
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  legend.loadDefaultPalette = false;
  const QList<QColor> picked{Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int r = 1; r <= 4; ++r) legend.SetColour(r, picked[r - 1]);
  legend.StoreAppliedSettings();
  ASSERT_TRUE(cn->Execute("UPDATE _MapData SET Original_DataValue = DataValue, DataValue = NULL"));
  legend.settings = {kEqualCount, "4", "0", "0", "0"};
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  EXPECT_EQ(legend.classCount(), 0);
  EXPECT_EQ(legend.rows(), 3);
  EXPECT_EQ(legend.cellText(2, 0), QString("Missing Data"));
  EXPECT_EQ(legend.cellText(2, 3), QString("4"));
  legend.StoreAppliedSettings();
  ASSERT_TRUE(cn->Execute("UPDATE _MapData SET DataValue = Original_DataValue"));
  legend.themeChanged = true;
  ASSERT_EQ(legend.Apply(*cn), MapLegend::ApplyOutcome::Done);
  ASSERT_EQ(legend.classCount(), 4);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(legend.colour(r), picked[r - 1]) << "class " << r;
}
