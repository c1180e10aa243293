// DocumentConverter; see DocumentConverter.h.
#include "editor/DocumentConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace qv::editor {

namespace {

// Changed only by a ScopedTimeLimit, which puts it back.
int& Limit() {
  static int limit = 120000;
  return limit;
}

// A new profile counts as one this LibreOffice already ran in (its last version set past any
// installed one): otherwise each headless start runs the graphics self-test, about ten CPU seconds
// of drawing on 4096-pixel surfaces before the file is even read. Nothing else changes.
void SeedConverterProfile(const QString& folder) {
  if (!QDir().mkpath(folder + QStringLiteral("/user"))) return;
  QFile f(folder + QStringLiteral("/user/registrymodifications.xcu"));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.9</value></prop></item>
</oor:items>
)");
}

// The converter's private profile, made on first use and removed when the process ends.
QString ProfileFolder() {
  static std::unique_ptr<QTemporaryDir> dir;
  if (!dir || !dir->isValid()) {
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qveditor-lo-XXXXXX"));
    if (dir->isValid()) SeedConverterProfile(dir->path());
  }
  return dir->isValid() ? dir->path() : QString();
}

}  // namespace

QString DocumentConverter::Program() {
  const QString configured = qEnvironmentVariable("QUORVEL_SOFFICE");
  if (!configured.isEmpty()) {
    const QFileInfo fi(configured);
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

int DocumentConverter::TimeLimit() { return Limit(); }

DocumentConverter::ScopedTimeLimit::ScopedTimeLimit(int milliseconds) : previous_(Limit()) {
  Limit() = milliseconds > 0 ? milliseconds : 1;
}
DocumentConverter::ScopedTimeLimit::~ScopedTimeLimit() { Limit() = previous_; }

Error DocumentConverter::Convert(const QString& input, const QString& targetSpec, const QString& outputExtension,
                                 const QString& outputFolder, QString* output) {
  auto fail = [](const QString& why) { return Error(kErrApplication, why); };
  const QString program = Program();
  if (program.isEmpty())
    return Error(kErrFileNotFound,
                 QStringLiteral("LibreOffice is not installed, so this file type cannot be converted. "
                                "Install the package libreoffice-writer-nogui."));
  const QString profile = ProfileFolder();
  if (profile.isEmpty())
    return Error(kErrPathFileAccess, QStringLiteral("No temporary folder for LibreOffice's profile could be made."));

  const QString expected =
      QDir(outputFolder).filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') + outputExtension);
  QFile::remove(expected);

  QProcess process;
  process.setProgram(program);
  process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                        QStringLiteral("--convert-to"), targetSpec, QStringLiteral("--outdir"), outputFolder, input});
  process.setProcessChannelMode(QProcess::MergedChannels);
  // A group of its own, so that the time limit ends the converter's helper processes too.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  process.start();
  if (!process.waitForStarted(10000))
    return fail(QStringLiteral("LibreOffice could not be started: %1").arg(process.errorString()));
  if (!process.waitForFinished(Limit())) {
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
    process.waitForFinished(5000);
    return fail(QStringLiteral("LibreOffice did not finish the conversion within %1 seconds; it was stopped.")
                    .arg(Limit() / 1000.0, 0, 'g', 3));
  }
  const QString log = QString::fromLocal8Bit(process.readAll()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return fail(
        QStringLiteral("LibreOffice could not convert the file (exit code %1). %2").arg(process.exitCode()).arg(log));
  const QFileInfo written(expected);
  if (!written.isFile() || written.size() == 0)
    return fail(QStringLiteral("LibreOffice wrote no converted file. %1").arg(log));
  if (output) *output = expected;
  return {};
}

}  // namespace qv::editor
