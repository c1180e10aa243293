// The start page in the real main window, driven by the keyboard alone on the sample and on the
// uneven database: a search opened from the page's Search link and closed without a search
// leaves the keyboard on that link, drawn with its focus, and the status bar without the words
// of the step that stood behind the search box; the page laying itself out again (the window
// resized) leaves the keyboard where it was.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "shell/KeyboardInMainWindow.h"
#include "ui/PanelStatusBar.h"

using namespace qv;
using namespace qv::test;

namespace {

// The start page's Search link, when the page shows.
QLabel* SearchLink(frmMain& w) {
  QWidget* page = w.ActiveChildName() == "frmSplash" ? w.LoadedChild("frmSplash") : nullptr;
  return page ? page->findChild<QLabel*>("lbl_FP_Data0") : nullptr;
}

QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString("nothing");
}

// `database` of the data folder chosen in the address box, the start page shown again.
bool OpenFromAddressBox(frmMain& w, const responder::ScopedResponder& r, const QString& database) {
  if (database == "Sample") return true;
  AddressBox(w)->setEditText(database);
  QTest::keyClick(AddressBox(w)->lineEdit(), Qt::Key_Return);
  if (!r.ShownKeys().isEmpty()) return false;
  if (w.ActiveChildName() != "frmSplash") w.GoToHome();
  return w.ActiveChildName() == "frmSplash";
}

}  // namespace

class StartPageKeysTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void aSearchClosedWithoutSearchingLeavesTheKeyboardOnTheLink_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("close");
    for (const char* database : {"Sample", "Uneven"})
      for (const char* close : {"Cancel", "Esc"}) QTest::addRow("%s, %s", database, close) << database << close;
  }
  void aSearchClosedWithoutSearchingLeavesTheKeyboardOnTheLink() {
    QFETCH(QString, database);
    QFETCH(QString, close);
    responder::ScopedResponder r;
    auto w = ShowMainWindow(*app_);
    QVERIFY(w);
    QVERIFY(OpenFromAddressBox(*w, r, database));
    QLabel* link = SearchLink(*w);
    QVERIFY(link);
    const QImage unfocused = link->grab().toImage();
    for (int i = 0; i < 60 && !link->hasFocus(); ++i) UserKey(*w, Qt::Key_Tab);
    QVERIFY2(link->hasFocus(), qPrintable("Tab never reaches the Search link; the keyboard is on " + FocusName()));

    bool shown = false;
    QString statusBehind;
    r.QueueAction("frmSearch", [&](QWidget* box) {
      shown = true;
      statusBehind = StatusBar(*w)->Panel(1)->text();
      if (close == "Cancel")
        QTest::keyClick(box->findChild<QPushButton*>("CmdCancel"), Qt::Key_Space);
      else
        QTest::keyClick(box->findChild<QLineEdit*>("txtSearchCriteria"), Qt::Key_Escape);
      return QVariant();
    });
    UserKey(*w, Qt::Key_Return);
    QTRY_VERIFY(shown);
    QTRY_COMPARE(w->ActiveChildName(), QString("frmSplash"));
    QCoreApplication::processEvents();
    QCOMPARE(r.ShownKeys(), QStringList{"frmSearch"});

    // The page is a new one: its own Search link has the keyboard and draws it.
    link = SearchLink(*w);
    QVERIFY(link);
    QVERIFY2(link->hasFocus(), qPrintable("the keyboard is on " + FocusName()));
    QVERIFY(StronglyChanged(link->grab().toImage(), unfocused) > 0);
    // The step behind the search box said what it shows; the page says nothing of it.
    QVERIFY2(!statusBehind.isEmpty(), "the step behind the search box left the status bar empty");
    QCOMPARE(StatusBar(*w)->Panel(1)->text(), QString());

    // And the keyboard is there indeed: Return opens the search box again.
    bool again = false;
    r.QueueAction("frmSearch", [&](QWidget* box) {
      again = true;
      QTest::keyClick(box->findChild<QLineEdit*>("txtSearchCriteria"), Qt::Key_Escape);
      return QVariant();
    });
    UserKey(*w, Qt::Key_Return);
    QTRY_VERIFY(again);
    QTRY_COMPARE(w->ActiveChildName(), QString("frmSplash"));
    ExitMainWindow(w, r);
  }

  // The page lays its bands out again as the window changes size (smaller and larger layouts):
  // a link that has the keyboard keeps it.
  void aLinkKeepsTheKeyboardWhileThePageLaysItselfOut() {
    responder::ScopedResponder r;
    auto w = ShowMainWindow(*app_);
    QVERIFY(w);
    QLabel* link = SearchLink(*w);
    QVERIFY(link);
    for (int i = 0; i < 60 && !link->hasFocus(); ++i) UserKey(*w, Qt::Key_Tab);
    QVERIFY(link->hasFocus());
    for (const QSize size : {QSize(1100, 800), QSize(700, 500), QSize(900, 640)}) {
      w->resize(size);
      QCoreApplication::processEvents();
      QVERIFY2(link->hasFocus(), qPrintable(QString("at %1 x %2 the keyboard is on %3")
                                                .arg(size.width())
                                                .arg(size.height())
                                                .arg(FocusName())));
    }
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(StartPageKeysTest)
#include "StartPageKeysTest.moc"
