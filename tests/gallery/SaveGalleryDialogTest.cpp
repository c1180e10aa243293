// The save-to-gallery dialog driven as a user drives it: the names it refuses, the overwrite
// question, the failures that keep the old item and the dialog open, the folder browse, and
// the ways it closes (Save, Back, Cancel and the close box), and its access keys and the slides
// picker's in both languages.
#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "GalleryFixture.h"
#include "core/Language.h"
#include "core/MessageKinds.h"
#include "core/State.h"
#include "gallery/frmGalPPT.h"
#include "gallery/frmSaveGalleryAdvance.h"
#include "platform/fs/PendingFile.h"
#include "platform/responder/Responder.h"
#include "support/AccessKeys.h"
#include "support/FindChild.h"
#include "support/KeyboardWalk.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// Types `name`, presses Save, and, when the dialog is still open afterwards, goes Back.
// Answers CloseStatus and whether Save closed the dialog.
struct SaveRun {
  int status = -1;
  bool savedAndClosed = false;
  QStringList shown;  // a failure box by its key, its reason in `reasons`
  QStringList reasons;
  bool nameHasFocus = false;
};

SaveRun SaveAs(const QString& type, const QString& name, const QList<QPair<QString, QVariant>>& answers = {}) {
  responder::ScopedResponder r;
  for (const auto& [key, value] : answers) r.Queue(key, value);
  SaveRun run;
  r.QueueAction("frmSaveGalleryAdvance", [&](QWidget* w) {
    auto* d = static_cast<frmSaveGalleryAdvance*>(w);
    QSignalSpy finished(d, &QDialog::finished);
    test::Child<QLineEdit>(d, "txtPresentationName")->setText(name);
    QTest::mouseClick(test::Child<QPushButton>(d, "CmdFinish"), Qt::LeftButton);
    run.savedAndClosed = finished.count() == 1;
    run.nameHasFocus = d->focusWidget() == test::Child<QLineEdit>(d, "txtPresentationName");
    if (!run.savedAndClosed) QTest::mouseClick(test::Child<QPushButton>(d, "CmdBack"), Qt::LeftButton);
    return QVariant();
  });
  GalleryHandOff handOff{type, "work", "", "Step 4 of 4", false};
  run.status = frmSaveGalleryAdvance::ShowForWizard(nullptr, handOff);
  run.shown = r.ShownKeys();
  run.shown.removeAll("frmSaveGalleryAdvance");
  // A failure box is asked by its text: the message, a blank line, the reason.
  const QString failed = GetString("GALLERY SAVE FAILED") + "\n\n";
  for (QString& shown : run.shown)
    if (shown.startsWith(failed)) {
      run.reasons << shown.mid(failed.size());
      shown = "GALLERY SAVE FAILED";
    }
  return run;
}

}  // namespace

class SaveGalleryDialogTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // Every name the dialog refuses asks "037", keeps the focus in the name box and writes nothing.
  void refusedNames_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"", "   ", "a/b", "a\\b", "Sales: 2004", "[final]", "what?", "x*y", "<a>", "a|b",
                             "say \"hi\"", "..", "../escape", "up..and"})
      QTest::newRow(name) << QString(name);
  }
  void refusedNames() {
    QFETCH(QString, name);
    GalleryFixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Write(App().sTempPath + "/work.xlsx", "workbook"));
    const SaveRun run = SaveAs("T", name, {{"037", "OK"}});
    QCOMPARE(run.shown, QStringList{"037"});
    QVERIFY(!run.savedAndClosed);
    QVERIFY(run.nameHasFocus);
    QCOMPARE(run.status, 0);  // Back after the refusal
    QCOMPARE(f.Files(), QStringList());
    QVERIFY(QDir(f.app.root()).entryList(QStringList{"*.xlsx"}, QDir::Files).isEmpty());
  }

  // Saving: a new item, an item replaced only after Yes, and failures that keep the old item.
  void saving_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");     // an item of that name is there already
    QTest::addColumn<bool>("sourceThere");  // the wizard's workbook is in the temporary folder
    QTest::addColumn<bool>("commitFails");  // the rename into place fails
    QTest::addColumn<QString>("answer285");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    const QStringList none;
    QTest::newRow("new graph, blanks trimmed") << "G"
                                               << "  Population  " << false << true << false << "" << none << 1
                                               << "Population - Graph.xlsx" << QByteArray("new");
    QTest::newRow("new map") << "M"
                             << "Literacy" << false << true << false << "" << none << 1 << "Literacy - Map.xlsx"
                             << QByteArray("new");
    QTest::newRow("listed name saved again")
        << "T"
        << "A - Table" << false << true << false << "" << none << 1 << "A - Table - Table.xlsx" << QByteArray("new");
    QTest::newRow("replace: No keeps the old item")
        << "T"
        << "Population" << true << true << false << "No" << QStringList{"285"} << 0 << "Population - Table.xlsx"
        << QByteArray("old");
    QTest::newRow("replace: Yes") << "T"
                                  << "Population" << true << true << false << "Yes" << QStringList{"285"} << 1
                                  << "Population - Table.xlsx" << QByteArray("new");
    QTest::newRow("replace without the source keeps the old item")
        << "T"
        << "Population" << true << false << false << "Yes" << QStringList{"285", "GALLERY SAVE FAILED"} << 0
        << "Population - Table.xlsx" << QByteArray("old");
    QTest::newRow("replace that cannot be put in place keeps the old item")
        << "T"
        << "Population" << true << true << true << "Yes" << QStringList{"285", "GALLERY SAVE FAILED"} << 0
        << "Population - Table.xlsx" << QByteArray("old");
    QTest::newRow("new item without the source")
        << "G"
        << "Trend" << false << false << false << "" << QStringList{"GALLERY SAVE FAILED"} << 0 << "Trend - Graph.xlsx"
        << QByteArray("<missing>");
  }
  void saving() {
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(bool, sourceThere);
    QFETCH(bool, commitFails);
    QFETCH(QString, answer285);
    QFETCH(QStringList, shown);
    QFETCH(int, status);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    GalleryFixture f;
    QVERIFY(f.ok);
    if (sourceThere) QVERIFY(f.Write(App().sTempPath + "/work.xlsx", "new"));
    if (existing) QVERIFY(f.Write(f.gallery() + "/" + file, "old"));
    QList<QPair<QString, QVariant>> answers = {{"GALLERY SAVE FAILED", "OK"}};
    if (!answer285.isEmpty()) answers << qMakePair(QString("285"), QVariant(answer285));
    SaveRun run;
    {
      std::optional<fs::testing::ScopedCommitFailure> failing;
      if (commitFails) failing.emplace();
      run = SaveAs(type, name, answers);
    }
    QCOMPARE(run.shown, shown);
    // A failure says why, in the box.
    QCOMPARE(run.reasons.size(), int(shown.count("GALLERY SAVE FAILED")));
    for (const QString& reason : run.reasons) QVERIFY(!reason.trimmed().isEmpty());
    QCOMPARE(run.status, status);
    QCOMPARE(run.savedAndClosed, status == 1);
    QCOMPARE(f.Read(f.gallery() + "/" + file), content);
    // Nothing else is left in the gallery: no pending file, no second item.
    QCOMPARE(f.Files(), content == "<missing>" ? QStringList() : QStringList{file});
  }

  // A gallery that cannot take the item (as a folder the program may not write in, or a folder
  // standing where the item's file would go) says why in the failure box, and keeps what it had.
  void aSaveThatFailsSaysWhy() {
    GalleryFixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Write(App().sTempPath + "/work.xlsx", "new"));
    QVERIFY(QDir(f.gallery()).mkdir("Population - Table.xlsx"));
    const SaveRun run = SaveAs("T", "Population", {{"285", "Yes"}});
    QCOMPARE(run.shown, (QStringList{"285", "GALLERY SAVE FAILED"}));
    QCOMPARE(run.reasons.size(), 1);
    QVERIFY2(run.reasons[0].contains("Population - Table.xlsx is a folder"), qPrintable(run.reasons[0]));
    QVERIFY(!run.savedAndClosed);
    QVERIFY(QFileInfo(f.gallery() + "/Population - Table.xlsx").isDir());
  }

  // By the keyboard, in English and in French: each label's access key takes the focus to its
  // field, and a screen reader names the field by the label; the slides picker's choices carry
  // keys of their own. No window shows a key twice.
  void accessKeysReachTheFields_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void accessKeysReachTheFields() {
    QFETCH(QString, language);
    GalleryFixture f;
    QVERIFY(f.ok);
    App().sLanguageCode = language;
    ReadTranslateFile();
    responder::ScopedResponder r;
    QStringList faults, names;
    r.QueueAction("frmSaveGalleryAdvance", [&](QWidget* w) {
      auto* d = static_cast<frmSaveGalleryAdvance*>(w);
      if (!test::Activate(d)) return QVariant(int(QDialog::Rejected));
      faults = test::AccessKeyFaults(
          d, {test::Child<QLabel>(d, "lblGalleryLocation"), test::Child<QLabel>(d, "lblPresentationName")});
      for (QLabel* l : {test::Child<QLabel>(d, "lblGalleryLocation"), test::Child<QLabel>(d, "lblPresentationName")})
        names << QAccessible::queryAccessibleInterface(l->buddy())->text(QAccessible::Name) + " | " +
                     l->text().remove('&');
      return QVariant(int(QDialog::Rejected));
    });
    GalleryHandOff handOff{"T", "work", "", "Step 4 of 4", false};
    frmSaveGalleryAdvance::ShowForWizard(nullptr, handOff);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QCOMPARE(names.size(), 2);
    for (const QString& n : names) QCOMPARE(n.section(" | ", 0, 0), n.section(" | ", 1, 1));

    frmGalPPT picker;
    QVERIFY(test::Activate(&picker));
    const QStringList pickerFaults = test::AccessKeyFaults(
        &picker, {test::Child<QRadioButton>(picker, "optNew"), test::Child<QRadioButton>(picker, "optOpen")});
    QVERIFY2(pickerFaults.isEmpty(), qPrintable(pickerFaults.join("; ")));
    // The key of Existing chose it: its name box is open to the keyboard.
    QTRY_VERIFY(test::Child<QRadioButton>(picker, "optOpen")->isChecked());
    QVERIFY(test::Child<QLineEdit>(picker, "txtFileName")->isEnabled());
  }

  // An item that is a link to a file outside the gallery is replaced by the new item; the file
  // outside keeps its content.
  void replacingALinkedItem() {
    GalleryFixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Write(App().sTempPath + "/work.xlsx", "new"));
    const QString outside = f.app.path("outside.xlsx");
    QVERIFY(f.Write(outside, "outside"));
    const QString item = f.gallery() + "/Population - Table.xlsx";
    QVERIFY(QFile::link(outside, item));
    const SaveRun run = SaveAs("T", "Population", {{"285", "Yes"}});
    QCOMPARE(run.shown, QStringList{"285"});
    QCOMPARE(run.status, 1);
    QCOMPARE(f.Read(outside), QByteArray("outside"));
    QVERIFY(!QFileInfo(item).isSymLink());
    QCOMPARE(f.Read(item), QByteArray("new"));
    QCOMPARE(f.Files(), QStringList{"Population - Table.xlsx"});
  }

  // A gallery folder removed while the dialog is open: Save says so in the interface language, with
  // a warning icon and the folder it could not find, and stays; after browsing to an existing
  // folder Save succeeds there, and the list shows that folder's items.
  void missingGalleryFolderThenBrowse_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void missingGalleryFolderThenBrowse() {
    QFETCH(QString, language);
    GalleryFixture f;
    QVERIFY(f.ok);
    App().sLanguageCode = language;
    ReadTranslateFile();
    const QString missing = PrefsRef().sGalleryCustomFolder;
    const QString told = GetString("GALLERY SAVE NO FOLDER");
    QVERIFY2(told.contains("%1") && !told.startsWith("GALLERY"), qPrintable(told));
    QVERIFY(f.Write(App().sTempPath + "/work.xlsx", "new"));
    const QString other = f.app.path("other gallery");
    QVERIFY(QDir().mkpath(other + "/sub"));
    QVERIFY(f.Write(other + "/A - Table.Xls", "a"));
    QVERIFY(f.Write(other + "/B - Map.XLS", "b"));
    QVERIFY(f.Write(other + "/notes.txt", "n"));
    QVERIFY(f.Write(other + "/C.xlsx", "c"));
    QVERIFY(QDir(f.gallery()).removeRecursively());
    responder::ScopedResponder r;
    r.Queue(told.arg(missing), "OK");
    r.Queue("BrowseForFolder", other);
    QStringList listed;
    QString location, afterClick;
    int listedAtFirst = -1;
    r.QueueAction("frmSaveGalleryAdvance", [&](QWidget* w) {
      auto* d = static_cast<frmSaveGalleryAdvance*>(w);
      listedAtFirst = test::GalleryList(d)->topLevelItemCount();
      test::Child<QLineEdit>(d, "txtPresentationName")->setText("Population");
      QTest::mouseClick(test::Child<QPushButton>(d, "CmdFinish"), Qt::LeftButton);
      QTest::mouseClick(test::Child<QAbstractButton>(d, "cmdBrowse"), Qt::LeftButton);
      location = test::Child<QLineEdit>(d, "txtGallLocation")->text();
      for (int i = 0; i < test::GalleryList(d)->topLevelItemCount(); ++i)
        listed << test::GalleryList(d)->topLevelItem(i)->text(0);
      test::GalleryList(d)->setCurrentItem(test::GalleryList(d)->findItems("A - Table", Qt::MatchExactly).value(0));
      emit test::GalleryList(d)->itemClicked(test::GalleryList(d)->currentItem(), 0);
      afterClick = test::Child<QLineEdit>(d, "txtPresentationName")->text();
      test::Child<QLineEdit>(d, "txtPresentationName")->setText("Population");
      QTest::mouseClick(test::Child<QPushButton>(d, "CmdFinish"), Qt::LeftButton);
      return QVariant();
    });
    GalleryHandOff handOff{"T", "work", "Title", "Step 4", false};
    QCOMPARE(frmSaveGalleryAdvance::ShowForWizard(nullptr, handOff), 1);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmSaveGalleryAdvance", told.arg(missing), "BrowseForFolder"}));
    const responder::Request box = r.Shown()[1];
    QCOMPARE(box.kind, QString("message"));
    QCOMPARE(box.text, told.arg(missing));
    QCOMPARE(box.details.value("icon").toInt(), int(msg::kExclamation));
    QVERIFY(box.details.value("iconShown").toBool());
    QCOMPARE(listedAtFirst, 0);
    QCOMPARE(location, other);
    listed.sort();
    QCOMPARE(listed, (QStringList{"A - Table", "B - Map", "C"}));
    QCOMPARE(afterClick, QString("A - Table"));
    QCOMPARE(PrefsRef().sGalleryCustomFolder, other);
    QCOMPARE(f.Read(other + "/Population - Table.xlsx"), QByteArray("new"));
  }

  // Back hands the window state to the wizard; Cancel, Escape and the close box ask "006" and
  // close only on Yes, ending the wizard.
  void closingWays_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("answers006");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("asked");
    QTest::newRow("back") << "back" << QStringList() << 0 << 0;
    QTest::newRow("cancel, No then Yes") << "cancel" << QStringList{"No", "Yes"} << 1 << 2;
    QTest::newRow("close box, No then Yes") << "close" << QStringList{"No", "Yes"} << 1 << 2;
    QTest::newRow("Escape, No then Yes") << "escape" << QStringList{"No", "Yes"} << 1 << 2;
  }
  void closingWays() {
    QFETCH(QString, how);
    QFETCH(QStringList, answers006);
    QFETCH(int, status);
    QFETCH(int, asked);
    GalleryFixture f;
    QVERIFY(f.ok);
    responder::ScopedResponder r;
    for (const QString& a : answers006) r.Queue("006", a);
    bool openAfterFirst = false;
    QString caption;
    bool nextEnabled = true;
    r.QueueAction("frmSaveGalleryAdvance", [&](QWidget* w) {
      auto* d = static_cast<frmSaveGalleryAdvance*>(w);
      QSignalSpy finished(d, &QDialog::finished);
      caption = d->windowTitle();
      nextEnabled = test::Child<QPushButton>(d, "CmdNext")->isEnabled();
      if (how == "back") {
        d->showMaximized();
        QTest::mouseClick(test::Child<QPushButton>(d, "CmdBack"), Qt::LeftButton);
        return QVariant();
      }
      for (int i = 0; i < 2; ++i) {
        if (how == "cancel")
          QTest::mouseClick(test::Child<QPushButton>(d, "CmdCancel"), Qt::LeftButton);
        else if (how == "escape")
          QTest::keyClick(d, Qt::Key_Escape);
        else
          d->close();
        if (i == 0) openAfterFirst = finished.isEmpty() && d->CloseStatus() == 0;
      }
      return QVariant();
    });
    GalleryHandOff handOff{"G", "work", "", "Step 4 of 4", false};
    QCOMPARE(frmSaveGalleryAdvance::ShowForWizard(nullptr, handOff), status);
    QCOMPARE(caption, QString("Step 4 of 4"));
    QVERIFY(!nextEnabled);
    QCOMPARE(int(r.ShownKeys().count("006")), asked);
    if (how == "back")
      QVERIFY(handOff.maximized);
    else
      QVERIFY(openAfterFirst);
    QCOMPARE(f.Files(), QStringList());
  }
};

QTEST_MAIN(SaveGalleryDialogTest)
#include "SaveGalleryDialogTest.moc"
