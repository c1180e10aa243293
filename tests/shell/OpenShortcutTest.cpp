// Ctrl+O pressed in the main window opens the Open dialog, whichever interface language
// captions the File menu.
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/RecordingMenuTargets.h"
#include "support/StateReset.h"
#include "ui/LocalizeMenus.h"

using namespace qv;

// Each data row builds its own application fixture, loads one language's texts, captions a
// frmMain's menus from them and sends it the key press, while a scoped responder answers in the
// dialog's place.
class OpenShortcutTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void controlOOpensTheOpenDialog_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << "English [en]"
                             << "&Open...";
    QTest::newRow("French") << "French [fr]"
                            << "&Ouvrir...";
  }
  void controlOOpensTheOpenDialog() {
    QFETCH(QString, language);
    QFETCH(QString, caption);
    test::AppFixture app;
    QVERIFY(app.ok());
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("app/Data"));
    App().sAppPath = root.path() + "/app";
    SettingsRef().sDataFolder = "Data";
    SettingsRef().sEnglishColumn = "English [en]";
    App().sLanguageCode = language;
    FillLanguageArray();
    ReadTranslateFile();
    // Declared before the window, which is handed its address, so it is destroyed after the
    // window.
    RecordingMenuTargets targets;
    targets.documentsFolder = root.path();
    frmMain w;
    w.SetTargets(&targets);
    LocalizeMenus(w, [](const QString& key) { return GetString(key); });
    QAction* open = test::Menu(w, "mnuFileOpen");
    QVERIFY(open);
    // Shows that the row's language really reached the menu; otherwise the French row could pass
    // on an English caption.
    QCOMPARE(open->text(), caption);
    w.show();
    w.activateWindow();
    // Qt matches a shortcut only in the active window, so the key press has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    responder::ScopedResponder r;
    // Queued before the key press, because keyClick delivers the key before it returns.
    r.Queue("mnuFileOpen", QVariant());  // the user cancels the dialog
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    // Exact equality also fails on a second dialog or an extra message.
    QCOMPARE(r.ShownKeys(), QStringList{"mnuFileOpen"});
    ReleaseLanguageTexts();
  }
};

QTEST_MAIN(OpenShortcutTest)
#include "OpenShortcutTest.moc"
