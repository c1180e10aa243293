// The time period step's SQL, windowless: what the step reads of the periods and how it keeps
// _SelTimePeriod. Values always travel as bound parameters ("?" in the statements).
#pragma once

#include <QString>

namespace qv::timequeries {

// Every period of the database, restricted by the DataExists filter of the preferences ("" for none).
QString AvailablePeriods(const QString& dataExistsFilter);
// The selected periods, as the selection table holds them.
QString SelectedPeriods();
// Adds one period: its TimePeriodNId and text.
QString InsertSelectedPeriod();
// Empties the selection.
QString ClearSelectedPeriods();
// Removes `count` periods by TimePeriodNId in one statement.
QString DeleteSelectedPeriods(int count);
// Whether the indicator or the area selection has rows.
QString AnySelectedIndicator();
QString AnySelectedArea();
// The auto selection: every period with data, for the selected indicators and/or areas as asked,
// restricted by the DataExists filter; TimePeriodNId and TimePeriod.
QString PeriodsWithData(bool indicators, bool areas, const QString& dataExistsFilter);

}  // namespace qv::timequeries
