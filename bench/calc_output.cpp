// The calculation's Finish on the one-million-value benchmark database, against the sqlite3
// command-line program writing the same rows:
//   - NewIndicator: a new indicator of 100,000 values (every area of the database in 20 new time
//     periods) written into a copy of the open database: the copy, its data emptied, the rows
//     with their lookups, the DataExists upkeep, the validation and the rename. Reference: the
//     file copied, then sqlite3 emptying Data and inserting the very rows our output holds, in
//     one transaction.
//   - WithDataView: "Save with Data View" of the whole selection (the database's largest
//     indicator over every area and period) plus the same new indicator, into a copy of the
//     empty template. Reference: the template copied, then sqlite3 inserting the data rows our
//     output holds, in one transaction.
// The counters give each side's mean wall time in milliseconds and their ratio.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "CalcBench.h"
#include "calculations/ground/BuildDatabase.h"
#include "calculations/ground/CalcData.h"
#include "core/Database.h"
#include "core/State.h"
#include "core/SelectionData.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace {

// The calculation benchmarks' selection with its _Data, and the data entry sheet of a new
// indicator of 100,000 values over it.
struct Opened {
  qv::bench::CalcOpened base;
  QTemporaryDir& dir = base.dir;
  QString error;
  qv::calc::CalcEntry entry;
  Opened() {
    if (!base.error.isEmpty()) {
      error = base.error;
      return;
    }
    qv::sql::Connection& cn = qv::cnQuorSel();
    QString why;
    if (!qv::calc::CreateDataTable(cn, qv::DataFilter{}, &why)) {
      error = why.isEmpty() ? cn.LastError().description : why;
      return;
    }
    entry.sector = "Benchmark";
    entry.className = "Derived";
    entry.indicator = "Benchmark indicator";
    entry.unit = "Index";
    qv::sql::Recordset areas = cn.Query("SELECT AreaID FROM Area ORDER BY AreaID LIMIT 5000");
    QStringList ids;
    for (; !areas.Eof(); areas.MoveNext()) ids << areas.Value(0).toString();
    for (int p = 0; p < 20 && entry.data.size() < 100000; ++p)
      for (const QString& id : ids) {
        if (entry.data.size() >= 100000) break;
        entry.data << QVector<QVariant>{QString::number(2101 + p), id, QString(), double(entry.data.size()) * 0.5, "Total",
                                        "Global_Benchmark"};
      }
  }
};

Opened& Shared() {
  static Opened opened;
  return opened;
}

// The sqlite3 script that puts in `start`'s place what `output` holds in Data, in one transaction.
QByteArray InsertScript(const QString& output, bool emptyFirst) {
  auto cn = qv::sql::Connection::Open(output, qv::sql::Connection::Mode::ReadOnly);
  QByteArray script = "BEGIN;\n";
  if (emptyFirst) script += "DELETE FROM Data;\n";
  qv::sql::Recordset rs = cn->Query("SELECT AreaNId, IUSNId, SourceNId, TimePeriodNId, quote(Datavalue) FROM Data");
  for (; !rs.Eof(); rs.MoveNext())
    script += QStringLiteral("INSERT INTO Data (AreaNId, IUSNId, SourceNId, TimePeriodNId, Datavalue) VALUES (%1, %2, %3, %4, %5);\n")
                  .arg(rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString(), rs.Value(3).toString(),
                       rs.Value(4).toString())
                  .toUtf8();
  return script + "COMMIT;\n";
}

void Compare(benchmark::State& state, bool withView) {
  Opened& o = Shared();
  if (!qv::bench::Ready(state, o.error)) return;
  const QString target = o.dir.filePath(withView ? "View.mdb" : "Calc.mdb");
  const QString reference = o.dir.filePath("Reference.mdb");
  qv::calc::OutputRequest request;
  request.target = target;
  request.source = withView ? QStringLiteral(QUORVEL_APP_DIR "/Bin/Template/dbTemp.mdb") : qv::calc::OpenDatabaseFile();
  request.working = withView ? &qv::cnQuorSel() : nullptr;
  request.language = {qv::App().sLanguageSuffix, qv::App().sLanguageCode};
  request.entry = o.entry;
  double oursMs = 0, sqliteMs = 0;
  qint64 rows = 0;
  QByteArray script;
  for (auto _ : state) {
    QFile::remove(target);
    QElapsedTimer t;
    t.start();
    qv::calc::WriteReport report;
    if (const qv::Error e = qv::calc::WriteOutputDatabase(request, &report); !e.ok()) {
      state.SkipWithError(e.description.toStdString().c_str());
      return;
    }
    oursMs += double(t.nsecsElapsed()) / 1e6;
    rows = report.rowsWritten + report.viewRowsWritten;
    if (script.isEmpty()) script = InsertScript(target, !withView);
    QFile::remove(reference);
    t.restart();
    if (!QFile::copy(request.source, reference) || !qv::bench::RunSqlite3(reference, script)) {
      state.SkipWithError("the reference copy or the sqlite3 program failed");
      return;
    }
    sqliteMs += double(t.nsecsElapsed()) / 1e6;
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = oursMs / n;
  state.counters["sqlite3_ms"] = sqliteMs / n;
  state.counters["ratio"] = sqliteMs > 0 ? oursMs / sqliteMs : 0;
  state.counters["rows"] = double(rows);
}

void BM_CalcOutput_NewIndicator(benchmark::State& state) { Compare(state, false); }
void BM_CalcOutput_WithDataView(benchmark::State& state) { Compare(state, true); }

}  // namespace

BENCHMARK(BM_CalcOutput_NewIndicator)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalcOutput_WithDataView)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
