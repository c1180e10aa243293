// The hourglass pointer for the length of a scope, so every path out restores the pointer.
#pragma once

#include <QGuiApplication>
#include <QCursor>

namespace qv {

class Hourglass {
 public:
  Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace qv
