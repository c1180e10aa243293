// Opening an indicator database: its validation, the working database and its links, and the
// one routine that opens every database connection of the program.
//
// The user's database is never queried or changed directly. The working database QuorSel.mdb
// in the cache folder is replaced from its template at every opening; the user's tables are
// "linked" into it: the user's file is attached read-only and the selection database
// read-write to the working-database connection, and every table whose link name differs
// from its own name (the language tables: Area over Area_en, ...) gets a TEMP view under the
// link name. The link list lives in memory only, so no path or password is ever stored in a
// file, and the attachments and views are made again whenever the working database is opened.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/error/Error.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/ReadWorker.h"

namespace qv {

// One link of the working database: what the windows call it, what it stands for.
struct TableLink {
  QString linkName;
  QString sourceTable;
  QString sourceDatabase;  // the database file as given; a Jet file is reached through its copy
};

// The 34 tables an indicator database must hold for the language `code`, in checking order.
QStringList RequiredTableNames(const QString& code);

// "_" and the language code of a language text "English [en]": the text after the first "["
// with every "]" removed, or the whole text when there is no "[".
QString LanguageSuffixOf(const QString& languageText);

// True when the file is NOT a valid indicator database; message "316" has then been shown. A
// valid one holds the 34 tables for its default language with the columns the program reads,
// and, when the code in the default language's name differs from its code, the language
// tables for that code too (the links are made by it). What is missing goes to the error
// reporter. A refused Jet file leaves no converted copy behind.
bool InValidFile(const QString& path);
// InValidFile's check of the database `path` open on `cn` (null or closed: not valid), without
// its telling: `valid`, or not with what the file lacks in `why` (empty where the file cannot
// be read as a database at all). It only reads through `cn`, on the thread that uses it.
struct DatabaseCheck {
  bool valid = false;
  Error why;
};
DatabaseCheck CheckIndicatorDatabase(sql::Connection* cn, const QString& path);

// Validates the database, puts a fresh working database in place, links the tables and
// connects to it. False when the file was not valid (nothing else changed).
bool OpenDatabase(const QString& path);

// Makes the links of the open database for the current language. False, with the start page
// shown and the step windows unloaded, when the database lacks that language.
bool LinkAllTablesinQuorSel();

// True when the database's Language table holds the current language.
bool DatabaseHasLanguage(const QString& path);

// Links `sourceTable` of `databasePath` into the working database as `linkName`, replacing an
// earlier link of that name. A source table that does not exist leaves the link missing.
void CreateLink(const QString& databasePath, const QString& sourceTable, const QString& linkName);

// A connection to a database file: nullptr for a blank path; an unopened connection when the
// file cannot be opened; open otherwise. A real Jet file is converted once into an SQLite copy
// in the cache and the copy is opened, read-only. The working database comes with its links.
std::unique_ptr<sql::Connection> CreateTheConnection(const QString& path,
                                                     sql::Connection::Mode mode = sql::Connection::Mode::ReadWrite);

// The settings of every connection to the working database: a scratch file made anew at every
// opening, whose content never has to outlive a crash, keeps its rollback journal in memory and
// is not flushed to disk at each commit (a rollback still works). Only the working database
// itself: the databases attached to it keep SQLite's defaults. False when SQLite refused.
bool ApplyWorkingDatabaseSettings(sql::Connection& cn);

// The one connection to the working database, through which every window queries. Until a
// database is opened it is an unopened connection, on which every statement fails.
sql::Connection& cnQuorSel();
// A handle to that connection for readers that outlive a database opening (result windows):
// it goes stale when the connection is replaced.
sql::ConnectionHandle QuorSelHandle();
// Closes the working-database connection and puts `connection` (or none) in its place; a long
// read running on the working database is stopped first.
void SetQuorSelConnection(std::unique_ptr<sql::Connection> connection);

// The one worker for long reads of the working database (ReadWorker.h): its own connection to
// the working database with the same links, and a second for the grid's rows, opened when first
// asked for and again whenever the working-database connection or its links have changed since
// (while no job runs). Its jobs read; what they make goes in TEMP tables of its connection or in
// the results it shares with the grid's reads (in Temp/Results), so the working database itself
// is only ever written through cnQuorSel.
sql::ReadWorker& QuorSelReads();
// Ends that worker now: its reads are stopped and its threads joined, while the application
// still runs (ended with the application, its threads' last clean-up would find no event loop
// to run in). A later QuorSelReads makes a new one.
void EndQuorSelReads();

// The links the working database has now, in the order they were made.
const std::vector<TableLink>& WorkingDatabaseLinks();

// Hands a database error to the error reporter with the procedure's name.
void ReportSqlError(const sql::Error& error, const QString& procedure, bool force);

// The path of the working database and of the selection database in the cache folder.
QString WorkingDatabasePath();
QString SelectionDatabasePath();

}  // namespace qv
