// The folders a suite of the real main window runs on: a runtime folder of its own, as the main
// window allows one copy per user and the main windows of suites running at the same time must
// not find each other, and a new application folder for each test. A suite holds it as its
// `app_`: `*app_` and `app_->` reach the application folder.
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

#include "app/Wiring.h"
#include "support/AppFixture.h"

namespace qv::test {

class MainWindowSuite {
 public:
  // Before the suite's first test: the runtime folder, and the program's windows bound as the
  // program binds them.
  void Begin() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    InstallSubsystemWindows();
  }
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

}  // namespace qv::test
