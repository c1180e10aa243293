// The places a Quorvel installation leaves on the machine, as both companion programs find them:
// the installation records in the registry (the key
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\<name>" with its value "Install Location"),
// the program file that shows a folder holds the product, and the product's cache root.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::companions {

QString InstallRecordKey(const QString& name);
inline constexpr char kInstallLocation[] = "Install Location";

// The folder recorded under "Install Location" of the installation record of `name`, with "/"
// separators and no trailing one; "" when there is none.
QString RecordedInstallFolder(const QString& name);
// The recorded folders of every installation record, as above (empty ones left out).
QStringList RecordedInstallFolders();

// The file whose presence shows that a folder holds the product.
inline constexpr char kProgramFileName[] = "Quorvel";
// Whether `folder` holds the program as a real file (not a symbolic link).
bool HoldsProgram(const QString& folder);

// The cache root of the program: QUORVEL_CACHE_ROOT, else $XDG_CACHE_HOME/Quorvel/QuorvelCache.
QString ProductCacheRoot();

}  // namespace qv::companions
