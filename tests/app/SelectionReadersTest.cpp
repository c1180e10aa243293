// Every reader of the selection's data against a plain reading of what it must read: the rows
// of the selected pairs (by identifier and source) not taken out through the data view's lists,
// in the selected areas and periods, less the rows removed from the view and, while the
// most-recent filter is on, outside the rows it keeps. Each reader is run as the program runs
// it, under each kind of filter the data view hands on.
#include <QComboBox>
#include <QtTest>

#include <algorithm>
#include <functional>

#include "calculations/ground/CalcData.h"
#include "core/SelectionData.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "presentations/graph/GraphFields.h"
#include "presentations/table/TableQuery.h"
#include "shell/FavouriteDatabase.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;
using test::DataViewFixture;

namespace {

// The theme the map readers are given: the first series' indicator and unit, every subgroup.
const char* const kTheme = "(SELECT %1 FROM _SelIUSNId WHERE IUSNId = 1)";

QStringList Sorted(QStringList rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

QStringList Numbers(const QList<qint64>& ids) {
  QStringList out;
  for (qint64 id : ids) out << QString::number(id);
  return out;
}

QStringList StatementRows(const QString& sql, const QVariantMap& params = {}) {
  sql::Recordset rs = cnQuorSel().Query(sql, params);
  if (!rs.IsOpen()) return {"error: " + cnQuorSel().LastError().description};
  QStringList rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList fields;
    for (int i = 0; i < rs.FieldCount(); ++i) fields << rs.Value(i).toString();
    rows << fields.join('|');
  }
  return rows;
}

// One reader: how the program runs it under a filter, and what it must read, as a select list
// (and a tail: conditions and grouping) over the plain reading of the rows it is given.
struct Reader {
  const char* name;
  std::function<QStringList(const DataFilter&)> read;
  QString expectedFields;
  QString expectedTail;
  bool takesMostRecent;  // keeps only the rows the most-recent filter keeps, while it is on
};

QList<Reader> Readers() {
  return {
      {"data view grid",
       [](const DataFilter& f) {
         const SelectionStatement grid = frmData::MakeQryWithoutDeleted(f);
         return StatementRows("SELECT RowNId FROM (" + grid.sql + ")", grid.bindings);
       },
       "D.RowNId", "", true},
      {"table",
       [](const DataFilter& f) {
         const SelectionStatement source = table::SelectionSource(f);
         return StatementRows("SELECT D.RowNId" + source.sql, source.bindings);
       },
       "D.RowNId", "", true},
      {"graph",
       [](const DataFilter& f) {
         const SelectionStatement joins = graph::SelectionJoins(f);
         return StatementRows("SELECT D.RowNId" + joins.sql, joins.bindings);
       },
       "D.RowNId", "", true},
      {"calculation table _Data",
       [](const DataFilter& f) {
         QString why;
         if (!calc::CreateDataTable(cnQuorSel(), f, &why)) return QStringList{"error: " + why};
         return StatementRows(
             "SELECT [Indicator], Subpop, Unit, Source, AreaId, TimePeriod, CStr(DataValue) FROM _Data");
       },
       "IUS.[Indicator], IUS.Subpop, IUS.Unit, IUS.Source, A.AreaId, T.TimePeriod, CStr(D.Datavalue)", "", true},
      {"favourite",
       [](const DataFilter& f) {
         QVariantMap bindings;
         const QString query = FavouriteSelectionQuery(f, &bindings);
         return StatementRows(query, bindings);
       },
       "D.TimePeriodNId, D.IUSNId, D.AreaNId, D.SourceNId, D.FootnoteNId, D.Datavalue", "", true},
      {"map theme table _MapData",
       [](const DataFilter& f) {
         mapwizard::MapTheme theme;
         theme.ThemeChosen = true;
         theme.ThemeIndicator = DataViewFixture::Rows(QString("SELECT ") + QString(kTheme).arg("[Indicator]")).value(0);
         theme.ThemeUnit = DataViewFixture::Rows(QString("SELECT ") + QString(kTheme).arg("Unit")).value(0);
         mapwizard::MapFileTable maps;
         const Error e = mapwizard::Get_Data(cnQuorSel(), theme, f, QString(), maps);
         if (!e.ok()) return QStringList{"error: " + e.description};
         return StatementRows("SELECT AreaID, TimePeriod FROM _MapData");
       },
       // One row per area: its latest period among the theme's rows.
       "A.AreaId, Max(T.TimePeriod)",
       " AND IUS.[Indicator] = " + QString(kTheme).arg("[Indicator]") + " AND IUS.Unit = " + QString(kTheme).arg("Unit") +
           " GROUP BY A.AreaId",
       true},
      {"map theme dialog's indicators",
       [](const DataFilter& f) {
         mapwizard::MapTheme theme;
         mapwizard::frmMAPAdvanced dialog(nullptr, cnQuorSel(), f, theme, {}, QString());
         QStringList items;
         for (int i = 0; i < test::Child<QComboBox>(dialog, "lvIndicators")->count(); ++i)
           items << test::Child<QComboBox>(dialog, "lvIndicators")->itemText(i);
         return items;
       },
       "DISTINCT IUS.[Indicator]", "", true},
  };
}

}  // namespace

class SelectionReadersTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void everyReaderReadsTheRowsTheDataViewShows() {
    DataViewFixture fx;
    QVERIFY2(fx.ok(), qPrintable(fx.lastError));
    // Three series of source 1 (each also has rows of source 4, which is not selected), a series
    // of a source without data (its rows are all of other sources), the areas of the first two
    // levels, every period.
    QVERIFY2(fx.Select("(X.IUSNId IN (1, 2, 4) AND X.SourceNId = 1) OR (X.IUSNId = 34 AND X.SourceNId = 6)",
                       "A.AreaLevel <= 2", "1 = 1"),
             qPrintable(fx.lastError));
    const QString plainFrom =
        " FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
        "WHERE IUS.Deleted = 0";
    const QStringList selected = DataViewFixture::Rows("SELECT D.RowNId" + plainFrom + " ORDER BY D.RowNId");
    QVERIFY(selected.size() > 20);

    QList<qint64> everyThird;
    for (int i = 0; i < selected.size(); i += 3) everyThird << selected[i].toLongLong();
    // The latest period of each series and area, as the most-recent filter keeps it.
    QList<qint64> latest;
    for (const QString& id : DataViewFixture::Rows(
             "SELECT D.RowNId" + plainFrom +
             " AND T.TimePeriod = (SELECT Max(T2.TimePeriod) FROM Data D2 JOIN _SelTimePeriod T2 ON "
             "T2.TimePeriodNId = D2.TimePeriodNId JOIN _SelIUSNId I2 ON I2.IUSNId = D2.IUSNId AND I2.SourceNId = "
             "D2.SourceNId WHERE D2.IUSNId = D.IUSNId AND D2.AreaNId = D.AreaNId)"))
      latest << id.toLongLong();
    QVERIFY(!latest.isEmpty() && latest.size() < selected.size());

    struct Case {
      const char* name;
      DataFilter filter;
      bool excludeSeries;  // the female series taken out through the data view's lists
    };
    const QList<Case> cases = {
        {"every row", {}, false},
        {"rows removed", {everyThird, {}}, false},
        {"a series excluded", {}, true},
        {"most recent", {{}, latest}, false},
        {"all at once", {everyThird, latest}, true},
    };
    for (const Case& c : cases) {
      QVERIFY(cnQuorSel().Execute(QString("UPDATE _SelIUSNId SET Deleted = %1 WHERE IUSNId = 2")
                                      .arg(c.excludeSeries ? 1 : 0)));
      QString kept = plainFrom;
      if (!c.filter.removedRows.isEmpty())
        kept += " AND D.RowNId NOT IN (" + Numbers(c.filter.removedRows).join(',') + ")";
      for (const Reader& r : Readers()) {
        const QString label = QString("%1, %2").arg(c.name, r.name);
        QString expectedSql = "SELECT " + r.expectedFields + kept;
        if (r.takesMostRecent && !c.filter.mostRecentRows.isEmpty())
          expectedSql += " AND D.RowNId IN (" + Numbers(c.filter.mostRecentRows).join(',') + ")";
        const QStringList expected = Sorted(DataViewFixture::Rows(expectedSql + r.expectedTail));
        QVERIFY2(!expected.isEmpty(), qPrintable(label));
        const QStringList got = Sorted(r.read(c.filter));
        QVERIFY2(got == expected,
                 qPrintable(label + "\n read:     " + got.join(' ') + "\n expected: " + expected.join(' ')));
      }
    }
  }
};

QTEST_MAIN(SelectionReadersTest)
#include "SelectionReadersTest.moc"
