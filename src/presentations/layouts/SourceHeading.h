// The source as the headings of a table or graph show it.
#pragma once

#include <QString>

namespace qv::sql {
class Connection;
}

namespace qv::layouts {

// The source field's expression over the selection (alias IUS): the source's name; where two
// selected sources share one name, the name followed by the source's identifier in brackets,
// so that each source's values stand on a heading of their own rather than one of them being
// lost in a cell the other fills. "IUS.Source" when no name is shared (or it cannot be told).
QString SourceHeading(sql::Connection& cn);

}  // namespace qv::layouts
