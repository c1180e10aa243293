// The Apply Color panel of the table wizard's options step: pick an indicator, see its three
// value ranges with their counts and colours, change the method of breaks, high-is-good, the
// minimum, maximum and decimals, recompute, and pick the three table colours.
//
// The panel works on the wizard's ColorCoding (records and table colours). The wizard embeds
// it, opens it with Open() and hears how it closed through closed(); the caption and the
// default-button roles stay the wizard's. The From and To cells are edited through an editor
// laid over the cell (a double click shows it) that lets only digits and one decimal point in.
#pragma once

#include "presentations/table/ColorRanges.h"

#include <QFrame>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::table {

class ApplyColorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit ApplyColorPanel(ColorCoding* coding, QWidget* parent = nullptr);

  // Rebuilds the records when `stale` through `rebuild` (none bound: the records as they are),
  // fills the indicator list, shows record 0 and makes the panel visible. False (panel hidden)
  // when the rebuild refused. The wizard reads its ranges on the read worker before it opens
  // the panel (OpenColorPanelOver), so the panel itself reads no database.
  bool Open(bool stale);
  void SetRebuild(std::function<bool()> rebuild) { rebuild_ = std::move(rebuild); }

  // Stores what the panel shows into the record of indicator `index`.
  void SaveColorRangesFromPanel(int index);
  // Whether OK is the panel's default button (Return presses it) while the panel is open.
  void SetOkDefault(bool on);

 signals:
  // The panel closed: by OK (colour coding goes on) or by Cancel.
  void closed(bool ok);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillIndicatorCombo();
  void ShowColorRanges(int index);
  void SetColorGridHeader();
  void ShowCellEditor(int col, int row, bool show);
  // The key allowed into a From or To cell: digits, backspace and one decimal point; 0 else.
  int FilterNumericKey(int key, const QString& text) const;
  // The table colour shown in a grid row (1 to 3) under the high-is-good shown in the panel.
  QString& RowColor(int row);

  int iColorIndicatorIndex = -1;
  int iEditRow = 0;

  QLabel* lblIndicator;
  QLabel* lblMoBreak;
  QLabel* lblHighisGood;
  QLabel* lblDecimal;
  QLabel* lblMin;
  QLabel* lblMax;
  QComboBox* cmbIndicator;
  QComboBox* cmbBreak;
  QComboBox* cmbHighIsGood;
  QLineEdit* txtMinValue;
  QLineEdit* txtMaxValue;
  QLineEdit* txtDec;
  QTableWidget* grdAddColor;
  QLineEdit* txtFill;
  QPushButton* cmdApply;
  QPushButton* cmdAddOK;
  QPushButton* cmdCancelOK;

  void IndicatorChosen(int index);
  void Apply();
  void PickColor(int row, int col);
  void Close(bool ok);
  int CurrentGridRow() const;  // 1 to 3
  int CurrentGridCol() const;
  void SetCurrentCell(int row, int col);
  QString CellText(int row, int col) const;
  void SetCellText(int row, int col, const QString& text);
  void PaintColorCells();
  // The method of breaks, high-is-good, minimum, maximum and decimals shown, into a record.
  void StoreSettings(IndicatorColorRanges& r) const;

  ColorCoding* coding_;
  std::function<bool()> rebuild_;
  bool filling_ = false;
};

// Opens the panel of a table wizard (a frmTableWizard) over its options step, making it on first
// use: the ranges are read anew on the read worker when the wizard marks them stale (the panel
// opens once they are in; a stop leaves the wizard as it was), the caption names the panel
// while it is open, and OK switches the colour coding on. The wizard's colour-panel opener.
void OpenColorPanelOver(QWidget* wizard);

}  // namespace qv::table
