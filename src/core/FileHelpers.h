// Small file and folder helpers shared by every window.
//
// They go through platform/fs, so names resolve without case. They report nothing: the result
// tells whether the effect happened, and most callers go on either way.
#pragma once

#include <QString>

namespace qv {

bool CopyFile(const QString& from, const QString& to);  // overwrites an existing target
bool DeleteFile(const QString& path);                   // false when the file stays
bool CreateDirectory(const QString& path);              // this one folder; its parent must exist
void DeleteFolderIfExists(const QString& path);         // with all its content, read-only files too

}  // namespace qv
