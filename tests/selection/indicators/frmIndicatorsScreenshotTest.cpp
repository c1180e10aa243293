// Pictures of the indicator step on the sample database, in English and French, listing by
// indicator and by IUS row, with a node chosen and a few items selected. Written to
// <bin>/indicators-<language>-<mode>.png so a person can look at them; the test checks what a
// person would: every caption is a language text (never a key, never empty) and fits its control.
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "selection/StepControls.h"
#include "selection/indicators/IndicatorStepFixture.h"
#include "support/AppFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

class frmIndicatorsScreenshotTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void theStepInBothLanguagesAndModes_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("selectBy");
    for (const char* language : {"English [en]", "French [fr]"})
      for (int s : {0, 1}) QTest::addRow("%s %s", language, s ? "ius" : "indicators") << QString(language) << s;
  }
  void theStepInBothLanguagesAndModes() {
    QFETCH(QString, language);
    QFETCH(int, selectBy);
    IndicatorStepFixture s(language);
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(1, selectBy);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), TV_IND(*w)->Nodes().KeyAt(2)));
    QVERIFY(lstAvailable(*w)->Items().Count() > 0);
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 1);
    IndicatorStepFixture::ClickItem(lstAvailable(*w), 2);
    QVERIFY(lstSelected(*w)->Items().Count() == 1);

    const char* const keys[7] = {"SECTOR", "GOAL", "CF", "THEME", "Comm_Source", "INSTITUTION", "RIGHT"};
    for (int i = 0; i < 7; ++i) {
      QLabel* label = lblIndicatorOptions(*w)[static_cast<size_t>(i)];
      QVERIFY2(!label->text().isEmpty() && label->text() != keys[i], keys[i]);
      QVERIFY2(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()), keys[i]);
      QVERIFY2(label->geometry().right() < w->width(), keys[i]);
    }
    for (QPushButton* b : {cmdSelections(*w), cmdAvailable(*w), cmdSelected(*w)}) {
      QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
      QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width(), qPrintable(b->objectName()));
    }
    ui::KeyedListModel& items = lstSelected(*w)->Items();
    for (int c = 1; c <= items.ColumnCount() && selectBy != 0; ++c) QVERIFY(!items.ColumnText(c).isEmpty());

    const QString name = QStringLiteral("indicators-%1-%2.png")
                             .arg(language.contains("[fr]") ? "fr" : "en", selectBy ? "ius" : "indicators");
    const QString folder = AppFixture::binDir();
    QDir().mkpath(folder);
    QVERIFY(w->grab().save(folder + "/" + name));
  }
};

QTEST_MAIN(frmIndicatorsScreenshotTest)
#include "frmIndicatorsScreenshotTest.moc"
