// The data view's own state for the run: what it has taken out of the selection's data. It
// outlives the window (the favourites, the wizards and the coming map and calculation outputs
// read the filter after the view has closed) and ResetApp puts it back.
//
// The program's wiring binds CurrentDataFilter (core/SelectionData.h) to Filter(), so the
// other subsystems read the filter without including the data view.
#pragma once

#include <QList>
#include <QString>

#include "core/SelectionData.h"

namespace qv::dataview {

struct DataViewState {
  QString sRemovedDataRows;      // RowNIds the user removed from the view, "," separated
  QList<qint64> mostRecentRows;  // the rows the most-recent filter keeps; empty while it is off

  // The filter the view applies now, as every reader of the selection's data applies it.
  DataFilter Filter() const { return {DataFilter::ParseRows(sRemovedDataRows), mostRecentRows}; }
};

DataViewState& DataViewStateRef();

}  // namespace qv::dataview
