#include "calculations/ground/OutputWriter.h"

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "calculations/ground/CalcData.h"
#include "calculations/ground/CalcNumbers.h"
#include "calculations/ground/CalcProgress.h"
#include "core/DataExists.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SelectInto.h"

namespace qv::calc {

namespace {

// Rows written between two figures told of the writer's progress.
constexpr qsizetype kRowsTold = 256;
// Where the data view's rows are written, on the bar of its copy (0 to 100).
constexpr int kDataRowsWritten = 99;

// A name as the database keeps it: no NUL characters, no blanks at either end.
QString CleanName(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  return value.toString().remove(QChar(0)).trimmed();
}

// Statements of one output connection, prepared once and run with new values each time.
class Db {
 public:
  explicit Db(sql::Connection& cn) : cn_(cn) {}
  sql::Connection& Cn() { return cn_; }
  const Error& LastError() const { return error_; }

  bool Exec(const QString& sql, const QVariantList& params = {}) {
    sql::Statement* s = Ready(sql, params);
    if (!s) return false;
    if (!s->Execute()) return Fail(s->LastError());
    return true;
  }
  // The first column of the first row; nullopt when there is none (or on failure: *failed).
  std::optional<QVariant> Scalar(const QString& sql, const QVariantList& params, bool* failed) {
    sql::Statement* s = Ready(sql, params);
    if (!s) {
      *failed = true;
      return std::nullopt;
    }
    if (s->Next()) {
      QVariant v = s->Value(0);
      s->Reset();
      return v;
    }
    if (!s->LastError().ok()) {
      *failed = true;
      Fail(s->LastError());
    }
    return std::nullopt;
  }
  // The greatest number of `column` in `table` plus one; 1 for an empty table.
  std::optional<qint64> NewNId(const QString& table, const QString& column) {
    bool failed = false;
    const std::optional<QVariant> max =
        Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(sql::QuoteIdentifier(column), sql::QuoteIdentifier(table)),
               {}, &failed);
    if (failed) return std::nullopt;
    return max && !max->isNull() ? max->toLongLong() + 1 : 1;
  }
  std::optional<QString> NewGId() {
    const QVariant gid = GetNewGId(&cn_);
    if (gid.isNull()) {
      Fail(cn_.LastError().ok() ? Error(sql::ErrorCode::Generic, QStringLiteral("No new GId could be made.")) : cn_.LastError());
      return std::nullopt;
    }
    return gid.toString();
  }
  bool Fail(const Error& e) {
    error_ = e;
    return false;
  }

 private:
  sql::Statement* Ready(const QString& sql, const QVariantList& params) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
      sql::Statement s = cn_.Prepare(sql);
      if (!s.IsValid()) {
        Fail(cn_.LastError());
        return nullptr;
      }
      it = statements_.emplace(sql, std::move(s)).first;
    }
    sql::Statement& s = it->second;
    s.Reset();
    if (!params.isEmpty() && !s.BindAll(params)) {
      Fail(s.LastError());
      return nullptr;
    }
    return &s;
  }

  sql::Connection& cn_;
  std::map<QString, sql::Statement> statements_;
  Error error_;
};

QString T(const QString& table, const QString& suffix) { return sql::QuoteIdentifier(table + suffix); }

// Looks `name` up by `lookup` (one bound value); when absent, `create` makes it and gives the
// identifier. Answers are kept per name for the call.
template <typename Id>
class Finder {
 public:
  std::optional<Id> Get(Db& db, const QString& name, const QString& lookup, const std::function<std::optional<Id>()>& create,
                        const QVariantList& params = {}) {
    if (const auto it = known_.constFind(name); it != known_.cend()) return *it;
    bool failed = false;
    const std::optional<QVariant> found = db.Scalar(lookup, params.isEmpty() ? QVariantList{name} : params, &failed);
    if (failed) return std::nullopt;
    std::optional<Id> id;
    if (found) {
      id = found->value<Id>();
    } else {
      id = create();
    }
    if (id) known_.insert(name, *id);
    return id;
  }

 private:
  QHash<QString, Id> known_;
};

// One spreadsheet row's text in column `col` (0-based).
QString Cell(const QVector<QVariant>& row, int col) { return col < row.size() ? CleanName(row[col]) : QString(); }

// A data point of the new indicator by its names, compared as the output database compares
// them (without case); a source named by its identifier too (two sources of one name) is a
// source of its own.
QString PointKey(const QString& period, const QString& areaId, const QString& subgroup, const QString& source,
                 const QString& sourceId) {
  return QStringList{period, areaId, subgroup, source, sourceId}.join(QChar(0)).toLower();
}

}  // namespace

std::optional<EntryRow> ReadEntryRow(const QVector<QVariant>& row, QString* why) {
  if (why) why->clear();
  bool empty = true;
  for (const QVariant& v : row)
    if (!CleanName(v).isEmpty()) empty = false;
  if (empty) return std::nullopt;
  EntryRow r;
  r.period = Cell(row, 0);
  r.areaId = Cell(row, 1);
  // A subgroup name is kept to 64 characters, cut before it is looked up, so it is found again.
  r.subgroup = Cell(row, 4).left(64).trimmed();
  r.source = Cell(row, 5);
  r.sourceId = Cell(row, 6);
  const std::optional<double> value = row.size() > 3 ? ReadCalcNumber(row[3]) : std::nullopt;
  if (!value) {
    // A blank value is an area the calculation gave no result (a formula over missing data, a
    // division by 0), or one the user emptied: nothing to write, and nothing wrong.
    if (why && !Cell(row, 3).isEmpty()) *why = QStringLiteral("the value is not a number");
    return std::nullopt;
  }
  r.value = *value;
  if (r.period.isEmpty() || r.areaId.isEmpty() || r.subgroup.isEmpty() || r.source.isEmpty()) {
    if (why) *why = QStringLiteral("the time period, area, subgroup or source is empty");
    return std::nullopt;
  }
  return r;
}

QString DataPointText(const CalcEntry& entry, const EntryRow& row) {
  return QStringList{
      CleanName(entry.indicator), CleanName(entry.unit), row.subgroup, row.areaId, row.period, row.source}
      .join(QStringLiteral(", "));
}

std::optional<EntryClash> FindEntryClash(const CalcEntry& entry, sql::Connection* working) {
  QHash<QString, qsizetype> sheet;  // each writable row's point, and the row giving it
  QList<EntryRow> rows;
  for (const QVector<QVariant>& cells : entry.data) {
    const std::optional<EntryRow> row = ReadEntryRow(cells);
    if (!row) continue;
    const QString key = PointKey(row->period, row->areaId, row->subgroup, row->source, row->sourceId);
    if (sheet.contains(key)) return EntryClash{false, DataPointText(entry, *row)};
    sheet.insert(key, rows.size());
    rows << *row;
  }
  if (!working || rows.isEmpty()) return std::nullopt;
  // The rows of the data view that the copy writes (those with a value) under the indicator and
  // unit names the writer then finds again in the copy.
  sql::Recordset rs = working->Query(
      QStringLiteral("SELECT TimePeriod, AreaId, Subpop, Source, DataValue, SourceNId FROM _Data WHERE [Indicator] = ? "
                     "COLLATE NOCASE AND Unit = ? COLLATE NOCASE"),
      {CleanName(entry.indicator), CleanName(entry.unit)});
  const QHash<qint64, QString> namesakes = NamesakeSourceIds(*working);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    if (!ReadCalcNumber(rs.Value(4), QLocale::c())) continue;
    const auto it = sheet.constFind(PointKey(CleanName(rs.Value(0)), CleanName(rs.Value(1)),
                                             CleanName(rs.Value(2)).left(64).trimmed(), CleanName(rs.Value(3)),
                                             namesakes.value(rs.Value(5).toLongLong())));
    if (it != sheet.cend()) return EntryClash{true, DataPointText(entry, rows[*it])};
  }
  return std::nullopt;
}

std::optional<QString> SourceSeriesNamed(const CalcEntry& entry, sql::Connection& working) {
  const QString indicator = CleanName(entry.indicator), unit = CleanName(entry.unit);
  QHash<QString, QString> subgroups;  // the series' subgroups, by their names without case
  sql::Recordset rs = working.Query(
      QStringLiteral("SELECT DISTINCT Subpop FROM _Data WHERE [Indicator] = ? COLLATE NOCASE AND Unit = ? COLLATE NOCASE"),
      {indicator, unit});
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const QString subgroup = CleanName(rs.Value(0)).left(64).trimmed();
    subgroups.insert(subgroup.toLower(), subgroup);
  }
  if (subgroups.isEmpty()) return std::nullopt;
  for (const QVector<QVariant>& cells : entry.data) {
    const std::optional<EntryRow> row = ReadEntryRow(cells);
    if (row && subgroups.contains(row->subgroup.toLower()))
      return QStringList{indicator, unit, subgroups.value(row->subgroup.toLower())}.join(QStringLiteral(", "));
  }
  return std::nullopt;
}

namespace {

// The language tables of the output other than the current language's: for each language of
// the output's [Language] table whose copy of `plain` exists, that copy's name.
class OtherLanguages {
 public:
  OtherLanguages(Db& db, const QString& suffix) {
    sql::Recordset rs = db.Cn().Query(QStringLiteral("SELECT LanguageCode FROM [Language]"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      const QString other = QStringLiteral("_") + rs.Value(0).toString().trimmed();
      if (other.size() > 1 && other.compare(suffix, Qt::CaseInsensitive) != 0) suffixes_ << other;
    }
    sql::Recordset tables = db.Cn().Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    for (; tables.IsOpen() && !tables.Eof(); tables.MoveNext()) names_.insert(tables.Value(0).toString().toLower());
  }
  // Writes the new element's record into the other languages' copies too, under the name it was
  // given: opened in another language, the new indicator, its unit, subgroup, sector, class and
  // source are named (in the words typed) rather than missing. A copy holding it already stays.
  bool Add(Db& db, const QString& plain, const QStringList& columns, const QVariantList& values) const {
    for (const QString& sfx : suffixes_) {
      if (!names_.contains((plain + sfx).toLower())) continue;
      QStringList marks;
      for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
      if (!db.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                       .arg(T(plain, sfx), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values))
        return false;
    }
    return true;
  }

 private:
  QStringList suffixes_;
  QSet<QString> names_;
};

// Records a lookup of an output element by name, or creates it, with a new GId (labels of the
// sector classification, units), in every language's table.
std::optional<QString> LabelGId(Db& db, const QString& plain, const QString& sfx, const QString& gidColumn,
                                const QString& labelColumn, const QString& name, const OtherLanguages& others) {
  const QString table = T(plain, sfx);
  bool failed = false;
  const std::optional<QVariant> found =
      db.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(gidColumn, table, labelColumn), {name}, &failed);
  if (failed) return std::nullopt;
  if (found) return found->toString();
  const std::optional<QString> gid = db.NewGId();
  if (!gid) return std::nullopt;
  if (!db.Exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, gidColumn, labelColumn),
               {*gid, name}) ||
      !others.Add(db, plain, {gidColumn, labelColumn}, {*gid, name}))
    return std::nullopt;
  return gid;
}

}  // namespace

const QStringList& LanguageTables() {
  static const QStringList tables{"Area",       "CF",         "ConventionLabel1",  "ConventionLabel2",  "ConventionLabel3",
                                  "Footnote",   "GoalLabel1", "GoalLabel2",        "GoalLabel3",        "Indicator",
                                  "InstitutionLabel1",        "InstitutionLabel2", "SectorLabel1",      "SectorLabel2",
                                  "Source",     "Subpop",     "Theme",             "Unit"};
  return tables;
}

Error Write_New_File(sql::Connection& out, const CalcEntry& entry, sql::Connection* working,
                     const OutputLanguage& language, WriteReport* report, CalcFeedback* feedback) {
  Db db(out);
  const QString& sfx = language.suffix;
  CalcFeedback untold;
  CalcStages stages(feedback ? *feedback : untold);
  // Emptying the open database's copy of its values takes most of the time without the data
  // view; with it, the copy of the view does.
  stages.Stage(working ? 1 : 60);
  if (!db.Exec(QStringLiteral("DELETE FROM Data"))) return db.LastError();
  if (working) {
    stages.Stage(97);
    StageFeedback copying(stages);
    if (Error e = Copy_Data(*working, out, language, report, &copying); !e.ok()) return e;
  }
  stages.Stage(100);
  if (!EnsureGUIdTable(out)) return out.LastError();

  const OtherLanguages others(db, sfx);
  const QString indicator = CleanName(entry.indicator), sector = CleanName(entry.sector),
                className = CleanName(entry.className), unit = CleanName(entry.unit);
  // The indicator: found by name, or new, with no metadata document yet.
  std::optional<QString> indicatorGId;
  {
    bool failed = false;
    const std::optional<QVariant> found = db.Scalar(
        QStringLiteral("SELECT IndicatorGId FROM %1 WHERE [Indicator] = ?").arg(T("Indicator", sfx)), {indicator}, &failed);
    if (failed) return db.LastError();
    if (found) {
      indicatorGId = found->toString();
    } else {
      indicatorGId = db.NewGId();
      if (!indicatorGId ||
          !db.Exec(QStringLiteral("INSERT INTO %1 (IndicatorGId, [Indicator], Info) VALUES (?, ?, NULL)")
                       .arg(T("Indicator", sfx)),
                   {*indicatorGId, indicator}) ||
          !others.Add(db, QStringLiteral("Indicator"), {QStringLiteral("IndicatorGId"), QStringLiteral("[Indicator]")},
                      {*indicatorGId, indicator}))
        return db.LastError();
    }
  }
  const std::optional<QString> sectorGId =
      LabelGId(db, QStringLiteral("SectorLabel1"), sfx, QStringLiteral("SectorLabel1GId"),
               QStringLiteral("SectorLabel1"), sector, others);
  if (!sectorGId) return db.LastError();
  const std::optional<QString> classGId =
      LabelGId(db, QStringLiteral("SectorLabel2"), sfx, QStringLiteral("SectorLabel2GId"),
               QStringLiteral("SectorLabel2"), className, others);
  if (!classGId) return db.LastError();
  if (!db.Exec(QStringLiteral("INSERT INTO Sector (SectorLabel1GId, SectorLabel2GId) SELECT ?1, ?2 WHERE NOT EXISTS "
                              "(SELECT 1 FROM Sector WHERE SectorLabel1GId = ?1 AND SectorLabel2GId = ?2)"),
               {*sectorGId, *classGId}) ||
      !db.Exec(QStringLiteral("INSERT INTO Indicator_Sector (IndicatorGId, SectorLabel2GId) SELECT ?1, ?2 WHERE NOT "
                              "EXISTS (SELECT 1 FROM Indicator_Sector WHERE IndicatorGId = ?1 AND SectorLabel2GId = ?2)"),
               {*indicatorGId, *classGId}))
    return db.LastError();
  const std::optional<QString> unitGId =
      LabelGId(db, QStringLiteral("Unit"), sfx, QStringLiteral("UnitGId"), QStringLiteral("Unit"), unit, others);
  if (!unitGId) return db.LastError();

  Finder<qint64> periods, areas, ius, sources, regions;
  Finder<QString> subgroups;
  QSet<QPair<qint64, qint64>> links;
  // The points (area, period, source) each IUS holds already, from the data view's copy, or has
  // been given by an earlier row: no data point ever gets a second value.
  QHash<qint64, QSet<std::pair<qint64, std::pair<qint64, qint64>>>> taken;
  const QString insertData = QStringLiteral(
      "INSERT INTO Data (TimePeriodNId, IUSNId, AreaNId, SourceNId, Datavalue) VALUES (?, ?, ?, ?, ?)");
  for (qsizetype i = 0; i < entry.data.size(); ++i) {
    if (i % kRowsTold == 0) stages.Set(i, entry.data.size());
    const int sheetRow = kDataEntryFirstRow + static_cast<int>(i);
    const auto skip = [&](const QString& why) {
      if (report) report->skipped << QStringLiteral("Row %1: %2").arg(sheetRow).arg(why);
    };
    QString why;
    const std::optional<EntryRow> read = ReadEntryRow(entry.data[i], &why);
    if (!read) {
      if (!why.isEmpty()) skip(why);
      continue;
    }
    const EntryRow& row = *read;
    const QString &period = row.period, &areaId = row.areaId, &subgroup = row.subgroup, &source = row.source,
                  &sourceId = row.sourceId;
    // The area must be one of the output's: a row is never written for no area.
    const std::optional<qint64> areaNId = areas.Get(
        db, areaId, QStringLiteral("SELECT AreaNId FROM %1 WHERE AreaID = ?").arg(T("Area", sfx)),
        [] { return std::optional<qint64>(0); });
    if (!areaNId) return db.LastError();
    if (*areaNId == 0) {
      skip(QStringLiteral("the area %1 is not in the database").arg(areaId));
      continue;
    }
    const std::optional<qint64> timeNId = periods.Get(
        db, period, QStringLiteral("SELECT TimePeriodNId FROM TimePeriod WHERE TimePeriod = ?"),
        [&]() -> std::optional<qint64> {
          const std::optional<qint64> nid = db.NewNId(QStringLiteral("TimePeriod"), QStringLiteral("TimePeriodNId"));
          if (!nid || !db.Exec(QStringLiteral("INSERT INTO TimePeriod (TimePeriodNId, TimePeriod, DataExists) VALUES (?, ?, 1)"),
                               {*nid, period}))
            return std::nullopt;
          return nid;
        });
    if (!timeNId) return db.LastError();
    const std::optional<QString> subpopGId = subgroups.Get(
        db, subgroup, QStringLiteral("SELECT SubpopGId FROM %1 WHERE Subpop = ?").arg(T("Subpop", sfx)),
        [&]() -> std::optional<QString> {
          const std::optional<QString> gid = db.NewGId();
          if (!gid ||
              !db.Exec(QStringLiteral("INSERT INTO %1 (SubpopGId, Subpop) VALUES (?, ?)").arg(T("Subpop", sfx)),
                       {*gid, subgroup}) ||
              !others.Add(db, QStringLiteral("Subpop"), {QStringLiteral("SubpopGId"), QStringLiteral("Subpop")},
                          {*gid, subgroup}))
            return std::nullopt;
          return gid;
        });
    if (!subpopGId) return db.LastError();
    const std::optional<qint64> iusNId = ius.Get(
        db, *subpopGId,
        QStringLiteral("SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId = ? AND UnitGId = ? AND SubpopGId = ?"),
        [&]() -> std::optional<qint64> {
          const std::optional<qint64> nid = db.NewNId(QStringLiteral("Indicator_Unit_Subpop"), QStringLiteral("IUSNId"));
          if (!nid || !db.Exec(QStringLiteral("INSERT INTO Indicator_Unit_Subpop (IUSNId, IndicatorGId, UnitGId, "
                                              "SubpopGId, DataExists) VALUES (?, ?, ?, ?, 1)"),
                               {*nid, *indicatorGId, *unitGId, *subpopGId}))
            return std::nullopt;
          return nid;
        },
        {*indicatorGId, *unitGId, *subpopGId});
    if (!iusNId) return db.LastError();
    // A source named by its identifier too is found by it (the data view's copy keeps each of
    // two sources of one name), else by its name.
    const std::optional<qint64> sourceNId = sources.Get(
        db, sourceId.isEmpty() ? source : source + QChar(0) + sourceId,
        sourceId.isEmpty()
            ? QStringLiteral("SELECT SourceNId FROM %1 WHERE Source = ? ORDER BY SourceNId").arg(T("Source", sfx))
            : QStringLiteral("SELECT SourceNId FROM %1 WHERE SourceGId = ?").arg(T("Source", sfx)),
        [&]() -> std::optional<qint64> {
          // A source's region is the part of its name before the first "_"; none without one.
          qint64 regionNId = 0;
          const qsizetype cut = source.indexOf(QLatin1Char('_'));
          if (cut >= 0) {
            const QString region = source.left(cut);
            const std::optional<qint64> r = regions.Get(
                db, region, QStringLiteral("SELECT RegionNId FROM Region WHERE Region = ?"),
                [&]() -> std::optional<qint64> {
                  const std::optional<QString> gid = db.NewGId();
                  const std::optional<qint64> nid =
                      gid ? db.NewNId(QStringLiteral("Region"), QStringLiteral("RegionNId")) : std::nullopt;
                  if (!nid || !db.Exec(QStringLiteral("INSERT INTO Region (RegionGId, RegionNId, Region) VALUES (?, ?, ?)"),
                                       {*gid, *nid, region}))
                    return std::nullopt;
                  return nid;
                });
            if (!r) return std::nullopt;
            regionNId = *r;
          }
          const std::optional<qint64> nid = db.NewNId(QStringLiteral("Source") + sfx, QStringLiteral("SourceNId"));
          const std::optional<QString> gid =
              !nid ? std::nullopt : sourceId.isEmpty() ? db.NewGId() : std::optional<QString>(sourceId);
          if (!gid ||
              !db.Exec(QStringLiteral("INSERT INTO %1 (SourceGId, SourceNId, RegionNId, Source, Info, DataExists) "
                                      "VALUES (?, ?, ?, ?, NULL, 1)")
                           .arg(T("Source", sfx)),
                       {*gid, *nid, regionNId, source}) ||
              !others.Add(db, QStringLiteral("Source"),
                          {QStringLiteral("SourceGId"), QStringLiteral("SourceNId"), QStringLiteral("RegionNId"),
                           QStringLiteral("Source"), QStringLiteral("DataExists")},
                          {*gid, *nid, regionNId, source, 1}))
            return std::nullopt;
          return nid;
        },
        sourceId.isEmpty() ? QVariantList{} : QVariantList{sourceId});
    if (!sourceNId) return db.LastError();
    if (!links.contains({*iusNId, *sourceNId})) {
      if (!db.Exec(QStringLiteral("INSERT INTO Indicator_Source (IUSNId, SourceNId, RecommendedSource) SELECT ?1, ?2, 0 "
                                  "WHERE NOT EXISTS (SELECT 1 FROM Indicator_Source WHERE IUSNId = ?1 AND SourceNId = ?2)"),
                   {*iusNId, *sourceNId}))
        return db.LastError();
      links.insert({*iusNId, *sourceNId});
    }
    auto held = taken.find(*iusNId);
    if (held == taken.end()) {
      held = taken.insert(*iusNId, {});
      sql::Recordset rs =
          out.Query(QStringLiteral("SELECT AreaNId, TimePeriodNId, SourceNId FROM Data WHERE IUSNId = ?"), {*iusNId});
      if (!rs.IsOpen()) return out.LastError();
      for (; !rs.Eof(); rs.MoveNext())
        held->insert({rs.Value(0).toLongLong(), {rs.Value(1).toLongLong(), rs.Value(2).toLongLong()}});
    }
    const std::pair<qint64, std::pair<qint64, qint64>> point{*areaNId, {*timeNId, *sourceNId}};
    if (held->contains(point)) return Error(kErrDataPointTaken, DataPointText(entry, row));
    held->insert(point);
    if (!db.Exec(insertData, {*timeNId, *iusNId, *areaNId, *sourceNId, row.value})) return db.LastError();
    if (report) ++report->rowsWritten;
  }
  return {};
}

namespace {

// One level of a label chain: its label table and the fields of its label and GId.
struct ChainLevel {
  const char* table;
  int label;
  int gid;
};

struct Chain {
  QString select;
  QList<ChainLevel> levels;
  int info;  // field of the last level's metadata document; -1 none
  QString edgeTable;
  int iusField;  // first of the three IUS GId fields
  QString linkTable;
};

class Copier {
 public:
  Copier(sql::Connection& working, sql::Connection& out, const OutputLanguage& language, WriteReport* report,
         CalcFeedback& feedback)
      : working_(working), db_(out), sfx_(language.suffix), language_(language), report_(report), stages_(feedback) {}

  Error Run() {
    // Each part reads the data view whole. Where each part ends on the bar, as their times came
    // out at a million values: the classification chains and the data rows (sorted, then
    // written: DataRows) take most of it.
    const std::pair<int, bool (Copier::*)()> parts[] = {
        {1, &Copier::CreateLngTables}, {9, &Copier::Sectors},  {14, &Copier::Simple},    {36, &Copier::Chains},
        {48, &Copier::Flat},           {53, &Copier::Sources}, {54, &Copier::Periods},   {55, &Copier::Areas},
        {56, &Copier::Footnotes},      {72, &Copier::DataRows}, {kDataRowsWritten, &Copier::LanguageRow},
        {100, &Copier::CopyOtherLanguages}};
    for (const auto& [end, part] : parts) {
      stages_.Stage(end);
      if (!(this->*part)()) return error_;
    }
    return {};
  }

 private:
  bool Fail(const Error& e) {
    error_ = e;
    return false;
  }
  bool OutFailed() { return Fail(db_.LastError()); }
  // `done` of the running part's `total` pieces are done.
  bool Told(qint64 done, qint64 total) {
    stages_.Set(done, total);
    return true;
  }
  // The rows of a statement on the working database; false (with the error) when it fails.
  bool Read(const QString& sql, sql::Recordset* rs, const QVariantList& params = {}) {
    *rs = working_.Query(sql, params);
    if (!rs->IsOpen()) return Fail(working_.LastError());
    return true;
  }
  QString Tb(const char* table) const { return T(QLatin1String(table), sfx_); }

  // The suffixed copies of the template's language tables, keeping their keys and autonumbers;
  // a copy the output holds already stays as it is.
  bool CreateLngTables() {
    for (const QString& table : LanguageTables()) {
      bool failed = false;
      const std::optional<QVariant> exists = db_.Scalar(
          QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
          {table + sfx_}, &failed);
      if (failed) return OutFailed();
      if (exists) continue;
      if (!sql::CreateTableLike(db_.Cn(), table, table + sfx_, true)) return Fail(db_.Cn().LastError());
    }
    return true;
  }

  bool Master(const char* table, const QVariant& label, const QVariant& gid, const QVariant& info = QVariant()) {
    const QString t = QLatin1String(table);
    if (info.isValid() && !info.isNull())
      return db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2GId, %2, Info) VALUES (?, ?, ?)").arg(T(t, sfx_), t),
                      {gid, CleanName(label), info}) ||
             OutFailed();
    return db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2GId, %2) VALUES (?, ?)").arg(T(t, sfx_), t),
                    {gid, CleanName(label)}) ||
           OutFailed();
  }

  // The output's number of an IUS of the data view, by its three GIds.
  std::optional<qint64> IusNId(const QVariant& ind, const QVariant& unit, const QVariant& subpop) {
    const QString key = ind.toString() + QChar(0) + unit.toString() + QChar(0) + subpop.toString();
    if (const auto it = ius_.constFind(key); it != ius_.cend()) return *it;
    bool failed = false;
    const std::optional<QVariant> nid = db_.Scalar(
        QStringLiteral("SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId = ? AND UnitGId = ? AND SubpopGId = ?"),
        {ind, unit, subpop}, &failed);
    if (failed || !nid) return std::nullopt;
    ius_.insert(key, nid->toLongLong());
    return nid->toLongLong();
  }

  bool Sectors() {
    sql::Recordset rs;
    if (!Read(QStringLiteral(
                  "SELECT DISTINCT S1.SectorLabel1, S1.SectorLabel1GId, S2.SectorLabel2, S.SectorLabel2GId, D.[Indicator], "
                  "D.IndicatorGId FROM _Data AS D INNER JOIN Indicator_Sector AS I_S ON D.IndicatorGId = I_S.IndicatorGId "
                  "INNER JOIN SectorLabel2 AS S2 ON I_S.SectorLabel2GId = S2.SectorLabel2GId INNER JOIN Sector AS S ON "
                  "S2.SectorLabel2GId = S.SectorLabel2GId INNER JOIN SectorLabel1 AS S1 ON S.SectorLabel1GId = "
                  "S1.SectorLabel1GId ORDER BY S1.SectorLabel1, S2.SectorLabel2, D.[Indicator]"),
              &rs))
      return false;
    QVariant kept1, kept2;
    for (; !rs.Eof(); rs.MoveNext()) {
      if (rs.Value(1) != kept1) {
        kept1 = rs.Value(1);
        kept2 = QVariant();
        if (!Master("SectorLabel1", rs.Value(0), kept1)) return false;
      }
      if (rs.Value(3) != kept2) {
        kept2 = rs.Value(3);
        if (!Master("SectorLabel2", rs.Value(2), kept2) ||
            !db_.Exec(QStringLiteral("INSERT OR IGNORE INTO Sector (SectorLabel1GId, SectorLabel2GId) VALUES (?, ?)"),
                      {kept1, kept2}))
          return OutFailed();
      }
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO Indicator_Sector (SectorLabel2GId, IndicatorGId) VALUES (?, ?)"),
                    {kept2, rs.Value(5)}))
        return OutFailed();
    }
    // Every indicator of the data view has its name record, classified or not, with its metadata
    // document as stored (none when blank), as the other elements keep theirs.
    if (!Read(QStringLiteral("SELECT D.IndicatorGId, D.[Indicator], (SELECT I.Info FROM [Indicator] AS I WHERE "
                             "I.IndicatorGId = D.IndicatorGId) FROM (SELECT DISTINCT IndicatorGId, [Indicator] FROM _Data) "
                             "AS D ORDER BY D.[Indicator]"),
              &rs))
      return false;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QVariant info = rs.Value(2);
      const bool hasInfo = !info.isNull() && !info.toString().trimmed().isEmpty();
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (IndicatorGId, [Indicator], Info) VALUES (?, ?, ?)").arg(Tb("Indicator")),
                    {rs.Value(0), CleanName(rs.Value(1)), hasInfo ? info : QVariant()}))
        return OutFailed();
    }
    return true;
  }

  bool Simple() {
    sql::Recordset rs;
    if (!Read(QStringLiteral("SELECT DISTINCT UnitGId, Unit FROM _Data ORDER BY Unit"), &rs)) return false;
    for (; !rs.Eof(); rs.MoveNext())
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (UnitGId, Unit) VALUES (?, ?)").arg(Tb("Unit")),
                    {rs.Value(0), CleanName(rs.Value(1))}))
        return OutFailed();
    if (!Read(QStringLiteral("SELECT DISTINCT SubpopGId, Subpop FROM _Data ORDER BY Subpop"), &rs)) return false;
    for (; !rs.Eof(); rs.MoveNext())
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (SubpopGId, Subpop) VALUES (?, ?)").arg(Tb("Subpop")),
                    {rs.Value(0), CleanName(rs.Value(1))}))
        return OutFailed();
    if (!Read(QStringLiteral("SELECT DISTINCT IndicatorGId, UnitGId, SubpopGId FROM _Data ORDER BY IndicatorGId, UnitGId, "
                             "SubpopGId"),
              &rs))
      return false;
    for (; !rs.Eof(); rs.MoveNext())
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO Indicator_Unit_Subpop (IndicatorGId, UnitGId, SubpopGId) VALUES "
                                   "(?, ?, ?)"),
                    {rs.Value(0), rs.Value(1), rs.Value(2)}))
        return OutFailed();
    return true;
  }

  bool CopyChain(const Chain& c) {
    sql::Recordset rs;
    if (!Read(c.select, &rs)) return false;
    QVariantList kept(c.levels.size());
    for (; !rs.Eof(); rs.MoveNext()) {
      for (qsizetype l = 0; l < c.levels.size(); ++l) {
        const ChainLevel& level = c.levels[l];
        if (rs.Value(level.gid) == kept[l]) continue;
        kept[l] = rs.Value(level.gid);
        for (qsizetype k = l + 1; k < kept.size(); ++k) kept[k] = QVariant();
        const bool last = l == c.levels.size() - 1;
        // The last level's metadata document is copied as it is stored.
        const QVariant info = last && c.info >= 0 ? rs.Value(c.info) : QVariant();
        if (!Master(level.table, rs.Value(level.label), kept[l], info)) return false;
        if (last) {
          QStringList columns, marks;
          for (const ChainLevel& lv : c.levels) {
            columns << QLatin1String(lv.table) + QStringLiteral("GId");
            marks << QStringLiteral("?");
          }
          if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(c.edgeTable, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        kept))
            return OutFailed();
        }
      }
      const std::optional<qint64> ius = IusNId(rs.Value(c.iusField), rs.Value(c.iusField + 1), rs.Value(c.iusField + 2));
      if (!ius) return Fail(Error(sql::ErrorCode::Generic, QStringLiteral("An IUS of the data view is missing from the copy.")));
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (IUSNId, %2GId) VALUES (?, ?)")
                        .arg(c.linkTable, QLatin1String(c.levels.last().table)),
                    {*ius, kept.last()}))
        return OutFailed();
    }
    return true;
  }

  static QString IusJoin(const QString& inner) {
    return QStringLiteral(" FROM _Data AS D INNER JOIN Indicator_Unit_subpop AS IUS ON D.SubpopGId = IUS.SubpopGId AND "
                          "D.UnitGId = IUS.UnitGId AND D.IndicatorGId = IUS.IndicatorGId ") +
           inner;
  }

  bool Chains() {
    const Chain goals{
        QStringLiteral("SELECT DISTINCT G1.GoalLabel1, G1.GoalLabel1GId, G2.GoalLabel2, G2.GoalLabel2GId, G3.GoalLabel3, "
                       "G3.GoalLabel3GId, G3.Info, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGId") +
            IusJoin(QStringLiteral(
                "INNER JOIN Indicator_Goal AS I_G ON IUS.IUSNId = I_G.IUSNId INNER JOIN GoalLabel3 AS G3 ON "
                "G3.GoalLabel3GId = I_G.GoalLabel3GId INNER JOIN Goal AS G ON G3.GoalLabel3GId = G.GoalLabel3GId INNER JOIN "
                "GoalLabel2 AS G2 ON G2.GoalLabel2GId = G.GoalLabel2GId INNER JOIN GoalLabel1 AS G1 ON G1.GoalLabel1GId = "
                "G.GoalLabel1GId ORDER BY G1.GoalLabel1, G2.GoalLabel2, G3.GoalLabel3")),
        {{"GoalLabel1", 0, 1}, {"GoalLabel2", 2, 3}, {"GoalLabel3", 4, 5}},
        6,
        QStringLiteral("Goal"),
        7,
        QStringLiteral("Indicator_Goal")};
    const Chain conventions{
        QStringLiteral("SELECT DISTINCT C1.ConventionLabel1, C1.ConventionLabel1GId, C2.ConventionLabel2, "
                       "C2.ConventionLabel2GId, C3.ConventionLabel3, C3.ConventionLabel3GId, C3.Info, IUS.IndicatorGId, "
                       "IUS.UnitGId, IUS.SubpopGId") +
            IusJoin(QStringLiteral(
                "INNER JOIN Indicator_Convention AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN ConventionLabel3 AS C3 ON "
                "C3.ConventionLabel3GId = I_C.ConventionLabel3GId INNER JOIN Convention AS C ON C3.ConventionLabel3GId = "
                "C.ConventionLabel3GId INNER JOIN ConventionLabel2 AS C2 ON C2.ConventionLabel2GId = C.ConventionLabel2GId "
                "INNER JOIN ConventionLabel1 AS C1 ON C1.ConventionLabel1GId = C.ConventionLabel1GId ORDER BY "
                "C1.ConventionLabel1, C2.ConventionLabel2, C3.ConventionLabel3")),
        {{"ConventionLabel1", 0, 1}, {"ConventionLabel2", 2, 3}, {"ConventionLabel3", 4, 5}},
        6,
        QStringLiteral("Convention"),
        7,
        QStringLiteral("Indicator_Convention")};
    const Chain institutions{
        QStringLiteral("SELECT DISTINCT I1.InstitutionLabel1, I1.InstitutionLabel1GId, I2.InstitutionLabel2, "
                       "I2.InstitutionLabel2GId, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGId") +
            IusJoin(QStringLiteral(
                "INNER JOIN Indicator_Institution AS I_I ON IUS.IUSNId = I_I.IUSNId INNER JOIN InstitutionLabel2 AS I2 ON "
                "I2.InstitutionLabel2GId = I_I.InstitutionLabel2GId INNER JOIN Institution AS I ON "
                "I2.InstitutionLabel2GId = I.InstitutionLabel2GId INNER JOIN InstitutionLabel1 AS I1 ON "
                "I1.InstitutionLabel1GId = I.InstitutionLabel1GId ORDER BY I1.InstitutionLabel1, I2.InstitutionLabel2")),
        {{"InstitutionLabel1", 0, 1}, {"InstitutionLabel2", 2, 3}},
        -1,
        QStringLiteral("Institution"),
        4,
        QStringLiteral("Indicator_Institution")};
    return CopyChain(goals) && Told(1, 3) && CopyChain(conventions) && Told(2, 3) && CopyChain(institutions);
  }

  // Conceptual frameworks and themes: one element record each, with its metadata document as
  // stored (none when blank), and a link per IUS.
  bool Flat() {
    struct List {
      const char* table;
      const char* label;
      const char* gid;
      const char* link;
      const char* linkTable;
    };
    for (const List& l : {List{"CF", "CFLabel1", "CFGId", "Indicator_CF", "Indicator_CF"},
                          List{"Theme", "ThemeLabel1", "ThemeGId", "Indicator_Theme", "Indicator_Theme"}}) {
      sql::Recordset rs;
      const QString select =
          QStringLiteral("SELECT DISTINCT E.%1, E.%2, E.Info, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGId")
              .arg(QLatin1String(l.label), QLatin1String(l.gid)) +
          IusJoin(QStringLiteral("INNER JOIN %1 AS L ON IUS.IUSNId = L.IUSNId INNER JOIN %2 AS E ON E.%3 = L.%3 ORDER BY E.%3")
                      .arg(QLatin1String(l.link), QLatin1String(l.table), QLatin1String(l.gid)));
      if (!Read(select, &rs)) return false;
      QVariant kept;
      for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Value(1) != kept) {
          kept = rs.Value(1);
          const QVariant info = rs.Value(2);
          const bool hasInfo = !info.isNull() && !info.toString().trimmed().isEmpty();
          if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2, %3, Info) VALUES (?, ?, ?)")
                            .arg(T(QLatin1String(l.table), sfx_), QLatin1String(l.gid), QLatin1String(l.label)),
                        {kept, CleanName(rs.Value(0)), hasInfo ? info : QVariant()}))
            return OutFailed();
        }
        const std::optional<qint64> ius = IusNId(rs.Value(3), rs.Value(4), rs.Value(5));
        if (!ius) return Fail(Error(sql::ErrorCode::Generic, QStringLiteral("An IUS of the data view is missing from the copy.")));
        if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (IUSNId, %2) VALUES (?, ?)")
                          .arg(QLatin1String(l.linkTable), QLatin1String(l.gid)),
                      {*ius, kept}))
          return OutFailed();
      }
    }
    return true;
  }

  bool Sources() {
    sql::Recordset rs;
    if (!Read(QStringLiteral(
                  "SELECT DISTINCT R.Region, R.RegionGId, S.Source, S.SourceGId, S.Info, I_S.RecommendedSource, "
                  "IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGId, S.SourceNId") +
                  IusJoin(QStringLiteral("INNER JOIN Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId INNER JOIN Source AS "
                                         "S ON I_S.SourceNId = S.SourceNId INNER JOIN Region AS R ON S.RegionNId = "
                                         "R.RegionNId ORDER BY R.Region, S.Source, S.SourceGId")),
              &rs))
      return false;
    qint64 regionNId = 0, sourceNId = 0;
    QVariant keptRegion, keptSource;
    for (; !rs.Eof(); rs.MoveNext()) {
      if (rs.Value(1) != keptRegion) {
        keptRegion = rs.Value(1);
        ++regionNId;
        keptSource = QVariant();
        if (!db_.Exec(QStringLiteral("INSERT INTO Region (RegionGId, RegionNId, Region) VALUES (?, ?, ?)"),
                      {keptRegion, regionNId, CleanName(rs.Value(0))}))
          return OutFailed();
      }
      if (rs.Value(3) != keptSource) {
        keptSource = rs.Value(3);
        ++sourceNId;
        sources_.insert(rs.Value(9).toLongLong(), sourceNId);
        if (!db_.Exec(QStringLiteral("INSERT INTO %1 (SourceGId, SourceNId, RegionNId, Source) VALUES (?, ?, ?, ?)").arg(Tb("Source")),
                      {keptSource, sourceNId, regionNId, CleanName(rs.Value(2))}))
          return OutFailed();
      }
      const std::optional<qint64> ius = IusNId(rs.Value(6), rs.Value(7), rs.Value(8));
      if (!ius) return Fail(Error(sql::ErrorCode::Generic, QStringLiteral("An IUS of the data view is missing from the copy.")));
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO Indicator_Source (IUSNId, SourceNId, RecommendedSource) VALUES (?, ?, ?)"),
                    {*ius, sourceNId, rs.Value(5).toLongLong() != 0 ? 1 : 0}))
        return OutFailed();
    }
    return true;
  }

  bool Periods() {
    sql::Recordset rs;
    if (!Read(QStringLiteral("SELECT DISTINCT TimePeriod FROM _Data ORDER BY TimePeriod"), &rs)) return false;
    qint64 n = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString period = CleanName(rs.Value(0));
      if (period.isEmpty() || periods_.contains(period.toLower())) continue;
      ++n;
      if (!db_.Exec(QStringLiteral("INSERT INTO TimePeriod (TimePeriodNId, TimePeriod) VALUES (?, ?)"), {n, period}))
        return OutFailed();
      periods_.insert(period.toLower(), n);
    }
    return true;
  }

  // The areas of the data view and all their ancestors (three characters a level), each once.
  bool Areas() {
    sql::Recordset rs;
    if (!Read(QStringLiteral("SELECT DISTINCT AreaID FROM _Data"), &rs)) return false;
    QSet<QString> seen;
    QJsonArray codes;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString code = rs.Value(0).toString();
      for (qsizetype len = code.size(); len >= 3; len -= 3) {
        const QString part = code.left(len);
        if (seen.contains(part)) continue;
        seen.insert(part);
        codes.append(part);
      }
    }
    if (!Read(QStringLiteral("SELECT AreaGId, AreaID, AreaName, AreaLevel, MapFile FROM Area WHERE AreaID IN (SELECT value "
                             "FROM json_each(?)) ORDER BY AreaID"),
              &rs, {QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact))}))
      return false;
    for (; !rs.Eof(); rs.MoveNext())
      if (!db_.Exec(QStringLiteral("INSERT INTO %1 (AreaGId, AreaID, AreaName, AreaLevel, MapFile, DataExists) VALUES (?, ?, "
                                   "?, ?, ?, 1)")
                        .arg(Tb("Area")),
                    {rs.Value(0), rs.Value(1), CleanName(rs.Value(2)), rs.Value(3), rs.Value(4)}))
        return OutFailed();
    return true;
  }

  // The footnotes of the data view's rows, under their own numbers, so each copied row keeps
  // its footnote.
  bool Footnotes() {
    sql::Recordset rs;
    if (!Read(QStringLiteral("SELECT F.FootNoteNId, F.FootNote FROM FootNote AS F WHERE F.FootNoteNId IN (SELECT "
                             "FootnoteNId FROM _Data) ORDER BY F.FootNoteNId"),
              &rs))
      return false;
    for (; !rs.Eof(); rs.MoveNext()) {
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO %1 (FootNoteNId, FootNote) VALUES (?, ?)").arg(Tb("Footnote")),
                    {rs.Value(0), CleanName(rs.Value(1))}))
        return OutFailed();
      footnotes_.insert(rs.Value(0).toLongLong());
    }
    return true;
  }

  bool DataRows() {
    // The rows are counted first, so their writing can tell how far it has come, and read one at
    // a time: a million of them held at once would take hundreds of megabytes.
    const qint64 total = working_.Scalar(QStringLiteral("SELECT count(*) FROM _Data")).toLongLong();
    sql::Statement rs = working_.Prepare(
        QStringLiteral("SELECT D.IndicatorGId, D.UnitGId, D.SubpopGId, D.TimePeriod, D.AreaId, D.Source, D.Datavalue, "
                       "D.SourceNId, D.FootnoteNId FROM _Data AS D ORDER BY D.IndicatorGId, D.UnitGId, D.SubpopGId, "
                       "D.TimePeriod, D.AreaId, D.Source, D.SourceNId"));
    if (!rs.IsValid()) return Fail(working_.LastError());
    QHash<QString, qint64> areas, sources;
    // The points written (IUS, area, period, source): none ever gets a second value.
    QSet<std::pair<std::pair<qint64, qint64>, std::pair<qint64, qint64>>> points;
    const auto lookup = [&](QHash<QString, qint64>& known, const QString& sql, const QString& key) -> std::optional<qint64> {
      if (const auto it = known.constFind(key); it != known.cend()) return *it;
      bool failed = false;
      const std::optional<QVariant> v = db_.Scalar(sql, {key}, &failed);
      if (failed) return std::nullopt;
      const qint64 n = v ? v->toLongLong() : 0;
      known.insert(key, n);
      return n;
    };
    bool more = rs.Next();
    // Sorted by now: the rows' writing is a stretch of its own, so a creep while they were sorted
    // never runs ahead of it.
    stages_.Stage(kDataRowsWritten);
    for (qint64 done = 0; more; more = rs.Next(), ++done) {
      if (done % kRowsTold == 0) stages_.Set(done, total);
      const auto skip = [&](const QString& why) {
        if (report_)
          report_->viewSkipped << QStringLiteral("Data view row %1 / %2 / %3: %4")
                                      .arg(rs.Value(4).toString(), rs.Value(3).toString(), rs.Value(5).toString(), why);
      };
      const std::optional<double> value = ReadCalcNumber(rs.Value(6), QLocale::c());
      if (!value) {
        skip(QStringLiteral("no value"));
        continue;
      }
      const qint64 time = periods_.value(CleanName(rs.Value(3)).toLower(), 0);
      const std::optional<qint64> ius = IusNId(rs.Value(0), rs.Value(1), rs.Value(2));
      const std::optional<qint64> area =
          lookup(areas, QStringLiteral("SELECT AreaNId FROM %1 WHERE AreaID = ?").arg(Tb("Area")), rs.Value(4).toString());
      // The row's own source, by its number: two sources may carry one name. A row whose source
      // the copy did not write from the links is found by its name, as before.
      const auto own = sources_.constFind(rs.Value(7).toLongLong());
      const std::optional<qint64> source =
          !rs.Value(7).isNull() && own != sources_.cend()
              ? std::optional<qint64>(*own)
              : lookup(sources, QStringLiteral("SELECT SourceNId FROM %1 WHERE Source = ? ORDER BY SourceNId").arg(Tb("Source")),
                       CleanName(rs.Value(5)));
      if (!area || !source) return OutFailed();
      if (time == 0 || !ius || *area == 0 || *source == 0) {
        skip(QStringLiteral("its time period, IUS, area or source is not in the copy"));
        continue;
      }
      const std::pair<std::pair<qint64, qint64>, std::pair<qint64, qint64>> point{{*ius, *area}, {time, *source}};
      if (points.contains(point)) {
        skip(QStringLiteral("its data point has a value already"));
        continue;
      }
      points.insert(point);
      // The row's footnote goes with it; a number that names no footnote is not carried.
      QVariant footnote = rs.Value(8);
      if (!footnote.isNull() && footnote.toLongLong() != 0 && !footnotes_.contains(footnote.toLongLong()))
        footnote = QVariant();
      if (!db_.Exec(QStringLiteral("INSERT INTO Data (AreaNId, IUSNId, SourceNId, TimePeriodNId, FootnoteNId, Datavalue) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {*area, *ius, *source, time, footnote, *value}))
        return OutFailed();
      if (report_) ++report_->viewRowsWritten;
    }
    return rs.LastError().ok() || Fail(rs.LastError());
  }

  bool LanguageRow() {
    return db_.Exec(QStringLiteral("INSERT OR REPLACE INTO [Language] (LanguageName, LanguageCode, LanguageDefault) VALUES "
                                   "(?, ?, 1)"),
                    {language_.name, sfx_.mid(1)}) ||
           OutFailed();
  }

  // The schema under which the working database reaches the open database's own tables (the
  // one holding Data); empty when none is attached.
  QString SourceSchema() {
    sql::Recordset rs = working_.Query(QStringLiteral("SELECT name FROM pragma_database_list"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      const QString schema = rs.Value(0).toString();
      if (schema == QLatin1String("main") || schema == QLatin1String("temp")) continue;
      const QVariant holds = working_.Scalar(
          QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE schema = ? AND name = 'Data' COLLATE NOCASE"), {schema});
      if (holds.toInt() > 0) return schema;
    }
    return QString();
  }

  // Every other language of the open database: its copies of the eighteen tables hold the
  // records of the current language's copies, named in that language where the open database
  // names them, and its language row, so the new database opens in each of them.
  bool CopyOtherLanguages() {
    const QString schema = SourceSchema();
    if (schema.isEmpty()) return true;
    const QString src = sql::QuoteIdentifier(schema);
    const QVariant hasLanguages = working_.Scalar(
        QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE schema = ? AND name = 'Language' COLLATE NOCASE"), {schema});
    if (hasLanguages.toInt() == 0) return true;
    sql::Recordset langs;
    if (!Read(QStringLiteral("SELECT LanguageCode, LanguageName FROM %1.[Language] ORDER BY LanguageCode").arg(src), &langs))
      return false;
    QList<std::pair<QString, QString>> others;
    for (; !langs.Eof(); langs.MoveNext()) {
      const QString code = langs.Value(0).toString().trimmed();
      if (code.isEmpty() || code.compare(sfx_.mid(1), Qt::CaseInsensitive) == 0) continue;
      others.append({code, langs.Value(1).toString()});
    }
    // Each table of each language tells its end.
    const qint64 tablesToCopy = others.size() * LanguageTables().size();
    qint64 tablesCopied = 0;
    for (const auto& [code, name] : others) {
      const QString sfx = QStringLiteral("_") + code;
      // Only a language whose tables the open database holds.
      const QVariant tables = working_.Scalar(
          QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE schema = ? AND name = ? COLLATE NOCASE"),
          {schema, QStringLiteral("Indicator") + sfx});
      if (tables.toInt() == 0) continue;
      for (const QString& table : LanguageTables()) {
        stages_.Set(tablesCopied++, tablesToCopy);
        bool failed = false;
        const std::optional<QVariant> exists = db_.Scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table + sfx},
            &failed);
        if (failed) return OutFailed();
        if (!exists && !sql::CreateTableLike(db_.Cn(), table + sfx_, table + sfx, true)) return Fail(db_.Cn().LastError());
        if (!Translate(src, schema, table, sfx)) return false;
      }
      if (!db_.Exec(QStringLiteral("INSERT OR IGNORE INTO [Language] (LanguageName, LanguageCode, LanguageDefault) VALUES "
                                   "(?, ?, 0)"),
                    {name, code}))
        return OutFailed();
    }
    return true;
  }

  // The names of `table`'s records in the language of `sfx`, read from the open database's copy
  // (`src`, holding the table under `schema`); a record it does not name keeps its name.
  bool Translate(const QString& src, const QString& schema, const QString& table, const QString& sfx) {
    QString key = table + QStringLiteral("GId"), label = table;
    if (table == QLatin1String("Area")) {
      key = QStringLiteral("AreaID");
      label = QStringLiteral("AreaName");
    } else if (table == QLatin1String("CF")) {
      label = QStringLiteral("CFLabel1");
    } else if (table == QLatin1String("Theme")) {
      label = QStringLiteral("ThemeLabel1");
    } else if (table == QLatin1String("Footnote")) {
      key = QStringLiteral("FootNoteNId");
      label = QStringLiteral("FootNote");
    }
    const QVariant present = working_.Scalar(
        QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE schema = ? AND name = ? COLLATE NOCASE"),
        {schema, table + sfx});
    if (present.toInt() == 0) return true;
    // The metadata document follows the name where the copy keeps one.
    const QVariant info = db_.Cn().Scalar(
        QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = 'Info' COLLATE NOCASE"), {table + sfx});
    const bool withInfo = info.toInt() > 0 && table != QLatin1String("Source");
    sql::Recordset rs;
    if (!Read(QStringLiteral("SELECT %1, %2%3 FROM %4.%5")
                  .arg(sql::QuoteIdentifier(key), sql::QuoteIdentifier(label), withInfo ? QStringLiteral(", Info") : QString(),
                       src, sql::QuoteIdentifier(table + sfx)),
              &rs))
      return false;
    const QString update =
        withInfo ? QStringLiteral("UPDATE %1 SET %2 = ?, Info = CASE WHEN Info IS NULL THEN NULL ELSE ? END WHERE %3 = ?")
                 : QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?");
    const QString sql = update.arg(T(table, sfx), sql::QuoteIdentifier(label), sql::QuoteIdentifier(key));
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString name = CleanName(rs.Value(1));
      if (name.isEmpty()) continue;
      const QVariantList params = withInfo ? QVariantList{name, rs.Value(2), rs.Value(0)} : QVariantList{name, rs.Value(0)};
      if (!db_.Exec(sql, params)) return OutFailed();
    }
    return true;
  }

  sql::Connection& working_;
  Db db_;
  QString sfx_;
  OutputLanguage language_;
  WriteReport* report_;
  CalcStages stages_;
  Error error_;
  QHash<QString, qint64> ius_;
  QHash<QString, qint64> periods_;
  QHash<qint64, qint64> sources_;  // the open database's source number, and the copy's
  QSet<qint64> footnotes_;         // the footnotes the copy holds
};

}  // namespace

Error Copy_Data(sql::Connection& working, sql::Connection& out, const OutputLanguage& language, WriteReport* report,
                CalcFeedback* feedback) {
  CalcFeedback untold;
  return Copier(working, out, language, report, feedback ? *feedback : untold).Run();
}

}  // namespace qv::calc
