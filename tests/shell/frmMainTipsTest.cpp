// The main window's tips started as a user starts it: a long product font name, texts shared
// with the menus, the interface in another language, and the child windows' own tips.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"

using namespace qv;

class frmMainTipsTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<test::AppFixture> app_;

  // The product's default preferences with `from` replaced by `to`, before the first start.
  bool SetDefaultPreference(const QString& from, const QString& to) {
    QFile f(app_->appDir() + "/Bin/Template/Pref.ini");
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    if (!text.contains(from)) return false;
    text.replace(from, to);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) > 0;
  }

  std::unique_ptr<frmMain> Start() { return test::StartMainWindow(*app_); }
  static void Exit(std::unique_ptr<frmMain>& w, responder::ScopedResponder& r) { test::ExitMainWindow(w, r); }

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<test::AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() { app_.reset(); }

  // A font whose name is longer than 31 bytes starts the program with its tips in that font.
  void startsWithALongProductFontName() {
    const QString longName = "Noto Sans Mono CJK SC Condensed Semi Bold";
    QVERIFY(longName.toUtf8().size() > 31);
    QVERIFY(SetDefaultPreference("PRODUCT FONT=Arial", "PRODUCT FONT=" + longName));
    QVERIFY(SetDefaultPreference("LANGUAGE=English [en]", "LANGUAGE=French [fr]"));
    responder::ScopedResponder r;
    ClearLastError();
    auto w = Start();
    QVERIFY(w && w->isVisible());
    QCOMPARE(PrefsRef().sFontName, longName);
    QVERIFY(w->ToolbarTips());
    QCOMPARE(w->ToolbarTips()->CurrentFont().family(), longName);
    QVERIFY(w->BannerTips());
    QCOMPARE(w->BannerTips()->ToolCount(), 4);
    QVERIFY(LastError().procedure.isEmpty());
    // Applying the preferences again does the same.
    w->SetToolTipParam();
    QVERIFY(w->ToolbarTips());
    Exit(w, r);
  }

  // Texts shared with the menus lose their access-key marks in tips and accessible names. The
  // favourites button keeps the Favorites menu's caption and tip, and is heard by what it does,
  // apart from the menu.
  void tipsAndNamesShowNoAccessKeys_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("favourites");
    QTest::addColumn<QString>("favouritesHeard");
    QTest::addColumn<QString>("print");
    QTest::newRow("English") << "English [en]"
                             << "Favorites"
                             << "Add to Favorites"
                             << "Print...";
    QTest::newRow("French") << "French [fr]"
                            << "Favoris"
                            << "Ajouter aux favoris"
                            << "Imprimer...";
  }
  void tipsAndNamesShowNoAccessKeys() {
    QFETCH(QString, language);
    QFETCH(QString, favourites);
    QFETCH(QString, favouritesHeard);
    QFETCH(QString, print);
    QVERIFY(SetDefaultPreference("LANGUAGE=English [en]", "LANGUAGE=" + language));
    responder::ScopedResponder r;
    auto w = Start();
    QVERIFY(w->ToolbarTips());
    QCOMPARE(w->ToolbarTips()->ToolText(test::ToolButton(*w, 6)), favourites);
    QCOMPARE(test::ToolButton(*w, 6)->text().trimmed(), favourites);
    QCOMPARE(test::ToolButton(*w, 6)->accessibleName(), favouritesHeard);
    QCOMPARE(w->ToolbarTips()->ToolText(test::ToolButton(*w, 9)), print);
    QCOMPARE(test::ToolButton(*w, 9)->accessibleName(), print);
    for (QToolButton* b : test::Entries<QToolButton>(*w, "Toolbar1")) {
      QVERIFY2(!w->ToolbarTips()->ToolText(b).contains('&'), qPrintable(w->ToolbarTips()->ToolText(b)));
      QVERIFY2(!b->accessibleName().contains('&'), qPrintable(b->accessibleName()));
    }
    for (QLabel* b : test::Entries<QLabel>(*w, "picBannerButtons")) QVERIFY(!b->accessibleName().contains('&'));
    Exit(w, r);
  }

  // A screen reader hears each step button by the name it shows, and the address box by its
  // label, whatever database the box names; the box's value stays the address.
  void controlsAreHeardByTheirLabels_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("address");
    QTest::newRow("English") << "English [en]" << QStringList{"Indicators", "Time Periods", "Areas", "Data"}
                             << "Address";
    QTest::newRow("French") << "French [fr]" << QStringList{"Indicateurs", "Périodes", "Zones", "Données"}
                            << "Adresse";
  }
  void controlsAreHeardByTheirLabels() {
    QFETCH(QString, language);
    QFETCH(QStringList, steps);
    QFETCH(QString, address);
    QVERIFY(SetDefaultPreference("LANGUAGE=English [en]", "LANGUAGE=" + language));
    responder::ScopedResponder r;
    auto w = Start();
    QStringList heard, shown;
    for (size_t i = 0; i < 4; ++i) {
      QAccessibleInterface* step = QAccessible::queryAccessibleInterface(test::StepButton(*w, i));
      QVERIFY(step);
      heard << step->text(QAccessible::Name);
      shown << test::StepButton(*w, i)->text();
    }
    QCOMPARE(heard, steps);
    QCOMPARE(shown, steps);
    QComboBox* box = test::AddressBox(*w);
    QVERIFY(!box->currentText().isEmpty());
    QAccessibleInterface* heardBox = QAccessible::queryAccessibleInterface(box);
    QVERIFY(heardBox);
    QCOMPARE(heardBox->role(), QAccessible::ComboBox);
    QCOMPARE(heardBox->text(QAccessible::Name), address);
    QCOMPARE(heardBox->text(QAccessible::Value), box->currentText());
    Exit(w, r);
  }

  // The pointer resting on a step button shows its tip in another language than English, and
  // none in English; the toolbar's and the Go button's tips show in both.
  void tipsShowWhereThePointerRests_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("timeStep");
    QTest::newRow("English") << "English [en]" << "";
    QTest::newRow("French") << "French [fr]" << "Périodes";
  }
  void tipsShowWhereThePointerRests() {
    QFETCH(QString, language);
    QFETCH(QString, timeStep);
    QVERIFY(SetDefaultPreference("LANGUAGE=English [en]", "LANGUAGE=" + language));
    responder::ScopedResponder r;
    auto w = Start();
    QVERIFY(OpenIndicatorsFromHome());
    QVERIFY(test::Child<QLabel>(*w, "picBanner1")->isVisible());
    // What a user sees after resting the pointer on the control: the tip window, or nothing.
    auto shownTip = [&](QWidget* control, const clsToolTip* tips) -> QString {
      QTest::mouseMove(control, QPoint(control->width() / 2, control->height() / 2));
      QHelpEvent rest(QEvent::ToolTip, QPoint(control->width() / 2, control->height() / 2),
                      control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2)));
      QApplication::sendEvent(control, &rest);
      auto* tip = tips ? qobject_cast<QLabel*>(tips->TipWindow()) : nullptr;
      const QString text = tip && tip->isVisible() ? tip->text() : QString();
      QTest::mouseMove(test::AddressBox(*w));
      if (tip) tip->hide();
      return text;
    };
    QCOMPARE(shownTip(test::StepButton(*w, 1), w->BannerTips()), timeStep);
    QVERIFY(!shownTip(test::ToolButton(*w, 2), w->ToolbarTips()).isEmpty());
    QVERIFY(!shownTip(test::Child<QToolButton>(*w, "picGo"), w->ToolbarTips()).isEmpty());
    Exit(w, r);
  }

  // Setting the main window's tips again leaves the tips of its child windows as they are.
  void childWindowsKeepTheirTips() {
    responder::ScopedResponder r;
    auto w = Start();
    QWidget* page = w->LoadedChild("frmSplash");
    QVERIFY(page);
    auto* inner = new QLabel("x", page);
    inner->setToolTip("the start page's own tip");
    auto* dialog = new QWidget(w.get(), Qt::Dialog);  // goes with the main window
    auto* onDialog = new QLabel("y", dialog);
    onDialog->setToolTip("a dialog's own tip");
    test::ToolButton(*w, 2)->setToolTip("left over");
    w->SetToolTipParam();
    QCOMPARE(inner->toolTip(), QString("the start page's own tip"));
    QCOMPARE(onDialog->toolTip(), QString("a dialog's own tip"));
    QCOMPARE(test::ToolButton(*w, 2)->toolTip(), QString());  // the main window's own controls are cleared
    Exit(w, r);
  }
};

QTEST_MAIN(frmMainTipsTest)
#include "frmMainTipsTest.moc"
