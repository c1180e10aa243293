// The real main window started as a user starts it, on a fixture's application folder, and
// closed as a user closes it. For tests that link the shell.
#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>

#include "core/Language.h"
#include "platform/responder/Responder.h"
#include "platform/sound/SoundPlayer.h"
#include "shell/DesktopHooks.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "ui/Messages.h"
#include "ui/StepWindow.h"

namespace qv::test {

// No sound device in tests.
class SilentPlayer : public sound::SoundPlayer {
 public:
  bool Open(const QString&) override { return true; }
  void Stop() override {}
  bool IsPlaying() const override { return false; }
  double Position() const override { return 0; }
  double Length() const override { return 0; }
};

// Starts the main window on `app`'s folder (or on `commandLine` when given) with a spreadsheet
// program present and the given sound player (a silent one by default); fails the test when the
// load does not end as `expect`. Before the load the window is bound as the program binds it:
// through `bind` (the program's WireMainWindow, for a test that links its wiring), or else its
// part the shell's windows need, the step windows' host and the boxes of reported errors.
inline std::unique_ptr<frmMain> StartMainWindow(const AppFixture& app,
                                                frmMain::LoadResult expect = frmMain::LoadResult::Running,
                                                const QString& commandLine = QString(),
                                                std::function<std::unique_ptr<sound::SoundPlayer>()> player = nullptr,
                                                const std::function<void(frmMain&)>& bind = nullptr) {
  auto w = std::make_unique<frmMain>();
  if (bind) {
    bind(*w);
  } else {
    BindStepHost(w.get());
    BindErrorDisplay();
  }
  DesktopHooks desktop;
  desktop.spreadsheetPresent = [] { return true; };
  desktop.createSoundPlayer = player ? std::move(player) : [] { return std::make_unique<SilentPlayer>(); };
  BindDesktopHooks(std::move(desktop));
  const QString line = commandLine.isNull() ? "/a " + app.appDir() : commandLine;
  [&] { QCOMPARE(w->MDIForm_Load(line), expect); }();
  return w;
}

// Makes `language` ("French [fr]") the interface language the next start of the main window on
// `app`'s folder reads; false when the folder's preferences cannot be changed.
inline bool UseInterfaceLanguage(const AppFixture& app, const QString& language) {
  QFile f(app.appDir() + "/Bin/Template/Pref.ini");
  if (!f.open(QIODevice::ReadOnly)) return false;
  QString text = QString::fromUtf8(f.readAll());
  f.close();
  if (!text.contains("LANGUAGE=English [en]")) return false;
  text.replace("LANGUAGE=English [en]", "LANGUAGE=" + language);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) > 0;
}

// Closes the window answering the exit question with Yes, as the interface language says it.
inline void ExitMainWindow(std::unique_ptr<frmMain>& w, responder::ScopedResponder& r) {
  r.Queue("034", GetStringOr("Yes", "Yes"));
  QVERIFY(w->close());
  w.reset();
}

}  // namespace qv::test
