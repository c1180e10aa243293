// Quoting, number display, colour parts and crosstab field keys.
#include <gtest/gtest.h>

#include "core/CrosstabKeys.h"
#include "core/ValueFormats.h"

using namespace qv;

// Apostrophes are doubled so the text can stand inside a quoted SQL literal, and a null value
// gives an empty text. Trimming takes spaces only: a leading tab survives.
TEST(CleanSQLText, QuotesTrimsAndDropsNul) {
  struct Case {
    QVariant in;
    QString out;
  } cases[] = {
      {QString("O'Brien"), "O''Brien"},
      {QString("  it's  "), "it''s"},
      {QString("a") + QChar(0) + "b", "ab"},
      {QVariant(), ""},
      {QVariant(QMetaType::fromType<QString>()), ""},
      {12.5, "12.5"},
      {QString("\ttab kept"), "\ttab kept"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanSQLText(c.in), c.out) << c.in.toString().toStdString();
}

// A number and a text take different paths: 12.5 has no trailing zero to keep, while the text
// "12.50" does. A text that is not a number comes back unchanged, and an empty or null value gives
// an empty text.
TEST(GetNumberFormat, KeepsTheValuesOwnDecimalsAndGroups) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  struct Case {
    QVariant in;
    QString out;
  } cases[] = {
      {10, "10"},        {1234567, "1,234,567"},  {1234.5, "1,234.5"},
      {0.25, "0.25"},    {1000.125, "1,000.125"}, {QString("12.50"), "12.50"},  // a text keeps its trailing zero
      {-0.5, "-0.5"},    {-1234.75, "-1,234.75"}, {QString("abc"), "abc"},
      {QString(""), ""}, {QVariant(), ""},        {1e-05, "1E-05"},  // exponent form is shown as it stands
      // Texts written by the database's '#.00' have no digit before the point below one.
      {QString(".96"), "0.96"}, {QString("-.05"), "-0.05"}, {QString("1234.00"), "1,234.00"},
      {QString(".00"), "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetNumberFormat(c.in, true, us), c.out) << c.in.toString().toStdString();
  // With the flag off the thousands separator goes, but the three decimals stay.
  EXPECT_EQ(GetNumberFormat(1000.125, false, us), "1000.125");
  const QLocale de(QLocale::German, QLocale::Germany);
  EXPECT_EQ(GetNumberFormat(1234.5, true, de), "1.234,5");
}

TEST(ValueText, WritesNumbersInTheirShortestForm) {
  EXPECT_EQ(ValueText(12.0), "12");
  // The quotient is cut to 15 significant digits: four before the point and eleven after it.
  EXPECT_EQ(ValueText(10000.0 / 3), "3333.33333333333");
  EXPECT_EQ(ValueText(1e15), "1E+15");
  EXPECT_EQ(ValueText(qint64(42)), "42");
}

// Red is the lowest byte, then green, then blue: 0x123456 splits into red 0x56, green 0x34 and
// blue 0x12, and 65280 is 255 * 256, pure green.
TEST(SplitColor, GivesRedGreenBlue) {
  struct Case {
    qint32 color;
    int r, g, b;
  } cases[] = {{255, 255, 0, 0}, {65280, 0, 255, 0}, {16711680, 0, 0, 255}, {0x123456, 0x56, 0x34, 0x12}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    // -1 lies outside 0 to 255, so a part that SplitColor fails to write cannot pass as a zero.
    int r = -1, g = -1, b = -1;
    SplitColor(c.color, r, g, b);
    EXPECT_EQ(r, c.r) << c.color;
    EXPECT_EQ(g, c.g) << c.color;
    EXPECT_EQ(b, c.b) << c.color;
  }
}

TEST(GetCrosstabKeyField, MapsTheSevenKeysAndLowerCasesTheCallersKey) {
  struct Case {
    QString key, expression;
  } cases[] = {
      {"T.TimePeriod", "Cstr(T.TimeperiodNID)"}, {"A.AreaID", "cStr(A.AreaNId)"},
      {"a.areaname", "CStr(A.AreaNId)"},         {"IUS.[Indicator]", "Cstr(I.IndicatorNId)"},
      {"IUS.Subpop", "Cstr(SP.SubpopNId)"},      {"ius.unit", "Cstr(U.UnitNId)"},
      {"IUS.Source", "CStr(IUS.SourceNId)"},
  };
  // Each case is copied because GetCrosstabKeyField rewrites the key it is given; the expected
  // lower-case form must be taken before that call.
  for (auto c : cases) {
    const QString lower = c.key.toLower();
    EXPECT_EQ(GetCrosstabKeyField(c.key).toString(), c.expression);
    EXPECT_EQ(c.key, lower);
  }
  QString other = "D.Datavalue";
  // An unknown key gives a null result, yet the caller's text is still lower-cased.
  EXPECT_TRUE(GetCrosstabKeyField(other).isNull());
  EXPECT_EQ(other, "d.datavalue");
}
