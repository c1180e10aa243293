// Colour coding through the real table wizard on the sample database: "Set Color..." lays the
// Apply Color panel over the options step with the selection's indicators, OK switches the
// coding on, and the preview built next colours every value by its indicator's classes. The
// ranges are read on the read worker: a stop leaves the wizard as it was, and what it reads
// there colours the table as plain SQL counts the classes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <array>
#include <functional>

#include "app/Wiring.h"
#include "core/CrosstabKeys.h"
#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "presentations/table/ApplyColorPanel.h"
#include "presentations/table/TableWizardControls.h"
#include "presentations/table/frmTableWizard.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"
#include "ui/PanelStatusBar.h"
#include "support/TextLanguage.h"
#include "support/UnbindWizards.h"

using namespace qv;
using namespace qv::table;
namespace tw = qv::test::tw;

namespace {

// The records as the panel shows them, one text each: indicator, settings, and each class's
// label and count.
QStringList RecordTexts(const ColorCoding& coding) {
  QStringList texts;
  for (const IndicatorColorRanges& r : coding.ColorRanges) {
    QString t = r.IndicatorGId + "|" + r.IndicatorName + QString("|%1|%2|%3|%4|%5|%6")
                                                             .arg(r.MinValue)
                                                             .arg(r.MaxValue)
                                                             .arg(r.BreakType)
                                                             .arg(r.HighIsGood)
                                                             .arg(r.Decimals)
                                                             .arg(coding.Values(r.IndicatorGId).size());
    for (const ColorRange& c : r.Ranges) t += "|" + c.Label + "=" + QString::number(c.Count);
    texts << t;
  }
  return texts;
}

// The selected values of one indicator, by plain SQL over the selection tables.
const char* const kSelectedValues =
    " FROM Data D JOIN _SelIUSNId X ON X.IUSNId = D.IUSNId AND X.SourceNId = D.SourceNId JOIN _SelArea A ON "
    "A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE D.Datavalue IS NOT NULL";

}  // namespace

class TableWizardColourTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void panelOverTheOptionsStepColoursThePreview() {
    RunWizard([this](frmTableWizard* t) { Drive(t); });
  }

  // Ticking "Apply Color" shows the panel as "Set Color..." does; unticking shows nothing, and
  // the panel's own tick on OK does not open it again.
  void tickingApplyColorOpensThePanel() {
    RunWizard([](frmTableWizard* t) {
      CmdNext(*t)->click();
      QCOMPARE(t->CurrentStep(), 2);
      QVERIFY(!tw::chkAddColor(t)->isChecked());
      const auto tick = [t] {
        QTest::mouseClick(tw::chkAddColor(t), Qt::LeftButton, {}, QPoint(6, tw::chkAddColor(t)->height() / 2));
      };
      const struct {
        const char* what;
        const char* closeWith;  // the panel button that closes it, or none
        bool ticked;            // the box after the click (and the close)
        bool shown;             // the panel after the click
      } steps[] = {
          {"tick, then Cancel: coding stays on", "cmdCancelOK", true, true},
          {"untick: no panel", nullptr, false, false},
          {"tick, then OK", "cmdAddOK", true, true},
      };
      for (const auto& step : steps) {
        tick();
        auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
        QVERIFY2(step.shown == (panel && panel->isVisible()), step.what);
        if (step.shown) {
          QCOMPARE(t->windowTitle(), QString("Table Wizard - Step 2 of 4 - Table Options - Apply Color"));
          QTest::mouseClick(panel->findChild<QPushButton*>(step.closeWith), Qt::LeftButton);
          QVERIFY2(panel->isHidden(), step.what);
          QCOMPARE(t->windowTitle(), QString("Table Wizard - Step 2 of 4 - Table Options"));
        }
        QVERIFY2(tw::chkAddColor(t)->isChecked() == step.ticked, step.what);
      }
    });
  }

  // In French the window's title over the panel is French throughout, and comes back to the
  // step's own title when the panel closes; the count column is headed with the map legend's
  // word ("Effectif"), not the command that counts.
  void thePanelsTitleIsInTheInterfaceLanguage() {
    RunWizard(
        [](frmTableWizard* t) {
          CmdNext(*t)->click();
          const QString step = "Assistant Tableau - Étape 2 sur 4 - Options du tableau";
          QCOMPARE(t->windowTitle(), step);
          tw::cmdAddColor(t)->click();
          auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
          QVERIFY(panel && panel->isVisible());
          QCOMPARE(t->windowTitle(), step + " - Appliquer les couleurs");
          QCOMPARE(tw::grdAddColor(panel)->horizontalHeaderItem(3)->text(), GetString("MAP COUNT"));
          QCOMPARE(tw::grdAddColor(panel)->horizontalHeaderItem(3)->text(), QString("Effectif"));
          QTest::mouseClick(tw::cmdCancelOK(panel), Qt::LeftButton);
          QCOMPARE(t->windowTitle(), step);
        },
        "Sample.mdb", "IUS.IUSNId IN (1, 4) AND X.SourceNId = 1", "French [fr]");
  }

  // On the uneven database's literacy rates (values with decimals), classes of whole numbers:
  // every value the panel counts in a class is filled with that class's colour in the table,
  // and the counts add up to the values plain SQL finds.
  void everyValueCountedInAClassGetsItsColour() {
    const char* const literacy =
        "IUS.IUSNId IN (SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId = 'IN_LIT')";
    RunWizard(
        [](frmTableWizard* t) {
          CmdNext(*t)->click();
          tw::cmdAddColor(t)->click();
          auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
          QVERIFY(panel && panel->isVisible());
          QCOMPARE(tw::cmbIndicator(panel)->count(), 1);
          tw::txtDec(panel)->selectAll();
          QTest::keyClicks(tw::txtDec(panel), "0");
          QTest::mouseClick(tw::cmdApply(panel), Qt::LeftButton);
          std::array<qint64, 3> counts{};
          for (int k = 0; k < 3; ++k) counts[size_t(k)] = t->Coding().ColorRanges.front().Ranges[size_t(k)].Count;
          QTest::mouseClick(tw::cmdAddOK(panel), Qt::LeftButton);
          QVERIFY(tw::chkAddColor(t)->isChecked());
          const qint64 values = cnQuorSel()
                                    .Scalar("SELECT Count(D.Datavalue) FROM Data D JOIN _SelIUSNId X ON X.IUSNId = "
                                            "D.IUSNId AND X.SourceNId = D.SourceNId JOIN _SelArea A ON A.AreaNId = "
                                            "D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId")
                                    .toLongLong();
          QVERIFY(values > 50);
          QCOMPARE(counts[0] + counts[1] + counts[2], values);

          CmdNext(*t)->click();
          QCOMPARE(t->CurrentStep(), 3);
          const sheet::Workbook* wb = tw::preview(t)->GetWorkbook();
          QVERIFY(wb);
          QCOMPARE(wb->Colors().Get(35), qRgb(255, 204, 204));
          QCOMPARE(wb->Colors().Get(37), qRgb(204, 255, 204));
          const sheet::Sheet* s = wb->SheetAt(0);
          // Value cells by their fill; the legend's three swatches are no value cells.
          std::array<qint64, 3> filled{};
          qint64 numbers = 0;
          for (int row = 7; row <= s->LastUsedRow(); ++row)
            for (int col = 1; col <= s->LastUsedColumn(); ++col) {
              if (!s->GetValue(row, col).IsNumber()) continue;
              ++numbers;
              const sheet::Color fill = s->StyleAt(row, col).fill;
              if (fill.IsAuto()) continue;
              const QRgb rgb = wb->ResolveColor(fill, 0);
              for (int k = 0; k < 3; ++k)
                if (rgb == wb->Colors().Get(35 + k)) ++filled[size_t(k)];
            }
          QVERIFY2(numbers >= values, qPrintable(QString("%1 numbers in the table").arg(numbers)));
          for (int k = 0; k < 3; ++k)
            QVERIFY2(filled[size_t(k)] == counts[size_t(k)],
                     qPrintable(QString("class %1: %2 cells filled, %3 counted")
                                    .arg(k + 1)
                                    .arg(filled[size_t(k)])
                                    .arg(counts[size_t(k)])));
        },
        "Uneven.mdb", literacy);
  }

  // In another language than English the panel's frame and buttons have their tips and its
  // number boxes the default font; Escape with the panel open is the panel's Cancel.
  void panelInAnotherLanguageAndEscape() {
    RunWizard([](frmTableWizard* t) {
      App().sLanguageCode = "Deutsch [de]";
      SettingsRef().sEnglishColumn = "English [en]";
      SettingsRef().sDefaultFont = "Liberation Serif";
      SettingsRef().iDefaultFontSize = 13;
      SettingsRef().bUseDefaultFontSize = true;
      CmdNext(*t)->click();
      tw::cmdAddColor(t)->click();
      auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
      QVERIFY(panel && panel->isVisible());
      const QList<std::pair<QWidget*, const char*>> tips{{panel, "AddColor"},
                                                         {tw::cmdAddOK(panel), "OK BUTTON"},
                                                         {tw::cmdCancelOK(panel), "CANCEL BUTTON"},
                                                         {tw::cmdApply(panel), "APPLY BUTTON"},
                                                         {CmdNext(*t), "COMM_NEXT"}};
      for (const auto& [control, key] : tips) {
        QVERIFY2(!GetString(key).isEmpty(), key);
        QCOMPARE(control->toolTip(), GetString(key));
      }
      for (QLineEdit* box : {tw::txtFill(panel), tw::txtMinValue(panel), tw::txtMaxValue(panel), tw::txtDec(panel)}) {
        QCOMPARE(box->font().family(), QString("Liberation Serif"));
        QCOMPARE(box->font().pointSize(), 13);
      }
      tw::txtMinValue(panel)->setFocus();
      QTest::keyClick(tw::txtMinValue(panel), Qt::Key_Escape);
      QVERIFY(panel->isHidden());
      QVERIFY(t->isVisible());
      QVERIFY(!tw::chkAddColor(t)->isChecked());
      QCOMPARE(t->windowTitle(), QString("Table Wizard - Step 2 of 4 - Table Options"));
      App().sLanguageCode = SettingsRef().sEnglishColumn;
    });
  }

  // The ranges are read beside the window, on the read worker (Data made slow to read there):
  // meanwhile the options step waits and the panel is not shown; a stop by Esc, the Cancel
  // button or the close box asks nothing, opens no panel and leaves the ranges (those the user
  // had edited before going back to the fields), "Apply Color" and the caption as they were,
  // saying it was stopped. The next opening reads them anew.
  void aStoppedColourReadLeavesTheWizardAsItWas_data() {
    QTest::addColumn<bool>("byTick");
    QTest::addColumn<int>("how");
    QTest::newRow("Set Color..., then Esc") << false << 0;
    QTest::newRow("the tick, then the Cancel button") << true << 1;
    QTest::newRow("Set Color..., then the close box") << false << 2;
    QTest::newRow("the tick, then Esc") << true << 0;
  }
  void aStoppedColourReadLeavesTheWizardAsItWas() {
    QFETCH(bool, byTick);
    QFETCH(int, how);
    RunWizard([&](frmTableWizard* t) {
      CmdNext(*t)->click();
      // Ranges read and edited once: the second indicator's decimals raised, so a fresh read
      // would differ (the first indicator's record takes what the panel shows at each opening).
      tw::cmdAddColor(t)->click();
      auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
      QVERIFY(panel && panel->isVisible());
      QCOMPARE(tw::cmbIndicator(panel)->count(), 2);
      tw::cmbIndicator(panel)->setCurrentIndex(1);
      tw::txtDec(panel)->selectAll();
      QTest::keyClicks(tw::txtDec(panel), "3");
      QTest::mouseClick(tw::cmdApply(panel), Qt::LeftButton);
      tw::cmbIndicator(panel)->setCurrentIndex(0);
      QTest::mouseClick(tw::cmdCancelOK(panel), Qt::LeftButton);
      QVERIFY(!tw::chkAddColor(t)->isChecked());
      // Back to the fields and on again: the ranges are stale, the edited ones still there.
      CmdBack(*t)->click();
      CmdNext(*t)->click();
      QCOMPARE(t->CurrentStep(), 2);
      QVERIFY(t->ColorRangesStale());
      const QStringList before = RecordTexts(t->Coding());
      QCOMPARE(t->Coding().ColorRanges[1].Decimals, 3);
      const QString caption = t->windowTitle();
      {
        testsupport::SlowWorkerData slow(2000);
        QVERIFY(slow.ok());
        if (byTick)
          QTest::mouseClick(tw::chkAddColor(t), Qt::LeftButton, {}, QPoint(6, tw::chkAddColor(t)->height() / 2));
        else
          tw::cmdAddColor(t)->click();
        QVERIFY(t->StepWorking());
        QVERIFY(panel->isHidden());
        QVERIFY(!t->Page(2)->isEnabled() && !CmdNext(*t)->isEnabled() && !CmdBack(*t)->isEnabled());
        QVERIFY(CmdCancel(*t)->isEnabled());
        // Next meanwhile starts nothing.
        CmdNext(*t)->click();
        QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() > 0, 20000);
        if (how == 0) QTest::keyClick(t, Qt::Key_Escape);
        if (how == 1) CmdCancel(*t)->click();
        if (how == 2) t->close();
        QTRY_VERIFY_WITH_TIMEOUT(!t->StepWorking(), 20000);
        QVERIFY(!QuorSelReads().Busy());
      }
      QVERIFY(t->isVisible());
      QVERIFY(panel->isHidden());
      QCOMPARE(t->CurrentStep(), 2);
      QCOMPARE(t->windowTitle(), caption);
      QVERIFY(t->Page(2)->isEnabled() && CmdNext(*t)->isEnabled() && CmdBack(*t)->isEnabled());
      QVERIFY(!tw::chkAddColor(t)->isChecked());
      QCOMPARE(RecordTexts(t->Coding()), before);
      QVERIFY(t->ColorRangesStale());
      QCOMPARE(StatusBar1(*t)->PanelText(1), GetString("WIZARD WORK STOPPED"));

      // Opened again, the ranges are read anew: the data's own decimals again.
      tw::cmdAddColor(t)->click();
      QVERIFY(panel->isVisible());
      QVERIFY(!t->ColorRangesStale());
      QVERIFY(RecordTexts(t->Coding()) != before);
      QVERIFY(t->Coding().ColorRanges[1].Decimals != 3);
      QTest::mouseClick(tw::cmdCancelOK(panel), Qt::LeftButton);
    });
  }

  // Ranges read on the read worker colour the table as plain SQL counts the classes: each
  // class's count is the number of the indicator's selected values between its bounds, and the
  // table fills that many values with the class's colour. The sample's two indicators, and the
  // uneven database's literacy and migration (values below 0, decimals).
  void coloursReadOnTheWorkerMatchPlainSql_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("series");
    QTest::newRow("sample") << "Sample.mdb" << "IUS.IUSNId IN (1, 4) AND X.SourceNId = 1";
    QTest::newRow("uneven") << "Uneven.mdb"
                            << "IUS.IUSNId IN (SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId IN "
                               "('IN_LIT', 'IN_MIG'))";
  }
  void coloursReadOnTheWorkerMatchPlainSql() {
    QFETCH(QString, database);
    QFETCH(QString, series);
    RunWizard(
        [](frmTableWizard* t) {
          CmdNext(*t)->click();
          sql::ReadWorker::SetRunInline(false);
          const auto inlineAgain = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
          tw::cmdAddColor(t)->click();
          QTRY_VERIFY_WITH_TIMEOUT(!t->StepWorking(), 30000);
          auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
          QVERIFY(panel && panel->isVisible());
          const int indicators = cnQuorSel().Scalar("SELECT Count(DISTINCT IndicatorGId) FROM _SelIUSNId").toInt();
          QVERIFY(indicators >= 2);
          QCOMPARE(int(t->Coding().ColorRanges.size()), indicators);
          std::array<qint64, 3> counted{};
          qint64 values = 0;
          for (const IndicatorColorRanges& r : t->Coding().ColorRanges) {
            const QString of = QString(kSelectedValues) + " AND X.IndicatorGId = '" + r.IndicatorGId + "'";
            values += cnQuorSel().Scalar("SELECT Count(*)" + of).toLongLong();
            for (int k = 0; k < 3; ++k) {
              const ColorRange& c = r.Ranges[size_t(k)];
              const qint64 sql = cnQuorSel()
                                     .Scalar("SELECT Count(*)" + of + " AND D.Datavalue BETWEEN ? AND ?",
                                             {BoundNumber(c.FromValue, t->Coding().style).value_or(qQNaN()),
                                              BoundNumber(c.ToValue, t->Coding().style).value_or(qQNaN())})
                                     .toLongLong();
              QVERIFY2(c.Count == sql, qPrintable(QString("%1 class %2 (%3): %4 counted, %5 by SQL")
                                                      .arg(r.IndicatorGId)
                                                      .arg(k + 1)
                                                      .arg(c.Label)
                                                      .arg(c.Count)
                                                      .arg(sql)));
              // High is good: class 1 the first colour, class 3 the third.
              counted[size_t(k)] += c.Count;
            }
          }
          QCOMPARE(counted[0] + counted[1] + counted[2], values);
          QTest::mouseClick(tw::cmdAddOK(panel), Qt::LeftButton);
          CmdNext(*t)->click();
          QTRY_VERIFY_WITH_TIMEOUT(!t->StepDeferred(), 30000);
          QCOMPARE(t->CurrentStep(), 3);
          const sheet::Workbook* wb = tw::preview(t)->GetWorkbook();
          QVERIFY(wb);
          const sheet::Sheet* s = wb->SheetAt(0);
          std::array<qint64, 3> filled{};
          for (int row = 7; row <= s->LastUsedRow(); ++row)
            for (int col = 1; col <= s->LastUsedColumn(); ++col) {
              if (!s->GetValue(row, col).IsNumber()) continue;
              const sheet::Color fill = s->StyleAt(row, col).fill;
              if (fill.IsAuto()) continue;
              const QRgb rgb = wb->ResolveColor(fill, 0);
              for (int k = 0; k < 3; ++k)
                if (rgb == wb->Colors().Get(35 + k)) ++filled[size_t(k)];
            }
          for (int k = 0; k < 3; ++k)
            QVERIFY2(filled[size_t(k)] == counted[size_t(k)], qPrintable(QString("class %1: %2 cells filled, %3 by SQL")
                                                                             .arg(k + 1)
                                                                             .arg(filled[size_t(k)])
                                                                             .arg(counted[size_t(k)])));
        },
        database, series);
  }

 private:
  // Opens the table wizard from the data view on the sample database's selection, runs `drive`
  // on it and cancels it.
  void RunWizard(const std::function<void(frmTableWizard*)>& drive, const QString& database = "Sample.mdb",
                 const QString& series = "IUS.IUSNId IN (1, 4) AND X.SourceNId = 1", const QString& language = {}) {
    test::DataViewFixture fx(QString(), database);
    // Three table colours of the settings, apart.
    SettingsRef().vTableColor1 = QStringList{"255", "204", "204"};
    SettingsRef().vTableColor2 = QStringList{"255", "255", "153"};
    SettingsRef().vTableColor3 = QStringList{"204", "255", "204"};
    SettingsRef().sAppDataFolder = "AppData";
    App().sTempPath = fx.fx.app.cacheRoot() + "/Quorvel 6.0/Temp";
    QVERIFY(fs::MakePath(App().sTempPath));
    QVERIFY(fx.ok());
    QVERIFY(fx.Select(series, "1 = 1", "1 = 1"));
    qv::test::UseTextLanguage(language);
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    auto data = std::make_unique<frmData>();
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    const WizardOpener open = DataViewWizardsRef().table;
    QVERIFY(open);

    responder::ScopedResponder r;
    r.Queue("007", language.isEmpty() ? "Yes" : "Oui");
    bool ran = false;
    r.QueueAction("frmTableWizard", [&](QWidget* window) {
      auto* t = qobject_cast<frmTableWizard*>(window);
      t->show();
      ran = true;
      drive(t);
      CmdCancel(*t)->click();
      return QVariant();
    });
    open(data.get(), 0);
    QVERIFY(ran);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "007"}));
    qv::test::UnbindWizards();
  }

  // Options step, the panel, OK, then the preview.
  void Drive(frmTableWizard* t) {
    CmdNext(*t)->click();
    QCOMPARE(t->CurrentStep(), 2);
    QVERIFY(tw::cmdAddColor(t)->isEnabled());
    QVERIFY(!tw::chkAddColor(t)->isChecked());
    tw::cmdAddColor(t)->click();
    auto* panel = t->findChild<ApplyColorPanel*>("frmAddColor");
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(t->windowTitle(), QString("Table Wizard - Step 2 of 4 - Table Options - Apply Color"));
    const int indicators = cnQuorSel().Scalar("SELECT Count(DISTINCT IndicatorGId) FROM _SelIUSNId").toInt();
    QCOMPARE(tw::cmbIndicator(panel)->count(), indicators);
    QCOMPARE(int(t->Coding().ColorRanges.size()), indicators);
    QVERIFY(t->grab().save(test::AppFixture::binDir() + "/table-wizard-apply-color.png"));
    QTest::mouseClick(tw::cmdAddOK(panel), Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QVERIFY(tw::chkAddColor(t)->isChecked());
    QCOMPARE(t->windowTitle(), QString("Table Wizard - Step 2 of 4 - Table Options"));

    CmdNext(*t)->click();
    QCOMPARE(t->CurrentStep(), 3);
    const sheet::Workbook* wb = tw::preview(t)->GetWorkbook();
    QVERIFY(wb);
    // Every value with a class carries its class's colour; the legend follows the table.
    const sheet::Sheet* s = wb->SheetAt(0);
    int coloured = 0;
    for (int row = 7; row <= s->LastUsedRow(); ++row) {
      for (int col = 1; col <= s->LastUsedColumn(); ++col) {
        const sheet::Color fill = s->StyleAt(row, col).fill;
        if (fill.IsAuto()) continue;
        const QRgb rgb = wb->ResolveColor(fill, 0);
        if (rgb == wb->Colors().Get(35) || rgb == wb->Colors().Get(36) || rgb == wb->Colors().Get(37)) ++coloured;
      }
    }
    QVERIFY(coloured > 3);  // the legend's three cells and the values
  }
};

QTEST_MAIN(TableWizardColourTest)
#include "TableWizardColourTest.moc"
