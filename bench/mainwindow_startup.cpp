// Start-up of the main window to a shown window: the single-instance lock, settings and
// preferences, texts, toolbar and menus, opening the default database (validation, a fresh
// working database, the attachments), the address bar and the timer, on the small sample
// database and on the one-million-value benchmark database.
//
// Each run starts from a copy of the built application folder whose data folder holds the
// database under the default name, with a cache folder of its own, so every start-up builds
// its cache and working database afresh as a first start would. Offscreen, no sound.
// Generate the large database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "core/State.h"
#include "platform/sound/SoundPlayer.h"
#include "shell/DesktopHooks.h"
#include "shell/frmMain.h"
#include "ui/Seams.h"

namespace {

class Silent : public qv::sound::SoundPlayer {
 public:
  bool Open(const QString&) override { return false; }
  void Stop() override {}
  bool IsPlaying() const override { return false; }
  double Position() const override { return 0; }
  double Length() const override { return 0; }
};

bool CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    const QString dst = to + "/" + QDir(from).relativeFilePath(p);
    if (it.fileInfo().isDir()) {
      QDir().mkpath(dst);
    } else if (!QFile::copy(p, dst)) {
      return false;
    }
  }
  return true;
}

void StartUp(benchmark::State& state, bool large) {
  QTemporaryDir root;
  const QString app = root.path() + "/app";
  if (!CopyTree(QStringLiteral(QUORVEL_APP_DIR), app)) {
    state.SkipWithError("cannot copy the application folder");
    return;
  }
  if (large) {
    QFile::remove(app + "/Data/Sample.mdb");
    if (!QFile::copy(qv::bench::DatabasePath(), app + "/Data/Sample.mdb")) {
      state.SkipWithError("no benchmark database: build the bench_database target");
      return;
    }
  }
  qputenv("XDG_RUNTIME_DIR", root.path().toUtf8());
  qputenv("QUORVEL_REGISTRY", (root.path() + "/registry.ini").toUtf8());
  QFile reg(root.path() + "/registry.ini");
  reg.open(QIODevice::WriteOnly);
  reg.write("[HKEY_LOCAL_MACHINE\\Software\\QUORVEL]\r\nLanguage Path=" + (app + "/Lang").toUtf8() + "\r\n");
  reg.close();
  int run = 0;
  for (auto _ : state) {
    // A fresh cache folder per start: no preferences, no working database yet.
    qputenv("QUORVEL_CACHE_ROOT", (root.path() + "/cache" + QString::number(run++)).toUtf8());
    qv::ResetApp();
    qv::frmMain w;
    qv::DesktopHooks desktop;
    desktop.createSoundPlayer = [] { return std::make_unique<Silent>(); };
    desktop.spreadsheetPresent = [] { return true; };
    qv::BindDesktopHooks(std::move(desktop));
    if (w.MDIForm_Load("/a " + app) != qv::frmMain::LoadResult::Running || !qv::App().bDatabaseReady) {
      state.SkipWithError("start-up failed");
      return;
    }
    QCoreApplication::processEvents();
    state.PauseTiming();
    w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    state.ResumeTiming();
  }
}

void BM_StartUpSmall(benchmark::State& state) { StartUp(state, false); }
void BM_StartUpLarge(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartUpSmall)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpLarge)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
