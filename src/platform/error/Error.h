// The one error every layer hands back as a value: the number callers test and the error
// reporter shows, the text for the user and the procedure where it arose.
//
// Numbers are the runtime's and the components' (5 invalid argument, 53 file not found, 91
// object not set, 35602 key not unique) or the database layer's Jet numbers; 0 means no error.
// Libraries that throw (none of ours do) are caught where they are called and turned into one.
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

// A value or the error that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return error_.ok(); }
  const T& value() const { return value_; }
  const Error& error() const { return error_; }

 private:
  T value_{};
  Error error_;
};

}  // namespace qv
