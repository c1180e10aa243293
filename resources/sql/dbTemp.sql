-- Indicator database schema. As it stands it makes the empty template Bin/Template/dbTemp.mdb,
-- which a calculation copies to write its output: the eighteen language tables carry their plain
-- names there and are copied to "<name>_<code>" by the writer. The sample database generator
-- reads the same statements and creates each language table once per data language under
-- "<name>_<code>", so both kinds of file always share one schema.
--
-- Every text column compares without case; Yes/No columns hold 1 or 0; new rows of Data, areas,
-- and indicator-unit-subgroups are numbered by the database because some writers supply none.

-- language-independent tables
CREATE TABLE Language (
  LanguageName    TEXT COLLATE NOCASE NOT NULL,
  LanguageCode    TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  LanguageDefault INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Data (
  RowNId        INTEGER PRIMARY KEY AUTOINCREMENT,
  IUSNId        INTEGER,
  TimePeriodNId INTEGER,
  AreaNId       INTEGER,
  SourceNId     INTEGER,
  FootnoteNId   INTEGER,
  Datavalue     REAL);
CREATE INDEX Data_IUS_Source ON Data (IUSNId, SourceNId);
CREATE INDEX Data_Area       ON Data (AreaNId);
CREATE INDEX Data_Time       ON Data (TimePeriodNId);
CREATE TABLE TimePeriod (
  TimePeriodNId INTEGER PRIMARY KEY,
  TimePeriod    TEXT COLLATE NOCASE NOT NULL UNIQUE,
  DataExists    INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Indicator_Unit_Subpop (
  IUSNId       INTEGER PRIMARY KEY AUTOINCREMENT,
  IndicatorGId TEXT COLLATE NOCASE NOT NULL,
  UnitGId      TEXT COLLATE NOCASE NOT NULL,
  SubpopGId    TEXT COLLATE NOCASE NOT NULL,
  DataExists   INTEGER NOT NULL DEFAULT 0,
  Min_Value    REAL,
  Max_Value    REAL,
  UNIQUE (IndicatorGId, UnitGId, SubpopGId));
CREATE TABLE Indicator_Source (
  IUSNId            INTEGER NOT NULL,
  SourceNId         INTEGER NOT NULL,
  RecommendedSource INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (IUSNId, SourceNId));
CREATE TABLE Region (
  RegionNId INTEGER PRIMARY KEY,
  RegionGId TEXT COLLATE NOCASE,
  Region    TEXT COLLATE NOCASE);
CREATE TABLE Sector (
  SectorLabel1GId TEXT COLLATE NOCASE NOT NULL,
  SectorLabel2GId TEXT COLLATE NOCASE NOT NULL,
  DataExists      INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (SectorLabel1GId, SectorLabel2GId));
CREATE TABLE Indicator_Sector (
  IndicatorGId    TEXT COLLATE NOCASE NOT NULL,
  SectorLabel2GId TEXT COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IndicatorGId, SectorLabel2GId));
CREATE TABLE Goal (
  GoalLabel1GId TEXT COLLATE NOCASE NOT NULL,
  GoalLabel2GId TEXT COLLATE NOCASE NOT NULL,
  GoalLabel3GId TEXT COLLATE NOCASE NOT NULL,
  DataExists    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (GoalLabel1GId, GoalLabel2GId, GoalLabel3GId));
CREATE TABLE Indicator_Goal (
  IUSNId        INTEGER NOT NULL,
  GoalLabel3GId TEXT COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IUSNId, GoalLabel3GId));
CREATE TABLE Indicator_CF (
  IUSNId INTEGER NOT NULL,
  CFGId  TEXT COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IUSNId, CFGId));
CREATE TABLE Indicator_Theme (
  IUSNId   INTEGER NOT NULL,
  ThemeGId TEXT COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IUSNId, ThemeGId));
CREATE TABLE Institution (
  InstitutionLabel1GId TEXT COLLATE NOCASE NOT NULL,
  InstitutionLabel2GId TEXT COLLATE NOCASE NOT NULL,
  DataExists           INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (InstitutionLabel1GId, InstitutionLabel2GId));
CREATE TABLE Indicator_Institution (
  IUSNId               INTEGER NOT NULL,
  InstitutionLabel2GId TEXT COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IUSNId, InstitutionLabel2GId));
CREATE TABLE Convention (
  ConventionLabel1GId TEXT COLLATE NOCASE NOT NULL,
  ConventionLabel2GId TEXT COLLATE NOCASE NOT NULL,
  ConventionLabel3GId TEXT COLLATE NOCASE NOT NULL,
  DataExists          INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (ConventionLabel1GId, ConventionLabel2GId, ConventionLabel3GId));
CREATE TABLE Indicator_Convention (
  IUSNId              INTEGER NOT NULL,
  ConventionLabel3GId TEXT COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IUSNId, ConventionLabel3GId));

-- history tables, read by the about box and the summary report
CREATE TABLE Database_Log (
  DatabaseID       INTEGER PRIMARY KEY AUTOINCREMENT,
  DatabaseFileName TEXT COLLATE NOCASE,
  Action           TEXT COLLATE NOCASE,
  TimeStamp        TEXT COLLATE NOCASE,   -- 'YYYY-MM-DD HH:MM:SS'
  User             TEXT COLLATE NOCASE);
CREATE TABLE Template_Log (
  TemplateID       INTEGER PRIMARY KEY AUTOINCREMENT,
  TemplateFileName TEXT COLLATE NOCASE,
  Action           TEXT COLLATE NOCASE,
  TimeStamp        TEXT COLLATE NOCASE,
  User             TEXT COLLATE NOCASE);
-- scratch table for flag upkeep and new identifiers; a new GUId never begins with "-" (global)
CREATE TABLE GUId (
  NId      INTEGER,
  GUIdText TEXT COLLATE NOCASE,
  GUId     TEXT COLLATE NOCASE NOT NULL DEFAULT (lower(hex(randomblob(16)))));

-- the eighteen language tables
CREATE TABLE Area (
  AreaNId    INTEGER PRIMARY KEY AUTOINCREMENT,
  AreaID     TEXT COLLATE NOCASE NOT NULL UNIQUE,
  AreaName   TEXT COLLATE NOCASE,
  AreaGId    TEXT COLLATE NOCASE,
  AreaLevel  INTEGER,
  MapFile    TEXT COLLATE NOCASE,
  DataExists INTEGER NOT NULL DEFAULT 0);
CREATE TABLE CF (
  CFNId      INTEGER PRIMARY KEY,
  CFGId      TEXT COLLATE NOCASE NOT NULL UNIQUE,
  CFLabel1   TEXT COLLATE NOCASE,
  Info       TEXT COLLATE NOCASE,
  DataExists INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ConventionLabel1 (ConventionLabel1GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, ConventionLabel1 TEXT COLLATE NOCASE);
CREATE TABLE ConventionLabel2 (ConventionLabel2GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, ConventionLabel2 TEXT COLLATE NOCASE);
CREATE TABLE ConventionLabel3 (ConventionLabel3GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, ConventionLabel3 TEXT COLLATE NOCASE,
                               Info TEXT COLLATE NOCASE);
CREATE TABLE Footnote (FootNoteNId INTEGER PRIMARY KEY, FootNote TEXT COLLATE NOCASE);
CREATE TABLE GoalLabel1 (GoalLabel1GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, GoalLabel1 TEXT COLLATE NOCASE);
CREATE TABLE GoalLabel2 (GoalLabel2GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, GoalLabel2 TEXT COLLATE NOCASE);
CREATE TABLE GoalLabel3 (GoalLabel3GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, GoalLabel3 TEXT COLLATE NOCASE,
                         Info TEXT COLLATE NOCASE);
CREATE TABLE Indicator (IndicatorGId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, Indicator TEXT COLLATE NOCASE,
                        Info TEXT COLLATE NOCASE);
CREATE TABLE InstitutionLabel1 (InstitutionLabel1GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, InstitutionLabel1 TEXT COLLATE NOCASE);
CREATE TABLE InstitutionLabel2 (InstitutionLabel2GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, InstitutionLabel2 TEXT COLLATE NOCASE);
CREATE TABLE SectorLabel1 (SectorLabel1GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, SectorLabel1 TEXT COLLATE NOCASE);
CREATE TABLE SectorLabel2 (SectorLabel2GId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, SectorLabel2 TEXT COLLATE NOCASE);
CREATE TABLE Source (
  SourceNId  INTEGER PRIMARY KEY,
  SourceGId  TEXT COLLATE NOCASE,
  Source     TEXT COLLATE NOCASE,
  RegionNId  INTEGER,
  Info       TEXT COLLATE NOCASE,
  DataExists INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Subpop (SubpopGId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, Subpop TEXT COLLATE NOCASE);
CREATE TABLE Theme (
  ThemeGId    TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  ThemeLabel1 TEXT COLLATE NOCASE,
  Info        TEXT COLLATE NOCASE,
  DataExists  INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Unit (UnitGId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, Unit TEXT COLLATE NOCASE);
