// The program's wiring: the windows that the core reaches through an interface are there once
// the program has registered them.
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "app/Wiring.h"
#include "calculations/ground/CalcState.h"
#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/MetadataPage.h"
#include "core/Pictures.h"
#include "core/SelectionChanges.h"
#include "core/State.h"
#include "gallery/frmGalPPT.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "ui/WorkNotice.h"
#include "dataview/DataViewRequery.h"

using namespace qv;

// Stands in for the desktop: addresses of one scheme that the default document opener hands over
// come here, so no browser starts.
class DesktopStandIn : public QObject {
  Q_OBJECT
 public:
  static constexpr char kScheme[] = "quorvel-test";
  DesktopStandIn() { QDesktopServices::setUrlHandler(kScheme, this, "Open"); }
  ~DesktopStandIn() override { QDesktopServices::unsetUrlHandler(kScheme); }
  QStringList opened;
  Q_INVOKABLE void Open(const QUrl& url) { opened << url.toString(); }
};

class WiringTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void theMetadataPageReachesTheMetadataSheetWindow() {
    ResetApp();
    auto cn = sql::Connection::Open(":memory:");
    QVERIFY(
        cn->ExecuteScript("CREATE TABLE Indicator (IndicatorGId TEXT, Info TEXT);"
                          "INSERT INTO Indicator VALUES ('U5MR', 'Deaths of children under five');"));
    {
      // Before the registration there is no window to show the document in, and the user is told.
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      ShowInformationInBROW(*cn, "U5MR", "IND", "frmIndicators");
      QCOMPARE(r.ShownKeys(), QStringList{"NOT YET AVAILABLE"});
    }
    InstallSubsystemWindows();
    responder::ScopedResponder r;
    QString shown;
    r.QueueAction("frmInformationSheet", [&](QWidget* w) {
      shown = w->findChild<QTextEdit*>("TextControl")->toPlainText();  // the editor control's text area
      return QVariant(1);
    });
    ShowInformationInBROW(*cn, "U5MR", "IND", "frmIndicators");
    QCOMPARE(r.ShownKeys(), QStringList{"frmInformationSheet"});
    QCOMPARE(shown, QString("Deaths of children under five"));
  }

  // The navigation and the main window reach the selection's change flag, and the data view the
  // calculation wizard's rebuild flag, only through their interfaces; the reset puts both flags
  // back and the wiring stays. (After the test above: it needs the program unwired at first.)
  void theSubsystemsFlagsAreReachedThroughTheirInterfaces() {
    InstallSubsystemWindows();
    selection::SelectionState& state = selection::SelectionStateRef();
    state.bSelectionChanged = true;
    QVERIFY(TakeSelectionChanged());
    QVERIFY(!state.bSelectionChanged);
    QVERIFY(!TakeSelectionChanged());  // taken once
    RaiseSelectionChanged();
    QVERIFY(state.bSelectionChanged);
    QVERIFY(!calc::Calc().bCalcDataChanged);
    TellDataViewRequery();
    QVERIFY(calc::Calc().bCalcDataChanged);
    ResetApp();
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    QVERIFY(!calc::Calc().bCalcDataChanged);
    RaiseSelectionChanged();
    QVERIFY(TakeSelectionChanged());
  }

  // What the subsystems keep for the run is put back by the reset: the help file and the document
  // opener put in place of the desktop's, the loaded pictures, the presentation dialog's last
  // choice, the data view's wait-window threshold and count, and the indicator count the
  // auto-select dialog is given.
  void theResetPutsBackWhatTheSubsystemsKeepForTheRun() {
    QTemporaryDir dir;
    for (const char* folder : {"Help", "Graphics", "Images"}) QVERIFY(QDir(dir.path()).mkpath(folder));
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
      QFile f(dir.filePath(name));
      return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(writeFile("Help/Manual en.htm", "<p>Help</p>"));
    QVERIFY(writeFile("Images/Progress", "#!/bin/sh\nexec sleep 60\n"));  // a wait window that only waits
    QVERIFY(QFile::setPermissions(dir.filePath("Images/Progress"), QFile::ReadOwner | QFile::ExeOwner));
    const auto writeBanner = [&](int side) {
      QPixmap banner(side, side);
      banner.fill(Qt::red);
      return banner.save(dir.filePath("Graphics/Banner.png"));
    };
    const auto pointAtTheFolder = [&] {
      App().sAppPath = dir.path();
      SettingsRef().sHelpFolder = "Help";
      SettingsRef().sHelpFileName = "Manual";
      App().sLanguageCode = "[en]";
      SettingsRef().sCommonGraphicsFolder = "Graphics";
      SettingsRef().sMapsImageFolder = "Images";
    };
    // A quick read under the data view's notice; true when the wait window came.
    const auto waitWindowCame = [] {
      const int before = ui::WorkNotice::TimesShown();
      { const ui::WorkNotice notice(nullptr, 300, 900); }
      return ui::WorkNotice::TimesShown() > before;
    };
    SetQuorSelConnection(sql::Connection::Open(":memory:"));
    pointAtTheFolder();

    SetHelpFile();
    QVERIFY(HelpFile().endsWith("/Help/Manual en.htm"));
    QStringList openedInstead;
    SetDocumentOpener([&](const QString& target) { openedInstead << target; });
    QVERIFY(writeBanner(1));
    QCOMPARE(LoadPicture("Banner.png").width(), 1);
    QVERIFY(writeBanner(2));
    QCOMPARE(LoadPicture("Banner.png").width(), 1);  // kept from its first use
    {
      frmGalPPT choose;
      test::Child<QLineEdit>(choose, "txtFileName")->setText(dir.filePath("Slides.pptx"));
      test::Child<QRadioButton>(choose, "optOpen")->click();
      test::Child<QPushButton>(choose, "CmdCancel")->click();
    }
    QVERIFY(frmGalPPT::CancelPPT());
    QVERIFY(!frmGalPPT::NewPPT());
    QCOMPARE(frmGalPPT::GetPPTFileName(), dir.filePath("Slides.pptx"));
    ui::WorkNotice::SetAfterMs(0);
    QVERIFY(waitWindowCame());
    QCOMPARE(ui::WorkNotice::TimesShown(), 1);
    frmAutoSelect::SetIndicatorListCount([] { return 7; });
    QCOMPARE(frmAutoSelect::IndicatorListCount(), 7);

    ResetApp();
    pointAtTheFolder();
    QCOMPARE(HelpFile(), QString());
    {
      DesktopStandIn desktop;
      OpenDocument(QStringLiteral("%1:help").arg(DesktopStandIn::kScheme));
      QCOMPARE(desktop.opened, QStringList{QStringLiteral("%1:help").arg(DesktopStandIn::kScheme)});
    }
    QCOMPARE(openedInstead, QStringList{});
    QCOMPARE(LoadPicture("Banner.png").width(), 2);
    QVERIFY(!frmGalPPT::CancelPPT());
    QVERIFY(frmGalPPT::NewPPT());
    QCOMPARE(frmGalPPT::GetPPTFileName(), QString());
    QCOMPARE(ui::WorkNotice::TimesShown(), 0);
    // Quick work is under the half second again.
    QVERIFY(!waitWindowCame());
    QCOMPARE(frmAutoSelect::IndicatorListCount(), 0);  // the main window's answer, and there is none
    SetQuorSelConnection(nullptr);
  }
};

QTEST_MAIN(WiringTest)
#include "WiringTest.moc"
