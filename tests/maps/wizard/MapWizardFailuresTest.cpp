// The failures the map wizard and its layer dialogs meet on the way, each told in the real box
// in words of the interface's language (English and French), never as an error number and a
// routine's name, and recorded and logged once: the theme's data or the legend or the advanced
// labels that a damaged map table refuses, the map's workbook that cannot be written as its
// preview closes (Back from the last step, or closing the wizard) for a folder in its place,
// and a removed layer's working copy that cannot be deleted.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <utility>

#include <unistd.h>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "maps/MapFixtures.h"
#include "maps/layers/LabelDialogs.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/LoadedLayersList.h"
#include "maps/layers/MapFiles.h"
#include "maps/layers/MapState.h"
#include "maps/layers/frmMAPCustomize.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/sql/Connection.h"
#include "support/DamageDatabase.h"
#include "support/EnglishLeft.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

// The modal windows that open while it lives, met as a user meets them: a dialog named in On
// is worked through by its steps; a message box is read (its text kept) and closed.
class Modals {
 public:
  Modals() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  void On(const QString& dialog, std::function<void(QDialog*)> steps) { steps_.insert(dialog, std::move(steps)); }
  QStringList boxes;  // the texts of the boxes shown, in order

 private:
  void Look() {
    QWidget* top = QApplication::activeModalWidget();
    if (!top || seen_.contains(top)) return;
    seen_.insert(top);
    QObject::connect(top, &QObject::destroyed, &timer_, [this, top] { seen_.remove(top); });
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog && steps_.contains(top->objectName())) {
      QTimer::singleShot(0, dialog, [dialog, steps = steps_.take(top->objectName())] { steps(dialog); });
      return;
    }
    // The program's message box shows its text in lblText; Qt's, as its text.
    if (const auto* text = top->findChild<QLabel*>(QStringLiteral("lblText")))
      boxes << text->text();
    else if (const auto* box = qobject_cast<QMessageBox*>(top))
      boxes << box->text();
    else
      return;
    // Closed from its own loop, not from inside this look.
    QTimer::singleShot(0, top, [top] { top->close(); });
  }
  QTimer timer_;
  QSet<QWidget*> seen_;
  QHash<QString, std::function<void(QDialog*)>> steps_;
};

// A file that cannot be deleted: read-only in a read-only folder, and for root, whom no
// permission stops, marked immutable where the file system has such marks. Undone when it goes.
class Frozen {
 public:
  explicit Frozen(QString file) : file_(std::move(file)), folder_(QFileInfo(file_).absolutePath()) {
    filePermissions_ = QFile::permissions(file_);
    folderPermissions_ = QFile::permissions(folder_);
    const auto readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(file_, readOnly);
    QFile::setPermissions(folder_, readOnly | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    if (::geteuid() == 0) immutable_ = QProcess::execute("chattr", {"+i", file_}) == 0;
  }
  ~Frozen() {
    if (immutable_) QProcess::execute("chattr", {"-i", file_});
    QFile::setPermissions(folder_, folderPermissions_);
    QFile::setPermissions(file_, filePermissions_);
  }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;
  bool ok() const { return QFileInfo::exists(file_) && (::geteuid() != 0 || immutable_); }

 private:
  QString file_, folder_;
  QFileDevice::Permissions filePermissions_, folderPermissions_;
  bool immutable_ = false;
};

// A press on `button` as the keyboard gives it: focus, then the space bar.
void Press(QPushButton* button) {
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Space);
}

bool DamageMapTable() { return test::DamageTables(cnQuorSel().Path(), {"_MapData"}); }

}  // namespace

class MapWizardFailuresTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void eachFailureIsToldInWords_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("key");
    const struct {
      const char* failure;
      const char* procedure;
      const char* key;
    } cases[] = {
        {"theme's data from a damaged table", "Get_Data", "MAP THEME NOT READ"},
        {"legend into a damaged table", "SaveData", "MAP LEGEND NOT SAVED"},
        {"advanced labels into a damaged table", "WriteAdvancedLabels", "MAP ADVANCED LABELS NOT SAVED"},
        {"folder for the workbook, Back", "CmdBack_Click", "MAP PREVIEW NOT CLOSED"},
        {"folder for the workbook, wizard closed", "UnloadWizard", "MAP PREVIEW NOT CLOSED"},
        {"working copy undeletable, layer removed", "cmdRemoveLayer_Click", "MAP WORKING COPY NOT DELETED"},
    };
    for (const auto& c : cases)
      for (const char* language : {"English [en]", "French [fr]"})
        QTest::addRow("%s, %s", c.failure, language) << c.failure << language << c.procedure << c.key;
  }
  void eachFailureIsToldInWords() {
    QFETCH(QString, failure);
    QFETCH(QString, language);
    QFETCH(QString, procedure);
    QFETCH(QString, key);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::SelectWithMaps(fx));
    App().sLanguageCode = language;
    ReadTranslateFile();
    const bool copies = failure.startsWith("working copy");
    SettingsRef().bEncryptMapFiles = copies;
    App().sMapFilesFolder = App().sTempPath + "/MData_/MFiles_/";  // as the program's start sets it
    QTemporaryDir dir;
    if (copies) {
      // A layer kept from an earlier map: the layer window adds it again, from a working copy.
      QVERIFY(test::WriteTowns(dir.filePath("Towns.shp")));
      const QString mapsFolder = App().sAppPath + "/Maps";
      QVERIFY(QDir().mkpath(mapsFolder));
      QVERIFY(maps::SaveLoadedLayersList(mapsFolder, 1, {{"Towns", dir.path()}}).ok());
    }
    const test::FailureLog failures;
    ClearLastError();
    Modals modals;
    QStringList args;
    {
      frmMapWizard w{DataFilter{}};
      if (failure.startsWith("theme")) QVERIFY(test::DamageTables(fx.fx.app.path("Sample.mdb"), {"Data"}));
      w.show();
      QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
      if (failure.startsWith("legend")) {
        QCOMPARE(modals.boxes, QStringList());
        QVERIFY(DamageMapTable());
        Press(CmdNext(w));
      } else if (failure.startsWith("advanced")) {
        Press(CmdNext(w));
        QCOMPARE(w.CurrentStep(), 2);
        QVERIFY(DamageMapTable());
        modals.On("frmMAPAdvLbl", [](QDialog* d) {
          auto* a = static_cast<maps::frmMAPAdvLbl*>(d);
          for (int row : {1, 2}) {  // the area name, then the data value
            test::Child<QListWidget>(a, "LVAvailable")->setCurrentRow(row);
            a->LVAvailable_DblClick();
          }
          Press(test::Child<QPushButton>(a, "cmdOK"));
        });
        ClearLastError();
        Press(test::Child<QPushButton>(&w, "cmdAdvField"));
      } else if (failure.startsWith("folder for the workbook")) {
        for (int step = 2; step <= 4; ++step) {
          Press(CmdNext(w));
          QTRY_COMPARE(w.CurrentStep(), step);
        }
        // A folder where the workbook's file is: it cannot be written over.
        const QString workbook = QDir(App().sTempPath).filePath("Map.xlsx");
        args << workbook;
        QVERIFY(QFile::remove(workbook) && QDir().mkpath(workbook + "/in the way"));
        QCOMPARE(modals.boxes, QStringList());
        ClearLastError();
        if (failure.endsWith("Back"))
          Press(CmdBack(w));
        else
          w.CloseWizard(0);
      } else if (copies) {
        for (int step = 2; step <= 3; ++step) {
          Press(CmdNext(w));
          QTRY_COMPARE(w.CurrentStep(), step);
        }
        QString copy;
        bool frozenOk = false;
        modals.On("frmMAPCustomize", [&](QDialog* d) {
          auto* c = static_cast<maps::frmMAPCustomize*>(d);
          const QStringList found =
              QDir(maps::MapFilesFolder()).entryList({"Towns_*.dbf"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
          if (found.size() == 1) {
            copy = QDir(maps::MapFilesFolder()).filePath(found[0]);
            const Frozen frozen(copy);
            frozenOk = frozen.ok();
            ClearLastError();
            c->logic().MouseDown(1, 2, maps::kColName, false);  // the kept layer, on top
            c->Sync();
            Press(test::Child<QPushButton>(c, "cmdRemoveLayer"));
          }
          Press(test::Child<QPushButton>(c, "cmdDone"));
        });
        Press(test::Child<QPushButton>(&w, "SSCmdCustomize"));
        QVERIFY2(!copy.isEmpty(), "the kept layer was not drawn from a working copy");
        if (!frozenOk) QSKIP("Nothing here stops a delete: run as root on a file system without immutable files.");
        QVERIFY(QFile::exists(copy));
        args << "Towns" << maps::MapFilesFolder();
      }
      if (!failure.endsWith("wizard closed")) w.CloseWizard(0);
    }
    // One box, in words of the interface's language, the database's or the system's reason
    // under them; a theme without its data then has no value to draw, and says so.
    QStringList after;
    if (failure.startsWith("theme")) after << GetString("MAP NO VALUES");
    QVERIFY2(modals.boxes.size() == 1 + after.size() && modals.boxes.mid(1) == after,
             qPrintable(modals.boxes.join("\n--\n")));
    QCOMPARE(failures.RecordedOnce(procedure, key), QString());
    QString words = GetString(key);
    for (const QString& a : args) words = words.arg(a);
    QVERIFY(!words.isEmpty());
    QCOMPARE(modals.boxes[0], words + "\n\n" + LastError().description);
    if (language.startsWith("French")) {
      const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
      QVERIFY(english.ok());
      QVERIFY2(!english.IsEnglishLeft(words), qPrintable(words));
    }
    SettingsRef().bEncryptMapFiles = false;
  }
};

QTEST_MAIN(MapWizardFailuresTest)
#include "MapWizardFailuresTest.moc"
