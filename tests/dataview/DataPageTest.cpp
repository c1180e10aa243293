// The grid's display records, read a block at a time with their texts joined, against the same
// records looked up row by row here: every text, the value as the user's number format shows
// it, the identifiers, the global colours and the footnote marks, for the selection as the
// steps write it and for texts and values of every odd kind (captions a language converts,
// bytes that are not UTF-8, values that are no numbers, identifiers that are Null or text), a
// series whose sources carry different texts, a language changed between two reads and rows
// the result does not have.
#include <QtTest>

#include "core/SelectionData.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "dataview/DataPage.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ResultWindow.h"
#include "ui/Captions.h"
#include "DataViewFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

QVariant First(const QString& sql, const QVariant& key, int column = 0) {
  sql::Recordset rs = cnQuorSel().Query(sql, {key});
  return rs.IsOpen() && !rs.Eof() ? rs.Value(column) : QVariant();
}

// One result row's record, looked up by its identifiers one at a time: the grid's twelve texts
// and then its marks ("G<kinds>" for its global elements, "F" for a footnote).
QStringList ExpectedRecord(const QVector<QVariant>& ids, qsizetype at) {
  const QVariant* q = ids.constData() + at;
  auto text = [](const QVariant& v) { return v.toString(); };
  auto caption = [](const QVariant& v) { return SetCaption(v.toString(), nullptr, true); };
  QStringList cells(dataview::kDataGridColumns);
  QString marks;
  if (!q[0].isNull()) cells[0] = text(First("SELECT TimePeriod FROM _SelTimePeriod WHERE TimePeriodNId = ?", q[0]));
  if (!q[1].isNull()) {
    sql::Recordset a = cnQuorSel().Query("SELECT AreaID, AreaName, AreaGID FROM _SelArea WHERE AreaNId = ?", {q[1]});
    if (a.IsOpen() && !a.Eof()) {
      cells[1] = text(a.Value(0));
      cells[2] = caption(a.Value(1));
      if (a.Value(2).toString().startsWith('-')) marks += "A";
    }
  }
  if (!q[2].isNull()) {
    // The series' row of its first source.
    sql::Recordset s = cnQuorSel().Query(
        "SELECT IndicatorGId, Indicator, Unit, Subpop, UnitGID, SubpopGId, SourceNId, RowNId FROM _SelIUSNId "
        "WHERE IUSNId = ?",
        {q[2]});
    QStringList best;
    std::pair<qint64, qint64> bestKey{0, 0};
    for (; s.IsOpen() && !s.Eof(); s.MoveNext()) {
      const std::pair<qint64, qint64> key{s.Value(6).toLongLong(), s.Value(7).toLongLong()};
      if (!best.isEmpty() && !(key < bestKey)) continue;
      bestKey = key;
      best.clear();
      for (int c = 0; c < 6; ++c) best << s.Value(c).toString();
    }
    if (!best.isEmpty()) {
      cells[8] = best[0];
      cells[3] = SetCaption(best[1], nullptr, true);
      cells[5] = SetCaption(best[2], nullptr, true);
      cells[6] = SetCaption(best[3], nullptr, true);
      if (best[0].startsWith('-')) marks += "I";
      if (best[4].startsWith('-')) marks += "U";
      if (best[5].startsWith('-')) marks += "S";
    }
  }
  cells[4] = GetNumberFormat(q[3]);
  if (!q[4].isNull()) cells[7] = text(First("SELECT Source FROM Source WHERE SourceNId = ?", q[4]));
  auto id = [](const QVariant& v, const char* null) {
    return v.isNull() ? QString::fromLatin1(null) : QString::number(v.toLongLong());
  };
  cells[9] = id(q[4], "0");
  cells[10] = id(q[6], "0");
  cells[11] = id(q[5], "-1");
  const QString foot = cells[11].trimmed();
  if (!foot.isEmpty() && foot != "-1" && foot != "0") marks += "F";
  return cells << marks;
}

// The grid's rows as ReadGridRows gives them, each with its marks as ExpectedRecord writes them.
QVector<QStringList> GridRecords(const ui::DataGridModel::SourceRows& got) {
  QVector<QStringList> rows;
  for (const auto& packed : got.packed) {
    QStringList cells(dataview::kDataGridColumns);
    for (qsizetype c = 0; c < packed.ends.size(); ++c) {
      const quint32 start = c == 0 ? 0 : packed.ends[c - 1];
      cells[c] = packed.text.mid(start, packed.ends[c] - start);
    }
    rows << (cells << QString());
  }
  for (const auto& look : got.looks) {
    QString& marks = rows[look.row].last();
    if (!look.note.isEmpty()) marks += "F";
    if (look.fore == 255) marks += QString("AIUS").at(QList<int>{3, 4, 6, 7}.indexOf(look.col));
  }
  for (QStringList& r : rows) {
    // Looks come by kind; marks compare in one order.
    QString& marks = r.last();
    QString ordered;
    for (QChar c : QString("AIUSF"))
      if (marks.contains(c)) ordered += c;
    marks = ordered;
  }
  return rows;
}

QString Sql() { return SelectionDataQuery(SelectionDataQuery::kGridFields).KeepDeleted().OrderBy("A.AreaID").Sql(); }

}  // namespace

class DataPageTest : public QtStateTest {
  Q_OBJECT

 private slots:
  void blocksEqualTheirRowsLookedUpOneByOne_data() {
    QTest::addColumn<QString>("patch");      // on the sample, before it opens
    QTest::addColumn<QString>("selection");  // on the selection, once made
    QTest::addColumn<bool>("converts");      // a language whose captions are converted
    QTest::addColumn<bool>("grouping");
    const QString oddTexts =
        "UPDATE _SelArea SET AreaName = ' ' || AreaName || char(0) || 'x  ', AreaGId = '-' || AreaGId "
        "WHERE AreaNId % 3 = 0; "
        "UPDATE _SelArea SET AreaName = CAST(X'EFBBBF52C3A967696F6E20E282AC' AS TEXT), AreaID = CAST(X'41FF42C3' AS TEXT) "
        "WHERE AreaNId % 3 = 1; "
        "UPDATE _SelIUSNId SET Unit = Unit || '  ', Subpop = char(0), SubpopGId = '-s' WHERE IUSNId % 2 = 0; "
        "UPDATE _SelTimePeriod SET TimePeriod = NULL WHERE TimePeriodNId = 3";
    QTest::newRow("as selected") << QString() << QString() << false << false;
    QTest::newRow("grouped numbers") << QString() << QString() << false << true;
    QTest::newRow("odd texts, not converted") << QString() << oddTexts << false << false;
    QTest::newRow("odd texts, converted") << QString() << oddTexts << true << false;
    QTest::newRow("a series' sources with other texts")
        << QString()
        << "UPDATE _SelIUSNId SET Indicator = 'not the first source', IndicatorGId = '-x' "
           "WHERE SourceNId = (SELECT max(SourceNId) FROM _SelIUSNId F WHERE F.IUSNId = _SelIUSNId.IUSNId) "
           "AND SourceNId <> (SELECT min(SourceNId) FROM _SelIUSNId F WHERE F.IUSNId = _SelIUSNId.IUSNId)"
        << false << false;
    const QString oddValues =
        "UPDATE Data SET Datavalue = 'n/a' WHERE RowNId % 17 = 1; UPDATE Data SET Datavalue = NULL WHERE RowNId % 17 = 2; "
        "UPDATE Data SET Datavalue = 1e20 WHERE RowNId % 17 = 3; UPDATE Data SET Datavalue = -0.00012345 WHERE RowNId % 17 = 4; "
        "UPDATE Data SET FootnoteNId = NULL WHERE RowNId % 13 = 1; UPDATE Data SET FootnoteNId = 'x' WHERE RowNId % 13 = 2; "
        "UPDATE Data SET FootnoteNId = 2.7 WHERE RowNId % 13 = 3";
    QTest::newRow("odd values and identifiers") << oddValues << QString() << false << false;
    QTest::newRow("odd values grouped") << oddValues << QString() << false << true;
  }
  void blocksEqualTheirRowsLookedUpOneByOne() {
    QFETCH(QString, patch);
    QFETCH(QString, selection);
    QFETCH(bool, converts);
    QFETCH(bool, grouping);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DataViewFixture f(patch);
    QVERIFY2(f.ok(), qPrintable(f.fx.lastError));
    QVERIFY2(f.Select("1 = 1", "1 = 1", "1 = 1"), qPrintable(f.lastError));
    if (!selection.isEmpty())
      QVERIFY2(cnQuorSel().ExecuteScript(selection), qPrintable(cnQuorSel().LastError().description));
    // The case of several sources needs a series that has them.
    if (selection.contains("not the first source"))
      QVERIFY(cnQuorSel().Scalar("SELECT count(*) FROM _SelIUSNId WHERE Indicator = 'not the first source'").toInt() >
              0);
    PrefsRef().iSysNumFormat = grouping;
    App().bIsWindowsNT = converts;
    App().lLocaleID = converts ? 1041 : 1033;
    sql::ResultWindow window(QuorSelHandle(), Sql());
    QVERIFY2(window.IsOpen(), qPrintable(window.LastError().description));
    QCOMPARE(window.RowCount(), 2808);
    QVector<QVariant> ids;
    QCOMPARE(window.ReadRows(0, static_cast<int>(window.RowCount()), ids), 2808);

    // Blocks as the grid asks for them (one run, scattered runs, the texts kept between reads)
    // and as an export reads them.
    dataview::GridTexts kept;
    const std::vector<std::vector<qint64>> asks = {{0, 1, 2, 3, 4}, {2700, 2701, 2702, 2805, 2806, 2807}, {5, 6, 7}};
    for (const auto& rows : asks)
      for (int pass = 0; pass < 2; ++pass) {
        const auto got = pass ? dataview::ReadGridRows(window, rows, {true, 255, true})
                              : dataview::ReadGridRows(window, kept, rows, {true, 255, true});
        const QVector<QStringList> records = GridRecords(got);
        QCOMPARE(records.size(), static_cast<qsizetype>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
          QCOMPARE(records[static_cast<qsizetype>(i)], ExpectedRecord(ids, rows[i] * dataview::kQueryColumns));
      }
    int notFirst = 0, odd = 0;
    for (qint64 first = 0; first < window.RowCount(); first += 1000) {
      const dataview::DataPageResult page = dataview::ReadDataPage(window, first, 1000);
      QCOMPARE(page.rows.size(), static_cast<qsizetype>(qMin<qint64>(1000, window.RowCount() - first)));
      QSet<int> global;
      for (const auto& kind : page.globalRows)
        for (int r : kind) global.insert(r);
      for (int r = 0; r < page.rows.size(); ++r) {
        const QStringList want = ExpectedRecord(ids, (first + r) * dataview::kQueryColumns);
        QCOMPARE(page.rows[r], want.mid(0, dataview::kDataGridColumns));
        QCOMPARE(global.contains(r), want.last().contains(QRegularExpression("[AIUS]")));
        notFirst += page.rows[r][3] == "not the first source";
        odd += page.rows[r][2].startsWith(QString::fromUtf8("R\u00e9gion"));
      }
    }
    QCOMPARE(notFirst, 0);
    if (!selection.isEmpty() && selection.contains("CAST")) QVERIFY(odd > 0);
    QLocale::setDefault(QLocale::c());
  }

  // Texts kept from an earlier read follow a change of language; rows the result does not have
  // come back empty with the identifiers' defaults, never another row's texts.
  void keptTextsFollowTheLanguageAndMissingRowsStayEmpty() {
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    QVERIFY(cnQuorSel().Execute("UPDATE _SelArea SET AreaName = AreaName || '  '"));
    QVERIFY(cnQuorSel().Execute("UPDATE _SelIUSNId SET Indicator = Indicator || '  '"));
    sql::ResultWindow window(QuorSelHandle(), Sql());
    QVERIFY(window.IsOpen());
    dataview::GridTexts kept;
    auto cell = [&](qint64 row, int col) {
      const auto got = dataview::ReadGridRows(window, kept, {row}, {});
      const auto& p = got.packed.at(0);
      const quint32 start = col > 1 ? p.ends[col - 2] : 0;
      return p.text.mid(start, p.ends[col - 1] - start);
    };
    App().lLocaleID = 1033;
    App().bIsWindowsNT = true;
    QVERIFY(cell(0, dataview::colAreaName).endsWith("  "));
    QVERIFY(cell(0, dataview::colIndicator).endsWith("  "));
    App().lLocaleID = 1041;
    QVERIFY(!cell(0, dataview::colAreaName).endsWith(' '));
    QVERIFY(!cell(0, dataview::colIndicator).endsWith(' '));
    QVERIFY(!cell(1, dataview::colAreaName).isEmpty());

    const auto beyond = dataview::ReadGridRows(window, kept, {2807, 2808, 5000}, {true, 255, true});
    QCOMPARE(beyond.packed.size(), size_t(3));
    const QStringList empty = {"", "", "", "", "", "", "", "", "", "0", "0", "-1"};
    for (int i = 1; i < 3; ++i) {
      QStringList cells;
      const auto& p = beyond.packed[static_cast<size_t>(i)];
      for (qsizetype c = 0; c < p.ends.size(); ++c)
        cells << p.text.mid(c ? p.ends[c - 1] : 0, p.ends[c] - (c ? p.ends[c - 1] : 0));
      QCOMPARE(cells, empty);
    }
    for (const auto& look : beyond.looks) QCOMPARE(look.row, 0);
    QVERIFY(dataview::ReadDataPage(window, 2808, 50).rows.isEmpty());
  }

  // A text that cannot be looked up (the sources' table gone) is no row read: a page for an
  // export comes back unread with the reason, the grid's rows show without it, and nothing
  // of the failure is kept once the table is back.
  void aFailedLookupIsToldAndNotKept() {
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    sql::ResultWindow window(QuorSelHandle(), Sql());
    QVERIFY(window.IsOpen());
    const QString source = dataview::ReadDataPage(window, 0, 1).rows.value(0).value(dataview::colSource - 1);
    QVERIFY(!source.isEmpty());
    QString view = cnQuorSel().Scalar("SELECT sql FROM sqlite_temp_master WHERE name = 'Source'").toString();
    QVERIFY(!view.isEmpty());
    QVERIFY(cnQuorSel().Execute("DROP VIEW temp.Source"));
    QVERIFY(dataview::ReadDataPage(window, 0, 50).rows.isEmpty());
    QVERIFY(!window.LastError().ok());
    dataview::GridTexts kept;
    auto sourceOf = [&](qint64 row) {
      const auto got = dataview::ReadGridRows(window, kept, {row}, {});
      const auto& p = got.packed.at(0);
      return p.text.mid(p.ends[dataview::colSource - 2],
                        p.ends[dataview::colSource - 1] - p.ends[dataview::colSource - 2]);
    };
    QCOMPARE(sourceOf(0), QString());
    QVERIFY(cnQuorSel().Execute(view.replace("CREATE VIEW", "CREATE TEMP VIEW")));
    QCOMPARE(sourceOf(0), source);
  }
};

QTEST_MAIN(DataPageTest)
#include "DataPageTest.moc"
