// The main window as the sweeps start it: on a fixture's application folder and a runtime folder
// of its own (one main window a user, so it must not find another suite's), with the program's
// windows bound as the program binds them, in the interface language given, 1280 by 900 and
// shown, with a responder taking its boxes and documents opened nowhere; in French, with the
// table of English texts that have a French one (EnglishLeft.h). At its end the process state
// is reset, as the next test expects to find it.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include <memory>

#include "app/Wiring.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/StepWindows.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/MainWindowStart.h"

namespace {

// The interface languages a sweep runs in, as a test's "language" column.
[[maybe_unused]] void SweepLanguages() {
  QTest::addColumn<QString>("language");
  QTest::newRow("English") << QStringLiteral("English [en]");
  QTest::newRow("French") << QStringLiteral("French [fr]");
}

struct SweepStart {
  QTemporaryDir runtime;
  qv::test::AppFixture app;
  qv::responder::ScopedResponder answers;
  std::unique_ptr<qv::frmMain> main;
  std::unique_ptr<qv::test::EnglishTable> english;  // in French only
  QString error;                                     // what kept Start from starting

  // False, with `error` saying why, where the window did not start in `language`.
  bool Start(const QString& language = QStringLiteral("English [en]")) {
    if (!app.ok() || !runtime.isValid()) return Fail("no application or runtime folder");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qv::BindStepWindows({});
    qv::InstallSubsystemWindows();
    if (!qv::test::UseInterfaceLanguage(app, language)) return Fail("the interface language cannot be set");
    qv::SetDocumentOpener([](const QString&) {});
    main = qv::test::StartMainWindow(app);
    if (!main || QTest::currentTestFailed()) return Fail("the main window did not start");
    main->resize(1280, 900);
    main->show();
    if (qv::App().sLanguageCode != language)
      return Fail("the interface language is " + qv::App().sLanguageCode + ", not " + language);
    if (language.startsWith(QLatin1String("French"))) {
      english = std::make_unique<qv::test::EnglishTable>(qv::GetLanguageFilePath("QUOR", language));
      if (!english->ok()) return Fail("the French language database cannot be read");
    }
    return true;
  }

  // Closes the window as a user does, answering what the sweep left queued no more.
  void Exit() {
    answers.Clear();
    qv::test::ExitMainWindow(main, answers);
  }

  // A sweep that failed before Exit leaves its window open: closed before the reset.
  ~SweepStart() {
    main.reset();
    qv::ResetApp();
  }
  SweepStart() = default;
  SweepStart(const SweepStart&) = delete;
  SweepStart& operator=(const SweepStart&) = delete;

 private:
  bool Fail(const QString& why) {
    error = why;
    return false;
  }
};

}  // namespace
