// The chart dialog.
#include "presentations/graph/frmChartDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Language.h"
#include "core/TextHelpers.h"
#include "platform/responder/Responder.h"
#include "ui/Captions.h"

namespace qv::graph {

using sheet::ChartGrouping;
using sheet::ChartType;
using sheet::LegendPosition;

// Asks the user, in a modal dialog, which chart to draw and hands the answers back as one
// ChartChoice. The table returned here is shared by both ends of that path: the constructor lists
// its captions in the type box, and Choice() uses the chosen position to look up the type,
// grouping and markers. Ask() ties the steps together by building the dialog, running it and
// reading the controls only after it was accepted.
const QList<frmChartDialog::Kind>& frmChartDialog::Kinds() {
  // Built once, on the first call, so references into it stay valid for the rest of the program.
  // It holds caption keys, not texts, so each new dialog looks its captions up afresh. Rows may
  // share a type and grouping: positions 6 and 7 are both a standard Line and differ only in
  // markers.
  static const QList<Kind> kinds = {
      {"CHART Column", ChartType::Column, ChartGrouping::Standard, false},
      {"CHART Stacked column", ChartType::Column, ChartGrouping::Stacked, false},
      {"CHART 100% column", ChartType::Column, ChartGrouping::PercentStacked, false},
      {"CHART Bar", ChartType::Bar, ChartGrouping::Standard, false},
      {"CHART Stacked bar", ChartType::Bar, ChartGrouping::Stacked, false},
      {"CHART 100% bar", ChartType::Bar, ChartGrouping::PercentStacked, false},
      {"CHART Line", ChartType::Line, ChartGrouping::Standard, false},
      {"CHART Line with markers", ChartType::Line, ChartGrouping::Standard, true},
      {"CHART Stacked line", ChartType::Line, ChartGrouping::Stacked, false},
      {"CHART Area", ChartType::Area, ChartGrouping::Standard, false},
      {"CHART Stacked area", ChartType::Area, ChartGrouping::Stacked, false},
      {"CHART Pie", ChartType::Pie, ChartGrouping::Standard, false},
      {"CHART Doughnut", ChartType::Doughnut, ChartGrouping::Standard, false},
      {"CHART Scatter", ChartType::Scatter, ChartGrouping::Standard, true},
      {"CHART Radar", ChartType::Radar, ChartGrouping::Standard, false},
  };
  return kinds;
}

// seriesInColumns only preselects one of the two series buttons; the user may change it, and
// Choice() reads the button, not this argument.
frmChartDialog::frmChartDialog(bool seriesInColumns, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChartDialog"));
  setWindowTitle(GetString(QStringLiteral("CHART Dialog")));
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  top->addLayout(form);

  cmbType = new QComboBox(this);
  cmbType->setObjectName(QStringLiteral("cmbType"));
  // Added in table order and left unsorted, because Choice() takes the position in this box as the
  // index into Kinds().
  for (const Kind& k : Kinds()) cmbType->addItem(GetString(QString::fromLatin1(k.captionKey)));
  // Each label carries an access key and is its field's buddy, so Alt with the key reaches the
  // field and a screen reader names the field by the label.
  const QString typeLabel = GetString(QStringLiteral("CHART Type"));
  cmbType->setAccessibleName(WithoutAccessKeys(typeLabel));
  form->addRow(typeLabel, cmbType);

  // Radio buttons exclude one another among siblings of one parent. The group box as parent keeps
  // this pair apart from the location pair below; with the dialog as common parent, checking one
  // pair would clear the other.
  auto* series = new QGroupBox(GetString(QStringLiteral("CHART Series in")), this);
  auto* sl = new QHBoxLayout(series);
  optRows = new QRadioButton(GetString(QStringLiteral("CHART Rows")), series);
  optColumns = new QRadioButton(GetString(QStringLiteral("CHART Columns")), series);
  optRows->setObjectName(QStringLiteral("optRows"));
  optColumns->setObjectName(QStringLiteral("optColumns"));
  (seriesInColumns ? optColumns : optRows)->setChecked(true);
  sl->addWidget(optRows);
  sl->addWidget(optColumns);
  top->addWidget(series);

  auto* titles = new QFormLayout;
  txtTitle = new QLineEdit(this);
  txtCategoryTitle = new QLineEdit(this);
  txtValueTitle = new QLineEdit(this);
  txtTitle->setObjectName(QStringLiteral("txtTitle"));
  txtCategoryTitle->setObjectName(QStringLiteral("txtCategoryTitle"));
  txtValueTitle->setObjectName(QStringLiteral("txtValueTitle"));
  const QString t1 = GetString(QStringLiteral("CHART Title")), t2 = GetString(QStringLiteral("CHART Category title")),
                t3 = GetString(QStringLiteral("CHART Value title"));
  txtTitle->setAccessibleName(WithoutAccessKeys(t1));
  txtCategoryTitle->setAccessibleName(WithoutAccessKeys(t2));
  txtValueTitle->setAccessibleName(WithoutAccessKeys(t3));
  titles->addRow(t1, txtTitle);
  titles->addRow(t2, txtCategoryTitle);
  titles->addRow(t3, txtValueTitle);
  top->addLayout(titles);

  auto* legend = new QHBoxLayout;
  chkLegend = new QCheckBox(GetString(QStringLiteral("CHART Legend")), this);
  chkLegend->setObjectName(QStringLiteral("chkLegend"));
  // Checked before the connection below is made, so no signal reaches cmbLegend; it starts
  // enabled, which already agrees with the ticked box.
  chkLegend->setChecked(true);
  cmbLegend = new QComboBox(this);
  cmbLegend->setObjectName(QStringLiteral("cmbLegend"));
  // The order must match the positions array in Choice(), which is indexed by this box's current
  // index.
  for (const char* key : {"CHART Right", "CHART Left", "CHART Top", "CHART Bottom"})
    cmbLegend->addItem(GetString(QString::fromLatin1(key)));
  cmbLegend->setAccessibleName(WithoutAccessKeys(chkLegend->text()));
  connect(chkLegend, &QCheckBox::toggled, cmbLegend, &QWidget::setEnabled);
  legend->addWidget(chkLegend);
  legend->addWidget(cmbLegend);
  top->addLayout(legend);

  auto* place = new QGroupBox(GetString(QStringLiteral("CHART Location")), this);
  auto* pl = new QVBoxLayout(place);
  optNewSheet = new QRadioButton(GetString(QStringLiteral("CHART New sheet")), place);
  optOnTable = new QRadioButton(GetString(QStringLiteral("CHART On table")), place);
  optNewSheet->setObjectName(QStringLiteral("optNewSheet"));
  optOnTable->setObjectName(QStringLiteral("optOnTable"));
  optNewSheet->setChecked(true);
  pl->addWidget(optNewSheet);
  pl->addWidget(optOnTable);
  top->addWidget(place);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
  buttons->button(QDialogButtonBox::Ok)->setText(GetString(QStringLiteral("CHART OK")));
  buttons->button(QDialogButtonBox::Cancel)->setText(GetString(QStringLiteral("CHART Cancel")));
  // The accepted and rejected signals end the dialog with the result code that Ask() tests.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(buttons);
  setTheFont(this);
}

ChartChoice frmChartDialog::Choice() const {
  ChartChoice c;
  // A combo box without a selection reports -1, which at() must not receive; max turns it into 0,
  // the plain column chart.
  const Kind& k = Kinds().at(std::max(0, cmbType->currentIndex()));
  c.type = k.type;
  c.grouping = k.grouping;
  c.markers = k.markers;
  c.seriesInColumns = optColumns->isChecked();
  // Titles of blanks alone become empty strings, the same as titles left unfilled.
  c.title = txtTitle->text().trimmed();
  c.categoryTitle = txtCategoryTitle->text().trimmed();
  c.valueTitle = txtValueTitle->text().trimmed();
  static const LegendPosition positions[] = {LegendPosition::Right, LegendPosition::Left, LegendPosition::Top,
                                             LegendPosition::Bottom};
  // The check box decides first: unticked gives None, even though the disabled list keeps its
  // selection. Ticked, index 2 gives Top, and -1 is clamped to 0, Right.
  c.legend = chkLegend->isChecked() ? positions[std::clamp(cmbLegend->currentIndex(), 0, 3)] : LegendPosition::None;
  c.newSheet = optNewSheet->isChecked();
  return c;
}

// Returns nullopt for any ending other than acceptance, so a caller can tell a cancelled dialog
// from one accepted with its defaults.
std::optional<ChartChoice> frmChartDialog::Ask(QWidget* parent, bool seriesInColumns) {
  frmChartDialog dlg(seriesInColumns, parent);
  if (responder::Exec(QStringLiteral("frmChartDialog"), &dlg) != QDialog::Accepted) return std::nullopt;
  // Read while dlg still exists; the choice is returned by value and outlives the dialog, which is
  // destroyed on return.
  return dlg.Choice();
}

}  // namespace qv::graph
