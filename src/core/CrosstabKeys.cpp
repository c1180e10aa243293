// Crosstab keys and the distinct indicator, unit and subgroup work tables.
#include "core/CrosstabKeys.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "core/WindowHooks.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv {

CrosstabWorkState& CrosstabWorkStateRef() { return OwnedState<CrosstabWorkState>(); }

namespace {

struct FieldKey {
  const char* key;         // lower case
  const char* expression;  // the numeric identifier in the crosstab query's fixed aliases
  const char* nameQuery;   // the name of one identifier
};

// Both area keys pivot on the area's number; each heading is decoded by its own name query.
const FieldKey kFieldKeys[] = {
    {"t.timeperiod", "Cstr(T.TimeperiodNID)", "SELECT DISTINCT TimePeriod FROM _SelTimePeriod WHERE TimePeriodNId = ?"},
    {"a.areaid", "cStr(A.AreaNId)", "SELECT DISTINCT AreaID FROM _SelArea WHERE AreaNId = ?"},
    {"a.areaname", "CStr(A.AreaNId)", "SELECT DISTINCT AreaName FROM _SelArea WHERE AreaNId = ?"},
    {"ius.[indicator]", "Cstr(I.IndicatorNId)", "SELECT DISTINCT [Indicator] FROM _Indicator WHERE IndicatorNId = ?"},
    {"ius.subpop", "Cstr(SP.SubpopNId)", "SELECT DISTINCT Subpop FROM _Subpop WHERE SubpopNId = ?"},
    {"ius.unit", "Cstr(U.UnitNId)", "SELECT DISTINCT Unit FROM _Unit WHERE UnitNId = ?"},
    {"ius.source", "CStr(IUS.SourceNId)", "SELECT DISTINCT Source FROM _SelIUSNId WHERE SourceNId = ?"},
};

const FieldKey* FindKey(const QString& lowerKey) {
  for (const FieldKey& k : kFieldKeys)
    if (lowerKey == QLatin1String(k.key)) return &k;
  return nullptr;
}

}  // namespace

Error CreateDistinctIUSTables(sql::Connection& connection, bool& selectionChanged) {
  if (!selectionChanged) return {};
  // The numbers are given by the work tables in name order; the crosstabs pivot on them.
  static const char* const kStatements[] = {
      "DELETE FROM _Indicator",
      ("INSERT INTO _Indicator (IndicatorGId, [Indicator]) "
       "SELECT DISTINCT IndicatorGId, [Indicator] FROM _SelIUSNId ORDER BY [Indicator]"),
      "DELETE FROM _Unit",
      "INSERT INTO _Unit (UnitGId, Unit) SELECT DISTINCT UnitGId, Unit FROM _SelIUSNId ORDER BY Unit",
      "DELETE FROM _Subpop",
      "INSERT INTO _Subpop (SubpopGId, Subpop) SELECT DISTINCT SubpopGId, Subpop FROM _SelIUSNId ORDER BY Subpop",
  };
  // The three tables are refilled together or not at all: a half refill would name the columns
  // of one selection with the numbers of another. Until a refill lands the flag stays set, so
  // the next presentation tries again.
  sql::Transaction refill(connection);
  bool done = refill.IsOpen();
  for (const char* statement : kStatements) {
    if (!done) break;
    done = connection.Execute(QLatin1String(statement));
  }
  if (done) done = refill.Commit();
  if (!done) {
    const Error failure = sql::StepFailure(connection.LastError());
    refill.Rollback();
    ReportError(failure, QStringLiteral("CreateDistinctIUSTables"), false);
    return failure;
  }
  selectionChanged = false;
  return {};
}

Error CreateDistinctIUSTables() {
  return CreateDistinctIUSTables(cnQuorSel(), CrosstabWorkStateRef().bIUSSelectionChanged);
}

QVariant GetCrosstabKeyField(QString& fieldKey) {
  fieldKey = fieldKey.toLower();
  const FieldKey* k = FindKey(fieldKey);
  return k ? QVariant(QString::fromLatin1(k->expression)) : QVariant();
}

QString DecodeCrosstabHeading(sql::Connection& connection, const QString& fieldList, const QString& heading, bool* ok) {
  if (ok) *ok = true;
  if (fieldList.isEmpty()) return QString();
  const QStringList keys = fieldList.split(kKeySeparator);
  const QStringList parts = heading.split(kHeadingSeparator);
  QStringList names;
  for (int i = 0; i < keys.size(); ++i) {
    const FieldKey* k = FindKey(keys.at(i).toLower());
    if (!k) {  // a key the layouts never write: it names nothing
      names << QString();
      continue;
    }
    bool isNumber = false;
    const qint64 id = i < parts.size() ? parts.at(i).trimmed().toLongLong(&isNumber) : 0;
    if (!isNumber) {
      if (ok) *ok = false;
      return QString();
    }
    sql::Recordset rs = connection.Query(QString::fromLatin1(k->nameQuery), {id});
    if (!rs.IsOpen() || rs.Eof()) {
      if (ok) *ok = false;
      return QString();
    }
    names << ValueText(rs.Value(0));
  }
  return names.join(kHeadingSeparator);
}

QString DecodeCrosstabHeading(const QString& fieldList, const QString& heading, bool* ok) {
  return DecodeCrosstabHeading(cnQuorSel(), fieldList, heading, ok);
}

}  // namespace qv
