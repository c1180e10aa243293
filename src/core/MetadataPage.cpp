// The metadata page; see MetadataPage.h.
#include "core/MetadataPage.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/WindowHooks.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv {

namespace {
// Empty until the first BindMetadataSheetWindow; a later binding replaces the one before.
// ShowInformationInBROW tests it before the call.
MetadataSheetWindow& SheetWindow() {
  static MetadataSheetWindow window;
  return window;
}
}  // namespace

void BindMetadataSheetWindow(MetadataSheetWindow window) { SheetWindow() = std::move(window); }

// Chooses the SQL by kind, compared without case, and pairs it with the one value that
// LookUpInformation binds to its "?", so the identifier never becomes part of the SQL text. An
// empty sql means there is no query: the kind is unknown, or an identifier that must be a number
// did not parse.
InformationQuery InformationQueryFor(const QString& elementId, const QString& elementKind,
                                     const QString& callerFormName, int indicatorSelectBy) {
  const QString kind = elementKind.toUpper();
  auto text = [&](const char* sql) { return InformationQuery{QString::fromLatin1(sql), elementId}; };
  // Numbers come from list keys; anything that is not a whole number finds nothing.
  auto number = [&](const char* sql) {
    // " 42 " gives 42; "4x" and "" leave ok false and give the empty query.
    bool ok = false;
    const qlonglong n = elementId.trimmed().toLongLong(&ok);
    return ok ? InformationQuery{QString::fromLatin1(sql), n} : InformationQuery{};
  };
  if (kind == QLatin1String("IND")) {
    // The data view hands over the indicator's global identifier whatever the lists select by.
    if (callerFormName.toUpper() == QLatin1String("FRMDATA") || indicatorSelectBy == 0)
      return text("SELECT Info FROM [Indicator] WHERE IndicatorGId = ?");
    // Here the identifier is an IUSNId number, so the join leads from that row to the text of its
    // indicator.
    return number(
        "SELECT I.Info FROM [Indicator] AS I INNER JOIN Indicator_Unit_Subpop AS IUS "
        "ON I.IndicatorGId = IUS.IndicatorGId WHERE IUS.IUSNId = ?");
  }
  if (kind == QLatin1String("GOALS")) return text("SELECT Info FROM GoalLabel3 WHERE GoalLabel3GId = ?");
  if (kind == QLatin1String("CF")) return text("SELECT Info FROM CF WHERE CFGId = ?");
  if (kind == QLatin1String("THEMES")) return text("SELECT Info FROM Theme WHERE ThemeGId = ?");
  if (kind == QLatin1String("SOURCES")) return number("SELECT Info FROM Source WHERE SourceNId = ?");
  if (kind == QLatin1String("RIGHTS")) return text("SELECT Info FROM ConventionLabel3 WHERE ConventionLabel3GId = ?");
  return {};
}

// Shows no message itself: a failure comes back in result.error, while an element without a row or
// a text comes back with no error set. ShowInformationInBROW tells the two apart by that.
InformationLookup LookUpInformation(sql::Connection& cn, const QString& elementId, const QString& elementKind,
                                    const QString& callerFormName) {
  InformationLookup result;
  const InformationQuery q = InformationQueryFor(elementId, elementKind, callerFormName, PrefsRef().lIndicatorSelectBy);
  if (q.sql.isEmpty()) {
    result.error = Error(kErrInvalidArgument,
                         QStringLiteral("No metadata query for ") + elementKind + QStringLiteral(" ") + elementId);
    return result;
  }
  sql::Recordset rs = cn.Query(q.sql, {q.value});
  if (!rs.IsOpen()) {
    result.error = Error(rs.LastError().code, rs.LastError().description);
    return result;
  }
  if (rs.Bof() || rs.Eof()) return result;
  const QVariant info = rs.Value(0);
  const QString text = info.toString();
  // The word "NULL" counts as no text in upper or lower case, but it is compared untrimmed: "null"
  // returns here, " null " is Found, and three spaces are Blank.
  if (info.isNull() || text.isEmpty() || text.toUpper() == QLatin1String("NULL")) return result;
  result.outcome = text.trimmed().isEmpty() ? InformationLookup::Blank : InformationLookup::Found;
  result.text = text;
  return result;
}

void ShowInformationInBROW(sql::Connection& cn, const QString& elementId, const QString& elementKind,
                           const QString& callerFormName) {
  // The removal comes before the lookup, so it does not depend on the outcome.
  const QString stale = App().sTempPath + QStringLiteral("/Information.htm");
  if (fs::FileExists(stale)) fs::RemoveFile(stale);
  const InformationLookup found = LookUpInformation(cn, elementId, elementKind, callerFormName);
  switch (found.outcome) {
    case InformationLookup::Found:
      // With no window bound, the text found is not shown and a message stands in for it.
      if (SheetWindow())
        SheetWindow()(found.text);
      else
        ShowMessageBox(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation);
      break;
    // A text of white space alone brings up neither the window nor a message.
    case InformationLookup::Blank: break;
    case InformationLookup::NoInformation:
      // An element that could not be looked up has no information to show either; the user is
      // told so once, and why is recorded.
      if (found.error.ok())
        ShowMessageBox(QStringLiteral("035"), msg::kOK, msg::kInformation);
      else
        ReportFailure({found.error, QStringLiteral("ShowInformationInBROW"), QStringLiteral("035"), msg::kInformation});
      break;
  }
}

void ShowInformationInBROW(const QString& elementId, const QString& elementKind, const QString& callerFormName) {
  ShowInformationInBROW(cnQuorSel(), elementId, elementKind, callerFormName);
}

}  // namespace qv
