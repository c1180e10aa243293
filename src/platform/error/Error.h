// The one error every layer hands back as a value: the number callers test and the error
// reporter shows, the text for the user and the procedure where it arose.
//
// Numbers are the runtime's and the components' (the constants below, 35602 key not unique) or
// the database layer's Jet numbers; 0 means no error. Libraries that throw (none of ours do) are
// caught where they are called and turned into one.
#pragma once

#include <QString>

#include <utility>

namespace qv {

struct Error {
  Error() = default;
  Error(long number, QString text, QString where = QString())
      : code(number), description(std::move(text)), procedure(std::move(where)) {}

  long code = 0;
  QString description;
  QString procedure;  // where it arose; empty when the caller names it on reporting

  bool ok() const { return code == 0; }
  void Clear() { *this = Error(); }
  friend bool operator==(const Error&, const Error&) = default;
};

// Error numbers the layers hand back.
inline constexpr long kErrInvalidArgument = 5;  // invalid procedure call or argument
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrOutOfMemory = 7;  // also: a file past the size the reader accepts
inline constexpr long kErrSubscript = 9;    // subscript out of range
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrFileAlreadyExists = 58;
inline constexpr long kErrDeviceUnavailable = 68;
inline constexpr long kErrPermissionDenied = 70;
inline constexpr long kErrPathFileAccess = 75;  // a read, write, rename or removal that failed
inline constexpr long kErrPathNotFound = 76;
inline constexpr long kErrObjectNotSet = 91;
inline constexpr long kErrInvalidFileFormat = 321;
inline constexpr long kErrApplication = 1004;  // a workbook, slide or map operation refused
inline constexpr long kErrCancelled = 3059;    // work stopped on the user's request (a statement, a file being written)

// A value or the error that kept it from being made. Move-only values (an opened workbook) are
// taken out with std::move(result).value().
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return error_.ok(); }
  const T& value() const& { return value_; }
  T& value() & { return value_; }
  T&& value() && { return std::move(value_); }
  const Error& error() const { return error_; }

 private:
  T value_{};
  Error error_;
};

}  // namespace qv
