#include "platform/sql/ResultWindow.h"

#include <atomic>

#include "platform/sql/Quote.h"

namespace qv::sql {

namespace {

// A process-wide counter keeps names apart, in the TEMP tables of one connection as in a schema
// two connections share.
QString NextTableName() {
  static std::atomic<quint64> counter{0};
  return QStringLiteral("qv_window_%1").arg(++counter);
}

Error StaleConnection() {
  return Error{ErrorCode::Generic, QStringLiteral("The connection this result was read from has been closed.")};
}

}  // namespace

ResultWindow::ResultWindow(ConnectionHandle connection, const QString& sql, const QVariantList& params, int pageSize,
                           const QString& schema)
    : connection_(std::move(connection)), pageSize_(qMax(1, pageSize)) {
  if (!schema.isEmpty()) schema_ = schema;
  Connection* cn = connection_.Get();
  if (!cn || !cn->IsOpen()) {
    Fail(StaleConnection());
    return;
  }
  {
    // Column names as the query gives them (the TEMP table would rename duplicates).
    Statement probe = cn->Prepare(sql);
    if (!probe.IsValid()) {
      Fail(cn->LastError());
      return;
    }
    for (int c = 0; c < probe.ColumnCount(); ++c) columns_ << probe.ColumnName(c);
  }
  const QString table = NextTableName();
  // Rows enter the table in the query's order, so rowid - 1 is each row's position.
  if (!cn->Execute(QStringLiteral("CREATE TABLE %1.%2 AS %3").arg(QuoteIdentifier(schema_), QuoteIdentifier(table), sql),
                   params)) {
    Fail(cn->LastError());
    return;
  }
  table_ = table;
  const QVariant last = cn->Scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(Qualified()));
  rowCount_ = last.isNull() ? 0 : last.toLongLong();
}

ResultWindow::~ResultWindow() { DropTable(); }

std::unique_ptr<ResultWindow> ResultWindow::ReaderOn(ConnectionHandle other) const {
  auto reader = std::make_unique<ResultWindow>();
  reader->connection_ = std::move(other);
  reader->schema_ = schema_;
  reader->table_ = table_;
  reader->columns_ = columns_;
  reader->rowCount_ = rowCount_;
  reader->pageSize_ = pageSize_;
  reader->cacheLimit_ = cacheLimit_;
  reader->owner_ = false;
  return reader;
}

QString ResultWindow::Qualified() const { return QuoteIdentifier(schema_) + QLatin1Char('.') + QuoteIdentifier(table_); }

void ResultWindow::DropTable() {
  kept_.clear();
  cache_.clear();
  if (!owner_) table_.clear();
  if (table_.isEmpty()) return;
  // A replaced connection took the table with it; only a current one still holds it.
  if (Connection* cn = connection_.Get(); cn && cn->IsOpen()) {
    const Error kept = cn->LastError();
    cn->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Qualified()));
    cn->SetLastError(kept);
  }
  table_.clear();
}

bool ResultWindow::IsOpen() const { return !table_.isEmpty() && connection_.IsCurrent(); }

int ResultWindow::ColumnIndex(const QString& name) const {
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].compare(name, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

void ResultWindow::Fail(const Error& error) { error_ = error; }

bool ResultWindow::ReadColumn(const std::vector<qint64>& rows, int column, QVector<QVariant>& out) {
  out.clear();
  if (rows.empty()) return true;
  if (table_.isEmpty() || column < 0 || column >= columns_.size()) return false;
  Connection* cn = connection_.Get();
  if (!cn || !cn->IsOpen()) {
    Fail(StaleConnection());
    return false;
  }
  // The row numbers go in as one bound list (a JSON array), so the statement's text stays the
  // same whatever rows are asked for.
  QByteArray list = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) list += ',';
    list += QByteArray::number(rows[i] + 1);
  }
  list += ']';
  Statement st = cn->Prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (SELECT value FROM json_each(?1))")
                                 .arg(QuoteIdentifier(columns_[column]), Qualified()));
  if (!st.IsValid() || !st.Bind(1, QString::fromLatin1(list))) {
    Fail(st.IsValid() ? st.LastError() : cn->LastError());
    return false;
  }
  QHash<qint64, QVariant> found;
  found.reserve(static_cast<qsizetype>(rows.size()));
  while (st.Next()) found.insert(st.Value(0).toLongLong() - 1, st.Value(1));
  if (!st.LastError().ok()) {
    Fail(st.LastError());
    return false;
  }
  out.reserve(static_cast<qsizetype>(rows.size()));
  for (qint64 r : rows) out.append(found.value(r));
  error_.Clear();
  return true;
}

int ResultWindow::ReadRows(qint64 first, int count, QVector<QVariant>& out) {
  out.clear();
  if (table_.isEmpty() || first < 0 || count <= 0 || first >= rowCount_) return 0;
  Connection* cn = connection_.Get();
  if (!cn || !cn->IsOpen()) {
    Fail(StaleConnection());
    return 0;
  }
  const qint64 last = qMin(rowCount_, first + count) - 1;
  // Prepared for this read only: a statement kept between reads would outlive a replaced
  // connection.
  Statement st =
      cn->Prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid").arg(Qualified()));
  if (!st.IsValid() || !st.Bind(1, first + 1) || !st.Bind(2, last + 1)) {
    Fail(st.IsValid() ? st.LastError() : cn->LastError());
    return 0;
  }
  const int columns = columns_.size();
  out.reserve(static_cast<int>(last - first + 1) * columns);
  int rows = 0;
  while (st.Next()) {
    for (int c = 0; c < columns; ++c) out.append(st.Value(c));
    ++rows;
  }
  if (!st.LastError().ok()) {
    Fail(st.LastError());
    out.clear();
    return 0;
  }
  error_.Clear();
  return rows;
}

ResultWindow::KeptStatement* ResultWindow::Kept(const QString& sql) {
  if (!connection_.IsCurrent()) {
    // Finalizing is all that may be done with a statement of a closed connection (one still
    // running goes when its read ends).
    std::erase_if(kept_, [](const auto& k) { return !k->running; });
    Fail(StaleConnection());
    return nullptr;
  }
  for (const auto& k : kept_)
    if ((k->sql.constData() == sql.constData() && k->sql.size() == sql.size()) || k->sql == sql) {
      if (k->running) {
        // Binding anew would restart the rows its caller is reading.
        Fail(Error{ErrorCode::Generic, QStringLiteral("A statement cannot be run again from inside its own rows.")});
        return nullptr;
      }
      k->lastUse = ++useClock_;
      return k.get();
    }
  QString text = sql;
  text.replace(QLatin1String("{W}"), Qualified());
  for (int c = 0; c < columns_.size(); ++c)
    text.replace(QLatin1Char('{') + QString::number(c) + QLatin1Char('}'), QuoteIdentifier(columns_[c]));
  Connection* cn = connection_.Get();
  Statement st = cn->Prepare(text);
  if (!st.IsValid()) {
    Fail(cn->LastError());
    return nullptr;
  }
  // A few texts are kept; the one used longest ago goes first, never one that is running.
  constexpr size_t kMostKept = 8;
  if (kept_.size() >= kMostKept) {
    auto oldest = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (!(*it)->running && (oldest == kept_.end() || (*it)->lastUse < (*oldest)->lastUse)) oldest = it;
    if (oldest != kept_.end()) kept_.erase(oldest);
  }
  auto made = std::make_unique<KeptStatement>();
  made->sql = sql;
  made->statement = std::move(st);
  made->lastUse = ++useClock_;
  kept_.push_back(std::move(made));
  return kept_.back().get();
}

int ResultWindow::StepKept(KeptStatement& kept, const std::function<void(const Statement&)>& row) {
  Statement& st = kept.statement;
  // Cleared first: a statement run from inside this one's rows that fails leaves its error.
  error_.Clear();
  kept.running = true;
  int rows = 0;
  while (st.Next()) {
    row(st);
    ++rows;
  }
  kept.running = false;
  const Error failed = st.LastError();
  // Reset at once: a statement left part-way holds the databases' read locks.
  st.Reset();
  if (!failed.ok()) {
    Fail(failed);
    return -1;
  }
  return rows;
}

int ResultWindow::ReadRowsThrough(const QString& sql, qint64 first, int count,
                                  const std::function<void(const Statement&)>& row) {
  if (table_.isEmpty() || first < 0 || count <= 0 || first >= rowCount_) return 0;
  KeptStatement* kept = Kept(sql);
  if (!kept) return -1;
  const qint64 last = qMin(rowCount_, first + count) - 1;
  if (!kept->statement.Bind(1, first + 1) || !kept->statement.Bind(2, last + 1)) {
    Fail(kept->statement.LastError());
    kept->statement.Reset();
    return -1;
  }
  return StepKept(*kept, row);
}

int ResultWindow::ReadThrough(const QString& sql, const QVariant& key,
                              const std::function<void(const Statement&)>& row) {
  if (table_.isEmpty()) return 0;
  KeptStatement* kept = Kept(sql);
  if (!kept) return -1;
  if (!kept->statement.Bind(1, key)) {
    Fail(kept->statement.LastError());
    kept->statement.Reset();
    return -1;
  }
  return StepKept(*kept, row);
}

const ResultPage* ResultWindow::Page(qint64 page) {
  if (page < 0 || page >= PageCount()) return nullptr;
  if (!connection_.IsCurrent()) {
    // The rows cached came from a connection that is gone; they are not this result any more.
    cache_.clear();
    Fail(StaleConnection());
    return nullptr;
  }
  auto it = cache_.find(page);
  if (it != cache_.end()) {
    it->lastUse = ++useClock_;
    return &it->page;
  }
  Cached entry;
  entry.page.firstRow = page * pageSize_;
  entry.page.columns = columns_.size();
  entry.page.rows = ReadRows(entry.page.firstRow, pageSize_, entry.page.values);
  if (entry.page.rows == 0) return nullptr;
  entry.lastUse = ++useClock_;
  cache_.insert(page, std::move(entry));
  Trim();
  return &cache_.find(page)->page;
}

QVariant ResultWindow::Value(qint64 row, int column) {
  if (column < 0 || column >= columns_.size()) return {};
  const ResultPage* page = PageAt(row);
  if (!page) return {};
  return page->Value(static_cast<int>(row - page->firstRow), column);
}

void ResultWindow::SetCacheLimit(int pages) {
  cacheLimit_ = qMax(0, pages);
  Trim();
}

void ResultWindow::Trim() {
  if (cacheLimit_ <= 0) return;
  while (cache_.size() > cacheLimit_) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->lastUse < oldest->lastUse) oldest = it;
    cache_.erase(oldest);
  }
}

}  // namespace qv::sql
