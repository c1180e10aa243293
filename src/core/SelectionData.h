// The selection's data: the rows of Data that belong to the selected indicator-unit-subgroup and
// source pairs, areas and periods, as every window reads them (the data view's grid, lists,
// statistics and most-recent filter, the table and graph wizards, the favourite database, the
// map theme table `_MapData` and the map's theme dialog, and the calculation table `_Data`).
// No other file writes these joins.
//
// Not the selection's data, and kept with each step: a step's own work on its selection table
// (filling, emptying, listing, counting it), and what the steps read to fill theirs (the
// indicators, periods or areas that have data under the other steps' choices: Data joined with
// the other steps' tables by series alone, whatever the source and the Deleted flag, over all
// of the step's own elements, since those are the candidates for its table).
//
// One builder writes that query, so the joins, the deleted rule and the data view's filter are
// the same wherever the selection's data is read:
//  - the joins: Data D on _SelIUSNId IUS by both IUSNId and SourceNId (a row of another source
//    of a selected series is not selected), on _SelArea A and on _SelTimePeriod T;
//  - the deleted rule: a selected pair the data view has taken out (Deleted <> 0) is left out,
//    unless the query asks for the whole selection;
//  - the data view's filter: the rows the user removed and, while the most-recent filter is on,
//    the rows it keeps. It travels between windows as that value (DataFilter), never as a
//    condition text, and reaches every statement as bound values, so only whole numbers ever
//    reach it and a list of a hundred thousand rows costs no statement text.
// Field lists, further conditions, work-table joins, grouping and order are the caller's; the
// builder only puts them in their places.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace qv {

// What the data view leaves out of the selection's data.
struct DataFilter {
  QList<qint64> removedRows;     // RowNIds the user removed from the view
  QList<qint64> mostRecentRows;  // while the most-recent filter is on: the rows it keeps; empty otherwise

  // The removed rows of the data view's list ("12, 40,7"); entries that are not whole numbers
  // are skipped.
  static QList<qint64> ParseRows(const QString& list);
  bool IsEmpty() const { return removedRows.isEmpty() && mostRecentRows.isEmpty(); }
  bool operator==(const DataFilter&) const = default;
};

// A statement that reads the selection's data, with the values of its named parameters.
struct SelectionStatement {
  QString sql;
  QVariantMap bindings;
  // The same values by position, for what binds by position (a result window, a crosstab,
  // a scalar): SQLite numbers named parameters in the order they first appear. Holds for the
  // statement with text added before or after it, as long as that text has no parameters.
  QVariantList Params() const;
};

// The data view's current filter, for the windows outside the data view that read its rows
// (favourites, and the map and calculation outputs); the program's wiring binds it to the data
// view's state. While nothing is bound every row is kept.
DataFilter CurrentDataFilter();
void BindCurrentDataFilter(std::function<DataFilter()> provider);

class SelectionDataQuery {
 public:
  // The data view's grid row: what the pages read by number.
  static const QString kGridFields;
  // A favourite's Data row, in the favourite's insert order.
  static const QString kFavouriteFields;
  // The calculation table _Data's row: its column list and the fields that fill it. The row
  // carries its source's number and its footnote, since two sources may share a name and a copy
  // of the data view keeps both.
  static const QString kDataTableColumns;
  static const QString kDataTableFields;
  // The map theme table _MapData's row: its column list and the fields that fill it.
  static const QString kMapDataColumns;
  static const QString kMapDataFields;

  explicit SelectionDataQuery(QString fields = QString());

  SelectionDataQuery& Distinct();
  // The selected pairs are read first and Data through its index on the pairs (a CROSS JOIN
  // fixes that order): the user's database carries no statistics, and without them SQLite may
  // scan all of Data for a selection that is a small part of it.
  SelectionDataQuery& PairsFirst();
  // Every selected pair, whatever its Deleted flag (the grid's first query, before any is taken out).
  SelectionDataQuery& KeepDeleted();
  // A join of a work table after the selection's, e.g. " INNER JOIN _Unit AS U ON U.UnitGId = IUS.UnitGId".
  SelectionDataQuery& Join(const QString& join);
  // A further condition, written without its leading AND; values travel as bound parameters,
  // named ones given here with their values.
  SelectionDataQuery& Where(const QString& condition, const QVariantMap& bindings = {});
  // The data view's filter. Each list goes as one bound JSON array of numbers (":removed",
  // ":kept"), however long it is: the statement's text is the same for every filter.
  SelectionDataQuery& Filter(const DataFilter& filter);
  SelectionDataQuery& GroupBy(const QString& fields);
  SelectionDataQuery& OrderBy(const QString& fields);

  // " FROM ... WHERE ..." with every condition, without grouping or order: for callers that put
  // their own select list or aggregate before it.
  QString From() const;
  // The whole statement.
  QString Sql() const;
  // The values the statement's named parameters take (empty when it has none).
  const QVariantMap& Bindings() const { return bindings_; }
  // The whole statement, and From(), with their values.
  SelectionStatement Statement() const { return {Sql(), bindings_}; }
  SelectionStatement Source() const { return {From(), bindings_}; }

 private:
  QString fields_;
  bool distinct_ = false;
  bool pairsFirst_ = false;
  bool keepDeleted_ = false;
  QStringList joins_;
  QStringList conditions_;
  QVariantMap bindings_;
  QString groupBy_;
  QString orderBy_;
};

// The longest area code of the selection's data (every selected pair, as the grid's first query
// reads it): one row holding the code, none when the selection has no data. The areas are
// tried longest code first, each by whether it has a row, so the statement stops at the first
// that has one instead of reading every row.
QString LongestAreaCodeQuery();

// Figures kept per selected pair (`table` AS S, one row per IUSNId and SourceNId, such as a WITH
// table of sums over the selection's data) joined with the names of their pair in _SelIUSNId
// AS IUS, the pairs the data view has taken out left out: `fields` of either.
QString SelectedPairsQuery(const QString& fields, const QString& table);

// The statement that refills the calculation table: every row the data view shows, with its
// names, into _Data (which the caller has emptied).
SelectionStatement DataTableInsert(const DataFilter& filter);

// The statement that refills the map theme table with the rows of one theme, matched by its
// indicator, unit and (when not empty) subgroup names, bound as ":indicator", ":unit" and
// ":subgroup" (the caller adds their values to the statement's); ordered by period, area and
// names, which fixes the order of _MapDataID. `withSourceNId` adds the source's number as a last
// column, SourceNId, for a table of _MapData's columns and that one (sources may share a name).
SelectionStatement MapDataInsert(bool withSubgroup, const DataFilter& filter, bool withSourceNId = false);

}  // namespace qv
