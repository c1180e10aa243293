#include "ui/Progress.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

#include "core/MainWindowLink.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "platform/instance/Instance.h"
#include "ui/PanelStatusBar.h"
#include "ui/WindowSettings.h"

namespace qv {

namespace {

constexpr int kBarHeightTwips = 260;

// The wait window this program started, if any; parented to the application so it is
// ended with it.
QPointer<QProcess>& StartedProgress() {
  static QPointer<QProcess> process;
  return process;
}

// The runtime's text of a double: up to 15 significant digits, no trailing zeros, the
// user's decimal separator.
QString DoubleText(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

}  // namespace

void ShowStatusText(const QString& text) {
  if (IMainWindowLink* link = MainWindowLinkRef()) link->SetStatusText(text);
}

void ShowProgressBar(double maxValue, QProgressBar* progressBar, PanelStatusBar* statusBar, int panelIndex,
                     bool inStatusBar) {
  if (!progressBar) return;
  if (statusBar) {
    const QRect panel = statusBar->PanelRect(panelIndex);
    QWidget* moved = inStatusBar ? progressBar->parentWidget() : progressBar;
    if (moved && panel.isValid()) {
      moved->setParent(statusBar);
      moved->setGeometry(panel);
      moved->raise();
      moved->setVisible(true);
    }
  }
  const int max = qRound(maxValue);
  progressBar->setRange(1, qMax(1, max));
  progressBar->setValue(1);
  progressBar->resize(progressBar->width(), kBarHeightTwips / kTwipsPerPixel);
  progressBar->setVisible(true);
}

void SetProgressValue(long value, QProgressBar* progressBar) {
  if (!progressBar) return;
  if (progressBar->maximum() <= progressBar->value()) return;
  if (value < progressBar->minimum() || value > progressBar->maximum()) return;
  progressBar->setValue(static_cast<int>(value));
}

void EndProgressBar(QProgressBar* progressBar, bool inStatusBar) {
  if (!progressBar) return;
  if (inStatusBar && progressBar->parentWidget()) progressBar->parentWidget()->setVisible(false);
  progressBar->setVisible(false);
}

QStringList ProgressWindowArguments(long height, long width) {
  return {QStringLiteral("/h"), QString::number(height), QStringLiteral("/w"), DoubleText(width / 3.0)};
}

bool StartProgressWindow(long height, long width) {
  const AppState& a = App();
  const QString program = fs::ResolvePath(a.sAppPath + QLatin1Char('/') + WindowSettingsRef().sMapsImageFolder +
                                          QStringLiteral("/Progress"));
  return StartProgressProgram(program, height, width);
}

bool StartProgressProgram(const QString& program, long height, long width) {
  QPointer<QProcess>& started = StartedProgress();
  if (started && started->state() != QProcess::NotRunning) {
    // The program refuses a second copy anyway; keep the handle of the one that runs.
    return true;
  }
  delete started.data();
  auto* process = new QProcess(QCoreApplication::instance());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start(program, ProgressWindowArguments(height, width));
  if (!process->waitForStarted(5000)) {
    delete process;
    return false;
  }
  started = process;
  return true;
}

qint64 StartedProgressProcessId() {
  QPointer<QProcess>& started = StartedProgress();
  return started && started->state() != QProcess::NotRunning ? started->processId() : 0;
}

void CloseProgressWindow() {
  const bool asked = instance::SendRequest(QStringLiteral("Progress"), "close");
  QPointer<QProcess>& started = StartedProgress();
  if (!started) return;
  if (started->state() != QProcess::NotRunning && !started->waitForFinished(asked ? 3000 : 0)) {
    started->terminate();
    if (!started->waitForFinished(2000)) {
      started->kill();
      started->waitForFinished(2000);
    }
  }
  delete started.data();
}

namespace {

// Asks the wait window to close. A window started a moment ago may not listen yet: while its
// program runs, it is asked again every 50 ms, so it does not stay up over work that has ended.
void AskToCloseLater(const QPointer<QProcess>& process) {
  QObject* owner = process ? static_cast<QObject*>(process.data()) : QCoreApplication::instance();
  auto* link = new QLocalSocket(owner);
  QObject::connect(link, &QLocalSocket::connected, link, [link] {
    link->write("close\n");
    link->flush();
    link->disconnectFromServer();
  });
  QObject::connect(link, &QLocalSocket::disconnected, link, &QObject::deleteLater);
  QObject::connect(link, &QLocalSocket::errorOccurred, link, [link, process] {
    link->deleteLater();
    if (process && process->state() != QProcess::NotRunning)
      QTimer::singleShot(50, process.data(), [process] { AskToCloseLater(process); });
  });
  link->connectToServer(instance::SocketPath(QStringLiteral("Progress")));
}

}  // namespace

void CloseProgressWindowLater() {
  QPointer<QProcess>& started = StartedProgress();
  const QPointer<QProcess> process = started;
  started = nullptr;
  if (process && process->state() == QProcess::NotRunning) {
    delete process.data();
    return;
  }
  AskToCloseLater(process);
  if (!process) return;
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  // One that does not close on request is ended, then killed.
  QTimer::singleShot(3000, process, [process] {
    process->terminate();
    QTimer::singleShot(2000, process, [process] { process->kill(); });
  });
}

}  // namespace qv
