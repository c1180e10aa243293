// The failure of a component call: what a failed call of the component libraries carries back
// to its caller, with the error number and description the caller's handler reports.
#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

class ComponentError : public std::runtime_error {
 public:
  ComponentError(long number, const QString& description, const QString& source = QString())
      : std::runtime_error(description.toStdString()), number_(number), description_(description), source_(source) {}
  long Number() const { return number_; }
  QString Description() const { return description_; }
  QString Source() const { return source_; }

 private:
  long number_;
  QString description_;
  QString source_;
};

}  // namespace qv
