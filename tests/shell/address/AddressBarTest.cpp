// The address bar: the start-up fill, choosing and typing addresses, and the order in which a
// change of database resets the step windows and the selection.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/State.h"
#include "core/Navigation.h"
#include "shell/AddressBar.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// Records what the address bar asks of the main window, in order.
class FakeHost : public IAddressBarHost {
 public:
  QStringList calls;
  bool openResult = true;
  bool languageAfterOpen = true;

  bool OpenDatabase(const QString& path) override {
    calls << "open " + path;
    if (openResult) {
      App().sDatabasePath = path;
      App().bLanguageInDatabase = languageAfterOpen;
    } else {
      calls << "message 316";
    }
    return openResult;
  }
  void SetStepButtonNormal(int step) override { calls << QString("normal %1").arg(step); }
  void UnloadStepWindow(const QString& name) override { calls << "unload " + name; }
  void ClearSelectionTables() override { calls << "clear selection"; }
  void DisableBackForward() override { calls << "back/forward off"; }
  void SetBannerVisible(bool v) override { calls << QString("banner %1").arg(v); }
  void GoToIndicatorsStep() override { calls << "indicators"; }
  void SetSaveAsEnabled(bool e) override { calls << QString("save as %1").arg(e); }
  void ShowStartPage() override { calls << "start page"; }
  void ShowLanguageWindow() override { calls << "language window"; }
  void ShowMessage(const QString& key) override { calls << "message " + key; }
  void SetWaitCursor(bool) override {}
};

// The entries of the box's drop-down list a screen reader is told are focused, by their text.
// The address box filled as at start-up, shown in an active window, its first entry current.
bool ShownFilledOnItsFirstEntry(AddressBar& bar, QComboBox& box) {
  bar.FillAtStartup();
  box.show();
  box.activateWindow();
  if (!QTest::qWaitForWindowActive(&box)) return false;
  box.setCurrentIndex(0);
  return true;
}

QStringList FocusedEntries(QComboBox& box) {
  QStringList focused;
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box.view());
  for (int i = 0; list && i < list->childCount(); ++i)
    if (QAccessibleInterface* entry = list->child(i); entry && entry->state().focused)
      focused << entry->text(QAccessible::Name);
  return focused;
}

const QStringList kReset = {"normal 0",       "unload FRMINDICATORS", "unload FRMTIME",  "unload FRMAREAS",
                            "unload FRMDATA", "clear selection",      "back/forward off"};

}  // namespace

class AddressBarTest : public qv::test::QtStateTest {
  Q_OBJECT

  QTemporaryDir dir;
  QString data;

  void Touch(const QString& name) {
    QFile f(data + "/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }

 private slots:
  void initTestCase() { data = dir.path() + "/Data"; }
  void init() {
    QtStateTest::init();
    AppState& a = App();
    a.sAppPath = dir.path();
    SettingsRef().sDataFolder = "Data";
    SettingsRef().sLocalAddressCaption = "qv";
    SettingsRef().sProductName = "Quorvel";
    SettingsRef().sProductVersion = "6.0";
    SettingsRef().sDefaultDatabase = "No database";
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    for (const char* n : {"Sample.mdb", "QuorSel.mdb", "gallery.MDB", "x.mdb.bak", "UPPER.MDB", "notes.txt", ".keep"})
      Touch(n);
  }

  void startupFill_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text");
    // Databases only ("*.mdb" in any case), never the working or gallery database, a backup
    // with a further extension, a note or the folder's hidden marker.
    const QString s = "qv://Quorvel 6.0/Sample.mdb", u = "qv://Quorvel 6.0/UPPER.MDB";
    QTest::newRow("open data-folder database") << QString("%DATA%/Sample.mdb") << QStringList{s, u} << 0 << "";
    QTest::newRow("database elsewhere") << QString("/elsewhere/My.mdb") << QStringList{s, u, "/elsewhere/My.mdb"} << 2
                                        << "";
    QTest::newRow("no database") << QString("NO DATABASE") << QStringList{s, u} << -1 << "NO DATABASE";
  }
  void startupFill() {
    QFETCH(QString, database);
    database.replace("%DATA%", data);
    const StartupFill fill = StartupAddressFill(data, database);
    QFETCH(QStringList, entries);
    QCOMPARE(fill.entries, entries);
    QTEST(fill.selected, "selected");
    QTEST(fill.text, "text");
  }

  void typedNamesAndAddressesOpenTheDataFolderFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("name without extension") << "sample";
    QTest::newRow("address with another version") << "qv://Quorvel 9.9/Sample.mdb";
  }
  void typedNamesAndAddressesOpenTheDataFolderFile() {
    QComboBox box;
    FakeHost host;
    AddressBar bar(&box, &host);
    bar.FillAtStartup();
    QVERIFY(host.calls.isEmpty());  // filling selects an entry without opening it
    QFETCH(QString, typed);
    box.setEditText(typed);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(host.calls.value(0), "open " + data + "/Sample.mdb");
    // The step windows and the selection go only after the new database opened.
    QCOMPARE(host.calls.mid(1, kReset.size()), kReset);
    QCOMPARE(host.calls.mid(1 + kReset.size()), (QStringList{"banner 1", "indicators", "save as 0"}));
    QVERIFY(App().bDatabaseReady);
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QCOMPARE(NavigationStateRef().sNavigationHistory, QStringList{QString()});
  }

  void refusedFiles_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("openResult");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("invalid database: 316, nothing else")
        << data + "/Sample.mdb" << false << QStringList{"open " + data + "/Sample.mdb", "message 316"};
    // Typed text always gets ".mdb"; other callers may hand over any name.
    QTest::newRow("not a database name: 025 only") << "direct:notes.txt" << true << QStringList{"message 025"};
    // A file that is not there is refused as a wrong name is: the open database keeps its
    // selection and its steps.
    QTest::newRow("missing file: 025 only") << "/nowhere/Gone.mdb" << true << QStringList{"message 025"};
    QTest::newRow("missing data-folder name: 025 only") << "Gone" << true << QStringList{"message 025"};
  }
  void refusedFiles() {
    QComboBox box;
    FakeHost host;
    QFETCH(bool, openResult);
    host.openResult = openResult;
    AddressBar bar(&box, &host);
    App().bDatabaseReady = true;
    NavigationStateRef().sNavigationHistory = QStringList{"frmIndicators", "frmTime"};
    QFETCH(QString, typed);
    if (typed.startsWith("direct:")) {
      bar.LoadNewMDB(typed.mid(7));
    } else {
      box.setEditText(typed);
      QTest::keyClick(box.lineEdit(), Qt::Key_Enter);
    }
    QTEST(host.calls, "calls");
    QVERIFY(App().bDatabaseReady);
    QCOMPARE(NavigationStateRef().sNavigationHistory.size(), 2);
  }

  void languageMissingOffersTheMismatchWindow() {
    QComboBox box;
    FakeHost host;
    host.languageAfterOpen = false;
    AddressBar bar(&box, &host);
    bar.FillAtStartup();
    box.setCurrentIndex(0);
    emit box.activated(0);
    QCOMPARE(host.calls, (QStringList{"open " + data + "/Sample.mdb", "language window"}));
  }

  void nameOfListedFileOpensByItsPath() {
    QComboBox box;
    FakeHost host;
    AddressBar bar(&box, &host);
    bar.FillAtStartup();
    QDir::setCurrent(dir.path());  // "Sample.mdb" is no file here: only the data folder has it
    bar.LoadNewMDB("Sample.mdb");
    QCOMPARE(host.calls.value(0), "open " + data + "/Sample.mdb");
  }

  void clickWhileFillingOpensNothing() {
    QComboBox box;
    FakeHost host;
    AddressBar bar(&box, &host);
    bar.FillAtStartup();
    bar.SetFilling(true);
    emit box.activated(0);
    box.setEditText("Sample");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QVERIFY(host.calls.isEmpty());
  }

  // The drop-down list is where the user is only while it is open: closed, none of its entries
  // is told as focused, and opened again it has the box's entry current.
  void onlyTheOpenListReportsAFocusedEntry() {
    QComboBox box;
    FakeHost host;
    AddressBar bar(&box, &host);
    QVERIFY(ShownFilledOnItsFirstEntry(bar, box));
    const QString first = box.itemText(0), second = box.itemText(1);
    QCOMPARE(FocusedEntries(box), QStringList());
    box.showPopup();
    QTRY_VERIFY(box.view()->isVisible());
    QCOMPARE(FocusedEntries(box), QStringList{first});
    QTest::keyClick(box.view(), Qt::Key_Down);
    QCOMPARE(FocusedEntries(box), QStringList{second});
    box.hidePopup();
    QTRY_VERIFY(!box.view()->isVisible());
    QTRY_COMPARE(FocusedEntries(box), QStringList());
    box.setCurrentIndex(1);
    box.showPopup();
    QTRY_VERIFY(box.view()->isVisible());
    QCOMPARE(FocusedEntries(box), QStringList{second});
    QTest::keyClick(box.view(), Qt::Key_Escape);
    QTRY_VERIFY(!box.view()->isVisible());
    QTRY_COMPARE(FocusedEntries(box), QStringList());
    QCOMPARE(box.currentIndex(), 1);
    QVERIFY(host.calls.isEmpty());
  }

  // An entry chosen in the open list opens its database: the list, closing, must not lose the
  // entry it is choosing.
  void anEntryChosenInTheOpenListOpensItsDatabase() {
    QComboBox box;
    FakeHost host;
    AddressBar bar(&box, &host);
    QVERIFY(ShownFilledOnItsFirstEntry(bar, box));
    const QString second = box.itemText(1);
    QVERIFY(!second.isEmpty());
    box.showPopup();
    QTRY_VERIFY(box.view()->isVisible());
    QTest::keyClick(box.view(), Qt::Key_Down);
    QTest::keyClick(box.view(), Qt::Key_Return);
    QTRY_VERIFY(!box.view()->isVisible());
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(box.currentText(), second);
    QVERIFY2(host.calls.filter(QStringLiteral("open ")).size() == 1, qPrintable(host.calls.join(" | ")));
    QVERIFY(host.calls.first().startsWith(QStringLiteral("open ")));
    QVERIFY(!host.calls.first().endsWith(box.itemText(0).section(QLatin1Char('/'), -1)));
  }

  void layout() {
    // Label at 0..60 px, window 800 px, Go button 30 px, box 22 px high.
    const AddressBarLayout l = ResizeAddressBarControls(QRect(0, 0, 60, 20), 22, 30, 800);
    QCOMPARE(l.box, QRect(66, 1, 800 - 66 - 30 - 8, 22));
    QCOMPARE(l.go.left(), 66 + l.box.width());
    QCOMPARE(l.go.size(), QSize(30, 22));
    QCOMPARE(l.go.top(), l.box.top());
  }
};

QTEST_MAIN(AddressBarTest)
#include "AddressBarTest.moc"
