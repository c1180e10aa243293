// The map wizard as a keyboard and screen-reader user meets it, in English and in French, step
// by step on the sample database: every control a user acts on is reached by Tab, has an
// accessible name of its own (not its object name), no two controls shown together share an
// access key, and the French interface shows no English text that has a French one.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QtTest>

#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "maps/KeyboardWalk.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/EnglishLeft.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"

using namespace qv;

namespace {

bool SelectWithMapsForSweep(test::DataViewFixture& fx) {
  return fx.Select("IUS.IUSNId = 1", "1 = 1", "1 = 1") &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

// The access key of a caption ("&Next" gives N), or none.
QChar AccessKeyOf(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}

// The access keys shown more than once at a time in `window`, as "key: owner, owner".
QStringList SharedAccessKeys(QWidget* window) {
  QMap<QChar, QStringList> owners;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window)) continue;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable()) text = g->title();
    const QChar key = AccessKeyOf(text);
    if (!key.isNull()) owners[key] << w->objectName();
  }
  QStringList shared;
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    if (it.value().size() > 1) shared << QString(it.key()) + ": " + it.value().join(", ");
  return shared;
}

// The controls of `window` a user acts on that a screen reader hears no name for, or only the
// object name.
QStringList Unnamed(QWidget* window) {
  QStringList out;
  for (QWidget* c : test::KeyboardControls(window)) {
    const QString name = c->accessibleName().trimmed();
    if (name.isEmpty() || name == c->objectName()) out << c->objectName();
  }
  return out;
}

}  // namespace

class MapWizardLanguageSweepTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void everyStepByKeyboardAndInEachLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void everyStepByKeyboardAndInEachLanguage() {
    QFETCH(QString, language);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMapsForSweep(fx));
    App().sLanguageCode = language;
    ReadTranslateFile();
    const bool french = language.startsWith("French");
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    mapwizard::frmMapWizard w{DataFilter{}};
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    QVERIFY(test::Activate(&w));
    for (int step = 1; step <= 4; ++step) {
      QTRY_COMPARE(w.CurrentStep(), step);
      const QString at = QStringLiteral("step %1: ").arg(step);
      if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != &w)
        CmdNext(w)->setFocus(Qt::TabFocusReason);
      const QStringList unreached = test::UnreachedByTab(&w);
      QVERIFY2(unreached.isEmpty(), qPrintable(at + "not reached by Tab: " + unreached.join(", ")));
      const QStringList unnamed = Unnamed(&w);
      QVERIFY2(unnamed.isEmpty(), qPrintable(at + "no name of its own: " + unnamed.join(", ")));
      const QStringList shared = SharedAccessKeys(&w);
      QVERIFY2(shared.isEmpty(), qPrintable(at + "access keys shown twice: " + shared.join("; ")));
      if (french) {
        // The map and the preview's workbook show the data's own texts.
        const QList<const QWidget*> content{w.findChild<QWidget*>("Map1"), w.findChild<QWidget*>("fraExcel")};
        const QStringList left = test::EnglishLeftIn(&w, english, content);
        QVERIFY2(left.isEmpty(), qPrintable(at + "English left: " + left.join("; ")));
      }
      if (step < 4) CmdNext(w)->click();
    }
    answers.Queue("007", "Yes");
    w.close();
  }
};

QTEST_MAIN(MapWizardLanguageSweepTest)
#include "MapWizardLanguageSweepTest.moc"
