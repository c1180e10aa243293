// Writing a favourite database: the worked example of an output written as a pending database.
// The copy lives under a pending name without ".mdb" in it, so the favourites menu never lists
// a half-made favourite; its rows, scratch table and flags go through its one connection, and
// the finished file is renamed into place only once all of them are right.
#include "shell/FavouriteDatabase.h"

#include <QFileInfo>

#include "core/DataExists.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/PendingDatabase.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"
#include "shell/ShellSettings.h"

namespace qv {

namespace {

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

}  // namespace

QString FavoritesFolder() {
  const AppState& s = App();
  const QString folder = ShellSettingsRef().sFavoriteFolder.isEmpty()
                             ? QStringLiteral("Favorites")
                             : fs::NormalizePath(ShellSettingsRef().sFavoriteFolder);
  return s.sCachePath + QLatin1Char('/') + folder;
}

QString FavoritePath(const QString& name) {
  QString path = FavoritesFolder() + QLatin1Char('/') + name;
  // Only a name that ends in ".mdb" keeps its own: the address bar opens no other name, so a
  // favourite "Q3.mdb copy" would be made and then never open.
  if (!name.endsWith(QLatin1String(".mdb"))) path += QLatin1String(".mdb");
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

QString FavouriteSelectionQuery(const DataFilter& filter, QVariantMap* bindings) {
  SelectionDataQuery q(SelectionDataQuery::kFavouriteFields);
  q.Filter(filter);
  if (bindings) *bindings = q.Bindings();
  return q.Sql();
}

bool MarkFavouriteDataExists(sql::Connection& favourite) {
  CallShowProgressBar(100);
  CallSetProgressValue(10);
  const bool ok = UpdateDataExistsFlags(favourite, [&favourite](const QString& sql) { return favourite.Execute(sql); });
  CallEndProgressBar();
  return ok;
}

Error CreateFavouriteDatabase(sql::Connection& working, const FavouriteRequest& request) {
  if (!working.IsOpen()) return Error(sql::ErrorCode::Generic, QStringLiteral("No database is open."));
  if (fs::FileExists(request.path))
    return Error(kErrFileAlreadyExists, QStringLiteral("The file %1 already exists.").arg(request.path));
  QVariantMap bindings;
  sql::Statement selected = working.Prepare(FavouriteSelectionQuery(request.filter, &bindings));
  if (!selected.IsValid()) return sql::StepFailure(working.LastError());
  for (auto b = bindings.cbegin(); b != bindings.cend(); ++b)
    if (!selected.Bind(b.key(), b.value())) return sql::StepFailure(working.LastError());
  const QString source = FileHoldingTable(working, QStringLiteral("Data"));
  if (source.isEmpty())
    return Error(sql::ErrorCode::TableNotFound, QStringLiteral("The open database has no table Data."));

  const QFileInfo target(request.path);
  if (!fs::MakePath(target.absolutePath()))
    return Error(kErrPathFileAccess, QStringLiteral("The folder %1 cannot be created.").arg(target.absolutePath()));
  sql::PendingDatabase favourite(request.path);
  if (Error e = favourite.CreateFrom(source); !e.ok()) return e;
  sql::Connection& cn = favourite.Cn();

  // The selected rows, read through the working database, replace the copy's data; the copy
  // numbers them anew.
  {
    sql::Transaction rows(cn);
    if (!rows.IsOpen() || !cn.Execute(QStringLiteral("DELETE FROM Data"))) return sql::StepFailure(cn.LastError());
    sql::Statement insert = cn.Prepare(QStringLiteral(
        "INSERT INTO Data (TimePeriodNId, IUSNId, AreaNId, SourceNId, FootnoteNId, Datavalue) VALUES (?, ?, ?, ?, ?, ?)"));
    if (!insert.IsValid()) return sql::StepFailure(cn.LastError());
    Error copied;
    if (!sql::InsertRows(selected, insert, &copied)) return sql::StepFailure(copied);
    // The flag upkeep works through the scratch table GUId, which users' databases may lack.
    if (!EnsureGUIdTable(cn) || !rows.Commit()) return sql::StepFailure(cn.LastError());
  }

  bool flagged = false;
  if (request.markDataExists) {
    // An upkeep by file name opens a connection of its own, so the favourite's must be closed.
    favourite.Close();
    flagged = request.markDataExists(favourite.Path());
  } else {
    flagged = MarkFavouriteDataExists(cn);
  }
  if (!flagged)
    return Error(sql::ErrorCode::Generic, QStringLiteral("The DataExists flags of the favourite could not be set."));
  if (const Error e = favourite.CommitNew(); !e.ok())
    return Error(e.code, QStringLiteral("The favourite cannot be saved as %1.").arg(request.path));
  return {};
}

}  // namespace qv
