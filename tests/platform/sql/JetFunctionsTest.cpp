/*
 * Runs Jet's SQL functions inside SQLite and compares their results, types and error texts with
 * what VB and Jet give. Most tests are lists of an expression and its expected text: Check passes
 * each expression to Eval, which selects it on the fixture's connection and writes the value with
 * its type in front. The aggregate and index tests instead fill tables of their own and read them
 * through a Recordset. The CStr test needs no database and holds vb::CStr against printf. Since
 * Eval writes reals with vb::CStr too, the "real:" expectations rest on that test.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Recordset.h"

using namespace qv::sql;

namespace {

class JetFunctions : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with an empty database in
  // memory. A failed assertion here keeps the test body from running on a null connection.
  void SetUp() override {
    cn_ = Connection::Open(":memory:", Connection::Mode::Create);
    ASSERT_TRUE(cn_ && cn_->IsOpen());
  }
  // The value of one SQL expression, shown as "null", "int:..", "real:.." or "text:..".
  std::string Eval(const char* expr) {
    // The expression is pasted in as SQL text, so its literals carry their own quotes.
    Recordset rs = cn_->Query(QString("SELECT ") + expr);
    // A failure is returned as text instead of failing the test, so expected errors can stand in
    // the same lists as values.
    if (!rs.IsOpen()) return "error:" + cn_->LastError().description.toStdString();
    const QVariant v = rs.Value(0);
    // Tested before the types, so that a Null does not fall through to the last line and look like
    // the empty text that Nz(NULL) gives.
    if (v.isNull()) return "null";
    if (v.typeId() == QMetaType::LongLong) return "int:" + v.toString().toStdString();
    if (v.typeId() == QMetaType::Double) return "real:" + vb::CStr(v.toDouble()).toStdString();
    return "text:" + v.toString().toStdString();
  }
  void Check(const std::vector<std::pair<const char*, const char*>>& cases) {
    // EXPECT rather than ASSERT lets the rest of the list run after a mismatch, and the expression
    // is printed with each one.
    for (const auto& [expr, expected] : cases) EXPECT_EQ(Eval(expr), expected) << expr;
  }
  std::unique_ptr<Connection> cn_;
};

TEST_F(JetFunctions, ConversionsFollowVb) {
  // CInt and CLng round halves to the even neighbour and check the range afterwards: 32767.4
  // becomes 32767, but 32767.5 becomes 32768 and overflows. Int goes down and Fix towards zero, so
  // -2.5 gives -3 and -2. CDbl refuses text that is not wholly a number, while Val skips blanks
  // and keeps what it could read, so '12e' is 12. Val also returns a whole result as an integer:
  // '-3.5e2x' gives int -350.
  Check({
      {"CStr(12.0)", "text:12"},
      {"CStr(10000.0/3)", "text:3333.33333333333"},
      {"CStr(0.1 + 0.2)", "text:0.3"},
      {"CStr(-2.5)", "text:-2.5"},
      {"CStr(1e20)", "text:1E+20"},
      {"CStr(0.00001)", "text:1E-05"},
      {"CStr(0.0001)", "text:0.0001"},
      {"CStr(123456789012345.0)", "text:123456789012345"},
      {"CStr(1234567890123456.0)", "text:1.23456789012346E+15"},
      {"CStr(42)", "text:42"},
      {"CStr('x')", "text:x"},
      {"CStr(NULL)", "null"},
      {"CDbl('3.5')", "real:3.5"},
      {"CDbl(' -1,234.5 ')", "real:-1234.5"},
      {"CDbl('1e3')", "real:1000"},
      {"CDbl('&H1F')", "real:31"},
      {"CDbl(7)", "real:7"},
      {"CDbl(NULL)", "null"},
      {"CDbl('abc')", "error:Data type mismatch in criteria expression."},
      {"CDbl('')", "error:Data type mismatch in criteria expression."},
      {"CDbl('12abc')", "error:Data type mismatch in criteria expression."},
      {"CInt(2.5)", "int:2"},
      {"CInt(3.5)", "int:4"},
      {"CInt(-2.5)", "int:-2"},
      {"CInt(2.51)", "int:3"},
      {"CInt('1.5')", "int:2"},
      {"CInt(32767.4)", "int:32767"},
      {"CInt(32767.5)", "error:Overflow"},
      {"CLng(2147483646.5)", "int:2147483646"},
      {"CLng(2147483648)", "error:Overflow"},
      {"CLng(NULL)", "null"},
      {"Int(2.7)", "int:2"},
      {"Int(-2.5)", "int:-3"},
      {"Fix(-2.5)", "int:-2"},
      {"Int('3.9')", "int:3"},
      {"Int(5)", "int:5"},
      {"Val('  1 2 3')", "int:123"},
      {"Val('12abc')", "int:12"},
      {"Val('abc')", "int:0"},
      {"Val('-3.5e2x')", "int:-350"},
      {"Val('2.5')", "real:2.5"},
      {"Val('&HFF')", "int:255"},
      {"Val('12e')", "int:12"},
      {"Val('')", "int:0"},
      {"Val(NULL)", "null"},
  });
}

// CStr's text of a number is printf's "%.15g" with a capital E, whichever way it is found:
// numbers of few digits (the quick way), of 16 or 17 (the 15-digit rounding), at the edges of
// the exponent form, negative, tiny and huge, of few decimals and their neighbours, and random
// bit patterns.
TEST(JetCStr, EveryNumberReadsAsPrintfWritesIt) {
  // The reference text. Only the exponent letter and zero differ from printf's own output.
  auto printfText = [](double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    for (char* c = buffer; *c; ++c)
      if (*c == 'e') *c = 'E';
    // The comparison also holds for -0.0, which printf would write as "-0" and CStr writes as "0".
    return std::string(v == 0 ? "0" : buffer);
  };
  std::vector<double> values = {1,       -1,      0.5,      12.0,      13403.0,  0.1,     0.3,      1e-4,
                                9.9e-5,  1e-5,    1.5e-5,   1e15,      9.99e14,  1e14,    123456789012345.0,
                                1e20,    1e-300,  5e-324,   1.7976931348623157e308, 2.5e-310, 100,
                                1234567890123456.0, 0.1 + 0.2, 10000.0 / 3, 2.0 / 3, 1e16, 0.000123456789012345678};
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 20000; ++i) {
    const quint64 bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can also form infinities and NaNs, which are left out.
    if (std::isfinite(v)) values.push_back(v);
    // Decimals as users type them: up to 15 digits, any place of the point.
    const double digits = static_cast<double>(random() % 1000000000000000ULL);
    // The power of ten runs from -8 to 21, so the point may lie to the right of the digits or far
    // to their left. Odd rounds give negative numbers.
    values.push_back((i % 2 ? -1 : 1) * digits / std::pow(10.0, static_cast<int>(random() % 30) - 8));
    values.push_back(static_cast<double>(random() % 100000) / 100);
    // Data values of up to six decimals and 16 digits, and at the edges of the short ones.
    const double scaled = static_cast<double>(random() % (1ULL << (random() % 54)));
    // The scaled number stays below 2 to the 53rd, so a double holds it exactly before the
    // division. A shift of 0 makes it 0, and every third round then yields -0.0.
    const double value = (i % 3 ? 1 : -1) * scaled / std::pow(10.0, static_cast<int>(random() % 7));
    // The nearest doubles on either side need up to 17 digits to write out, yet at 15 digits they
    // usually round back to the short number; a quick way that misjudges them shows up here.
    values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)});
  }
  // The form is chosen after rounding to 15 digits: the double just below 1e-4 rounds up to it and
  // so reads "0.0001", not "1E-04".
  for (double edge : {1e-4, 1e11, 99999999999.9999, 0.00015, 1e-4 * 3, 0.001 + 0.0001})
    values.insert(values.end(), {edge, -edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1.0)});
  // ASSERT stops at the first mismatch, since one wrong rule could otherwise report thousands.
  for (double v : values) ASSERT_EQ(vb::CStr(v).toStdString(), printfText(v)) << v;
}

TEST_F(JetFunctions, TextFunctionsAreOneBasedAndIgnoreCase) {
  // Positions count from 1, and InStr gives 0 for no match. InStr ignores case unless its fourth
  // argument is 0: 'c' in 'ABCabc' is found at 3, then at 6. Numbers are first turned into their
  // CStr text, so Len(12.5) is 4. Left and Right are quoted because they are join keywords in SQL.
  // Trim removes blanks but keeps a tab, and JetConcat skips a Null where the other functions
  // return Null.
  Check({
      {"Mid('Quorvel', 2, 3)", "text:uor"},
      {"Mid('Quorvel', 5)", "text:vel"},
      {"Mid('Quorvel', 20)", "text:"},
      {"Mid('AFRKEN', 1, Len('AFRKEN') - 3)", "text:AFR"},
      {"Mid(NULL, 1, 2)", "null"},
      {"Mid('abc', 0, 1)", "error:Invalid procedure call or argument: Mid"},
      {"Mid(12345, 2, 2)", "text:23"},
      {"Len('Ünïcode')", "int:7"},
      {"Len('')", "int:0"},
      {"Len(12.5)", "int:4"},
      {"Len(NULL)", "null"},
      {"InStr('Kenya{{}}7', '{{}}')", "int:6"},
      {"InStr('ABCabc', 'c')", "int:3"},
      {"InStr(4, 'ABCabc', 'C')", "int:6"},
      {"InStr(1, 'ABCabc', 'c', 0)", "int:6"},
      {"InStr('ÉCOLE', 'é')", "int:1"},
      {"InStr('abc', 'x')", "int:0"},
      {"InStr('abc', '')", "int:1"},
      {"InStr(9, 'abc', 'a')", "int:0"},
      {"InStr(NULL, 'a')", "null"},
      {"InStr('a', NULL)", "null"},
      {"\"Left\"('Quorvel', 3)", "text:Quo"},
      {"[Right]('Quorvel', 3)", "text:vel"},
      {"\"Left\"('ab', 5)", "text:ab"},
      {"\"Left\"(NULL, 1)", "null"},
      {"Trim('  a b  ')", "text:a b"},
      {"Trim(char(9) || 'a ')", "text:\ta"},
      {"LTrim('  a ')", "text:a "},
      {"RTrim('  a ')", "text:  a"},
      {"UCase('straße é')", "text:STRASSE É"},
      {"LCase('ÀB')", "text:àb"},
      {"UCase(NULL)", "null"},
      {"UCase(5)", "int:5"},
      {"JetConcat(12.0, '{{}}', 7)", "text:12{{}}7"},
      {"JetConcat(12.5, '{{}}', 7)", "text:12.5{{}}7"},
      {"JetConcat(1e20, 0.00001, -0.0, 10000.0/3)", "text:1E+201E-0503333.33333333333"},
      {"JetConcat('a', NULL, 'b')", "text:ab"},
  });
}

TEST_F(JetFunctions, NullsAndConditions) {
  // A Null condition takes the false branch, and a text condition must read as a truth value or a
  // number, so 'maybe' is an error. The chosen branch keeps its type: 12.5 comes back as a real
  // although the other branch is text.
  Check({
      {"IIf(1, 'y', 'n')", "text:y"},
      {"IIf(0, 'y', 'n')", "text:n"},
      {"IIf(-1, 'y', 'n')", "text:y"},
      {"IIf(NULL, 'y', 'n')", "text:n"},
      {"IIf('True', 'y', 'n')", "text:y"},
      {"IIf('0', 'y', 'n')", "text:n"},
      {"IIf('maybe', 'y', 'n')", "error:Data type mismatch in criteria expression."},
      {"IIf(\"IsNull\"(NULL) OR 0 = 0, 12.5, JetConcat(12.5, '{{}}', 3))", "real:12.5"},
      {"\"IsNull\"(NULL)", "int:1"},
      {"\"IsNull\"('')", "int:0"},
      {"\"IsNull\"(0)", "int:0"},
      {"Nz(NULL, 0)", "int:0"},
      {"Nz(NULL)", "text:"},
      {"Nz(3, 0)", "int:3"},
  });
}

TEST_F(JetFunctions, FormatPatterns) {
  // Format rounds halves away from zero, unlike CInt, and by the decimal digits: 1.005 gives 1.01
  // although its double lies slightly below. A '0' always writes a digit and a '#' only a needed
  // one, while the point stays, hence "3.". A negative number that rounds to zero loses its sign.
  // Sections stand for positive, negative and zero. In dates, m means minutes after an hour and
  // the month elsewhere.
  Check({
      {"Format(1234567, '#,#0')", "text:1,234,567"},
      {"Format(1234.5, '#,#0.0')", "text:1,234.5"},
      {"Format(1000.125, '#,#0.000')", "text:1,000.125"},
      {"Format(0.25, '#,#0.00')", "text:0.25"},
      {"Format(-1234.5, '#,#0.00')", "text:-1,234.50"},
      {"Format(2.5, '0')", "text:3"},
      {"Format(-2.5, '0')", "text:-3"},
      {"Format(0.125, '0.00')", "text:0.13"},
      {"Format(1.005, '0.00')", "text:1.01"},
      {"Format(7, '0.00')", "text:7.00"},
      {"Format(9.999, '0.00')", "text:10.00"},
      {"Format(5, '0#')", "text:05"},
      {"Format(2004, '0#')", "text:2004"},
      {"Format(3.14159, '0.##')", "text:3.14"},
      {"Format(3, '0.##')", "text:3."},
      {"Format(0.5, '#.##')", "text:.5"},
      {"Format(0.256, '0.0%')", "text:25.6%"},
      {"Format(-0.001, '0')", "text:0"},
      {"Format(-5, '0;(0)')", "text:(5)"},
      {"Format(0, '0;(0);\"zero\"')", "text:zero"},
      {"Format('12.5', '0.00')", "text:12.50"},
      {"Format('abc', '0.00')", "text:abc"},
      {"Format(1234.5, 'Standard')", "text:1,234.50"},
      {"Format(12.0, '@')", "text:12"},
      {"Format(NULL, '0')", "null"},
      {"Format('2004-03-05 14:07:00', 'YYYY.MM.dd - h~m')", "text:2004.03.05 - 14~7"},
      {"Format('2004-03-05 09:05:03', 'dd/mm/yyyy hh:nn:ss')", "text:05/03/2004 09:05:03"},
      {"Format('2004-03-05', 'd-m-yy')", "text:5-3-04"},
  });
  // The same rules from C++.
  EXPECT_EQ(vb::Format(QDateTime(QDate(2004, 3, 5), QTime(14, 7)), "YYYY.MM.dd - h~m"), "2004.03.05 - 14~7");
  EXPECT_EQ(vb::Format(1234567.891, "#,#0.00"), "1,234,567.89");
}

TEST_F(JetFunctions, Aggregates) {
  // Group a has seven numbers and one Null, b a single number, and c no number at all.
  ASSERT_TRUE(cn_->ExecuteScript(
      "CREATE TABLE t (g TEXT, v REAL, s TEXT);"
      "INSERT INTO t VALUES ('a', 2, 'first'), ('a', NULL, 'second'), ('a', 4, 'third'), ('a', 4, NULL),"
      "('a', 5, 'x'), ('a', 5, 'y'), ('a', 7, 'z'), ('a', 9, 'last'), ('b', 1, NULL), ('c', NULL, 'only');"));
  // First and Last depend on the order in which rows arrive, which the inner query sets by rowid.
  Recordset rs = cn_->Query(
      "SELECT g, First(s) AS f, Last(s) AS l, StDev(v) AS sd, StDevP(v) AS sdp, Var(v) AS var, First(v) AS fv "
      "FROM (SELECT * FROM t ORDER BY rowid) GROUP BY g ORDER BY g");
  ASSERT_EQ(rs.RecordCount(), 3) << cn_->LastError().description.toStdString();
  EXPECT_EQ(rs.Value("f").toString(), "first");
  EXPECT_EQ(rs.Value("l").toString(), "last");
  // The Null is skipped, leaving seven values with sum 36 and sum of squares 216. The squared
  // deviations add up to 216 - 36 * 36 / 7 = 30.857; divided by 6 that is the variance 5.142857,
  // whose root is 2.267787. StDevP divides by 7 instead and gives 2.099563.
  EXPECT_NEAR(rs.Value("sd").toDouble(), 2.267786838, 1e-9);  // sample: 2 4 4 5 5 7 9
  EXPECT_NEAR(rs.Value("sdp").toDouble(), 2.099562637, 1e-9);
  EXPECT_NEAR(rs.Value("var").toDouble(), 5.142857143, 1e-9);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsNull("f"));   // First keeps a Null first value
  EXPECT_TRUE(rs.IsNull("sd"));  // one value has no sample deviation
  // Over the whole population a single value deviates by 0, so this is a number and not Null.
  EXPECT_EQ(rs.Value("sdp").toDouble(), 0.0);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsNull("sd"));
  EXPECT_EQ(rs.Value("l").toString(), "only");
  // Without GROUP BY an aggregate returns one row even when no row matches, and First must then
  // give Null.
  EXPECT_TRUE(cn_->Scalar("SELECT First(v) FROM t WHERE 0").isNull());
  EXPECT_FALSE(cn_->Execute("SELECT StDev(s) FROM t"));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::DataTypeMismatch);
}

// First and Last keep each kind of value whole and typed: numbers, texts short and long (a long
// one after a short one and back), empty texts, blobs and Null.
TEST_F(JetFunctions, FirstAndLastKeepEveryKindOfValue) {
  // The long text is 126 characters and the longer one 252, so the cases below make a kept value
  // grow and shrink.
  const QString longText = QString("a long value, well past any small buffer: ").repeated(3);
  const QString longer = longText + longText;
  // Column v has no declared type, so SQLite stores each value as it was bound; a TEXT or REAL
  // column could convert it and hide a lost type.
  ASSERT_TRUE(cn_->Execute("CREATE TABLE k (g INTEGER, n INTEGER, v)"));
  const struct {
    const char* what;
    QVariantList values;  // in row order
  } cases[] = {
      {"whole numbers", {QVariant(qlonglong(1) << 40), QVariant(qlonglong(-3))}},
      {"reals", {QVariant(2.5), QVariant(-0.125)}},
      {"short texts", {QVariant("ab"), QVariant("c")}},
      {"long after short", {QVariant("x"), QVariant(longText)}},
      {"short after long", {QVariant(longer), QVariant("y")}},
      {"long after long", {QVariant(longText), QVariant(longer), QVariant(longText)}},
      {"empty text", {QVariant(""), QVariant("z")}},
      {"blobs", {QVariant(QByteArray("\x00\x01", 2)), QVariant(QByteArray(100, '\x7f'))}},
      {"Null first", {QVariant(), QVariant("w")}},
      {"Null last", {QVariant(qlonglong(7)), QVariant()}},
  };
  int g = 0;
  for (const auto& c : cases) {
    // Group numbers start at 1 and follow the order of the cases. After the loop g is the number
    // of cases, and so of the groups expected.
    ++g;
    int n = 0;
    for (const QVariant& v : c.values) ASSERT_TRUE(cn_->Execute("INSERT INTO k VALUES (?, ?, ?)", {g, ++n, v}));
  }
  Recordset rs =
      cn_->Query("SELECT g, First(v) AS f, Last(v) AS l FROM (SELECT * FROM k ORDER BY g, n) GROUP BY g ORDER BY g");
  ASSERT_EQ(rs.RecordCount(), g) << cn_->LastError().description.toStdString();
  // The result is sorted by g, so cases and rows advance together; the MoveNext at the end of the
  // loop keeps them paired.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rs.Value("f"), c.values.first());
    // QVariant compares numbers across types, so 7 and 7.0 would count as equal; the type needs
    // its own check.
    EXPECT_EQ(rs.Value("f").typeId(), c.values.first().typeId());
    EXPECT_EQ(rs.Value("l"), c.values.last());
    EXPECT_EQ(rs.Value("l").typeId(), c.values.last().typeId());
    rs.MoveNext();
  }
}

TEST_F(JetFunctions, UsableInIndexesAndOnEveryConnection) {
  // Deterministic functions may appear in an index expression.
  ASSERT_TRUE(
      cn_->ExecuteScript("CREATE TABLE a (id TEXT); CREATE INDEX ix ON a (Mid(id, 1, 3));"
                         "INSERT INTO a VALUES ('AFRKEN'), ('ASIIND');"));
  // SQLite refuses an index on a function not marked deterministic. The condition repeats the
  // indexed expression exactly, which is what lets the planner use the index.
  EXPECT_EQ(cn_->Scalar("SELECT id FROM a WHERE Mid(id, 1, 3) = 'ASI'").toString(), "ASIIND");
  EXPECT_FALSE(cn_->Execute("SELECT CDbl('x')"));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::DataTypeMismatch);
}

}  // namespace
