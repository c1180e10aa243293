// The data step inside the real main window on the sample database: a selection written as the
// selection steps write it, the data step reached by its step button, and the grid filled by
// its own timer. The rows, their formatted values and footnote marks are compared with a table
// written out here, and the statistics page with figures worked out by hand from those values.
// The option pages as the user opens them: the lists' columns, the pages' pictures, the gallery.
// Leaves pictures of the statistics, sources, sort and present pages in <bin>/data-step-*.png.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/Wiring.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/MetadataPage.h"
#include "core/Navigation.h"
#include "core/WindowHooks.h"
#include "preferences/PrefFile.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/frmData.h"
#include "maps/layers/LabelDialogs.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "selection/autoselect/SelectionState.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/SlowDown.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"
#include "shell/KeyboardInMainWindow.h"
#include "ui/Captions.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"
#include "ui/WorkNotice.h"
#include "DataViewControls.h"
#include "HeldStoppedRead.h"

using namespace qv;
using namespace qv::test;

namespace {

// Gross domestic product per capita (IUS 33, one source) and HIV prevalence of all 15-24
// year-olds (IUS 29) in the areas of the second region (codes "002..."), every period.
bool SelectTwoSeries() {
  return DataViewFixture::SelectInWorkingDatabase("IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1", nullptr);
}

struct Row {
  const char* period;
  const char* areaId;
  const char* value;  // as the grid shows it
  bool footnote;
};

// The selection's rows (columns 1, 2, 5 and the footnote mark); the other columns follow from
// the series and the area code.
const Row kGdp[] = {
    {"2004-2005", "002001", "35467", false},  {"2008", "002001", "39186", false},
    {"2000", "002001001", "22857", false},    {"2005", "002001001", "27585", false},
    {"2008", "002001001", "29397", false},    {"2010", "002001001", "31352", false},
    {"2000", "002001001001", "22982", false}, {"2004-2005", "002001001001", "26492", true},
    {"2005", "002001001001", "28757", false}, {"2010", "002001001001", "32492", true},
    {"2000", "002002", "31145", false},       {"2005", "002002", "36857", false},
    {"2010", "002002", "40274", false},
};
const Row kHiv[] = {
    {"2000", "002001", "2.11", false},       {"2004-2005", "002001", "3.11", false},
    {"2005", "002001", "3.44", false},       {"2010", "002001", "4.52", false},
    {"2000", "002001001", "4.32", false},    {"2000", "002001001001", "1.57", false},
    {"2003", "002001001001", "2.19", false}, {"2004-2005", "002001001001", "2.48", false},
    {"2005", "002001001001", "2.89", true},  {"2008", "002001001001", "3.51", false},
    {"2004-2005", "002002", "7.64", false},  {"2005", "002002", "7.9", false},
    {"2010", "002002", "8.9", false},
};

// Selects grid rows first..last as a user does: a click on the first, Shift and a click on the
// last.
void ClickRows(ui::DataGridView* grid, int first, int last) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(first - 1, 0)).center());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    grid->visualRect(grid->model()->index(last - 1, 0)).center());
}

QString AreaName(const QString& id) {
  if (id == "002001") return "Marenka";
  if (id == "002001001") return "Highland Province";
  if (id == "002001001001") return "McAllister Bay District";
  return "Tesselia";
}

// A value as the grid shows it without the system's number format: its shortest form, Null blank.
QString Shown(const QVariant& value) { return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15); }

// The rows of a query on a database file, read on a connection of their own, each "a|b|c".
QStringList FileRows(const QString& database, const QString& sql) {
  auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
  QStringList rows;
  for (sql::Recordset rs = cn->Query(sql); rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int c = 0; c < rs.FieldCount(); ++c) cells << rs.Value(c).toString();
    rows << cells.join('|');
  }
  return rows;
}

// The uneven database's literacy rate from both its sources, every area and period: period, area
// code, area name, indicator, value, unit, subgroup, source and whether a footnote is marked,
// from the file itself. `latestOnly`: only each series' latest period in each area over both sources.
QStringList UnevenLiteracyRows(const QString& database, bool latestOnly) {
  const QString latest =
      latestOnly ? QStringLiteral(
                       " AND T.TimePeriod = (SELECT max(T2.TimePeriod) FROM Data D2 JOIN TimePeriod T2 ON "
                       "T2.TimePeriodNId = D2.TimePeriodNId WHERE D2.IUSNId = D.IUSNId AND D2.AreaNId = D.AreaNId)")
                 : QString();
  auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
  QStringList rows;
  for (sql::Recordset rs = cn->Query(
           "SELECT T.TimePeriod, A.AreaID, A.AreaName, I.Indicator, D.Datavalue, U.Unit, S.Subpop, Src.Source, "
           "D.FootnoteNId > 0 FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN Indicator_en I "
           "ON I.IndicatorGId = X.IndicatorGId JOIN Unit_en U ON U.UnitGId = X.UnitGId JOIN Subpop_en S ON "
           "S.SubpopGId = X.SubpopGId JOIN Source_en Src ON Src.SourceNId = D.SourceNId JOIN Area_en A ON "
           "A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE X.IndicatorGId = "
           "'IN_LIT'" +
           latest);
       rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int c = 0; c < 8; ++c) cells << (c == 4 ? Shown(rs.Value(c)) : rs.Value(c).toString());
    cells << (rs.Value(8).toInt() ? "note" : "");
    rows << cells.join('|');
  }
  rows.sort();
  return rows;
}

// The popup a right click on `list`'s item `item` (from 1; 0 the empty room below the items)
// opens, as it stands while open: each entry of `menu` that exists, "index:text:v|h e|d", and
// whether the menu that opened is the container's. `chosen`, when not negative, is triggered
// from the open menu. Empty when no menu opened.
QStringList RightClickList(frmMain& w, ui::KeyedListView* list, int item, const QString& container,
                           const QString& menu, int chosen = -1) {
  QStringList states;
  QTimer::singleShot(0, [&] {
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!open) return;
    states << (open == test::Menu(w, container)->menu() ? "container" : "another menu");
    const QList<QAction*> entries = w.PopupEntries(menu);
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (entries[i])
        states << QString("%1:%2:%3%4")
                      .arg(i)
                      .arg(entries[i]->text())
                      .arg(entries[i]->isVisible() ? "v" : "h")
                      .arg(entries[i]->isEnabled() ? "e" : "d");
    if (chosen >= 0) entries[chosen]->trigger();
    open->close();
  });
  const QPoint at = item > 0 ? list->visualRect(list->model()->index(item - 1, 0)).center()
                             : QPoint(5, list->viewport()->height() - 5);
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
  return states;
}

// Each existing entry of `menu` as it stands: "index:text:v|h e|d".
QStringList EntryStates(frmMain& w, const QString& menu) {
  QStringList states;
  const QList<QAction*> entries = w.PopupEntries(menu);
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries[i])
      states << QString("%1:%2:%3%4")
                    .arg(i)
                    .arg(entries[i]->text())
                    .arg(entries[i]->isVisible() ? "v" : "h")
                    .arg(entries[i]->isEnabled() ? "e" : "d");
  return states;
}

// Makes the favourite `name` through Favorites > Add to Favorites, its window filled as a user
// fills it; the rows of its Data as sqlite3 reads them from the file, "period:area:ius:source",
// in order (none when no file was written).
QStringList AddFavourite(frmMain& w, responder::ScopedResponder& r, const QString& name) {
  r.QueueAction("frmFavourites", [name](QWidget* dialog) {
    auto* f = qobject_cast<frmFavourites*>(dialog);
    test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText(name);
    test::Child<QPushButton>(f, "cmdOK")->click();
    return QVariant(1);
  });
  test::Menu(w, "mnumnu_Favoritesmnu_AddFavorites")->trigger();
  const QString favourite = App().sCachePath + "/Favorites/" + name + ".mdb";
  if (!QFile::exists(favourite)) return {};
  QProcess sqlite;
  sqlite.start("sqlite3", {favourite, "SELECT TimePeriodNId || ':' || AreaNId || ':' || IUSNId || ':' || "
                                      "SourceNId FROM Data ORDER BY 1"});
  if (!sqlite.waitForFinished(30000)) return {};
  return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList GridLines(const ui::DataGridModel& g) {
  QStringList shown;
  for (int row = 1; row <= g.MaxRows(); ++row) {
    QStringList cells;
    for (int c = 1; c <= 8; ++c) cells << g.Text(c, row);
    cells << (g.Note(dataview::colDatavalue, row).isEmpty() ? "" : "note");
    shown << cells.join('|');
  }
  shown.sort();
  return shown;
}

// The grid's row numbers, top to bottom: the order it shows its rows in.
QStringList ShownOrder(const ui::DataGridModel& g) {
  QStringList ids;
  for (int row = 1; row <= g.MaxRows(); ++row) ids << g.Text(dataview::colRowNID, row);
  return ids;
}

// Makes `reads` read Data through `condition` on its rows (a call of a function bound to that
// connection): a temporary view of that name over the table; false when it could not be made.
bool ReadDataThrough(sql::Connection& reads, const QString& condition) {
  const QString schema = reads.Scalar("SELECT schema FROM pragma_table_list WHERE name = 'Data'").toString();
  return !schema.isEmpty() &&
         reads.Execute("CREATE TEMP VIEW Data AS SELECT * FROM " + schema + ".Data WHERE " + condition);
}

// Clicks the heading of the values' column, as a user sorts by it.
void ClickValueHeading(frmData& data) {
  QHeaderView* h = DataGridOf(data)->horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 4, h->height() / 2));
}

// The data step reached by its step button over the two series, its grid filled.
frmData* OpenDataStep(frmMain& w) { return OpenDataStepInMainWindow(w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1"); }

// Where a sort in the main window starts: the window at the size of the screen the program is
// shown on under Xvfb, on the data step, its boxes answered by `r`; the rows in the order the
// grid shows them, and the read worker's connection, idle.
struct SortStart {
  explicit SortStart(const AppFixture& app) : w(StartMainWindow(app)) {
    w->resize(1280, 760);
    data = OpenDataStep(*w);
    if (!data) return;
    before = ShownOrder(DataGridOf(*data)->Grid());
    reads = QuorSelReads().ConnectionWhileIdle();
  }
  bool ok() const { return data && reads; }

  responder::ScopedResponder r;
  std::unique_ptr<frmMain> w;
  frmData* data = nullptr;
  QStringList before;
  sql::Connection* reads = nullptr;
};

}  // namespace

class frmDataMainWindowTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void theDataStepShowsTheSelectionFormattedWithItsFootnotesAndStatistics() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(OpenIndicatorsFromHome());
    QVERIFY2(SelectTwoSeries(), qPrintable(cnQuorSel().LastError().description));
    PrefsRef().bShowFootnotes = true;
    PrefsRef().iSysNumFormat = 0;

    QTest::mouseClick(test::StepButton(*w, 3), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 3);
    QCOMPARE(w->ActiveChildName(), QString("frmData"));
    auto* data = qobject_cast<frmData*>(w->LoadedChild("frmData"));
    QVERIFY(data);
    QVERIFY(data->isVisible());
    // Every row of the result is in the grid at once.
    QVERIFY(DataGridOf(*data)->Grid().MaxRows() > 0);
    QVERIFY(r.ShownKeys().isEmpty());

    // The rows in area-code order; within an area the order of the data is not fixed, so the
    // rows are compared as sets of lines and the order by area code separately.
    const ui::DataGridModel& g = DataGridOf(*data)->Grid();
    QStringList expected, shown;
    for (const Row& row : kGdp)
      expected << QStringList{row.period,
                              row.areaId,
                              AreaName(row.areaId),
                              "Gross domestic product per capita",
                              row.value,
                              "US dollars",
                              "Total",
                              "Global_Education Statistics Review",
                              row.footnote ? "note" : ""}
                      .join('|');
    for (const Row& row : kHiv)
      expected << QStringList{row.period,
                              row.areaId,
                              AreaName(row.areaId),
                              "HIV prevalence among 15-24 year-olds",
                              row.value,
                              "Percent",
                              "Total",
                              "Global_World Health Survey 2005",
                              row.footnote ? "note" : ""}
                      .join('|');
    for (int row = 1; row <= g.MaxRows(); ++row) {
      QStringList cells;
      for (int c = 1; c <= 8; ++c) cells << g.Text(c, row);
      cells << (g.Note(dataview::colDatavalue, row).isEmpty() ? "" : "note");
      shown << cells.join('|');
      if (row > 1) QVERIFY(g.Text(dataview::colAreaID, row - 1) <= g.Text(dataview::colAreaID, row));
    }
    expected.sort();
    shown.sort();
    QCOMPARE(shown, expected);
    QCOMPARE(data->SelectedCount(), 26);

    // The statistics page, opened by its label: each indicator's row (collapsed outline)
    // holds the count, minimum, maximum, average and sample standard deviation.
    QTest::mouseClick(DataOptionOf(*data, 1), Qt::LeftButton);
    QCOMPARE(data->CurrentDataOption(), 1);
    const ui::DataGridModel& s = DataStatsOf(*data)->Grid();
    // Worked out by hand from the thirteen values of each series above.
    struct Figures {
      const char* indicator;
      const char *count, *min, *max, *average, *deviation;
    };
    const Figures figures[] = {
        {"Gross domestic product per capita", "13", "22857", "40274", "31141.77", "5624.11"},
        {"HIV prevalence among 15-24 year-olds", "13", "1.57", "8.9", "4.20", "2.41"},
    };
    for (const Figures& f : figures) {
      int at = -1;
      for (int row = 1; row <= s.MaxRows(); ++row)
        if (s.Text(4, row) == f.indicator) at = row;
      QVERIFY2(at > 0, f.indicator);
      QCOMPARE(s.Text(5, at).toInt(), QString(f.count).toInt());
      QCOMPARE(s.Text(6, at).toDouble(), QString(f.min).toDouble());
      QCOMPARE(s.Text(7, at).toDouble(), QString(f.max).toDouble());
      QCOMPARE(s.Text(8, at).toDouble(), QString(f.average).toDouble());
      QCOMPARE(s.Text(9, at).toDouble(), QString(f.deviation).toDouble());
    }
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-statistics.png"));

    // The Sources page lists the two series with their sources, both sides alike.
    QTest::mouseClick(DataOptionOf(*data, 2), Qt::LeftButton);
    QCOMPARE(AvailableListOf(*data, 0)->Items().Count(), 2);
    QCOMPARE(SelectedListOf(*data, 0)->Items().Count(), 2);
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-sources.png"));
    ExitMainWindow(w, r);
  }

  // The Sources, Units, Subgroups and Sort lists as the user first opens their pages: their
  // columns share the list's width as laid out then (four quarters less 10 twips, two halves,
  // one column 10 twips narrower than the list, inside its frame), wide enough for their
  // headings, and on the two-column pages for the names they list, without a horizontal scroll
  // bar; they follow the list when the window is resized.
  void theOptionListsColumnsShowTheirTexts() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    // The size of the screen the program is shown on under Xvfb.
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    struct Pair {
      int page, divisor, less;
      bool namesWhole;  // every item's text fits its column
    };
    const Pair pairs[] = {{2, 4, 10, false}, {3, 2, 0, true}, {4, 2, 0, true}, {5, 1, 10, true}};
    auto checkColumns = [&](const Pair& p) {
      const int k = p.page - 2;
      for (ui::KeyedListView* l : {AvailableListOf(*data, k), SelectedListOf(*data, k)}) {
        const QString what = l->objectName();
        QVERIFY2(l->isVisible(), qPrintable(what));
        QVERIFY2(l->Items().Count() > 0, qPrintable(what));
        const int expected = TwipsToPx(PxToTwips(l->contentsRect().width()) / p.divisor - p.less);
        for (int c = 0; c < l->Items().ColumnCount(); ++c) {
          const int shown = l->header()->sectionSize(c);
          const QString column = what + " column " + QString::number(c + 1);
          QVERIFY2(std::abs(shown - expected) <= 1,
                   qPrintable(column + QString(": %1 px, not %2").arg(shown).arg(expected)));
          const int heading = l->header()->fontMetrics().horizontalAdvance(l->Items().ColumnText(c + 1));
          QVERIFY2(shown > heading, qPrintable(column + ": heading cut"));
          // The view's own measure of what its items need (public on the base class).
          const int need = static_cast<QAbstractItemView*>(l)->sizeHintForColumn(c);
          if (p.namesWhole)
            QVERIFY2(shown >= need, qPrintable(column + QString(": names cut (%1 px of %2)").arg(shown).arg(need)));
        }
        // The columns fit inside the list: no horizontal scroll bar while no vertical one takes room.
        if (!l->verticalScrollBar()->isVisible()) QVERIFY2(!l->horizontalScrollBar()->isVisible(), qPrintable(what));
      }
    };
    for (const Pair& p : pairs) {
      QTest::mouseClick(DataOptionOf(*data, p.page), Qt::LeftButton);
      QCOMPARE(data->CurrentDataOption(), p.page);
      checkColumns(p);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-sort-page.png"));
    // A wider window widens the columns of the page on show and of the others alike.
    w->resize(w->width() + 200, w->height());
    QCoreApplication::processEvents();
    for (const Pair& p : pairs) {
      QTest::mouseClick(DataOptionOf(*data, p.page), Qt::LeftButton);
      checkColumns(p);
      if (QTest::currentTestFailed()) return;
    }
    ExitMainWindow(w, r);
  }

  // The Calculate and Present pages show their pictures: the calculation kinds' picture, and a
  // table, a graph and a map picture above the captions; the Sources list shows its sources'
  // picture. Leaves a picture of the Present page in <bin>/data-step-present.png.
  void thePresentAndCalculatePagesShowTheirPictures() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    auto iconAt = [](ui::KeyedListView* l, int column) {
      return qvariant_cast<QIcon>(l->model()->index(0, column).data(Qt::DecorationRole));
    };
    QTest::mouseClick(DataOptionOf(*data, 2), Qt::LeftButton);
    QVERIFY(!iconAt(AvailableListOf(*data, 0), 0).isNull());
    QVERIFY(!iconAt(AvailableListOf(*data, 0), 3).isNull());
    QTest::mouseClick(DataOptionOf(*data, 6), Qt::LeftButton);
    QCOMPARE(CalculateListOf(*data)->Items().Count(), 6);
    QVERIFY(!iconAt(CalculateListOf(*data), 0).isNull());
    QTest::mouseClick(DataOptionOf(*data, 7), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
      QLabel* pic = PresentationOf(*data, i);
      QVERIFY(pic->isVisible());
      const QImage img = pic->pixmap().toImage();
      QVERIFY2(!img.isNull(), qPrintable(pic->objectName()));
      // A drawing, not one flat colour.
      QSet<QRgb> colours;
      for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) colours.insert(img.pixel(x, y));
      QVERIFY2(colours.size() > 3, qPrintable(pic->objectName()));
      QLabel* caption = PresentationCaptionOf(*data, i);
      QVERIFY(caption->isVisible());
      QVERIFY(caption->y() > pic->y() + pic->height());
      // Legible on the page: the caption's letters as drawn stand out from the page behind them
      // as text must (a contrast of 4.5 to 1 at least).
      const QImage page = caption->parentWidget()->grab(caption->geometry()).toImage();
      const auto luminance = [](QRgb rgb) {
        const auto channel = [](int v) {
          const double c = v / 255.0;
          return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
      };
      QHash<QRgb, int> counts;
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) ++counts[page.pixel(x, y)];
      QRgb behind = counts.begin().key();
      for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(behind)) behind = it.key();
      double contrast = 1;
      for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double a = luminance(it.key()), b = luminance(behind);
        contrast = std::max(contrast, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
      }
      QVERIFY2(contrast >= 4.5, qPrintable(QString("%1: %2 to 1").arg(caption->text()).arg(contrast)));
    }
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-present.png"));
    ExitMainWindow(w, r);
  }

  // The Gallery label opens the program's gallery window over the data view, modally, and
  // leaves the page on show.
  void theGalleryLabelOpensTheGalleryWindow() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    QWidget* owner = nullptr;
    r.QueueAction("frmGALMain", [&owner](QWidget* dialog) {
      owner = dialog->parentWidget();
      return QVariant(0);
    });
    QTest::mouseClick(DataOptionOf(*data, 8), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"frmGALMain"});
    QCOMPARE(owner, static_cast<QWidget*>(data));
    QCOMPARE(data->CurrentDataOption(), 0);
    r.Clear();
    ExitMainWindow(w, r);
  }

  // Coming back to the data step always shows the View page over the grid of the current query,
  // whatever page was shown when the user left; a new query marks the calculation data out of
  // date. Save As and Print work on the View page only. A list page names its item in the
  // status bar when it gets the focus and when an item is clicked.
  // From its first showing, while its first rows are still read, the data step covers the step
  // shown before it: between its page tabs the screen shows the view's own background, never
  // what lies under the view (the other step's row of tabs, the main window).
  void theDataStepCoversTheStepBeforeItWhileItLoads() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(OpenIndicatorsFromHome());
    QVERIFY(SelectTwoSeries());
    const QColor back(SettingsRef().vAppBackColor[0].toInt(), SettingsRef().vAppBackColor[1].toInt(),
                      SettingsRef().vAppBackColor[2].toInt());
    QStringList shownThrough;
    {
      testsupport::SlowWorkerData slow(3000);
      QVERIFY(slow.ok());
      QTest::mouseClick(test::StepButton(*w, 3), Qt::LeftButton);
      auto* data = qobject_cast<frmData*>(w->LoadedChild("frmData"));
      QVERIFY(data);
      QTRY_VERIFY(data->isVisible());
      QTest::qWait(50);
      QVERIFY2(data->Working(), "the first rows were read before the step was drawn");
      const QImage screen = w->screen()->grabWindow(w->winId()).toImage();
      // Just right of each tab, before the line that parts it from the next.
      for (int i = 0; i < 8; ++i) {
        QLabel* tab = DataOptionOf(*data, i);
        if (!tab->isVisible()) continue;
        const QPoint gap = tab->mapTo(w.get(), QPoint(tab->width() + 3, tab->height() / 2));
        if (screen.pixelColor(gap) != back) shownThrough << tab->text() + ": " + screen.pixelColor(gap).name();
      }
    }
    QVERIFY2(shownThrough.isEmpty(), qPrintable("beside " + shownThrough.join(", ") + ", not " + back.name()));
  }
  void theDataStepComesBackOnTheViewPage() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    const QColor back(SettingsRef().vAppBackColor[0].toInt(), SettingsRef().vAppBackColor[1].toInt(),
                      SettingsRef().vAppBackColor[2].toInt());
    const QColor selected(SettingsRef().vAppSelBackColor[0].toInt(), SettingsRef().vAppSelBackColor[1].toInt(),
                          SettingsRef().vAppSelBackColor[2].toInt());
    auto labelColour = [&](int i) { return DataOptionOf(*data, i)->palette().color(QPalette::Window); };
    QVERIFY(test::Menu(*w, "mnuFileSaveAs")->isEnabled());
    QVERIFY(test::Menu(*w, "mnuFilePrint")->isEnabled());

    // The Sources page: its list names the source of the item in hand.
    QTest::mouseClick(DataOptionOf(*data, 2), Qt::LeftButton);
    QCOMPARE(data->CurrentDataOption(), 2);
    QVERIFY(!test::Menu(*w, "mnuFileSaveAs")->isEnabled());
    QVERIFY(!test::Menu(*w, "mnuFilePrint")->isEnabled());
    ui::KeyedListView* sources = AvailableListOf(*data, 0);
    QCOMPARE(test::StatusBar(*w)->PanelText(1), sources->Items().Text(sources->SelectedItem(), 3));
    ui::KeyedListView* chosen = SelectedListOf(*data, 0);
    const QRect second = chosen->visualRect(chosen->model()->index(1, 0));
    QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(test::StatusBar(*w)->PanelText(1), chosen->Items().Text(2, 3));
    test::StatusBar(*w)->SetPanelText(1, QString());
    sources->setFocus();
    QCOMPARE(test::StatusBar(*w)->PanelText(1), sources->Items().Text(sources->SelectedItem(), 3));

    // To the area step and back after the areas changed: the View page over the new rows.
    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 2);
    QVERIFY(cnQuorSel().Execute("DELETE FROM _SelArea WHERE AreaID = '002002'"));
    selection::SelectionStateRef().bSelectionChanged = true;
    calc::Calc().bCalcDataChanged = false;
    QTest::mouseClick(test::StepButton(*w, 3), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 3);
    // The data step's button shows pressed while the step is in view.
    QCOMPARE(test::StepButton(*w, 3)->property("picture").toString(), QString("[en]_ButtonDataDn.jpg"));
    QVERIFY(DataGridOf(*data)->Grid().MaxRows() > 0);
    QCOMPARE(data->CurrentDataOption(), 0);
    QVERIFY(DataPageOf(*data, 0)->isVisible());
    QVERIFY(!DataPageOf(*data, 2)->isVisible());
    QVERIFY(DataGridOf(*data)->isVisible());
    QCOMPARE(DataGridOf(*data)->Grid().MaxRows(), 20);
    QVERIFY(calc::Calc().bCalcDataChanged);
    QCOMPARE(labelColour(0), selected);
    QCOMPARE(labelColour(2), back);
    QVERIFY(test::Menu(*w, "mnuFileSaveAs")->isEnabled());
    QVERIFY(test::Menu(*w, "mnuFilePrint")->isEnabled());
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-back-on-view.png"));

    // Without a change the same: the grid as it was, on the View page.
    QTest::mouseClick(DataOptionOf(*data, 4), Qt::LeftButton);
    QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
    QTest::mouseClick(test::StepButton(*w, 3), Qt::LeftButton);
    QCOMPARE(test::StepButton(*w, 3)->property("picture").toString(), QString("[en]_ButtonDataDn.jpg"));
    QCOMPARE(data->CurrentDataOption(), 0);
    QVERIFY(DataPageOf(*data, 0)->isVisible());
    QVERIFY(!DataPageOf(*data, 4)->isVisible());
    QCOMPARE(DataGridOf(*data)->Grid().MaxRows(), 20);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // The uneven database opened from the address bar as a user opens it: the literacy rate from
  // its two sources in every area and period. The grid holds the rows plain SQL finds in the file
  // (codes in their own case, names in Greek, Cyrillic and Arabic, one name in several branches,
  // both sources' values of one series, Null values blank); the statistics agree with SQL's over
  // the values that are there; the most recent filter keeps each series' latest period in each
  // area over both sources, Kovalia's men in 2014 where the other subgroups have 2015.
  void theUnevenDatabaseShowsEveryRowItsFiguresAndItsLatestValues() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    test::AddressBox(*w)->setEditText("Uneven");
    QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
    QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
    const QString database = App().sDatabasePath;
    QCOMPARE(QFileInfo(database).fileName(), QString("Uneven.mdb"));
    PrefsRef().bShowFootnotes = true;
    PrefsRef().iSysNumFormat = 0;
    frmData* data = OpenDataStepInMainWindow(*w, "I.IndicatorGId = 'IN_LIT'", "1 = 1", "1 = 1");
    QVERIFY(data);
    const ui::DataGridModel& g = DataGridOf(*data)->Grid();
    const QStringList expected = UnevenLiteracyRows(database, false);
    QVERIFY(expected.size() > 100);
    QCOMPARE(GridLines(g), expected);
    for (int row = 2; row <= g.MaxRows(); ++row)
      QVERIFY(g.Text(dataview::colAreaID, row - 1).compare(g.Text(dataview::colAreaID, row), Qt::CaseInsensitive) <= 0);
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-uneven.png"));

    // The statistics of the indicator over both sources' values that are not Null.
    QTest::mouseClick(DataOptionOf(*data, 1), Qt::LeftButton);
    const ui::DataGridModel& s = DataStatsOf(*data)->Grid();
    QList<double> values;
    for (const QString& v : FileRows(database,
                                     "SELECT D.Datavalue FROM Data D JOIN Indicator_Unit_Subpop X ON "
                                     "X.IUSNId = D.IUSNId WHERE X.IndicatorGId = 'IN_LIT' AND "
                                     "D.Datavalue IS NOT NULL"))
      values << v.toDouble();
    double sum = 0, squares = 0;
    for (double v : values) sum += v;
    const double mean = sum / values.size();
    for (double v : values) squares += (v - mean) * (v - mean);
    int at = -1;
    for (int row = 1; row <= s.MaxRows(); ++row)
      if (s.Text(4, row) == "Adults' literacy rate") at = row;
    QVERIFY(at > 0);
    QCOMPARE(s.Text(5, at).toInt(), int(values.size()));
    QCOMPARE(s.Text(6, at).toDouble(), *std::min_element(values.begin(), values.end()));
    QCOMPARE(s.Text(7, at).toDouble(), *std::max_element(values.begin(), values.end()));
    QCOMPARE(s.Text(8, at), QString::number(mean, 'f', 2));
    QCOMPARE(s.Text(9, at), QString::number(std::sqrt(squares / (values.size() - 1)), 'f', 2));

    // The most recent data, by the View page's button.
    QTest::mouseClick(DataOptionOf(*data, 0), Qt::LeftButton);
    QTest::mouseClick(FiltersButtonOf(*data), Qt::LeftButton);
    QVERIFY(FiltersCheckOf(*data)->isChecked());
    const QStringList latest = UnevenLiteracyRows(database, true);
    QCOMPARE(GridLines(g), latest);
    QVERIFY(std::any_of(latest.begin(), latest.end(), [](const QString& line) {
      return line.startsWith("2014|nOrKv1|Kovalia|") && line.contains("|Male|");
    }));
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // Averages and deviations below one keep their two decimals on the Statistics page: HIV
  // prevalence of 15-24 year-old women in two areas in 2000 and 2003 (0.75, 0.46, 0.89), with the
  // system's number format on. The figures come from sqlite3 over the sample database itself.
  void theStatisticsShowFiguresBelowOneWithTheirDecimals() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    PrefsRef().iSysNumFormat = 1;
    frmData* data = OpenDataStepInMainWindow(*w, "IUS.IUSNId = 30", "A.AreaID IN ('001001001002', '001001002')",
                                             "T.TimePeriod IN ('2000', '2003')");
    QVERIFY(data);
    QProcess sqlite;
    sqlite.start("sqlite3", {app_->sampleDatabase(),
                             "SELECT count(*), printf('%.2f', avg(Datavalue)), printf('%.2f', sqrt((sum(Datavalue * "
                             "Datavalue) - sum(Datavalue) * sum(Datavalue) / count(*)) / (count(*) - 1))) FROM Data D "
                             "JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = "
                             "D.TimePeriodNId WHERE D.IUSNId = 30 AND A.AreaID IN ('001001001002', '001001002') AND "
                             "T.TimePeriod IN ('2000', '2003')"});
    QVERIFY(sqlite.waitForFinished(30000));
    QStringList figures = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().split('|');
    QCOMPARE(figures.size(), 3);
    QCOMPARE(figures[0], QString("3"));
    QVERIFY2(figures[1].toDouble() < 1 && figures[2].toDouble() < 1, qPrintable(figures.join(' ')));
    for (QString& f : figures) f.replace('.', QLocale().decimalPoint());
    QTest::mouseClick(DataOptionOf(*data, 1), Qt::LeftButton);
    QCOMPARE(data->CurrentDataOption(), 1);
    const ui::DataGridModel& s = DataStatsOf(*data)->Grid();
    // The indicator's, the unit's and the subgroup's rows alike.
    QCOMPARE(s.MaxRows(), 3);
    for (int row = 1; row <= 3; ++row) {
      QCOMPARE(s.Text(5, row), figures[0]);
      QCOMPARE(s.Text(8, row), figures[1]);
      QCOMPARE(s.Text(9, row), figures[2]);
    }
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // The list popups are shared by the steps, the data view, the calculation wizard and the map's
  // advanced label dialog. Right and left presses in the wizard's and the dialog's lists leave
  // every entry as it was, so the data view's selected-list menu still offers its information
  // entry ("Source Information", 9, after its bar, 8), and its commands reach the data view.
  void theSharedListPopupsComeBackAsTheyWere() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    const QString avl = "mnu_popup_ind_avl_Options", sel = "mnu_popup_ind_sel_Options";
    auto states = [&] { return EntryStates(*w, avl) + EntryStates(*w, sel); };
    const QStringList before = states();
    // A right press that opens a popup (closed at once), then a left click, at `at`.
    auto presses = [](QWidget* viewport, QPoint at) {
      bool opened = false;
      QTimer::singleShot(0, [&opened] {
        if (QWidget* open = QApplication::activePopupWidget()) {
          opened = true;
          open->close();
        }
      });
      QTest::mouseClick(viewport, Qt::RightButton, {}, at);
      QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
      return opened;
    };
    {
      QComboBox labelField;
      labelField.addItems(maps::LabelFieldEntries(true, false));
      labelField.setCurrentIndex(1);
      bool show = true, customized = true, advanced = false;
      std::vector<maps::AdvancedField> fields;
      maps::MapWindowLink link;
      link.ShowLayerLabels = &show;
      link.LayersCustomized = &customized;
      link.UseAdvancedLabels = &advanced;
      link.cmbLabelField = &labelField;
      link.lv1 = &fields;
      maps::frmMAPAdvLbl dialog(link);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      // The menu keys open the same popup at the current row, and leave the entries as they were too.
      auto keyOpens = [](QListWidget* list, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
          if (QWidget* open = QApplication::activePopupWidget()) {
            opened = true;
            open->close();
          }
        });
        list->setCurrentRow(0);
        list->setFocus();
        QTest::keyClick(list, key, modifiers);
        return opened;
      };
      for (QListWidget* l :
           {test::Child<QListWidget>(dialog, "LVAvailable"), test::Child<QListWidget>(dialog, "LVSelected")}) {
        QVERIFY2(l->count() > 0, qPrintable(l->objectName()));
        QVERIFY2(presses(l->viewport(), l->visualItemRect(l->item(0)).center()), qPrintable(l->objectName()));
        QCOMPARE(states(), before);
        QVERIFY2(keyOpens(l, Qt::Key_Menu, Qt::NoModifier), qPrintable(l->objectName()));
        QVERIFY2(keyOpens(l, Qt::Key_F10, Qt::ShiftModifier), qPrintable(l->objectName()));
        QCOMPARE(states(), before);
      }
    }
    QStringList wizardPresses;  // per list of the wizard: whether a popup opened, the entries after
    r.QueueAction("frmCalculates", [&](QWidget* dialog) {
      auto* wizard = qobject_cast<calc::frmCalculates*>(dialog);
      if (!wizard) return QVariant(0);
      wizard->show();
      for (ui::KeyedListView* l : {wizard->findChild<ui::KeyedListView*>("lstAvailable_Step1_0"),
                                   wizard->findChild<ui::KeyedListView*>("lstSelected_Step1_0")})
        wizardPresses << QString(presses(l->viewport(), QPoint(5, 5)) ? "opened " : "none ") +
                             (states() == before ? "as before" : states().join(' '));
      return QVariant(0);
    });
    QTest::mouseClick(DataOptionOf(*data, 6), Qt::LeftButton);
    QCOMPARE(data->CurrentDataOption(), 6);
    QTest::mouseDClick(CalculateListOf(*data)->viewport(), Qt::LeftButton, {},
                       CalculateListOf(*data)->visualRect(CalculateListOf(*data)->model()->index(0, 0)).center());
    QCOMPARE(wizardPresses, (QStringList{"opened as before", "opened as before"}));
    QCOMPARE(states(), before);

    // The data view's Sources page: its selected list's menu with the information entry, and
    // its Count reaching the data view.
    QTest::mouseClick(DataOptionOf(*data, 2), Qt::LeftButton);
    ui::KeyedListView* sources = SelectedListOf(*data, 0);
    r.Queue("*", "OK");
    const QStringList shown = RightClickList(*w, sources, 1, "mnu_pop_ind_selected", sel, 3);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first(), QString("container"));
    QVERIFY2(shown.contains("8::ve"), qPrintable(shown.join(' ')));
    QVERIFY2(shown.contains("9:" + SetCaption("mnu_DataView_Source") + ":ve"), qPrintable(shown.join(' ')));
    QCOMPARE(r.ShownKeys().last(), QString::number(sources->Items().Count()));
    QCOMPARE(states(), before);
    ExitMainWindow(w, r);
  }

  // The headings of the Sources, Units and Subgroups lists show the direction of the column the
  // list is sorted by: the first column ascending once filled; a click on a heading sorts by
  // it, ascending first, then descending, and the other headings show no picture.
  void theListHeadingsShowTheSortDirection() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    const QString graphics = app_->appDir() + "/Graphics/";
    const QImage ascending = QIcon(graphics + SettingsRef().sViewSortAscIcon).pixmap(16).toImage();
    const QImage descending = QIcon(graphics + SettingsRef().sViewSortDesIcon).pixmap(16).toImage();
    QVERIFY(!ascending.isNull() && !descending.isNull() && ascending != descending);
    // Each heading's picture: "asc", "des", "" for none, "?" for another.
    auto pictures = [&](ui::KeyedListView* l) {
      QStringList shown;
      for (int c = 0; c < l->model()->columnCount(); ++c) {
        const QIcon icon = qvariant_cast<QIcon>(l->model()->headerData(c, Qt::Horizontal, Qt::DecorationRole));
        const QImage image = icon.isNull() ? QImage() : icon.pixmap(16).toImage();
        shown << (image.isNull() ? "" : image == ascending ? "asc" : image == descending ? "des" : "?");
      }
      return shown.join(',');
    };
    auto names = [](ui::KeyedListView* l, int column) {
      QStringList shown;
      for (int i = 1; i <= l->Items().Count(); ++i) shown << l->Items().Text(i, column);
      return shown;
    };
    for (int page : {2, 3, 4}) {
      QTest::mouseClick(DataOptionOf(*data, page), Qt::LeftButton);
      for (ui::KeyedListView* l : {AvailableListOf(*data, page - 2), SelectedListOf(*data, page - 2)}) {
        const QString blank = QString(",").repeated(l->model()->columnCount() - 1);
        QCOMPARE(pictures(l), "asc" + blank);
        auto click = [l](int section) {
          QHeaderView* h = l->header();
          QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                            QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
        };
        click(0);
        QCOMPARE(pictures(l), "des" + blank);
        QStringList byName = names(l, 0);
        std::sort(byName.begin(), byName.end(), [](const QString& a, const QString& b) {
          return QString::compare(a, b, Qt::CaseInsensitive) > 0;
        });
        QCOMPARE(names(l, 0), byName);
        click(1);
        QCOMPARE(pictures(l), ",asc" + blank.mid(1));
        click(1);
        QCOMPARE(pictures(l), ",des" + blank.mid(1));
      }
    }
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-list-headings.png"));
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // Values with many digits are shown whole in the Value column, in English and in French
  // (where the values keep the settings' default font): the column grows to the widest value
  // read. The sample's two series get values of fifteen digits in this run's copy.
  void theValueColumnShowsLongValuesWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void theValueColumnShowsLongValuesWhole() {
    QFETCH(QString, language);
    {
      auto cn = sql::Connection::Open(app_->sampleDatabase(), sql::Connection::Mode::ReadWrite);
      QVERIFY(cn && cn->Execute("UPDATE Data SET Datavalue = Datavalue * 1.0000013 + 0.7074425136 WHERE IUSNId IN (29, 33)"));
    }
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    // The language and the number format as the preferences save them, for the next start.
    App().sLanguageCode = language;
    PrefsRef().iSysNumFormat = 1;
    QVERIFY(WritePrefINIFile().ok());
    ExitMainWindow(w, r);
    w = StartMainWindow(*app_);
    w->resize(1280, 760);
    QCOMPARE(App().sLanguageCode, language);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    const ui::DataGridModel& g = grid->Grid();
    // The window as the user sees it: painted, and the work the painting left done.
    w->grab();
    QCoreApplication::processEvents();
    QFont font = grid->font();
    if (!g.ColFont(dataview::colDatavalue).name.isEmpty()) font.setFamily(g.ColFont(dataview::colDatavalue).name);
    if (g.ColFont(dataview::colDatavalue).size > 0) font.setPointSizeF(g.ColFont(dataview::colDatavalue).size);
    const QFontMetrics metrics(font);
    int longest = 0;
    for (int row = 1; row <= g.MaxRows(); ++row) {
      const QString value = g.Text(dataview::colDatavalue, row);
      QVERIFY2(value.size() >= 12, qPrintable(value));
      longest = std::max(longest, metrics.horizontalAdvance(value));
    }
    // Room for the widest value and the cell's margins on both sides.
    QVERIFY2(grid->columnWidth(dataview::colDatavalue - 1) >= longest + 6,
             qPrintable(QString("%1 px for %2 px of text").arg(grid->columnWidth(dataview::colDatavalue - 1)).arg(longest)));
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-long-values-" +
                           language.right(3).left(2) + ".png"));
    ExitMainWindow(w, r);
  }

  // The Unit column is as wide as the widest unit of the rows it holds, in the column's own font
  // (a unit is a phrase, "Décès pour 100 000 naissances vivantes", cut to its first word at the
  // column's set width), and no wider: in English and French, on the sample and the uneven data.
  void theUnitColumnShowsItsUnitsWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("database");
    for (const char* language : {"English [en]", "French [fr]"})
      for (const char* database : {"Sample", "Uneven"})
        QTest::addRow("%s, %s", language, database) << language << database;
  }
  void theUnitColumnShowsItsUnitsWhole() {
    QFETCH(QString, language);
    QFETCH(QString, database);
    QVERIFY(UseInterfaceLanguage(*app_, language));
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    QCOMPARE(App().sLanguageCode, language);
    QVERIFY(OpenByAddress(*w, r, database));
    frmData* data =
        OpenDataStepInMainWindow(*w, "1 = 1", database == "Sample" ? "A.AreaID LIKE '002%'" : "1 = 1", "1 = 1");
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    const ui::DataGridModel& g = grid->Grid();
    w->grab();
    QCoreApplication::processEvents();
    // The units of the rows, from the tables themselves.
    const QStringList units = DataViewFixture::UnitsOfRows();
    QVERIFY(!units.isEmpty());
    QVERIFY2(units.contains(g.Text(dataview::colUnit, 1)), qPrintable(g.Text(dataview::colUnit, 1)));
    QFont font = grid->font();
    if (!g.ColFont(dataview::colUnit).name.isEmpty()) font.setFamily(g.ColFont(dataview::colUnit).name);
    if (g.ColFont(dataview::colUnit).size > 0) font.setPointSizeF(g.ColFont(dataview::colUnit).size);
    const QFontMetrics metrics(font);
    int widest = 0;
    QString longest;
    for (const QString& unit : units)
      if (metrics.horizontalAdvance(unit) > widest) {
        widest = metrics.horizontalAdvance(unit);
        longest = unit;
      }
    // The data shows the fault: its widest unit is cut at the column's set width.
    QVERIFY2(widest > 9 * grid->fontMetrics().averageCharWidth(), qPrintable(longest));
    // Room for the widest unit and the cell's margins on both sides, and not much more.
    const int width = grid->columnWidth(dataview::colUnit - 1);
    QVERIFY2(width >= widest + 6,
             qPrintable(QString("%1 px for \"%2\", %3 px of text").arg(width).arg(longest).arg(widest)));
    QVERIFY2(width <= widest + 16, qPrintable(QString("%1 px for %2 px of text").arg(width).arg(widest)));
    ExitMainWindow(w, r);
  }

  // The page tabs, the "most recent data" box and its button are whole and inside the window
  // in the interface font at the default size and at 20 pt bold (set as the Properties dialog
  // sets it, before the data view opens): a row that cannot hold them runs on in another, the
  // strip is as tall as its rows, and the pages start below it. English and French, the sample
  // and the uneven data, a wide and a narrow main window.
  void thePageTabsShowTheirCaptionsWholeInAnyFont_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("size");
    for (const char* language : {"English [en]", "French [fr]"})
      for (const char* database : {"Sample", "Uneven"}) {
        QTest::addRow("%s, %s, default", language, database) << language << database << 0;
        QTest::addRow("%s, %s, 20 pt bold", language, database) << language << database << 20;
      }
  }
  void thePageTabsShowTheirCaptionsWholeInAnyFont() {
    QFETCH(QString, language);
    QFETCH(QString, database);
    QFETCH(int, size);
    QVERIFY(UseInterfaceLanguage(*app_, language));
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    if (size > 0) {
      PrefsRef().iFontSize = static_cast<std::int16_t>(size);
      PrefsRef().iFontStyle = 2;
      w->SetFormFont();
    }
    QVERIFY(OpenByAddress(*w, r, database));
    frmData* data = OpenDataStepInMainWindow(*w, "1 = 1", "1 = 1", "1 = 1");
    QVERIFY(data);
    auto* chk = test::Child<QCheckBox>(data, "chkFilters");
    auto* button = test::Child<QPushButton>(data, "cmdFilters");
    QWidget* page = test::Child(data, "PicDataOptions_0");
    QWidget* strip = test::Child(data, "picTop");
    for (const int width : {1280, 800}) {
      w->resize(width, 760);
      QCoreApplication::processEvents();
      QList<QWidget*> parts;
      for (int i = 0; i < 9; ++i) parts << test::Child<QLabel>(data, QString("lblDataOptions_%1").arg(i));
      // The gallery's tab, the last, is shown: the one a single row pushed out first.
      QVERIFY(parts.last()->isVisible());
      parts << chk << button;
      QList<QRect> placed;
      for (QWidget* part : parts) {
        if (!part->isVisible()) continue;
        const auto* label = qobject_cast<QLabel*>(part);
        const QString text = label ? label->text() : part == chk ? chk->text() : button->text();
        const QString name = QString("\"%1\", %2 pixels wide").arg(text).arg(width);
        if (size > 0) {
          QCOMPARE(part->font().pointSize(), size);
          QVERIFY2(part->font().bold(), qPrintable(name));
        }
        // The caption in the font it is drawn in, whole in the control: a label's text from its
        // contents' corner; the box as large as it asks, the button as tall and wide as its text.
        const QFontMetrics fm(part->font());
        if (label) {
          const QRect caption(label->contentsRect().topLeft(), QSize(fm.horizontalAdvance(text), fm.height()));
          QVERIFY2(label->contentsRect().contains(caption), qPrintable(name));
        } else {
          QVERIFY2(part->height() >= fm.height(), qPrintable(name));
          QVERIFY2(part->width() >= (part == chk ? chk->sizeHint().width() : fm.horizontalAdvance(text) + 4),
                   qPrintable(name));
        }
        // Drawn whole: not cut by the strip (too short for the font) nor by the window's edge.
        QVERIFY2(part->visibleRegion().contains(part->rect()),
                 qPrintable(name + QString(": drawn %1 of %2 pixels high")
                                       .arg(part->visibleRegion().boundingRect().height())
                                       .arg(part->height())));
        const QRect at(part->mapTo(data, QPoint(0, 0)), part->size());
        QVERIFY2(data->rect().contains(at), qPrintable(name));
        // Within the strip: its height holds the font.
        QVERIFY2(
            strip->rect().contains(part->geometry()),
            qPrintable(name +
                       QString(": %1 pixels down, strip %2 high").arg(part->geometry().bottom()).arg(strip->height())));
        for (const QRect& other : placed) QVERIFY2(!at.intersects(other), qPrintable(name));
        QVERIFY2(at.bottom() < page->y(), qPrintable(name));
        placed << at;
      }
    }
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-tabs-" + language.right(3).left(2) +
                           "-" + database + "-" + QString::number(size) + ".png"));
    ExitMainWindow(w, r);
  }

  // A right click on the Sort page's selected list opens the sort menu, whose array has an
  // empty slot (8): its eight first entries follow the list (on while it has a field, off when
  // it is empty), the slot stays empty, and once the menu closes every entry is as it was.
  void theSortPagesSelectedListOpensItsMenu() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    QTest::mouseClick(DataOptionOf(*data, 5), Qt::LeftButton);
    QCOMPARE(data->CurrentDataOption(), 5);
    ui::KeyedListView* sel = SelectedListOf(*data, 3);
    QCOMPARE(sel->Items().Count(), 1);
    const QString container = "mnu_Data_Sort_Options", menu = "mnu_Data_Sort_PopupMenu_Sel_Options";
    QVERIFY(!w->PopupEntries(menu)[8]);
    const QStringList before = EntryStates(*w, menu);
    QCOMPARE(before.size(), 9);
    auto expected = [&before](bool on) {
      QStringList states{"container"};
      for (const QString& s : before) {
        const int index = s.section(':', 0, 0).toInt();
        // A hidden entry (the bar 7) counts as disabled, whatever it was set to.
        const bool shown = s.at(s.size() - 2) == 'v';
        states << (index <= 7 && shown ? s.left(s.size() - 1) + (on ? "e" : "d") : s);
      }
      return states;
    };
    // With Area Id chosen: every command on; Clear All chosen from the open menu.
    QCOMPARE(RightClickList(*w, sel, 1, container, menu, 3), expected(true));
    QCOMPARE(sel->Items().Count(), 0);
    QCOMPARE(EntryStates(*w, menu), before);
    // On the empty list the menu opens with its commands off, and they are on again after.
    QCOMPARE(RightClickList(*w, sel, 0, container, menu), expected(false));
    QVERIFY(!w->PopupEntries(menu)[8]);
    QCOMPARE(EntryStates(*w, menu), before);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // What a cell shows besides itself: a click puts its heading and text in the status bar (the
  // text alone for the names in a language that uses the custom tips, nothing for the codes and
  // values there); the pointer resting on a value with a footnote shows the footnote's text, as
  // sqlite3 reads it, and on any other cell no tip.
  void aCellShowsItselfInTheStatusBarAndItsFootnoteAsATip() {
    QFETCH(int, column);
    QFETCH(bool, footnoted);
    QFETCH(bool, customTips);
    QFETCH(QString, status);  // "heading: text", "text" or ""
    QFETCH(bool, tip);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    SettingsRef().sCustomToolTip = customTips ? "[en][fr]" : "";
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    const ui::DataGridModel& g = grid->Grid();
    int row = 0;
    for (int r = 1; r <= g.MaxRows() && !row; ++r)
      if ((g.Text(dataview::colFootNID, r).toInt() > 0) == footnoted) row = r;
    QVERIFY(row > 0);
    grid->scrollTo(g.index(row - 1, column - 1));
    const QPoint at = grid->visualRect(g.index(row - 1, column - 1)).center();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    const QString text = g.Text(column, row), heading = g.Text(column, 0);
    QVERIFY(!text.isEmpty() && !heading.isEmpty());
    const QString expected = status == "heading: text" ? heading + ": " + text : status == "text" ? text : "";
    QCOMPARE(test::StatusBar(*w)->PanelText(1), expected);

    QToolTip::hideText();
    QHelpEvent rest(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &rest);
    QString note;
    if (tip) {
      QProcess sqlite;
      sqlite.start("sqlite3", {App().sDatabasePath, "SELECT FootNote FROM Footnote_en WHERE FootnoteNId = " +
                                                         g.Text(dataview::colFootNID, row)});
      QVERIFY(sqlite.waitForFinished(30000));
      note = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
      QVERIFY(!note.isEmpty());
    }
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), note);
    QToolTip::hideText();
    ExitMainWindow(w, r);
  }
  void aCellShowsItselfInTheStatusBarAndItsFootnoteAsATip_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("footnoted");
    QTest::addColumn<bool>("customTips");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("tip");
    QTest::newRow("area name, custom tips") << 3 << false << true << "text" << false;
    QTest::newRow("area name, plain tips") << 3 << false << false << "heading: text" << false;
    QTest::newRow("area code, custom tips") << 2 << false << true << "" << false;
    QTest::newRow("value with a footnote, custom tips") << 5 << true << true << "" << true;
    QTest::newRow("value with a footnote, plain tips") << 5 << true << false << "heading: text" << true;
    QTest::newRow("value without a footnote") << 5 << false << true << "" << false;
    QTest::newRow("area name of a footnoted row") << 3 << true << true << "text" << false;
  }

  // The grid's popup works on the row the user right-clicks: a row outside the selection becomes
  // the selected and current row first; a row inside it keeps the selection whole.
  void aRightClickedRowIsTheRowItsCommandsTake() {
    QFETCH(int, entry);
    QFETCH(bool, inSelection);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    const ui::DataGridModel& g = grid->Grid();
    // The first row of each of the two sources: one source has its information, one has none.
    int first = 1, other = 0;
    for (int row = 2; row <= g.MaxRows() && !other; ++row)
      if (g.Text(dataview::colSourceNID, row) != g.Text(dataview::colSourceNID, first)) other = row;
    QVERIFY(other > 0);
    const int clicked = inSelection ? first : other;
    if (inSelection)
      ClickRows(grid, first, other);
    else
      ClickRows(grid, first, first);
    QStringList documents;
    BindMetadataSheetWindow([&](const QString& document) { documents << document; });
    const auto unbind = qScopeGuard([] { BindMetadataSheetWindow({}); });
    const int rowsBefore = g.MaxRows();
    const QString clickedRowNId = g.Text(dataview::colRowNID, clicked);
    // What sqlite3 reads for the clicked row's source.
    QProcess sqlite;
    sqlite.start("sqlite3", {App().sDatabasePath, "SELECT ifnull(Info, '') FROM Source_en WHERE SourceNId = " +
                                                       g.Text(dataview::colSourceNID, clicked)});
    QVERIFY(sqlite.waitForFinished(30000));
    const QString info = QString::fromUtf8(sqlite.readAllStandardOutput()).chopped(1);

    QTimer::singleShot(0, [&] {
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!open) return;
      w->PopupEntries("mnu_popup_Data_View_Options")[entry]->trigger();
      open->close();
    });
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(g.index(clicked - 1, 0)).center());

    if (entry == 9) {
      // The clicked row's source, whichever row was selected before.
      if (info.isEmpty()) {
        QCOMPARE(r.ShownKeys(), QStringList{"035"});
        QVERIFY(documents.isEmpty());
      } else {
        QVERIFY(r.ShownKeys().isEmpty());
        QCOMPARE(documents, QStringList{info});
      }
    } else {
      // Delete: the clicked row goes, and with it the rest of a selection it was part of.
      QCOMPARE(g.MaxRows(), rowsBefore - (inSelection ? other : 1));
      for (int row = 1; row <= g.MaxRows(); ++row) QVERIFY(g.Text(dataview::colRowNID, row) != clickedRowNId);
    }
    ExitMainWindow(w, r);
  }
  void aRightClickedRowIsTheRowItsCommandsTake_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("inSelection");
    QTest::newRow("source information, row outside the selection") << 9 << false;
    QTest::newRow("delete, row outside the selection") << 0 << false;
    QTest::newRow("delete, row inside the selection") << 0 << true;
  }

  // Rows removed from the grid stay out of a favourite made afterwards.
  void removedRowsStayOutOfTheFavourite() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    const ui::DataGridModel& g = DataGridOf(*data)->Grid();
    // The first two rows, removed with the Delete key.
    QStringList removed;
    for (int row = 1; row <= 2; ++row)
      removed << cnQuorSel()
                     .Scalar("SELECT TimePeriodNId || ':' || AreaNId || ':' || IUSNId || ':' || SourceNId FROM Data "
                             "WHERE RowNId = ?",
                             {g.Text(dataview::colRowNID, row)})
                     .toString();
    ClickRows(DataGridOf(*data), 1, 2);
    QTest::keyClick(DataGridOf(*data), Qt::Key_Delete);
    QCOMPARE(g.MaxRows(), 24);

    // What sqlite3 reads from the favourite: the 24 rows left, none of the two removed.
    const QStringList shownBefore = GridLines(g);
    const QStringList rows = AddFavourite(*w, r, "Two series");
    QCOMPARE(rows.size(), 24);
    for (const QString& row : removed) QVERIFY2(!rows.contains(row), qPrintable(row));
    // Making the favourite only repaints the view: the removed rows stay out of it.
    while (data->Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    QCOMPARE(GridLines(g), shownBefore);
    ExitMainWindow(w, r);
  }

  // Under the most-recent filter a favourite keeps the rows the view shows: the latest period
  // of each series in each area, as sqlite3 finds them in the sample database, and no other.
  void theFavouriteKeepsOnlyTheMostRecentRowsTheViewShows() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    QTest::mouseClick(FiltersCheckOf(*data), Qt::LeftButton);
    QVERIFY(FiltersCheckOf(*data)->isChecked());
    const QStringList expected = FileRows(
        app_->sampleDatabase(),
        "SELECT D.TimePeriodNId || ':' || D.AreaNId || ':' || D.IUSNId || ':' || D.SourceNId FROM Data D JOIN "
        "Area_en A ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE D.IUSNId IN "
        "(29, 33) AND A.AreaID LIKE '002%' AND T.TimePeriod = (SELECT max(T2.TimePeriod) FROM Data D2 JOIN TimePeriod "
        "T2 ON T2.TimePeriodNId = D2.TimePeriodNId WHERE D2.IUSNId = D.IUSNId AND D2.AreaNId = D.AreaNId) ORDER BY 1");
    QVERIFY(expected.size() > 1 && expected.size() < 26);
    QCOMPARE(DataGridOf(*data)->Grid().MaxRows(), expected.size());

    QCOMPARE(AddFavourite(*w, r, "Latest values"), expected);
    QCOMPARE(r.ShownKeys(), QStringList{"frmFavourites"});
    ExitMainWindow(w, r);
  }

  // In the main window a sort by a heading runs beside the window: the window's timers run (the
  // status bar's clock is brought up to date as it ticks), the wait window's bar moves, and Esc
  // (or the toolbar's Stop) ends the sort at once with the old order and says so on the status
  // bar; a sort let run ends in its new order.
  void aSortRunsBesideTheWindowAndEscOrStopEndsIt_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("toolbar Stop") << "stop";
  }
  void aSortRunsBesideTheWindowAndEscOrStopEndsIt() {
    QFETCH(QString, how);
    SortStart start(*app_);
    QVERIFY(start.ok());
    auto& [r, w, data, before, reads] = start;
    QLabel* clock = test::StatusBar(*w)->Panel(3);
    const ui::DataGridModel& g = DataGridOf(*data)->Grid();
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    QCOMPARE(testsupport::AddSlowDown(reads->Handle()), SQLITE_OK);
    QVERIFY(ReadDataThrough(*reads, "SlowDown(2000) = 0"));
    int bar = 0;
    const auto restore = qScopeGuard([before = WindowHooksRef()] { BindWindowHooks(before); });
    {
      WindowHooks hooks = WindowHooksRef();
      hooks.setProgressValue = [&bar, shown = hooks.setProgressValue](int value) {
        ++bar;
        shown(value);
      };
      BindWindowHooks(std::move(hooks));
    }
    ui::WorkNotice::SetAfterMs(0);
    ClickValueHeading(*data);
    QVERIFY(data->Working());
    clock->setText("stale");
    // The clock's timer runs while the sort reads; the bar moves.
    while (clock->text() == "stale" || bar < 3) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QVERIFY(data->Working());
    QVERIFY2(QTime::fromString(clock->text(), InterfaceLocale().timeFormat(QLocale::ShortFormat)).isValid(),
             qPrintable(clock->text()));
    if (how == "esc") QTest::keyClick(DataGridOf(*data), Qt::Key_Escape);
    if (how == "stop") w->Toolbar1_Click(2);
    while (data->Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ui::WorkNotice::SetAfterMs(500);
    QCOMPARE(ShownOrder(g), before);
    QCOMPARE(g.Picture(5, 0), QString());
    QCOMPARE(test::StatusBar(*w)->PanelText(1), GetString("DATA WORK STOPPED"));
    // Let run, the sort ends in its order (the stopped statement has ended first).
    QuorSelReads().Finish();
    QVERIFY(reads->Execute("DROP VIEW temp.Data"));
    ClickValueHeading(*data);
    while (data->Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCOMPARE(g.Picture(5, 0), QString("ASC"));
    ExitMainWindow(w, r);
  }

  // Esc during a sort the engine cannot cut short hands the view back at once, while the
  // statement still runs: the old order, the commands enabled, "stopped" on the status bar. A sort
  // asked for right then waits, with its notice, for the stopped statement to end, and then
  // sorts whole; the main window closed while the stopped statement runs closes, and the
  // statement's late end harms nothing.
  void escHandsTheViewBackAtOnceWhileTheStoppedSortStillRuns_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("sort again") << "sort";
    QTest::newRow("close") << "close";
  }
  void escHandsTheViewBackAtOnceWhileTheStoppedSortStillRuns() {
    QFETCH(QString, then);
    SortStart start(*app_);
    QVERIFY(start.ok());
    auto& [r, w, data, before, reads] = start;
    const ui::DataGridModel& g = DataGridOf(*data)->Grid();
    // Let go when the test ends, whatever failed, before the worker is waited for.
    HeldStoppedRead held;
    QVERIFY(held.ok());
    held.Arm();
    ClickValueHeading(*data);
    QVERIFY(data->Working());
    held.WaitUntilHeld();
    QTest::keyClick(DataGridOf(*data), Qt::Key_Escape);
    // At once: the statement is still held.
    QVERIFY(!held.Released());
    QVERIFY(!data->Working());
    QVERIFY(CalculateListOf(*data)->isEnabled());
    QVERIFY(SelectedListOf(*data, 3)->isEnabled());
    QCOMPARE(test::StatusBar(*w)->PanelText(1), GetString("DATA WORK STOPPED"));
    QCOMPARE(ShownOrder(g), before);
    QCOMPARE(g.Picture(5, 0), QString());
    if (then == "close") {
      ExitMainWindow(w, r);
      QVERIFY(!held.Released());
      return;
    }
    // Asked for now, the sort waits behind the stopped statement.
    ClickValueHeading(*data);
    QVERIFY(data->Working());
    QVERIFY(!CalculateListOf(*data)->isEnabled());
    held.Release();
    while (data->Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The rows compared as read at once.
    QuorSelReads().Finish();
    sql::ReadWorker::SetRunInline(true);
    QCOMPARE(g.Picture(5, 0), QString("ASC"));
    QCOMPARE(g.MaxRows(), before.size());
    QStringList sortedIds;
    QList<double> values;
    for (int row = 1; row <= g.MaxRows(); ++row) {
      sortedIds << g.Text(dataview::colRowNID, row);
      // The value as shown, its thousands grouped.
      values << g.Text(5, row).remove(',').toDouble();
    }
    QVERIFY2(std::is_sorted(values.begin(), values.end()), qPrintable(sortedIds.join(',')));
    // The same rows: every one read, and each shown before among them.
    QVERIFY(!sortedIds.contains(QString()));
    for (const QString& id : before) QVERIFY2(id.isEmpty() || sortedIds.contains(id), qPrintable(id));
    ExitMainWindow(w, r);
  }

};

QTEST_MAIN(frmDataMainWindowTest)
#include "frmDataMainWindowTest.moc"
