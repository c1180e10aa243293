/*
 * Moves the main window between the four steps and records which step windows were visited. A move
 * resets the old button, hides the old window, sets the current step, records the new window's
 * name and shows it. The history code reads the current step to set Back and Forward, so the step
 * is set first. The data step opens only after the selection checks pass. Window calls go through
 * a link that may be null; the state then still changes without them.
 */
#include "core/Navigation.h"

#include "core/Database.h"
#include "core/MainWindowLink.h"
#include "core/SelectionProbe.h"
#include "core/SelectionChanges.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Recordset.h"

namespace qv {

NavigationState& NavigationStateRef() { return OwnedState<NavigationState>(); }

namespace {

struct StepPictures {
  const char* normal;
  const char* down;
  const char* hover;
};
constexpr StepPictures kStepPictures[4] = {
    {"ButtonIndicators.jpg", "ButtonIndicatorsDn.jpg", "ButtonIndicatorsH.jpg"},
    {"ButtonYears.jpg", "ButtonYearsDn.jpg", "ButtonYearsH.jpg"},
    {"ButtonAreas.jpg", "ButtonAreasDn.jpg", "ButtonAreasH.jpg"},
    {"ButtonData.jpg", "ButtonDataDn.jpg", "ButtonDataH.jpg"},
};

// The information message of `key` with the OK button, shown by the program's message routine.
void AskMessage(const QString& key) { ShowMessageBox(key, msg::kOK, msg::kInformation); }

IMainWindowLink* Link() { return MainWindowLinkRef(); }

bool ValidStep(int step) { return step >= 0 && step <= 3; }

bool SelectionHasRows(int table) {
  const SelectionProbe& probe = SelectionProbeRef();
  return probe ? probe(table) : SelectionTableHasRows(table);
}

// `which` names the member to use, so one routine serves all three pictures. The buttons are laid
// out again after each change.
void SetStepButton(int step, const char* StepPictures::*which) {
  if (!ValidStep(step) || !Link()) return;
  Link()->SetStepButtonPicture(step, GetLocalizedImageName(QString::fromLatin1(kStepPictures[step].*which)));
  Link()->LayoutStepButtons();
}

}  // namespace

bool SelectionTableHasRows(int table) {
  static const char* const queries[3] = {"SELECT IUSNId FROM _SelIUSNId", "SELECT TimePeriodNId FROM _SelTimePeriod",
                                         "SELECT AreaNId FROM _SelArea"};
  // Table numbers match steps 0 to 2. Step 3 has no selection table, so it is turned away before
  // the array is indexed.
  if (table < 0 || table > 2) return false;
  sql::Recordset rs = cnQuorSel().Query(QString::fromLatin1(queries[table]));
  return rs.IsOpen() && !rs.Eof();
}

QString StepWindowName(int step) {
  static const char* names[] = {"frmIndicators", "frmTime", "frmAreas", "frmData"};
  return ValidStep(step) ? QString::fromLatin1(names[step]) : QString();
}

int HistoryUpperBound() { return static_cast<int>(NavigationStateRef().sNavigationHistory.size()) - 1; }

// Stores the name at index `step` and cuts off what lay above. From {frmIndicators}, step 2 gives
// {frmIndicators, "", frmAreas}; step 1 then gives {frmIndicators, frmTime}. A name already held
// changes nothing, so going back keeps the later entries for Forward.
void AddToHistory(int step, const QString& formName) {
  QStringList& history = NavigationStateRef().sNavigationHistory;
  if (history.isEmpty()) history << QString();
  const bool known = std::any_of(history.begin(), history.end(),
                                 [&](const QString& h) { return h.compare(formName, Qt::CaseInsensitive) == 0; });
  if (!known && step >= 0) {
    // Entries above the step go; missing ones between come in empty.
    while (history.size() > step + 1) history.removeLast();
    while (history.size() < step + 1) history << QString();
    history[step] = formName;
  }
  if (HistoryUpperBound() < 1 || !Link()) return;
  Link()->SetToolbarEnabled(0, true);
  Link()->SetToolbarEnabled(1, true);
  // With an upper bound of 2, Forward is enabled while step 1 is current and disabled once step 2
  // is.
  if (NavigationStateRef().iCurrentStep < HistoryUpperBound()) {
    Link()->SetToolbarPicture(0, QStringLiteral("tlb_xp_back_h.gif"));
    Link()->SetToolbarPicture(1, QStringLiteral("tlb_xp_forward_h.gif"));
  } else {
    Link()->SetToolbarEnabled(1, false);
    Link()->SetToolbarPicture(1, QStringLiteral("tlb_xp_forward_d.gif"));
  }
}

void ShowStepForm(int step) {
  if (!ValidStep(step) || !Link()) return;
  Link()->ShowStepWindow(step);
  Link()->SetToolbarEnabled(5, step == 0 || step == 2);
}

void HideStepForm(int step) {
  if (ValidStep(step) && Link()) Link()->HideStepWindow(step);
}

// The menu changes and the map folder come before the check of `step`, so they happen for an
// unknown step too. Save As and Favorites go off here; ShowDataStep turns them on again once its
// checks pass.
void GoToStep(int step) {
  if (Link()) {
    Link()->SetMenuState(NavMenu::SelectedSortBySectors, false);
    Link()->SetMenuState(NavMenu::FileSaveAs, false);
    Link()->SetMenuState(NavMenu::FilePrint, true);
    Link()->SetMenuState(NavMenu::AddFavorites, false);
  }
  CreateMapTempFolder();
  if (!ValidStep(step)) return;
  if (step == 3) {
    ShowDataStep();
    return;
  }
  if ((step == 0 || step == 2) && Link()) Link()->SetToolbarEnabled(5, true);
  // These two calls need the step being left, so they stay ahead of the assignment. For -1 both do
  // nothing.
  SetStepButtonNormal(NavigationStateRef().iCurrentStep);
  HideStepForm(NavigationStateRef().iCurrentStep);
  NavigationStateRef().iCurrentStep = step;
  AddToHistory(step, StepWindowName(step));
  ShowStepForm(step);
}

// The first missing selection decides: its message is shown and the user is sent to its step,
// unless already there. Those calls pass 0, 1 or 2 to GoToStep, so they cannot lead back into this
// routine.
void ShowDataStep() {
  if (!SelectionHasRows(0)) {
    // An empty indicator table is let through when mode 1 is set, the history holds the indicator
    // window and the link counts at least one selected entry.
    const bool listedOnly =
        PrefsRef().lDataExistsMode == 1 &&
        NavigationStateRef().sNavigationHistory.contains(QStringLiteral("frmIndicators"), Qt::CaseInsensitive) &&
        Link() && Link()->SelectedCount(0) > 0;
    if (!listedOnly) {
      AskMessage(QStringLiteral("016"));
      if (NavigationStateRef().iCurrentStep != 0) GoToStep(0);
      return;
    }
  }
  if (!SelectionHasRows(1)) {
    AskMessage(QStringLiteral("023"));
    if (NavigationStateRef().iCurrentStep != 1) GoToStep(1);
    return;
  }
  if (!SelectionHasRows(2)) {
    AskMessage(QStringLiteral("024"));
    if (NavigationStateRef().iCurrentStep != 2) GoToStep(2);
    return;
  }
  if (Link()) {
    Link()->SetMenuState(NavMenu::FileSaveAs, true);
    Link()->SetMenuState(NavMenu::AddFavorites, true);
    Link()->SetToolbarEnabled(6, true);
  }
  SetStepButtonNormal(NavigationStateRef().iCurrentStep);
  HideStepForm(NavigationStateRef().iCurrentStep);
  NavigationStateRef().iCurrentStep = 3;
  AddToHistory(3, QStringLiteral("frmData"));
  ShowStepForm(3);
  // Taken only after the step is entered, so a refused entry does not use up the change flag.
  const bool changed = TakeSelectionChanged();
  if (Link()) Link()->EnterDataStep(changed);
}

void GoToIndicatorsStep() {
  if (Link()) Link()->SetBannerVisible(true);
  AddToHistory(NavigationStateRef().iCurrentStep, QStringLiteral("frmIndicators"));
  ShowStepForm(0);
}

bool OpenIndicatorsFromHome() {
  if (App().bDatabaseReady) {
    NavigationStateRef().iCurrentStep = 0;
    if (Link()) {
      Link()->SetBannerVisible(true);
      Link()->SetToolTipParam();
    }
    AddToHistory(0, QStringLiteral("frmIndicators"));
    ShowStepForm(0);
    if (Link()) Link()->ShowMainWindow();
    return true;
  }
  if (Link()) Link()->FocusAddressBox(false);
  AskMessage(QStringLiteral("026"));
  if (Link()) Link()->FocusAddressBox(false);
  return false;
}

void SetStepButtonDown(int step) { SetStepButton(step, &StepPictures::down); }
void SetStepButtonNormal(int step) { SetStepButton(step, &StepPictures::normal); }
void SetStepButtonHover(int step) {
  if (step != NavigationStateRef().iCurrentStep) SetStepButton(step, &StepPictures::hover);
}

void LayoutStepButtons() {
  if (Link()) Link()->LayoutStepButtons();
}

// Uses the language code from its first "[" on: "French [fr]" with "ButtonData.jpg" gives
// "[fr]_ButtonData.jpg". A code without a bracket goes straight to the English name, whose file is
// not checked.
QString GetLocalizedImageName(const QString& imageName) {
  const QString& lang = App().sLanguageCode;
  const qsizetype open = lang.indexOf(QLatin1Char('['));
  const QString candidate = (open >= 0 ? lang.mid(open) : lang) + QLatin1Char('_') + imageName;
  const AppState& a = App();
  if (open >= 0 && fs::FileExists(a.sAppPath + QLatin1Char('/') + SettingsRef().sCommonGraphicsFolder +
                                  QLatin1Char('/') + candidate))
    return candidate;
  return QStringLiteral("[en]_") + imageName;
}

}  // namespace qv
