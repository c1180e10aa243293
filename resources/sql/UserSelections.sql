-- Selection database template (Bin/Template/UserSelections.mdb), copied into the cache folder
-- only when missing, so the user's choice of indicators, periods and areas survives a restart.
-- The tables are never created or altered at run time.
CREATE TABLE _SelIUSNId (
  RowNId            INTEGER PRIMARY KEY AUTOINCREMENT,
  IUSNId            INTEGER,
  IndicatorGId      TEXT COLLATE NOCASE,
  Indicator         TEXT COLLATE NOCASE,
  UnitGId           TEXT COLLATE NOCASE,
  Unit              TEXT COLLATE NOCASE,
  SubpopGId         TEXT COLLATE NOCASE,
  Subpop            TEXT COLLATE NOCASE,
  SourceNId         INTEGER,
  Source            TEXT COLLATE NOCASE,
  RecommendedSource INTEGER NOT NULL DEFAULT 0,
  Deleted           INTEGER NOT NULL DEFAULT 0);
-- Not unique: a multi-row insert that met one repeated pair would fail as a whole.
CREATE INDEX _SelIUSNId_Pair ON _SelIUSNId (IUSNId, SourceNId);
CREATE TABLE _SelTimePeriod (
  TimePeriodNId INTEGER PRIMARY KEY,
  TimePeriod    TEXT COLLATE NOCASE);
CREATE TABLE _SelArea (
  AreaGId   TEXT COLLATE NOCASE,
  AreaNId   INTEGER PRIMARY KEY,
  AreaID    TEXT COLLATE NOCASE,
  AreaName  TEXT COLLATE NOCASE,
  AreaLevel INTEGER,
  MapFile   TEXT COLLATE NOCASE);
