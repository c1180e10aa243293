// QuorvelUnInstall /P <name>: removes what the installer and the program leave behind for the
// product <name> and tells what it removed and what it could not (frmUninstall.h). Without a
// name it ends at once, showing nothing.
//
// The name is read before the window system is touched, and the work never needs it: where no
// window can be shown (no display, an unreachable one, or a windowless platform) the program
// does the same work and writes its message to the standard output instead of a box.
#include <QApplication>
#include <QTextStream>

#include "companions/common/CommandLine.h"
#include "companions/uninstall/Uninstaller.h"
#include "companions/uninstall/frmUninstall.h"

int main(int argc, char* argv[]) {
  using namespace qv::companions;
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString name = ProductName(JoinArguments(arguments));
  if (name.isEmpty()) return 0;

  const QByteArray platforms = WindowPlatforms(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                               qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"));
  if (platforms.isEmpty()) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelUnInstall"));
    QTextStream out(stdout);
    return UninstallWithoutWindow(name, out);
  }
  qputenv("QT_QPA_PLATFORM", platforms);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QuorvelUnInstall"));
  if (!ShowsWindows(QGuiApplication::platformName())) {
    QTextStream out(stdout);
    return UninstallWithoutWindow(name, out);
  }
  frmUninstall window;
  return window.Run(name);
}
