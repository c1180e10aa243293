// Progress shown while long work runs inline: a progress bar laid over a status-bar panel,
// and the separate wait-window program.
//
// The bar routines keep no state: the caller passes the same bar and flag to every call.
// With `inStatusBar` the bar is the main window's, and its parent (the holder) is what moves
// into the panel. The wait window is our own program "Progress"; it is asked to close through
// the local socket named after its caption, and the process we started is ended if it does
// not go on its own.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QProgressBar;
class QWidget;

namespace qv {

class PanelStatusBar;

// Writes `text` into the first panel of the main window's status bar (nothing without one).
void ShowStatusText(const QString& text);

// Places `progressBar` (or, with inStatusBar, its holder) over zero-based panel `panelIndex`
// of `statusBar` and shows it with the range 1 to maxValue at value 1. Failures are ignored.
void ShowProgressBar(double maxValue, QProgressBar* progressBar, PanelStatusBar* statusBar, int panelIndex,
                     bool inStatusBar);
// Sets the value while the bar has not reached its maximum; a value outside the range is
// ignored and the bar keeps its former value.
void SetProgressValue(long value, QProgressBar* progressBar);
// Hides the bar (and, with inStatusBar, its holder). Nothing is moved back or reset.
void EndProgressBar(QProgressBar* progressBar, bool inStatusBar);

// The arguments the wait-window program is started with: "/h" height "/w" width / 3.
QStringList ProgressWindowArguments(long height, long width);
// Starts the wait-window program of the application folder (folder setting "Maps Image
// Folder") with the height and a third of the width it is given.
bool StartProgressWindow(long height, long width);
// Starts `program` as the wait window with those arguments, without waiting. False when the
// program cannot be started.
bool StartProgressProgram(const QString& program, long height, long width);
// The process id of the wait window this program started and that still runs; 0 when none.
qint64 StartedProgressProcessId();
// Asks the wait window to close; ends the process this program started when it does not
// close on request. Nothing happens when no wait window runs.
void CloseProgressWindow();
// The same, without waiting: the request goes when the wait window takes it, and the process
// is ended a few seconds later if it is still there. For the end of work beside the window,
// whose thread must not wait on another program's exit. A wait window started meanwhile is a
// new one (it ends at once while the closing one still holds its place).
void CloseProgressWindowLater();

}  // namespace qv
