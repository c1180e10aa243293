/*
 * Prepares the runtime folder and windows once per suite, then a fresh application folder per
 * test.
 */
#include "support/MainWindowSuite.h"

#include <QtTest>

#include "app/Wiring.h"

namespace qv::test {

void MainWindowSuite::Begin() {
  qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  InstallSubsystemWindows();
}

void QtMainWindowTest::initTestCase() { app_.Begin(); }

void QtMainWindowTest::init() {
  // This slot hides the base's, so the state reset runs only through this call.
  QtStateTest::init();
  QVERIFY(app_.Renew());
}

void QtMainWindowTest::cleanup() { app_.reset(); }

}  // namespace qv::test
