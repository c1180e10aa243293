/*
 * Builds an SQLite database under a temporary name and publishes it in one step. Callers fill it
 * through Exec, ExecScript and Statement, then call Commit, which closes and renames the file; if
 * Commit is not reached, the destructor deletes it. A Statement borrows the ToolDb's connection
 * and must be destroyed before Commit, because SQLite refuses to close a connection that still has
 * prepared statements.
 */
#include "ToolDb.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::tools {

namespace {
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

ToolDb::ToolDb(std::string path) : path_(std::move(path)) {
  // The process id keeps simultaneous runs for one target apart, and staying in the target's
  // directory keeps the final rename within one file system.
  temp_ = path_ + ".tmp-" + std::to_string(getpid());
  std::filesystem::remove(temp_);
  if (sqlite3_open_v2(temp_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails. Its message is copied before the
    // close frees it, and the close is done here because no destructor runs after a constructor
    // throws.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot create " + temp_ + ": " + message);
  }
  // The file is renamed into place only when complete, so a crash cannot leave a usable half.
  Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
}

ToolDb::~ToolDb() {
  // A handle still open here means Commit did not finish. The error_code overload keeps the
  // removal from throwing during unwinding.
  if (db_) {
    sqlite3_close(db_);
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
  }
}

void ToolDb::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(message + " in: " + sql.substr(0, 200));
  }
}

void ToolDb::ExecScript(const std::string& script,
                        const std::function<std::vector<std::string>(const std::string&)>& rewrite) {
  const char* start = script.c_str();
  while (*start) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Preparing finds where the statement ends, so even one due to be rewritten must be valid
    // against the database as it stands.
    if (sqlite3_prepare_v2(db_, start, -1, &stmt, &tail) != SQLITE_OK)
      Fail(db_, "bad statement near: " + std::string(start).substr(0, 120));
    std::string text(start, tail);
    // Has to come before the blank check, or a trailing comment would loop forever.
    start = tail;
    if (!stmt) continue;  // only comments or blanks were left
    if (!rewrite) {
      int rc = sqlite3_step(stmt);
      sqlite3_finalize(stmt);
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db_, "statement failed: " + text.substr(0, 120));
      continue;
    }
    sqlite3_finalize(stmt);
    for (const std::string& replacement : rewrite(text)) Exec(replacement);
  }
}

void ToolDb::Commit() {
  if (sqlite3_close(db_) != SQLITE_OK) Fail(db_, "cannot close " + temp_);
  db_ = nullptr;
  std::error_code error;
  std::filesystem::rename(temp_, path_, error);
  if (error) {
    std::filesystem::remove(temp_, error);
    throw std::runtime_error("cannot write " + path_);
  }
}

Statement::Statement(const ToolDb& db, const std::string& sql) : db_(db.handle()) {
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) Fail(db_, "cannot prepare: " + sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, const std::string& value) {
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, const char* value) {
  if (!value) return BindNull(index);
  sqlite3_bind_text(stmt_, index, value, -1, SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, long long value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Done after a failure too. Each use must bind every parameter again; one left out is Null.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (rc != SQLITE_DONE) Fail(db_, std::string("statement failed: ") + sqlite3_sql(stmt_));
  return false;
}

void Statement::Run() {
  while (Step()) {
  }
}

long long Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

// Null reads as an empty string, so callers cannot tell the two apart.
std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace qv::tools
