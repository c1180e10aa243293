// The chart dialog by the keyboard, in English and in French: every label, frame and the legend
// switch carries an access key that takes the focus to its field, no key is shown twice, and a
// screen reader names each field by its label.
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>
#include <QtTest>

#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "presentations/graph/GraphTestSupport.h"
#include "presentations/graph/frmChartDialog.h"
#include "support/AccessKeys.h"
#include "support/FindChild.h"
#include "support/KeyboardWalk.h"
#include "support/StateReset.h"
#include "support/TextLanguage.h"

using namespace qv;

class ChartDialogKeysTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void everyLabelsKeyReachesItsField_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("typeLabel");  // the type list's label as the user reads it
    QTest::newRow("English") << QString() << "Chart type";
    QTest::newRow("French") << "French [fr]" << "Type de graphique";
  }
  void everyLabelsKeyReachesItsField() {
    QFETCH(QString, language);
    QFETCH(QString, typeLabel);
    test::GraphFixture fx;
    QVERIFY(fx.ok());
    qv::test::UseTextLanguage(language);
    graph::frmChartDialog d(true);
    QVERIFY(test::Activate(&d));
    QList<QWidget*> captions{test::Child<QCheckBox>(d, "chkLegend")};
    const QList<QLabel*> labels = d.findChildren<QLabel*>();
    for (QLabel* l : labels) captions << l;
    for (QGroupBox* g : d.findChildren<QGroupBox*>()) captions << g;
    QCOMPARE(labels.size(), 4);
    QCOMPARE(captions.size(), 7);
    const QStringList faults = test::AccessKeyFaults(&d, captions);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // Each field is labelled by its label, and a text box is named by the label's words (a
    // list box is named by its value on Linux, and heard with the label it is labelled by).
    QStringList unlabelled;
    for (QLabel* l : labels) {
      QAccessibleInterface* field = QAccessible::queryAccessibleInterface(l->buddy());
      bool labelled = false;
      for (const auto& relation : field->relations(QAccessible::Label))
        labelled = labelled || (relation.first && relation.first->object() == l);
      const QString name = field->text(QAccessible::Name);
      if (!labelled || (qobject_cast<QLineEdit*>(l->buddy()) && name != WithoutAccessKeys(l->text())))
        unlabelled << name + " by " + l->text();
    }
    QVERIFY2(unlabelled.isEmpty(), qPrintable(unlabelled.join("; ")));
    QCOMPARE(WithoutAccessKeys(labels.front()->text()), typeLabel);
  }

  // The graph wizard's buttons, all shown on its first step, mark keys of their own in both
  // languages.
  void theWizardsButtonsKeysDiffer_data() { everyLabelsKeyReachesItsField_data(); }
  void theWizardsButtonsKeysDiffer() {
    QFETCH(QString, language);
    test::GraphFixture fx;
    QVERIFY(fx.ok());
    qv::test::UseTextLanguage(language);
    QMap<QString, QStringList> owners;
    for (const char* key : {"GRAPH Reset", "GRAPH Save", "GRAPH Load", "GRAPH Finish", "WIZARD NEXT", "WIZARD BACK",
                            "GRAPH Cancel"}) {
      const QString caption = GetString(QString::fromLatin1(key));
      const QString mark = QKeySequence::mnemonic(caption).toString();
      QVERIFY2(!mark.isEmpty(), qPrintable(caption));
      owners[mark] << caption;
    }
    QCOMPARE(owners.size(), 7);
  }
};

QTEST_MAIN(ChartDialogKeysTest)
#include "ChartDialogKeysTest.moc"
