// The metadata page: the information document (the memo column Info) of an indicator or a
// classification element, shown in the metadata sheet window.
//
// Element kinds: "IND", "GOALS", "CF", "THEMES", "SOURCES", "RIGHTS". An indicator is found by
// its global identifier when the data view asks or the lists select by indicator, else by its
// indicator-unit-subgroup number. The identifier always travels as a bound value; the numeric
// kinds take only a whole number, so no text of a list ever becomes part of a statement.
//
// A Null text, an empty one, or "NULL" in any case means "no metadata" (message "035"); a text
// of blanks only shows nothing at all; any other text is shown in the metadata sheet window,
// which the preferences subsystem builds and the program binds at start-up.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}

namespace qv {

struct InformationLookup {
  enum Outcome { NoInformation, Blank, Found };
  Outcome outcome = NoInformation;
  QString text;
  Error error;  // why there is no information, when the element could not be looked up
};

// The statement and its bound value for an element; an empty statement for an unknown kind
// or a numeric kind whose identifier is not a whole number.
struct InformationQuery {
  QString sql;
  QVariant value;
};
InformationQuery InformationQueryFor(const QString& elementId, const QString& elementKind,
                                     const QString& callerFormName, int indicatorSelectBy);

// The metadata sheet window: shows one document modally. The program's wiring binds it to the
// preferences' metadata sheet; until then a document to show gets the message "NOT YET AVAILABLE".
using MetadataSheetWindow = std::function<void(const QString& document)>;
void BindMetadataSheetWindow(MetadataSheetWindow window);

// Reads the Info of one element through `cn` and tells what to show.
InformationLookup LookUpInformation(sql::Connection& cn, const QString& elementId, const QString& elementKind,
                                    const QString& callerFormName);

// Shows the information of one element through `cn`: the metadata sheet, modally, or message
// "035". The stale "Information.htm" of the temporary folder is removed first.
void ShowInformationInBROW(sql::Connection& cn, const QString& elementId, const QString& elementKind,
                           const QString& callerFormName);

// The same through the working database's connection, as the step windows call it.
void ShowInformationInBROW(const QString& elementId, const QString& elementKind, const QString& callerFormName);

}  // namespace qv
