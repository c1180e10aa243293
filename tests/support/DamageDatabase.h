// Damages tables of a database file as a disk fault or another program writing into it would.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::test {

// Overwrites every page of `tables` and their indexes with bytes no page can hold, and moves the
// file's change counter on, so a connection that read the file before reads it again.
inline bool DamageTables(const QString& database, const QStringList& tables) {
  QList<qint64> pages;
  int pageSize = 0;
  {
    auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
    if (!cn || !cn->IsOpen()) return false;
    pageSize = cn->Scalar("PRAGMA page_size").toInt();
    for (const QString& table : tables) {
      sql::Recordset rs = cn->Query("SELECT rootpage FROM sqlite_master WHERE tbl_name = ?", {table});
      for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) pages << rs.Value(0).toLongLong();
    }
  }
  QFile f(database);
  if (pageSize <= 0 || pages.isEmpty() || !f.open(QIODevice::ReadWrite)) return false;
  for (qint64 page : pages)
    if (page < 2 || !f.seek((page - 1) * pageSize) || f.write(QByteArray(pageSize, '\xff')) != pageSize) return false;
  // The change counter: bytes 24 to 27 of the header, big-endian.
  if (!f.seek(24)) return false;
  QByteArray counter = f.read(4);
  if (counter.size() != 4) return false;
  counter[3] = static_cast<char>(counter[3] + 1);
  return f.seek(24) && f.write(counter) == 4;
}

}  // namespace qv::test
