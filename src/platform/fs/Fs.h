// File-system helpers every open, existence test, copy, delete and write goes through.
//
// Settings and stored paths come from Windows and carry "\" separators and names whose case
// may differ from the file on disk. NormalizePath turns separators into "/"; ResolvePath finds
// the existing file whose name differs only in case, component by component, when the exact
// name is missing. Writers never leave half a file: WriteFileAtomic and CopyFile write through
// PendingFile (PendingFile.h), which every replacement of a file goes through.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/error/Error.h"

namespace qv::fs {

// "\" becomes "/"; nothing else changes (no case folding, no resolution).
QString NormalizePath(const QString& path);

// The existing path that matches `path` without regard to case, component by component;
// the exact name wins when it exists. When no existing path matches, the normalised input.
QString ResolvePath(const QString& path);

bool Exists(const QString& path);      // file or folder, names without case
bool FileExists(const QString& path);  // a file, names without case
bool DirExists(const QString& path);   // a folder, names without case

// The existing file `name` of `folder` (matched without case) when it lies in that very folder,
// as an absolute path; empty otherwise (none, or a name that leads out of the folder).
QString FileInFolder(const QString& folder, const QString& name);

// Copies a file; the target is written atomically. With overwrite false an existing target
// is an error (58). Fails with 53 for a missing source, else as PendingFile does; a partial
// target never remains.
Error CopyFile(const QString& from, const QString& to, bool overwrite);

// Deletes a file (names without case). A missing file is not an error; a refused removal is
// 70 when the folder may not be written, else 75.
Error RemoveFile(const QString& path);

// Creates the folder and its parents.
bool MakePath(const QString& path);

// Writes `data` to a pending file beside `path` and renames it into place; on failure (the
// error of PendingFile) the existing file stays as it was.
Error WriteFileAtomic(const QString& path, const QByteArray& data);

// Reads a whole file; fails with 53 when it is missing, 70 when it may not be read, else 75.
Result<QByteArray> ReadFile(const QString& path);

}  // namespace qv::fs
