// The responder answers boxes from a test's queue, per key, and records what was shown.
#include <QAccessible>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/responder/Responder.h"

using namespace qv::responder;

class ResponderTest : public QObject {
  Q_OBJECT
 private slots:
  void answersPerKeyInOrderThenWildcard();
  void unqueuedBoxIsRecordedAndCancels();
  void execTakesValueOrDrivesTheRealDialog();
  void commonDialogsReturnQueuedValues();
  void saveDialogRefusesAQuotedNameInEnglishUnbound();
  void theFileListTellsTheFolderAsItIs_data();
  void theFileListTellsTheFolderAsItIs();
  void fontDialogKeepsTheFontAsDrawn_data();
  void fontDialogKeepsTheFontAsDrawn();
};

void ResponderTest::answersPerKeyInOrderThenWildcard() {
  QVERIFY(!Injecting());
  ScopedResponder r;
  QVERIFY(Injecting());
  r.Queue("034", "Yes");
  r.Queue("034", "No");
  r.Queue("*", "OK");
  Request req;
  req.kind = "message";
  req.key = "034";
  QCOMPARE(Ask(req, {}).toString(), QString("Yes"));
  QCOMPARE(Ask(req, {}).toString(), QString("No"));
  req.key = "016";
  QCOMPARE(Ask(req, {}).toString(), QString("OK"));  // no answer of its own: the wildcard
  QCOMPARE(r.ShownKeys(), QStringList({"034", "034", "016"}));
  QCOMPARE(r.Pending(), 0);
  QVERIFY(r.Unanswered().isEmpty());
}

void ResponderTest::unqueuedBoxIsRecordedAndCancels() {
  ScopedResponder r;
  bool ranReal = false;
  Request req;
  req.key = "046";
  req.text = "no spreadsheet";
  const QVariant v = Ask(req, [&] {
    ranReal = true;
    return QVariant(1);
  });
  QVERIFY(!ranReal);  // never blocks a test
  QVERIFY(!v.isValid());
  QCOMPARE(r.Unanswered(), QStringList{"046"});
  QCOMPARE(r.Shown().size(), 1);
  QVERIFY(!r.Shown().at(0).answered);
  QCOMPARE(r.Shown().at(0).text, QString("no spreadsheet"));
}

void ResponderTest::execTakesValueOrDrivesTheRealDialog() {
  ScopedResponder r;
  QDialog dlg;
  dlg.setWindowTitle("Pick");
  auto* edit = new QLineEdit(&dlg);
  auto* ok = new QPushButton("OK", &dlg);
  connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
  r.Queue("frmPick", QDialog::Accepted);
  QCOMPARE(Exec("frmPick", &dlg), int(QDialog::Accepted));
  r.QueueAction("frmPick", [](QWidget* w) {
    w->findChild<QLineEdit*>()->setText("typed");
    w->findChild<QPushButton*>()->click();
    return QVariant();
  });
  QCOMPARE(Exec("frmPick", &dlg), int(QDialog::Accepted));
  QCOMPARE(edit->text(), QString("typed"));
  QCOMPARE(Exec("frmPick", &dlg), int(QDialog::Rejected));  // nothing left: cancelled
  QCOMPARE(r.Shown().at(0).title, QString("Pick"));
  QCOMPARE(r.Unanswered(), QStringList{"frmPick"});
}

void ResponderTest::commonDialogsReturnQueuedValues() {
  ScopedResponder r;
  r.Queue("open", "/tmp/a.mdb");
  r.Queue("many", QStringList{"/a", "/b"});
  r.Queue("font", QFont("Arial", 12));
  r.Queue("colour", QColor(1, 2, 3));
  r.Queue("save", QVariant());  // cancelled
  QCOMPARE(GetOpenFileName("open", nullptr, "Open", "/tmp", "*.mdb"), QString("/tmp/a.mdb"));
  QCOMPARE(GetOpenFileNames("many", nullptr, "Open"), QStringList({"/a", "/b"}));
  QCOMPARE(GetFont("font", nullptr, QFont())->pointSize(), 12);
  QCOMPARE(*GetColor("colour", nullptr, Qt::red), QColor(1, 2, 3));
  QVERIFY(GetSaveFileName("save", nullptr, "Save").isEmpty());
  QVERIFY(!GetColor("colour", nullptr, Qt::red).has_value());  // nothing queued: cancelled
  QCOMPARE(r.Shown().at(0).details.value("filter").toString(), QString("*.mdb"));
  QCOMPARE(r.Shown().at(0).kind, QString("open-file"));
}

// With no box bound (the editor control alone), the save dialog's refusal is a warning box of
// its own, in English, over the dialog that stays open.
void ResponderTest::saveDialogRefusesAQuotedNameInEnglishUnbound() {
  QTemporaryDir folder;
  ScopedResponder r;
  r.Queue(kQuotedNameKey, "OK");
  bool stayedOpen = false;
  r.QueueAction("save", [&](QWidget* w) {
    auto* edit = w ? w->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!edit) return QVariant();
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return QVariant();
    QTest::keyClicks(edit, "Notes \"q\".htm");
    QTest::keyClick(edit, Qt::Key_Return);
    stayedOpen = w->isVisible();
    edit->clear();
    QTest::keyClicks(edit, "Notes q.htm");
    QTest::keyClick(edit, Qt::Key_Return);
    return QVariant();
  });
  QCOMPARE(GetSaveFileName("save", nullptr, "Export", folder.path(), "Web page (*.htm)"),
           folder.path() + "/Notes q.htm");
  QVERIFY(stayedOpen);
  QCOMPARE(r.ShownKeys(), (QStringList{"save", kQuotedNameKey}));
  QCOMPARE(r.Shown().at(1).title, QString("Export"));
  QVERIFY(r.Shown().at(1).text.startsWith("Please type the file name without double quotes"));
}

// What a screen reader is told of the save dialog's list of the folder's files: a row for each
// entry the dialog shows (its files of the pattern and its folders), named as the file system
// names them, and no cell the list does not have (the toolkit warns of each one it is asked
// for), in an empty folder and in fuller ones.
void ResponderTest::theFileListTellsTheFolderAsItIs_data() {
  QTest::addColumn<QStringList>("entries");  // a trailing "/" makes a folder
  QTest::newRow("empty folder") << QStringList{};
  QTest::newRow("one file") << QStringList{"Mine.twf"};
  QTest::newRow("files, a folder and a file of another pattern")
      << QStringList{"A.twf", "B.twf", "C.twf", "D.twf", "E.twf", "Sub/", "notes.txt"};
}

void ResponderTest::theFileListTellsTheFolderAsItIs() {
  QFETCH(QStringList, entries);
  QTest::failOnWarning(QRegularExpression("^QAccessible"));
  QTemporaryDir folder;
  for (const QString& e : entries) {
    if (e.endsWith('/')) {
      QVERIFY(QDir(folder.path()).mkdir(e.chopped(1)));
    } else {
      QFile f(folder.filePath(e));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
  }
  // What the file system holds that the dialog shows: the folders and the files of the pattern.
  QStringList expected = QDir(folder.path()).entryList(QStringList{"*.twf"}, QDir::Files) +
                         QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  expected.sort();
  ScopedResponder r;
  QStringList told;
  QString fault;
  r.QueueAction("save", [&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) return QVariant();
    dialog->setViewMode(QFileDialog::List);
    dialog->show();
    auto* list = dialog->findChild<QListView*>("listView");
    if (!list) {
      fault = "no list of files";
      return QVariant();
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    // The folder is read beside the dialog: its rows are there once the list tells as many.
    if (!QTest::qWaitFor([&] { return iface && iface->childCount() == expected.size(); }, 5000))
      fault = QString("the list tells %1 rows").arg(iface ? iface->childCount() : -1);
    for (int i = 0; i < (iface ? iface->childCount() : 0); ++i) {
      QAccessibleInterface* row = iface->child(i);
      if (!row) {
        fault = QString("row %1 of %2 tells nothing").arg(i).arg(iface->childCount());
        continue;
      }
      told << row->text(QAccessible::Name);
      if (row->parent() != iface || iface->indexOfChild(row) != i) fault = "a row out of its place";
    }
    dialog->reject();
    return QVariant();
  });
  QVERIFY(GetSaveFileName("save", nullptr, "Save Layout", folder.filePath("Default.twf"), "Layouts (*.twf)").isEmpty());
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
  told.sort();
  QCOMPARE(told, expected);
}

// The real font dialog, accepted as it opens: the bold font given comes back bold and upright
// under the family name it was given, with Qt's own texts in English and in French (whose name
// for the weight, "Gras", no face lists), for a family the system has and for one it only
// substitutes ("Arial").
void ResponderTest::fontDialogKeepsTheFontAsDrawn_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("family");
  for (const char* language : {"", "fr"})
    for (const char* family : {"DejaVu Sans", "Arial"})
      QTest::addRow("%s %s", *language ? language : "en", family) << QString(language) << QString(family);
}

void ResponderTest::fontDialogKeepsTheFontAsDrawn() {
  QFETCH(QString, language);
  QFETCH(QString, family);
  if (!QFontDatabase::families().contains(QFontInfo(QFont(family)).family())) QSKIP("no face draws this family here");
  if (family == "Arial" && QFontInfo(QFont(family)).family() == family)
    QSKIP("Arial itself is installed: nothing is substituted");
  QTranslator qtTexts;
  if (!language.isEmpty()) {
    QVERIFY(qtTexts.load(QLocale(language), "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qtTexts);
  }
  const auto dropTexts = qScopeGuard([&] { QCoreApplication::removeTranslator(&qtTexts); });
  ScopedResponder r;
  QFont opened;
  r.QueueAction("font", [&opened](QWidget* w) {
    auto* dialog = qobject_cast<QFontDialog*>(w);
    if (!dialog) return QVariant();
    opened = dialog->currentFont();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return QVariant();
  });
  QFont bold(family, 13);
  bold.setBold(true);
  const std::optional<QFont> chosen = GetFont("font", nullptr, bold);
  QVERIFY(chosen.has_value());
  QCOMPARE(opened.family(), QFontInfo(bold).family());
  QCOMPARE(chosen->family(), family);
  QVERIFY(chosen->bold());
  QVERIFY(!chosen->italic());
  QCOMPARE(chosen->pointSize(), 13);
}

QTEST_MAIN(ResponderTest)
#include "ResponderTest.moc"
