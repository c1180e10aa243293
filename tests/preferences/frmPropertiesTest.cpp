// The preferences dialog driven as a user drives it, on a temporary application folder with the
// sample database open: what it shows, what its buttons commit to Pref.ini, what Cancel undoes,
// the sound preview, the classification boxes, the language list and the import of language
// databases.
#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QMap>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <array>

#include "core/ErrorReport.h"
#include "preferences/PrefFile.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sound/SoundPlayer.h"
#include "preferences/LanguageImport.h"
#include "preferences/PreferencesWindows.h"
#include "preferences/PropertiesHost.h"
#include "preferences/frmProperties.h"
#include "selection/SelectionFixture.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/EnglishLeft.h"
#include "support/StateReset.h"
#include "ui/Messages.h"
#include "ui/Seams.h"

using namespace qv;

namespace {

// The preferences windows bound now, without a host maker: a dialog then reaches only the core.
PreferencesWindows WithoutHost() {
  PreferencesWindows windows = PreferencesWindowsRef();
  windows.makeHost = {};
  return windows;
}

class FakePlayer : public sound::SoundPlayer {
 public:
  QStringList opened;
  bool Open(const QString& file) override {
    opened << file;
    return true;
  }
  void Stop() override {}
  bool IsPlaying() const override { return true; }
  double Position() const override { return 0; }
  double Length() const override { return 60; }
};

// The dialog's controls, found by their names as a user's tools find them.
struct Controls {
  explicit Controls(const QWidget& d)
      : SSTab1(test::Child<QTabWidget>(d, "SSTab1")),
        cmdOK(test::Child<QPushButton>(d, "cmdOK")),
        cmdApply(test::Child<QPushButton>(d, "cmdApply")),
        CmdCancel(test::Child<QPushButton>(d, "CmdCancel")),
        cmdImport(test::Child<QPushButton>(d, "cmdImport")),
        cmdBrowseColor(test::Child<QPushButton>(d, "cmdBrowseColor")),
        cmdBrowseSound(test::Child<QPushButton>(d, "cmdBrowseSound")),
        txtProdName(test::Child<QLineEdit>(d, "txtProdName")),
        cmbProductPath(test::Child<QComboBox>(d, "cmbProductPath")),
        cmbLanguages(test::Child<QComboBox>(d, "cmbLanguages")),
        cmbSystemFonts(test::Child<QComboBox>(d, "cmbSystemFonts")),
        cmbFontStyle(test::Child<QComboBox>(d, "cmbFontStyle")),
        cmbFontSize(test::Child<QComboBox>(d, "cmbFontSize")),
        cmbSounds(test::Child<QComboBox>(d, "cmbSounds")),
        lblPreviewText(test::Child<QLabel>(d, "lblPreviewText")),
        lblGlobalColor(test::Child<QLabel>(d, "lblGlobalColor")),
        picPreview(test::Child<QFrame>(d, "picPreview")),
        chkAutoCollapseTreeViewSelection(test::Child<QCheckBox>(d, "chkAutoCollapseTreeViewSelection")),
        chkViewGridLines(test::Child<QCheckBox>(d, "chkViewGridLines")),
        chkFootnotes(test::Child<QCheckBox>(d, "chkFootnotes")),
        chkGlobalColor(test::Child<QCheckBox>(d, "chkGlobalColor")),
        chkUnitSubpop(test::Child<QCheckBox>(d, "chkUnitSubpop")),
        cmdPreview(test::Child<QToolButton>(d, "cmdPreview")),
        cmdStop(test::Child<QToolButton>(d, "cmdStop")),
        chkMute(test::Child<QToolButton>(d, "chkMute")),
        Slider1(test::Child<QSlider>(d, "Slider1")) {
    for (size_t i = 0; i < optContentOption.size(); ++i)
      optContentOption[i] = test::Child<QRadioButton>(d, QString("optContentOption_%1").arg(i));
    for (size_t i = 0; i < chkIndOptions.size(); ++i) {
      chkIndOptions[i] = test::Child<QCheckBox>(d, QString("chkIndOptions_%1").arg(i));
      optDefault[i] = test::Child<QRadioButton>(d, QString("optDefault_%1").arg(i));
    }
  }
  QTabWidget* SSTab1;
  QPushButton *cmdOK, *cmdApply, *CmdCancel, *cmdImport, *cmdBrowseColor, *cmdBrowseSound;
  QLineEdit* txtProdName;
  QComboBox *cmbProductPath, *cmbLanguages, *cmbSystemFonts, *cmbFontStyle, *cmbFontSize, *cmbSounds;
  QLabel *lblPreviewText, *lblGlobalColor;
  QFrame* picPreview;
  QCheckBox *chkAutoCollapseTreeViewSelection, *chkViewGridLines, *chkFootnotes, *chkGlobalColor, *chkUnitSubpop;
  QToolButton *cmdPreview, *cmdStop, *chkMute;
  QSlider* Slider1;
  std::array<QRadioButton*, 3> optContentOption{};
  std::array<QCheckBox*, 7> chkIndOptions{};
  std::array<QRadioButton*, 7> optDefault{};
};

// Clicks a control of page `tab`, as the user does once that page shows.
void Click(frmProperties& d, int tab, QWidget* control) {
  Controls(d).SSTab1->setCurrentIndex(tab);
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
}

// The tip the user sees on resting the pointer on `control`: the program's own tip window or,
// where it has none for the control, the control's plain tip. Hidden again afterwards.
QString ShownTip(QWidget* control) {
  // A plain tip shown before fades out late: it must not pass for this control's.
  const auto hidePlainTip = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QTipLabel")) w->hide();
  };
  hidePlainTip();
  const QPoint at = control->rect().center();
  QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &help);
  QString shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* tip = qobject_cast<QLabel*>(w); tip && tip->objectName() == "tooltips_class32" && tip->isVisible()) {
      shown = tip->text();
      tip->hide();
    }
  if (shown.isEmpty() && QToolTip::isVisible()) shown = QToolTip::text();
  QToolTip::hideText();
  hidePlainTip();
  return shown;
}

// The values the user sets on the pages: every box and option, the font style, the sound.
QStringList Values(const QWidget& d) {
  QStringList v;
  for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
    if (b->isCheckable()) v << b->objectName() + (b->isChecked() ? " on" : " off");
  v.sort();
  const Controls ui(d);
  v << "style " + QString::number(ui.cmbFontStyle->currentIndex()) << "sound " + ui.cmbSounds->currentText();
  return v;
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data-driven test's rows: one for each interface language, in the column "language".
void BothLanguages() {
  QTest::addColumn<QString>("language");
  QTest::newRow("English") << "English [en]";
  QTest::newRow("French") << "French [fr]";
}

// The interface in the language of the row that runs.
void UseTheRowsLanguage() {
  QFETCH(QString, language);
  test::SelectionFixture::UseLanguage(language);
  App().sLanguageCode = language;
}

}  // namespace

class frmPropertiesTest : public qv::test::QtStateTest {
  Q_OBJECT
  std::unique_ptr<test::SelectionFixture> f_;
  FakePlayer* player_ = nullptr;

  QString PrefFile() const { return App().sCachePath + "/Pref.ini"; }

 private slots:
  void init() {
    QtStateTest::init();
    f_ = std::make_unique<test::SelectionFixture>();
    QVERIFY2(f_->ok, qPrintable(f_->lastError));
    AppState& a = App();
    QVERIFY(QDir().mkpath(a.sCachePath));
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 9;
    PrefsRef().sSoundFile = a.sAppPath + "/Sound/Quorvel.wav";
    PrefsRef().sIndicatorOpenWith = "1";
    for (int i = 0; i < 7; ++i) PrefsRef().sIndicatorTabPrefs[i] = {"True", ""};
    auto p = std::make_shared<FakePlayer>();
    player_ = p.get();
    BackgroundSoundRef().oSoundPlayer = p;
    BindPreferencesWindows(WithoutHost());
  }
  void cleanup() {
    BindPreferencesWindows(WithoutHost());
    f_.reset();
  }

  void opensWithThePreferencesAndApplyDisabled() {
    PrefsRef().sCollapseTreeSelections = "true";
    PrefsRef().lDataExistsMode = 2;
    frmProperties d;
    const Controls ui(d);
    QCOMPARE(ui.SSTab1->currentIndex(), 0);
    QVERIFY(!ui.SSTab1->isTabEnabled(5));
    QVERIFY(!ui.cmdApply->isEnabled());
    QVERIFY(ui.chkAutoCollapseTreeViewSelection->isChecked());
    QVERIFY(ui.optContentOption[2]->isChecked());
    QCOMPARE(ui.cmbLanguages->currentText(), QString("English [en]"));
    QCOMPARE(ui.cmbFontSize->currentText(), QString("9"));
    QCOMPARE(ui.cmbSounds->currentText(), QString("Quorvel.wav"));
    QCOMPARE(ui.txtProdName->text(), SettingsRef().sProductName);
    QCOMPARE(ui.SSTab1->tabText(1), GetString("PROP GENERAL LANGUAGE"));
    // Every kind of edit marks the dialog as changed.
    const std::vector<std::function<void(frmProperties&)>> edits = {
        [](frmProperties& w) { Click(w, 2, Controls(w).chkViewGridLines); },
        [](frmProperties& w) { Click(w, 2, Controls(w).optContentOption[1]); },
        [](frmProperties& w) {
          Controls(w).SSTab1->setCurrentIndex(1);
          Controls(w).cmbFontStyle->setCurrentIndex(3);
        },
        [](frmProperties& w) { Click(w, 4, Controls(w).chkIndOptions[3]); },
        [](frmProperties& w) { Click(w, 4, Controls(w).chkUnitSubpop); },
        [](frmProperties& w) { Click(w, 3, Controls(w).chkMute); },
    };
    for (const auto& edit : edits) {
      frmProperties w;
      w.show();
      QVERIFY(!Controls(w).cmdApply->isEnabled());
      edit(w);
      QVERIFY(Controls(w).cmdApply->isEnabled());
    }
  }

  // Each control that changes a setting, changed alone by keys, enables Apply; OK pressed by
  // keys stores it: the dialog opened again on what the preferences file holds shows it so.
  void eachSettingChangedAloneIsKeptByOk_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    const struct {
      int page;
      const char* control;
      int key;
    } rows[] = {
        {1, "cmbLanguages", Qt::Key_Down},
        {1, "cmbSystemFonts", Qt::Key_Down},
        {1, "cmbFontStyle", Qt::Key_Down},
        {1, "cmbFontSize", Qt::Key_Down},
        {2, "chkAutoCollapseTreeViewSelection", Qt::Key_Space},
        {2, "chkAutoSelectFilter", Qt::Key_Space},
        {2, "chkViewGridLines", Qt::Key_Space},
        {2, "chkSysNumFormat", Qt::Key_Space},
        {2, "chkFootnotes", Qt::Key_Space},
        {2, "chkGlobalColor", Qt::Key_Space},
        {2, "optContentOption_0", Qt::Key_Space},
        {2, "optContentOption_2", Qt::Key_Space},
        {3, "cmbSounds", Qt::Key_Down},
        {3, "chkMute", Qt::Key_Space},
        {4, "chkIndOptions_2", Qt::Key_Space},
        {4, "optDefault_3", Qt::Key_Space},
        {4, "chkUnitSubpop", Qt::Key_Space},
    };
    for (const auto& row : rows) QTest::newRow(row.control) << row.page << QString(row.control) << row.key;
  }
  void eachSettingChangedAloneIsKeptByOk() {
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    // Whatever a change tells the user (another language's notice) is answered.
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    PrefsRef().lDataExistsMode = 1;
    // A second sound to choose.
    QVERIFY(QFile::copy(App().sAppPath + "/Sound/Quorvel.wav", App().sAppPath + "/Sound/Second.wav") ||
            QFile::exists(App().sAppPath + "/Sound/Second.wav"));
    // What the dialog shows of every setting.
    const auto shown = [](const frmProperties& d) {
      const Controls ui(d);
      return Values(d) << "language " + ui.cmbLanguages->currentText() << "font " + ui.cmbSystemFonts->currentText()
                       << "size " + ui.cmbFontSize->currentText();
    };
    QStringList changed;
    {
      frmProperties d;
      d.show();
      QVERIFY(QTest::qWaitForWindowActive(&d));
      const Controls ui(d);
      const QStringList before = shown(d);
      ui.SSTab1->setCurrentIndex(page);
      auto* target = test::Child<QWidget>(d, control);
      QVERIFY(target->isVisible() && target->isEnabled());
      target->setFocus(Qt::TabFocusReason);
      QTest::keyClick(target, static_cast<Qt::Key>(key));
      changed = shown(d);
      QVERIFY2(changed != before, "the key changed nothing");
      QVERIFY(ui.cmdApply->isEnabled());
      // Tab on to OK, and Space presses it.
      for (int i = 0; i < 60 && QApplication::focusWidget() != ui.cmdOK; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui.cmdOK));
      QTest::keyClick(ui.cmdOK, Qt::Key_Space);
      QVERIFY(!d.isVisible());
    }
    // The next run reads the file.
    ReadPrefINIFile();
    frmProperties again;
    QCOMPARE(shown(again), changed);
  }

  // A screen reader offers the page tabs it is told are shown: each of them stands in the tab row
  // the user sees, at its own place, and every tab of that row is told, in English and in French.
  void aScreenReaderIsToldOnlyTheTabsOnScreen_data() { BothLanguages(); }
  void aScreenReaderIsToldOnlyTheTabsOnScreen() {
    UseTheRowsLanguage();
    frmProperties d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTabBar* bar = Controls(d).SSTab1->tabBar();
    const QRect row(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(tabs);
    QStringList told, onScreen, astray;
    for (int i = 0; i < tabs->childCount(); ++i) {
      QAccessibleInterface* tab = tabs->child(i);
      if (!tab || tab->role() != QAccessible::PageTab || tab->state().invisible) continue;
      const QString name = tab->text(QAccessible::Name);
      told << name;
      const QRect place = tab->rect();
      const int under = place.isEmpty() ? -1 : bar->tabAt(bar->mapFromGlobal(place.center()));
      if (!row.contains(place) || under < 0 || WithoutAccessKeys(bar->tabText(under)) != name)
        astray << QString("%1 at %2,%3 %4x%5").arg(name).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    }
    for (int i = 0; i < bar->count(); ++i)
      if (bar->isTabVisible(i) && !bar->tabRect(i).isEmpty()) onScreen << WithoutAccessKeys(bar->tabText(i));
    QVERIFY2(astray.isEmpty(), qPrintable("told as shown, not in the tab row: " + astray.join(", ")));
    QCOMPARE(told, onScreen);
    QCOMPARE(told.size(), 5);
  }

  // From the tabs, Tab goes through the page shown before the buttons, and on round to the tabs.
  void tabRunsThroughThePageBeforeTheButtons() {
    frmProperties d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const Controls ui(d);
    for (const int page : {0, 1, 2, 3, 4}) {
      ui.SSTab1->setCurrentIndex(page);
      ui.SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* first = QApplication::focusWidget();
      QVERIFY2(first && ui.SSTab1->currentWidget()->isAncestorOf(first),
               qPrintable(QString("page %1: Tab went to %2").arg(page).arg(first ? first->objectName() : "nothing")));
      QList<QWidget*> after;
      for (int i = 0; i < 60 && QApplication::focusWidget() != ui.SSTab1->tabBar(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        after << QApplication::focusWidget();
      }
      QCOMPARE(after.last(), static_cast<QWidget*>(ui.SSTab1->tabBar()));
      const qsizetype ok = after.indexOf(ui.cmdOK);
      QVERIFY2(ok > 0, qPrintable(QString("page %1").arg(page)));
      for (qsizetype i = ok; i < after.size(); ++i)
        QVERIFY2(!ui.SSTab1->currentWidget()->isAncestorOf(after[i]), qPrintable(QString("page %1").arg(page)));
    }
  }

  // On every page Tab goes through the controls as they are read: row by row from the top, from
  // left to right within a row. In the Indicator page's row of defaults it stops once, on the one
  // chosen (Goal's).
  void tabFollowsTheReadingOrder() {
    frmProperties d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const Controls ui(d);
    QVERIFY(ui.optDefault[1]->isChecked());
    for (const int page : {0, 1, 2, 3, 4}) {
      ui.SSTab1->setCurrentIndex(page);
      ui.SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
      QList<QWidget*> visited;
      QRect was;
      for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || !ui.SSTab1->currentWidget()->isAncestorOf(now)) break;
        const QRect at(now->mapTo(&d, QPoint(0, 0)), now->size());
        if (!visited.isEmpty()) {
          const bool sameRow = at.top() <= was.center().y() && was.center().y() <= at.bottom();
          QVERIFY2(sameRow ? at.left() > was.left() : at.center().y() > was.center().y(),
                   qPrintable(QString("page %1: Tab went from %2 up or back to %3")
                                  .arg(page)
                                  .arg(visited.last()->objectName(), now->objectName())));
        }
        visited << now;
        was = at;
      }
      QVERIFY2(!visited.isEmpty(), qPrintable(QString("page %1").arg(page)));
      if (page != 4) continue;
      for (int i = 0; i < 7; ++i)
        QCOMPARE(visited.contains(ui.optDefault[i]), i == 1);
    }
  }

  // Each label of a field carries an access key, in both languages, that no other caption on its
  // page (the tabs, the dialog's buttons, the page's own captions) shares; Alt with it puts the
  // keyboard in the label's field. Apply's key is one of them and applies from every page.
  void labelsTakeTheKeyboardToTheirFields_data() { BothLanguages(); }
  void labelsTakeTheKeyboardToTheirFields() {
    UseTheRowsLanguage();
    struct Field {
      int page;
      const char* label;
      const char* field;
    };
    const Field fields[] = {
        {0, "lblProdNAme", "txtProdName"},   {0, "lblProPath", "cmbProductPath"}, {0, "lblSubject", "txtSubject"},
        {0, "lblGeoRef", "cmbGeoRef"},       {1, "lblName", "cmbLanguages"},      {1, "lblFontName", "cmbSystemFonts"},
        {1, "lblFontStyle", "cmbFontStyle"}, {1, "lblFontSize", "cmbFontSize"},   {3, "lblSound", "cmbSounds"}};
    frmProperties d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const Controls ui(d);
    for (int page = 0; page < 5; ++page) {
      ui.SSTab1->setCurrentIndex(page);
      QMap<QString, QString> keys;  // the access keys shown with the page, and whose
      QStringList shared;
      const auto take = [&](const QString& caption, const QString& who) {
        const QString key = QKeySequence::mnemonic(caption).toString();
        if (key.isEmpty()) return;
        if (keys.contains(key)) shared << QString("%1: %2 and %3").arg(key, keys[key], who);
        keys.insert(key, who);
      };
      for (int tab = 0; tab < ui.SSTab1->count(); ++tab) take(ui.SSTab1->tabText(tab), "tab " + QString::number(tab));
      for (QPushButton* b : {ui.cmdOK, ui.CmdCancel, ui.cmdApply}) take(b->text(), b->objectName());
      for (QWidget* w : ui.SSTab1->currentWidget()->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) take(l->text(), l->objectName());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) take(b->text(), b->objectName());
        if (auto* g = qobject_cast<QGroupBox*>(w)) take(g->title(), g->objectName());
      }
      QVERIFY2(shared.isEmpty(), qPrintable(QString("page %1: %2").arg(page).arg(shared.join(", "))));
      // Apply has its key on every page: after an edit, Alt with it from the tabs applies.
      const QKeySequence apply = QKeySequence::mnemonic(ui.cmdApply->text());
      QVERIFY2(!apply.isEmpty(), qPrintable(QString("Apply \"%1\" has no access key").arg(ui.cmdApply->text())));
      const bool footnotes = PrefsRef().bShowFootnotes;
      ui.chkFootnotes->click();
      QVERIFY(ui.cmdApply->isEnabled());
      ui.SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(apply[0].key()), Qt::AltModifier);
      // A key presses a button as a click would show it: pressed, then released.
      QTRY_VERIFY2(!ui.cmdApply->isEnabled(), qPrintable(QString("page %1: %2 did not apply").arg(page).arg(apply.toString())));
      QCOMPARE(PrefsRef().bShowFootnotes, !footnotes);
      QCOMPARE(ui.SSTab1->currentIndex(), page);
      // The key is drawn: the button differs from one with the same words and no key.
      const QString caption = ui.cmdApply->text();
      const QImage drawn = ui.cmdApply->grab().toImage();
      ui.cmdApply->setText(WithoutAccessKeys(caption));
      QVERIFY2(ui.cmdApply->grab().toImage() != drawn, "Apply's access key is not drawn");
      ui.cmdApply->setText(caption);
      for (const Field& f : fields) {
        if (f.page != page) continue;
        auto* label = test::Child<QLabel>(d, f.label);
        auto* field = test::Child<QWidget>(d, f.field);
        QCOMPARE(label->buddy(), field);
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        QVERIFY2(!key.isEmpty(), qPrintable(QString("%1 \"%2\" has no access key").arg(f.label, label->text())));
        ui.SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key[0].key()), Qt::AltModifier);
        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now == field || field->isAncestorOf(now),
                 qPrintable(QString("%1: %2 went to %3").arg(f.label, key.toString(),
                                                                 now ? now->objectName() : QString("nothing"))));
      }
      // Every check box and option with a caption carries a key too, and Alt with it takes the
      // keyboard there and sets it as a click would.
      for (QAbstractButton* b : ui.SSTab1->currentWidget()->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || !(qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)))
          continue;
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        QVERIFY2(!key.isEmpty(),
                 qPrintable(QString("page %1: %2 \"%3\" has no access key").arg(page).arg(b->objectName(), b->text())));
        const bool was = b->isChecked();
        ui.SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key[0].key()), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
        if (qobject_cast<QCheckBox*>(b))
          QTRY_VERIFY2(b->isChecked() != was, qPrintable(b->objectName() + " was not switched"));
        else
          QTRY_VERIFY2(b->isChecked(), qPrintable(b->objectName() + " was not chosen"));
      }
      // The preferences take what the keys set, as the next page's Apply expects.
      if (ui.cmdApply->isEnabled()) QTest::mouseClick(ui.cmdApply, Qt::LeftButton);
    }
  }

  // Ctrl+Tab (Ctrl+PgDn) goes to the next page and Ctrl+Shift+Tab (Ctrl+PgUp) to the one before,
  // past the page that is switched off, from wherever the keyboard is on the page: a drop-down
  // list included.
  void ctrlTabTurnsThePagesFromEveryControl() {
    frmProperties d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const Controls ui(d);
    struct Press {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int step;
    };
    const Press presses[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                             {Qt::Key_PageDown, Qt::ControlModifier, 1},
                             {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                             {Qt::Key_PageUp, Qt::ControlModifier, -1}};
    const int pages = 5;  // the sixth is switched off
    for (const Press& p : presses)
      for (int page = 0; page < pages; ++page) {
        ui.SSTab1->setCurrentIndex(page);
        for (QWidget* w : ui.SSTab1->currentWidget()->findChildren<QWidget*>()) {
          if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
          ui.SSTab1->setCurrentIndex(page);
          w->setFocus(Qt::TabFocusReason);
          QTest::keyClick(QApplication::focusWidget(), p.key, p.modifiers);
          QVERIFY2(ui.SSTab1->currentIndex() == (page + p.step + pages) % pages,
                   qPrintable(QString("page %1, %2: %3 went to page %4")
                                  .arg(page)
                                  .arg(w->objectName())
                                  .arg(QKeySequence(p.key | p.modifiers).toString())
                                  .arg(ui.SSTab1->currentIndex())));
        }
      }
  }

  void okWithoutEditsWritesNothing() {
    const QByteArray before = Bytes(PrefFile());
    const QDateTime written = QFileInfo(PrefFile()).lastModified();
    frmProperties d;
    const Controls ui(d);
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    QCOMPARE(Bytes(PrefFile()), before);
    QCOMPARE(QFileInfo(PrefFile()).lastModified(), written);
  }

  void applyWritesPrefIniScrambledAndOkAfterApplyAddsNothing() {
    frmProperties d;
    const Controls ui(d);
    d.show();
    Click(d, 2, ui.chkFootnotes);
    Click(d, 2, ui.optContentOption[0]);
    QTest::mouseClick(ui.cmdApply, Qt::LeftButton);
    QVERIFY(!ui.cmdApply->isEnabled());
    QVERIFY(QFile::exists(PrefFile()));
    QVERIFY2(!Bytes(PrefFile()).contains("SHOW FOOTNOTES"), "the file is scrambled");
    QVERIFY(PrefsRef().bShowFootnotes);
    QCOMPARE(PrefsRef().sDataExistsFilter, QString("DataExists <> 0 "));
    const QByteArray written = Bytes(PrefFile());
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    QCOMPARE(Bytes(PrefFile()), written);
    // What was written is what the next run reads.
    PrefsRef().bShowFootnotes = false;
    ReadPrefINIFile();
    QVERIFY(PrefsRef().bShowFootnotes);
  }

  // Pref.ini that cannot be written: the user is told, the dialog stays open with the edits,
  // and the running program keeps the preferences it had.
  void aFailedSaveSaysSoAndKeepsTheDialogOpen() {
    QFile::remove(PrefFile());
    QVERIFY(QDir().mkpath(PrefFile()));  // a folder where the file belongs: no write can replace it
    frmProperties d;
    const Controls ui(d);
    d.show();
    Click(d, 2, ui.chkFootnotes);
    // OK shows the real box.
    QString shown;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || box == &d) return;
      for (const QLabel* l : box->findChildren<QLabel*>()) shown += l->text();
      box->close();
    });
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    // The box names the folder the file is kept in.
    const QString told = GetString("PREF SAVE FAILED").arg(QFileInfo(PrefFile()).absolutePath());
    QVERIFY2(shown.contains(told), qPrintable(shown));
    QVERIFY(d.isVisible());
    QVERIFY(ui.chkFootnotes->isChecked());
    QVERIFY(ui.cmdApply->isEnabled());
    QVERIFY(!PrefsRef().bShowFootnotes);
    // Apply says the same and stays on.
    {
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      QTest::mouseClick(ui.cmdApply, Qt::LeftButton);
      QCOMPARE(r.ShownKeys(), QStringList{told});
      QVERIFY(ui.cmdApply->isEnabled());
      QVERIFY(!PrefsRef().bShowFootnotes);
    }
    // Writable again, OK saves and closes.
    QVERIFY(QDir(PrefFile()).removeRecursively());
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(PrefsRef().bShowFootnotes);
    PrefsRef().bShowFootnotes = false;
    ReadPrefINIFile();
    QVERIFY(PrefsRef().bShowFootnotes);
  }

  // A name holding a line break cannot be one line of Pref.ini: Apply and OK say so, store and
  // write nothing, and keep the dialog open with Apply on; another choice then saves.
  void aNameWithALineBreakIsRefusedAndSaid_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("font name pasted") << "font";
    QTest::newRow("sound file of the sound folder") << "sound";
  }
  void aNameWithALineBreakIsRefusedAndSaid() {
    QFETCH(QString, field);
    const QString soundName = "Chimes\nNight.wav";
    if (field == "sound") {
      QFile sound(App().sAppPath + "/Sound/" + soundName);
      QVERIFY(sound.open(QIODevice::WriteOnly));
    }
    frmProperties d;
    const Controls ui(d);
    d.show();
    Click(d, 2, ui.chkFootnotes);
    if (field == "font") {
      ui.SSTab1->setCurrentIndex(1);
      QApplication::clipboard()->setText("Arial\nBlack");
      ui.cmbSystemFonts->lineEdit()->selectAll();
      QTest::keyClick(ui.cmbSystemFonts->lineEdit(), Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(ui.cmbSystemFonts->currentText(), QString("Arial\nBlack"));
    } else {
      ui.SSTab1->setCurrentIndex(3);
      const int item = ui.cmbSounds->findText(soundName);
      QVERIFY(item >= 0);
      ui.cmbSounds->setCurrentIndex(item);
    }
    const QByteArray before = Bytes(PrefFile());
    for (QPushButton* button : {ui.cmdApply, ui.cmdOK}) {
      responder::ScopedResponder r;
      r.Queue("PREF LINE BREAK", "OK");
      QTest::mouseClick(button, Qt::LeftButton);
      QCOMPARE(r.ShownKeys(), QStringList{"PREF LINE BREAK"});
      QVERIFY(d.isVisible());
      QVERIFY(ui.cmdApply->isEnabled());
      QCOMPARE(Bytes(PrefFile()), before);
      QVERIFY(!PrefsRef().bShowFootnotes);
      QCOMPARE(PrefsRef().sFontName, QString("Arial"));
      QCOMPARE(PrefsRef().sSoundFile, App().sAppPath + "/Sound/Quorvel.wav");
    }
    // A name without a line break saves the rest with it.
    if (field == "font")
      ui.cmbSystemFonts->setEditText("Arial");
    else
      ui.cmbSounds->setCurrentIndex(ui.cmbSounds->findText("Quorvel.wav"));
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    PrefsRef().bShowFootnotes = false;
    ReadPrefINIFile();
    QVERIFY(PrefsRef().bShowFootnotes);
  }

  // Enter in a typed font name or size takes the text, in the language list the language
  // shown; each leaves the dialog open.
  void enterInTheFontListsKeepsTheDialogOpen() {
    frmProperties d;
    const Controls ui(d);
    d.show();
    ui.SSTab1->setCurrentIndex(1);
    const QList<std::pair<QComboBox*, QString>> typed = {{ui.cmbSystemFonts, "Courier New"}, {ui.cmbFontSize, "12"}};
    for (const auto& [box, text] : typed) {
      box->lineEdit()->selectAll();
      QTest::keyClicks(box->lineEdit(), text);
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
      QVERIFY2(d.isVisible(), qPrintable(box->objectName()));
      QCOMPARE(box->currentText(), text);
    }
    QCOMPARE(ui.lblPreviewText->font().pointSize(), 12);
    // Return in the language list takes the language shown, and the dialog stays.
    ui.cmbLanguages->setFocus();
    QTest::keyClick(ui.cmbLanguages, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QVERIFY(ui.cmdApply->isEnabled());
    QCOMPARE(PrefsRef().iFontSize, std::int16_t(9));
    // OK takes the typed font, its size and the chosen style into the preferences file.
    ui.cmbFontStyle->setCurrentIndex(3);
    QVERIFY(ui.lblPreviewText->font().bold() && ui.lblPreviewText->font().italic());
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 9;
    PrefsRef().iFontStyle = 0;
    ReadPrefINIFile();
    QCOMPARE(PrefsRef().sFontName, QString("Courier New"));
    QCOMPARE(PrefsRef().iFontSize, std::int16_t(12));
    QCOMPARE(PrefsRef().iFontStyle, std::int16_t(3));
  }

  // A sector tab switched off stays off at the next run.
  void untickedSectorIsWrittenAsItIs() {
    frmProperties d;
    const Controls ui(d);
    d.show();
    Click(d, 4, ui.chkIndOptions[0]);
    QVERIFY(!ui.chkIndOptions[0]->isChecked());
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    PrefsRef().sIndicatorTabPrefs[0][0] = "True";
    ReadPrefINIFile();
    QCOMPARE(PrefsRef().sIndicatorTabPrefs[0][0], QString("False"));
    QCOMPARE(PrefsRef().sIndicatorTabPrefs[1][0], QString("True"));
  }

  void cancelKeepsPreferencesAndUndoesTheMute() {
    const QByteArray stored = Bytes(PrefFile());
    frmProperties d;
    const Controls ui(d);
    d.show();
    Click(d, 2, ui.chkFootnotes);
    Click(d, 3, ui.chkMute);
    QVERIFY(player_->IsMuted());
    QTest::mouseClick(ui.CmdCancel, Qt::LeftButton);
    QCOMPARE(Bytes(PrefFile()), stored);
    QVERIFY(!PrefsRef().bShowFootnotes);
    QVERIFY(!PrefsRef().bMute);
    QVERIFY(!player_->IsMuted());
    // Applied, the mute stays.
    frmProperties again;
    const Controls againC(again);
    again.show();
    Click(again, 3, againC.chkMute);
    QTest::mouseClick(againC.cmdOK, Qt::LeftButton);
    QVERIFY(PrefsRef().bMute);
    QVERIFY(player_->IsMuted());
    // Cancel after Apply closes on what Apply stored: the preferences, the file and the player.
    frmProperties third;
    const Controls thirdC(third);
    third.show();
    Click(third, 2, thirdC.chkFootnotes);
    Click(third, 3, thirdC.chkMute);
    QTest::mouseClick(thirdC.cmdApply, Qt::LeftButton);
    const QByteArray applied = Bytes(PrefFile());
    QTest::mouseClick(thirdC.CmdCancel, Qt::LeftButton);
    QVERIFY(!third.isVisible());
    QVERIFY(PrefsRef().bShowFootnotes);
    QVERIFY(!PrefsRef().bMute);
    QVERIFY(!player_->IsMuted());
    QCOMPARE(Bytes(PrefFile()), applied);
    PrefsRef().bShowFootnotes = false;
    PrefsRef().bMute = true;
    ReadPrefINIFile();
    QVERIFY(PrefsRef().bShowFootnotes);
    QVERIFY(!PrefsRef().bMute);
  }

  void previewPlaysUnmutedAndEndsOnThePreferenceSound() {
    PrefsRef().bMute = true;
    struct Case {
      const char* name;
      bool stop;   // the user presses Stop after the first tick
      bool close;  // the user closes the dialog instead
    };
    for (const Case& c : {Case{"time out", false, false}, Case{"stop", true, false}, Case{"close", false, true}}) {
      player_->opened.clear();
      player_->SetMuted(true);
      frmProperties d;
      const Controls ui(d);
      test::Child<QTimer>(d, "previewTimer")->setInterval(5);
      d.show();
      Click(d, 3, ui.cmdPreview);
      QVERIFY2(ui.cmdStop->isEnabled() && !ui.cmdPreview->isEnabled(), c.name);
      QVERIFY(!player_->IsMuted());
      QCOMPARE(player_->opened.value(0), App().sAppPath + "/Sound/Quorvel.wav");
      QTRY_VERIFY(ui.Slider1->value() >= 1);
      if (c.stop) Click(d, 3, ui.cmdStop);
      if (c.close) QTest::mouseClick(ui.CmdCancel, Qt::LeftButton);
      QTRY_VERIFY2(ui.cmdPreview->isEnabled() && !ui.cmdStop->isEnabled(), c.name);
      QVERIFY(!test::Child<QTimer>(d, "previewTimer")->isActive());
      QCOMPARE(ui.Slider1->value(), c.stop ? 0 : c.close ? ui.Slider1->value() : ui.Slider1->maximum());
      QCOMPARE(player_->opened.last(), PrefsRef().sSoundFile);
      QVERIFY2(player_->IsMuted(), c.name);
    }
  }

  void browsingASoundCopiesItOnceAndSelectsIt() {
    const QString outside = f_->app.path("bell.wav");
    QFile out(outside);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("RIFF");
    out.close();
    frmProperties d;
    const Controls ui(d);
    d.show();
    responder::ScopedResponder r;
    r.Queue("cmdBrowseSound", outside);
    Click(d, 3, ui.cmdBrowseSound);
    QCOMPARE(ui.cmbSounds->currentText(), QString("bell.wav"));
    QVERIFY(ui.cmdApply->isEnabled());
    QVERIFY(QFile::exists(App().sAppPath + "/Sound/bell.wav"));
    // A name already listed is selected, and nothing is copied.
    QVERIFY(QFile::remove(App().sAppPath + "/Sound/bell.wav"));
    ui.cmbSounds->setCurrentIndex(0);
    r.Queue("cmdBrowseSound", outside);
    Click(d, 3, ui.cmdBrowseSound);
    QCOMPARE(ui.cmbSounds->currentText(), QString("bell.wav"));
    QVERIFY(!QFile::exists(App().sAppPath + "/Sound/bell.wav"));
    QTest::mouseClick(ui.cmdApply, Qt::LeftButton);
    QCOMPARE(PrefsRef().sSoundFile, App().sAppPath + "/Sound/bell.wav");
  }

  // A file that cannot be copied into the program's folders (a sound that is gone, a language
  // database whose place a folder takes) is told once in words of the interface language, even
  // while error display is off as it is once the program has started; it is recorded under the
  // browse or import command with its message and logged, and the list gains nothing.
  // The mute switch is heard as "sound muted", ticked while the sound is muted: a screen reader
  // must not say the sound is on ("Sound", ticked) when it is off. Space switches both.
  void theMuteSwitchIsHeardAsWhatItsTickMeans_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("muted");
    const struct {
      const char *row, *language, *name;
      bool muted;
    } cases[] = {{"English, muted", "English [en]", "Sound muted", true},
                 {"English, sound on", "English [en]", "Sound muted", false},
                 {"French, muted", "French [fr]", "Son coupé", true}};
    for (const auto& c : cases) QTest::newRow(c.row) << QString(c.language) << QString(c.name) << c.muted;
  }
  void theMuteSwitchIsHeardAsWhatItsTickMeans() {
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(bool, muted);
    test::SelectionFixture::UseLanguage(language);
    PrefsRef().bMute = muted;
    frmProperties d;
    const Controls ui(d);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    ui.SSTab1->setCurrentIndex(3);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(ui.chkMute);
    QVERIFY(heard);
    for (const bool mute : {muted, !muted}) {
      QCOMPARE(heard->text(QAccessible::Name), name);
      QCOMPARE(heard->state().checkable, 1);
      QCOMPARE(bool(heard->state().checked), mute);
      ui.chkMute->setFocus(Qt::TabFocusReason);
      QTest::keyClick(ui.chkMute, Qt::Key_Space);
    }
    QCOMPARE(bool(heard->state().checked), muted);
  }

  // The file choosers of the Language and Sound pages speak the interface language: their title
  // and the name of the files they list, whose pattern stays.
  void fileChoosersSpeakTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    const struct {
      const char *language, *button, *title, *filter;
      int page;
    } cases[] = {
        {"English [en]", "cmdImport", "Import a language database", "Quorvel language database (QV_*.mdb)", 1},
        {"French [fr]", "cmdImport", "Importer une base de langue", "Base de langue Quorvel (QV_*.mdb)", 1},
        {"English [en]", "cmdBrowseSound", "Choose a sound", "Sounds (*.mp3 *.au *.wav)", 3},
        {"French [fr]", "cmdBrowseSound", "Choisir un son", "Sons (*.mp3 *.au *.wav)", 3},
    };
    for (const auto& c : cases)
      QTest::newRow(qPrintable(QString("%1, %2").arg(c.button, c.language)))
          << c.language << c.page << c.button << c.title << c.filter;
  }
  void fileChoosersSpeakTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    test::SelectionFixture::UseLanguage(language);
    frmProperties d;
    d.show();
    responder::ScopedResponder r;
    r.Queue(button, QString());  // the chooser is cancelled
    Click(d, page, test::Child<QPushButton>(d, button));
    const QList<responder::Request> shown = r.Shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, title);
    QCOMPARE(shown[0].details.value("filter").toString(), filter);
  }

  void aFileThatCannotBeCopiedIsToldInWords_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("words");  // %1: the file chosen
    const struct {
      const char *copied, *en, *fr;
    } cases[] = {
        {"sound",
         "The sound %1 could not be copied into the sound folder, so it is not added to the list. Please check "
         "that the folder can be written to.",
         "Le son %1 n'a pas pu être copié dans le dossier des sons\u00a0; il n'est donc pas ajouté "
         "à la liste. Veuillez vérifier que ce dossier est accessible en écriture."},
        {"language",
         "The language database could not be copied into the language folder. Nothing was imported; please check "
         "that the folder can be written to.\n\n",
         "La base de langue n'a pas pu être copiée dans le dossier des langues. Rien n'a été "
         "importé\u00a0; veuillez vérifier que ce dossier est accessible en écriture.\n\n"},
    };
    for (const auto& c : cases) {
      QTest::newRow(qPrintable(QString("%1, English").arg(c.copied))) << "English [en]" << c.copied << c.en;
      QTest::newRow(qPrintable(QString("%1, French").arg(c.copied)))
          << "French [fr]" << c.copied << c.fr;
    }
  }
  void aFileThatCannotBeCopiedIsToldInWords() {
    QFETCH(QString, language);
    QFETCH(QString, copied);
    QFETCH(QString, words);
    test::SelectionFixture::UseLanguage(language);
    App().bSuppressErrors = true;
    const bool sound = copied == "sound";
    QString chosen = f_->app.path("gone.wav");
    if (!sound) {
      chosen = f_->app.path("QV_Spanish [es].mdb");
      QVERIFY(QFile::copy(f_->app.languageDir() + "/QV_English [en].mdb", chosen));
      auto cn = sql::Connection::Open(chosen);
      QVERIFY(cn->Execute("UPDATE LangMaster SET LangCode = 'Spanish [es]'"));
      QVERIFY(QDir().mkpath(f_->app.languageDir() + "/QV_Spanish [es].mdb"));
    }
    frmProperties d;
    const Controls ui(d);
    d.show();
    const int listed = (sound ? ui.cmbSounds : ui.cmbLanguages)->count();
    const QString procedure = sound ? "cmdBrowseSound_Click" : "cmdImport_Click";
    const QString key = sound ? "PROP SOUND NOT COPIED" : "PROP IMPORT FAILED";
    responder::ScopedResponder r;
    r.Queue(sound ? "cmdBrowseSound" : "cmdImport", chosen);
    r.Queue("285", language.startsWith("French") ? "Oui" : "Yes");
    r.Queue("*", "OK");  // a box that names the file is asked under its words
    const test::FailureLog failures;
    ClearLastError();
    Click(d, sound ? 3 : 1, sound ? ui.cmdBrowseSound : ui.cmdImport);
    QStringList told;
    for (const responder::Request& shown : r.Shown())
      if (shown.kind != "open-file" && shown.key != "285") told << shown.text;
    QCOMPARE(told.size(), 1);
    QVERIFY2(sound ? told[0] == words.arg(chosen) : told[0].startsWith(words), qPrintable(told[0]));
    const QString recorded = failures.RecordedOnce(procedure, key);
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    QCOMPARE((sound ? ui.cmbSounds : ui.cmbLanguages)->count(), listed);
  }

  void classificationBoxesCloseUpAndKeepTheDefaultSound() {
    SettingsRef().sIndicatorTabs[1][0] = "FALSE";  // goals are not offered here
    PrefsRef().sIndicatorTabPrefs[4][0] = "false";
    PrefsRef().sIndicatorOpenWith = "3";
    frmProperties d;
    const Controls ui(d);
    d.show();
    ui.SSTab1->setCurrentIndex(4);
    QVERIFY(ui.chkIndOptions[1]->isHidden());
    const int gap = TwipsToPx(frmProperties::kOptionGap);
    QCOMPARE(ui.chkIndOptions[0]->y(), TwipsToPx(frmProperties::kFirstOptionTop));
    QCOMPARE(ui.chkIndOptions[2]->y(), ui.chkIndOptions[0]->y() + ui.chkIndOptions[0]->height() + gap);
    QVERIFY(!ui.chkIndOptions[4]->isChecked());
    QVERIFY(!ui.optDefault[4]->isEnabled());
    QVERIFY(ui.optDefault[3]->isChecked());
    // Unchecking the default's box makes sector the default; another box leaves it.
    Click(d, 4, ui.chkIndOptions[5]);
    QVERIFY(ui.optDefault[3]->isChecked());
    Click(d, 4, ui.chkIndOptions[3]);
    QVERIFY(ui.optDefault[0]->isChecked());
    QVERIFY(!ui.optDefault[3]->isEnabled());
    QVERIFY(ui.cmdApply->isEnabled());
    QTest::mouseClick(ui.cmdOK, Qt::LeftButton);
    QCOMPARE(PrefsRef().sIndicatorOpenWith, QString("0"));
    const QStringList stored = [] {
      QStringList s;
      for (const PairRow& row : PrefsRef().sIndicatorTabPrefs) s << row[0];
      return s;
    }();
    QCOMPARE(stored, (QStringList{"True", "False", "True", "False", "False", "False", "True"}));
  }

  // The stored font may not be installed here: it stays shown, and the preview draws it.
  void aFontNotInstalledStaysShown() {
    PrefsRef().sFontName = "No Such Font Family";
    frmProperties d;
    const Controls ui(d);
    d.show();
    ui.SSTab1->setCurrentIndex(1);
    QCOMPARE(ui.cmbSystemFonts->currentText(), QString("No Such Font Family"));
    QVERIFY(ui.lblPreviewText->text().contains("No Such Font Family"));
    QVERIFY(!ui.lblPreviewText->text().trimmed().isEmpty());
    QVERIFY(!ui.cmdApply->isEnabled());
  }

  // The preview as drawn when the user first opens the Language page: the base line runs under the
  // whole of the font's name, where the name stands once the box has its size (not as a stray
  // stroke left from the box's size before the page showed), and stops short of the frame.
  void thePreviewsBaseLineRunsUnderTheWholeName() {
    PrefsRef().iFontSize = 8;
    frmProperties d;
    const Controls ui(d);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* bar = ui.SSTab1->findChild<QTabBar*>();
    QVERIFY(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(ui.SSTab1->currentIndex(), 1);
    QVERIFY(ui.picPreview->isVisible());
    const QImage drawn = ui.picPreview->grab().toImage();
    QVERIFY(drawn.width() - 4 > 200);
    const auto dark = [&drawn](int x, int y) { return qGray(drawn.pixel(x, y)) < 128; };
    // The row of the box most covered by dark pixels, away from its frame, is the base line.
    int bestRow = -1, bestDark = 0;
    for (int y = 3; y < drawn.height() - 3; ++y) {
      int n = 0;
      for (int x = 2; x < drawn.width() - 2; ++x) n += dark(x, y);
      if (n > bestDark) bestDark = n, bestRow = y;
    }
    QVERIFY(bestRow > 0);
    // The font's name stands above the line, within the box; the line runs from its first column
    // to its last, and not into the frame's sides.
    int textTop = -1, textLeft = drawn.width(), textRight = -1;
    for (int y = 3; y < bestRow - 1; ++y)
      for (int x = 2; x < drawn.width() - 2; ++x)
        if (dark(x, y)) {
          if (textTop < 0) textTop = y;
          textLeft = std::min(textLeft, x);
          textRight = std::max(textRight, x);
        }
    QVERIFY(textTop > 0);
    for (int x = textLeft; x <= textRight; ++x)
      QVERIFY2(dark(x, bestRow), qPrintable(QString("the line leaves column %1 of the name (%2 to %3) bare")
                                                .arg(x).arg(textLeft).arg(textRight)));
    QVERIFY2(!dark(1, bestRow) && !dark(drawn.width() - 2, bestRow), "the line runs into the frame");
  }

  void pickingALanguageMovesTheFontChoicesToItsFont() {
    const QStringList families = QFontDatabase::families();
    QVERIFY(families.size() > 1);
    const QString font = families.last();
    auto cn = sql::Connection::Open(f_->app.languageDir() + "/QV_French [fr].mdb");
    QVERIFY(cn->Execute("UPDATE LangMaster SET FontName = ?, FontSize = 14", {font.toUpper()}));
    cn.reset();
    frmProperties d;
    const Controls ui(d);
    d.show();
    QVERIFY(ui.cmbSystemFonts->currentText() != font);
    ui.SSTab1->setCurrentIndex(1);
    ui.cmbLanguages->setCurrentIndex(ui.cmbLanguages->findText("French [fr]"));
    QCOMPARE(ui.cmbSystemFonts->currentText(), font);
    QCOMPARE(ui.cmbFontSize->currentText(), QString("14"));
    QVERIFY(ui.cmdApply->isEnabled());
    QVERIFY(ui.lblPreviewText->text().contains(font));
    QCOMPARE(ui.lblPreviewText->font().pointSize(), 14);
    // Closed without applying, the interface language stays.
    QTest::mouseClick(ui.CmdCancel, Qt::LeftButton);
    QCOMPARE(App().sLanguageCode, QString("English [en]"));
  }

  void globalColourPickerCancelledKeepsTheColour() {
    PrefsRef().bShowGlobalColor = true;
    PrefsRef().lGlobalColor = 0x0000FF;  // red
    frmProperties d;
    const Controls ui(d);
    d.show();
    ui.SSTab1->setCurrentIndex(2);
    QVERIFY(ui.cmdBrowseColor->isEnabled());
    responder::ScopedResponder r;
    r.Queue("cmdBrowseColor", QVariant());
    QTest::mouseClick(ui.cmdBrowseColor, Qt::LeftButton);
    QVERIFY(ui.cmdApply->isEnabled());
    QCOMPARE(ui.lblGlobalColor->palette().color(QPalette::Window), QColor(255, 0, 0));
    r.Queue("cmdBrowseColor", QColor(0, 128, 255));
    QTest::mouseClick(ui.cmdBrowseColor, Qt::LeftButton);
    Click(d, 2, ui.chkGlobalColor);
    QVERIFY(!ui.cmdBrowseColor->isEnabled());
    Click(d, 2, ui.chkGlobalColor);
    QVERIFY(ui.cmdBrowseColor->isEnabled());
    QTest::mouseClick(ui.cmdApply, Qt::LeftButton);
    QCOMPARE(PrefsRef().lGlobalColor, 0 + 128 * 256 + 255 * 65536);
    // The colour and the switch are what the next run reads from the preferences file.
    PrefsRef().lGlobalColor = 0;
    PrefsRef().bShowGlobalColor = false;
    ReadPrefINIFile();
    QCOMPARE(PrefsRef().lGlobalColor, 0 + 128 * 256 + 255 * 65536);
    QVERIFY(PrefsRef().bShowGlobalColor);
  }

  // The import of a language database: only a language database is installed, under the
  // name up to its "]"; replacing asks first; a refused or failed import leaves the folder as it was.
  void importingALanguageDatabase() {
    const QString folder = f_->app.languageDir();
    const QString english = folder + "/QV_English [en].mdb";
    const QString outside = f_->app.path("import");
    QVERIFY(QDir().mkpath(outside));
    // A real language database under another language's name.
    auto copyAs = [&](const QString& name, const QString& code) {
      const QString to = outside + "/" + name;
      QFile::remove(to);
      if (!QFile::copy(english, to)) return QString();
      auto cn = sql::Connection::Open(to);
      if (!cn->Execute("UPDATE LangMaster SET LangCode = ?", {code})) return QString();
      return to;
    };
    const QString spanish = copyAs("QV_Spanish [es] 2026.mdb", "Spanish [es]");
    QVERIFY(!spanish.isEmpty());
    const QString notALanguage = outside + "/QV_Bogus [xx].mdb";
    {
      QFile bogus(notALanguage);
      QVERIFY(bogus.open(QIODevice::WriteOnly));
      bogus.write("not a database");
    }
    const QString wrongCode = copyAs("QV_German [de].mdb", "Dutch [nl]");
    const QString unnamed = copyAs("Spanish.mdb", "Spanish [es]");

    auto folderFiles = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    const QString installed = folder + "/QV_Spanish [es].mdb";
    enum Outcome { Unchanged, Installed };
    struct Case {
      const char* name;
      QString chosen;
      QString answer;     // the answer to "285", when it is asked
      QStringList shown;  // message keys shown
      Outcome outcome;
    };
    const Case cases[] = {
        {"a file of the language folder itself", english, {}, {}, Unchanged},
        {"not a database", notALanguage, {}, {"PROP IMPORT INVALID"}, Unchanged},
        {"a database of another language than its name", wrongCode, {}, {"PROP IMPORT NO LANGUAGE ROW"}, Unchanged},
        {"a language database not named as one", unnamed, {}, {"PROP IMPORT NOT NAMED"}, Unchanged},
        {"a new language, installed under the name up to its ]", spanish, {}, {}, Installed},
        {"the same name again, replacing refused", spanish, "No", {"285"}, Unchanged},
        {"the same name again, replacing accepted", spanish, "Yes", {"285"}, Installed},
    };
    for (const Case& c : cases) {
      // Each import offers a file that differs from what is installed.
      {
        auto cn = sql::Connection::Open(spanish);
        QVERIFY(cn->Execute("UPDATE LangMaster SET FontSize = FontSize + 1"));
      }
      const QStringList filesBefore = folderFiles();
      const QByteArray installedBefore = Bytes(installed);
      frmProperties d;
      const Controls ui(d);
      d.show();
      responder::ScopedResponder r;
      r.Queue("cmdImport", c.chosen);
      if (!c.answer.isEmpty()) r.Queue("285", c.answer);
      r.Queue("PROP IMPORT INVALID", "OK");
      r.Queue("PROP IMPORT NO LANGUAGE ROW", "OK");
      r.Queue("PROP IMPORT NOT NAMED", "OK");
      Click(d, 1, ui.cmdImport);
      QVERIFY2(r.ShownKeys().mid(1) == c.shown, c.name);
      // The box says why, in the interface language.
      if (c.shown.value(0).startsWith("PROP IMPORT"))
        QVERIFY2(r.Shown().last().text == GetString(c.shown.value(0)) && !r.Shown().last().text.isEmpty(), c.name);
      if (c.outcome == Unchanged) {
        QVERIFY2(folderFiles() == filesBefore, c.name);
        QVERIFY2(Bytes(installed) == installedBefore, c.name);
      } else {
        QVERIFY2(Bytes(installed) == Bytes(spanish), c.name);
        QVERIFY2(folderFiles().filter("Spanish").size() == 1, qPrintable(folderFiles().join(", ")));
        QVERIFY2(ui.cmbLanguages->findText("Spanish [es]") >= 0, c.name);
        // The language in force stays chosen.
        QCOMPARE(ui.cmbLanguages->currentText(), QString("English [en]"));
      }
    }
  }

  // An older (Jet) file is opened as the program opens any database: it is read, and then
  // judged by what it holds, not refused as unreadable.
  void anOlderFormatLanguageDatabaseIsOpened() {
    const QString fruit = test::AppFixture::sharedFixture("jet/fruit.mdb");
    if (!QFile::exists(fruit)) QSKIP("the shared fixtures folder is absent: there is no Jet file to import");
    QVERIFY(QDir().mkpath(f_->app.path("import")));
    const QString chosen = f_->app.path("import/QV_Fruit [fr].mdb");
    QVERIFY(QFile::copy(fruit, chosen));
    const LanguageImport plan = PlanLanguageImport(chosen, f_->app.languageDir());
    QVERIFY(!plan.error.ok());
    QVERIFY2(plan.error.description.contains("holds no interface texts"), qPrintable(plan.error.description));
    // The window refuses it with its message and installs nothing.
    const QStringList before = QDir(f_->app.languageDir()).entryList(QDir::Files);
    frmProperties d;
    const Controls ui(d);
    d.show();
    responder::ScopedResponder r;
    r.Queue("cmdImport", chosen);
    r.Queue("PROP IMPORT INVALID", "OK");
    Click(d, 1, ui.cmdImport);
    QCOMPARE(r.ShownKeys(), (QStringList{"cmdImport", "PROP IMPORT INVALID"}));
    QCOMPARE(QDir(f_->app.languageDir()).entryList(QDir::Files), before);
  }

  // Apply of another interface language re-words the sound page's tips at once, as it does the
  // captions, both to a language with the program's own tips and back to English.
  void applyOfAnotherLanguageRewordsTheSoundTips() {
    const struct {
      const char* from;
      const char* to;
    } cases[] = {{"English [en]", "French [fr]"}, {"French [fr]", "English [en]"}};
    for (const auto& c : cases) {
      test::SelectionFixture::UseLanguage(c.from);
      const QStringList before = {GetString("PROP SOUNDS TAB"), GetString("Play"), GetString("TLB_STOP")};
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      frmProperties d;
      const Controls ui(d);
      d.show();
      ui.SSTab1->setCurrentIndex(1);
      ui.cmbLanguages->setCurrentIndex(ui.cmbLanguages->findText(c.to));
      QTest::mouseClick(ui.cmdApply, Qt::LeftButton);
      QCOMPARE(App().sLanguageCode, QString(c.to));
      QVERIFY2(r.ShownKeys().contains("048"), qPrintable(r.ShownKeys().join(',')));
      ui.SSTab1->setCurrentIndex(3);
      const QStringList after = {GetString("PROP SOUNDS TAB"), GetString("Play"), GetString("TLB_STOP")};
      const QList<QWidget*> controls = {ui.chkMute, ui.cmdPreview, ui.cmdStop};
      for (int i = 0; i < controls.size(); ++i) {
        QVERIFY(after[i] != before[i]);
        QCOMPARE(ShownTip(controls[i]), after[i]);
      }
      QTest::mouseClick(ui.CmdCancel, Qt::LeftButton);
    }
  }

  // Apply of another interface language, chosen by keyboard, words the open dialog as it opens in
  // that language: every text shown or heard on every page (title, tabs, captions, list entries,
  // tips, accessible names) and the tabs as drawn, while the values set on the pages stay. To
  // French and back to English.
  void applyOfAnotherLanguageRewordsTheOpenDialog() {
    const test::EnglishTable english(f_->app.languageDir() + "/QV_French [fr].mdb");
    QVERIFY(english.ok());
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    frmProperties d;
    const Controls ui(d);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Edits on the other pages, not applied before the language is.
    Click(d, 2, ui.chkViewGridLines);
    Click(d, 2, ui.optContentOption[1]);
    Click(d, 4, ui.chkIndOptions[3]);
    Click(d, 4, ui.chkUnitSubpop);
    ui.SSTab1->setCurrentIndex(1);
    ui.cmbFontStyle->setCurrentIndex(3);
    // What is shown and heard of every page, as the user turns to it.
    const auto heard = [](frmProperties& w) {
      const Controls c(w);
      QStringList texts;
      for (int page = 0; page < 5; ++page) {
        c.SSTab1->setCurrentIndex(page);
        for (const auto& [where, text] : test::ShownTexts(&w)) texts << where + ": " + text;
        for (QWidget* x : w.findChildren<QWidget*>()) {
          if (!x->isVisible()) continue;
          if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(x))
            texts << x->objectName() + " heard: " + i->text(QAccessible::Name);
          if (qobject_cast<QAbstractButton*>(x)) texts << x->objectName() + " tip: " + ShownTip(x);
        }
      }
      texts.removeDuplicates();
      texts.sort();
      return texts;
    };
    const auto drawnTabs = [](frmProperties& w) {
      const Controls c(w);
      c.SSTab1->setCurrentIndex(2);
      c.cmdOK->setFocus();
      return c.SSTab1->tabBar()->grab().toImage();
    };
    const struct {
      const char* to;
      Qt::Key pick;  // the key that picks the language in its list (English, then French)
    } cases[] = {{"French [fr]", Qt::Key_End}, {"English [en]", Qt::Key_Home}};
    for (const auto& c : cases) {
      const QString shownBefore = heard(d).join('\n');
      // Alt with the language label's key, Home or End in the list, Alt with Apply's key.
      ui.SSTab1->setCurrentIndex(1);
      ui.SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
      const QLabel* label = test::Child<QLabel>(d, "lblName");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(QKeySequence::mnemonic(label->text())[0].key()),
                      Qt::AltModifier);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui.cmbLanguages));
      QTest::keyClick(ui.cmbLanguages, c.pick);
      QCOMPARE(ui.cmbLanguages->currentText(), QString(c.to));
      const QStringList kept = Values(d);
      QTest::keyClick(ui.cmbLanguages, Qt::Key(QKeySequence::mnemonic(ui.cmdApply->text())[0].key()), Qt::AltModifier);
      QTRY_COMPARE(App().sLanguageCode, QString(c.to));
      QVERIFY2(r.ShownKeys().contains("048"), qPrintable(r.ShownKeys().join(',')));
      r.Clear();
      r.Queue("*", "OK");
      QVERIFY(d.isVisible());
      QCOMPARE(Values(d), kept);
      // The same dialog opened now, in the language applied.
      frmProperties fresh;
      fresh.show();
      QVERIFY(QTest::qWaitForWindowExposed(&fresh));
      QCOMPARE(Values(fresh), kept);
      const QStringList now = heard(d), expected = heard(fresh);
      QVERIFY(now.join('\n') != shownBefore);
      for (const QString& text : expected)
        QVERIFY2(now.contains(text), qPrintable(QString("to %1, not shown: %2").arg(c.to, text)));
      QCOMPARE(now, expected);
      if (QString(c.to).startsWith("French")) QCOMPARE(test::EnglishLeftIn(&d, english), QStringList());
      QCOMPARE(drawnTabs(d), drawnTabs(fresh));
      fresh.reject();
      d.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&d));
    }
  }

  void captionsFollowTheLanguage() {
    test::SelectionFixture::UseLanguage("French [fr]");
    App().sLanguageCode = "French [fr]";
    frmProperties d;
    const Controls ui(d);
    QCOMPARE(ui.SSTab1->tabText(0), QString("Général"));
    QCOMPARE(ui.cmbFontStyle->itemText(3), QString("Gras italique"));
    QCOMPARE(WithoutAccessKeys(ui.chkIndOptions[1]->text()), GetString("GOAL"));
    QCOMPARE(ui.cmdStop->property("Tag").toString(), GetString("TLB_STOP"));
    // The three buttons too.
    QCOMPARE(ui.CmdCancel->text(), QString("Annuler"));
    QCOMPARE(ui.cmdApply->text(), QString("&Appliquer"));
    QCOMPARE(ui.cmdApply->accessibleName(), QString("Appliquer"));
    QCOMPARE(ui.cmdOK->text(), GetString("OK BUTTON"));
    d.show();
    // A French interface shows the custom tips: no plain tip remains on the buttons.
    QVERIFY(ui.cmdOK->toolTip().isEmpty());
  }

  // The lists of names show in the default font in every language but English, and at the
  // default size only when that size is switched on.
  void namesShowInTheDefaultFontOutsideEnglish() {
    struct Case {
      const char* language;
      bool defaultSize;
      bool defaultFont;
      int size;
    };
    const Case cases[] = {
        {"English [en]", true, false, 9}, {"French [fr]", false, true, 9}, {"French [fr]", true, true, 13}};
    for (const Case& c : cases) {
      test::SelectionFixture::UseLanguage(c.language);
      AppState& a = App();
      a.sLanguageCode = c.language;
      SettingsRef().sDefaultFont = "Default Face For Names";
      SettingsRef().iDefaultFontSize = 13;
      SettingsRef().bUseDefaultFontSize = c.defaultSize;
      frmProperties d;
      const Controls ui(d);
      const QString row = QString("%1 %2").arg(c.language).arg(c.defaultSize);
      for (QWidget* w : std::initializer_list<QWidget*>{ui.cmbProductPath, ui.txtProdName, ui.cmbLanguages,
                                                        ui.cmbSystemFonts, ui.cmbFontSize, ui.cmbSounds}) {
        QVERIFY2((w->font().family() == SettingsRef().sDefaultFont) == c.defaultFont,
                 qPrintable(row + " " + w->objectName()));
        QVERIFY2(w->font().pointSize() == c.size, qPrintable(row + " " + w->objectName()));
      }
      // The other controls keep the product font.
      QCOMPARE(ui.chkFootnotes->font().family(), PrefsRef().sFontName);
    }
  }
};

QTEST_MAIN(frmPropertiesTest)
#include "frmPropertiesTest.moc"
