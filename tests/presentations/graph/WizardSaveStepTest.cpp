// The Save As step of the table and graph wizards is the gallery's save dialog laid over the wizard
// as one more of its pages: what the screen shows while it is open is the dialog, wholly over the
// wizard, with none of the wizard's own buttons or status bar showing around it.
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "presentations/graph/GraphTestSupport.h"
#include "presentations/graph/frmChartDialog.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/table/frmTableWizard.h"
#include "support/StateReset.h"
#include "support/UnbindWizards.h"
#include "support/WizardControls.h"
#include "ui/PanelStatusBar.h"

using namespace qv;
using qv::responder::ScopedResponder;

namespace {

// Where `w` lies on the screen, its frame included.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The screen's pixels over `r`.
QImage ScreenPixels(const QRect& r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

// What the screen shows of the open dialog against what the dialog draws of itself: a list of
// the wizard's parts that show, or "".
QString WizardShowsAround(QWidget* dialog, ui::WizardFrame* wizard) {
  QStringList showing;
  const QRect covered = dialog->frameGeometry();
  for (QWidget* part : {static_cast<QWidget*>(CmdCancel(*wizard)), static_cast<QWidget*>(CmdBack(*wizard)),
                        static_cast<QWidget*>(CmdNext(*wizard)), static_cast<QWidget*>(CmdFinish(*wizard)),
                        static_cast<QWidget*>(StatusBar1(*wizard))}) {
    if (!part->isVisible()) continue;
    if (!covered.contains(OnScreen(part))) showing << part->objectName();
  }
  if (!covered.contains(wizard->frameGeometry())) showing << "the wizard's edge";
  // The pixels where the wizard's Next button lies are the dialog's own.
  const QRect next = OnScreen(CmdNext(*wizard));
  const QImage screen = ScreenPixels(next);
  const QImage own = dialog->grab(QRect(dialog->mapFromGlobal(next.topLeft()), next.size())).toImage();
  if (screen.isNull() || own.isNull() || screen.convertToFormat(QImage::Format_RGB32) != own.convertToFormat(QImage::Format_RGB32))
    showing << "pixels of the wizard's Next";
  return showing.join(", ");
}

}  // namespace

class WizardSaveStepTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void init() {
    QtStateTest::init();
    qv::test::UnbindWizards();
  }

  void theSaveStepCoversTheWizard_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("graph") << "graph" << false;
    QTest::newRow("graph, maximized") << "graph" << true;
    QTest::newRow("table") << "table" << false;
  }
  void theSaveStepCoversTheWizard() {
    QFETCH(QString, kind);
    QFETCH(bool, maximized);
    test::GraphFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    InstallSubsystemWindows();
    std::unique_ptr<ui::WizardFrame> made;
    if (kind == "graph")
      made = std::make_unique<graph::frmGraphWizard>(DataFilter{});
    else
      made = std::make_unique<table::frmTableWizard>();
    ui::WizardFrame& w = *made;
    maximized ? w.showMaximized() : w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ScopedResponder r;
    r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QString showing = "not opened";
    QRect wizardAt, dialogAt;
    r.QueueAction("frmSaveGalleryAdvance", [&](QWidget* d) {
      auto* dialog = qobject_cast<QDialog*>(d);
      dialog->show();
      if (!QTest::qWaitForWindowExposed(dialog)) return QVariant(0);
      QCoreApplication::processEvents();
      wizardAt = w.frameGeometry();
      dialogAt = dialog->frameGeometry();
      showing = WizardShowsAround(dialog, &w);
      dialog->findChild<QPushButton*>("CmdBack")->click();
      return QVariant();
    });
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QVERIFY2(showing.isEmpty(), qPrintable(QString("%1 show; wizard %2,%3 %4x%5, dialog %6,%7 %8x%9")
                                               .arg(showing)
                                               .arg(wizardAt.x())
                                               .arg(wizardAt.y())
                                               .arg(wizardAt.width())
                                               .arg(wizardAt.height())
                                               .arg(dialogAt.x())
                                               .arg(dialogAt.y())
                                               .arg(dialogAt.width())
                                               .arg(dialogAt.height())));
    r.Queue("007", "Yes");
    CmdCancel(w)->click();
  }
};

QTEST_MAIN(WizardSaveStepTest)
#include "WizardSaveStepTest.moc"
