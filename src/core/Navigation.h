// Step navigation: the current step, the navigation history, the step-button pictures.
//
// Steps: 0 Indicators (frmIndicators), 1 Time (frmTime), 2 Areas (frmAreas), 3 Data
// (frmData); -1 is the start page. The history holds window names at the index of their
// step; a name occurs at most once (without case), and the history's last index bounds
// Forward. The navigation's state lives here (NavigationStateRef); the main window is reached
// through its link (core/MainWindowLink.h).
#pragma once

#include "core/Navigation.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

// Where the user is among the steps; ResetApp puts it back.
struct NavigationState {
  QStringList sNavigationHistory;  // step windows visited, for back and forward
  int iCurrentStep = 0;            // 0..3 indicators, time, areas, data; -1 before any step
};
NavigationState& NavigationStateRef();

// The window name of step 0 to 3; "" for any other value.
QString StepWindowName(int step);

void GoToStep(int step);
void ShowDataStep();
void AddToHistory(int step, const QString& formName);
void ShowStepForm(int step);
void HideStepForm(int step);
void GoToIndicatorsStep();
bool OpenIndicatorsFromHome();

// The highest index of the history (its "upper bound").
int HistoryUpperBound();

void SetStepButtonDown(int step);
void SetStepButtonNormal(int step);
void SetStepButtonHover(int step);
void LayoutStepButtons();
// "[xx]_" + imageName when that localised picture exists in the graphics folder, else the
// English "[en]_" + imageName.
QString GetLocalizedImageName(const QString& imageName);

// Whether a selection table has rows: 0 _SelIUSNId, 1 _SelTimePeriod, 2 _SelArea, read through
// the working database's connection; a table that cannot be read counts as empty. The navigation
// asks the selection probe of the core's seams instead when one is set (tests of the navigation
// alone).
bool SelectionTableHasRows(int table);

}  // namespace qv
