// The sample database with a selection for the graph tests, and readers of the graph table.
#pragma once

#include <QStringList>

#include "SheetTestSupport.h"
#include "core/CrosstabKeys.h"
#include "dataview/DataViewFixture.h"
#include "platform/sheet/Workbook.h"
#include "presentations/graph/GraphWorkbook.h"

namespace qv::test {

// One selection of the sample: conditions on the indicator-source pairs (X the pair, IUS its
// combination), the areas (A) and the periods (T).
struct GraphSelection {
  const char* ius;
  const char* areas;
  const char* periods;
};

// Periods of one area, two indicators of one unit, subgroup and source.
inline constexpr GraphSelection kPeriodsByIndicator{"X.IUSNId IN (1, 4) AND X.SourceNId = 1", "A.AreaNId = 2", "1 = 1"};

// Made before the fixture: column widths are fitted by font metrics, which need a GUI application.
struct GuiFirst {
  GuiFirst() { sheet::test::EnsureGuiApp(); }
};

struct GraphFixture : GuiFirst, DataViewFixture {
  // On a copy of `database` of the application's data folder.
  explicit GraphFixture(const QString& database = "Sample.mdb") : DataViewFixture(QString(), database) {}
  bool Use(const GraphSelection& s) {
    const bool done = Select(s.ius, s.areas, s.periods);
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    return done;
  }
  QString Template() const { return App().sAppPath + "/Bin/Template/GraphTmp.xlsx"; }
  graph::GraphBuildInput Input(const QStringList& x, const QStringList& y) const {
    graph::GraphBuildInput in;
    in.xKeys = x;
    in.yKeys = y;
    in.templatePath = Template();
    in.folder = App().sTempPath;
    return in;
  }
};

}  // namespace qv::test
