// Start-up pieces that need no window: the command-line switch, the cache folder with its
// template files, the clean-up of the temporary folders and the user's documents folder.
#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// File-system attribute of a folder, for GetCommandLineSwitch.
inline constexpr int kAttrDirectory = 16;

// The value of a switch such as "/a" on `commandLine` (the program's arguments joined by
// blanks). The switch is looked for, as given, in the lower-case command line, so it may stand
// in any case there; the value starts two characters after it and runs to the next blank that
// is followed by "/", one letter and a blank or the end, so that paths with "/" work. The value
// is trimmed; when a file-system entry of that name exists (a folder for kAttrDirectory) a
// trailing separator is dropped. "" when the switch is absent.
QString GetCommandLineSwitch(const QString& sw, int attributes, const QString& commandLine);
// The same on the process's own arguments.
QString GetCommandLineSwitch(const QString& sw, int attributes);
QString JoinCommandLine(const QStringList& arguments);  // arguments after the program name

// The user's folder (what the program calls its cache folder: preferences, selections,
// favourites, saved databases) is kept with the user's data, which desktop cleaners leave alone;
// only its work files (Temp) go where caches go, since they are made again at every start.
// QUORVEL_CACHE_ROOT names one root for both.

// The root of the user's folder: QUORVEL_CACHE_ROOT, else $XDG_DATA_HOME/Quorvel; always ends
// with "/".
QString CacheRoot();
// The root of the work files: QUORVEL_CACHE_ROOT, else $XDG_CACHE_HOME/Quorvel/QuorvelCache (where
// earlier versions kept the whole folder); always ends with "/".
QString WorkRoot();

// Moves what earlier versions kept in `oldRoot` ("<oldRoot><product folder>/...") to the same
// place under `newRoot`, leaving each product folder's Temp where it is. Nothing is replaced: a
// file whose name is taken under `newRoot` arrives as "<name> (2).<ext>" (or the next free
// number), and a folder that is there already receives the content of its old namesake. An
// entry that cannot be moved stays where it was and is reported (silently, as the start-up's
// steps are). Answers the number of files and folders moved; 0 when the roots are one folder or
// nothing but work files is left, as after the first start.
int MoveOldCacheFolders(const QString& oldRoot, const QString& newRoot);

// Sets up the cache folder "<CacheRoot><PRODUCT NAME> <PRODUCT VERSION>" with Data and
// Favorites, and its work folder Temp under the same name in WorkRoot (what an earlier version
// left under WorkRoot is moved first, MoveOldCacheFolders), and copies Pref.ini,
// UserSelections.mdb and QuorSel.mdb from the application's Bin/Template when missing. Existing
// files are never replaced. Sets sCachePath, sTempPath and sCacheDataPath. Each failing step is
// reported silently and the next one runs.
void LocalizeApp();

// The first folder of the cache that is not there or may not be written after LocalizeApp: the
// cache root, the cache folder, or its Temp folder. "" when the program can work in them.
QString UnusableCacheFolder();
// The words that tell the user so, naming the folder.
QString UnusableCacheText(const QString& folder);

// The journal of pending writes, "PendingWrites.journal" in the work root.
QString PendingWriteJournal();
// Makes the work root and has every pending write of this process entered in the journal
// (fs::SetPendingJournal), so a write killed in any folder is found at the next start.
void UsePendingWriteJournal();

// Removes the pending files that writes killed in an earlier run left behind: those the journal
// names, wherever they were written (fs::RemoveJournalledPendingFiles), and those in the folders
// the program writes (fs::RemoveLeftPendingFiles): the application folder, the cache and work
// roots, the registry file's folder and the gallery folder with its sub-folders. Files being written right
// now stay. Answers the number removed.
int RemoveUnfinishedWrites();

// Deletes every file directly in the temporary folder (read-only files and subfolders stay).
void DeleteTempFiles();
// Deletes the map work folder "<temp>/MData_" with its content.
void DeleteMapTempFolder();
// Empties the map work folder: "<temp>/MData_" deleted with its content and made again with its
// subfolder "MFiles_". The first failing step ends it quietly.
void CreateMapTempFolder();
// The user's documents folder; the home folder where there is none; "" without either.
QString GetSpecialFolderPath();

}  // namespace qv
