#include "app/Wiring.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <utility>

#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/ErrorReport.h"
#include "core/FatalMessage.h"
#include "core/MessageKinds.h"
#include "core/MetadataPage.h"
#include "core/SelectionChanges.h"
#include "core/SelectionData.h"
#include "dataview/DataViewPopupMenus.h"
#include "dataview/DataViewRequery.h"
#include "dataview/DataViewState.h"
#include "dataview/DataViewWizards.h"
#include "dataview/frmData.h"
#include "editor/EditorHooks.h"
#include "gallery/GalleryWindow.h"
#include "gallery/frmGALMain.h"
#include "gallery/frmSaveGalleryAdvance.h"
#include "maps/layers/MapFiles.h"
#include "maps/layers/MapWorkingCopy.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/responder/Responder.h"
#include "preferences/frmInformationSheet.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/table/ApplyColorPanel.h"
#include "presentations/table/TableWizardHooks.h"
#include "presentations/table/frmTableWizard.h"
#include "reports/DatabaseSummaryReport.h"
#include "reports/ValidationReport.h"
#include "selection/areas/AreaPopupMenus.h"
#include "selection/areas/frmAreas.h"
#include "selection/areas/frmShowDetails.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/indicators/IndicatorPopupMenus.h"
#include "selection/indicators/IndicatorStepHooks.h"
#include "selection/indicators/frmIndicators.h"
#include "selection/queries/SearchTargets.h"
#include "selection/time/frmTime.h"
#include "ui/Captions.h"
#include "calculations/wizard/DatabaseOpener.h"
#include "shell/PrintSummaryView.h"
#include "ui/PrintWindow.h"
#include "ui/SelectionSummary.h"
#include "shell/StepWindows.h"
#include "shell/frmMain.h"
#include "shell/frmPrint.h"
#include "ui/GalleryDialog.h"
#include "ui/Messages.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

// The indicator step: its maker, the search window's reach into its available list, and the
// print command of its selected list.
void InstallIndicatorStep(StepWindows& steps) {
  steps.indicators = [](QWidget* parent) -> QWidget* {
    auto* w = new frmIndicators(parent);
    SearchTargets targets = SearchTargetsRef();
    targets.currentIndicatorOption = [w] { return w->CurrentIndicatorOption(); };
    targets.fillAvailableIndicators = [w](const IndicatorSearch& search) { w->FillAvailableIndicators(search); };
    BindSearchTargets(std::move(targets));
    QObject::connect(w, &QObject::destroyed, [] {
      SearchTargets gone = SearchTargetsRef();
      gone.currentIndicatorOption = nullptr;
      gone.fillAvailableIndicators = nullptr;
      BindSearchTargets(std::move(gone));
    });
    return w;
  };
  IndicatorStepHooks hooks;
  // "View details" of the selected list: the indicator with the sector and class it is filed under.
  hooks.showDetails = [](const QString& id) {
    areas::frmShowDetails details(QApplication::activeWindow());
    details.setWindowTitle(SetCaption(QStringLiteral("IND DETAIL CAPTION")));
    details.DisplayINDDetails(id);
    responder::Exec(QStringLiteral("frmShowDetails"), &details);
  };
  BindIndicatorStepHooks(std::move(hooks));
}

// The table wizard, opened by the data view's table picture over the data view's filter.
void InstallTableWizard(DataViewWizards& wizards) {
  wizards.table = [](QWidget* dataView, int) { table::frmTableWizard::ShowWizard(dataView, CurrentDataFilter()); };
  // The Apply Color panel over the wizard's options step.
  table::TableWizardHooks hooks = table::TableWizardHooksRef();
  hooks.openColorPanel = &table::OpenColorPanelOver;
  table::BindTableWizardHooks(std::move(hooks));
}

// The graph wizard, opened by the data view's graph choice over the data view's filter.
void InstallGraphWizard(DataViewWizards& wizards) {
  wizards.graph = [](QWidget* dataView, int) { graph::frmGraphWizard::Open(dataView, CurrentDataFilter()); };
}

// The calculation wizard, opened by the data view's calculation choice over the data view's
// filter; the new database its Finish writes opens in the main window as the address bar opens one.
void InstallCalculationWizard(DataViewWizards& wizards) {
  // Each new query of the data view has the wizard refill _Data on its next opening.
  BindDataViewRequery([] { calc::Calc().bCalcDataChanged = true; });
  wizards.calculation = [](QWidget* dataView, int kind) {
    calc::frmCalculates::ShowWizard(dataView, kind, CurrentDataFilter());
  };
}

// The map wizard, opened by the data view's map choice over the data view's filter.
void InstallMapWizard(DataViewWizards& wizards) {
  wizards.map = [](QWidget* dataView, int) { mapwizard::frmMapWizard::Open(dataView, CurrentDataFilter()); };
}

// The presentation gallery: its window and the save dialog that ends each presentation wizard.
void InstallGallery() {
  BindGalleryWindow([](QWidget* owner) { frmGALMain::ShowModal(owner); });
  BindGalleryDialog(&frmSaveGalleryAdvance::ShowForWizard);
}

}  // namespace

void InstallPopupTables() {
  // In the order the main window's menu bar holds them.
  RegisterIndicatorPopups();
  RegisterDataViewPopups();
  RegisterAreaPopups();
}

void InstallSubsystemWindows() {
  // The core's messages and its fatal box show in the program's message box.
  BindMessageBoxes();
  // The editor control's failures are told by their message in the interface language, over
  // the reason, recorded and logged.
  EditorHooks editor;
  editor.reportFailure = [](const Error& error, const QString& messageKey, const QString& english) {
    Failure failure(error, QString(), messageKey, msg::kExclamation, error.description);
    failure.fallback = english;
    ReportFailure(failure);
  };
  // Its captions, tips and names in the interface language.
  editor.text = [](const QString& key) { return SetCaption(key); };
  BindEditorHooks(std::move(editor));
  // The metadata page of the core shows its documents in the metadata sheet window.
  BindMetadataSheetWindow(&frmInformationSheet::ShowDocument);
  InstallPopupTables();
  // The step windows the main window makes on first use.
  StepWindows steps;
  steps.time = [](QWidget* parent) -> QWidget* { return new frmTime(parent); };
  // The selection's change flag, which the navigation takes and the start of a run raises.
  BindSelectionChanges({[] { selection::SelectionStateRef().bSelectionChanged = true; },
                        [] { return std::exchange(selection::SelectionStateRef().bSelectionChanged, false); }});
  steps.areas = [](QWidget* parent) -> QWidget* { return new areas::frmAreas(parent); };
  InstallIndicatorStep(steps);
  // The print entry of the time and area steps' selected lists.
  BindSelectionSummary(&PrintSummaryView);
  // The data view, the fourth step, and the print window its workbook is printed from.
  steps.data = [](QWidget* parent) -> QWidget* { return new frmData(parent); };
  BindStepWindows(std::move(steps));
  // What the data view takes out of the selection's data, for every other reader of it.
  BindCurrentDataFilter([] { return dataview::DataViewStateRef().Filter(); });
  BindPrintWindow([](const QString& path, QWidget* parent) {
    frmPrint preview(parent);
    preview.SetFileName(path);
    responder::Exec(QStringLiteral("frmPrint"), &preview);
  });
  BindPrintPagesWindow([](std::shared_ptr<sheet::PageSource> pages, QWidget* parent) {
    frmPrint preview(parent);
    preview.SetPages(std::move(pages));
    responder::Exec(QStringLiteral("frmPrint"), &preview);
  });
  // The wizards the data view opens.
  DataViewWizards wizards;
  InstallTableWizard(wizards);
  InstallGraphWizard(wizards);
  InstallCalculationWizard(wizards);
  InstallMapWizard(wizards);
  BindDataViewWizards(std::move(wizards));
  InstallGallery();
  // The area step draws marked maps from working copies the map layers make readable.
  BindMapWorkingCopy(&maps::CopyToMapFilesFolder);
  // The database summary report of the Tools menu.
  BindDatabaseSummaryReport([](const QString& path) { ValidationReportXLS(path); });
  // The preferences and the metadata sheets browser.
  InstallPreferences(nullptr);
}

void WireMainWindow(frmMain& main) {
  const QPointer<frmMain> window(&main);
  BindStepHost(&main);
  // The new database the calculation wizard's Finish writes opens as the address bar opens one.
  BindDatabaseOpener([window](const QString& path) {
    return window && window->Address() && window->Address()->OpenWrittenDatabase(path);
  });
  InstallPreferences(&main);
  // Reported errors reach their box (the start-up then shows only the forced ones).
  BindErrorDisplay();
  // A missing settings file ends the program after its box: the load stops and main ends the run.
  BindFatalHandler(&ShowFatalBox);
}

}  // namespace qv
