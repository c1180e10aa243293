// QV_Permissions /a <folder>: opens every folder and file of the tree to every user (GrantTree.h):
// folders and data files for reading and writing, programs for reading and running. It shows
// no window. Without "/a" it changes nothing; what it skipped is told on the standard output; a
// folder that is refused or an entry that could not be changed is told on the standard error
// and in the exit code (2 refused, 1 some entries failed, 0 done).
#include <QCoreApplication>
#include <QTextStream>

#include "companions/common/CommandLine.h"
#include "companions/permissions/GrantTree.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  using namespace qv::companions;
  const QString given = SwitchValue(QStringLiteral("/a"), JoinArguments(QCoreApplication::arguments()));
  if (given.isEmpty()) return 0;
  QTextStream err(stderr), out(stdout);
  QString folder;
  if (const QString why = GrantRefusal(given, &folder); !why.isEmpty()) {
    err << "QV_Permissions: nothing was changed: " << given << " " << why << ".\n";
    return 2;
  }
  const GrantReport report = GrantTree(folder);
  for (const QString& f : report.failed) err << "QV_Permissions: could not grant: " << f << '\n';
  for (const QString& s : report.skipped) out << "QV_Permissions: skipped " << s << '\n';
  out << "QV_Permissions: read and write granted to all users on " << report.folders << " folders and " << report.files
      << " files, read and run on " << report.programs << " programs, of " << folder << ".\n";
  return report.failed.isEmpty() ? 0 : 1;
}
