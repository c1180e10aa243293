// DocumentConverter: LibreOffice's headless converter, for the file types Qt cannot read or
// write itself (RTF, Word, and reading OpenDocument text).
//
// Each conversion runs `soffice --headless --convert-to` as a child process with a profile of
// its own in a temporary folder (kept for the life of the process, so a second conversion
// starts faster and parallel programs never share a profile lock), in a process group of its
// own so that a conversion that runs past the time limit is ended with every process it
// started. The program is QUORVEL_SOFFICE when set, else "soffice" on the PATH.
//
// User-interface thread; a conversion blocks until it ends or the time limit passes.
#pragma once

#include <QString>

#include "editor/EditorExport.h"
#include "platform/error/Error.h"

namespace qv::editor {

class QVEDITOR_EXPORT DocumentConverter {
 public:
  // The converter program's path, or "" when it is not installed.
  static QString Program();

  // Time limit of one conversion, in milliseconds (default 120000).
  static int TimeLimit();
  // Holds another time limit (at least 1 ms) while it lives and puts the one before back when
  // it goes, so no caller can leave its own in force for the next.
  class QVEDITOR_EXPORT ScopedTimeLimit {
   public:
    explicit ScopedTimeLimit(int milliseconds);
    ~ScopedTimeLimit();
    ScopedTimeLimit(const ScopedTimeLimit&) = delete;
    ScopedTimeLimit& operator=(const ScopedTimeLimit&) = delete;

   private:
    int previous_;
  };

  // Converts `input` into `outputFolder` with the converter's target spec (such as
  // "html:HTML (StarWriter)" or "doc:MS Word 97"). On success `*output` is the written file.
  // On failure the error says why in words a user understands: not installed (53), no folder
  // for its profile (75), or did not start, did not finish in time, failed or wrote nothing
  // (1004).
  static Error Convert(const QString& input, const QString& targetSpec, const QString& outputExtension,
                       const QString& outputFolder, QString* output);
};

}  // namespace qv::editor
