// The table's records and statement on the sample database: every value of the selection lands
// in exactly one cell of the table, under the right row and column headings, for layouts with
// rows only, rows and columns, footnoted cells, fields the user left out that vary, and areas
// that share a name; and the layout proposed for a selection.
#include <QtTest>

#include "core/CrosstabKeys.h"
#include "dataview/DataViewFixture.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "presentations/table/TableQuery.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::table;

namespace {

// The joins of the expected queries: one row per data value of the selection.
const QString kDataRows = QStringLiteral(
    " FROM Data D JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId"
    " JOIN _SelArea A ON A.AreaNId = D.AreaNId"
    " JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId"
    " JOIN _Indicator I ON I.IndicatorGId = IUS.IndicatorGId"
    " WHERE IUS.Deleted = 0 AND D.Datavalue IS NOT NULL ");

// Each filled cell of a table as "row headings|column heading|value", sorted.
QStringList Cells(const TableQueryResult& t) {
  // The first rowCount fields of a record are its row headings, and each later field is a table
  // column whose name serves as the column heading. A record with two headings and three filled
  // columns gives three texts, both headings repeated in each.
  QStringList cells;
  sql::Recordset rs = t.records;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QStringList heads;
    for (int c = 0; c < t.statement.rowCount; ++c) heads << rs.Value(c).toString();
    for (int c = t.statement.rowCount; c < rs.FieldCount(); ++c) {
      // Null means an empty cell and gives no text, so a missing value must be absent from the
      // expected query too. The expected queries also turn values into text with CStr, so both
      // sides write a number alike.
      if (!rs.IsNull(c)) cells << heads.join('|') + '|' + rs.FieldName(c) + '|' + sql::vb::CStr(rs.Value(c));
    }
  }
  // The order of the records is not under test, hence the sorting. Duplicates are kept, so a value
  // that landed in two cells would make the lists differ.
  cells.sort();
  return cells;
}

QStringList SortedRows(const QString& sql) {
  QStringList rows = test::DataViewFixture::Rows(sql);
  rows.sort();
  return rows;
}

}  // namespace

// The cases name records of the sample database by number, so they hold only for that data. A
// patch alters the fixture's database before the selection is made.
class TableQueryTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // Each case: the database patch, the selection, the layout, whether footnotes show, the rows
  // of Data the data view leaves out (a condition, or none); what the row columns come out as, and the plain query of every data value
  // as "row headings|column heading|value".
  void everyValueInOneCell_data() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("ius");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("footnotes");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rowColumns");
    QTest::addColumn<QString>("expected");

    // With no column field there is one value column, named Data Value, and that name stands as
    // the column heading in the expected texts.
    QTest::newRow("rows only, one period")
        << ""
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "T.TimePeriodNId = 6" << QStringList{"A.AreaId", "A.AreaName"} << QStringList{} << false << ""
        << QStringList{"AreaID", "AreaName"}
        << "SELECT A.AreaID || '|' || A.AreaName || '|Data Value|' || CStr(D.Datavalue)" + kDataRows;
    // A period in the columns is headed by its number, TimePeriodNId, while a period in the rows
    // shows its text. The expected queries differ in the same way.
    QTest::newRow("rows and columns") << ""
                                      << "IUS.IUSNId = 4 AND X.SourceNId = 1"
                                      << "1 = 1" << QStringList{"A.AreaName"} << QStringList{"T.TimePeriod"} << false
                                      << "" << QStringList{"AreaName"}
                                      << "SELECT A.AreaName || '|' || T.TimePeriodNId || '|' || CStr(D.Datavalue)" +
                                             kDataRows;
    // With footnotes on, a cell holds the value, the mark {{}} and the footnote's number, so value
    // 12 with footnote 3 reads 12{{}}3. A value without a footnote has no mark. The period key is
    // in upper case to show that case does not matter.
    QTest::newRow("footnoted cells") << ""
                                     << "IUS.IUSNId = 4 AND X.SourceNId = 4"
                                     << "1 = 1" << QStringList{"A.AreaId"} << QStringList{"T.TIMEPERIOD"} << true << ""
                                     << QStringList{"AreaID"}
                                     << "SELECT A.AreaID || '|' || T.TimePeriodNId || '|' || CStr(D.Datavalue) || "
                                        "CASE WHEN D.FootnoteNId > 0 THEN '{{}}' || D.FootnoteNId ELSE '' END" +
                                            kDataRows;
    // A missing value keeps its cell empty, footnote or not: no mark stands without a value.
    QTest::newRow("a missing value with a footnote")
        << "UPDATE Data SET Datavalue = NULL, FootnoteNId = (SELECT min(FootNoteNId) FROM FootNote_en) WHERE RowNId = "
           "(SELECT min(RowNId) FROM Data WHERE IUSNId = 4 AND SourceNId = 4)"
        << "IUS.IUSNId = 4 AND X.SourceNId = 4"
        << "1 = 1" << QStringList{"A.AreaId"} << QStringList{"T.TIMEPERIOD"} << true << ""
        << QStringList{"AreaID"}
        << "SELECT A.AreaID || '|' || T.TimePeriodNId || '|' || CStr(D.Datavalue) || "
           "CASE WHEN D.FootnoteNId > 0 THEN '{{}}' || D.FootnoteNId ELSE '' END" +
               kDataRows;
    // The same missing value is tested again without column fields, where the value stands in the
    // single Data Value column.
    QTest::newRow("a missing value with a footnote, rows only")
        << "UPDATE Data SET Datavalue = NULL, FootnoteNId = (SELECT min(FootNoteNId) FROM FootNote_en) WHERE RowNId = "
           "(SELECT min(RowNId) FROM Data WHERE IUSNId = 4 AND SourceNId = 4)"
        << "IUS.IUSNId = 4 AND X.SourceNId = 4"
        << "1 = 1" << QStringList{"A.AreaId", "T.TimePeriod"} << QStringList{} << true << ""
        << QStringList{"AreaID", "TimePeriod"}
        << "SELECT A.AreaID || '|' || T.TimePeriod || '|Data Value|' || CStr(D.Datavalue) || "
           "CASE WHEN D.FootnoteNId > 0 THEN '{{}}' || D.FootnoteNId ELSE '' END" +
               kDataRows;
    // An indicator and its own unit left out vary only together: tested each against the other,
    // neither looks varied, yet a cell would hold both indicators' values.
    QTest::newRow("two unplaced fields that vary together")
        << ""
        << "IUS.IUSNId IN (13, 22) AND X.SourceNId = 3"
        << "1 = 1" << QStringList{"A.AreaId"} << QStringList{"T.TimePeriod"} << false << ""
        << QStringList{"AreaID", "Indicator"}
        << "SELECT A.AreaID || '|' || IUS.[Indicator] || '|' || T.TimePeriodNId || '|' || CStr(D.Datavalue)" +
               kDataRows;
    // The period is already a row here, so the added Indicator must come after both fields the
    // user placed.
    QTest::newRow("two unplaced fields that vary together, rows only")
        << ""
        << "IUS.IUSNId IN (13, 22) AND X.SourceNId = 3"
        << "1 = 1" << QStringList{"A.AreaId", "T.TimePeriod"} << QStringList{} << false << ""
        << QStringList{"AreaID", "TimePeriod", "Indicator"}
        << "SELECT A.AreaID || '|' || T.TimePeriod || '|' || IUS.[Indicator] || '|Data Value|' || CStr(D.Datavalue)" +
               kDataRows;
    // Only the area name was chosen, but two periods and three subgroups are selected. Both fields
    // are added behind the chosen one, period first, or up to six values would compete for one
    // cell.
    QTest::newRow("unplaced fields that vary join the rows")
        << ""
        << "IUS.IUSNId IN (4, 5, 6) AND X.SourceNId = 1"
        << "T.TimePeriodNId IN (5, 6)" << QStringList{"A.AreaName"} << QStringList{} << false << ""
        << QStringList{"AreaName", "TimePeriod", "Subpop"}
        << "SELECT A.AreaName || '|' || T.TimePeriod || '|' || IUS.Subpop || '|Data Value|' || CStr(D.Datavalue)" +
               kDataRows;
    // The field tests find each data row's area by its number, however far apart the numbers lie.
    QTest::newRow("areas numbered far apart")
        << "UPDATE Area_en SET AreaNId = AreaNId * 100003; UPDATE Data SET AreaNId = AreaNId * 100003"
        << "IUS.IUSNId IN (4, 5, 6) AND X.SourceNId = 1"
        << "T.TimePeriodNId IN (5, 6)" << QStringList{"A.AreaName"} << QStringList{} << false << ""
        << QStringList{"AreaName", "TimePeriod", "Subpop"}
        << "SELECT A.AreaName || '|' || T.TimePeriod || '|' || IUS.Subpop || '|Data Value|' || CStr(D.Datavalue)" +
               kDataRows;
    // The heading joins the number of the period and the number of the indicator with {{}}, in the
    // order of the column list. Reversing the list would reverse the numbers.
    QTest::newRow("two column fields, in list order")
        << ""
        << "IUS.IUSNId IN (4, 29) AND X.SourceNId = 1"
        << "1 = 1" << QStringList{"A.AreaId"} << QStringList{"T.TimePeriod", "IUS.[Indicator]"} << false << ""
        << QStringList{"AreaID"}
        << "SELECT A.AreaID || '|' || T.TimePeriodNId || '{{}}' || I.IndicatorNId || '|' || CStr(D.Datavalue)" +
               kDataRows;
    // Area 5 takes a name that another area bears. AreaID is then added to the rows although the
    // user left it out, since the name alone would merge the two areas into one row.
    QTest::newRow("areas sharing a name keep their own rows")
        << "UPDATE Area_en SET AreaName = 'Harrow District' WHERE AreaNId = 5"
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "1 = 1" << QStringList{"A.AreaName"} << QStringList{"T.TimePeriod"} << false << ""
        << QStringList{"AreaName", "AreaID"}
        << "SELECT A.AreaName || '|' || A.AreaID || '|' || T.TimePeriodNId || '|' || CStr(D.Datavalue)" + kDataRows;
    // The column key differs from the row key in case only and is still recognised as the same
    // field. The row keeps it, no column field remains, and the values fall under Data Value.
    QTest::newRow("a field in both lists is a row")
        << ""
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "1 = 1" << QStringList{"A.AreaID", "T.TimePeriod"} << QStringList{"t.timeperiod"} << false << ""
        << QStringList{"AreaID", "TimePeriod"}
        << "SELECT A.AreaID || '|' || T.TimePeriod || '|Data Value|' || CStr(D.Datavalue)" + kDataRows;
    // The filter names the rows to take out, not those to keep, so the expected query has the
    // opposite condition, NOT IN.
    QTest::newRow("rows taken out in the data view stay out")
        << ""
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "1 = 1" << QStringList{"A.AreaId"} << QStringList{"T.TimePeriod"} << false << "AreaNId IN (2, 3)"
        << QStringList{"AreaID"}
        << "SELECT A.AreaID || '|' || T.TimePeriodNId || '|' || CStr(D.Datavalue)" + kDataRows +
               " AND D.AreaNId NOT IN (2, 3)";
    // One unknown key stands between two good ones, which must keep their order. The only column
    // key is unknown as well, so the table turns into one with rows only.
    QTest::newRow("keys that name no field are left out")
        << ""
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "T.TimePeriodNId = 6" << QStringList{"A.AreaId", "D.Datavalue); DROP TABLE Data; --", "A.AreaName"}
        << QStringList{"1"} << false << "" << QStringList{"AreaID", "AreaName"}
        << "SELECT A.AreaID || '|' || A.AreaName || '|Data Value|' || CStr(D.Datavalue)" + kDataRows;
  }
  void everyValueInOneCell() {
    QFETCH(QString, patch);
    QFETCH(QString, ius);
    QFETCH(QString, periods);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    QFETCH(bool, footnotes);
    QFETCH(QString, filter);
    QFETCH(QStringList, rowColumns);
    QFETCH(QString, expected);

    test::DataViewFixture fx(patch);
    QVERIFY2(fx.ok(), qPrintable(fx.lastError));
    QVERIFY2(fx.Select(ius, "1 = 1", periods), qPrintable(fx.lastError));
    // The changed selection is announced and the distinct tables are built after Select and before
    // the records, because they have to belong to the selection just made.
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    CreateDistinctIUSTables();

    const TableQueryResult t = BuildTableRecords(
        cnQuorSel(), {rows, columns}, filter.isEmpty() ? DataFilter{} : fx.RemovedWhere(filter), footnotes);
    QVERIFY2(t.error.ok(), qPrintable(t.error.description));
    // The fields the query added are part of rowCount, so this checks both which fields joined the
    // rows and where they stand.
    QStringList names;
    for (int c = 0; c < t.statement.rowCount; ++c) names << t.records.FieldName(c);
    QCOMPARE(names, rowColumns);
    QCOMPARE(t.statement.columnCount, static_cast<int>(t.statement.columnFields.size()));
    // Without column fields the value column must be the last one, directly after the row
    // headings.
    if (t.statement.columnCount == 0) QCOMPARE(t.records.FieldName(t.records.FieldCount() - 1), QString("Data Value"));

    const QStringList want = SortedRows(expected);
    // Without this check an empty table would equal an empty expectation, and a case whose
    // selection matches no data would pass unnoticed.
    QVERIFY(!want.isEmpty());
    // A failed query would otherwise show only as a puzzling difference between the lists. A first
    // text starting with "error" is taken as its report and printed.
    QVERIFY2(!want.first().startsWith("error"), qPrintable(want.first()));
    QCOMPARE(Cells(t), want);
    // Building the table must leave Data as it was. The patches of these cases only update rows,
    // so the count holds for each of them, including the one whose key contains a DROP TABLE.
    QCOMPARE(cnQuorSel().Scalar("SELECT count(*) FROM Data").toInt(), 2808);
  }

  // The column field list names the column fields in list order, for decoding headings.
  void columnFieldListFollowsTheColumns() {
    // All fields are marked U and both statements get the same placement, so the order of the
    // names in the result can come only from the column lists.
    FieldPlacement placement;
    placement.fill('U');
    const TableStatement a =
        MakeCrosstabQuery({{"A.AreaId"}, {"T.TimePeriod", "IUS.[Indicator]"}}, placement, DataFilter{}, false);
    QCOMPARE(a.sColumnFieldList, QString("T.TimePeriod{[~]}IUS.[Indicator]"));
    // The keys are given in other cases, yet the list has the standard spelling of each field. The
    // names are joined with {[~]}, which is not the {{}} used within headings.
    const TableStatement b =
        MakeCrosstabQuery({{"A.AreaId"}, {"ius.[indicator]", "T.TIMEPERIOD"}}, placement, DataFilter{}, false);
    QCOMPARE(b.sColumnFieldList, QString("IUS.[Indicator]{[~]}T.TimePeriod"));
    QCOMPARE(b.rowCount, 1);
    QCOMPARE(b.columnCount, 2);
  }

  // A query that fails sends the field to the rows rather than two values into one cell.
  void aFailedTestAddsTheField() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId = 4 AND X.SourceNId = 1", "1 = 1", "T.TimePeriodNId = 6"));
    // With a single period selected the answer is no. This has to come first, or the yes after the
    // renaming would prove nothing.
    QVERIFY(!MultipleExists(cnQuorSel(), kTime, DataFilter{}));
    // Renaming the table makes the test's query fail while the connection and the rest of the
    // selection stay usable. The name is restored before the next step, which needs the table
    // again.
    QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelTimePeriod RENAME TO _SelTimePeriodGone"));
    QVERIFY(MultipleExists(cnQuorSel(), kTime, DataFilter{}));
    QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelTimePeriodGone RENAME TO _SelTimePeriod"));
    // The filter takes out every row, and the answer is yes here as well, so a query that finds no
    // data is treated like one that fails.
    QVERIFY(MultipleExists(cnQuorSel(), kTime, fx.RemovedWhere("1 = 1")));  // no data under the filter
    // The placement has one letter per field in the order of the field numbers. The third is the
    // area name, R for the row the layout gave it, and the others stay U. The length is passed
    // because the letters have no closing zero.
    const FieldPlacement p = Build_Records(cnQuorSel(), {{"A.AreaName"}, {}}, DataFilter{});
    QCOMPARE(QString(QByteArray(p.data(), kFieldCount)), QString("UURUUUU"));
  }

  // Each field test against the plain grouping: a field varies within a cell when some group
  // of the other fields (texts without ASCII case, Null a group of its own) counts two values of
  // it. Each case: the database patch, the selection, and a change to the selection tables.
  void fieldTestsAgreeWithThePlainGrouping_data() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("ius");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("change");
    const QString twoSources = "IUS.IUSNId IN (4, 6, 29, 40) AND X.SourceNId IN (1, 3, 4)";
    QTest::newRow("one series, one period") << ""
                                            << "IUS.IUSNId = 4 AND X.SourceNId = 1"
                                            << "T.TimePeriodNId = 6"
                                            << "";
    QTest::newRow("everything varies") << "" << twoSources << "1 = 1"
                                       << "";
    QTest::newRow("subgroups") << ""
                               << "IUS.IUSNId IN (4, 5, 6) AND X.SourceNId = 1"
                               << "T.TimePeriodNId IN (5, 6)"
                               << "";
    QTest::newRow("areas sharing a name")
        << "UPDATE Area_en SET AreaName = 'Harrow District' WHERE AreaNId = 5" << twoSources << "1 = 1"
        << "";
    // Area 5 gets the name of area 4 in capitals. Grouped without regard to case the two names are
    // one, so the area test that keeps the name in its grouping can find two areas in a group.
    QTest::newRow("names differing in case only")
        << "UPDATE Area_en SET AreaName = upper((SELECT AreaName FROM Area_en WHERE AreaNId = 4)) WHERE AreaNId = 5"
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "1 = 1"
        << "";
    // The copy differs from its original only in the value, so both rows fall into the same group
    // whichever field is tested. The plain query counts rows, not distinct values: it gets 2 and
    // reports that the field varies.
    QTest::newRow("a value twice in one cell")
        << "INSERT INTO Data (IUSNId, TimePeriodNId, AreaNId, SourceNId, Datavalue) SELECT IUSNId, TimePeriodNId,"
           " AreaNId, SourceNId, Datavalue + 1 FROM Data WHERE IUSNId = 4 AND SourceNId = 1 LIMIT 1"
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "1 = 1"
        << "";
    // Grouping puts Null with Null, so series 5 and 6 share a group wherever their other fields
    // agree. When the subgroup or unit itself is tested, count passes over Null, and those rows
    // add nothing.
    QTest::newRow("Null subgroups and units") << ""
                                              << "IUS.IUSNId IN (4, 5, 6) AND X.SourceNId = 1"
                                              << "1 = 1"
                                              << "UPDATE _SelIUSNId SET Subpop = NULL, Unit = NULL WHERE IUSNId <> 4";
    // Series 5 and 6 now show the same subgroup text. Their values can meet in one cell, although
    // the series numbers still differ, so the tests must go by the text.
    QTest::newRow("two subgroups of one name") << ""
                                               << "IUS.IUSNId IN (4, 5, 6) AND X.SourceNId = 1"
                                               << "1 = 1"
                                               << "UPDATE _SelIUSNId SET Subpop = 'Total' WHERE IUSNId IN (5, 6)";
    // All periods read alike, so the values of different years come together in one group even
    // though the period numbers differ.
    QTest::newRow("periods of one name") << ""
                                         << "IUS.IUSNId = 4 AND X.SourceNId = 1"
                                         << "1 = 1"
                                         << "UPDATE _SelTimePeriod SET TimePeriod = 'All years'";
  }
  void fieldTestsAgreeWithThePlainGrouping() {
    QFETCH(QString, patch);
    QFETCH(QString, ius);
    QFETCH(QString, periods);
    QFETCH(QString, change);
    test::DataViewFixture fx(patch);
    QVERIFY2(fx.ok(), qPrintable(fx.lastError));
    QVERIFY2(fx.Select(ius, "1 = 1", periods), qPrintable(fx.lastError));
    // This runs after Select because it alters the selection tables themselves, whereas the patch
    // went into the database before them.
    if (!change.isEmpty()) QVERIFY2(cnQuorSel().Execute(change), qPrintable(cnQuorSel().LastError().description));

    // The position in this list is the field number, so the order must match the field constants.
    // The loops below use it as columns[f].
    const QStringList columns{"T.TimePeriod", "A.AreaID", "A.AreaName", "IUS.[Indicator]",
                              "IUS.Subpop",   "IUS.Unit", "IUS.Source"};
    std::vector<VaryTest> tests;
    for (int f = 0; f < kFieldCount; ++f) tests.push_back({f, false});
    // The area is tested twice, the second time with its name kept in the grouping. That asks
    // whether the name alone tells the areas apart.
    tests.push_back({kAreaId, true});
    const std::vector<bool> varies = FieldsVaryWithinCells(cnQuorSel(), tests, DataFilter{});
    // The answers are matched to the tests by position, so their numbers have to agree before the
    // loop indexes both.
    QCOMPARE(varies.size(), tests.size());
    for (size_t t = 0; t < tests.size(); ++t) {
      const int field = tests[t].field;
      QStringList groupBy;
      for (int f = 0; f < kFieldCount; ++f) {
        // The tested field is left out of its own grouping. For the area, the name goes too unless
        // the test keeps it: two areas with different names would otherwise land in separate
        // groups of one, and the area would seem not to vary.
        if (f == field || (field == kAreaId && f == kAreaName && !tests[t].withAreaName)) continue;
        groupBy << columns[f] + " COLLATE NOCASE";
      }
      // One group with more than one counted row is enough. EXISTS turns that into 1 or 0, which
      // the comparison below reads as a yes or no.
      const QString plain = "SELECT EXISTS (SELECT 1" + SelectionSource(DataFilter{}).sql + " GROUP BY " + groupBy.join(", ") +
                            " HAVING count(" + columns[field] + ") > 1)";
      const QVariant want = cnQuorSel().Scalar(plain);
      // A mistake in the plain query gives an invalid value, which would read as false and could
      // agree with the field test by accident.
      QVERIFY2(want.isValid(), qPrintable(cnQuorSel().LastError().description));
      QVERIFY2(
          varies[t] == want.toBool(),
          qPrintable(QString("field %1 (with name: %2): %3").arg(field).arg(tests[t].withAreaName).arg(varies[t])));
    }

    // A table with column fields answers the same tests from its one grouped pass.
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    // The selection tables may have been changed above, so the distinct tables are built here,
    // after that change and before the first pivoted table.
    CreateDistinctIUSTables();
    // Each layout has at least one column field, which the pivoted check below depends on. Between
    // them they place the period, area, indicator, subgroup and source in various roles.
    const std::vector<TableLayout> layouts = {{{"A.AreaName"}, {"T.TimePeriod"}},
                                              {{"A.AreaId"}, {"IUS.[Indicator]"}},
                                              {{"T.TimePeriod"}, {"IUS.Subpop", "A.AreaId"}},
                                              {{"IUS.Source"}, {"A.AreaName"}}};
    for (const TableLayout& layout : layouts) {
      const TableQueryResult t = BuildTableRecords(cnQuorSel(), layout, DataFilter{}, false);
      QVERIFY2(t.error.ok(), qPrintable(t.error.description));
      QVERIFY(t.statement.pivoted);
      // Build_Records works out the placement for the same layout separately. Equal letters mean
      // that the pivoted build sent the same fields to the rows.
      const FieldPlacement p = Build_Records(cnQuorSel(), layout, DataFilter{});
      QCOMPARE(QString(QByteArray(t.placement.data(), kFieldCount)), QString(QByteArray(p.data(), kFieldCount)));
    }
  }

  // The proposed layout for a table of selections (ius, areas, periods).
  void defaultLayoutFollowsTheSelection_data() {
    QTest::addColumn<QString>("ius");
    QTest::addColumn<QString>("areas");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");
    const QStringList areaRows{"A.AreaId", "A.AreaName"};
    QTest::newRow("one of each but the areas") << "IUS.IUSNId = 4 AND X.SourceNId = 1"
                                               << "1 = 1"
                                               << "T.TimePeriodNId = 6" << areaRows << QStringList{};
    // A single area needs no heading, so the periods become the rows and the indicators the
    // columns.
    QTest::newRow("one area, periods and indicators")
        << "IUS.IUSNId IN (1, 4) AND X.SourceNId = 1"
        << "A.AreaNId = 2"
        << "1 = 1" << QStringList{"T.TIMEPERIOD"} << QStringList{"IUS.[Indicator]"};
    // Nothing varies here, yet the layout is not empty: the area fields remain as rows.
    QTest::newRow("one of everything") << "IUS.IUSNId = 4 AND X.SourceNId = 1"
                                       << "A.AreaNId = 2"
                                       << "T.TimePeriodNId = 6" << areaRows << QStringList{};
    // When everything varies, areas, periods and sources go to the rows, while indicators, units
    // and subgroups go to the columns.
    QTest::newRow("everything varies") << "IUS.IUSNId IN (4, 6, 29, 40) AND X.SourceNId IN (1, 3, 4)"
                                       << "1 = 1"
                                       << "1 = 1" << QStringList{"A.AreaId", "A.AreaName", "T.TIMEPERIOD", "IUS.Source"}
                                       << QStringList{"IUS.[Indicator]", "IUS.Unit", "IUS.Subpop"};
    QTest::newRow("areas and sources") << "IUS.IUSNId = 4 AND X.SourceNId IN (1, 4)"
                                       << "1 = 1"
                                       << "T.TimePeriodNId = 6" << QStringList{"A.AreaId", "A.AreaName", "IUS.Source"}
                                       << QStringList{};
  }
  void defaultLayoutFollowsTheSelection() {
    QFETCH(QString, ius);
    QFETCH(QString, areas);
    QFETCH(QString, periods);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY2(fx.Select(ius, areas, periods), qPrintable(fx.lastError));
    const TableLayout layout = DefaultLayout(cnQuorSel(), DataFilter{});
    // The lists are compared exactly, in order and spelling, which is why the expected period key
    // is in capitals and the others are not.
    QCOMPARE(layout.rows, rows);
    QCOMPARE(layout.columns, columns);
  }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TableQueryTest)
#include "TableQueryTest.moc"
