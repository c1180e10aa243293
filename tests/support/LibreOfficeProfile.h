// A LibreOffice profile for the tests that ask LibreOffice to judge our files, kept for the
// whole test program: one profile per program, so parallel programs never share its lock.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace qv::test {

// Writes the profile's settings: its last version past any installed one, so a headless start
// skips the graphics self-test (about ten CPU seconds each start); with `recalcOnLoad`, formulas
// in workbooks are always recalculated on load. False when the folder cannot be written.
inline bool WriteLibreOfficeProfile(const QString& folder, bool recalcOnLoad) {
  if (!QDir().mkpath(folder + QStringLiteral("/user"))) return false;
  QFile f(folder + QStringLiteral("/user/registrymodifications.xcu"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
      "<value>99.9</value></prop></item>\n");
  if (recalcOnLoad)
    f.write(
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
        "oor:op=\"fuse\"><value>0</value></prop></item>\n");
  f.write("</oor:items>\n");
  return f.error() == QFile::NoError;
}

// The "-env:UserInstallation=" argument of this program's profile (one with `recalcOnLoad`, one
// without), made on first use; empty when no profile could be made. After a LibreOffice run that
// had to be killed call DropLibreOfficeProfiles(): its lock may be left behind.
inline std::unique_ptr<QTemporaryDir>& LibreOfficeProfileFolder(bool recalcOnLoad) {
  static std::unique_ptr<QTemporaryDir> folders[2];
  return folders[recalcOnLoad ? 1 : 0];
}
inline QString LibreOfficeProfileArgument(bool recalcOnLoad = false) {
  std::unique_ptr<QTemporaryDir>& dir = LibreOfficeProfileFolder(recalcOnLoad);
  if (!dir || !dir->isValid()) {
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid() || !WriteLibreOfficeProfile(dir->path(), recalcOnLoad)) {
      dir.reset();
      return {};
    }
  }
  return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir->path()).toString();
}
inline void DropLibreOfficeProfiles() {
  LibreOfficeProfileFolder(false).reset();
  LibreOfficeProfileFolder(true).reset();
}

}  // namespace qv::test
