// The colour classes of the table: equal count (ties kept together, halves to even), equal
// size (the clamp to the maximum compared as numbers), the class of a cell, in a "." and in a
// "," locale; and Add_Color over a selection, whose identifiers reach SQL only as values.
#include <gtest/gtest.h>

#include "presentations/table/ColorRanges.h"
#include "shell/FavouriteFixture.h"
#include "TableSelection.h"

#include <algorithm>

using namespace qv;
using namespace qv::table;

namespace {

struct Expect {
  const char* from;
  const char* to;
  qint64 count;
};

NumberStyle Plain() { return NumberStyle{QLocale::c(), false}; }
NumberStyle German() { return NumberStyle{QLocale(QLocale::German, QLocale::Germany), true}; }

std::string Describe(const std::array<ColorRange, 3>& r) {
  std::string s;
  for (const ColorRange& c : r) s += (c.Label + " (" + QString::number(c.Count) + "); ").toStdString();
  return s;
}

void Check(const std::array<ColorRange, 3>& got, const std::array<Expect, 3>& want) {
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("class " + std::to_string(k + 1) + ": " + Describe(got));
    EXPECT_EQ(got[k].FromValue, QString::fromUtf8(want[k].from));
    EXPECT_EQ(got[k].ToValue, QString::fromUtf8(want[k].to));
    EXPECT_EQ(got[k].Label, QString::fromUtf8(want[k].from) + " - " + QString::fromUtf8(want[k].to));
    EXPECT_EQ(got[k].Count, want[k].count);
  }
}

TEST(ColorRanges, EqualCountClasses) {
  struct Case {
    const char* name;
    std::vector<double> values;  // ascending, rounded to the decimals
    int decimals;
    NumberStyle style;
    std::array<Expect, 3> want;
  };
  const std::vector<Case> cases = {
      {"nine distinct values",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       0,
       Plain(),
       {{{"1", "3", 3}, {"4", "6", 3}, {"7", "9", 3}}}},
      {"ties join the first class", {1, 2, 2, 2, 3, 4}, 0, Plain(), {{{"1", "2", 4}, {"3", "3", 1}, {"4", "4", 1}}}},
      {"one value", {5}, 0, Plain(), {{{"5", "5", 1}, {"6", "6", 0}, {"7", "7", 0}}}},
      {"one value with decimals", {2.5}, 1, Plain(), {{{"2.5", "2.5", 1}, {"2.6", "2.6", 0}, {"2.7", "2.7", 0}}}},
      // n = 8: per = 3 (2.67), rest 5 -> 2 (2.5 to even), the last 3.
      {"five left over give two",
       {1, 2, 3, 4, 5, 6, 7, 8},
       0,
       Plain(),
       {{{"1", "3", 3}, {"4", "5", 2}, {"6", "8", 3}}}},
      // n = 10: per = 3, rest 7 -> 4 (3.5 to even), the last 3.
      {"seven left over give four",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       0,
       Plain(),
       {{{"1", "3", 3}, {"4", "7", 4}, {"8", "10", 3}}}},
      {"all values equal", {4, 4, 4, 4}, 0, Plain(), {{{"4", "4", 4}, {"5", "5", 0}, {"6", "6", 0}}}},
      {"decimals and a comma locale",
       {1.25, 1000.5, 2000.75},
       2,
       German(),
       {{{"1,25", "1,25", 1}, {"1,26", "1.000,50", 1}, {"1.000,51", "2.000,75", 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Check(EqualCountIntervals(c.values, c.values.front(), c.values.back(), c.decimals, c.style), c.want);
  }
}

TEST(ColorRanges, EqualSizeClasses) {
  struct Case {
    const char* name;
    double min, max;
    int decimals;
    NumberStyle style;
    std::vector<double> values;
    std::array<Expect, 3> want;
  };
  const std::vector<Case> cases = {
      {"0 to 10", 0, 10, 0, Plain(), {0, 3, 4, 7, 8, 10, 10}, {{{"0", "3", 2}, {"4", "7", 2}, {"8", "10", 3}}}},
      {"minimum equals maximum", 5, 5, 0, Plain(), {5, 5, 5}, {{{"5", "5", 3}, {"5", "5", 3}, {"5", "5", 3}}}},
      // In a comma locale the clamp still compares the numbers: 10,6 is past 10,5.
      {"clamp in a comma locale",
       10.5,
       10.5,
       1,
       German(),
       {10.5},
       {{{"10,5", "10,5", 1}, {"10,5", "10,5", 1}, {"10,5", "10,5", 1}}}},
      {"thousands with grouping",
       1000,
       4000,
       0,
       German(),
       {1000, 2000, 2001, 4000},
       {{{"1.000", "2.000", 2}, {"2.001", "3.001", 1}, {"3.002", "4.000", 1}}}},
      {"decimals",
       0,
       1,
       1,
       Plain(),
       {0, 0.3, 0.35, 0.4, 1},
       {{{"0.0", "0.3", 2}, {"0.4", "0.7", 1}, {"0.8", "1.0", 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values = c.values;
    auto count = [&values](double from, double to) {
      return qint64(std::count_if(values.begin(), values.end(), [&](double v) { return v >= from && v <= to; }));
    };
    Check(EqualSizeIntervals(c.min, c.max, c.decimals, c.style, count), c.want);
  }
}

TEST(ColorRanges, BoundTextsReadAsNumbersInEveryLocale) {
  struct Case {
    const char* text;
    NumberStyle style;
    std::optional<double> want;
  };
  const std::vector<Case> cases = {
      {"12.5", Plain(), 12.5},
      {"1.234,5", German(), 1234.5},
      {"12,5", German(), 12.5},
      // What a user types in a From or To cell (digits and one point) reads in a comma locale too.
      {"abc", Plain(), std::nullopt},
      {"", German(), std::nullopt},
      {"9", German(), 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BoundNumber(QString::fromUtf8(c.text), c.style), c.want);
  }
}

TEST(ColorRanges, CellClasses) {
  ColorCoding coding;
  coding.style = Plain();
  IndicatorColorRanges a;
  a.IndicatorName = "Alpha";
  a.Ranges = {ColorRange{"", "1", "3", 0}, ColorRange{"", "4", "6", 0}, ColorRange{"", "7", "9", 0}};
  IndicatorColorRanges b = a;
  b.IndicatorName = "Beta";
  b.HighIsGood = kHighIsGoodNo;
  b.Ranges = {ColorRange{"", "10", "20", 0}, ColorRange{"", "21", "30", 0}, ColorRange{"", "31", "40", 0}};
  IndicatorColorRanges d = a;
  d.IndicatorName = "Delta";
  d.Decimals = 1;
  d.Ranges = {ColorRange{"", "10.0", "20.0", 0}, ColorRange{"", "20.1", "30.0", 0}, ColorRange{"", "30.1", "40.0", 0}};
  coding.ColorRanges = {a, b, d};
  struct Case {
    const char* indicator;
    bool known;
    double value;
    int want;
  };
  const std::vector<Case> cases = {
      {"Alpha", true, 1, 35},
      {"alpha", true, 3, 35},
      {"Alpha", true, 5, 36},
      {"Alpha", true, 9, 37},
      // Values are classed as the counts take them, rounded to the bounds' decimals (none here):
      // 3.4 is counted as 3 in class 1, 3.5 as 4 in class 2, 9.4 as 9 in class 3.
      {"Alpha", true, 3.4, 35},
      {"Alpha", true, 3.5, 36},
      {"Alpha", true, 9.4, 37},
      {"Alpha", true, 9.5, -1},  // counted as 10, above class 3
      {"Alpha", true, 0.4, -1},  // counted as 0, below class 1
      {"Alpha", true, 0.5, 35},
      {"Alpha", true, 0, -1},
      // Bounds of one decimal: 20.04 is counted as 20.0 in class 1.
      {"Delta", true, 20.04, 35},
      {"Delta", true, 20.06, 36},
      {"Beta", true, 10, 37},
      {"Beta", true, 25, 36},
      {"Beta", true, 40, 35},
      {"Gamma", true, 5, -1},
      // Indicator not placed: the first record starting at or below the value decides.
      {"", false, 5, 36},
      {"", false, 15, -1},
      {"", false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.indicator) + " " + std::to_string(c.value));
    EXPECT_EQ(coding.SetCellBGColor(c.indicator, c.known, c.value), c.want);
  }
  // High is good "No" swaps the outer classes only.
  for (int cls = 1; cls <= 3; ++cls)
    EXPECT_EQ(PaletteIndexOfClass(cls, kHighIsGoodNo), cls == 2 ? 36 : (cls == 1 ? 37 : 35));

  int r = 0, g = 0, bl = 0;
  GetRGB(255 + 256 * 128 + 65536 * 7, r, g, bl);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(bl, 7);
}

// Whatever the method and the decimals of the bounds, the cells coloured with a class are the
// values the panel counts in it: values of two decimals classed with bounds of none or one.
TEST(ColorRanges, EveryValueCountedInAClassGetsItsColour) {
  const std::vector<double> values = {12.4,  18.62, 18.71, 33.49, 33.5,  41.08, 52.5,  52.51,
                                      66.45, 66.55, 70.2,  79.38, 79.5,  88.94, 96.4,  99.45};
  for (int breakType : {int(kEqualCount), int(kEqualSize)})
    for (int decimals : {0, 1}) {
      SCOPED_TRACE(std::to_string(breakType) + " with " + std::to_string(decimals) + " decimals");
      ColorCoding coding;
      coding.style = Plain();
      IndicatorColorRanges r;
      r.IndicatorGId = "LIT";
      r.IndicatorName = "Literacy";
      r.MinValue = values.front();
      r.MaxValue = values.back();
      r.Decimals = decimals;
      coding.ColorRanges = {r};
      coding.SetValues("LIT", values);
      if (breakType == kEqualCount)
        coding.GetEqualCountIntervals(0);
      else
        coding.GetEqualSizeIntervals(0);
      const IndicatorColorRanges& got = coding.ColorRanges.front();
      std::array<qint64, 3> coloured{};
      for (double v : values) {
        const int index = coding.SetCellBGColor("Literacy", true, v);
        EXPECT_NE(index, -1) << v << " in " << Describe(got.Ranges);
        if (index >= 35 && index <= 37) ++coloured[size_t(index - 35)];
      }
      qint64 counted = 0;
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(coloured[k], got.Ranges[k].Count) << "class " << k + 1 << ": " << Describe(got.Ranges);
        EXPECT_EQ(coding.GetRangeCount(0, got.Ranges[k].FromValue, got.Ranges[k].ToValue), got.Ranges[k].Count)
            << Describe(got.Ranges);
        counted += got.Ranges[k].Count;
      }
      EXPECT_EQ(counted, qint64(values.size())) << Describe(got.Ranges);
    }
}

// Add_Color over the sample selection: one record per indicator with its minimum, maximum and
// equal-count classes; an indicator identifier with an apostrophe works like any other.
TEST(ColorRanges, AddColorReadsEachIndicatorOfTheSelection) {
  test::FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  f.OpenSample();
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  ASSERT_TRUE(test::SelectForTable("IUS.IUSNId IN (SELECT IUSNId FROM Data LIMIT 400)", "1=1", "1=1"));
  sql::Connection& cn = cnQuorSel();
  // Identifiers with an apostrophe in the selection copy.
  ASSERT_TRUE(cn.Execute("UPDATE _SelIUSNId SET IndicatorGId = IndicatorGId || '''x'"));

  ColorCoding coding;
  coding.style = Plain();
  QString key;
  const Error e = coding.Add_Color(cn, DataFilter{}, &key);
  ASSERT_TRUE(e.ok()) << e.description.toStdString();
  sql::Recordset expect = cn.Query(
      "SELECT IUS.IndicatorGId, Min(D.Datavalue), Max(D.Datavalue), Count(D.Datavalue) FROM _SelIUSNId AS IUS "
      "JOIN Data AS D ON D.IUSNId = IUS.IUSNId AND D.SourceNId = IUS.SourceNId JOIN _SelArea AS A ON A.AreaNId = "
      "D.AreaNId JOIN _SelTimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId WHERE IUS.Deleted = 0 "
      "GROUP BY IUS.[Indicator], IUS.IndicatorGId ORDER BY IUS.[Indicator], IUS.IndicatorGId");
  ASSERT_TRUE(expect.IsOpen());
  ASSERT_EQ(int(coding.ColorRanges.size()), expect.RecordCount());
  ASSERT_GT(expect.RecordCount(), 0);
  for (const IndicatorColorRanges& r : coding.ColorRanges) {
    ASSERT_FALSE(expect.Eof());
    EXPECT_EQ(r.IndicatorGId, expect.Value(0).toString());
    EXPECT_TRUE(r.IndicatorGId.contains('\''));
    EXPECT_DOUBLE_EQ(r.MinValue, expect.Value(1).toDouble());
    EXPECT_DOUBLE_EQ(r.MaxValue, expect.Value(2).toDouble());
    EXPECT_EQ(r.Ranges[0].Count + r.Ranges[1].Count + r.Ranges[2].Count, expect.Value(3).toLongLong());
    EXPECT_EQ(coding.GetRangeCount(int(&r - coding.ColorRanges.data()), r.Ranges[0].FromValue, r.Ranges[2].ToValue),
              expect.Value(3).toLongLong());
    expect.MoveNext();
  }
}

// A data value that is no number (a text in a converted or damaged database): message 257, and
// the records stay as they were, so the panel does not open on ranges of the wrong values.
TEST(ColorRanges, AValueThatIsNoNumberLeavesTheRecords) {
  test::FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  f.OpenSample("Sample.mdb", "UPDATE Data SET Datavalue = 'n/a' WHERE RowNId = (SELECT Min(RowNId) FROM Data)");
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  ASSERT_TRUE(test::SelectForTable("IUS.IUSNId IN (SELECT IUSNId FROM Data ORDER BY RowNId LIMIT 1)", "1=1", "1=1"));
  ASSERT_EQ(cnQuorSel().Scalar("SELECT typeof(Datavalue) FROM Data ORDER BY RowNId LIMIT 1").toString(), "text");
  ColorCoding coding;
  coding.style = Plain();
  coding.ColorRanges.resize(1);
  coding.ColorRanges[0].IndicatorGId = "kept";
  QString key;
  EXPECT_FALSE(coding.Add_Color(cnQuorSel(), DataFilter{}, &key).ok());
  EXPECT_EQ(key, "257");
  ASSERT_EQ(coding.ColorRanges.size(), 1u);
  EXPECT_EQ(coding.ColorRanges[0].IndicatorGId, "kept");
}

}  // namespace
