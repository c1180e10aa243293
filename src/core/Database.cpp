// Validation of indicator databases, the working database, its links and the connections.
#include "core/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Catalog.h"
#include "platform/sql/JetFile.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"

namespace qv {

namespace {

const QString kCreateLink = QStringLiteral("CreateLink");
const QString kCreateTheConnection = QStringLiteral("CreateTheConnection");

std::vector<TableLink>& Links() {
  static std::vector<TableLink> links;
  return links;
}

// Held in a slot, so that result windows over it notice when another database replaces it.
sql::ConnectionSlot& QuorSelSlot() {
  static sql::ConnectionSlot slot;
  return slot;
}

// An unopened connection: the path names no file, and opening never creates one.
std::unique_ptr<sql::Connection> UnopenedConnection() {
  return sql::Connection::Open(QStringLiteral("/nonexistent/Quorvel/no database"), sql::Connection::Mode::ReadOnly);
}

// Where copies of users' Jet files are kept.
QString ConvertedFolder() {
  const QString cache = App().sCachePath;
  return (cache.isEmpty() ? QDir::tempPath() + QStringLiteral("/Quorvel") : cache) + QStringLiteral("/Converted");
}

// The SQLite file that stands for a database: the file itself, or for a real Jet file its copy
// in the cache (converted once, reused while the file is unchanged). A missing file is given
// back as it is, so that opening it fails; empty, with *error set, for a file that is no
// database or a Jet file that cannot be read. *converted tells whether it is a Jet copy.
QString SQLiteFileFor(const QString& path, sql::Error* error, bool* converted) {
  *converted = false;
  const QString file = fs::ResolvePath(path);
  if (!fs::FileExists(file)) return file;
  if (sql::IsSQLiteFile(file)) return file;
  const QString copy = sql::PrepareDatabaseFile(file, ConvertedFolder(), error);
  *converted = !copy.isEmpty();
  return copy;
}

// Two paths name the same file (names without case, links followed).
bool SameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(fs::ResolvePath(a)).canonicalFilePath();
  const QString cb = QFileInfo(fs::ResolvePath(b)).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

// The schema under which `file` is attached to the connection ("" when it is not), and how many
// databases are attached.
QString AttachedSchemaOf(sql::Connection& cn, const QString& file, int* attached) {
  *attached = 0;
  sql::Recordset rs = cn.Query(QStringLiteral("PRAGMA database_list"));
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const QString schema = rs.Value(QStringLiteral("name")).toString();
    if (schema == QLatin1String("main") || schema == QLatin1String("temp")) continue;
    ++*attached;
    if (SameFile(rs.Value(QStringLiteral("file")).toString(), file)) return schema;
  }
  return QString();
}

// Makes one link reachable on a working-database connection: the source database attached
// (the selection database for writing, every other one read-only) and, when the link name is
// not the table's own name, a TEMP view under the link name. A table reached under its own
// name needs no view: SQLite finds it in the attached database, and it stays writable there.
// `attachedAs`, when given, keeps the schema each source database was found or attached under,
// so that the next links of the same connection to it skip looking for it again.
bool ApplyLink(sql::Connection& cn, const TableLink& link, QHash<QString, QString>* attachedAs = nullptr) {
  QString schema = attachedAs ? attachedAs->value(link.sourceDatabase) : QString();
  if (schema.isEmpty()) {
    sql::Error error;
    bool converted = false;
    const QString file = SQLiteFileFor(link.sourceDatabase, &error, &converted);
    if (file.isEmpty()) {
      ReportSqlError(error, kCreateTheConnection, false);
      return false;
    }
    int attached = 0;
    schema = AttachedSchemaOf(cn, file, &attached);
    if (schema.isEmpty()) {
      schema = QStringLiteral("src%1").arg(attached + 1);
      const bool readOnly = converted || !SameFile(file, SelectionDatabasePath());
      if (!cn.Attach(file, schema, readOnly)) {
        ReportSqlError(cn.LastError(), kCreateTheConnection, false);
        return false;
      }
    }
    if (attachedAs) attachedAs->insert(link.sourceDatabase, schema);
  }
  const QString view = sql::QuoteIdentifier(link.linkName);
  cn.Execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(view));
  if (link.linkName.compare(link.sourceTable, Qt::CaseInsensitive) == 0) return true;
  if (!cn.Execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                      .arg(view, sql::QuoteIdentifier(schema), sql::QuoteIdentifier(link.sourceTable)))) {
    ReportSqlError(cn.LastError(), kCreateTheConnection, false);
    return false;
  }
  return true;
}

// The connection that is open on the working database now, if any.
sql::Connection* OpenWorkingConnection() {
  sql::Connection* cn = QuorSelSlot().Get();
  if (cn && cn->IsOpen() && SameFile(cn->Path(), WorkingDatabasePath())) return cn;
  return nullptr;
}

// The invalid outcome of the validation: message "316", as the failure `why` when the check
// found what the file lacks. A refused Jet file keeps no copy in the cache.
bool Invalid(const QString& path, const Error& why = Error()) {
  const QString file = fs::ResolvePath(path);
  if (!path.trimmed().isEmpty() && fs::FileExists(file) && sql::IsJetFile(file))
    sql::DiscardConvertedCopy(file, ConvertedFolder());
  CallDefaultPointer();
  if (why.ok())
    CallShowMessage(QStringLiteral("316"), msg::kOK, msg::kCritical);
  else
    ReportFailure({why, QStringLiteral("InValidFile"), QStringLiteral("316"), msg::kCritical});
  return true;
}

// The columns the program reads in each required table (the language tables by their plain
// name). A table without one of them would open and then fail wherever that column is read.
struct RequiredColumns {
  const char* table;
  bool perLanguage;
  std::initializer_list<const char*> columns;
};
const RequiredColumns kRequiredColumns[] = {
    {"Area", true, {"AreaNId", "AreaID", "AreaName", "AreaGId", "AreaLevel", "MapFile", "DataExists"}},
    {"CF", true, {"CFNId", "CFGId", "CFLabel1", "Info", "DataExists"}},
    {"Convention", false, {"ConventionLabel1GId", "ConventionLabel2GId", "ConventionLabel3GId", "DataExists"}},
    {"ConventionLabel1", true, {"ConventionLabel1GId", "ConventionLabel1"}},
    {"ConventionLabel2", true, {"ConventionLabel2GId", "ConventionLabel2"}},
    {"ConventionLabel3", true, {"ConventionLabel3GId", "ConventionLabel3", "Info"}},
    {"Data", false, {"RowNId", "IUSNId", "TimePeriodNId", "AreaNId", "SourceNId", "FootnoteNId", "Datavalue"}},
    {"Footnote", true, {"FootNoteNId", "FootNote"}},
    {"Goal", false, {"GoalLabel1GId", "GoalLabel2GId", "GoalLabel3GId", "DataExists"}},
    {"GoalLabel1", true, {"GoalLabel1GId", "GoalLabel1"}},
    {"GoalLabel2", true, {"GoalLabel2GId", "GoalLabel2"}},
    {"GoalLabel3", true, {"GoalLabel3GId", "GoalLabel3", "Info"}},
    {"Indicator_CF", false, {"IUSNId", "CFGId"}},
    {"Indicator_Convention", false, {"IUSNId", "ConventionLabel3GId"}},
    {"Indicator", true, {"IndicatorGId", "Indicator", "Info"}},
    {"Indicator_Goal", false, {"IUSNId", "GoalLabel3GId"}},
    {"Indicator_Institution", false, {"IUSNId", "InstitutionLabel2GId"}},
    {"Indicator_Sector", false, {"IndicatorGId", "SectorLabel2GId"}},
    {"Indicator_Source", false, {"IUSNId", "SourceNId", "RecommendedSource"}},
    {"Indicator_Theme", false, {"IUSNId", "ThemeGId"}},
    {"Indicator_Unit_Subpop",
     false,
     {"IUSNId", "IndicatorGId", "UnitGId", "SubpopGId", "DataExists", "Min_Value", "Max_Value"}},
    {"Institution", false, {"InstitutionLabel1GId", "InstitutionLabel2GId", "DataExists"}},
    {"InstitutionLabel1", true, {"InstitutionLabel1GId", "InstitutionLabel1"}},
    {"InstitutionLabel2", true, {"InstitutionLabel2GId", "InstitutionLabel2"}},
    {"Language", false, {"LanguageName", "LanguageCode", "LanguageDefault"}},
    {"Region", false, {"RegionNId", "RegionGId", "Region"}},
    {"Sector", false, {"SectorLabel1GId", "SectorLabel2GId", "DataExists"}},
    {"SectorLabel1", true, {"SectorLabel1GId", "SectorLabel1"}},
    {"SectorLabel2", true, {"SectorLabel2GId", "SectorLabel2"}},
    {"Source", true, {"SourceNId", "SourceGId", "Source", "RegionNId", "Info", "DataExists"}},
    {"Subpop", true, {"SubpopGId", "Subpop"}},
    {"Theme", true, {"ThemeGId", "ThemeLabel1", "Info", "DataExists"}},
    {"TimePeriod", false, {"TimePeriodNId", "TimePeriod", "DataExists"}},
    {"Unit", true, {"UnitGId", "Unit"}},
};

// What the database lacks for the language `code`: each required table that is not there as a
// table of its own (views and work tables do not count), then each column the program reads
// that a present table lacks, as "table Area_en" and "column Data.AreaNId". Only the language
// tables are checked when `languageTablesOnly`.
QStringList MissingParts(sql::Connection& cn, const QList<sql::TableInfo>& tables, const QString& code,
                         bool languageTablesOnly) {
  QHash<QString, QString> present;  // lower-cased name -> the name as stored
  for (const sql::TableInfo& table : tables) {
    if (table.type != QLatin1String("TABLE") || table.name.startsWith(QLatin1Char('_'))) continue;
    present.insert(table.name.toLower(), table.name);
  }
  QStringList missingTables, missingColumns;
  for (const RequiredColumns& required : kRequiredColumns) {
    if (languageTablesOnly && !required.perLanguage) continue;
    const QString name = QLatin1String(required.table) + (required.perLanguage ? QLatin1Char('_') + code : QString());
    const auto found = present.constFind(name.toLower());
    if (found == present.constEnd()) {
      missingTables << QStringLiteral("table %1").arg(name);
      continue;
    }
    QSet<QString> columns;
    for (const QString& column : sql::Columns(cn, found.value())) columns.insert(column.toLower());
    for (const char* column : required.columns) {
      if (!columns.contains(QString::fromLatin1(column).toLower()))
        missingColumns << QStringLiteral("column %1.%2").arg(found.value(), QLatin1String(column));
    }
  }
  return missingTables + missingColumns;
}

}  // namespace

void ReportSqlError(const sql::Error& error, const QString& procedure, bool force) {
  ReportError(error.code, error.description, procedure, force);
}

sql::Connection& cnQuorSel() {
  sql::ConnectionSlot& slot = QuorSelSlot();
  // Until a database is opened the windows find an unopened connection: their statements fail
  // with an error instead of reaching some other file. The path names no file.
  if (!slot.Get()) slot.Reset(UnopenedConnection());
  return *slot.Get();
}

sql::ConnectionHandle QuorSelHandle() {
  cnQuorSel();
  return QuorSelSlot().Handle();
}

namespace {
// The worker for long reads, and what its connection was opened for.
struct QuorSelReadsState {
  QPointer<sql::ReadWorker> worker;
  quint64 generation = 0;
  std::vector<TableLink> links;
};
QuorSelReadsState& ReadsState() {
  static QuorSelReadsState state;
  return state;
}
bool SameLinks(const std::vector<TableLink>& a, const std::vector<TableLink>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TableLink& x, const TableLink& y) {
    return x.linkName == y.linkName && x.sourceTable == y.sourceTable && x.sourceDatabase == y.sourceDatabase;
  });
}
}  // namespace

void SetQuorSelConnection(std::unique_ptr<sql::Connection> connection) {
  if (sql::ReadWorker* reads = ReadsState().worker) reads->Cancel();
  QuorSelSlot().Reset(std::move(connection));
}

sql::ReadWorker& QuorSelReads() {
  QuorSelReadsState& s = ReadsState();
  // Made with the application, and gone with it.
  if (!s.worker) {
    s.worker = new sql::ReadWorker(QCoreApplication::instance());
    s.generation = 0;
  }
  sql::Connection& working = cnQuorSel();
  const quint64 generation = QuorSelSlot().Generation();
  if (!s.worker->Busy() && !s.worker->Abandoned() && (generation != s.generation || !SameLinks(s.links, Links()))) {
    // A second connection serves the grid's rows beside the worker's commands (it only reads);
    // the results both read are kept in a folder of their own in Temp.
    const bool open = working.IsOpen();
    s.worker->SetConnection(open ? CreateTheConnection(working.Path()) : nullptr,
                            open ? CreateTheConnection(working.Path()) : nullptr,
                            App().sTempPath.isEmpty() ? QString() : App().sTempPath + QStringLiteral("/Results"));
    s.generation = generation;
    s.links = Links();
  }
  return *s.worker;
}

void EndQuorSelReads() {
  QuorSelReadsState& s = ReadsState();
  delete s.worker.data();
  s.generation = 0;
  s.links.clear();
}

QString WorkingDatabasePath() { return App().sCachePath + QStringLiteral("/QuorSel.mdb"); }
QString SelectionDatabasePath() { return App().sCachePath + QStringLiteral("/UserSelections.mdb"); }

const std::vector<TableLink>& WorkingDatabaseLinks() { return Links(); }

QStringList RequiredTableNames(const QString& code) {
  const QString c = QLatin1Char('_') + code;
  return {QStringLiteral("Area") + c,
          QStringLiteral("CF") + c,
          QStringLiteral("Convention"),
          QStringLiteral("ConventionLabel1") + c,
          QStringLiteral("ConventionLabel2") + c,
          QStringLiteral("ConventionLabel3") + c,
          QStringLiteral("Data"),
          QStringLiteral("Footnote") + c,
          QStringLiteral("Goal"),
          QStringLiteral("GoalLabel1") + c,
          QStringLiteral("GoalLabel2") + c,
          QStringLiteral("GoalLabel3") + c,
          QStringLiteral("Indicator_CF"),
          QStringLiteral("Indicator_Convention"),
          QStringLiteral("Indicator") + c,
          QStringLiteral("Indicator_Goal"),
          QStringLiteral("Indicator_Institution"),
          QStringLiteral("Indicator_Sector"),
          QStringLiteral("Indicator_Source"),
          QStringLiteral("Indicator_Theme"),
          QStringLiteral("Indicator_Unit_Subpop"),
          QStringLiteral("Institution"),
          QStringLiteral("InstitutionLabel1") + c,
          QStringLiteral("InstitutionLabel2") + c,
          QStringLiteral("Language"),
          QStringLiteral("Region"),
          QStringLiteral("Sector"),
          QStringLiteral("SectorLabel1") + c,
          QStringLiteral("SectorLabel2") + c,
          QStringLiteral("Source") + c,
          QStringLiteral("Subpop") + c,
          QStringLiteral("Theme") + c,
          QStringLiteral("TimePeriod"),
          QStringLiteral("Unit") + c};
}

QString LanguageSuffixOf(const QString& languageText) {
  const qsizetype open = languageText.indexOf(QLatin1Char('['));
  QString code = open >= 0 ? languageText.mid(open + 1) : languageText;
  code.remove(QLatin1Char(']'));
  return QLatin1Char('_') + code;
}

std::unique_ptr<sql::Connection> CreateTheConnection(const QString& path, sql::Connection::Mode mode) {
  if (path.trimmed().isEmpty()) return nullptr;
  sql::Error error;
  bool converted = false;
  const QString file = SQLiteFileFor(path, &error, &converted);
  if (file.isEmpty()) {
    ReportSqlError(error, kCreateTheConnection, false);
    return UnopenedConnection();
  }
  if (converted) mode = sql::Connection::Mode::ReadOnly;  // the copy stands for the user's file
  auto cn = sql::Connection::Open(file, mode);
  if (!cn->IsOpen()) {
    ReportSqlError(cn->LastError(), kCreateTheConnection, false);
    return cn;
  }
  if (SameFile(file, WorkingDatabasePath())) {
    // The working database is a scratch file made anew at every open: sorts may stay in memory
    // (set first: a change drops the temporary views), and its freed pages need not be
    // overwritten, as work tables are dropped by the thousand rows (set after the attachments,
    // which keep their own setting).
    (void)cn->Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    if (mode != sql::Connection::Mode::ReadOnly && !ApplyWorkingDatabaseSettings(*cn))
      ReportSqlError(cn->LastError(), kCreateTheConnection, false);
    QHash<QString, QString> attachedAs;
    for (const TableLink& link : Links()) ApplyLink(*cn, link, &attachedAs);
    (void)cn->Execute(QStringLiteral("PRAGMA main.secure_delete = 0"));
  }
  return cn;
}

bool ApplyWorkingDatabaseSettings(sql::Connection& cn) {
  // A page cache of 32 MB rather than SQLite's 2: a preview's work tables stay in memory from
  // one statement to the next, where a preview writing its results pushed the table it was
  // reading out of the cache and read it back from the file every time.
  const QVariant mode = cn.Scalar(QStringLiteral("PRAGMA main.journal_mode = MEMORY"));
  return mode.toString().compare(QLatin1String("memory"), Qt::CaseInsensitive) == 0 &&
         cn.Execute(QStringLiteral("PRAGMA main.synchronous = OFF")) &&
         cn.Execute(QStringLiteral("PRAGMA main.cache_size = -32768"));
}

DatabaseCheck CheckIndicatorDatabase(sql::Connection* cn, const QString& path) {
  if (!cn || !cn->IsOpen()) return {};
  sql::Recordset rs = cn->Query(QStringLiteral("SELECT LanguageCode FROM [Language] WHERE LanguageDefault <> 0"));
  if (!rs.IsOpen()) {
    // A database without a Language table is one failure, told by the message alone: the
    // engine's words are recorded and logged, not shown in a box of their own, which would tell
    // the same failure twice, first by an error number the user cannot act on.
    if (cn->LastError().code == sql::ErrorCode::TableNotFound) return {false, cn->LastError()};
    return {};
  }
  if (rs.Bof() || rs.Eof() || rs.IsNull(0)) return {};
  const QString code = rs.Value(0).toString();

  const QList<sql::TableInfo> tables = sql::Tables(*cn);
  if (!cn->LastError().ok()) return {};
  QStringList missing = MissingParts(*cn, tables, code, false);
  if (missing.isEmpty()) {
    // The links are made for the code in the language's name; when it is not the default
    // code, its tables must be there too, or half the links would be missing.
    sql::Recordset names =
        cn->Query(QStringLiteral("SELECT LanguageCode, LanguageName FROM [Language] WHERE LanguageDefault <> 0"));
    if (names.IsOpen() && !names.Eof() && names.Value(1).toString().contains(QLatin1Char('['))) {
      const QString nameCode = LanguageSuffixOf(names.Value(1).toString()).mid(1);
      if (nameCode.compare(names.Value(0).toString(), Qt::CaseInsensitive) != 0)
        missing = MissingParts(*cn, tables, nameCode, true);
    }
  }
  if (missing.isEmpty()) return {true, Error()};
  return {false, Error(kErrInvalidFileFormat, QStringLiteral("%1 is not an indicator database that can be opened; it lacks %2.")
                                                  .arg(path, missing.join(QStringLiteral(", "))))};
}

bool InValidFile(const QString& path) {
  // Only read: the user's file stays as it is.
  const std::unique_ptr<sql::Connection> cn = CreateTheConnection(path, sql::Connection::Mode::ReadOnly);
  const DatabaseCheck check = CheckIndicatorDatabase(cn.get(), path);
  return check.valid ? false : Invalid(path, check.why);
}

bool DatabaseHasLanguage(const QString& path) {
  auto cn = CreateTheConnection(path, sql::Connection::Mode::ReadOnly);
  if (!cn || !cn->IsOpen()) return false;
  // The language text is bound: an apostrophe in it is just a character.
  sql::Recordset rs =
      cn->Query(QStringLiteral("SELECT LanguageName FROM [Language] WHERE LanguageName = ?"), {App().sLanguageCode});
  if (!rs.IsOpen()) {
    ReportSqlError(cn->LastError(), QStringLiteral("DatabaseHasLanguage"), false);
    return false;
  }
  return !rs.Bof() && !rs.Eof();
}

namespace {

// Forgets the link `linkName` (its view gone from the working connection, if one is open).
void ForgetLink(const QString& linkName) {
  auto& links = Links();
  std::erase_if(links, [&](const TableLink& l) { return l.linkName.compare(linkName, Qt::CaseInsensitive) == 0; });
  sql::Connection* working = OpenWorkingConnection();
  if (working) working->Execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(sql::QuoteIdentifier(linkName)));
}

// Links `sourceTable` of `databasePath`, whose tables are `tables`, under `linkName`; refused
// with the table-not-found error when it is not among them.
void LinkTableOf(const QString& databasePath, const QList<sql::TableInfo>& tables, const QString& sourceTable,
                 const QString& linkName) {
  bool found = false;
  for (const sql::TableInfo& table : tables)
    if (table.type != QLatin1String("SYSTEM TABLE") && table.name.compare(sourceTable, Qt::CaseInsensitive) == 0)
      found = true;
  if (!found) {
    sql::Error error;
    error.code = sql::ErrorCode::TableNotFound;
    error.description = QStringLiteral("The table '%1' was not found in '%2'.").arg(sourceTable, databasePath);
    ReportSqlError(error, kCreateLink, false);
    return;
  }
  auto& links = Links();
  links.push_back(TableLink{linkName, sourceTable, databasePath});
  sql::Connection* working = OpenWorkingConnection();
  if (working) ApplyLink(*working, links.back());
}

}  // namespace

void CreateLink(const QString& databasePath, const QString& sourceTable, const QString& linkName) {
  ForgetLink(linkName);
  auto source = CreateTheConnection(databasePath, sql::Connection::Mode::ReadOnly);
  if (!source || !source->IsOpen()) return;  // reported by CreateTheConnection
  LinkTableOf(databasePath, sql::Tables(*source), sourceTable, linkName);
}

bool LinkAllTablesinQuorSel() {
  AppState& s = App();
  s.sLanguageSuffix = LanguageSuffixOf(s.sLanguageCode);
  if (!DatabaseHasLanguage(s.sDatabasePath)) {
    CallUnloadStepWindows();
    s.bDatabaseReady = false;
    s.bLanguageInDatabase = false;
    s.bStartPageShown = true;
    CallGoToHome();
    return false;
  }
  s.bLanguageInDatabase = true;
  const QString user = s.sDatabasePath;
  const QString selection = SelectionDatabasePath();
  const QString& sfx = s.sLanguageSuffix;
  struct Row {
    const char* link;
    const char* source;
    bool suffixed;
    bool fromSelection;
  };
  static const Row kRows[] = {
      {"_SelIUSNId", "_SelIUSNId", false, true},
      {"_SelArea", "_SelArea", false, true},
      {"_SelTimePeriod", "_SelTimePeriod", false, true},
      {"Language", "Language", false, false},
      {"Data", "Data", false, false},
      {"TimePeriod", "TimePeriod", false, false},
      {"Area", "Area", true, false},
      {"FootNote", "FootNote", true, false},
      {"Indicator_Unit_subpop", "Indicator_Unit_subpop", false, false},
      {"Indicator", "Indicator", true, false},
      {"Unit", "Unit", true, false},
      {"Subpop", "Subpop", true, false},
      {"SectorLabel1", "SectorLabel1", true, false},
      {"SectorLabel2", "SectorLabel2", true, false},
      {"Sector", "Sector", false, false},
      {"Indicator_Sector", "Indicator_Sector", false, false},
      {"GoalLabel1", "GoalLabel1", true, false},
      {"GoalLabel2", "GoalLabel2", true, false},
      {"GoalLabel3", "GoalLabel3", true, false},
      {"Goal", "Goal", false, false},
      {"Indicator_Goal", "Indicator_Goal", false, false},
      {"CF", "CF", true, false},
      {"Indicator_CF", "Indicator_CF", false, false},
      {"Theme", "Theme", true, false},
      {"Indicator_Theme", "Indicator_Theme", false, false},
      {"InstitutionLabel1", "InstitutionLabel1", true, false},
      {"InstitutionLabel2", "InstitutionLabel2", true, false},
      {"Institution", "Institution", false, false},
      {"Indicator_Institution", "Indicator_Institution", false, false},
      {"ConventionLabel1", "ConventionLabel1", true, false},
      {"ConventionLabel2", "ConventionLabel2", true, false},
      {"ConventionLabel3", "ConventionLabel3", true, false},
      {"Convention", "Convention", false, false},
      {"Indicator_Convention", "Indicator_Convention", false, false},
      {"Region", "Region", false, false},
      {"Source", "Source", true, false},
      {"Indicator_Source", "Indicator_Source", false, false},
      {"Database_Log", "Database_Log", false, false},
      {"Template_Log", "Template_Log", false, false},
  };
  // Each source database is opened and its tables read once for all its links: opening it again
  // for every link was most of the time a database took to open. One that does not open is
  // tried (and reported) link by link, as a single link would be.
  QHash<QString, std::optional<QList<sql::TableInfo>>> tablesOf;
  for (const Row& row : kRows) {
    const QString database = row.fromSelection ? selection : user;
    const QString source = QLatin1String(row.source) + (row.suffixed ? sfx : QString());
    const QString link = QLatin1String(row.link);
    auto known = tablesOf.find(database);
    if (known != tablesOf.end() && !known->has_value()) {
      CreateLink(database, source, link);
      continue;
    }
    ForgetLink(link);
    if (known == tablesOf.end()) {
      auto cn = CreateTheConnection(database, sql::Connection::Mode::ReadOnly);
      known = tablesOf.insert(database, cn && cn->IsOpen() ? std::optional(sql::Tables(*cn)) : std::nullopt);
      if (!known->has_value()) continue;  // reported by CreateTheConnection
    }
    LinkTableOf(database, **known, source, link);
  }
  return true;
}

bool OpenDatabase(const QString& path) {
  if (InValidFile(path)) return false;
  AppState& s = App();
  s.sDatabasePath = path;
  // The previous connection lets go of the working database first, so the file is really
  // replaced and no work table of the previous database survives.
  SetQuorSelConnection(nullptr);
  Links().clear();
  const QString working = WorkingDatabasePath();
  Error error = fs::RemoveFile(working);
  if (error.ok()) error = fs::CopyFile(s.sAppPath + QStringLiteral("/Bin/Template/QuorSel.mdb"), working, true);
  if (!error.ok()) {
    sql::Error failure;
    failure.code = sql::ErrorCode::Generic;
    failure.description = error.description;
    ReportSqlError(failure, QStringLiteral("OpenDatabase"), false);
  }
  LinkAllTablesinQuorSel();
  SetQuorSelConnection(CreateTheConnection(working));
  return true;
}

}  // namespace qv
