// The selection summary: each kind's headers and rows from the sample database, the area codes
// as text, the global colour, the default font, a failing query told in its box, the file as
// LibreOffice reads it, and the preview with the temporary folder emptied afterwards.
#include "../FavouriteFixture.h"

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/SheetTestSupport.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "shell/PrintSummaryView.h"
#include "shell/frmPrint.h"
#include "support/DamageDatabase.h"
#include "support/FailureLog.h"
#include "support/StateReset.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qv;

namespace {

// The rows of the first sheet as "a|b|c" texts, row 1 (headers) included, up to the last used row.
QStringList SheetRows(const sheet::Sheet& s) {
  QStringList rows;
  for (int r = 1; r <= s.LastUsedRow(); ++r) {
    QStringList cells;
    for (int c = 1; c <= s.LastUsedColumn(); ++c) cells << s.DisplayText(r, c);
    rows << cells.join('|');
  }
  return rows;
}

SummaryList ListOfKeys(const QStringList& keys) {
  SummaryList list;
  for (const QString& k : keys) list.ListItems << SummaryListItem{"_" + k, k, {}, {}};
  return list;
}

}  // namespace

class PrintSummaryViewTest : public qv::test::QtStateTest {
  Q_OBJECT

  std::unique_ptr<test::FavouriteFixture> fx;

  std::unique_ptr<sheet::Workbook> Fill(const QString& kind, const SummaryList& list, int classification = 0) {
    auto wb = InterfaceIndTimeAreaDataTemplate();
    FillSummarySheet(*wb, kind, list, classification);
    return wb;
  }

  SummaryList AreaList() {
    SummaryList list;
    sql::Recordset rs = cnQuorSel().Query("SELECT AreaID, AreaName, AreaGId FROM Area ORDER BY AreaID");
    for (; !rs.Eof(); rs.MoveNext())
      list.ListItems << SummaryListItem{
          "A" + rs.Value(2).toString(), rs.Value(1).toString(), rs.Value(2).toString(), {rs.Value(0).toString()}};
    return list;
  }

 private slots:
  void init() {
    QtStateTest::init();
    fx.reset();  // the old fixture's clean-up must not follow the new one's set-up
    fx = std::make_unique<test::FavouriteFixture>();
    QVERIFY(fx->ok);
    fx->OpenSample();
    QVERIFY2(fx->lastError.isEmpty(), qPrintable(fx->lastError));
    FillLanguageArray();
    ReadTranslateFile();
    QCOMPARE(GetString("Comm_Area Id"), QString("Area ID"));
    ClearLastError();
  }
  void cleanup() { fx.reset(); }

  // The summary workbook's sheet is named in the interface language, as a new workbook's is.
  void theSheetIsNamedInTheInterfaceLanguage() {
    QCOMPARE(InterfaceIndTimeAreaDataTemplate()->SheetAt(0)->Name(), QString("Sheet1"));
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    QCOMPARE(InterfaceIndTimeAreaDataTemplate()->SheetAt(0)->Name(), QString("Feuil1"));
  }

  void indicatorsBySectorInQueryOrder() {
    PrefsRef().bShowGlobalColor = true;
    auto wb = Fill("IND", ListOfKeys({"U5MR", "MEASLES", "-POP", "NOSUCH"}), 0);
    const sheet::Sheet& s = *wb->SheetAt(0);
    QCOMPARE(SheetRows(s), QStringList({
                               "Sector|Class|Indicator",
                               "Economy|Population|Total population",
                               "Health|Child health|One-year-olds immunized against measles",
                               "Health|Child health|Under-five mortality rate",
                               "Health|Disease control|One-year-olds immunized against measles",
                           }));
    // Only the global indicator's cell is coloured; the header row has its bottom border.
    QCOMPARE(s.StyleAt(2, 3).font.color.index, 35);
    QVERIFY(s.StyleAt(2, 1).font.color.IsAuto());
    QVERIFY(s.StyleAt(3, 3).font.color.IsAuto());
    QCOMPARE(s.StyleAt(1, 2).borders[size_t(sheet::Edge::Bottom)].style, sheet::LineStyle::Thin);
    QCOMPARE(s.StyleAt(2, 2).borders[size_t(sheet::Edge::Bottom)].style, sheet::LineStyle::None);
    QCOMPARE(LastError().code, 0L);

    PrefsRef().bShowGlobalColor = false;
    auto plain = Fill("IND", ListOfKeys({"-POP"}), 0);
    QVERIFY(plain->SheetAt(0)->StyleAt(2, 3).font.color.IsAuto());
  }

  // Every classification, by indicator and by row: the headers of the classification and the
  // rows sorted as the query orders them, naming only selected indicators.
  void everyClassificationBothWays_data() {
    QTest::addColumn<int>("classification");
    QTest::addColumn<bool>("byRow");
    QTest::addColumn<QStringList>("headers");
    const QList<QStringList> heads = {{"Sector", "Class", "Indicator"},
                                      {"Plan", "Category", "Goal", "Indicator"},
                                      {"Conceptual Framework", "Indicator"},
                                      {"Theme", "Indicator"},
                                      {"Region", "Source", "Indicator"},
                                      {"Agency", "Program", "Indicator"},
                                      {"Cluster", "Article", "Convention", "Indicator"}};
    for (int i = 0; i < 7; ++i) {
      QTest::addRow("%d by indicator", i) << i << false << heads[i];
      QTest::addRow("%d by row", i) << i << true << (heads[i] + QStringList{"Unit", "Subgroup"});
    }
  }
  void everyClassificationBothWays() {
    QFETCH(int, classification);
    QFETCH(bool, byRow);
    QFETCH(QStringList, headers);
    PrefsRef().lIndicatorSelectBy = byRow ? 1 : 0;
    // Half the indicator rows of the sample, in the selection table too (sources read it).
    QVERIFY(fx->Select("IUSNId % 2 = 1", "0", "0"));
    QVERIFY(cnQuorSel().Execute(
        "UPDATE _SelIUSNId SET Indicator = (SELECT I.Indicator FROM Indicator_Unit_Subpop IUS JOIN Indicator I ON "
        "I.IndicatorGId = IUS.IndicatorGId WHERE IUS.IUSNId = _SelIUSNId.IUSNId), Unit = (SELECT U.Unit FROM "
        "Indicator_Unit_Subpop IUS JOIN Unit U ON U.UnitGId = IUS.UnitGId WHERE IUS.IUSNId = _SelIUSNId.IUSNId), "
        "Subpop = (SELECT S.Subpop FROM Indicator_Unit_Subpop IUS JOIN Subpop S ON S.SubpopGId = IUS.SubpopGId "
        "WHERE IUS.IUSNId = _SelIUSNId.IUSNId)"));
    SummaryList list;
    QSet<QString> selectedNames;
    sql::Recordset rs = cnQuorSel().Query(
        byRow ? "SELECT DISTINCT S.IUSNId, I.Indicator FROM _SelIUSNId S JOIN Indicator_Unit_Subpop IUS ON "
                "IUS.IUSNId = S.IUSNId JOIN Indicator I ON I.IndicatorGId = IUS.IndicatorGId"
              : "SELECT DISTINCT IUS.IndicatorGId, I.Indicator FROM _SelIUSNId S JOIN Indicator_Unit_Subpop IUS ON "
                "IUS.IUSNId = S.IUSNId JOIN Indicator I ON I.IndicatorGId = IUS.IndicatorGId");
    QVERIFY(rs.IsOpen());
    for (; !rs.Eof(); rs.MoveNext()) {
      list.ListItems << SummaryListItem{"_" + rs.Value(0).toString(), rs.Value(1).toString(), {}, {}};
      selectedNames << rs.Value(1).toString();
    }
    QVERIFY(list.ListItems.size() > 3);

    auto wb = Fill("IND", list, classification);
    const QStringList rows = SheetRows(*wb->SheetAt(0));
    QCOMPARE(LastError().description, QString());
    QCOMPARE(rows.value(0), headers.join('|'));
    QVERIFY2(rows.size() > 2, qPrintable(rows.join('\n')));
    const int indicatorCol = int(headers.indexOf("Indicator"));
    for (int r = 1; r < rows.size(); ++r) {
      const QStringList cells = rows[r].split('|');
      QCOMPARE(cells.size(), headers.size());
      QVERIFY2(selectedNames.contains(cells[indicatorCol]), qPrintable(rows[r]));
      if (r > 1) {  // query order: every shown column ascending, without case
        const QStringList before = rows[r - 1].split('|');
        int cmp = 0;
        for (int c = 0; c < cells.size() && cmp == 0; ++c)
          cmp = QString::compare(before[c], cells[c], Qt::CaseInsensitive);
        QVERIFY2(cmp <= 0, qPrintable(rows[r - 1] + " before " + rows[r]));
      }
    }
  }

  void areasKeepLeadingZerosAndGlobalColour() {
    PrefsRef().bShowGlobalColor = false;  // areas are coloured whatever the preference
    SummaryList list = AreaList();
    auto wb = Fill("AREA", list);
    const sheet::Sheet& s = *wb->SheetAt(0);
    const QStringList rows = SheetRows(s);
    QCOMPARE(rows.size(), list.ListItems.size() + 1);
    QCOMPARE(rows[0], QString("Area ID|Area Name"));
    QCOMPARE(rows[1], QString("001|Northern Region"));
    QCOMPARE(rows[2], QString("001001|Valdoria"));
    QCOMPARE(s.GetValue(2, 1).kind, sheet::Value::Kind::Text);
    QCOMPARE(s.StyleAt(2, 1).font.color.index, 35);  // "-QVNR"
    QCOMPARE(s.StyleAt(2, 2).font.color.index, 35);
    QVERIFY(s.StyleAt(3, 1).font.color.IsAuto());
    QVERIFY(!wb->Colors().IsOverridden(35));

    PrefsRef().bShowGlobalColor = true;
    PrefsRef().lGlobalColor = 0x0000ff;  // red in the VB order
    auto coloured = Fill("AREA", list);
    QCOMPARE(coloured->Colors().Get(35), qRgb(255, 0, 0));
  }

  void timePeriodsWithSubItemsAndTheDefaultFont() {
    App().sLanguageCode = "French [fr]";  // not English: the data cells take the default font
    SettingsRef().sDefaultFont = "Courier New";
    SettingsRef().bUseDefaultFontSize = true;
    SettingsRef().iDefaultFontSize = 12;
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 9;
    PrefsRef().iFontStyle = 3;
    SummaryList list;
    list.ColumnHeaderCount = 3;
    list.ListItems << SummaryListItem{"T1", "2000", {}, {"a", "b"}}
                   << SummaryListItem{"T2", "2004-2005", {}, {"c", "d"}};
    auto wb = Fill("TIME", list);
    const sheet::Sheet& s = *wb->SheetAt(0);
    QCOMPARE(SheetRows(s), QStringList({"Time periods||", "2000|a|b", "2004-2005|c|d"}));
    QCOMPARE(s.StyleAt(1, 1).font.name, QString("Arial"));
    QVERIFY(s.StyleAt(1, 1).font.bold && s.StyleAt(1, 1).font.italic);
    QCOMPARE(s.StyleAt(2, 1).font.name, QString("Courier New"));
    QCOMPARE(s.StyleAt(2, 1).font.size, 12.0);
    // Only column A is the summary: formatted and bordered.
    QCOMPARE(s.StyleAt(1, 1).borders[size_t(sheet::Edge::Bottom)].style, sheet::LineStyle::Thin);
    QCOMPARE(s.StyleAt(1, 2).borders[size_t(sheet::Edge::Bottom)].style, sheet::LineStyle::None);
    QVERIFY(!s.StyleAt(2, 2).font.bold);
  }

  // What the indicator query reads is broken (a table gone, or its pages damaged): the summary
  // keeps its headings, without rows, and the user is told once in words of the interface
  // language that it is incomplete (with the engine's reason, unless the file is damaged),
  // recorded and logged.
  void aFailingQueryIsToldAndLeavesTheHeadings_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("headings");
    const QString en = "The indicators of the selection summary could not be read from the database: the summary "
                       "shows its headings only.\n\n";
    QTest::newRow("English, table gone") << "English [en]" << "dropped" << "SUMMARY INDICATORS NOT READ" << en
                                         << "Theme|Indicator";
    QTest::newRow("French, table gone")
        << "French [fr]" << "dropped" << "SUMMARY INDICATORS NOT READ"
        << QString::fromUtf8("Les indicateurs du résumé de la sélection n’ont pas pu être lus dans la base de "
                             "données\u00a0: le résumé n’en montre que les en-têtes.\n\n")
        << QString::fromUtf8("Thème|Indicateur");
    QTest::newRow("English, table damaged") << "English [en]" << "damaged" << "DATABASE DAMAGED"
                                            << "This database is damaged: Quorvel cannot read all of it."
                                            << "Theme|Indicator";
  }
  void aFailingQueryIsToldAndLeavesTheHeadings() {
    QFETCH(QString, language);
    QFETCH(QString, broken);
    QFETCH(QString, key);
    QFETCH(QString, words);
    QFETCH(QString, headings);
    App().sLanguageCode = language;
    ReadTranslateFile();
    if (broken == "dropped") QVERIFY(cnQuorSel().Execute("DROP VIEW IF EXISTS Theme"));
    if (broken == "damaged") QVERIFY(test::DamageTables(fx->app.path("Sample.mdb"), {"Theme", "Indicator_Theme"}));
    const test::FailureLog failures;
    ClearLastError();
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto wb = Fill("IND", ListOfKeys({"U5MR"}), 3);
    QCOMPARE(SheetRows(*wb->SheetAt(0)), QStringList({headings}));
    QCOMPARE(r.Shown().size(), 1);
    QCOMPARE(r.Shown()[0].kind, QString("message"));
    QVERIFY2(r.Shown()[0].text.startsWith(words), qPrintable(r.Shown()[0].text));
    // The engine's reason follows a missing table's words; a damaged file's words stand alone.
    QCOMPARE(r.Shown()[0].text.contains("Theme"), broken == "dropped");
    const QString recorded = failures.RecordedOnce("PrintSummaryView", key);
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
  }

  // A summary that cannot be written (a file where the temporary folder belongs) is told once in
  // words of the interface language with the reason below, recorded and logged; no preview opens.
  void aSummaryThatCannotBeWrittenIsTold_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << "English [en]"
                             << "The selection summary could not be written in the temporary folder, so it cannot "
                                "be shown. Please check that the folder can be written to.\n\n";
    QTest::newRow("French") << "French [fr]"
                            << "Le résumé de la sélection n'a pas pu être écrit dans le dossier temporaire\u00a0; il ne "
                               "peut donc pas être affiché. Veuillez vérifier que ce dossier est accessible en "
                               "écriture.\n\n";
  }
  void aSummaryThatCannotBeWrittenIsTold() {
    QFETCH(QString, language);
    QFETCH(QString, words);
    App().sLanguageCode = language;
    ReadTranslateFile();
    App().sTempPath = fx->app.path("NotAFolder");
    QFile file(App().sTempPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const test::FailureLog failures;
    ClearLastError();
    responder::ScopedResponder r;
    r.Queue("*", "OK");  // the box with a reason is asked under its words
    PrintSummaryView("AREA", AreaList(), nullptr, 0);
    QCOMPARE(r.Shown().size(), 1);
    QCOMPARE(r.Shown()[0].kind, QString("message"));
    QVERIFY2(r.Shown()[0].text.startsWith(words), qPrintable(r.Shown()[0].text));
    const QString recorded = failures.RecordedOnce("PrintSummaryView", "SUMMARY NOT WRITTEN");
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
  }

  void theWrittenFileReadsTheSameInLibreOffice() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    // Names in Greek and Arabic, a code of digits with leading zeros and one in mixed case, as
    // real databases hold them.
    SummaryList list = AreaList();
    list.ListItems << SummaryListItem{"A-g1", QString::fromUtf8("Νέα Άργος"), "-g1", {"007"}}
                   << SummaryListItem{"Ag2", QString::fromUtf8("الواحة"), "g2", {"sudQs2"}};
    const QString path = WriteSummaryWorkbook("AREA", list, 0);
    QVERIFY(path.endsWith("/INTERFACE_IND_TIME_AREA_DATA.xlsx"));
    auto back = sheet::Workbook::Open(path).value();
    QVERIFY(back);
    const QStringList expected = SheetRows(*back->SheetAt(0));
    QTemporaryDir out;
    // Comma-separated, quoted, UTF-8: the names of every script come out as they are.
    const QString err =
        sheet::test::RunLibreOffice(path, out.path(), "csv:Text - txt - csv (StarCalc):44,34,76", false, {});
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QFile csv(out.filePath("INTERFACE_IND_TIME_AREA_DATA.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString& l : lines) l = l.trimmed().replace(',', '|');
    QCOMPARE(lines, expected);
    QCOMPARE(lines.value(1), QString("001|Northern Region"));
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({QString::fromUtf8("007|Νέα Άργος"), QString::fromUtf8("sudQs2|الواحة")}));
  }

  void thePreviewShowsItAndTheTemporaryFolderIsEmptiedAfter() {
    for (int round = 0; round < 2; ++round) {  // the second finds the plain name free again
      QStringList shown, files;
      QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<frmPrint*>(QApplication::activeModalWidget());
        if (!dlg) return;
        files = test::FavouriteFixture::FilesIn(App().sTempPath);
        shown = SheetRows(*dlg->View()->Current());
        QTest::mouseClick(dlg->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      });
      PrintSummaryView("AREA", AreaList(), nullptr, 0);
      QCOMPARE(files, QStringList({"INTERFACE_IND_TIME_AREA_DATA.xlsx"}));
      QCOMPARE(shown.value(1), QString("001|Northern Region"));
      QCOMPARE(test::FavouriteFixture::FilesIn(App().sTempPath), QStringList());
    }
  }
};

QTEST_MAIN(PrintSummaryViewTest)
#include "PrintSummaryViewTest.moc"
