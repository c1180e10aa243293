// The places a Quorvel installation leaves on the machine, as both companion programs find them:
// the installation records in the registry (the key
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\<name>" with its value "Install Location"),
// the program file that shows a folder holds the product, and the roots of the product's folders.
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

// The roots of the program's folders, as the program finds them (core/Startup.h): the root of
// the users' folders (the program's cache folders, with their preferences, selections and saved
// databases), QUORVEL_CACHE_ROOT, else $XDG_DATA_HOME/Quorvel; and the root of their work files
// (Temp), QUORVEL_CACHE_ROOT, else $XDG_CACHE_HOME/Quorvel/QuorvelCache, where earlier versions
// kept the whole folder.
QString ProductCacheRoot();
QString ProductWorkRoot();

}  // namespace qv::companions
