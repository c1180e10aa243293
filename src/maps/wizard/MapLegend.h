// The map legend: the classification settings, the legend grid as a model, its editing rules and
// its save into _MapData. The grid keeps the rows of the legend as a user reads them: row 0 the
// headings, rows 1 to N the classes lowest first, row N + 1 an empty separator, row N + 2 the
// "Missing Data" row. The view shows row 0 as its header; everything else works in these rows.
//
// The legend is the one store of classes while the user edits: Apply rebuilds it from the values
// of _MapData (read once per Apply), bound edits recount from those values, and only SaveData
// writes _MapData, with every label, colour and bound as a bound parameter and bounds read as
// numbers first.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "maps/classify/ClassificationMethod.h"
#include "maps/display/ThemeSymbols.h"
#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}

namespace qv::mapwizard {

// The entries of the method list, by name: the classification methods of the registry, in its
// order, then the two ways an edited bound moves its neighbours, under which Apply classifies
// by the method used last.
inline const QString kContinuous = QStringLiteral("Continuous");
inline const QString kDiscontinuous = QStringLiteral("Discontinuous");
QStringList BreakMethodList();
// The language text key of an entry's caption.
QString BreakMethodCaptionKey(const QString& entry);

// Shape kinds of the theme layers: 0 neither points nor polygons, 1 polygons, 2 points, 3 both.
enum ThemeShapeKind { kShapeNone = 0, kShapePolygons = 1, kShapePoints = 2, kShapeBoth = 3 };

// The settings boxes, as texts, as the user typed them.
struct LegendSettings {
  QString method = QStringLiteral("EqualCount");  // the entry of the method list, by name
  QString breakCount = QStringLiteral("4");
  QString decimals = QStringLiteral("0");
  QString minValue = QStringLiteral("0");
  QString maxValue = QStringLiteral("0");
};

struct LegendCell {
  QString text;
  std::optional<QColor> back;  // none: the grid's own background
  QColor fore = Qt::black;
  std::optional<QFont> font;
};

// What a cell press opens.
enum class LegendEditor { None, Label, LowerBound, UpperBound, Colour, FillStyle, MarkerStyle, Size };

using mapdisplay::MissingSymbol;

class MapLegend : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit MapLegend(QObject* parent = nullptr);

  LegendSettings settings;
  int themeShapeKind = kShapePolygons;  // set when the layers are loaded
  // The theme layers' features: the area code of each record (AreaCodeKey; empty for a record
  // without one). The classes, their counts and the range taken from the data hold the areas
  // drawn on the map only, and the "Missing Data" count is the records whose area has no value
  // in any class, so a selected area that is on no map takes part in neither. Without the codes,
  // or with none (a legend without a map), every value of _MapData counts and "Missing Data" is
  // `dataRecordTotal` less the classes' counts.
  std::optional<std::vector<QString>> dataAreaCodes;
  qint64 dataRecordTotal = 0;
  int decimalsApplied = 0;              // the decimals _MapData's values are rounded to
  bool loadDefaultPalette = true;       // the first Apply takes the default colours
  bool themeChanged = false;            // the range comes from the data again
  // Gives the colour cells their default colours (the default palette); where it is not set or
  // answers false (no default palette to read) the legend's own ramp does.
  std::function<bool(MapLegend&)> defaultColours;
  // Outside English: the font of the class rows' label, bound, count and size cells and of the
  // "Missing Data" row's bound and count cells, which Apply sets (none: the grid's own).
  std::optional<QFont> languageFont;
  // Cell texts of headings and of the "Missing Data" row, by key (the interface texts).
  std::function<QString(const QString& key)> text = [](const QString& key) { return key; };

  // ---- Apply -------------------------------------------------------------------------------
  // The typed number of breaks and of decimals are bounded: a legend row per class, and the
  // decimals a double still holds (the up-down buttons' own range).
  static constexpr int kMaxBreaks = 50;
  static constexpr int kMaxDecimals = 13;
  enum class ApplyOutcome {
    Done,
    NotANumber,          // message "231"
    BreaksOutOfRange,    // message "MAP BREAKS RANGE": not a whole number from 1 to kMaxBreaks
    DecimalsOutOfRange,  // message "MAP DECIMALS RANGE": not a whole number from 0 to kMaxDecimals
  };
  // Where no area the map draws has a value in the theme (the areas chosen are not on their
  // map, or have no data), there is nothing to classify: the legend holds no class, only the
  // "Missing Data" row counting every area, rather than classes that all read "0 - 0".
  ApplyOutcome Apply(sql::Connection& cn);
  bool ApplyNeeded() const;  // a setting differs from the applied ones
  void StoreAppliedSettings();
  const QString& appliedMethod() const { return appliedMethod_; }
  const QString& breakMethod() const { return breakMethod_; }  // the classification method used last

  // ---- The grid -----------------------------------------------------------------------------
  int rows() const { return int(cells_.size()); }
  int cols() const { return cols_; }
  int classCount() const { return rows() >= 3 ? rows() - 3 : 0; }
  const LegendCell& cell(int row, int col) const;
  QString cellText(int row, int col) const { return cell(row, col).text; }
  QColor colour(int row) const;  // the class colour (column 4)
  void setColourCell(int row, const QColor& colour);
  int columnWidthTwips(int col) const { return col < int(widths_.size()) ? widths_[size_t(col)] : 0; }
  // The kind of symbol column `col` holds: FillStyle, MarkerStyle, Size or None.
  LegendEditor symbolColumn(int col) const;

  // ---- Editing (only while the settings are the applied ones) --------------------------------
  LegendEditor EditorAt(int row, int col) const;
  // LeavesValues: refused as well, because the new bounds would leave a value of the map that
  // a class holds in none (the map would draw its area as without data); `leftOut()` says which.
  enum class EditOutcome { Unchanged, Refused, Changed, LeavesValues };
  // A bound entered in the bound dialog (its text as typed) for the cell at row, col.
  EditOutcome EditBound(int row, int col, const QString& entered);
  // The values the last LeavesValues refusal would have left in no class: how many, and the
  // highest of them as the legend writes a bound.
  struct LeftOut {
    int count = 0;
    QString highest;
  };
  const LeftOut& leftOut() const { return leftOut_; }
  void SetLabel(int row, const QString& text, const std::optional<QFont>& font);
  void SetColour(int row, const QColor& chosen);  // pure black is kept as RGB (0, 0, 1)
  void SetStyle(int row, int col, int code);
  bool SetSize(int row, int col, const QString& entered);  // false (nothing changes) for 0 or no number
  void SmoothColors();
  // Row `row`'s bounds set to `from` and `to`, its count taken again from the theme's values,
  // both bounds included (a palette's ranges).
  void SetRange(int row, double from, double to);
  const classify::NumberStyle& numberStyle() const { return style_; }

  // The "Missing Data" row named for what the map draws: with `hatched`, areas without a class
  // are hatched over an area beneath and the row says so. A label the user typed is kept.
  void NameMissingRow(bool hatched);

  // ---- Save ---------------------------------------------------------------------------------
  // Writes each class's label, class number, colour and symbol into _MapData, the missing-data
  // symbol first; `missing` takes the "Missing Data" row's symbol. Under kind 0 nothing is
  // written. A row whose bounds are not numbers changes nothing. The first error, if any.
  Error SaveData(sql::Connection& cn, MissingSymbol& missing);

  // QAbstractTableModel: rows 1.. of the grid; row 0 is the header.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  LegendCell& at(int row, int col);
  void setText(int row, int col, const QString& text);
  void changed(int row, int col);
  void setStyleCell(int row, int col, bool marker, int code);
  classify::ClassifySettings currentSettings() const;
  double number(const QString& text) const;
  // For each value of the theme, whether a class's bounds, as the grid shows them, hold it.
  std::vector<bool> ValuesInAClass() const;
  // The bound edit itself: the cell checked against the range and its row, the rows recounted.
  EditOutcome SetBound(int row, int col, const QString& entered);

  std::vector<std::vector<LegendCell>> cells_;
  int cols_ = 0;
  std::vector<int> widths_;
  std::vector<double> values_;  // the theme's values, ascending, as of the last Apply
  std::vector<QColor> classColours_;  // the class colours of the last legend that had classes
  classify::NumberStyle style_ = classify::NumberStyle::Current();
  LeftOut leftOut_;

  QString breakMethod_ = QStringLiteral("EqualCount");
  QString appliedMethod_;
  int appliedBreakCount_ = 0, appliedDecimals_ = 0;
  double appliedMin_ = 0, appliedMax_ = 0;
};

}  // namespace qv::mapwizard
