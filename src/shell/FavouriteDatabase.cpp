// Writing a favourite database. The work happens in a pending file of the favourites folder
// whose name has no ".mdb" in it, so the favourites menu never lists a half-made favourite,
// and the finished file is renamed into place only once its rows and flags are right.
#include "shell/FavouriteDatabase.h"

#include <QFile>
#include <QFileInfo>

#include "core/DataExists.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv {

namespace {

const QString kSchema = QStringLiteral("qv_favourite");

// The file of the schema through which `working` reaches table `table` under its plain name:
// main first, then the attached databases in the order they were attached (SQLite's own
// order of resolution). Empty when no schema holds such a table.
QString FileHoldingTable(sql::Connection& working, const QString& table) {
  sql::Recordset schemas = working.Query(QStringLiteral("PRAGMA database_list"));
  for (; schemas.IsOpen() && !schemas.Eof(); schemas.MoveNext()) {
    const QString schema = schemas.Value(QStringLiteral("name")).toString();
    if (schema == QLatin1String("temp")) continue;
    const QVariant found = working.Scalar(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
            .arg(sql::QuoteIdentifier(schema)),
        {table});
    if (found.toInt() > 0) return schemas.Value(QStringLiteral("file")).toString();
  }
  return QString();
}

QString RemovedRowsJson(const QList<qint64>& rows) {
  QStringList numbers;
  numbers.reserve(rows.size());
  for (qint64 n : rows) numbers << QString::number(n);
  return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Detaches a half-made favourite; its pending file removes itself.
class FavouriteAttachment {
 public:
  explicit FavouriteAttachment(sql::Connection& working) : working_(working) {}
  ~FavouriteAttachment() {
    if (attached_) working_.Detach(kSchema);
  }
  FavouriteAttachment(const FavouriteAttachment&) = delete;
  FavouriteAttachment& operator=(const FavouriteAttachment&) = delete;

  bool Attach(const QString& file) { return attached_ = working_.Attach(file, kSchema, false); }
  bool Detach() {
    attached_ = !working_.Detach(kSchema);
    return !attached_;
  }

 private:
  sql::Connection& working_;
  bool attached_ = false;
};

}  // namespace

QString FavoritesFolder() {
  const AppState& s = App();
  const QString folder =
      s.sFavoriteFolder.isEmpty() ? QStringLiteral("Favorites") : fs::NormalizePath(s.sFavoriteFolder);
  return s.sCachePath + QLatin1Char('/') + folder;
}

QString FavoritePath(const QString& name) {
  QString path = FavoritesFolder() + QLatin1Char('/') + name;
  if (!name.contains(QLatin1String(".mdb"))) path += QLatin1String(".mdb");
  return path;
}

bool IsValidFavoriteName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return false;
  static const QString kForbidden = QStringLiteral("\\/:*<>|?[]\"");
  for (const QChar c : trimmed)
    if (kForbidden.contains(c)) return false;
  return true;
}

bool ParseRemovedRows(const QString& list, QList<qint64>* rows) {
  rows->clear();
  for (const QString& part : list.split(QLatin1Char(','))) {
    const QString entry = part.trimmed();
    if (entry.isEmpty()) continue;
    bool ok = false;
    const qint64 n = entry.toLongLong(&ok);
    if (!ok) return false;
    rows->append(n);
  }
  return true;
}

QString FavouriteSelectionQuery(bool removedFilter) {
  QString sql = QStringLiteral(
      "SELECT D.TimePeriodNId, D.IUSNId, D.AreaNId, D.SourceNId, D.FootnoteNId, D.Datavalue "
      "FROM _SelIUSNId IUS INNER JOIN (_SelArea A INNER JOIN (Data D INNER JOIN "
      "_SelTimePeriod T ON D.TimePeriodNId = T.TimePeriodNId) "
      "ON A.AreaNId = D.AreaNId) ON (IUS.SourceNId = D.SourceNId) AND (IUS.IUSNId = D.IUSNId) "
      "WHERE IUS.Deleted = 0 ");
  if (removedFilter) sql += QStringLiteral("AND D.RowNId NOT IN (SELECT value FROM json_each(:removed)) ");
  return sql;
}

Error CreateFavouriteDatabase(sql::Connection& working, const FavouriteRequest& request) {
  if (!working.IsOpen()) return Error(sql::ErrorCode::Generic, QStringLiteral("No database is open."));
  if (fs::FileExists(request.path))
    return Error(kErrFileAlreadyExists, QStringLiteral("The file %1 already exists.").arg(request.path));
  QList<qint64> removed;
  if (!ParseRemovedRows(request.removedRows, &removed))
    return Error(kErrInvalidArgument,
                 QStringLiteral("The list of removed rows is not a list of row numbers: %1").arg(request.removedRows));

  // The query must find its tables before the favourite is attached: from then on a table
  // missing elsewhere would be found in the favourite itself.
  const QString query = FavouriteSelectionQuery(!removed.isEmpty());
  if (!working.Prepare(query).IsValid()) return sql::StepFailure(working.LastError());
  const QString source = FileHoldingTable(working, QStringLiteral("Data"));
  if (source.isEmpty())
    return Error(sql::ErrorCode::TableNotFound, QStringLiteral("The open database has no table Data."));

  const QFileInfo target(request.path);
  if (!fs::MakePath(target.absolutePath()))
    return Error(kErrPathFileAccess, QStringLiteral("The folder %1 cannot be created.").arg(target.absolutePath()));
  fs::PendingFile pending(request.path);
  if (Error e = pending.Create(); !e.ok()) return e;
  if (Error e = fs::CopyFile(source, pending.Path(), true); !e.ok()) return e;
  const QString partial = pending.Path();
  FavouriteAttachment build(working);
  // A copy of a read-only file is read-only too; the favourite is the user's to change.
  QFile::setPermissions(partial, QFile::permissions(partial) | QFile::ReadOwner | QFile::WriteOwner);

  if (!build.Attach(partial)) return sql::StepFailure(working.LastError());
  // The file is thrown away on any failure, so a journal on disk buys nothing.
  working.Execute(QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(kSchema));
  QVariantMap params;
  if (!removed.isEmpty()) params.insert(QStringLiteral(":removed"), RemovedRowsJson(removed));
  sql::Transaction rows(working);
  const bool written =
      rows.IsOpen() && working.Execute(QStringLiteral("DELETE FROM %1.Data").arg(kSchema)) &&
      working.Execute(QStringLiteral("INSERT INTO %1.Data (TimePeriodNId, IUSNId, AreaNId, SourceNId, FootnoteNId, "
                                     "Datavalue) %2")
                          .arg(kSchema, query),
                      params) &&
      rows.Commit();
  if (!written) return sql::StepFailure(working.LastError());
  if (!build.Detach()) return sql::StepFailure(working.LastError());
  {
    // The flag upkeep works through the scratch table GUId, which users' databases may lack.
    auto favourite = sql::Connection::Open(partial);
    if (!favourite->IsOpen() || !EnsureGUIdTable(*favourite)) return sql::StepFailure(favourite->LastError());
  }

  if (request.markDataExists && !request.markDataExists(partial))
    return Error(sql::ErrorCode::Generic, QStringLiteral("The DataExists flags of the favourite could not be set."));
  if (const Error e = pending.CommitNew(); !e.ok())
    return Error(e.code, QStringLiteral("The favourite cannot be saved as %1.").arg(request.path));
  return {};
}

}  // namespace qv
