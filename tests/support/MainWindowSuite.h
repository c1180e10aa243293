// The folders a suite of the real main window runs on: a runtime folder of its own, as the main
// window allows one copy per user and the main windows of suites running at the same time must
// not find each other, and a new application folder for each test. A suite holds it as its
// `app_`: `*app_` and `app_->` reach the application folder.
//
// A Qt Test suite of the main window derives from QtMainWindowTest, which holds the folders as
// `app_` and sets them up around each test; Qt Test finds the base's slots by their names. A
// suite with more set-up of its own declares the same slot and calls the base's first (init) or
// last (cleanup).
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "support/AppFixture.h"
#include "support/StateReset.h"

namespace qv::test {

class MainWindowSuite {
 public:
  // Before the suite's first test: the runtime folder, and the program's windows bound as the
  // program binds them.
  void Begin();
  // Before each test: a new application folder; false when it could not be made.
  [[nodiscard]] bool Renew() {
    app_ = std::make_unique<AppFixture>();
    return app_->ok();
  }
  // After each test: the application folder gone.
  void reset() { app_.reset(); }

  AppFixture& operator*() const { return *app_; }
  AppFixture* operator->() const { return app_.get(); }

 private:
  QTemporaryDir runtime_;
  std::unique_ptr<AppFixture> app_;
};

class QtMainWindowTest : public QtStateTest {
  Q_OBJECT

 protected:
  MainWindowSuite app_;

 protected slots:
  void initTestCase();
  // The one reset, then a new application folder.
  void init();
  void cleanup();
};

}  // namespace qv::test
