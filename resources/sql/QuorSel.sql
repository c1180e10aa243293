-- Working database template (Bin/Template/QuorSel.mdb), copied into the cache folder whenever a
-- database is opened. It holds only the work tables that are emptied and refilled, never created:
-- the user's tables and the selection tables are reached through the connection under their own
-- names, so no table here may carry one of those names.
CREATE TABLE _Indicator (IndicatorNId INTEGER PRIMARY KEY AUTOINCREMENT,
                         IndicatorGId TEXT COLLATE NOCASE, Indicator TEXT COLLATE NOCASE);
CREATE TABLE _Unit      (UnitNId      INTEGER PRIMARY KEY AUTOINCREMENT,
                         UnitGId      TEXT COLLATE NOCASE, Unit      TEXT COLLATE NOCASE);
CREATE TABLE _Subpop    (SubpopNId    INTEGER PRIMARY KEY AUTOINCREMENT,
                         SubpopGId    TEXT COLLATE NOCASE, Subpop    TEXT COLLATE NOCASE);
CREATE TABLE _MapData (
  _MapDataID         INTEGER PRIMARY KEY AUTOINCREMENT,
  TimePeriod         TEXT COLLATE NOCASE,
  AreaID             TEXT COLLATE NOCASE,
  AreaName           TEXT COLLATE NOCASE,
  Indicator          TEXT COLLATE NOCASE,
  SubPop             TEXT COLLATE NOCASE,
  DataValue          TEXT COLLATE NOCASE,   -- a number kept as text: rounding writes formatted text
  Unit               TEXT COLLATE NOCASE,
  Source             TEXT COLLATE NOCASE,
  Style              INTEGER,
  BreakValue         INTEGER,
  Label              TEXT COLLATE NOCASE,
  Color              INTEGER,
  AdvancedLabels     TEXT COLLATE NOCASE,
  Size               INTEGER,
  Original_DataValue TEXT COLLATE NOCASE,   -- the value as read, never changed
  PStyle             INTEGER);
CREATE TABLE _Data (
  IndicatorGId      TEXT COLLATE NOCASE,
  Indicator         TEXT COLLATE NOCASE,
  UnitGId           TEXT COLLATE NOCASE,
  Unit              TEXT COLLATE NOCASE,
  SubpopGId         TEXT COLLATE NOCASE,
  Subpop            TEXT COLLATE NOCASE,
  TimePeriod        TEXT COLLATE NOCASE,
  AreaId            TEXT COLLATE NOCASE,
  AreaName          TEXT COLLATE NOCASE,
  Source            TEXT COLLATE NOCASE,
  RecommendedSource INTEGER NOT NULL DEFAULT 0,
  DataValue         REAL,
  SourceNId         INTEGER,   -- the row's source in the open database: names may repeat
  FootnoteNId       INTEGER);
