// A temporary application folder and cache folder with the process state pointed at them, and a
// recorder of what the core asked of the windows and the message routines.
#pragma once

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "support/AppFixture.h"
#include "support/QueryRows.h"
#include "support/StateTest.h"

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qv::test {

class DbCoreTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_.ok());
    SetQuorSelConnection(nullptr);
    AppState& s = App();
    s.sAppPath = app_.appDir();
    s.sCachePath = app_.cacheRoot() + "/Quorvel 6.0";
    s.sLanguageCode = "English [en]";
    ASSERT_TRUE(fs::MakePath(s.sCachePath));
    ASSERT_TRUE(fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", SelectionDatabasePath(), false).ok());
    WindowHooks hooks;
    hooks.goToHome = [this] { events_ << "home"; };
    hooks.unloadStepWindows = [this] { events_ << "unload"; };
    hooks.defaultPointer = [this] { events_ << "default-pointer"; };
    hooks.showProgressBar = [this](int max) { events_ << QString("progress-show:%1").arg(max); };
    hooks.setProgressValue = [this](int v) { progress_ << v; };
    hooks.endProgressBar = [this] { events_ << "progress-end"; };
    hooks.showMessage = [this](const QString& key, msg::Buttons buttons, msg::Icon icon) {
      events_ << QString("message:%1:%2:%3").arg(key).arg(static_cast<int>(buttons)).arg(static_cast<int>(icon));
      return msg::kOKorLocate;
    };
    BindWindowHooks(std::move(hooks));
    BindErrorSink([this](const ErrorRecord& e) {
      errors_ << e.procedure + (e.forced ? ":forced" : "");
      if (e.forced) events_ << "error-box:" + e.procedure;
    });
  }

  void TearDown() override {
    SetQuorSelConnection(nullptr);
    BindWindowHooks({});
    BindErrorSink({});
    ResetApp();
  }

  // A copy of the sample database under `name`, with `patch` (SQL statements) applied.
  QString Sample(const QString& name, const QString& patch = QString()) {
    const QString path = app_.path(name);
    EXPECT_TRUE(fs::CopyFile(app_.sampleDatabase(), path, true).ok());
    if (!patch.isEmpty()) {
      auto cn = sql::Connection::Open(path);
      EXPECT_TRUE(cn && cn->ExecuteScript(patch)) << cn->LastError().description.toStdString();
    }
    return path;
  }

  // A file of the shared fixtures, which lie beside the checkout (or above a worktree).
  static QString SharedFixture(const QString& relative) {
    QString candidate = AppFixture::sharedFixture(relative);
    for (QDir dir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")); !QFile::exists(candidate) && dir.cdUp();)
      candidate = dir.filePath("shared/fixtures/" + relative);
    return candidate;
  }

  static QByteArray Hash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  // Rows of a query as "a|b|c" texts.
  static QStringList Rows(sql::Connection& cn, const QString& sql) {
    const QStringList rows = test::QueryRows(cn, sql);
    EXPECT_FALSE(rows.value(0).startsWith("error: ")) << sql.toStdString() << ": " << rows.value(0).toStdString();
    return rows;
  }

  AppFixture app_;
  QStringList events_;   // window calls and messages, in order
  QStringList errors_;   // procedures that reported an error (":forced" when forced)
  QList<int> progress_;  // progress values
};

}  // namespace qv::test
