// The save dialogs refuse a file name typed with double quotes, which Qt's own dialog would take
// for a list of names and save elsewhere: each way of asking for a file to save, driven by keys
// in the real dialog, shows the box in the interface language and stays open; the name typed
// again without quotes is saved where typed. No source shows a save dialog another way.
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"
#include "support/StateReset.h"
#include "support/TextLanguage.h"
#include "ui/SaveFileNames.h"

using namespace qv;
using qv::responder::ScopedResponder;

namespace {

using Ask = std::function<QString(const QString& folder)>;

// Types `name` into the dialog's name box and presses Return, as a user does.
void TypeName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

class SaveDialogsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void quotedNameIsRefused_data() {
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("saved");
    // The plain dialog: the calculation wizard's database, the editor's export, the map
    // wizard's palette, the layout file.
    QTest::newRow("GetSaveFileName") << Ask([](const QString& folder) {
      return responder::GetSaveFileName("Save", nullptr, "Save", folder, "Database (*.mdb)");
    }) << "Births \"2019\".mdb" << "Births 2019.mdb" << "Births 2019.mdb";
    // The map's project export, which answers an existing file itself.
    QTest::newRow("without the overwrite question") << Ask([](const QString& folder) {
      return responder::GetSaveFileName("Save", nullptr, "Save", folder, "Project (*.apr)", false);
    }) << "My map \"q\".apr" << "My map q.apr" << "My map q.apr";
    // The data view's Save As: several types, the chosen one's extension added by the dialog.
    QTest::newRow("AskSaveDialog") << Ask([](const QString& folder) {
      responder::Request request;
      request.kind = "save-file";
      request.key = "Save";
      request.title = "Save As";
      request.text = folder;
      return responder::AskSaveDialog(request, nullptr, [](QFileDialog& dialog) {
               dialog.setNameFilters({"Web Page (*.htm *.html)", "Text (*.txt)"});
               dialog.setDefaultSuffix("htm");
             }).toString();
    }) << "\"Page\" \"Two\"" << "Page" << "Page.htm";
    // The report's and the slides' Save As, which add their extension afterwards.
    QTest::newRow("AskSaveFileName") << Ask([](const QString& folder) {
      return AskSaveFileName("Save", nullptr, "Save As", folder, "Workbook (*.xlsx)", ".xlsx");
    }) << "Summary \"Uneven\"" << "Summary Uneven" << "Summary Uneven.xlsx";
  }

  void quotedNameIsRefused() {
    QFETCH(Ask, ask);
    QFETCH(QString, quoted);
    QFETCH(QString, plain);
    QFETCH(QString, saved);
    test::AppFixture app;
    QVERIFY(app.ok());
    App().sAppPath = app.appDir();
    QVERIFY(ReadQuorINIFile());
    test::UseTextLanguage("French [fr]");
    QTemporaryDir folder;
    ScopedResponder r;
    bool stayedOpen = false;
    r.Queue(responder::kQuotedNameKey, "OK");
    r.QueueAction("Save", [&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog) return QVariant();
      dialog->show();
      if (!QTest::qWaitForWindowExposed(dialog)) return QVariant();
      TypeName(dialog, quoted);
      stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
      TypeName(dialog, plain);
      return QVariant();
    });
    const QString chosen = ask(folder.path());
    QVERIFY(stayedOpen);
    QCOMPARE(r.ShownKeys(), (QStringList{"Save", responder::kQuotedNameKey}));
    QCOMPARE(r.Shown().at(1).text, GetString(responder::kQuotedNameKey));
    QVERIFY(r.Shown().at(1).text.startsWith("Veuillez saisir le nom du fichier sans guillemets"));
    QCOMPARE(chosen, folder.path() + "/" + saved);
  }

  // Every save dialog goes through the ones above.
  void noOtherSaveDialog() {
    const QString src = qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/src";
    QVERIFY(QFile::exists(src + "/platform/responder/Responder.cpp"));
    const QRegularExpression other(R"(QFileDialog::getSaveFileName|AcceptSave)");
    QStringList found;
    QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.endsWith("/platform/responder/Responder.cpp")) continue;
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      if (other.match(QString::fromUtf8(f.readAll())).hasMatch()) found << path.mid(src.size() + 1);
    }
    QCOMPARE(found, QStringList());
  }
};

QTEST_MAIN(SaveDialogsTest)
#include "SaveDialogsTest.moc"
