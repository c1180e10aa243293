// QuorvelUnInstall /P <name>: removes what the installer and the program leave behind for the
// product <name> and tells what it removed and what it could not (frmUninstall.h). Without a
// name it ends at once, showing nothing.
#include <QApplication>

#include "companions/common/CommandLine.h"
#include "companions/uninstall/frmUninstall.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QuorvelUnInstall"));
  const QString name = qv::companions::ProductName(qv::companions::JoinArguments(QApplication::arguments()));
  if (name.isEmpty()) return 0;
  qv::companions::frmUninstall window;
  return window.Run(name);
}
