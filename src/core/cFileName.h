// One file path, taken apart into folder, base name and extension.
//
// The parts are fixed by the last folder separator ("\" or "/") and the last "." of the
// path: the base name lies between them, the extension follows the dot. Errors are
// returned to the caller.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv {

// vbObjectError + 515: the number raised for an invalid base name.
inline constexpr long kErrInvalidFileSpec = static_cast<long>(static_cast<int>(0x80040203u));

class cFileName {
 public:
  void SetFileSpec(const QString& spec) { spec_ = spec; }
  QString GetFileSpec() const { return spec_; }

  // The text between the last separator and the last dot. The invalid-argument error (5) when
  // the file name part holds no dot.
  Result<QString> GetBaseName() const;
  // Replaces the base name, keeping folder, dot and extension. Answers kErrInvalidFileSpec,
  // procedure "C_FileName::SetBaseName", "The FileSpec is invalid", for an empty name, a name
  // with one of ? * | / > < : \ or a double quote, or a path whose file name holds no dot; the
  // path is then unchanged.
  [[nodiscard]] Error SetBaseName(const QString& name);
  // The text after the last dot; the whole path when it holds no dot.
  QString GetExtension() const;
  // Replaces the text after the last dot; without a dot the path becomes `ext` alone.
  void SetExtension(const QString& ext);

 private:
  int LastSeparator() const;  // 1-based position, 0 when absent
  int LastDot() const;        // 1-based position, 0 when absent

  QString spec_;
};

}  // namespace qv
