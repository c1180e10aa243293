// What the shell and the subsystems reach of each other, held in one place.
//
// No window includes another subsystem's header to reach it: the reaching side calls a seam
// here, and the program's wiring (src/app, the only place that knows every subsystem) fills it
// at start-up. Two kinds of seams live side by side:
//  - the wiring: makers, openers and popup tables registered once at start-up; they stay until
//    a test clears them (ClearStepWindows, ClearWizards, ClearPopupTables);
//  - the main window as the step windows' host, which the main window sets and takes away
//    itself;
//  - what live windows offer while they exist (the step windows' lists for the search window,
//    the main window's side of the start page); ResetApp puts all of these back in one reset.
// A seam that is empty is done without: the command that needs it does nothing or says it is
// not available.
//
// No new struct goes here. A subsystem that others call publishes a small windowless interface
// header of its own, with a Bind function that src/app calls at start-up (ui/SelectionSummary.h,
// ui/PrintWindow.h, core/SelectionData.h's CurrentDataFilter); its state lives in that subsystem
// (OwnedState, core/State.h). The structs below move out the same way as their windows change.
#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "ui/PopupTable.h"
#include "ui/StepWindow.h"
#include "ui/WizardLaunch.h"

class QWidget;

namespace qv {


// ---- what the indicator step reaches of windows other subsystems build ----
struct IndicatorStepHooks {
  // The print command of the selected list: the items' keys, texts and sub-items, the list's
  // number of columns, the classification shown and the calling window.
  std::function<void(const QStringList& keys, const QStringList& texts, const QList<QStringList>& subItems, int columns,
                     int option, QWidget* caller)>
      printSummary;
  // The details window of one indicator (IndicatorGId or IUSNId), captioned "Indicator Detail".
  std::function<void(const QString& id)> showDetails;
};

struct UiSeams {
  // ---- the wiring ----
  // Step windows by name ("frmIndicators", "frmTime", "frmAreas", "frmData").
  QMap<QString, StepWindowMaker> stepWindows;
  // Wizards by kind ("T", "G", "M", "C"), the gallery's save dialog and its window.
  QMap<QString, WizardOpener> wizards;
  GalleryDialog galleryDialog;
  GalleryWindow galleryWindow;
  IndicatorStepHooks indicators;
  // Tools > Database Summary Report: the report on the database at the path, in its own window.
  std::function<void(const QString& databasePath)> databaseSummaryReport;
  // The windows' popup tables, in the order of registration.
  QList<PopupTable> popups;

  // The main window, from its making to its end.
  IStepHost* stepHost = nullptr;
};

// The one set of seams of the process.
UiSeams& UiSeamsRef();

}  // namespace qv
