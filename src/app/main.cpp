// The Quorvel program: the main window's load does the whole start-up (one copy per user, the
// application folder from "/a", settings, texts, the database); the run ends when the load
// says so or when the window closes.
#include <QApplication>

#include <cstdio>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/HugePages.h"
#include "core/Startup.h"
#include "shell/frmMain.h"
#include "ui/FocusFrames.h"

int main(int argc, char* argv[]) {
  // Started by Quorvel (Launch.cpp) with the C library's setting for huge pages: the programs
  // this one starts get the environment as it was.
  qv::PutTunablesBack();
  // Qt's GStreamer sound back end crashes where GStreamer's plugins are incomplete; the FFmpeg
  // one needs nothing more and plays what the background sound needs.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  qv::ui::UseFocusFrames();
  qv::InstallSubsystemWindows();
  // Made after the application and before the main window, this ends the worker for long reads
  // once the windows are gone (their closing may still ask it to stop) and before the application
  // goes, on every way out of this function.
  struct EndReadsBeforeTheApplication {
    ~EndReadsBeforeTheApplication() { qv::EndQuorSelReads(); }
  } endReads;
  qv::frmMain window;
  qv::WireMainWindow(window);
  switch (window.MDIForm_Load(qv::JoinCommandLine(QApplication::arguments()))) {
    case qv::frmMain::LoadResult::EndRunningCopyShown:
      // The copy that runs may be on another display, where this one cannot see it come forward.
      std::fputs(
          "Quorvel is already running for this user: its window was brought to the front (on the "
          "display it runs on), and this start ends.\n",
          stderr);
      return 0;
    case qv::frmMain::LoadResult::EndRunningCopyUnreachable:
      std::fputs(
          "Quorvel is already running for this user but does not answer, so this start ends. Use the "
          "running copy, or close it first.\n",
          stderr);
      return 1;
    case qv::frmMain::LoadResult::EndWithMessage: return 1;
    case qv::frmMain::LoadResult::Running: break;
  }
  return app.exec();
}
