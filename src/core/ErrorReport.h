// The error reporter every procedure hands its unexpected errors to.
//
// For now it keeps the last error and writes each one to the log; the message routine can take
// over showing them through SetErrorSink. `forced` errors are meant to be shown even while error
// display is off. `RaisedError` is what a procedure throws when it passes an error on to its
// caller instead of reporting it.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace qv {

struct ErrorRecord {
  long number = 0;
  QString description;
  QString procedure;
  bool forced = false;
};

void ReportError(long number, const QString& description, const QString& procedure, bool forced = false);

// The last error reported (number 0 when none since the last clear), and how many were reported.
ErrorRecord LastError();
int ErrorCount();
void ClearLastError();

// Receives every report after it is recorded; an empty function removes the sink.
using ErrorSink = std::function<void(const ErrorRecord&)>;
void SetErrorSink(ErrorSink sink);

// Error numbers of the runtime that the procedures raise or report.
inline constexpr long kErrInvalidArgument = 5;  // invalid procedure call or argument
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrSubscript = 9;  // subscript out of range
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrDeviceUnavailable = 68;
inline constexpr long kErrPathFileAccess = 75;
inline constexpr long kErrInvalidFileFormat = 321;

class RaisedError : public std::exception {
 public:
  RaisedError(long number, QString source, QString description)
      : number_(number),
        source_(std::move(source)),
        description_(std::move(description)),
        what_(description_.toUtf8()) {}
  long number() const { return number_; }
  const QString& source() const { return source_; }
  const QString& description() const { return description_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  long number_;
  QString source_;
  QString description_;
  QByteArray what_;
};

}  // namespace qv
