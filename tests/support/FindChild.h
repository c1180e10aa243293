// A window's control as a test reaches it, the way the user and a screen reader know it: by its
// object name, or by the name a screen reader hears. A control that is not there ends the test
// program with its name, rather than a null pointer later.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace qv::test {

template <typename T = QWidget>
T* Child(const QObject* window, const QString& objectName) {
  T* found = window ? window->findChild<T*>(objectName) : nullptr;
  if (!found) qFatal("no control named %s", qPrintable(objectName));
  return found;
}

template <typename T = QWidget>
T* ChildHeardAs(const QObject* window, const QString& accessibleName) {
  if (window)
    for (T* c : window->findChildren<T*>())
      if (c->accessibleName() == accessibleName) return c;
  qFatal("no control heard as %s", qPrintable(accessibleName));
  return nullptr;
}

}  // namespace qv::test
