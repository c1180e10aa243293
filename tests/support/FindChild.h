// A window's control as a test reaches it, the way the user and a screen reader know it: by its
// object name, or by the name a screen reader hears. A control that is not there ends the test
// program with its name, rather than a null pointer later.
#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace qv::test {

template <typename T = QWidget>
T* Child(const QObject* window, const QString& objectName) {
  T* found = window ? window->findChild<T*>(objectName) : nullptr;
  if (!found) qFatal("no control named %s", qPrintable(objectName));
  return found;
}

template <typename T = QWidget>
T* Child(const QObject& window, const QString& objectName) {
  return Child<T>(&window, objectName);
}

template <typename T = QWidget>
T* ChildHeardAs(const QObject* window, const QString& accessibleName) {
  if (window)
    for (T* c : window->findChildren<T*>())
      if (c->accessibleName() == accessibleName) return c;
  qFatal("no control heard as %s", qPrintable(accessibleName));
  return nullptr;
}

// A control array's entries by index, named "array(i)" (menus) or "array_i" (other controls);
// null where an index has no entry, and as long as the highest index loaded.
template <typename T>
std::vector<T*> Entries(const QObject& window, const QString& array) {
  const QRegularExpression name("^" + QRegularExpression::escape(array) + R"((?:\((\d+)\)|_(\d+))$)");
  std::vector<T*> entries;
  for (T* child : window.findChildren<T*>()) {
    const QRegularExpressionMatch m = name.match(child->objectName());
    if (!m.hasMatch()) continue;
    const auto i = static_cast<size_t>((m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt());
    if (i >= entries.size()) entries.resize(i + 1, nullptr);
    entries[i] = child;
  }
  return entries;
}

// Entry `index` of a control array; null where none is loaded.
template <typename T>
T* Entry(const QObject& window, const QString& array, size_t index) {
  const std::vector<T*> entries = Entries<T>(window, array);
  return index < entries.size() ? entries[index] : nullptr;
}

}  // namespace qv::test
