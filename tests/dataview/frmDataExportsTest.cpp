// The data view's exports of a sample selection, judged by real readers: the workbook opened
// by LibreOffice (the same values, codes kept as text), the web page parsed as HTML, the text
// file read back column by column. Names holding markup, tabs and line breaks come through
// whole; an export that cannot be written says so and leaves nothing behind; printing shows
// the view's pages in the print window, each reading its own rows, and empties the temporary
// folder after.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include "core/Database.h"
#include "core/SelectionProbe.h"
#include "core/WindowHooks.h"
#include "core/Navigation.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "support/StateReset.h"
#include "support/TextLanguage.h"
#include "ui/PrintWindow.h"
#include "dataview/DataViewExports.h"
#include "dataview/DataViewPages.h"
#include "dataview/frmData.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/PrintPages.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Recordset.h"
#include "platform/responder/Responder.h"
#include "ui/DataGridView.h"
#include "DataViewFixture.h"
#include "SheetTestSupport.h"
#include "DataViewControls.h"

using namespace qv;
using namespace qv::test;

namespace {

// An area name with markup and an ampersand, another with a tab and a line break.
const char* const kPatch =
    "UPDATE Area_en SET AreaName = 'Marenka <b>&amp; \"co\"</b>' WHERE AreaID = '002001';"
    "UPDATE Area_en SET AreaName = 'Tesselia' || char(9) || 'North' || char(10) || 'Coast' WHERE AreaID = '002002';";

// The grid's rows, eight visible columns each, as the exports must hold them.
QList<QStringList> GridRows(frmData& w) {
  QList<QStringList> rows;
  const ui::DataGridModel& g = DataGridOf(w)->Grid();
  for (int r = 1; r <= g.MaxRows(); ++r) {
    QStringList cells;
    for (int c = 1; c <= 8; ++c) cells << g.Text(c, r);
    rows << cells;
  }
  return rows;
}

QStringList Captions() {
  QStringList c;
  for (const char* k : {"Comm_Time", "Comm_Area Id", "Comm_Area Name", "Comm_Indicator", "Comm_Datavalue", "Comm_Unit",
                        "Subpop", "Comm_Source"})
    c << GetString(k);
  return c;
}

// The three kinds of export, by their files' extensions, as a data table's column "kind".
void ExportKinds() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("web page") << "htm";
    QTest::newRow("text") << "txt";
    QTest::newRow("workbook") << "xlsx";
}

// The workbook the export wrote when it built the whole sheet as a model and saved it: the
// reference the streamed export must equal, cell for cell and format for format.
Error ModelWorkbook(const dataview::ExportTable& t, const QString& path, const dataview::WorkbookLook& look) {
  sheet::Workbook wb;
  sheet::Sheet* ws = wb.AddSheet(QStringLiteral("Data View")).value();
  for (int c = 0; c < t.captions.size(); ++c) ws->SetRawValue(1, c + 1, sheet::Value::Str(t.captions[c]));
  const int n = int(t.rows.size());
  for (int r = 0; r < n; ++r) {
    const QStringList& row = t.rows[r];
    for (int c = 0; c < row.size(); ++c) {
      const QString& text = row[c];
      bool number = false;
      const double v = QLocale::c().toDouble(text, &number);
      if (!text.isEmpty()) ws->SetRawValue(r + 2, c + 1, c == 4 && number ? sheet::Value::Num(v) : sheet::Value::Str(text));
      if (t.globalColor >= 0 && r < t.global.size() && c < t.global[r].size() && t.global[r][c])
        ws->SetFontColor(sheet::Range::Cell(r + 2, c + 1), sheet::Color::FromVb(t.globalColor));
    }
  }
  ws->SetNumberFormat({2, 1, n + 1, 2}, QStringLiteral("@"));
  const sheet::Range headRange{1, 1, 1, 8};
  ws->SetFontName(headRange, look.fontName);
  ws->SetFontSize(headRange, look.fontSize);
  ws->SetBold(headRange, true);
  ws->SetEdgeBorder(headRange, sheet::Edge::Bottom, sheet::LineStyle::Thin);
  ws->Page().landscape = true;
  ws->AutoFitColumns({1, 1, n + 2, 8});
  QVector<int> lines(n, 1);
  for (const int c : {3, 4, 8}) {
    if (ws->ColumnWidth(c) <= 40) continue;
    ws->SetColumnWidth(c, 40);
    if (n == 0) continue;
    ws->SetWrap({2, c, n + 1, c}, true);
    for (int r = 0; r < n; ++r)
      lines[r] = qMax(lines[r], dataview::WrappedLines(t.rows[r].value(c - 1), sheet::Sheet::ColumnPixels(40) - 6));
  }
  for (int r = 0; r < n; ++r)
    if (lines[r] > 1) ws->SetRowHeight(r + 2, sheet::Sheet::kDefaultRowHeight * lines[r]);
  ws->Page().fitWidth = 1;
  ws->Page().fitHeight = 0;
  return wb.SaveAs(path);
}

// The records of LibreOffice's tab-separated text of a workbook (text cells quoted), each field
// "T:" and its text for a text, "N:" and its digits for a number or a blank. Records end at a line
// feed outside quotes.
QList<QStringList> CsvRecords(const QString& path) {
  QFile csv(path);
  QList<QStringList> records;
  if (!csv.open(QIODevice::ReadOnly)) return records;
  QStringList fields;
  QString field;
  bool quoted = false, wasQuoted = false;
  const QString text = QString::fromUtf8(csv.readAll());
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        field += ch;
      }
    } else if (ch == '"') {
      quoted = wasQuoted = true;
    } else if (ch == '\t' || ch == '\n') {
      fields << (wasQuoted ? "T:" : "N:") + field;
      field.clear();
      wasQuoted = false;
      if (ch == '\n') {
        records << fields;
        fields.clear();
      }
    } else if (ch != '\r') {
      field += ch;
    }
  }
  return records;
}

// An indicator of the uneven database (the literacy rate from two sources; the population from
// two sources of one name, with a value from each at one point), every area and period, as plain
// SQL reads it from the file: the eight columns of the view, the value in its shortest form (Null
// blank), sorted.
QList<QStringList> UnevenRows(const QString& database, const QString& indicator) {
  auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
  QList<QStringList> rows;
  for (sql::Recordset rs = cn->Query(
           "SELECT T.TimePeriod, A.AreaID, A.AreaName, I.Indicator, D.Datavalue, U.Unit, S.Subpop, Src.Source "
           "FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN Indicator_en I ON I.IndicatorGId "
           "= X.IndicatorGId JOIN Unit_en U ON U.UnitGId = X.UnitGId JOIN Subpop_en S ON S.SubpopGId = X.SubpopGId "
           "JOIN Source_en Src ON Src.SourceNId = D.SourceNId JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN "
           "TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE X.IndicatorGId = ?",
           QVariantList{indicator});
       rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int c = 0; c < 8; ++c) {
      const QVariant v = rs.Value(c);
      cells << (c != 4 ? v.toString() : v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15));
    }
    rows << cells;
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// LibreOffice opens a web page in its writer unless told to read it as a spreadsheet.
QStringList SpreadsheetReading(const QString& kind) {
  return kind == "htm" ? QStringList{"--infilter=HTML (StarCalc)"} : QStringList{};
}

struct Exporting {
  DataViewFixture f;
  frmData w;
  QTemporaryDir dir;
  explicit Exporting(const QString& patch = kPatch) : f(patch) {
    App().sTempPath = dir.filePath("Temp");
    QDir().mkpath(App().sTempPath);
    [&] {
      QVERIFY(f.ok());
      // GDP per capita and HIV prevalence in the second region's areas: codes with leading
      // zeros, whole and decimal values.
      QVERIFY(f.Select("IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1"));
      QVERIFY(w.MakeQryForTheGrid());
      QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 26);
    }();
  }
};

}  // namespace

class frmDataExportsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    BindSelectionProbe({});
  }

  void theTextFileReadsBackColumnByColumn() {
    Exporting x;
    const QString path = x.dir.filePath("view.txt");
    QVERIFY(x.w.PrintDataViewInTEXT(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.takeLast(), QString());  // every line ends with a line feed
    QCOMPARE(lines.size(), 27);
    QCOMPARE(lines[0].split('\t'), Captions());
    const QList<QStringList> rows = GridRows(x.w);
    for (int r = 0; r < rows.size(); ++r) {
      QStringList expected = rows[r];
      for (QString& cell : expected) cell.replace('\t', ' ').replace('\n', ' ');
      QCOMPARE(lines[r + 1].split('\t'), expected);
    }
    QVERIFY(lines.join('\n').contains("Tesselia North Coast"));
    // The grid keeps its rows.
    QCOMPARE(GridRows(x.w), rows);
  }

  // The workbook's sheet and the web page are titled in the interface language.
  void theExportsAreTitledInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << QString() << "Data View";
    QTest::newRow("French") << "French [fr]" << "Vue des données";
  }
  void theExportsAreTitledInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    Exporting x;
    qv::test::UseTextLanguage(language);
    const QString page = x.dir.filePath("view.htm"), book = x.dir.filePath("view.xlsx");
    QVERIFY(x.w.PrintDataViewInHTML(page));
    QVERIFY(x.w.PrintDataViewInExcel(book));
    QTextDocument doc;
    QFile html(page);
    QVERIFY(html.open(QIODevice::ReadOnly));
    doc.setHtml(QString::fromUtf8(html.readAll()));
    QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle), title);
    auto wb = sheet::Workbook::Open(book).value();
    QVERIFY(wb);
    QCOMPARE(wb->SheetAt(0)->Name(), title);
  }

  // An export holds every row of the view (the rows removed before excepted), whether the
  // user has seen them or not, from the top or after Ctrl+End.
  void anExportHoldsEveryRowShownOrNot() {
    DataViewFixture f{kPatch};
    QVERIFY(f.ok());
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    QTemporaryDir dir;
    frmData w;
    w.resize(900, 600);
    w.show();
    QVERIFY(w.MakeQryForTheGrid());
    // Two rows removed, then a sort by query shows the result anew.
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    const QString removed = g.Text(dataview::colRowNID, 1) + "," + g.Text(dataview::colRowNID, 2);
    DataGridOf(w)->SetBlockSelection(-1, 1, -1, 2);
    w.View_Grid_PopUpMenuOptions(0);
    QCOMPARE(w.RemovedDataRows(), removed);
    w.SortDataGrid(dataview::colDatavalue);
    DataGridOf(w)->viewport()->grab();
    QVERIFY(!DataGridOf(w)->Grid().IsLoaded(1000));
    // What the view holds, from the tables themselves.
    QStringList expected;
    sql::Recordset rs = cnQuorSel().Query(
        "SELECT T.TimePeriod, A.AreaID, D.Datavalue, IUS.IUSNId, IUS.SourceNId FROM Data D JOIN _SelIUSNId IUS ON "
        "IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN "
        "_SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE D.RowNId NOT IN (" + removed + ")");
    for (; !rs.Eof(); rs.MoveNext())
      expected << rs.Value(0).toString() + "|" + rs.Value(1).toString() + "|" + GetNumberFormat(rs.Value(2));
    expected.sort();
    auto exported = [&dir, &w](const QString& name) {
      const QString path = dir.filePath(name);
      QStringList lines;
      if (!w.PrintDataViewInTEXT(path)) return lines;
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      if (!lines.isEmpty()) lines.removeFirst();  // the captions
      QStringList keys;
      for (const QString& line : lines) {
        const QStringList cells = line.split('\t');
        keys << cells.value(0) + "|" + cells.value(1) + "|" + cells.value(4);
      }
      keys.sort();
      return keys;
    };
    QCOMPARE(exported("top.txt"), expected);
    DataGridOf(w)->setFocus();
    QTest::keyClick(DataGridOf(w), Qt::Key_End, Qt::ControlModifier);
    DataGridOf(w)->viewport()->grab();
    QVERIFY(!DataGridOf(w)->Grid().IsLoaded(1000));
    QCOMPARE(exported("end.txt"), expected);
    QCOMPARE(answers.ShownKeys(), QStringList{});
  }

  // An export of a result read in chunks shows its progress on the main window's bar, rising
  // to the end, and takes the bar away after.
  void anExportShowsItsProgress() {
    DataViewFixture f{kPatch};
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    QVERIFY(DataGridOf(w)->Grid().MaxRows() > 2000);  // three chunks at least
    QStringList events;
    QList<int> values;
    const auto restore = qScopeGuard([before = WindowHooksRef()] { BindWindowHooks(before); });
    {
      WindowHooks hooks = WindowHooksRef();
      hooks.showProgressBar = [&events](int max) { events << QString("show:%1").arg(max); };
      hooks.setProgressValue = [&values](int v) { values << v; };
      hooks.endProgressBar = [&events] { events << "end"; };
      BindWindowHooks(std::move(hooks));
    }
    QTemporaryDir dir;
    QVERIFY(w.PrintDataViewInTEXT(dir.filePath("view.txt")));
    QCOMPARE(events, (QStringList{"show:100", "end"}));
    QVERIFY2(values.size() >= 3, qPrintable(QString::number(values.size())));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QCOMPARE(values.last(), 100);
  }

  // A feed that fails after some of its rows stops the export: no file is written, and what
  // stood at the target stays.
  void aFeedThatFailsWritesNoFile_data() {
    ExportKinds();
  }
  void aFeedThatFailsWritesNoFile() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("view." + kind);
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    dataview::ExportTable head;
    head.captions = Captions();
    int calls = 0;
    const dataview::ExportFeed feed = [&calls](dataview::ExportTable& chunk) {
      if (++calls > 2) return Error(kErrApplication, "the result could not be read whole");
      for (int r = 0; r < 1000; ++r) {
        chunk.rows << QStringList{"2000", "001", "North", "GDP", QString::number(r), "USD", "Total", "Survey"};
        chunk.global << QVector<bool>(8, false);
      }
      return Error();
    };
    Error e;
    if (kind == "htm") e = dataview::WriteHtml(head, feed, path);
    if (kind == "txt") e = dataview::WriteText(head, feed, path);
    if (kind == "xlsx") e = dataview::WriteWorkbook(head, feed, path, {});
    QCOMPARE(e.description, QString("the result could not be read whole"));
    QCOMPARE(calls, 3);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"view." + kind});
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
  }

  void theWebPageParsesAsATableOfTheGrid() {
    Exporting x;
    const QString path = x.dir.filePath("view.htm");
    QVERIFY(x.w.PrintDataViewInHTML(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    QTextTable* table = nullptr;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
      if ((table = qobject_cast<QTextTable*>(f))) break;
    QVERIFY(table);
    QCOMPARE(table->rows(), 27);
    QCOMPARE(table->columns(), 8);
    auto cellText = [&](int r, int c) {
      QTextTableCell cell = table->cellAt(r, c);
      QTextCursor cursor = cell.firstCursorPosition();
      cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      return cursor.selectedText();
    };
    for (int c = 0; c < 8; ++c) QCOMPARE(cellText(0, c), Captions()[c]);
    const QList<QStringList> rows = GridRows(x.w);
    bool sawMarkup = false;
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < 8; ++c) {
        // HTML folds white space inside text.
        const QString expected = QString(rows[r][c]).replace('\t', ' ').replace('\n', ' ');
        QCOMPARE(cellText(r + 1, c), expected);
        sawMarkup |= expected.contains("<b>&amp;");
      }
    QVERIFY(sawMarkup);
  }

  // The workbook, and the web page opened in the spreadsheet, hold the grid's values as numbers
  // and its codes (periods, area IDs with their leading zeros) as text.
  void theExportOpensInLibreOfficeWithTheSameValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("web page") << "htm";
    QTest::newRow("workbook") << "xlsx";
  }
  void theExportOpensInLibreOfficeWithTheSameValues() {
    QFETCH(QString, kind);
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    Exporting x;
    const QString path = x.dir.filePath("view." + kind);
    QVERIFY(kind == "htm" ? x.w.PrintDataViewInHTML(path) : x.w.PrintDataViewInExcel(path));
    QTemporaryDir out;
    // Tab-separated, text cells quoted, so numbers and texts can be told apart.
    const QString err = sheet::test::RunLibreOffice(path, out.path(), "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,true",
                                                    false, SpreadsheetReading(kind));
    QVERIFY2(err.isEmpty(), qPrintable(err));
    const QList<QStringList> records = CsvRecords(out.filePath("view.csv"));
    QCOMPARE(records.size(), 27);
    QStringList captions;
    for (const QString& c : Captions()) captions << "T:" + c;
    QCOMPARE(records[0], captions);
    const QList<QStringList> rows = GridRows(x.w);
    for (int r = 0; r < rows.size(); ++r) {
      const QStringList& got = records[r + 1];
      QCOMPARE(got.size(), 8);
      for (int c = 0; c < 8; ++c) {
        if (c == 4) {
          // The value is a number, equal to the grid's.
          QVERIFY2(got[c].startsWith("N:"), qPrintable(got[c]));
          QCOMPARE(got[c].mid(2).toDouble(), rows[r][c].toDouble());
        } else {
          // Periods and area codes stay text, leading zeros and all (a web page folds the white
          // space inside a text).
          QCOMPARE(got[c], "T:" + (kind == "htm" ? rows[r][c].simplified() : rows[r][c]));
        }
      }
    }
  }

  // The uneven database's view exported as text and as a workbook (read by LibreOffice): every
  // row plain SQL finds in the file, names in Greek, Cyrillic and Arabic whole, codes in their own
  // case as text, both sources' values of one series, Null values blank.
  void theUnevenDatabaseExportsWhatSqlReads_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("indicator");
    for (const char* kind : {"txt", "htm", "xlsx"}) {
      QTest::addRow("%s, two sources", kind) << kind << "IN_LIT";
      QTest::addRow("%s, two sources of one name", kind) << kind << "IN_POP";
    }
  }
  void theUnevenDatabaseExportsWhatSqlReads() {
    QFETCH(QString, kind);
    QFETCH(QString, indicator);
    if (kind != "txt" && QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    DataViewFixture f{QString(), "Uneven.mdb"};
    QVERIFY2(f.ok(), qPrintable(f.lastError));
    QVERIFY(f.Select("I.IndicatorGId = '" + indicator + "'", "1 = 1", "1 = 1"));
    PrefsRef().iSysNumFormat = 0;
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    const QList<QStringList> expected = UnevenRows(App().sDatabasePath, indicator);
    QVERIFY(expected.size() > 100);
    QCOMPARE(DataGridOf(w)->Grid().MaxRows(), int(expected.size()));
    QTemporaryDir dir;
    const QString path = dir.filePath("uneven." + kind);
    QList<QStringList> got;
    if (kind == "txt") {
      QVERIFY(w.PrintDataViewInTEXT(path));
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      QCOMPARE(lines.takeFirst().split('\t'), Captions());
      for (const QString& line : lines) got << line.split('\t');
    } else {
      QVERIFY(kind == "htm" ? w.PrintDataViewInHTML(path) : w.PrintDataViewInExcel(path));
      QTemporaryDir out;
      const QString err = sheet::test::RunLibreOffice(
          path, out.path(), "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,true", false, SpreadsheetReading(kind));
      QVERIFY2(err.isEmpty(), qPrintable(err));
      QList<QStringList> records = CsvRecords(out.filePath("uneven.csv"));
      QVERIFY(!records.isEmpty());
      records.removeFirst();  // the captions
      for (QStringList record : records) {
        // Every text stays text (codes in their case), the value a number or blank.
        for (int c = 0; c < record.size(); ++c) {
          QVERIFY2(record[c].startsWith(c == 4 ? "N:" : "T:"), qPrintable(record.join(',')));
          record[c] = record[c].mid(2);
        }
        if (!record[4].isEmpty()) record[4] = QString::number(record[4].toDouble(), 'g', 15);
        got << record;
      }
    }
    std::sort(got.begin(), got.end());
    QCOMPARE(got, expected);
  }

  // The streamed workbook equals the one the whole sheet model made, read back cell for cell and
  // format for format, widths and heights exact: with long names that wrap (one over several
  // lines, one with its own line break) and without, global colours (on an empty cell too),
  // values that are no numbers, empty and short rows, a ninth cell, a larger heading font.
  void theStreamedWorkbookEqualsTheModelOne_data() {
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<double>("headSize");
    QTest::addColumn<bool>("captionsOnly");
    QTest::newRow("long names, larger heading") << true << 12.0 << false;
    QTest::newRow("short names") << false << 10.0 << false;
    QTest::newRow("captions only") << true << 9.0 << true;
  }
  void theStreamedWorkbookEqualsTheModelOne() {
    QFETCH(bool, longNames);
    QFETCH(double, headSize);
    QFETCH(bool, captionsOnly);
    QStringList words;
    for (int i = 1; i <= 30; ++i) words << QStringLiteral("Survey%1").arg(i);
    const QString source = longNames ? words.join(' ') : QStringLiteral("Census");
    const QString indicator = longNames ? QStringLiteral("Proportion of the population below the line of poverty")
                                        : QStringLiteral("GDP");
    dataview::ExportTable t;
    t.captions = Captions();
    t.globalColor = 0x3366cc;
    t.rows = {
        {"2005", "002001", "Marenka", indicator, "35467", "US dollars", "Total", source},
        {"2006", "002002", "Tesselia\nNorth Coast", "GDP", "-2.11", "US dollars", "Female", "Review"},
        {"2007", "002", "", indicator, "n/a", "", "Total", source + "\nsecond line"},
        {"2008", "", "Marenka", "GDP", "", "Per cent", "Male", "Review", "extra"},
        {"2009", "002001"},
        {"2010", "002003", "Velloria", indicator, "0.5", "Per cent", "Total", "2008"},
    };
    t.global = {QVector<bool>(8, false), {false, false, true, true, false, true, true, false},
                {false, false, true, false, false, false, false, false}};
    if (captionsOnly) {
      t.rows.clear();
      t.global.clear();
    }
    dataview::WorkbookLook look;
    look.fontName = QStringLiteral("Times New Roman");
    look.fontSize = headSize;
    QTemporaryDir dir;
    QVERIFY(ModelWorkbook(t, dir.filePath("model.xlsx"), look).ok());
    // Two rows a chunk, so the rows cross chunks.
    qsizetype next = 0;
    const dataview::ExportFeed feed = [&t, &next](dataview::ExportTable& chunk) {
      for (int i = 0; i < 2 && next < t.rows.size(); ++i, ++next) {
        chunk.rows << t.rows[next];
        chunk.global << t.global.value(next);
      }
      return Error();
    };
    QList<qint64> told;
    QList<double> finishing;
    dataview::WorkbookProgress progress;
    progress.rowsWritten = [&told, &finishing](qint64 n) {
      QVERIFY(finishing.isEmpty());
      told << n;
    };
    progress.finishing = [&finishing](double part) { finishing << part; };
    const Error e = dataview::WriteWorkbook(t, feed, dir.filePath("stream.xlsx"), look, progress);
    QVERIFY2(e.ok(), qPrintable(e.description));
    QCOMPARE(told, (QList<qint64>{0, t.rows.size()}));
    QVERIFY(!finishing.isEmpty() && finishing.first() == 0);
    auto model = sheet::Workbook::Open(dir.filePath("model.xlsx"));
    auto streamed = sheet::Workbook::Open(dir.filePath("stream.xlsx"));
    QVERIFY(model.ok() && streamed.ok());
    QCOMPARE(sheet::test::CompareWorkbooks(*model.value(), *streamed.value()), QString());
    const sheet::Sheet& m = *model.value()->SheetAt(0);
    const sheet::Sheet& s = *streamed.value()->SheetAt(0);
    for (int c = 1; c <= 10; ++c) QCOMPARE(s.ColumnWidth(c), m.ColumnWidth(c));
    for (int r = 1; r <= 8; ++r) QCOMPARE(s.RowHeight(r), m.RowHeight(r));
    QCOMPARE(s.StyleAt(3, 8).wrap, longNames && !captionsOnly);
    if (longNames && !captionsOnly) QVERIFY(s.RowHeight(2) > sheet::Sheet::kDefaultRowHeight);
  }

  // More rows than a sheet holds are refused before the file is begun; what stood there stays.
  void aWorkbookOfTooManyRowsIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("view.xlsx");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    dataview::ExportTable head;
    head.captions = Captions();
    bool given = false;
    const dataview::ExportFeed feed = [&given](dataview::ExportTable& chunk) {
      if (!given) chunk.rows.resize(dataview::kWorkbookExportRows + 1);
      given = true;
      return Error();
    };
    const Error e = dataview::WriteWorkbook(head, feed, path, {});
    QCOMPARE(e.code, long(kErrApplication));
    QVERIFY2(e.description.contains("1,048,575"), qPrintable(e.description));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"view.xlsx"});
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
  }

  // A view of more rows than a sheet holds is refused in a box before anything is read or
  // written; the other exports still take it.
  void aViewTooLargeForASheetIsRefusedInABox() {
    Exporting x;
    int reads = 0;
    DataGridOf(x.w)->Grid().SetRowSource(dataview::kWorkbookExportRows + 1, [&reads](const std::vector<qint64>&) {
      ++reads;
      return ui::DataGridModel::SourceRows();
    });
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    const QString path = x.dir.filePath("view.xlsx");
    QVERIFY(!x.w.PrintDataViewInExcel(path));
    QCOMPARE(answers.ShownKeys(), QStringList{"DATA EXPORT TOO MANY ROWS"});
    QVERIFY(GetString("DATA EXPORT TOO MANY ROWS").contains("1,048,575"));
    QCOMPARE(reads, 0);
    QVERIFY(!QFile::exists(path));
  }

  // The value column's texts become numbers as the user's locale reads them, else as C reads
  // them; a text neither reads stays text. Periods and area codes are text cells formatted as
  // text, whatever they look like.
  void theWorkbookReadsValuesAsTheLocaleDoes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // "N:<number>" or "T:<text>"
    QTest::newRow("whole") << "C"
                           << "35467"
                           << "N:35467";
    QTest::newRow("negative decimal") << "C"
                                      << "-2.11"
                                      << "N:-2.11";
    QTest::newRow("leading zeros") << "C"
                                   << "007"
                                   << "N:7";
    QTest::newRow("seventeen digits") << "C"
                                      << "0.30000000000000004"
                                      << "N:0.30000000000000004";
    QTest::newRow("long") << "C"
                          << "123456789012345678901234567890"
                          << "N:1.2345678901234568e29";
    QTest::newRow("exponent") << "C"
                              << "1e5"
                              << "N:100000";
    QTest::newRow("no leading digit") << "C"
                                      << ".5"
                                      << "N:0.5";
    QTest::newRow("grouped") << "C"
                             << "1,234"
                             << "N:1234";
    QTest::newRow("letters") << "C"
                             << "12a"
                             << "T:12a";
    QTest::newRow("minus alone") << "C"
                                 << "-"
                                 << "T:-";
    QTest::newRow("two points") << "C"
                                << "2.5.1"
                                << "T:2.5.1";
    QTest::newRow("German grouping") << "de_DE"
                                     << "1.234"
                                     << "N:1234";
    QTest::newRow("German decimal") << "de_DE"
                                    << "2,5"
                                    << "N:2.5";
    QTest::newRow("German negative") << "de_DE"
                                     << "-1.234,5"
                                     << "N:-1234.5";
  }
  void theWorkbookReadsValuesAsTheLocaleDoes() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    dataview::ExportTable t;
    t.captions = Captions();
    t.rows << QStringList{"2005", "002001", "Marenka", "GDP", text, "US dollars", "Total", "Review"};
    QTemporaryDir dir;
    const QString path = dir.filePath("values.xlsx");
    const Error written = dataview::WriteWorkbook(t, path, {});
    QLocale::setDefault(before);
    QVERIFY2(written.ok(), qPrintable(written.description));
    auto opened = sheet::Workbook::Open(path);
    QVERIFY2(opened.ok(), qPrintable(opened.error().description));
    const auto wb = std::move(opened).value();
    const sheet::Sheet* s = wb->SheetAt(0);
    const sheet::Value v = s->GetValue(2, 5);
    if (expected.startsWith("N:")) {
      QCOMPARE(v.kind, sheet::Value::Kind::Number);
      QCOMPARE(v.number, expected.mid(2).toDouble());
    } else {
      QCOMPARE(v.kind, sheet::Value::Kind::Text);
      QCOMPARE(v.text, expected.mid(2));
    }
    for (int c : {1, 2}) {
      QCOMPARE(s->GetValue(2, c).kind, sheet::Value::Kind::Text);
      QCOMPARE(s->StyleAt(2, c).numberFormat, QString("@"));
    }
  }

  // An export that cannot be written says so and leaves nothing behind.
  void aFailedExportSaysSoAndLeavesNoHalfFile_data() {
    ExportKinds();
  }
  void aFailedExportSaysSoAndLeavesNoHalfFile() {
    QFETCH(QString, kind);
    Exporting x;
    // The target's name is taken by a folder, so the finished file cannot take its place.
    const QString folder = x.dir.filePath("out");
    const QString target = folder + "/view." + kind;
    QVERIFY(QDir().mkpath(target));
    {
      QFile keep(target + "/keep");
      QVERIFY(keep.open(QIODevice::WriteOnly));
      keep.write("old");
    }
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    bool written = true;
    if (kind == "htm") written = x.w.PrintDataViewInHTML(target);
    if (kind == "txt") written = x.w.PrintDataViewInTEXT(target);
    if (kind == "xlsx") written = x.w.PrintDataViewInExcel(target);
    QVERIFY(!written);
    QCOMPARE(answers.ShownKeys().size(), 1);
    QVERIFY2(answers.ShownKeys()[0].startsWith(GetString("DATA EXPORT FAILED")), qPrintable(answers.ShownKeys()[0]));
    // Nothing was left beside it, and what was there is untouched.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"view." + kind});
    QFile keep(target + "/keep");
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("old"));
  }

  // Printing hands the print window the view's pages and empties the temporary folder once the
  // window has closed. Printed into a PDF they hold every row of the view, each on one line,
  // under the heading on every page, a long source whole.
  void printingShowsThePagesOfEveryRow() {
    QStringList words;
    for (int i = 1; i <= 40; ++i) words << QStringLiteral("Word%1").arg(i);
    Exporting x("UPDATE Source_en SET Source = 'Survey " + words.join(' ') +
                "' WHERE SourceNId IN (SELECT SourceNId FROM Indicator_Source WHERE IUSNId = 29);");
    QFile stale(App().sTempPath + "/DataView.xlsx");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    std::shared_ptr<sheet::PageSource> shown;
    QStringList present;
    BindPrintPagesWindow([&](std::shared_ptr<sheet::PageSource> pages, QWidget*) {
      shown = std::move(pages);
      present = QDir(App().sTempPath).entryList(QDir::Files);
    });
    const auto unbindPrintWindow = qScopeGuard([] { BindPrintPagesWindow({}); });  // even when a check fails
    QVERIFY(x.w.PrintDataViewInExcel("   "));
    QVERIFY(shown);
    QCOMPARE(present, QStringList{"DataView.xlsx"});  // nothing written for the pages
    QCOMPARE(QDir(App().sTempPath).entryList(QDir::Files), QStringList{});

    const QString pdf = x.dir.filePath("view.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const Error e = sheet::PrintPagesToPdf(*shown, &printer, pdf);
    QVERIFY2(e.ok(), qPrintable(e.description));
    auto* pages = static_cast<dataview::DataViewPages*>(shown.get());
    const int perPage = pages->RowsPerPage();
    QVERIFY(perPage > 10);
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList lines = text.split('\n');
    for (const QStringList& row : GridRows(x.w)) {
      // The row's period, code and value on one line.
      const auto onOneLine = [&](const QString& line) {
        return line.contains(row[1]) && line.contains(row[0]) && line.contains(row[4]);
      };
      QVERIFY2(std::any_of(lines.begin(), lines.end(), onOneLine), qPrintable(row.join('|')));
    }
    QVERIFY(text.contains(GetString("Comm_Area Name")));
    for (const QString& word : words) QVERIFY2(text.contains(word), qPrintable(word + " is not printed"));

    // The column headings, the first line of the page, in one size: the words' boxes as the
    // PDF reader lays them out are all of one height.
    QProcess boxes;
    boxes.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    QVERIFY(boxes.waitForFinished(60000) && boxes.exitCode() == 0);
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    static const QRegularExpression wordBox(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    struct Word {
      double top, height;
      QString text;
    };
    QList<Word> printed;
    for (auto m = wordBox.globalMatch(html); m.hasNext();) {
      const auto w = m.next();
      printed << Word{w.captured(2).toDouble(), w.captured(4).toDouble() - w.captured(2).toDouble(), w.captured(5)};
    }
    QVERIFY(!printed.isEmpty());
    const double first = std::min_element(printed.begin(), printed.end(), [](const Word& a, const Word& b) {
                           return a.top < b.top;
                         })->top;
    QStringList heading;
    QSet<QString> heights;
    for (const Word& w : printed)
      if (w.top < first + 2) {
        heading << w.text;
        heights << QString::number(w.height, 'f', 1);
      }
    QVERIFY2(heading.join(' ').contains(GetString("Comm_Area Name")), qPrintable(heading.join(' ')));
    QVERIFY2(heights.size() == 1, qPrintable(heading.join(' ') + ": " + QStringList(heights.values()).join(", ")));
  }

  // The pages of a large result: counted without reading its rows, and each page drawn reads
  // only its own rows (the first rows once more, for the columns' widths).
  void aPageReadsOnlyItsOwnRows() {
    DataViewFixture f{kPatch};
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    const int rows = DataGridOf(w)->Grid().MaxRows();
    QVERIFY(rows > 2000);
    std::shared_ptr<sheet::PageSource> shown;
    BindPrintPagesWindow([&](std::shared_ptr<sheet::PageSource> given, QWidget*) { shown = std::move(given); });
    const auto unbindPrintWindow = qScopeGuard([] { BindPrintPagesWindow({}); });
    QVERIFY(w.PrintDataViewInExcel(""));
    QVERIFY(shown);
    auto& pages = static_cast<dataview::DataViewPages&>(*shown);
    QCOMPARE(pages.RowsRead(), qint64(0));  // nothing read before the pages are laid out
    const int count = pages.Paginate(QSizeF(700, 480));
    const int perPage = pages.RowsPerPage();
    QCOMPARE(count, (rows + perPage - 1) / perPage);
    QCOMPARE(pages.RowsRead(), qint64(dataview::DataViewPages::kMeasuredRows));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    const qint64 before = pages.RowsRead();
    {
      QPainter painter(&image);
      QVERIFY(pages.DrawPage(painter, &image, count - 1));
    }
    QCOMPARE(pages.RowsRead() - before, qint64(rows - (count - 1) * perPage));
    QVERIFY(!DataGridOf(w)->Grid().IsLoaded(rows));  // read for the page, not into the grid
    QVERIFY(!pages.DrawPage(*std::make_unique<QPainter>(&image), &image, count));
  }
};

QTEST_MAIN(frmDataExportsTest)
#include "frmDataExportsTest.moc"
