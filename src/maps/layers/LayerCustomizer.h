// The layer table of the layer customisation window (LVLayers) and what the window does with it,
// without a window: the table's filling from the map, the selected layer and the commands it
// allows, the presses on each column, the style, colour and width changes, the keep mark, the
// draw order, removal, adding a layer, Apply and OK, and the kept-layers list.
//
// Invariants: rows 0 and 1 are the two heading rows; the layer at index i of the map control's
// collection is row i + 2, and its entry in the map module's per-layer settings is entry i; every
// command changes the collection, the rows and the entries together. Exactly one layer row has a
// bold name cell: the selected layer. Symbol changes reach the map's layers at once; the map is
// redrawn only by Apply, removal and OK.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "maps/layers/MapWindowLink.h"
#include "platform/error/Error.h"

namespace qv::mapcontrol {
class MapLayer;
struct Symbol;
}  // namespace qv::mapcontrol

namespace qv::maps {

class MapLayerState;
class frmMAPBuffer;

inline constexpr int kLayerColumns = 9;
enum LayerColumn { kColName = 0, kColType, kColLabel, kColStyle, kColFill, kColWidth, kColOutline, kColKeep, kColKeepValue };

// One cell of the grid with the properties that move with a row.
struct LayerCell {
  QString text;
  QPixmap picture;
  QColor back, fore;  // invalid: the grid's default
  QString fontName;
  double fontSize = 0;  // 0: the grid's font; 1 hides the text (the type column)
  bool bold = false, italic = false;
};

// LVLayers: two heading rows, then a row per layer. Row 0 merges equal neighbouring headings.
class LayerTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Rows() const { return static_cast<int>(rows_.size()); }
  LayerCell& Cell(int row, int col) { return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  const LayerCell& Cell(int row, int col) const { return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  QString Text(int row, int col) const { return row >= 0 && row < Rows() ? Cell(row, col).text : QString(); }
  void SetHeadings(const QStringList& groups, const QStringList& columns);
  void KeepHeadingsOnly();
  void AppendRow(const std::array<LayerCell, kLayerColumns>& cells);
  void RemoveRow(int row);
  // Every cell property of the two rows, the texts without surrounding blanks.
  void ExchangeRows(int a, int b);
  void Changed(int row, int col);  // tells the view a cell changed
  // The spans of row 0: (first column, count) for each run of equal headings.
  std::vector<std::pair<int, int>> HeadingSpans() const;

 private:
  std::vector<std::array<LayerCell, kLayerColumns>> rows_{2};
};

class LayerCustomizer {
 public:
  enum class Panel { None, PointStyle, LineStyle, PolygonStyle, Width };
  struct Commands {
    bool add = true, remove = false, buffer = false, promote = false, demote = false, frame = true, apply = false;
  };

  explicit LayerCustomizer(MapWindowLink link);
  ~LayerCustomizer();

  LayerTableModel& Grid() { return grid_; }
  const MapWindowLink& Link() const { return link_; }
  MapLayerState& Entries() const;

  // The grid's current cell (as the window's view shows it).
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetCurrent(int row, int col) { row_ = row, col_ = col; }

  // Window state.
  QString sSelectedLayer;
  bool bThemeLayerSelected = false;
  QStringList sAddedLayerNames, sAddedLayerFolders;
  double BufferRadius = 0;  // the radius the buffer dialog last accepted, 0 after Cancel
  Commands cmd;
  Panel panel = Panel::None;
  QPointF panelAt;        // where the open panel shows, in the grid's pixels
  QString txtBorderWidth;  // the width panel's box
  // Opens the per-layer labels dialog for the current row (the window sets it; without it the
  // label column does nothing).
  std::function<void()> openLabelsDialog;

  // The window's opening: the kept layers added, the table filled, row 2 selected.
  Error Open();  // a kept-layers list that cannot be read, for the window to show
  void FillLayerTable();
  void SetHeadings();
  void DetermineRow();
  // A press of `button` (1 left, 2 right) on cell (`row`, `col`) at `at`; `belowRows` when it
  // lies under the last row.
  void MouseDown(int button, int row, int col, bool belowRows, QPointF at = QPointF());
  void StyleButton(Panel which, int index);
  // The width panel's OK: false (the panel stays open) for a width that is not a whole number
  // from 1 to 50.
  bool WidthOK(const QString& text);
  // The add command: the open dialog, then the layer on top; false when nothing was added.
  bool AddLayers();
  void Apply();
  // OK: Apply when pending, the kept list written. The failure to write it, for the window to show.
  Error Done();
  void Promote() { Move(-1); }
  void Demote() { Move(+1); }
  void Remove();
  QString GetLayerFolder() const;
  // The buffer command: the radius dialog, the buffer of the selected point layer written into
  // the maps folder's "Buffers" and added on top; false when nothing was added.
  bool Buffer();
  Error SaveCheckedLayers();
  // Adds the kept layers not yet on the map; a list that cannot be read is the answer (nothing added).
  Error LoadCheckedLayers();

  // The layer of a data row; null for a heading row or past the last.
  mapcontrol::MapLayer* LayerOfRow(int row) const;
  // Cell pictures, drawn from the values they show.
  static QPixmap TypePicture(int shapeType);
  static QPixmap StylePicture(int shapeType, int style);
  static QPixmap KeepPicture(bool kept);

 private:
  void Move(int d);
  void RedrawMap();
  int FindSelectedRow();
  void ColourChoice(bool outline);
  void ToggleKeep();
  void SetDefaultCell(LayerCell& cell) const;
  QString Text(const QString& key) const;

  MapWindowLink link_;
  LayerTableModel grid_;
  std::unique_ptr<frmMAPBuffer> bufferDialog_;  // kept after OK, so it shows the last radius
  int row_ = 0, col_ = 0;
};

}  // namespace qv::maps
