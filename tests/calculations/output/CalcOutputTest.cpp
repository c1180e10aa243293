// The calculation output on the sample database: the number conversions under a "." and a ","
// locale, the data entry workbook and its reading back, the log readers on small logs written at
// the preview's places, the new database written from a data entry sheet or with the data view
// (checked by the program's validation and sqlite3), refusals and failures that leave nothing
// behind, and the whole road through the wizard's real window.
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/Wiring.h"
#include "calculations/ground/BuildDatabase.h"
#include "calculations/ground/CalcNumbers.h"
#include "calculations/wizard/DataEntryStep.h"
#include "calculations/ground/DataEntrySheet.h"
#include "calculations/ground/LogReaders.h"
#include "calculations/ground/CalcData.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKinds.h"
#include "calculations/kinds/KindMakers.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "calculations/FileWritten.h"
#include "calculations/OpenCalcWizard.h"
#include "core/Language.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Navigation.h"
#include "core/SelectionData.h"
#include "core/ExcelHelpers.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/PendingDatabase.h"
#include "shell/frmMain.h"
#include "support/MainWindowControls.h"
#include "support/KillMidWrite.h"
#include "support/MainWindowStart.h"
#include "support/WizardControls.h"
#include "ui/DataGridView.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "support/UnbindWizards.h"
#include "dataview/DataViewControls.h"
#include "support/FindChild.h"
#include "support/FailureLog.h"

using qv::test::Child;
using namespace qv;
using namespace qv::calc;

namespace {

QByteArray Hash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList Rows(const QString& db, const QString& sql) {
  auto cn = sql::Connection::Open(db, sql::Connection::Mode::ReadOnly);
  QStringList rows = test::QueryRows(*cn, sql);
  rows.sort();
  return rows;
}

QString Sqlite3(const QString& db, const QString& sql) {
  QProcess p;
  p.start("sqlite3", {db, sql});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QVector<QVariant> Row(const QVariant& period, const QVariant& area, const QVariant& value, const QVariant& subgroup,
                      const QVariant& source) {
  return {period, area, QString(), value, subgroup, source};
}

CalcEntry Entry(const QVector<QVector<QVariant>>& rows) {
  CalcEntry e;
  e.sector = "Health";
  e.className = "Derived indicators";
  e.indicator = "Twice the U5MR";
  e.unit = "Rate per 1000";
  e.data = rows;
  return e;
}

// A test's own kind: a preview that fills vCalcLog with fixed results (no log), and the output's
// default steps.
struct RowsKind : ICalculationKind {
  CalcRun Preview(const CalcInput&, CalcFeedback&) override {
    CalcRun run;
    run.ok = true;
    run.rows = {{"2010", "001001", "Valdoria", "12.50", "Total", "Global_Quorvel test"},
                {"2010", "001001001", "Eastern Province", "7.25", "Total", "Global_Quorvel test"}};
    return run;
  }
  bool ReadsLog() const override { return false; }
  qv::Error DataEntryRows(const CalcInput&, const sheet::Workbook*, std::vector<CalcLogRow>&, QString*) override {
    return {};
  }
};

// The sample's rows of one series and source, one text a row: area, period and `value` (SQL over
// D.Datavalue), by the sqlite3 program; rows without a value left out.
QStringList SampleRows(const QString& sample, const QString& where, const QString& value) {
  QStringList rows = Sqlite3(sample, "SELECT A.AreaID || '|' || T.TimePeriod || '|' || " + value +
                                         " FROM Data D JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON "
                                         "T.TimePeriodNId = D.TimePeriodNId WHERE D.Datavalue IS NOT NULL AND " +
                                         where)
                         .split('\n', Qt::SkipEmptyParts);
  rows.sort();
  return rows;
}

// The rows of the output's indicator `indicator` in unit `unit`: area, period and the value to
// two decimals, by the sqlite3 program.
QStringList OutputRows(const QString& db, const QString& indicator, const QString& unit) {
  QStringList rows =
      Sqlite3(db,
              "SELECT A.AreaID || '|' || T.TimePeriod || '|' || printf('%.2f', D.Datavalue) FROM Data D JOIN "
              "Area_en A ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN "
              "Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId JOIN Indicator_en I ON I.IndicatorGId = "
              "IUS.IndicatorGId JOIN Unit_en U ON U.UnitGId = IUS.UnitGId WHERE I.Indicator = '" +
                  indicator + "' AND U.Unit = '" + unit + "'")
          .split('\n', Qt::SkipEmptyParts);
  rows.sort();
  return rows;
}

// The data points of a database holding more than one value, by the sqlite3 program.
QString DoubledPoints(const QString& db) {
  return Sqlite3(db,
                 "SELECT count(*) FROM (SELECT 1 FROM Data GROUP BY IUSNId, AreaNId, TimePeriodNId, SourceNId "
                 "HAVING count(*) > 1)");
}

// Walks the shown wizard to its data entry sheet: `indicator` chosen, `second` run on the second
// step, the Save-As defaults kept but for two decimals. The sheet's view, or null.
sheet::SheetView* WalkKeepingDefaults(frmCalculates& c, const QString& indicator,
                                      const std::function<void(frmCalculates&)>& second = {}) {
  c.show();
  ui::KeyedListView* list = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
  int index = 0;
  for (int i = 1; i <= list->Items().Count(); ++i)
    if (list->Items().Text(i) == indicator) index = i;
  if (index == 0) return nullptr;
  const QPoint at = list->visualRect(list->model()->index(index - 1, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  Child<QPushButton>(&c, "CmdNext")->click();
  if (c.ShownStep() == 1) {
    if (second) second(c);
    Child<QPushButton>(&c, "CmdNext")->click();
  }
  if (c.ShownStep() != 2) return nullptr;
  Child<QLineEdit>(&c, "txtDecimals")->setText("2");
  Child<QPushButton>(&c, "CmdNext")->click();
  Child<QPushButton>(&c, "CmdNext")->click();
  return c.ShownStep() == 4 ? DataEntryView(c) : nullptr;
}

// The first two series of the first indicator, each with its first source.
const char* const kFirstTwoSeries =
    "IUS.IUSNId IN (1, 2) AND X.SourceNId = (SELECT MIN(SourceNId) FROM Indicator_Source WHERE IUSNId = IUS.IUSNId)";

// The kind the wizard is opened on: the 100 minus kind, as the data view's list gives it.
constexpr int kHundredMinus = 1;

// The wizard's windows installed with every kind writing the fixed log rows.
void PrepareRowsWizard() {
  qv::test::UnbindWizards();
  InstallSubsystemWindows();
  BindCalculationKinds([](const QString& name) -> CalculationKindMaker {
    if (name.isEmpty()) return {};
    return [] { return std::make_unique<RowsKind>(); };
  });
}

}  // namespace

class CalcOutputTest : public qv::test::QtStateTest {
  Q_OBJECT

  // Chooses the first indicator, names the new one, steps to the data entry sheet, corrects a
  // value and presses Finish three times (cancelled, the open database, a new file).
  static void DriveToFinish(frmCalculates* c, bool* drove) {
    sheet::SheetView* view = WalkToDataEntry(c);
    QVERIFY(view);
    QVERIFY(view->TypeIntoCell(12, 4, "8.5").ok());  // the user corrects a value
    Child<QPushButton>(c, "CmdFinish")->click();
    QVERIFY(c->isVisible());
    Child<QPushButton>(c, "CmdFinish")->click();
    QVERIFY(c->isVisible());
    *drove = true;
    Child<QPushButton>(c, "CmdFinish")->click();
  }

  // Chooses the first indicator, names the new one and steps to the data entry sheet; its view.
  // `firstArea`: the area code the sheet's first row must hold (empty: any).
  static sheet::SheetView* WalkToDataEntry(frmCalculates* c, const QString& firstArea = "001001") {
    c->show();
    ui::KeyedListView* list = Child<qv::ui::KeyedListView>(c, "lstAvailable_Step1_0");
    if (!(list->Items().Count() > 0)) return nullptr;
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    if (Child<qv::ui::KeyedListView>(c, "lstSelected_Step1_0")->Items().Count() != 1) return nullptr;
    Child<QPushButton>(c, "CmdNext")->click();  // Save As
    Child<QComboBox>(c, "cmbSector")->setCurrentText("Health");
    Child<QComboBox>(c, "cmbClass")->setCurrentText("Derived");
    Child<QComboBox>(c, "cmbIndicator")->setCurrentText("Hundred minus test");
    Child<QLineEdit>(c, "txtUnit")->setText("Percent");
    Child<QLineEdit>(c, "txtDecimals")->setText("2");
    for (int i = 0; i < 3 && !DataEntryView(*c); ++i) Child<QPushButton>(c, "CmdNext")->click();
    sheet::SheetView* view = DataEntryView(*c);
    if (!(view && view->isVisible())) return nullptr;
    if (view->GetWorkbook()->SheetAt(0)->GetValue(11, 2).text.isEmpty()) return nullptr;
    if (!firstArea.isEmpty() && view->GetWorkbook()->SheetAt(0)->GetValue(11, 2).text != firstArea) return nullptr;
    if (view->GetWorkbook()->SheetAt(0)->GetValue(5, 2).text != "Hundred minus test") return nullptr;
    c->grab().save(test::AppFixture::binDir() + "/calc-output-data-entry.png");
    return view;
  }

  // The real main window on the sample database, the data view showing the first two series
  // of the first indicator in every area; null (the test failed) otherwise.
  static frmData* DataViewInMainWindow(frmMain& w) {
    return test::OpenDataStepInMainWindow(
        w, kFirstTwoSeries,
        "1 = 1", "1 = 1");
  }

  // The data view's 100 minus choice, as a double click on it; `drive` runs on the shown wizard.
  static bool RunHundredMinus(frmData* data, responder::ScopedResponder& r, const std::function<void(frmCalculates&)>& drive) {
    bool ran = false;
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      drive(*qobject_cast<frmCalculates*>(w));
      ran = true;
      return QVariant();
    });
    CalculateListOf(*data)->SetSelectedItem(2);  // "C1", the second choice
    data->lstCalculate_DblClick();
    return ran;
  }
 private slots:
  void numbersConvertAndFormatUnderEitherLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("pi to 2") << "en_US" << "3.14159" << "2" << "3.14159" << "3.14";
    QTest::newRow("half up") << "en_US" << "0.125" << "2" << "0.125" << ".13";
    QTest::newRow("no leading zero") << "en_US" << "0.5" << "2" << "0.5" << ".50";
    QTest::newRow("whole") << "en_US" << "7" << "2" << "7" << "7.00";
    QTest::newRow("1.005 as written") << "en_US" << "1.005" << "2" << "1.005" << "1.01";
    QTest::newRow("zero decimals") << "en_US" << "12.5" << "0" << "12.5" << "13";
    QTest::newRow("empty box") << "en_US" << "12.5" << "" << "12.5" << "13";
    QTest::newRow("half a decimal") << "en_US" << "12.5" << "0.5" << "12.5" << "12.5";
    QTest::newRow("blank") << "en_US" << "  " << "2" << "0" << ".00";
    QTest::newRow("negative") << "en_US" << "-2.345" << "2" << "-2.345" << "-2.35";
    QTest::newRow("comma in") << "fr_FR" << "12,5" << "1" << "12.5" << "12,5";
    QTest::newRow("comma out") << "fr_FR" << "0.125" << "2" << "0.125" << ",13";
  }
  void numbersConvertAndFormatUnderEitherLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QFETCH(QString, decimals);
    QFETCH(QString, converted);
    QFETCH(QString, formatted);
    const QLocale l(locale);
    QVariant v = value;
    QCOMPARE(ConvertToDecimalPoint(v, l), converted);
    QCOMPARE(v.toString(), converted);  // changed in place
    QCOMPARE(FormatToDecimals(v, decimals, l), formatted);
    // What was formatted reads back as the number it shows, under its own locale.
    if (!value.trimmed().isEmpty() && LeadingNumber(decimals) >= 1 && LeadingNumber(decimals) == int(LeadingNumber(decimals))) {
      QVERIFY(ReadCalcNumber(formatted, l).has_value());
      QCOMPARE(*ReadCalcNumber(formatted, l), QString(formatted).replace(',', '.').toDouble());
    }
  }

  void readsNumbersButNotOtherText() {
    const QLocale fr("fr_FR"), en("en_US");
    QCOMPARE(*ReadCalcNumber(QVariant(2.5), en), 2.5);
    QCOMPARE(*ReadCalcNumber(".13", en), 0.13);
    QCOMPARE(*ReadCalcNumber("12,35", fr), 12.35);
    QVERIFY(!ReadCalcNumber("1,000", en));
    QVERIFY(!ReadCalcNumber("", en));
    QVERIFY(!ReadCalcNumber("12 apples", en));
    QVERIFY(!ReadCalcNumber("1); DROP TABLE Data; --", en));
    QVERIFY(!ReadCalcNumber(QVariant(), en));
  }

  // File names: cleaned, unique X, X_1, X_1_2; the sheet's layout; what the reader gives back.
  void dataEntryWorkbookIsWrittenAndReadBack() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QCOMPARE(CleanFileName("Rate A/B: \"x\" <y> | z? *[1]"), QString("Rate A_B_ _x_ _y_ _ z_ _[1]"));
    const std::vector<CalcLogRow> rows{{"2000", "004", "Area 4", ".50", "Total", "Src_A"},
                                       {"2001", "005", "Area 5", "12.35", "Total", "Src_A"},
                                       {}};
    const DataEntryHeader header{"Health", "Derived", "Rate A/B", "per 1,000"};
    const QString folder = fx.fx.app.path("Spreadsheets");
    QStringList names;
    for (int i = 0; i < 3; ++i) {
      QString path;
      QVERIFY(Fill_VALUES_IN_EXCEL(rows, header, header.indicator, header.unit, folder, &path).ok());
      names << QFileInfo(path).fileName();
    }
    QCOMPARE(names, (QStringList{"Data_Rate A_B_per 1,000.xlsx", "Data_Rate A_B_per 1,000_1.xlsx",
                                 "Data_Rate A_B_per 1,000_1_2.xlsx"}));
    auto wb = sheet::Workbook::Open(folder + "/" + names[0]);
    QVERIFY(wb.ok());
    sheet::Sheet* s = wb.value()->SheetAt(0);
    QCOMPARE(s->GetValue(1, 1).text, QString("Data Entry Spreadsheet"));
    QCOMPARE(s->GetValue(9, 4).text, QString("Data Value"));
    QVERIFY(s->GetValue(11, 1).IsText());  // the period stays text
    QCOMPARE(s->GetValue(11, 2).text, QString("004"));
    QVERIFY(s->GetValue(11, 4).IsNumber());  // the value is a number, shown with its decimals
    QCOMPARE(s->DisplayText(11, 4), QString("0.50"));
    QVERIFY(s->GetValue(13, 1).IsEmpty());  // the trailing empty result row

    // The user types below the rows, in column H: the block reaches it; nothing above row 11.
    s->SetValue(15, 8, "note");
    const CalcEntry e = ReadDataEntrySheet(*s);
    QCOMPARE(e.indicator.toString(), QString("Rate A/B"));
    QCOMPARE(e.unit.toString(), QString("per 1,000"));
    QCOMPARE(e.data.size(), 5);
    QCOMPARE(e.data[0][0].toString(), QString("2000"));
    QCOMPARE(e.data[1][3].toDouble(), 12.35);
    QVERIFY(!e.data[4][0].isValid());
  }

  // The data entry sheet is named in the interface language, as a spreadsheet reading the file
  // (GDAL's XLSX reader) lists it, and is still read back: by its place, not by its name.
  void theDataEntrySheetIsNamedInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("English") << "English [en]" << "Sheet1";
    QTest::newRow("French") << "French [fr]" << "Feuil1";
  }
  void theDataEntrySheetIsNamedInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, sheet);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    App().sLanguageCode = language;
    ReadTranslateFile();
    const std::vector<CalcLogRow> rows{{"2000", "004", "Area 4", "12.5", "Total", "Src_A"}};
    const DataEntryHeader header{"Health", "Derived", "Rate A", "Percent"};
    QString path;
    QVERIFY(Fill_VALUES_IN_EXCEL(rows, header, header.indicator, header.unit, fx.fx.app.path("Spreadsheets"), &path)
                .ok());
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-ro", "-q", path});
    QVERIFY2(ogrinfo.waitForFinished(60000) && ogrinfo.exitCode() == 0, qPrintable(ogrinfo.readAllStandardError()));
    const QString layers = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    QVERIFY2(layers.contains(QStringLiteral("1: %1").arg(sheet)), qPrintable(layers));
    auto wb = sheet::Workbook::Open(path);
    QVERIFY(wb.ok());
    const CalcEntry e = ReadDataEntrySheet(*wb.value()->SheetAt(0));
    QCOMPARE(e.indicator.toString(), QString("Rate A"));
    QCOMPARE(e.data[0][3].toDouble(), 12.5);
  }

  // The readers on small logs written at the preview's places.
  void logValuesAreSettledFromTheSavedLog() {
    sheet::Workbook log;
    sheet::Sheet* s = log.AddSheet().value();
    s->SetValue(7, 2, 1);  // the decimals cell: the user changed it to 1
    // 100 minus: area 1, value 4, subgroup 5, period 6, unit 7, source 8 from row 11.
    const QList<QVariantList> lines{{"004", "", "", 12.34, "female", "2000", "%", "s"},
                                    {"004", "", "", 99, "female", "2000", "Number", "s"},  // a second unit
                                    {"005", "", "", "", "Total", "2001", "%", "s"},
                                    {"007", "", "", 17.3, "Total", "2010", "%", "Census"},
                                    {"007", "", "", 9, "Total", "2010", "%", "Survey"},
                                    {"008", "", "", 1.04, "Total", "2010", "%", "s"}};
    for (int i = 0; i < lines.size(); ++i)
      for (int c = 0; c < 8; ++c) s->SetRawValue(11 + i, c + 1, lines[i][c].typeId() == QMetaType::Double || lines[i][c].typeId() == QMetaType::Int
                                                           ? sheet::Value::Num(lines[i][c].toDouble())
                                                           : sheet::Value::Str(lines[i][c].toString()));
    std::vector<CalcLogRow> rows{{"2000", "004", "A4", "prov", " FEMALE ", "s"},
                                 {"2000", "004", "A4", "prov", "Female", "s"},
                                 {"2001", "005", "A5", "prov", "Total", "s"},
                                 {"2002", "006", "A6", "prov", "Total", "s"},
                                 {"2010", "007", "A7", "prov", "Total", "Survey"},
                                 {"2010", "007", "A7", "prov", "Total", "Census"},
                                 {"2010", "008", "A8", "prov", "Total", "s"},
                                 {"2010", "008", "A8", "prov", "Total", "s"},
                                 {}};
    QString decimals = "2";
    ReadLogValues(log, HMinusLogBlock(int(lines.size())), rows, &decimals, QLocale("en_US"));
    QCOMPARE(decimals, QString("1"));
    // Case and blanks do not count; rows of equal keys (two units) take the log's rows in turn.
    QCOMPARE(rows[0].value, QString("12.3"));
    QCOMPARE(rows[1].value, QString("99.0"));
    QVERIFY(rows[2].value.isEmpty());          // an empty log cell is no value, never 0
    QCOMPARE(rows[3].value, QString("prov"));  // no log row: the preview's value stays
    // Two sources of one area, subgroup and period: each takes its own source's result.
    QCOMPARE(rows[4].value, QString("9.0"));
    QCOMPARE(rows[5].value, QString("17.3"));
    // More result rows than log rows of their keys: the upper one serves those beyond.
    QCOMPARE(rows[6].value, QString("1.0"));
    QCOMPARE(rows[7].value, QString("1.0"));
    QVERIFY(rows[8].value.isEmpty());          // the trailing empty row stays empty

    // Per cent compares its key exactly: " 004" is not "004".
    std::vector<CalcLogRow> percent{{"2000", " 004", "A4", "", "T", "s"}, {"2000", "004", "A4", "", "T", "s"}};
    s->SetRawValue(13, 1, sheet::Value::Str("004"));
    s->SetRawValue(13, 8, sheet::Value::Num(45.678));  // n + d + 5 = 8 with 2 + 1 inputs
    decimals = "2";
    ReadLogValues(log, PercentLogBlock(2, 1, 1), percent, &decimals, QLocale("en_US"));
    QCOMPARE(percent[0].value, QString(""));
    QCOMPARE(percent[1].value, QString("45.7"));
    // A per cent over a zero denominator is an empty cell: no value, not 0.
    std::vector<CalcLogRow> zero{{"2000", "004", "A4", "prov", "T", "s"}};
    s->SetRawValue(13, 8, sheet::Value::Str(""));
    ReadLogValues(log, PercentLogBlock(2, 1, 1), zero, &decimals, QLocale("en_US"));
    QVERIFY(zero[0].value.isEmpty());
    QCOMPARE(SubtotalLevelList({1, 3}), QString("(3, 9)"));
  }

  // Finish's writer on a copy of the open database: valid, whole, exactly the sheet's numeric
  // rows; names found again; stray rows write nothing; no "Null" text; the source unchanged.
  void newIndicatorIsWrittenIntoACopyOfTheOpenDatabase() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString source = OpenDatabaseFile();
    QVERIFY(!source.isEmpty());
    const QByteArray before = Hash(source);
    const QString longName = QString(70, 'x');
    OutputRequest r;
    r.target = fx.fx.app.path("out/Calc.mdb");
    QDir().mkpath(fx.fx.app.path("out"));
    r.source = source;
    r.language = {App().sLanguageSuffix, App().sLanguageCode};
    r.entry = Entry({Row("2010", "001001", 12.5, "Total", "Global_Quorvel test"),
                     Row("2010", "001001001", "7,25", "Total", "Global_Quorvel test"),  // a comma value under "."
                     Row("2010", "001001001", ".75", "Total", "Global_Quorvel test"),
                     Row("2091", "001001", "", "Total", "Global_Quorvel test"),        // no result: nothing, unsaid
                     Row("2092", "999", 3, "Total", "Global_Quorvel test"),            // unknown area
                     Row("", "", "", "", ""),                                           // stray empty row
                     Row("2010", "001001", 1, longName, "NoRegionSource"),
                     Row("2010", "001001001", 2, longName, "NoRegionSource"),
                     Row("2000", "001001", 4, "O'Brien", "Global_Quorvel test"),
                     Row("2000", "001001001", 5, "Total", "Νέα Άργος_Στατιστική Υπηρεσία")});  // a new region
    WriteReport report;
    const Error e = WriteOutputDatabase(r, &report);
    QVERIFY2(e.ok(), qPrintable(e.description));
    QCOMPARE(report.rowsWritten, 6);
    QCOMPARE(report.skipped.size(), 2);
    QCOMPARE(Hash(source), before);
    QVERIFY(!InValidFile(r.target));
    QCOMPARE(Sqlite3(r.target, "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(Rows(r.target, "SELECT T.TimePeriod, A.AreaID, D.Datavalue FROM Data D JOIN TimePeriod T ON T.TimePeriodNId = "
                            "D.TimePeriodNId JOIN Area_en A ON A.AreaNId = D.AreaNId"),
             (QStringList{"2000|001001001|5", "2000|001001|4", "2010|001001001|0.75", "2010|001001001|2", "2010|001001|1",
                          "2010|001001|12.5"}));
    // Every row belongs to the new indicator; the new elements are there once.
    QCOMPARE(Rows(r.target, "SELECT DISTINCT I.Indicator, U.Unit FROM Data D JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = "
                            "D.IUSNId JOIN Indicator_en I ON I.IndicatorGId = IUS.IndicatorGId JOIN Unit_en U ON U.UnitGId = "
                            "IUS.UnitGId"),
             QStringList{"Twice the U5MR|Rate per 1000"});
    QCOMPARE(Rows(r.target, "SELECT count(*) FROM Subpop_en WHERE Subpop = '" + longName.left(64) + "'"), QStringList{"1"});
    QCOMPARE(Rows(r.target, "SELECT Subpop FROM Subpop_en WHERE Subpop LIKE 'O%'"), QStringList{"O'Brien"});
    QCOMPARE(Rows(r.target, "SELECT Info IS NULL FROM Indicator_en WHERE Indicator = 'Twice the U5MR'"), QStringList{"1"});
    QCOMPARE(Rows(r.target, "SELECT RegionNId FROM Source_en WHERE Source = 'NoRegionSource'"), QStringList{"0"});
    // A source's region is the name before its first "_": found (Global), or made with the next number.
    QCOMPARE(Rows(r.target, "SELECT S.Source, R.Region, R.RegionNId FROM Source_en S JOIN Region R ON R.RegionNId = "
                            "S.RegionNId WHERE S.Source IN ('Global_Quorvel test', 'Νέα Άργος_Στατιστική Υπηρεσία')"),
             (QStringList{"Global_Quorvel test|Global|1", "Νέα Άργος_Στατιστική Υπηρεσία|Νέα Άργος|5"}));
    QCOMPARE(Rows(r.target, "SELECT count(*) FROM Region WHERE Region = 'Global'"), QStringList{"1"});
    QCOMPARE(Rows(r.target, "SELECT count(*) FROM TimePeriod WHERE TimePeriod IN ('2091', '2092', '')"), QStringList{"0"});
    QCOMPARE(Rows(r.target, "SELECT DataExists FROM Indicator_Unit_Subpop WHERE IUSNId NOT IN (SELECT IUSNId FROM Data) "
                            "GROUP BY DataExists"),
             QStringList{"0"});
    // The new names are in the other language's tables too, under the same identifiers, so the
    // new indicator has its names when the database is opened in French.
    for (const QString& table : QStringList{"Indicator", "Unit", "Subpop", "SectorLabel1", "SectorLabel2", "Source"})
      QVERIFY2(Sqlite3(r.target, "SELECT count(*) FROM " + table + "_en WHERE " + table + "GId NOT IN (SELECT " +
                                     table + "GId FROM " + table + "_fr)") == "0",
               qPrintable(table));
    QCOMPARE(Sqlite3(r.target,
                     "SELECT Indicator FROM Indicator_fr WHERE IndicatorGId = (SELECT IndicatorGId FROM "
                     "Indicator_en WHERE Indicator = 'Twice the U5MR')"),
             QString("Twice the U5MR"));
    // A second Finish to the same file finds the indicator and its names again.
    r.entry.indicator = "  twice the u5mr ";
    QVERIFY(WriteOutputDatabase(r, &report).ok());
    QCOMPARE(Rows(r.target, "SELECT count(*) FROM Indicator_en WHERE Indicator = 'Twice the U5MR'"), QStringList{"1"});
  }

  // No data point ever gets two values: two rows of the sheet for one point (names compared as
  // the database compares them), or a row for a point of the data view copied beside it, fail
  // the whole writing and leave nothing; the clash is found before the file is asked for too.
  void theWriterNeverGivesADataPointTwoValues_data() {
    QTest::addColumn<QVector<QVector<QVariant>>>("rows");
    QTest::addColumn<bool>("withView");
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("clashWithView");
    QTest::newRow("two rows for one point")
        << QVector<QVector<QVariant>>{Row("2010", "001001", 1, "Total", "Global_Quorvel test"),
                                      Row("2011", "001001", 2, "Total", "Global_Quorvel test"),
                                      Row(" 2010", "001001", 3, "total", "global_quorvel TEST ")}
        << false << "Twice the U5MR, Rate per 1000, total, 001001, 2010, global_quorvel TEST" << false;
    QTest::newRow("a point of the data view")
        << QVector<QVector<QVariant>>{Row("1990", "001", 1, "Total", "Global_Quorvel test")} << true << "" << true;
    QTest::newRow("the data view under another unit")
        << QVector<QVector<QVariant>>{Row("1990", "001", 1, "Total", "Global_Quorvel test")} << true << "-" << false;
  }
  void theWriterNeverGivesADataPointTwoValues() {
    QFETCH(QVector<QVector<QVariant>>, rows);
    QFETCH(bool, withView);
    QFETCH(QString, point);
    QFETCH(bool, clashWithView);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId = 1 AND X.SourceNId = 1", "1 = 1", "1 = 1"));
    QVERIFY(CreateDataTable(cnQuorSel(), DataFilter{}));
    CalcEntry entry = Entry(rows);
    if (withView) {
      // A row of the sheet for a point the data view holds, by the sqlite3 program.
      const QStringList view =
          Sqlite3(fx.fx.app.sampleDatabase(),
                  "SELECT I.Indicator, U.Unit, A.AreaID, T.TimePeriod, S.Source FROM Data D JOIN "
                  "Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId JOIN Indicator_en I ON "
                  "I.IndicatorGId = IUS.IndicatorGId JOIN Unit_en U ON U.UnitGId = IUS.UnitGId JOIN "
                  "Area_en A ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = "
                  "D.TimePeriodNId JOIN Source_en S ON S.SourceNId = D.SourceNId WHERE D.IUSNId = 1 "
                  "AND D.SourceNId = 1 AND D.Datavalue IS NOT NULL ORDER BY D.RowNId LIMIT 1")
              .split('|');
      QCOMPARE(view.size(), 5);
      entry.indicator = view[0].toUpper();
      entry.unit = point == "-" ? "Another unit" : view[1];
      entry.data = {Row(view[3], view[2], 1, "Total", view[4])};
      if (point.isEmpty())
        point = QStringList{view[0].toUpper(), view[1], "Total", view[2], view[3], view[4]}.join(", ");
    }
    const bool clash = point != "-";
    const std::optional<EntryClash> found = FindEntryClash(entry, withView ? &cnQuorSel() : nullptr);
    QCOMPARE(found.has_value(), clash);
    if (clash) {
      QCOMPARE(found->point, point);
      QCOMPARE(found->withView, clashWithView);
    }
    OutputRequest r;
    r.target = fx.fx.app.path("Doubled.mdb");
    r.source = withView ? App().sAppPath + "/Bin/TEMPLATE/dbTemp.mdb" : OpenDatabaseFile();
    r.working = withView ? &cnQuorSel() : nullptr;
    r.language = {App().sLanguageSuffix, App().sLanguageCode};
    r.entry = entry;
    const Error e = WriteOutputDatabase(r, nullptr);
    if (!clash) {
      QVERIFY2(e.ok(), qPrintable(e.description));
      QCOMPARE(DoubledPoints(r.target), QString("0"));
      return;
    }
    QCOMPARE(e.code, kErrDataPointTaken);
    QCOMPARE(e.description, point);
    QVERIFY(!QFile::exists(r.target));
  }

  // Through the wizard: 100 minus named in the sheet as its source, with the unit "Percent", so
  // with the data view saved too its values would stand beside the view's under one indicator,
  // unit and subgroup. Finish refuses it in a box naming the point, before any file is asked for; renamed
  // in the sheet, the new indicator is written with 100 minus each value, and no point of the
  // new database holds two values.
  void aNewIndicatorThatWouldDoubleADataViewPointIsRefused() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString series = "D.IUSNId = 10 AND D.SourceNId = 2";
    QVERIFY(fx.Select("IUS.IUSNId = 10 AND X.SourceNId = 2", "1 = 1", "1 = 1"));
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    auto data = std::make_unique<frmData>();
    const QString sample = fx.fx.app.sampleDatabase();
    const QStringList points =
        Sqlite3(sample,
                "SELECT I.Indicator || ', ' || U.Unit || ', ' || S.Subpop || ', ' || A.AreaID || ', ' || "
                "T.TimePeriod || ', ' || Src.Source FROM Data D JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = "
                "D.IUSNId JOIN Indicator_en I ON I.IndicatorGId = IUS.IndicatorGId JOIN Unit_en U ON U.UnitGId = "
                "IUS.UnitGId JOIN Subpop_en S ON S.SubpopGId = IUS.SubpopGId JOIN Area_en A ON A.AreaNId = "
                "D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Source_en Src ON "
                "Src.SourceNId = D.SourceNId WHERE D.Datavalue IS NOT NULL AND " +
                    series)
            .split('\n', Qt::SkipEmptyParts);
    QVERIFY(points.size() > 10);
    const QString literacy = "Literacy rate of 15-24 year-olds";
    const QString target = fx.fx.app.path("HundredMinus.mdb");
    responder::ScopedResponder r;
    r.Queue("BuildDatabase", target);
    bool refused = false, written = false;
    QVERIFY(test::OpenCalcWizard(data.get(), 1, r, [&](frmCalculates& c) {
      sheet::SheetView* view = WalkKeepingDefaults(c, literacy);
      QVERIFY(view);
      // Named as its source series by the user in the sheet.
      QCOMPARE(view->GetWorkbook()->SheetAt(0)->GetValue(5, 2).text, "100 - " + literacy);
      QVERIFY(view->TypeIntoCell(5, 2, literacy).ok());
      QCOMPARE(view->GetWorkbook()->SheetAt(0)->GetValue(7, 2).text, GetString("PERCENT"));
      QTest::mouseClick(Child<QCheckBox>(&c, "chkSaveAs"), Qt::LeftButton);
      QVERIFY(Child<QCheckBox>(&c, "chkSaveAs")->isChecked());
      Child<QPushButton>(&c, "CmdFinish")->click();
      refused = c.isVisible() && !r.ShownKeys().contains("BuildDatabase");
      QVERIFY(view->TypeIntoCell(5, 2, "Illiteracy rate of 15-24 year-olds").ok());
      Child<QPushButton>(&c, "CmdFinish")->click();
      written = !c.isVisible();
    }));
    QVERIFY(refused);
    const QStringList clashes = r.ShownKeys().filter(GetString("CALC ENTRY CLASH").section("%1", 0, 0));
    QCOMPARE(clashes.size(), 1);
    bool named = false;
    for (const QString& p : points) named = named || clashes[0] == GetString("CALC ENTRY CLASH").arg(p);
    QVERIFY2(named, qPrintable(clashes[0]));
    QVERIFY(written);
    QCOMPARE(DoubledPoints(target), QString("0"));
    QCOMPARE(OutputRows(target, "Illiteracy rate of 15-24 year-olds", GetString("PERCENT")),
             SampleRows(sample, series, "printf('%.2f', round(100 - D.Datavalue, 2))"));
    QCOMPARE(OutputRows(target, literacy, "Percent"), SampleRows(sample, series, "printf('%.2f', D.Datavalue)"));
    qv::test::UnbindWizards();
  }

  // A result the user names in the sheet exactly as the series it was computed from is written
  // under those names only when the user says so: Finish asks in a box naming the series; No
  // keeps the wizard and writes nothing, Yes writes it.
  void aResultNamedAsItsSourceIsWrittenOnlyWhenTheUserSaysSo() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString series = "D.IUSNId = 10 AND D.SourceNId = 2";
    QVERIFY(fx.Select("IUS.IUSNId = 10 AND X.SourceNId = 2", "1 = 1", "1 = 1"));
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    auto data = std::make_unique<frmData>();
    const QString sample = fx.fx.app.sampleDatabase();
    const QString literacy = "Literacy rate of 15-24 year-olds";
    const QString target = fx.fx.app.path("Named.mdb");
    responder::ScopedResponder r;
    QString question;
    QStringList afterNo;
    bool written = false;
    QVERIFY(test::OpenCalcWizard(data.get(), 1, r, [&](frmCalculates& c) {
      sheet::SheetView* view = WalkKeepingDefaults(c, literacy);
      QVERIFY(view);
      const QStringList subgroups = test::DataViewFixture::Rows("SELECT DISTINCT Subpop FROM _Data");
      QCOMPARE(subgroups.size(), 1);
      QVERIFY(view->TypeIntoCell(5, 2, literacy).ok());
      question = GetString("CALC ENTRY SOURCE NAME").arg(literacy + ", " + GetString("PERCENT") + ", " + subgroups[0]);
      r.Queue(question, "No");
      Child<QPushButton>(&c, "CmdFinish")->click();
      afterNo << QString("%1|%2|%3")
                     .arg(c.isVisible())
                     .arg(r.ShownKeys().contains("BuildDatabase"))
                     .arg(StatusBar1(c)->PanelText(1));
      r.Queue(question, "Yes");
      r.Queue("BuildDatabase", target);
      Child<QPushButton>(&c, "CmdFinish")->click();
      written = !c.isVisible();
    }));
    QCOMPARE(afterNo, QStringList{"1|0|"});
    QCOMPARE(r.ShownKeys().count(question), 2);
    QVERIFY2(written, qPrintable(r.ShownKeys().join(" | ")));
    QCOMPARE(OutputRows(target, literacy, GetString("PERCENT")),
             SampleRows(sample, series, "printf('%.2f', round(100 - D.Datavalue, 2))"));
    qv::test::UnbindWizards();
  }

  // The unit transformation through Finish with the data view saved too: nothing is taken as
  // the target unit until typed, the data's own unit is refused for a factor of 1000, and the
  // new unit's values are the view's times 1000 beside the view's own, no point twice.
  void aUnitTransformationIsWrittenBesideTheDataView() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString series = "D.IUSNId = 22";
    QVERIFY(fx.Select("IUS.IUSNId = 22", "1 = 1", "1 = 1"));
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    auto data = std::make_unique<frmData>();
    const QString sample = fx.fx.app.sampleDatabase();
    const QString population = "Total population";
    const QString own = Sqlite3(sample,
                                "SELECT Unit FROM Unit_en WHERE UnitGId = (SELECT UnitGId FROM "
                                "Indicator_Unit_Subpop WHERE IUSNId = 22)");
    const QString target = fx.fx.app.path("Transformed.mdb");
    responder::ScopedResponder r;
    r.Queue(GetString("CALC TRANSFORM SAME UNIT").arg(own), "OK");
    r.Queue("BuildDatabase", target);
    bool written = false;
    QVERIFY(test::OpenCalcWizard(data.get(), 4, r, [&](frmCalculates& c) {
      sheet::SheetView* view = WalkKeepingDefaults(c, population, [&](frmCalculates& u) {
        QCOMPARE(Child<QLineEdit>(&u, "rtbTUnit")->text(), own);  // the first unit, offered
        QCOMPARE(Child<QTableWidget>(&u, "grdUnit")->item(0, 0)->text(), own);
        Child<QTableWidget>(&u, "grdUnit")->item(0, 1)->setText("1000");
        Child<QLineEdit>(&u, "rtbTUnit")->setText(own);
        Child<QPushButton>(&u, "CmdNext")->click();
        QCOMPARE(u.ShownStep(), 1);
        Child<QLineEdit>(&u, "rtbTUnit")->setText("Number");
      });
      QVERIFY(view);
      QTest::mouseClick(Child<QCheckBox>(&c, "chkSaveAs"), Qt::LeftButton);
      Child<QPushButton>(&c, "CmdFinish")->click();
      written = !c.isVisible();
    }));
    QVERIFY2(written, qPrintable(r.ShownKeys().join(" | ")));
    QVERIFY(r.ShownKeys().contains(GetString("CALC TRANSFORM SAME UNIT").arg(own)));
    QVERIFY(!InValidFile(target));
    QCOMPARE(DoubledPoints(target), QString("0"));
    QCOMPARE(OutputRows(target, population, "Number"),
             SampleRows(sample, series, "printf('%.2f', D.Datavalue * 1000)"));
    QCOMPARE(OutputRows(target, population, own), SampleRows(sample, series, "printf('%.2f', D.Datavalue)"));
    qv::test::UnbindWizards();
  }

  // The target unit offered (the first unit of the data) follows a change of indicator made
  // with Back; one the user typed stays. By mouse and keys: population (thousands), a unit typed
  // and kept over the maternal mortality ratio, the box emptied, population again, then the
  // ratio: its own unit is offered, shown on the Save-As step and written with factor 1, no
  // value under "Thousands".
  void theOfferedTargetUnitFollowsTheIndicator() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (22, 25)", "1 = 1", "1 = 1"));
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    auto data = std::make_unique<frmData>();
    const QString sample = fx.fx.app.sampleDatabase();
    const QString population = "Total population", ratio = "Maternal mortality ratio";
    const auto unitOf = [&](int ius) {
      return Sqlite3(sample, QString("SELECT Unit FROM Unit_en WHERE UnitGId = (SELECT UnitGId FROM "
                                     "Indicator_Unit_Subpop WHERE IUSNId = %1)")
                                 .arg(ius));
    };
    const QString thousands = unitOf(22), perBirths = unitOf(25);
    QVERIFY(!thousands.isEmpty() && !perBirths.isEmpty() && thousands != perBirths);
    const QString target = fx.fx.app.path("Followed.mdb");
    const QString subgroup = Sqlite3(sample, "SELECT Subpop FROM Subpop_en WHERE SubpopGId = (SELECT SubpopGId FROM "
                                             "Indicator_Unit_Subpop WHERE IUSNId = 25)");
    responder::ScopedResponder r;
    // Named as the ratio's own series: written so all the same.
    r.Queue(GetString("CALC ENTRY SOURCE NAME").arg(ratio + ", " + perBirths + ", " + subgroup), "Yes");
    r.Queue("BuildDatabase", target);
    QStringList shown;
    bool written = false;
    QVERIFY(test::OpenCalcWizard(data.get(), 4, r, [&](frmCalculates& c) {
      c.show();
      c.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&c));
      auto* box = Child<QLineEdit>(&c, "rtbTUnit");
      const auto press = [&](const char* button) { QTest::mouseClick(Child<QPushButton>(&c, button), Qt::LeftButton); };
      const auto pickAndGoOn = [&](const QString& indicator) {
        if (c.ShownStep() == 1) press("CmdBack");
        ui::KeyedListView* list = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
        for (int i = 1; i <= list->Items().Count(); ++i)
          if (list->Items().Text(i) == indicator) {
            const QPoint at = list->visualRect(list->model()->index(i - 1, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
          }
        press("CmdNext");
        shown << QString("%1: %2").arg(c.ShownStep()).arg(box->text());
      };
      const auto typeIntoBox = [&](const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
          QTest::keyClick(box, Qt::Key_Delete);
        else
          QTest::keyClicks(box, text);
      };
      pickAndGoOn(population);
      typeIntoBox("Millions");
      pickAndGoOn(ratio);
      typeIntoBox(QString());
      pickAndGoOn(population);
      pickAndGoOn(ratio);
      // Factor 1 for the ratio's one unit, typed, then on to the sheet and Finish.
      auto* grid = Child<QTableWidget>(&c, "grdUnit");
      QCOMPARE(grid->rowCount(), 1);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
      QLineEdit* editor = nullptr;
      for (QLineEdit* e : grid->findChildren<QLineEdit*>("txtFillUnit"))
        if (e->isVisible()) editor = e;
      QVERIFY(editor);
      QTest::keyClicks(editor, "1");
      press("CmdNext");  // the factor typed is kept as the focus leaves it
      QCOMPARE(c.ShownStep(), 2);
      shown << "unit: " + Child<QLineEdit>(&c, "txtUnit")->text();
      Child<QLineEdit>(&c, "txtDecimals")->setText("2");
      press("CmdNext");
      press("CmdNext");
      QCOMPARE(c.ShownStep(), 4);
      press("CmdFinish");
      written = !c.isVisible();
    }));
    QCOMPARE(shown, (QStringList{"1: " + thousands, "1: Millions", "1: " + thousands, "1: " + perBirths,
                                 "unit: " + perBirths}));
    QVERIFY2(written, qPrintable(r.ShownKeys().join(" | ")));
    QCOMPARE(OutputRows(target, ratio, perBirths), SampleRows(sample, "D.IUSNId = 25", "printf('%.2f', D.Datavalue)"));
    QCOMPARE(OutputRows(target, ratio, thousands), QStringList());
    qv::test::UnbindWizards();
  }

  // The open database is never the output, by any path to its file; a failure leaves no file.
  void refusesTheOpenDatabaseAndLeavesNothingOnFailure() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString open = App().sDatabasePath;
    const QByteArray before = Hash(open);
    const QString dir = QFileInfo(open).absolutePath();
    QVERIFY(QFile::link(open, fx.fx.app.path("link.mdb")));
    QVERIFY(::link(QFile::encodeName(open).constData(), QFile::encodeName(fx.fx.app.path("hardlink.mdb")).constData()) == 0);
    for (const QString& target : {open.toUpper().replace(dir.toUpper(), dir), dir + "/./" + QFileInfo(open).fileName(),
                                  fx.fx.app.path("link.mdb"), fx.fx.app.path("hardlink.mdb")}) {
      OutputRequest r;
      r.target = target;
      r.source = OpenDatabaseFile();
      r.language = {App().sLanguageSuffix, App().sLanguageCode};
      r.entry = Entry({Row("2010", "001001", 1, "Total", "S")});
      QCOMPARE(WriteOutputDatabase(r, nullptr).code, kErrPermissionDenied);
    }
    QCOMPARE(Hash(open), before);

    // A failing writer (no Data table in the source) leaves the chosen file as it was.
    const QString broken = fx.fx.app.path("broken.mdb");
    QVERIFY(QFile::copy(OpenDatabaseFile(), broken));
    sql::Connection::Open(broken)->Execute("DROP TABLE Data");
    const QString target = fx.fx.app.path("existing.mdb");
    { QFile f(target); QVERIFY(f.open(QIODevice::WriteOnly)); f.write("keep me"); }
    OutputRequest r;
    r.target = target;
    r.source = broken;
    r.language = {App().sLanguageSuffix, App().sLanguageCode};
    r.entry = Entry({Row("2010", "001001", 1, "Total", "S")});
    QVERIFY(!WriteOutputDatabase(r, nullptr).ok());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
    QCOMPARE(testsupport::EntriesNotPending(fx.fx.app.root()).filter("pending").size(), 0);
  }

  // A writer killed half-way leaves no half file at the target and the source unchanged.
  void aKilledWriterLeavesNoHalfFile() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString source = OpenDatabaseFile();
    const QByteArray before = Hash(source);
    const QString folder = fx.fx.app.path("killed");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/Calc.mdb";
    QVERIFY(testsupport::KillMidWrite([&](const std::function<void()>& midWrite) {
      OutputRequest r;
      r.target = target;
      r.source = source;
      r.language = {App().sLanguageSuffix, App().sLanguageCode};
      QVector<QVector<QVariant>> rows;
      for (int i = 0; i < 500; ++i) rows << Row(QString::number(1500 + i), "001001", i, "Total", "Global_Kill");
      r.entry = Entry(rows);
      r.midWrite = [&] {
        midWrite();
        ::sleep(30);
      };
      (void)WriteOutputDatabase(r, nullptr);
    }));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(testsupport::EntriesNotPending(folder), QStringList{});
    QCOMPARE(Hash(source), before);
  }

  // "Save with Data View": the copy holds exactly the data view, then the new indicator; every
  // table compared with what the working database holds for the selection.
  void saveWithDataViewCopiesTheDataView() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries,
                      "A.AreaID LIKE '001001%'", "1 = 1"));
    QString why;
    QVERIFY2(CreateDataTable(cnQuorSel(), DataFilter{}, &why), qPrintable(why));
    // A row of the view without a value writes no data row.
    const QStringList view =
        fx.Rows("SELECT Indicator, Unit, Subpop, TimePeriod, AreaId, Source, DataValue FROM _Data WHERE DataValue IS NOT NULL");
    const int noValue = fx.Rows("SELECT 1 FROM _Data WHERE DataValue IS NULL").size();
    QVERIFY(view.size() > 3);
    OutputRequest r;
    r.target = fx.fx.app.path("View.mdb");
    r.source = App().sAppPath + "/Bin/TEMPLATE/dbTemp.mdb";  // as the wizard names it
    r.working = &cnQuorSel();
    r.language = {App().sLanguageSuffix, App().sLanguageCode};
    r.entry = Entry({Row("2010", "001001", 12.5, "Total", "Global_Quorvel test")});
    WriteReport report;
    const Error e = WriteOutputDatabase(r, &report);
    QVERIFY2(e.ok(), qPrintable(e.description + " " + report.skipped.join("; ")));
    QVERIFY(!InValidFile(r.target));
    QCOMPARE(Sqlite3(r.target, "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(report.viewSkipped.filter("no value").size(), noValue);
    QCOMPARE(report.viewSkipped.size(), noValue);
    QCOMPARE(report.skipped.size(), 0);
    QCOMPARE(report.viewRowsWritten, view.size());
    QStringList expected = view;
    expected << "Twice the U5MR|Rate per 1000|Total|2010|001001|Global_Quorvel test|12.5";
    expected.sort();
    const QString copied =
        "SELECT I.Indicator, U.Unit, S.Subpop, T.TimePeriod, A.AreaID, Src.Source, D.Datavalue FROM Data D JOIN "
        "Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId JOIN Indicator_en I ON I.IndicatorGId = IUS.IndicatorGId JOIN "
        "Unit_en U ON U.UnitGId = IUS.UnitGId JOIN Subpop_en S ON S.SubpopGId = IUS.SubpopGId JOIN TimePeriod T ON "
        "T.TimePeriodNId = D.TimePeriodNId JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN Source_en Src ON Src.SourceNId = "
        "D.SourceNId";
    QCOMPARE(Rows(r.target, copied), expected);
    // Golden contents of the classification and element tables for the selection.
    const QString sample = fx.fx.app.sampleDatabase();
    const auto same = [&](const QString& outSql, const QString& sampleSql) {
      QCOMPARE(Rows(r.target, outSql), Rows(sample, sampleSql));
    };
    same("SELECT AreaID, AreaName, AreaGId, AreaLevel, MapFile FROM Area_en",
         "SELECT AreaID, AreaName, AreaGId, AreaLevel, MapFile FROM Area_en WHERE AreaID IN ('001', '001001') OR AreaID LIKE "
         "'001001%' AND AreaNId IN (SELECT AreaNId FROM Data WHERE IUSNId IN (1, 2)) OR AreaID IN (SELECT substr(AreaID, 1, 9) "
         "FROM Area_en WHERE AreaID LIKE '001001%' AND AreaNId IN (SELECT AreaNId FROM Data WHERE IUSNId IN (1, 2)))");
    same("SELECT IndicatorGId, Indicator FROM Indicator_en WHERE IndicatorGId = 'U5MR'",
         "SELECT IndicatorGId, Indicator FROM Indicator_en WHERE IndicatorGId = 'U5MR'");
    same("SELECT SubpopGId, Subpop FROM Subpop_en WHERE SubpopGId IN ('-TOTAL', 'FEMALE')",
         "SELECT SubpopGId, Subpop FROM Subpop_en WHERE SubpopGId IN ('-TOTAL', 'FEMALE')");
    same("SELECT S1.SectorLabel1, S2.SectorLabel2 FROM Indicator_Sector X JOIN Sector S ON S.SectorLabel2GId = X.SectorLabel2GId "
         "JOIN SectorLabel1_en S1 ON S1.SectorLabel1GId = S.SectorLabel1GId JOIN SectorLabel2_en S2 ON S2.SectorLabel2GId = "
         "S.SectorLabel2GId WHERE X.IndicatorGId = 'U5MR'",
         "SELECT S1.SectorLabel1, S2.SectorLabel2 FROM Indicator_Sector X JOIN Sector S ON S.SectorLabel2GId = X.SectorLabel2GId "
         "JOIN SectorLabel1_en S1 ON S1.SectorLabel1GId = S.SectorLabel1GId JOIN SectorLabel2_en S2 ON S2.SectorLabel2GId = "
         "S.SectorLabel2GId WHERE X.IndicatorGId = 'U5MR'");
    same("SELECT G3.GoalLabel3GId, G3.GoalLabel3, hex(G3.Info) FROM GoalLabel3_en G3 JOIN Indicator_Goal L ON L.GoalLabel3GId = "
         "G3.GoalLabel3GId JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = L.IUSNId WHERE IUS.IndicatorGId = 'U5MR'",
         "SELECT G3.GoalLabel3GId, G3.GoalLabel3, hex(G3.Info) FROM GoalLabel3_en G3 JOIN Indicator_Goal L ON L.GoalLabel3GId = "
         "G3.GoalLabel3GId JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = L.IUSNId WHERE IUS.IUSNId IN (1, 2)");
    same("SELECT C.CFGId, C.CFLabel1, hex(C.Info) FROM CF_en C JOIN Indicator_CF L ON L.CFGId = C.CFGId JOIN "
         "Indicator_Unit_Subpop IUS ON IUS.IUSNId = L.IUSNId WHERE IUS.IndicatorGId = 'U5MR'",
         "SELECT C.CFGId, C.CFLabel1, hex(C.Info) FROM CF_en C JOIN Indicator_CF L ON L.CFGId = C.CFGId WHERE L.IUSNId IN (1, 2)");
    // Every language of the open database comes along; the current one is the default.
    QCOMPARE(Rows(r.target, "SELECT LanguageName, LanguageCode, LanguageDefault FROM Language"),
             (QStringList{"English [en]|en|1", "French [fr]|fr|0"}));
    // The copy opens in the program and lists the same data view.
    QVERIFY(OpenDatabase(r.target));
    QCOMPARE(Rows(r.target, "SELECT count(*) FROM Data"), QStringList{QString::number(view.size() + 1)});
  }

  // Finish and the data entry workbook tell their progress all through their work, row by row,
  // not only between their parts: over a data view of some thousands of rows (every series, area
  // and period of the database) the figures only go forward, are many, and none leaves a long
  // stretch of the bar unmoved. Stopped part-way, each ends within a few figures and leaves no
  // file.
  void progressIsToldAllThroughTheWork_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("sample") << "Sample.mdb";
    QTest::newRow("uneven") << "Uneven.mdb";
  }
  void progressIsToldAllThroughTheWork() {
    QFETCH(QString, database);
    test::DataViewFixture fx(QString(), database);
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("1 = 1", "1 = 1", "1 = 1"));
    QString why;
    QVERIFY2(CreateDataTable(cnQuorSel(), DataFilter{}, &why), qPrintable(why));
    const int viewRows = fx.Rows("SELECT count(*) FROM _Data WHERE DataValue IS NOT NULL").value(0).toInt();
    QVERIFY2(viewRows > 1500, qPrintable(QString::number(viewRows)));

    // Records what the work tells; cancelled once it has told `stopAt` figures.
    class Told : public CalcFeedback {
     public:
      explicit Told(int stopAt = -1) : stopAt_(stopAt) {}
      void SetProgress(int percent) override { figures << percent; }
      bool Cancelled() const override { return stopAt_ >= 0 && figures.size() >= stopAt_; }
      QList<int> figures;

     private:
      int stopAt_;
    };
    const auto spread = [](const QList<int>& figures, int end, const char* what) {
      const QString seen = QString("%1: ").arg(what) + [&] {
        QStringList t;
        for (int f : figures) t << QString::number(f);
        return t.join(' ');
      }();
      QVERIFY2(std::adjacent_find(figures.cbegin(), figures.cend(), std::greater_equal<int>()) == figures.cend(),
               qPrintable(seen));
      QVERIFY2(figures.size() >= 20 && figures.first() <= 5 && figures.last() == end, qPrintable(seen));
      int widest = figures.first();
      for (qsizetype i = 1; i < figures.size(); ++i) widest = std::max(widest, figures[i] - figures[i - 1]);
      QVERIFY2(widest <= 15, qPrintable(seen));
    };

    OutputRequest r;
    r.source = App().sAppPath + "/Bin/TEMPLATE/dbTemp.mdb";
    r.working = &cnQuorSel();
    r.language = {App().sLanguageSuffix, App().sLanguageCode};
    QVector<QVector<QVariant>> entry;
    for (const QString& area : fx.Rows("SELECT DISTINCT AreaId FROM _Data ORDER BY AreaId"))
      entry << Row("2030", area, 1.5 + entry.size(), "Total", "Global_Quorvel test");
    r.entry = Entry(entry);
    {
      r.target = fx.fx.app.path("Told.mdb");
      sql::PendingDatabase out(r.target);
      Told told;
      WriteReport report;
      const Error e = WriteOutputPending(r, out, &report, told);
      QVERIFY2(e.ok(), qPrintable(e.description));
      QCOMPARE(report.viewRowsWritten, viewRows);
      QVERIFY(out.Commit().ok());
      QCOMPARE(Rows(r.target, "SELECT count(*) FROM Data"), QStringList{QString::number(viewRows + entry.size())});
      // The pending file's check and flush take the bar's last twentieth.
      spread(told.figures, 95, "Finish");
    }
    {
      r.target = fx.fx.app.path("Stopped.mdb");
      auto out = std::make_unique<sql::PendingDatabase>(r.target);
      Told stopped(12);
      WriteReport report;
      QCOMPARE(WriteOutputPending(r, *out, &report, stopped).code, long(sql::ErrorCode::Cancelled));
      QVERIFY2(stopped.figures.size() <= 14, qPrintable(QString::number(stopped.figures.size())));
      const QString pending = out->Path();
      out.reset();
      QVERIFY(!QFile::exists(r.target));
      QVERIFY(!QFile::exists(pending));
    }

    std::vector<CalcLogRow> rows;
    for (const QString& row : fx.Rows("SELECT TimePeriod, AreaId, AreaName, DataValue, Subpop, Source FROM _Data"))
      rows.push_back({row.section('|', 0, 0), row.section('|', 1, 1), row.section('|', 2, 2), row.section('|', 3, 3),
                      row.section('|', 4, 4), row.section('|', 5, 5)});
    Told told;
    QString path;
    const Error written = Fill_VALUES_IN_EXCEL(rows, {"Health", "Derived", "Told", "Percent"}, "Told", "Percent",
                                               fx.fx.app.path("Spreadsheets"), &path, &told);
    QVERIFY2(written.ok(), qPrintable(written.description));
    qv::Result<std::unique_ptr<sheet::Workbook>> book = sheet::Workbook::Open(path);
    QVERIFY(book.ok());
    QCOMPARE(ReadDataEntrySheet(*book.value()->SheetAt(0)).data.size(), qsizetype(rows.size()));
    spread(told.figures, 100, "data entry workbook");
    const QStringList before = QDir(fx.fx.app.path("Spreadsheets")).entryList(QDir::Files);
    Told stopped(30);
    QCOMPARE(Fill_VALUES_IN_EXCEL(rows, {"Health", "Derived", "Told", "Percent"}, "Told", "Percent",
                                  fx.fx.app.path("Spreadsheets"), &path, &stopped)
                 .code,
             kErrCancelled);
    QVERIFY2(stopped.figures.size() <= 32, qPrintable(QString::number(stopped.figures.size())));
    QCOMPARE(QDir(fx.fx.app.path("Spreadsheets")).entryList(QDir::Files), before);
  }

  // The whole road through the wizard's real window: the data entry sheet shown and edited,
  // Finish answering the file choice, the new database in place and the wizard closed.
  void finishThroughTheWizardWritesTheEditedSheet() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries,
                      "1 = 1", "1 = 1"));
    auto data = std::make_unique<frmData>();
    PrepareRowsWizard();
    const QString target = fx.fx.app.path("Wizard.mdb");
    responder::ScopedResponder r;
    // The sheet's file as each Finish asks for the new database's.
    QStringList entryWrites;
    const auto answer = [&entryWrites](const QVariant& file) {
      return [&entryWrites, file](QWidget*) -> QVariant {
        entryWrites << test::Written(Calc().sCalcOutputFile);
        return file;
      };
    };
    r.QueueAction("BuildDatabase", answer(QVariant()));           // first Finish: cancelled
    r.QueueAction("BuildDatabase", answer(App().sDatabasePath));  // second: the open database, refused
    r.Queue("012", "OK");
    r.QueueAction("BuildDatabase", answer(target));
    bool drove = false;
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      DriveToFinish(qobject_cast<frmCalculates*>(w), &drove);
      return QVariant();
    });
    const WizardOpener open = DataViewWizardsRef().calculation;
    QVERIFY(open);
    open(data.get(), kHundredMinus);
    QVERIFY(drove);
    QCOMPARE(r.ShownKeys().filter("BuildDatabase").size(), 3);
    QVERIFY(r.ShownKeys().contains("012"));
    QVERIFY(!InValidFile(target));
    QCOMPARE(Rows(target, "SELECT A.AreaID, D.Datavalue FROM Data D JOIN Area_en A ON A.AreaNId = D.AreaNId"),
             (QStringList{"001001001|8.5", "001001|12.5"}));
    // The corrected sheet was written once, as the first Finish started: not again by the
    // Finishes after it, nor as the wizard closed.
    QCOMPARE(entryWrites.size(), 3);
    QCOMPARE(entryWrites[1], entryWrites[0]);
    QCOMPARE(entryWrites[2], entryWrites[0]);
    QCOMPARE(test::Written(Calc().sCalcOutputFile), entryWrites[0]);
    auto sheetKept = sheet::Workbook::Open(Calc().sCalcOutputFile);
    QVERIFY(sheetKept.ok());
    QCOMPARE(sheetKept.value()->SheetAt(0)->GetValue(12, 4).number, 8.5);
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }

  // A new database that cannot be written is one failure: recorded under Finish's procedure
  // with the message the user reads, logged, and told in that one box, with no error-number box
  // before it; the wizard stays on its sheet.
  void aNewDatabaseThatCannotBeWrittenIsToldOnce_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("key");
    QTest::newRow("missing folder") << "no such folder/Calc.mdb" << "CALC OUTPUT FAILED";
    QTest::newRow("a folder in its place") << "Taken.mdb" << "CALC OUTPUT FAILED";
    QTest::newRow("a file in the folder's place") << "Plain.txt/Calc.mdb" << "CALC OUTPUT FAILED";
    // No file is asked for: the sheet is gone from the step.
    QTest::newRow("the sheet closed") << QString() << "CALC OUTPUT FAILED";
  }
  void aNewDatabaseThatCannotBeWrittenIsToldOnce() {
    QFETCH(QString, target);
    QFETCH(QString, key);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries, "1 = 1", "1 = 1"));
    auto data = std::make_unique<frmData>();
    PrepareRowsWizard();
    QVERIFY(QDir().mkpath(fx.fx.app.path("Taken.mdb")));
    {
      QFile plain(fx.fx.app.path("Plain.txt"));
      QVERIFY(plain.open(QIODevice::WriteOnly));
      plain.write("not a folder");
    }
    const test::FailureLog failures;
    const QStringList& log = failures.Lines();
    responder::ScopedResponder r;
    if (!target.isEmpty()) r.Queue("BuildDatabase", fx.fx.app.path(target));
    r.Queue(key, "OK");
    r.Queue("CALC CANCEL KEEPS", "Yes");
    bool stayed = false;
    int before = -1;
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      auto* c = qobject_cast<frmCalculates*>(w);
      if (!WalkToDataEntry(c)) return QVariant();
      before = int(r.Shown().size());
      if (target.isEmpty()) DataEntryView(*c)->SetWorkbook(nullptr);
      ClearLastError();
      Child<QPushButton>(c, "CmdFinish")->click();
      stayed = c->isVisible() && DataEntryView(*c) && DataEntryView(*c)->isVisible();
      Child<QPushButton>(c, "CmdCancel")->click();
      return QVariant();
    });
    DataViewWizardsRef().calculation(data.get(), kHundredMinus);
    QVERIFY(before >= 0);
    QVERIFY(stayed);
    const QStringList keys = r.ShownKeys().mid(before);
    const QStringList asked = target.isEmpty() ? QStringList() : QStringList{"BuildDatabase"};
    QCOMPARE(keys, (asked + QStringList{key, "CALC CANCEL KEEPS"}));
    QCOMPARE(r.Shown()[before + int(asked.size())].text, GetString(key));
    QCOMPARE(ErrorCount(), 1);
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QString("BuildDatabase"));
    QCOMPARE(e.messageKey, key);
    QVERIFY(e.code != 0 && !e.description.isEmpty());
    const QString line = QString("Error %1 in BuildDatabase: %2").arg(e.code).arg(e.description);
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
    QVERIFY(!QFile::exists(fx.fx.app.path("no such folder/Calc.mdb")));
    QVERIFY(QFileInfo(fx.fx.app.path("Taken.mdb")).isDir());
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }

  // Every failure of the wizard the user must know of is told once, in the words of the
  // interface language and never as an error's number: recorded under the procedure that met
  // it with the message's key, and logged. The data entry spreadsheet's file is made unwritable
  // by a folder in its place; the lists and the formula check lose their working table.
  void aFailureIsToldInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("words");  // %1: the data entry spreadsheet's file
    const QString entryEn =
        "Your changes to the data entry spreadsheet could not be saved in its file %1. Please check that the "
        "spreadsheets folder can be written to.";
    const QString entryFr =
        "Vos modifications de la feuille de saisie n'ont pas pu être enregistrées dans son fichier %1. Veuillez "
        "vérifier que le dossier des classeurs est accessible en écriture.";
    const struct {
      const char* failure;
      const char* procedure;
      const char* key;
      QString en, fr;
    } cases[] = {
        {"Back from the sheet", "DataEntryBack", "CALC ENTRY NOT SAVED", entryEn, entryFr},
        {"Finish, the file refused at once", "BuildDatabase", "CALC ENTRY NOT SAVED", entryEn, entryFr},
        {"Cancel on the sheet", "frmCalculates", "CALC WORKBOOKS NOT SAVED",
         "The workbooks of this calculation could not all be saved as the wizard closed: your latest changes to its "
         "log or data entry spreadsheet are not in their files. Please check that the spreadsheets folder can be "
         "written to.",
         "Les classeurs de ce calcul n'ont pas tous pu être enregistrés à la fermeture de l'assistant\u00a0: vos "
         "dernières modifications de son journal ou de sa feuille de saisie ne sont pas dans leurs fichiers. "
         "Veuillez vérifier que le dossier des classeurs est accessible en écriture."},
        {"Show subgroups", "chkShowSubpop_Click", "CALC LIST FAILED",
         "The indicators of the data view could not be listed for the calculation. Please close the wizard and open "
         "it again.",
         "Les indicateurs de la vue des données n'ont pas pu être listés pour le calcul. Veuillez fermer "
         "l'assistant et l'ouvrir de nouveau."},
        {"Test the formula", "cmdValidate_Click", "109",
         "The formula is not valid. Please check its indicators, brackets and operators.",
         "La formule n'est pas valide. Veuillez vérifier ses indicateurs, parenthèses et opérateurs."},
    };
    for (const auto& c : cases) {
      QTest::newRow(qPrintable(QString("%1, English").arg(c.failure)))
          << c.failure << "English [en]" << c.procedure << c.key << c.en;
      QTest::newRow(qPrintable(QString("%1, French").arg(c.failure)))
          << c.failure << "French [fr]" << c.procedure << c.key << c.fr;
    }
  }
  void aFailureIsToldInTheInterfaceLanguage() {
    QFETCH(QString, failure);
    QFETCH(QString, language);
    QFETCH(QString, procedure);
    QFETCH(QString, key);
    QFETCH(QString, words);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries, "1 = 1", "1 = 1"));
    App().sLanguageCode = language;
    ReadTranslateFile();
    auto data = std::make_unique<frmData>();
    PrepareRowsWizard();
    const test::FailureLog failures;
    const bool onSheet = failure.contains("sheet") || failure.startsWith("Finish");
    const int kind = failure == "Show subgroups" ? 3 : failure == "Test the formula" ? 2 : kHundredMinus;
    const QString yes = language.startsWith("French") ? "Oui" : "Yes";
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL KEEPS", yes);
    r.Queue("CALC CANCEL", yes);
    QString entryFile, taken;
    const auto takeTheFilesPlace = [&] {
      entryFile = Calc().sCalcOutputFile;
      if (!QFile::remove(entryFile) || !QDir().mkpath(entryFile)) return false;
      taken = entryFile;
      return true;
    };
    if (failure == "Finish, the file refused at once") r.Queue("BuildDatabase", QVariant());
    r.Queue("*", "OK");
    bool ready = false;
    qsizetype before = -1, after = -1;
    QString recorded = "nothing recorded";
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      auto* c = qobject_cast<frmCalculates*>(w);
      sql::Connection& cn = cnQuorSel();
      if (onSheet) {
        // Finish writes the sheet's file only when the user changed the sheet.
        sheet::SheetView* view = WalkToDataEntry(c);
        ready = view && (!failure.startsWith("Finish") || view->TypeIntoCell(12, 4, "8.5").ok()) && takeTheFilesPlace();
      } else {
        c->show();
        ready = cn.Execute("ALTER TABLE _Data RENAME TO _DataAway");
        if (kind == 2) {
          const ui::KeyedListModel& avl = Child<qv::ui::KeyedListView>(c, "lstAvailable_Step1_0")->Items();
          Child<QPlainTextEdit>(c, "txtFormula")
              ->setPlainText("{" + avl.Text(1) + "  ~  " + avl.Text(1, 1) + "} * 2");
        }
      }
      if (!ready) return QVariant();
      ClearLastError();
      before = r.Shown().size();
      if (failure == "Back from the sheet") QTest::mouseClick(Child<QPushButton>(c, "CmdBack"), Qt::LeftButton);
      if (failure.startsWith("Finish")) QTest::mouseClick(Child<QPushButton>(c, "CmdFinish"), Qt::LeftButton);
      if (failure == "Cancel on the sheet") QTest::mouseClick(Child<QPushButton>(c, "CmdCancel"), Qt::LeftButton);
      if (kind == 3) QTest::mouseClick(Child<QCheckBox>(c, "chkShowSubpop"), Qt::LeftButton);
      if (kind == 2) QTest::mouseClick(Child<QPushButton>(c, "cmdValidate"), Qt::LeftButton);
      after = r.Shown().size();
      recorded = failures.RecordedOnce(procedure, key);
      if (!onSheet) cn.Execute("ALTER TABLE _DataAway RENAME TO _Data");
      if (!taken.isEmpty()) QDir().rmdir(taken);
      if (c->isVisible()) QTest::mouseClick(Child<QPushButton>(c, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    DataViewWizardsRef().calculation(data.get(), kind);
    if (!taken.isEmpty()) QDir().rmdir(taken);
    QVERIFY(ready);
    QList<responder::Request> told;
    for (qsizetype i = before; i < after; ++i)
      if (r.Shown()[i].kind == "message" && !r.Shown()[i].key.startsWith("CALC CANCEL")) told << r.Shown()[i];
    QCOMPARE(told.size(), 1);
    const QString expected = words.contains("%1") ? words.arg(QDir::toNativeSeparators(entryFile)) : words;
    // The formula's box gives the database's reason below its message.
    QVERIFY2(kind == 2 ? told[0].text.startsWith(expected + "\n\n") : told[0].text == expected,
             qPrintable(told[0].text));
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }

  // Finish through the real main window: a Finish that fails says so and keeps the open
  // database; one that writes opens the new database in the main window as the address bar
  // does (the box shows it, the selection and the data view are reset), with or without the
  // data view copied in.
  void theNewDatabaseOpensInTheMainWindow_data() {
    QTest::addColumn<bool>("withView");
    QTest::newRow("copy of the open database") << false;
    QTest::newRow("with the data view") << true;
  }
  void theNewDatabaseOpensInTheMainWindow() {
    QFETCH(bool, withView);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    test::AppFixture app;
    QVERIFY(app.ok());
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(app, frmMain::LoadResult::Running, QString(), nullptr, &WireMainWindow);
    frmData* data = DataViewInMainWindow(*w);
    QVERIFY(data);
    const QString sample = App().sDatabasePath;
    const QString shown = test::AddressBox(*w)->currentText();
    QVERIFY(!shown.isEmpty());

    // A Finish that cannot write: the box, the wizard stays, and after it the sample stays open.
    r.Queue("BuildDatabase", app.path("no such folder/Calc.mdb"));
    r.Queue("CALC OUTPUT FAILED", "OK");
    r.Queue("CALC CANCEL KEEPS", "Yes");
    bool failed = false;
    QVERIFY(RunHundredMinus(data, r, [&](frmCalculates& c) {
      QVERIFY(WalkToDataEntry(&c, QString()));
      Child<QPushButton>(&c, "CmdFinish")->click();
      failed = c.isVisible() && c.OutputDatabase().isEmpty();
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY2(failed, qPrintable(r.ShownKeys().join(", ")));
    QVERIFY(r.ShownKeys().contains("CALC OUTPUT FAILED"));
    QTest::qWait(50);
    QCOMPARE(App().sDatabasePath, sample);
    QCOMPARE(test::AddressBox(*w)->currentText(), shown);
    QCOMPARE(w->LoadedChild("frmData"), data);
    QVERIFY(!QFile::exists(app.path("no such folder/Calc.mdb")));

    // A Finish that writes: the wizard closes and the new database opens.
    const QString target = app.path("Calc.mdb");
    r.Queue("BuildDatabase", target);
    QStringList preview;
    QVERIFY(RunHundredMinus(data, r, [&](frmCalculates& c) {
      sheet::SheetView* view = WalkToDataEntry(&c, QString());
      QVERIFY(view);
      const sheet::Sheet* sheet = view->GetWorkbook()->SheetAt(0);
      // A row the log leaves without a value is shown empty and not written.
      for (int row = 11; !sheet->GetValue(row, 1).IsEmpty(); ++row)
        if (sheet->GetValue(row, 4).IsNumber())
          preview << sheet->GetValue(row, 1).text + "|" + sheet->GetValue(row, 2).text + "|" +
                         QString::number(sheet->GetValue(row, 4).number, 'f', 6);
      if (withView) QTest::mouseClick(Child<QCheckBox>(&c, "chkSaveAs"), Qt::LeftButton);
      QCOMPARE(Child<QCheckBox>(&c, "chkSaveAs")->isChecked(), withView);
      Child<QPushButton>(&c, "CmdFinish")->click();
      QVERIFY(!c.isVisible());
    }));
    QVERIFY(preview.size() > 1);
    preview.sort();
    QTRY_COMPARE(App().sDatabasePath, target);
    QCOMPARE(test::AddressBox(*w)->currentText(), target);
    QVERIFY(!w->LoadedChild("frmData"));
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QCOMPARE(test::DataViewFixture::Rows("SELECT count(*) FROM _SelIUSNId"), QStringList{"0"});
    // The working database now reads the new file: its indicator is there, with the values shown.
    QVERIFY(test::DataViewFixture::Rows("SELECT Indicator FROM Indicator").contains("Hundred minus test"));
    QVERIFY(!InValidFile(target));
    QCOMPARE(Sqlite3(target, "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(Rows(target, "SELECT T.TimePeriod, A.AreaID, printf('%.6f', D.Datavalue) FROM Data D JOIN TimePeriod T ON "
                          "T.TimePeriodNId = D.TimePeriodNId JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN Indicator_Unit_Subpop "
                          "IUS ON IUS.IUSNId = D.IUSNId JOIN Indicator_en I ON I.IndicatorGId = IUS.IndicatorGId WHERE "
                          "I.Indicator = 'Hundred minus test'"),
             preview);
    const QStringList views = Rows(target, "SELECT count(*) FROM Data D JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = "
                                           "D.IUSNId WHERE IUS.IndicatorGId IN (SELECT IndicatorGId FROM Indicator_en WHERE "
                                           "Indicator <> 'Hundred minus test')");
    QCOMPARE(views.value(0) != "0", withView);
    QVERIFY(w->grab().save(test::AppFixture::binDir() + "/calc-output-opened.png"));
    QCOMPARE(r.ShownKeys().filter("CALC OUTPUT").size(), 1);
    test::ExitMainWindow(w, r);
    qv::test::UnbindWizards();
  }

  // The file dialog of Finish is titled and filtered in the user's language and opens on the
  // cache's data folder; a name typed without an extension is saved as a ".mdb" database, the
  // only file type the dialog offers, and the bare name is never written.
  void theSaveDialogSpeaksTheLanguageAndGivesTheDatabaseItsExtension() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries, "1 = 1", "1 = 1"));
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    auto data = std::make_unique<frmData>();
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    const QString bare = fx.fx.app.path("Hundred minus");
    responder::ScopedResponder r;
    r.Queue("BuildDatabase", bare);
    bool walked = false, written = false;
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      auto* c = qobject_cast<frmCalculates*>(w);
      walked = WalkToDataEntry(c, QString()) != nullptr;
      Child<QPushButton>(c, "CmdFinish")->click();
      written = !c->isVisible();
      return QVariant();
    });
    DataViewWizardsRef().calculation(data.get(), kHundredMinus);
    QVERIFY(walked);
    QVERIFY2(written, qPrintable(r.ShownKeys().join(" | ")));
    const QList<responder::Request> asked = [&] {
      QList<responder::Request> found;
      for (const responder::Request& q : r.Shown())
        if (q.key == "BuildDatabase") found << q;
      return found;
    }();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QString("Enregistrer dans une base de données"));
    QCOMPARE(asked[0].details.value("filter").toString(), QString("Base de données Microsoft Access (*.mdb)"));
    QCOMPARE(QDir(asked[0].text).canonicalPath(), QDir(App().sCacheDataPath).canonicalPath());
    QVERIFY(!QFile::exists(bare));
    QVERIFY(QFile::exists(bare + ".mdb"));
    QCOMPARE(Sqlite3(bare + ".mdb", "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(Sqlite3(bare + ".mdb", "SELECT count(*) FROM Indicator_fr WHERE Indicator = 'Hundred minus test'"),
             QString("1"));
    qv::test::UnbindWizards();
  }

  // A name typed without its extension names the ".mdb" file it is saved as: when that file
  // exists, Finish asks before replacing it, as the dialog asks for the whole name. No keeps the
  // file and the wizard, and every refused Finish leaves the status bar empty; Yes replaces it.
  void aBareNameAsksBeforeReplacingItsDatabase() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries, "1 = 1", "1 = 1"));
    auto data = std::make_unique<frmData>();
    PrepareRowsWizard();
    const QString bare = fx.fx.app.path("Out");
    {
      QFile existing(bare + ".mdb");
      QVERIFY(existing.open(QIODevice::WriteOnly));
      existing.write("kept");
    }
    responder::ScopedResponder r;
    r.Queue("BuildDatabase", bare);
    r.Queue("285", "No");
    r.Queue("BuildDatabase", App().sDatabasePath);
    r.Queue("012", "OK");
    r.Queue("BuildDatabase", bare);
    r.Queue("285", "Yes");
    QStringList afterRefusals;
    bool written = false;
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      auto* c = qobject_cast<frmCalculates*>(w);
      if (!WalkToDataEntry(c)) return QVariant();
      for (int refused = 0; refused < 2; ++refused) {
        Child<QPushButton>(c, "CmdFinish")->click();
        afterRefusals << QString("%1|%2").arg(c->isVisible()).arg(StatusBar1(*c)->PanelText(1));
      }
      Child<QPushButton>(c, "CmdFinish")->click();
      written = !c->isVisible();
      return QVariant();
    });
    DataViewWizardsRef().calculation(data.get(), kHundredMinus);
    QCOMPARE(afterRefusals, (QStringList{"1|", "1|"}));
    QCOMPARE(r.ShownKeys().filter("285").size(), 2);
    QVERIFY2(written, qPrintable(r.ShownKeys().join(" | ")));
    QVERIFY(!QFile::exists(bare));
    QCOMPARE(Sqlite3(bare + ".mdb", "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(OutputRows(bare + ".mdb", "Hundred minus test", "Percent"),
             (QStringList{"001001001|2010|7.25", "001001|2010|12.50"}));
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }

  // A sheet with no row that can be written makes no database: the box says so before any file
  // is asked for and the wizard stays. Corrected and saved with the data view, the view's rows
  // without a value are told as rows of the data view, not of the sheet.
  void aSheetWithNothingWritableIsRefused() {
    // Rows left out as they should be are told in a box, not logged as an error.
    QTest::failOnWarning(QRegularExpression("^Error \\d+ in (Copy_Data|Write_New_File)"));
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries, "1 = 1", "1 = 1"));
    auto data = std::make_unique<frmData>();
    PrepareRowsWizard();
    const QString target = fx.fx.app.path("Corrected.mdb");
    responder::ScopedResponder r;
    r.Queue("CALC ENTRY EMPTY", "OK");
    r.Queue("BuildDatabase", target);
    bool refused = false, written = false;
    const auto drive = [&](frmCalculates* c) {
      sheet::SheetView* view = WalkToDataEntry(c);
      QVERIFY(view);
      QVERIFY(view->TypeIntoCell(11, 4, "").ok());
      QVERIFY(view->TypeIntoCell(12, 4, "n/a").ok());
      Child<QPushButton>(c, "CmdFinish")->click();
      refused =
          c->isVisible() && r.ShownKeys().contains("CALC ENTRY EMPTY") && !r.ShownKeys().contains("BuildDatabase");
      QVERIFY(view->TypeIntoCell(11, 4, "3.5").ok());
      QVERIFY(view->TypeIntoCell(12, 4, "4.25").ok());
      QTest::mouseClick(Child<QCheckBox>(c, "chkSaveAs"), Qt::LeftButton);
      Child<QPushButton>(c, "CmdFinish")->click();
      written = !c->isVisible();
    };
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      drive(qobject_cast<frmCalculates*>(w));
      return QVariant();
    });
    DataViewWizardsRef().calculation(data.get(), kHundredMinus);
    QVERIFY(refused);
    QVERIFY2(written, qPrintable(r.ShownKeys().join(" | ")));
    QVERIFY(r.ShownKeys().contains("CALC VIEW ROWS SKIPPED"));
    QVERIFY(!r.ShownKeys().contains("CALC ROWS SKIPPED"));
    QCOMPARE(OutputRows(target, "Hundred minus test", "Percent"),
             (QStringList{"001001001|2010|4.25", "001001|2010|3.50"}));
    const QString sample = fx.fx.app.sampleDatabase();
    QCOMPARE(Sqlite3(target, "SELECT count(*) FROM Data"),
             QString::number(Sqlite3(sample,
                                     "SELECT count(*) FROM Data WHERE IUSNId IN (1, 2) AND SourceNId = 1 AND "
                                     "Datavalue IS NOT NULL")
                                 .toInt() +
                             2));
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }

  // The log and the data entry spreadsheet show their print command while the wizard is
  // maximised and hide it when it is restored, as the spreadsheet's own bars did.
  void thePreviewsPrintCommandFollowsTheWindowState() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries, "1 = 1", "1 = 1"));
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    auto data = std::make_unique<frmData>();
    const QString tip = GetString("PRINT BUTTON").remove('&');
    const auto printCommand = [&](QWidget* container) -> QToolButton* {
      for (QToolButton* b : container->findChildren<QToolButton*>())
        if (b->accessibleName() == tip) return b;
      return nullptr;
    };
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL KEEPS", "Yes");
    QStringList seen;
    QVERIFY(test::OpenCalcWizard(data.get(), 1, r, [&](frmCalculates& c) {
      c.show();
      WalkToDataEntry(&c, QString());
      for (int step : {4, 3}) {
        if (step == 3) Child<QPushButton>(&c, "CmdBack")->click();
        QCOMPARE(c.ShownStep(), step);
        QToolButton* print = printCommand(step == 3 ? Child<QWidget>(&c, "picXLS_LOG_Container") : Child<QWidget>(&c, "picXLSContainer"));
        QVERIFY(print);
        seen << QString("%1 normal %2").arg(step).arg(print->isVisibleTo(&c));
        c.showMaximized();
        QTRY_VERIFY(c.isMaximized());
        seen << QString("%1 maximised %2").arg(step).arg(print->isVisibleTo(&c));
        c.showNormal();
        QTRY_VERIFY(!c.isMaximized());
        seen << QString("%1 restored %2").arg(step).arg(print->isVisibleTo(&c));
      }
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QCOMPARE(seen, (QStringList{"4 normal 0", "4 maximised 1", "4 restored 0", "3 normal 0", "3 maximised 1",
                                "3 restored 0"}));
    qv::test::UnbindWizards();
  }

  // Cancel on the data entry step: the user's edits stay in the workbook's file, the shared
  // host is closed with the window, and no database is written.
  void cancelKeepsTheEditedSheetAndWritesNothing() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(kFirstTwoSeries,
                      "1 = 1", "1 = 1"));
    auto data = std::make_unique<frmData>();
    PrepareRowsWizard();
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL KEEPS", "Yes");
    bool walked = false;
    r.QueueAction("frmCalculates", [&](QWidget* w) -> QVariant {
      auto* c = qobject_cast<frmCalculates*>(w);
      sheet::SheetView* view = WalkToDataEntry(c);
      walked = view && view->TypeIntoCell(11, 4, "42").ok();
      Child<QPushButton>(c, "CmdCancel")->click();
      return QVariant();
    });
    DataViewWizardsRef().calculation(data.get(), kHundredMinus);
    QVERIFY(walked);
    QVERIFY(!Excel().oExcelApp);
    auto saved = sheet::Workbook::Open(Calc().sCalcOutputFile);
    QVERIFY(saved.ok());
    QCOMPARE(saved.value()->SheetAt(0)->GetValue(11, 4).number, 42.0);
    QVERIFY(!r.ShownKeys().contains("BuildDatabase"));
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }
};

QTEST_MAIN(CalcOutputTest)
#include "CalcOutputTest.moc"
