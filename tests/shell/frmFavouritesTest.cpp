// The favourites window driven like a user: names checked, favourites made into the menu,
// listed and removed by path, and what survives a restart.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <vector>

#include "core/Language.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"
#include "FavouriteFixture.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// Captions and tags of the loaded favourite entries, "caption=path", in menu order.
QStringList Entries(const frmMain& w) {
  QStringList out;
  // Slot 0 of this menu array is the separator, so favourites are read from slot 1 on. A slot can
  // be null, so a position in the result need not equal the slot number.
  const std::vector<QAction*> entries = test::Entries<QAction>(w, "mnuCustomFavorites");
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i]) out << entries[i]->text() + "=" + frmMain::Tag(entries[i]);
  return out;
}

QStringList Items(const frmFavourites& f) {
  QStringList out;
  for (int i = 0; i < test::Child<QTreeWidget>(f, "lvFavorite")->topLevelItemCount(); ++i)
    out << test::Child<QTreeWidget>(f, "lvFavorite")->topLevelItem(i)->text(0);
  return out;
}

}  // namespace

// Each test builds a main window, which owns the favourites menu, and a favourites window working
// on it. The outcome is compared in up to three places that have to agree: the window's list, the
// menu entries with their paths, and the files in the Favorites folder. A scoped responder answers
// messages wherever one is expected.
class frmFavouritesTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void namesAreCheckedAndAFavouriteIsMade() {
    FavouriteFixture fx;
    QVERIFY(fx.ok);
    // The texts are loaded before the window is built, since the captions are compared below.
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenSample();
    // Only the first condition narrows the selection, to ids up to 3; "1 = 1" holds for every row.
    // The count of 3 at the end of this test rests on it.
    QVERIFY(fx.Select("IUSNId <= 3", "1 = 1", "1 = 1"));
    const QString folder = App().sCachePath + "/Favorites";
    // Puts a file in the way of the name "taken". The clash has to be found although the case
    // differs and the typed name has no extension.
    QVERIFY(fs::WriteFileAtomic(folder + "/Taken.mdb", "x").ok());
    frmMain w;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    frmFavourites f(w, {});
    QCOMPARE(f.windowTitle(), QString("Add Favorite"));
    QCOMPARE(test::Child<QLabel>(f, "Label1(0)")->text(), QString("&Name"));
    // Blanks only, square brackets and a slash are each refused with "037", and the name already
    // in the folder with "021".
    for (const char* bad : {"   ", "a[1]", "x/y", "taken"}) {
      test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText(bad);
      test::Child<QPushButton>(f, "cmdOK")->click();
      QVERIFY(f.result() != QDialog::Accepted);
      // A refused name stays in the field, wholly selected, so that the next typing replaces it.
      QCOMPARE(test::Child<QLineEdit>(f, "txtFavoriteAddress")->selectedText(),
               test::Child<QLineEdit>(f, "txtFavoriteAddress")->text());
    }
    QCOMPARE(answers.ShownKeys(), (QStringList{"037", "037", "037", "021"}));
    QCOMPARE(Entries(w), QStringList());

    // The blanks at both ends are dropped, while the apostrophes, the inner blank and the percent
    // sign stay in the caption and in the file name.
    test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText("  O'Brien's 100%  ");
    test::Child<QPushButton>(f, "cmdOK")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    const QString path = folder + "/O'Brien's 100%.mdb";
    QCOMPARE(Entries(w), QStringList{"O'Brien's 100%=" + path});
    // The separator, slot 0, shows as soon as there is a favourite below it.
    QVERIFY(test::Entry<QAction>(w, "mnuCustomFavorites", 0)->isVisible());
    QVERIFY(!InValidFile(path));
    // Read from the new file itself: it holds the three selected ids, not all of the sample's
    // data.
    QCOMPARE(FavouriteFixture::Rows(path, "SELECT count(DISTINCT IUSNId) FROM Data"), QStringList{"3"});
  }

  void aFailedFavouriteAddsNoEntryAndSaysSo() {
    FavouriteFixture fx;
    QVERIFY(fx.ok);
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenSample();
    frmMain w;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    frmFavourites::Sources sources;
    // Replaces one of the window's calls by one that finds no data, which makes the creation fail.
    sources.markDataExists = [](const QString&) { return false; };
    frmFavourites f(w, sources);
    test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText("Broken");
    test::Child<QPushButton>(f, "cmdOK")->click();
    QVERIFY(f.result() != QDialog::Accepted);
    QCOMPARE(Entries(w), QStringList());
    QVERIFY(!test::Entry<QAction>(w, "mnuCustomFavorites", 0)->isVisible());
    // A failed creation leaves no partly made file behind, which a later start would otherwise
    // list.
    QCOMPARE(FavouriteFixture::FilesIn(App().sCachePath + "/Favorites"), QStringList());
    QCOMPARE(answers.Shown().size(), 1);
    // Only the start of the text is compared, so a reason may follow it.
    QVERIFY(answers.Shown()[0].text.startsWith("The favourite could not be created."));
  }

  // Favourites made in one run are listed in the next; removing one that is not the last
  // touches no other entry, and the next favourite added overwrites none.
  void listedAndRemovedByPathAcrossARestart() {
    FavouriteFixture fx;
    QVERIFY(fx.ok);
    // The sample's path is kept because the test opens it again once Beta has been refused.
    const QString open = fx.OpenSample();
    const QString folder = App().sCachePath + "/Favorites";
    {
      // The first main window ends with this block. The second starts without its entries and has
      // to get them from the folder, which stands for the restart.
      frmMain first;
      for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        frmFavourites f(first, {});
        test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText(name);
        test::Child<QPushButton>(f, "cmdOK")->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
      }
    }
    frmMain w;
    w.LoadFavoritesMenu();
    // Entries read from the folder have the file name as caption, "Alpha.mdb", while one just made
    // has the typed name, as "Delta" below.
    QCOMPARE(Entries(w), (QStringList{"Alpha.mdb=" + folder + "/Alpha.mdb", "Beta.mdb=" + folder + "/Beta.mdb",
                                      "Gamma.mdb=" + folder + "/Gamma.mdb"}));
    QVERIFY(OpenDatabase(folder + "/Beta.mdb") == true);
    {
      // The open favourite cannot be removed.
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      frmFavourites f(w, {});
      QCOMPARE(Items(f), (QStringList{"Alpha.mdb", "Beta.mdb", "Gamma.mdb"}));
      test::Child<QTreeWidget>(f, "lvFavorite")
          ->setCurrentItem(test::Child<QTreeWidget>(f, "lvFavorite")->topLevelItem(1));
      test::Child<QPushButton>(f, "cmdRemove")->click();
      QCOMPARE(answers.ShownKeys(), QStringList{"012"});
      QCOMPARE(Items(f).size(), 3);
    }
    // With the sample open again Beta is no longer in use, and the removal refused above goes
    // through.
    QVERIFY(OpenDatabase(open));
    frmFavourites f(w, {});
    // The middle row is taken on purpose: after it goes, the rows and the menu slots may no longer
    // count alike, and only the path tells which entry is meant.
    test::Child<QTreeWidget>(f, "lvFavorite")
        ->setCurrentItem(test::Child<QTreeWidget>(f, "lvFavorite")->topLevelItem(1));
    test::Child<QPushButton>(f, "cmdRemove")->click();
    QCOMPARE(Items(f), (QStringList{"Alpha.mdb", "Gamma.mdb"}));
    QCOMPARE(Entries(w), (QStringList{"Alpha.mdb=" + folder + "/Alpha.mdb", "Gamma.mdb=" + folder + "/Gamma.mdb"}));
    QCOMPARE(FavouriteFixture::FilesIn(folder), (QStringList{"Alpha.mdb", "Gamma.mdb"}));
    // If Alpha and Gamma stay in slots 1 and 3, counting two entries and adding one would give 3,
    // Gamma's slot. Delta must get one that is free.
    test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText("Delta");
    test::Child<QPushButton>(f, "cmdOK")->click();
    QCOMPARE(Entries(w), (QStringList{"Alpha.mdb=" + folder + "/Alpha.mdb", "Gamma.mdb=" + folder + "/Gamma.mdb",
                                      "Delta=" + folder + "/Delta.mdb"}));
    // Removing every favourite hides the separator.
    frmFavourites g(w, {});
    // The first row is removed until none is left. This ends only because no favourite is the open
    // database, whose removal would be refused.
    while (test::Child<QTreeWidget>(g, "lvFavorite")->topLevelItemCount() > 0) {
      test::Child<QTreeWidget>(g, "lvFavorite")
          ->setCurrentItem(test::Child<QTreeWidget>(g, "lvFavorite")->topLevelItem(0));
      test::Child<QPushButton>(g, "cmdRemove")->click();
    }
    QCOMPARE(Entries(w), QStringList());
    QVERIFY(!test::Entry<QAction>(w, "mnuCustomFavorites", 0)->isVisible());
    test::Child<QPushButton>(g, "cmdRemove")->click();  // nothing left: nothing happens
  }

  // By keyboard alone, in English and in French: every caption's access key is its own, Delete
  // in the list removes the favourite it is on, and Alt with Remove's key removes the next.
  void theKeyboardRemovesFavourites_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void theKeyboardRemovesFavourites() {
    QFETCH(QString, language);
    FavouriteFixture fx;
    QVERIFY(fx.ok);
    // Set before the texts are read, so that the captions and their access keys are those of this
    // language.
    App().sLanguageCode = language;
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenSample();
    const QString folder = App().sCachePath + "/Favorites";
    frmMain w;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      frmFavourites f(w, {});
      test::Child<QLineEdit>(f, "txtFavoriteAddress")->setText(name);
      test::Child<QPushButton>(f, "cmdOK")->click();
      QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    frmFavourites f(w, {});
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QStringList keys;
    // Labels count as well as buttons, since a label's access key takes the user to its field.
    // Other widgets leave the caption empty and are passed over, as are captions without a key.
    for (QWidget* c : f.findChildren<QWidget*>()) {
      QString caption;
      if (auto* l = qobject_cast<QLabel*>(c)) caption = l->text();
      if (auto* b = qobject_cast<QPushButton*>(c)) caption = b->text();
      const QString key = QKeySequence::mnemonic(caption).toString();
      if (key.isEmpty()) continue;
      QVERIFY2(!keys.contains(key), qPrintable(key + " twice"));
      keys << key;
    }
    const QKeySequence remove = QKeySequence::mnemonic(test::Child<QPushButton>(f, "cmdRemove")->text());
    QVERIFY2(!remove.isEmpty(), qPrintable(test::Child<QPushButton>(f, "cmdRemove")->text()));

    test::Child<QTreeWidget>(f, "lvFavorite")->setFocus(Qt::TabFocusReason);
    // One step down from Alpha, the row the list starts on, reaches Beta.
    QTest::keyClick(test::Child<QTreeWidget>(f, "lvFavorite"), Qt::Key_Down);
    QCOMPARE(test::Child<QTreeWidget>(f, "lvFavorite")->currentItem()->text(0), QString("Beta"));
    QTest::keyClick(test::Child<QTreeWidget>(f, "lvFavorite"), Qt::Key_Delete);
    QCOMPARE(Items(f), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(FavouriteFixture::FilesIn(folder), (QStringList{"Alpha.mdb", "Gamma.mdb"}));
    // Chooses Alpha outright, so that the next removal does not depend on which row the list made
    // current after Beta went.
    test::Child<QTreeWidget>(f, "lvFavorite")
        ->setCurrentItem(test::Child<QTreeWidget>(f, "lvFavorite")->topLevelItem(0));
    QTest::keyClick(test::Child<QTreeWidget>(f, "lvFavorite"), Qt::Key(remove[0].key()), Qt::AltModifier);
    // The access key clicks the button after a short delay, so the list is waited for here.
    QTRY_COMPARE(Items(f), QStringList{"Gamma"});
    QCOMPARE(Entries(w), QStringList{"Gamma=" + folder + "/Gamma.mdb"});
  }

  // Each button the window shows does something a user sees when pressed with the keyboard: the
  // window closes, a message shows, or the window is drawn otherwise (the list folds, a
  // favourite goes). A button that does nothing is not shown.
  void everyButtonShownDoesSomething() {
    FavouriteFixture fx;
    QVERIFY(fx.ok);
    fx.OpenSample();
    frmMain w;
    {
      frmFavourites made(w, {});
      test::Child<QLineEdit>(made, "txtFavoriteAddress")->setText("Alpha");
      test::Child<QPushButton>(made, "cmdOK")->click();
      QCOMPARE(made.result(), int(QDialog::Accepted));
    }
    // Names are collected and not pointers, because the buttons die with the window they were read
    // from and each is then tried in a new one.
    QStringList buttons;
    {
      frmFavourites f(w, {});
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      for (QPushButton* b : f.findChildren<QPushButton*>())
        if (b->isVisible()) buttons << b->objectName();
    }
    // Without these two the loop below could pass by trying too few buttons, or none.
    QVERIFY(buttons.contains("cmdOK") && buttons.contains("cmdRemove"));
    for (const QString& name : buttons) {
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      frmFavourites f(w, {});
      f.show();
      QVERIFY(QTest::qWaitForWindowActive(&f));
      // Gives Remove something to act on. In passes after the favourite has gone, topLevelItem(0)
      // is null and the list simply has no current item.
      test::Child<QTreeWidget>(f, "lvFavorite")
          ->setCurrentItem(test::Child<QTreeWidget>(f, "lvFavorite")->topLevelItem(0));
      auto* button = test::Child<QPushButton>(f, name);
      button->setFocus(Qt::TabFocusReason);
      QVERIFY(button->hasFocus());
      // Taken once the button has the focus, so that the focus mark itself does not count as a
      // change.
      const QImage before = f.grab().toImage();
      QTest::keyClick(button, Qt::Key_Space);
      // The pictures are compared only if the window is still open and no message was shown.
      const bool seen = !f.isVisible() || !answers.Shown().isEmpty() || f.grab().toImage() != before;
      QVERIFY2(seen, qPrintable(QString("%1 \"%2\" does nothing").arg(name, button->text())));
    }
  }

  void collapseAndExpand() {
    FavouriteFixture fx;
    frmMain w;
    frmFavourites f(w, {});
    // The list is drawn as a list: its empty part shows the list's own ground, not the window's.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QImage drawn = f.grab().toImage();
    // No favourite is made in this test, so the middle of the list is bare ground.
    const QPoint inside = test::Child<QTreeWidget>(f, "lvFavorite")->geometry().center();
    QCOMPARE(drawn.pixelColor(inside),
             QApplication::palette(test::Child<QTreeWidget>(f, "lvFavorite")).color(QPalette::Base));
    // The two colours have to differ, or the comparison above would prove nothing.
    QVERIFY(drawn.pixelColor(inside) != f.palette().color(QPalette::Window));
    // A chosen favourite is marked only while the list has the focus.
    auto* item = new QTreeWidgetItem(test::Child<QTreeWidget>(f, "lvFavorite"), {"Kept"});
    test::Child<QTreeWidget>(f, "lvFavorite")->setCurrentItem(item);
    // Takes the colour near the right end of the row, clear of its text, from a fresh picture at
    // each call.
    const auto itemColour = [&] {
      const QRect row = test::Child<QTreeWidget>(f, "lvFavorite")->visualItemRect(item);
      return test::Child<QTreeWidget>(f, "lvFavorite")
          ->viewport()
          ->grab()
          .toImage()
          .pixelColor(row.right() - 2, row.center().y());
    };
    QVERIFY(QTest::qWaitForWindowActive(&f));
    test::Child<QTreeWidget>(f, "lvFavorite")->setFocus();
    QTRY_VERIFY(test::Child<QTreeWidget>(f, "lvFavorite")->hasFocus());
    QVERIFY(itemColour() != QApplication::palette(test::Child<QTreeWidget>(f, "lvFavorite")).color(QPalette::Base));
    // The item stays current while the focus moves to the name field, so only the focus decides
    // the colour of its row.
    test::Child<QLineEdit>(f, "txtFavoriteAddress")->setFocus();
    QTRY_VERIFY(!test::Child<QTreeWidget>(f, "lvFavorite")->hasFocus());
    QCOMPARE(itemColour(), QApplication::palette(test::Child<QTreeWidget>(f, "lvFavorite")).color(QPalette::Base));
    // Deleting the item also takes it out of the tree. itemColour refers to it and must not be
    // called after this.
    delete item;
    // Heights are in twips, 1440 to the inch: 6650 with the list and 2000 when it is folded.
    QCOMPARE(f.height(), TwipsToPx(6650));
    test::Child<QPushButton>(f, "cmdCreateIn")->click();
    QVERIFY(f.ListHidden());
    QCOMPARE(f.height(), TwipsToPx(2000));
    QCOMPARE(test::Child<QPushButton>(f, "cmdCreateIn")->text(), QString("&Create in >>"));
    // The second press has to restore both the height and the caption the window began with.
    test::Child<QPushButton>(f, "cmdCreateIn")->click();
    QCOMPARE(f.height(), TwipsToPx(6650));
    QCOMPARE(test::Child<QPushButton>(f, "cmdCreateIn")->text(), QString("&Create in <<"));
  }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(frmFavouritesTest)
#include "frmFavouritesTest.moc"
