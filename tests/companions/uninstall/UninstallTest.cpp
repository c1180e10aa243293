// The uninstall program's window and work in a temporary home, data, cache and registry: what
// it removes for a product, what it refuses (a forged record naming the home folder or another
// folder that is not the product's, a symbolic link out of the tree, a name that would leave
// its folder), and that a failure is told as one, never under the success message.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "companions/uninstall/Uninstaller.h"
#include "companions/uninstall/frmUninstall.h"
#include "platform/registry/Registry.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"

using namespace qv;
using namespace qv::companions;

namespace {

// This name is a prefix of "Survey 20", the neighbour product that init() sets up beside it. Any
// removal that matched by prefix instead of by the whole name would take the neighbour's files
// too, and the checks on "Survey 20" would fail.
const QString kName = QStringLiteral("Survey 2");

// Creates the missing parent folders, writes one byte and sets the mode last, so that a file meant
// to be read-only can still be written first. A failed check in here marks the running test as
// failed but returns only from this helper.
void MakeFile(const QString& path, mode_t mode = 0644) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
  f.write("x");
  f.close();
  QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

}  // namespace

// Qt Test runs init(), one test and cleanup() in turn, once for each data row, so every run starts
// from a complete, freshly installed product in its own temporary tree. The tests then either
// drive the window in this process through RunUninstall() or start the real program as a child,
// and afterwards look at the files, the registry and the text that was shown. Both ways find the
// temporary tree through the environment variables that init() sets.
class UninstallTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> temp;
  // All are absolute paths below t and are set anew by init(), so they hold nothing usable before
  // it has run.
  QString t, home, install, outside, cacheRoot, userApps, systemApps, desktop;
  // The values from before the test, by variable name. A null value means that the variable was
  // not set, which is different from set but empty.
  QHash<QByteArray, QByteArray> savedEnv;

  // Only the first call for a name in a test saves the old value. A test may therefore set a
  // variable again after init() has done so, and cleanup() still restores the value from before
  // the test.
  void SetEnv(const char* name, const QString& value) {
    if (!savedEnv.contains(name)) savedEnv.insert(name, qgetenv(name));
    qputenv(name, value.toLocal8Bit());
  }

  // The default value name is the one an installation record uses; the settings keys pass their
  // own.
  void SetKey(const QString& key, const QString& value, const QString& name = "Install Location") {
    QVERIFY(registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, key, name, value).ok());
  }

  QString Key(const QString& key, const QString& name) {
    return registry::GetRegistryValue(registry::HKEY_LOCAL_MACHINE, key, name, "<none>");
  }

  // Runs the window with the final box answered; returns the exit code and what the box said.
  int RunUninstall(const QString& name, QString* text, QString* title = nullptr, QString* label = nullptr) {
    // The responder is declared before the window, so it is in place when the window runs and
    // outlives it. Without an answer queued, the final box would have nobody to close it.
    responder::ScopedResponder r;
    // Runs while the window is in its event handling, so the caption is read as the user would see
    // it. If no frmUninstall is active at that moment, the cast gives null and the label stays
    // empty.
    r.QueueAction("frmUninstall", [&](QWidget*) {
      if (label)
        if (auto* w =
                qobject_cast<frmUninstall*>(QApplication::activeWindow() ? QApplication::activeWindow() : nullptr))
          *label = w->lblCaption()->text();
      return QVariant();
    });
    frmUninstall window;
    const int code = window.Run(name);
    // Falls back to the caption left after the run when the action could not read it from an
    // active window.
    if (label && label->isEmpty()) *label = window.lblCaption()->text();
    // The last box is the one that counts. With no box at all, the text becomes "<no box>", so a
    // test fails on a readable comparison instead of calling last() on an empty list.
    const QList<responder::Request> shown = r.Shown();
    *text = shown.isEmpty() ? QString("<no box>") : shown.last().text;
    if (title) *title = shown.isEmpty() ? QString() : shown.last().title;
    return code;
  }

 private slots:
  void init() {
    temp = std::make_unique<QTemporaryDir>();
    // Resolves symbolic links in the temporary path itself, so that the paths built from t are
    // already in canonical form when they are compared with the messages.
    t = QFileInfo(temp->path()).canonicalFilePath();
    home = t + "/home";
    install = t + "/opt/Survey";
    outside = t + "/outside";
    cacheRoot = t + "/cache/QuorvelCache";
    desktop = home + "/Desktop";
    userApps = home + "/.local/share/applications";
    systemApps = t + "/usr/share/applications";
    for (const QString& d : {home, desktop, userApps, systemApps, outside, cacheRoot}) QVERIFY(QDir().mkpath(d));
    // The variables must be set before the SetKey() calls below, which would otherwise write to
    // the registry of the user who runs the tests.
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + "/.config");
    SetEnv("XDG_DATA_HOME", home + "/.local/share");
    SetEnv("XDG_CACHE_HOME", home + "/.cache");
    SetEnv("XDG_DATA_DIRS", t + "/usr/share");
    SetEnv("QUORVEL_CACHE_ROOT", cacheRoot);
    SetEnv("QUORVEL_REGISTRY", t + "/registry.ini");

    // The installed product, with a read-only file and folder and links out of the tree.
    MakeFile(install + "/Quorvel", 0755);
    MakeFile(install + "/QV.ini", 0444);
    MakeFile(install + "/Lang/QV_en.mdb");
    MakeFile(install + "/Data/Locked/Sample.mdb");
    // The folder loses its write permission only after its file exists. Deleting an entry needs
    // write permission on the folder that holds it, so for an ordinary user the removal has to
    // change this mode first.
    QCOMPARE(::chmod(QFile::encodeName(install + "/Data/Locked").constData(), 0555), 0);
    MakeFile(outside + "/keep.txt");
    // One link to a folder and one to a file. A removal that followed the first instead of
    // deleting the link would empty the outside folder, which the check on keep.txt would show.
    QVERIFY(QFile::link(outside, install + "/Data/escape"));
    QVERIFY(QFile::link(outside + "/keep.txt", install + "/keep-link.txt"));
    MakeFile(cacheRoot + "/" + kName + "/Temp/work.tmp");
    MakeFile(cacheRoot + "/Survey 20/Temp/work.tmp");  // another product
    for (const QString& f : {desktop, userApps, systemApps}) {
      MakeFile(f + "/" + kName + ".desktop");
      MakeFile(f + "/Survey 20.desktop");
    }
    // The recorded path ends in a separator, while the tests compare with the path without one, so
    // both forms have to lead to the same folder.
    SetKey(Uninstaller::InstallRecordKey(kName), install + "/");
    SetKey(Uninstaller::SettingsKey(kName), "/x", "Language Path");
    // A subkey with its own value, so that removing the settings has to take the whole branch and
    // not just the values directly in the product's key.
    SetKey(Uninstaller::SettingsKey(kName) + "\\Options", "1", "Sound");
    SetKey(Uninstaller::SettingsKey("Survey 20"), "/y", "Language Path");
  }

  // Runs after a failed test as well. The order matters: the permissions are opened first, then
  // the folder is deleted, and the environment is restored last.
  void cleanup() {
    // Read-only folders left by a refusal must not stop the temporary folder's removal.
    QProcess::execute("chmod", {"-R", "u+rwx", t});
    temp.reset();
    for (auto it = savedEnv.cbegin(); it != savedEnv.cend(); ++it) {
      if (it.value().isNull())
        qunsetenv(it.key().constData());
      else
        qputenv(it.key().constData(), it.value());
    }
    // Emptied so that the next init() saves the current values again.
    savedEnv.clear();
  }

  // The plain case, in which all that init() installed can be removed. Each check for something
  // gone is paired with one for the neighbour product or a link's target that must remain.
  void removesWhatIsTheProducts() {
    QString text, title, label;
    QCOMPARE(RunUninstall(kName, &text, &title, &label), 0);
    QCOMPARE(title, kName + " UnInstall");
    QVERIFY2(text.startsWith(kName + " successfully uninstalled."), qPrintable(text));
    QCOMPARE(label, "Please wait while the setup removes " + kName + " from your system.");

    QVERIFY(!QFileInfo::exists(install));
    QVERIFY(!QFileInfo::exists(cacheRoot + "/" + kName));
    for (const QString& f : {desktop, userApps, systemApps}) {
      QVERIFY(!QFileInfo::exists(f + "/" + kName + ".desktop"));
      QVERIFY(QFileInfo::exists(f + "/Survey 20.desktop"));
    }
    QCOMPARE(Key(Uninstaller::InstallRecordKey(kName), "Install Location"), QString("<none>"));
    QCOMPARE(Key(Uninstaller::SettingsKey(kName), "Language Path"), QString("<none>"));
    QCOMPARE(Key(Uninstaller::SettingsKey(kName) + "\\Options", "Sound"), QString("<none>"));
    // Other products and what the links pointed at stay.
    QCOMPARE(Key(Uninstaller::SettingsKey("Survey 20"), "Language Path"), QString("/y"));
    QVERIFY(QFileInfo::exists(cacheRoot + "/Survey 20/Temp/work.tmp"));
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));
    // The message says what went.
    for (const QString& part :
         {"the installation folder " + install, QString("the cache folder"), "the launcher " + desktop,
          "the settings HKEY_LOCAL_MACHINE\\Software\\QUORVEL\\" + kName})
      QVERIFY2(text.contains(part), qPrintable(text));
  }

  // Without one root named for both, the user's folder (with the user's data) and its work
  // folder (with the caches) go, each only for this product.
  void removesTheCacheFolderAndItsWorkFolder() {
    // Replaces the root set by init(). The name is already in savedEnv, so the original value is
    // not lost.
    SetEnv("QUORVEL_CACHE_ROOT", QString());
    const QString data = home + "/.local/share/Quorvel";
    const QString work = home + "/.cache/Quorvel/QuorvelCache";
    // Both roots get a folder for each product. For the first root,
    // home/.local/share/Quorvel/Survey 2 must go while home/.local/share/Quorvel/Survey 20 stays.
    for (const QString& root : {data, work}) {
      MakeFile(root + "/" + kName + "/Data/Saved.mdb");
      MakeFile(root + "/Survey 20/Pref.ini");
    }
    QString text;
    QCOMPARE(RunUninstall(kName, &text), 0);
    for (const QString& root : {data, work}) {
      QVERIFY2(!QFileInfo::exists(root + "/" + kName), qPrintable(root));
      QVERIFY2(QFileInfo::exists(root + "/Survey 20/Pref.ini"), qPrintable(root));
    }
    for (const QString& part : {"the cache folder " + data + "/" + kName, "the work folder " + work + "/" + kName})
      QVERIFY2(text.contains(part), qPrintable(text));
    // The root named by QUORVEL_CACHE_ROOT in the other tests is not these.
    QVERIFY(QFileInfo::exists(cacheRoot + "/" + kName));
  }

  // Qt Test calls this before init() has made the folder for the row, so t cannot be used here.
  // The rows carry "%T" instead, and the test body replaces it. The second column is part of the
  // message, so a row passes only when the refusal gives the expected reason.
  void forgedOrUnprovableRecordsAreRefused_data() {
    QTest::addColumn<QString>("recorded");  // "%T" is the temporary root
    QTest::addColumn<QString>("told");
    QTest::newRow("the home folder") << "%T/home"
                                     << "is the home folder";
    QTest::newRow("the home folder, with a separator") << "%T/home/"
                                                       << "is the home folder";
    // The temporary root is the parent of home, so removing it would take the home folder along.
    QTest::newRow("a folder that holds the home folder") << "%T"
                                                         << "holds the home folder";
    QTest::newRow("the root folder") << "/"
                                     << "is the root folder";
    // The outside folder exists but holds just keep.txt, so the missing program is what tells it
    // from an installation.
    QTest::newRow("a folder without the program") << "%T/outside"
                                                  << "does not hold the program Quorvel";
    // The link leads to the real installation, yet the record is refused because the named path is
    // itself a link.
    QTest::newRow("a link to the installation folder") << "%T/opt/link"
                                                       << "is a symbolic link";
    QTest::newRow("a relative path") << "opt/Survey"
                                     << "is not a full path";
    QTest::newRow("the user's data folder") << "%T/home/.local/share"
                                            << "is or holds a standard folder";
  }
  void forgedOrUnprovableRecordsAreRefused() {
    QFETCH(QString, recorded);
    QFETCH(QString, told);
    recorded.replace("%T", t);
    // Made for every row, although only the link row names it.
    QVERIFY(QFile::link(install, t + "/opt/link"));
    // A forged folder holding the program must still not go when it is the home folder.
    MakeFile(home + "/Quorvel", 0755);
    // Overwrites the valid record from init(), leaving the product with just the forged one.
    SetKey(Uninstaller::InstallRecordKey(kName), recorded);
    QString text;
    // Exit code 1 means that part of the work was done and part was refused or failed.
    QCOMPARE(RunUninstall(kName, &text), 1);
    QVERIFY2(text.startsWith(kName + " was not completely uninstalled."), qPrintable(text));
    QVERIFY2(!text.contains("successfully"), qPrintable(text));
    QVERIFY2(text.contains(told), qPrintable(text));
    // Nothing of the named folder went; the rest of the product did.
    for (const QString& kept :
         QStringList{home + "/Quorvel", outside + "/keep.txt", install + "/Quorvel", desktop + "/Survey 20.desktop"})
      QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    QVERIFY(!QFileInfo::exists(cacheRoot + "/" + kName));
    QVERIFY(!QFileInfo::exists(desktop + "/" + kName + ".desktop"));
  }

  // Each name would point elsewhere if it were simply appended to the cache root.
  // "../QuorvelCache" leads from cache/QuorvelCache back to that same folder, which holds every
  // product's cache, and "Survey 20/Temp" leads into the neighbour's folder.
  void namesThatWouldLeaveTheirFolderRemoveNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../QuorvelCache";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("separator") << "Survey 20/Temp";
    QTest::newRow("backslash") << "Survey\\2";
  }
  void namesThatWouldLeaveTheirFolderRemoveNothing() {
    QFETCH(QString, name);
    QString text;
    // Exit code 2 differs from the 1 of a partial removal: the name is refused before any step, so
    // even the valid installation stays.
    QCOMPARE(RunUninstall(name, &text), 2);
    QVERIFY2(text.startsWith("Nothing was removed"), qPrintable(text));
    QVERIFY(QFileInfo::exists(cacheRoot + "/Survey 20/Temp/work.tmp"));
    QVERIFY(QFileInfo::exists(install + "/Quorvel"));
  }

  void aFailureIsToldNotPassedAsSuccess() {
    // A launcher name taken by a folder cannot be removed as a launcher.
    QVERIFY(QFile::remove(desktop + "/" + kName + ".desktop"));
    // The launcher file had to go first, because a folder cannot be created under a name that a
    // file holds. The file inside shows afterwards that the folder was not removed with its
    // contents.
    MakeFile(desktop + "/" + kName + ".desktop/inside.txt");
    QString text;
    QCOMPARE(RunUninstall(kName, &text), 1);
    QVERIFY2(text.startsWith(kName + " was not completely uninstalled."), qPrintable(text));
    QVERIFY2(text.contains("the launcher " + desktop + "/" + kName + ".desktop: it is a folder"), qPrintable(text));
    QVERIFY(QFileInfo::exists(desktop + "/" + kName + ".desktop/inside.txt"));
    QVERIFY(!QFileInfo::exists(install));  // the rest still went
  }

  void missingRecordStillRemovesTheRest() {
    const qv::Result<registry::DeleteResult> deleted =
        registry::DeleteRegistryKey(registry::HKEY_LOCAL_MACHINE, Uninstaller::InstallRecordKey(kName));
    QVERIFY(deleted.ok());
    // Makes sure that the record existed and is now gone; otherwise the run below would not be
    // testing a missing record.
    QVERIFY(deleted.value() == registry::DeleteResult::Deleted);
    QString text;
    QCOMPARE(RunUninstall(kName, &text), 0);
    QVERIFY2(text.startsWith(kName + " successfully uninstalled."), qPrintable(text));
    QVERIFY(QFileInfo::exists(install + "/Quorvel"));  // no record, no installation folder removed
    QVERIFY(!QFileInfo::exists(cacheRoot + "/" + kName));
  }

  void nothingToRemoveIsToldAndFails() {
    QString text, title;
    // init() creates nothing under this name, so the name is valid but every place is empty. The
    // result has its own code, apart from success and from a refused name.
    QCOMPARE(RunUninstall("Survey 3", &text, &title), kNothingFound);
    QCOMPARE(title, QString("Survey 3 UnInstall"));
    QVERIFY2(text.startsWith("Nothing of Survey 3 was found to remove"), qPrintable(text));
    QVERIFY2(!text.contains("successfully"), qPrintable(text));
    QVERIFY(QFileInfo::exists(install + "/Quorvel"));
  }

  // Without a display the program still checks its name, removes what it must and says so on
  // the standard output; an unreachable display or a windowless platform is the same.
  void programWithoutADisplayRemovesAndReports_data() {
    QTest::addColumn<QString>("display");   // DISPLAY, "" for none
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM, "" for none
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("removed");
    QTest::newRow("no display") << ""
                                << "" << kName << kUninstalled << kName + " successfully uninstalled." << true;
    QTest::newRow("unreachable display") << ":4711"
                                         << "" << kName << kUninstalled << kName + " successfully uninstalled." << true;
    QTest::newRow("unreachable display, platform named")
        << ":4711"
        << "xcb" << kName << kUninstalled << kName + " successfully uninstalled." << true;
    QTest::newRow("windowless platform") << ""
                                         << "offscreen" << kName << kUninstalled << kName + " successfully uninstalled."
                                         << true;
    QTest::newRow("nothing to remove") << ""
                                       << ""
                                       << "Survey 3" << kNothingFound << "Nothing of Survey 3 was found to remove"
                                       << false;
    QTest::newRow("refused name") << ""
                                  << ""
                                  << "../QuorvelCache" << kNameRefused << "Nothing was removed: the product name"
                                  << false;
  }
  void programWithoutADisplayRemovesAndReports() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, told);
    QFETCH(bool, removed);
    // Taken after init(), so the child inherits the temporary home, cache root and registry file.
    // The three display variables are then removed, so that the session in which the tests run
    // cannot decide the outcome.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(var);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    if (!platform.isEmpty()) env.insert("QT_QPA_PLATFORM", platform);
    QProcess p;
    p.setProcessEnvironment(env);
    // The arguments are passed as a list without a shell, so the blank in "Survey 2" does not
    // split the name.
    p.start(test::AppFixture::binDir() + "/QuorvelUnInstall", {"/P", name});
    // Also false when the program could not be started, or when it hangs, for example on a box
    // that nobody can answer.
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(
        p.exitCode() == code,
        qPrintable(
            QString("exit %1\n%2\n%3").arg(p.exitCode()).arg(out, QString::fromLocal8Bit(p.readAllStandardError()))));
    QVERIFY2(out.contains(told), qPrintable(out));
    // Compares in both directions: rows with removed set to false demand that the installation,
    // cache and launcher are all still there.
    QCOMPARE(!QFileInfo::exists(install), removed);
    QCOMPARE(!QFileInfo::exists(cacheRoot + "/" + kName), removed);
    QCOMPARE(!QFileInfo::exists(desktop + "/" + kName + ".desktop"), removed);
    QVERIFY(QFileInfo::exists(cacheRoot + "/Survey 20/Temp/work.tmp"));
    if (removed) QVERIFY2(out.contains("the installation folder " + install), qPrintable(out));
  }

  // The table fixes how the platform list is built. With both displays present, the session type
  // decides the order: "x11" gives "xcb;wayland;offscreen" and "wayland" gives
  // "wayland;xcb;offscreen". A single named platform gets "offscreen" added as a last resort,
  // while a named list such as "xcb;minimal" is kept unchanged. An empty result means that no
  // windows are to be shown.
  void windowPlatformsFromTheEnvironment() {
    struct Case {
      const char *qpa, *display, *wayland, *session, *want;
    };
    const Case cases[] = {
        {"", "", "", "", ""},  // nothing to show windows on
        {"", ":0", "", "x11", "xcb;offscreen"},
        {"", ":0", "wayland-0", "wayland", "wayland;xcb;offscreen"},
        {"", ":0", "wayland-0", "x11", "xcb;wayland;offscreen"},
        {"", "", "wayland-0", "", "wayland;offscreen"},
        {"xcb", "", "", "", "xcb;offscreen"},  // named, and kept, even where it cannot start
        {"xcb;minimal", ":0", "", "", "xcb;minimal"},
        {"offscreen", ":0", "", "", ""},  // asked for no windows
        {"minimal:enable_fonts", ":0", "", "", ""},
    };
    for (const Case& c : cases) QCOMPARE(WindowPlatforms(c.qpa, c.display, c.wayland, c.session), QByteArray(c.want));
    QVERIFY(ShowsWindows("xcb"));
    QVERIFY(!ShowsWindows("offscreen"));
  }

  void programWithoutANameEndsAtOnce_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("blanks") << QStringList{"   "};
    QTest::newRow("the switch alone") << QStringList{"/P"};
  }
  void programWithoutANameEndsAtOnce() {
    QFETCH(QStringList, args);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the child start on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(test::AppFixture::binDir() + "/QuorvelUnInstall", args);
    QVERIFY(p.waitForFinished(30000));
    // The code is the same 0 as after a removal, so the empty output and the remaining cache
    // folder are what show that nothing was done.
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QVERIFY(QFileInfo::exists(cacheRoot + "/" + kName));
  }
};

// Supplies main() with the application object that the window tests need. Only the private slots
// run as tests; the helpers above them do not.
QTEST_MAIN(UninstallTest)
#include "UninstallTest.moc"
