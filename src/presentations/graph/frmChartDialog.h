// The chart dialog of the graph wizard: what chart to draw over the graph table.
//
// The user picks the chart type, whether the series run in rows or columns, the titles, the
// legend and where the chart goes; the chart is made only when the user confirms with OK.
// It asks through the responder under the key "frmChartDialog".
#pragma once

#include <QDialog>

#include <optional>

#include "presentations/graph/GraphChart.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace qv::graph {

class frmChartDialog : public QDialog {
  Q_OBJECT

 public:
  // `seriesInColumns` is the starting choice of the series direction.
  frmChartDialog(bool seriesInColumns, QWidget* parent = nullptr);

  // The choice the controls show now.
  ChartChoice Choice() const;

  // Shows the dialog modally; the choice on OK, nothing on Cancel or close.
  static std::optional<ChartChoice> Ask(QWidget* parent, bool seriesInColumns);

  // The chart kinds offered, in the order of the type list.
  struct Kind {
    const char* captionKey;
    sheet::ChartType type;
    sheet::ChartGrouping grouping;
    bool markers;
  };
  static const QList<Kind>& Kinds();

 private:
  QComboBox* cmbType = nullptr;
  QRadioButton* optRows = nullptr;
  QRadioButton* optColumns = nullptr;
  QLineEdit* txtTitle = nullptr;
  QLineEdit* txtCategoryTitle = nullptr;
  QLineEdit* txtValueTitle = nullptr;
  QCheckBox* chkLegend = nullptr;
  QComboBox* cmbLegend = nullptr;
  QRadioButton* optNewSheet = nullptr;
  QRadioButton* optOnTable = nullptr;
};

}  // namespace qv::graph
