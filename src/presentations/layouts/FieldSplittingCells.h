// Which field a presentation's headings still need so that no cell holds two data rows.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "core/SelectionData.h"

namespace qv::sql {
class Connection;
}

namespace qv::layouts {

// Each field left out of a layout is tested against all the others, so two that vary only
// together (an indicator and its own unit) each look single-valued and neither joins the
// headings: their values would share one cell, all but one lost. While the placed fields still
// leave several data rows in one cell of `source`, this gives the first unplaced field with
// several values inside such a cell; -1 when no cell holds two rows or no field tells them
// apart. `fields` are the fields' expressions, `placed` says which are placed, and `never` is a
// field never to add (-1: none). A failed statement is reported under `procedure`.
int FieldSplittingCells(sql::Connection& cn, const SelectionStatement& source, const QStringList& fields,
                        const std::vector<bool>& placed, int never, const QString& procedure);

}  // namespace qv::layouts
