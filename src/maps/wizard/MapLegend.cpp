/*
 * Turns the legend settings and the values of _MapData into a grid of cells, shows that grid as a
 * table model, and writes the edited result back. Cell row 0 holds the headings, then come the
 * classes, one separator row and the row for missing data. Apply builds the grid anew; the editing
 * methods change cells of it, and SaveData reads bounds, labels, styles and sizes back from the
 * cell texts, so those texts are the state and not only its display. Bounds are read and written
 * through style_, and counts rest on values_, which is sorted ascending. Cells open for editing
 * only while the settings match those last applied.
 */
#include "maps/wizard/MapLegend.h"

#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "core/ValueFormats.h"
#include "maps/wizard/MapData.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/mapcontrol/Symbol.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Transaction.h"

namespace qv::mapwizard {

namespace {

using classify::FormatMapBound;
using classify::MapBoundValue;

// The whole number a box holds (its leading number, halves to even), kept within what an int
// holds so that a text of any size compares as a number.
int WholeNumber(const QString& text) {
  // The clamp has to come before the cast, because converting a double outside the range of an int
  // is undefined. A text of "1e12" gives 1000000000.
  return int(std::clamp(sql::vb::RoundHalfEven(sql::vb::Val(text)), -1e9, 1e9));
}

const QColor kWhite(255, 255, 255);
// The legend's own colours while no palette gives them: light to dark, grey for missing data.
const QColor kFirstColour(255, 255, 178), kLastColour(189, 0, 38), kMissingColour(192, 192, 192);
// cell() returns this by reference for a position outside the grid, so it must outlive the call.
const LegendCell kNoCell;

// The features of `codes` whose area has a value in one of the classes, both bounds included,
// the codes compared as the map compares them.
qint64 FeaturesWithData(sql::Connection& cn, const std::vector<QString>& codes,
                        const std::vector<classify::LegendClass>& classes) {
  // Area codes are gathered first and features counted afterwards, so an area drawn as several
  // features counts once for each of them.
  QSet<QString> classified;
  sql::Statement st = cn.Prepare("SELECT AreaID, DataValue FROM _MapData WHERE DataValue IS NOT NULL");
  while (st.IsValid() && st.Next()) {
    const std::optional<double> v = sql::vb::ParseNumber(st.Value(1).toString());
    if (!v) continue;
    for (const classify::LegendClass& c : classes)
      if (*v >= c.from && *v <= c.to) {
        classified.insert(mapcontrol::AreaCodeKey(st.Value(0).toString()));
        break;
      }
  }
  return qint64(std::count_if(codes.begin(), codes.end(), [&](const QString& code) {
    // A feature without a code matches no area and therefore counts as missing data.
    return !code.isEmpty() && classified.contains(code);
  }));
}

}  // namespace

QStringList BreakMethodList() { return classify::ClassificationMethodNames() << kContinuous << kDiscontinuous; }

QString BreakMethodCaptionKey(const QString& entry) {
  if (const classify::ClassificationMethod* m = classify::FindClassificationMethod(entry)) return m->captionKey();
  return entry;  // "Continuous", "Discontinuous": their own keys
}

MapLegend::MapLegend(QObject* parent) : QAbstractTableModel(parent) {}

// Text that reads as no number becomes 0 here. Where the two must be told apart, BoundNumber is
// asked directly, as Apply and ApplyNeeded do.
double MapLegend::number(const QString& text) const { return classify::BoundNumber(text, style_).value_or(0); }

const LegendCell& MapLegend::cell(int row, int col) const {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) return kNoCell;
  return cells_[size_t(row)][size_t(col)];
}

// Unlike cell(), this checks no range: the caller must already know that the row and column exist.
LegendCell& MapLegend::at(int row, int col) { return cells_[size_t(row)][size_t(col)]; }

// Model rows lie one below cell rows because the headings in cell row 0 are served by headerData.
// A change to row 0 therefore signals nothing here.
void MapLegend::changed(int row, int col) {
  if (row >= 1) emit dataChanged(index(row - 1, col), index(row - 1, col));
}

void MapLegend::setText(int row, int col, const QString& text) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) return;
  at(row, col).text = text;
  changed(row, col);
}

// A cell without a background, or a row outside the grid, gives black.
QColor MapLegend::colour(int row) const { return cell(row, 4).back.value_or(QColor(Qt::black)); }

void MapLegend::setColourCell(int row, const QColor& colour) {
  if (row < 1 || row >= rows() || cols_ < 5) return;
  at(row, 4).back = colour;
  changed(row, 4);
}

// The column count decides what the columns from 5 on hold. With points there are 7: marker, size.
// With polygons there are 6: fill only. With both there are 8: fill, marker, size. Apply,
// EditorAt, data and the setters all ask here, so a changed layout must be changed here and in the
// column numbers SaveData reads.
LegendEditor MapLegend::symbolColumn(int col) const {
  if (col == 5) return themeShapeKind == kShapePoints ? LegendEditor::MarkerStyle : LegendEditor::FillStyle;
  if (col == 6 && cols_ == 7) return LegendEditor::Size;
  if (col == 6 && cols_ == 8) return themeShapeKind == kShapeBoth ? LegendEditor::MarkerStyle : LegendEditor::Size;
  if (col == 7 && cols_ == 8) return LegendEditor::Size;
  return LegendEditor::None;
}

// The style is kept as the text of its code: data() draws a swatch from it and SaveData reads the
// number back.
void MapLegend::setStyleCell(int row, int col, bool marker, int code) {
  LegendCell& c = at(row, col);
  c.text = QString::number(code);
  if (marker) c.fore = Qt::black;
  changed(row, col);
}

// The minimum and maximum are not filled in; Apply sets them itself. A negative number of decimals
// counts as 0, and fewer than one class as 1.
classify::ClassifySettings MapLegend::currentSettings() const {
  classify::ClassifySettings s;
  s.decimals = std::max(0, WholeNumber(settings.decimals));
  s.classes = std::max(1, WholeNumber(settings.breakCount));
  s.style = style_;
  return s;
}

// ---- Apply ------------------------------------------------------------------------------------

MapLegend::ApplyOutcome MapLegend::Apply(sql::Connection& cn) {
  // Checked before anything changes: a number of classes or of decimals past the bounds would
  // build millions of rows or bounds no double holds.
  const double breaks = sql::vb::RoundHalfEven(sql::vb::Val(settings.breakCount));
  const double decimals = sql::vb::RoundHalfEven(sql::vb::Val(settings.decimals));
  // Written as a negated range so that a NaN is refused too; it would slip through separate tests
  // for too small and too large.
  if (!(breaks >= 1 && breaks <= kMaxBreaks)) return ApplyOutcome::BreaksOutOfRange;
  if (!(decimals >= 0 && decimals <= kMaxDecimals)) return ApplyOutcome::DecimalsOutOfRange;
  style_ = classify::NumberStyle::Current();
  auto shown = [this](double v) { return GetNumberFormat(QVariant(v), style_.grouped, style_.locale); };
  std::optional<double> lo = classify::BoundNumber(settings.minValue, style_);
  std::optional<double> hi = classify::BoundNumber(settings.maxValue, style_);
  if (!lo || !hi) return ApplyOutcome::NotANumber;
  settings.minValue = shown(*lo);
  settings.maxValue = shown(*hi);

  classify::ClassifySettings s = currentSettings();
  // This has to run before the values are read below. Rounding starts from Original_DataValue, so
  // going from 2 decimals to 0 and back to 2 brings the digits back.
  if (s.decimals != decimalsApplied) {
    RoundDataValues(cn, s.decimals);
    decimalsApplied = s.decimals;
  }
  // "Continuous" and "Discontinuous" are ways of editing and not calculations, so choosing one
  // keeps the last real method, and the classes are still worked out by that.
  if (classify::FindClassificationMethod(settings.method)) breakMethod_ = settings.method;

  // With feature codes at hand only the areas drawn on the map are classed; without them, or with
  // an empty list, every numeric value is.
  values_ = dataAreaCodes && !dataAreaCodes->empty() ? ReadMapValues(cn, *dataAreaCodes) : ReadMapValues(cn);
  // Two zeros in the boxes stand for a range not yet given, and a new theme drops the range of the
  // old one. In both cases the range comes from the data, and stays 0 to 0 when there are no
  // values.
  if ((*lo == 0 && *hi == 0) || themeChanged) {
    if (themeChanged) {
      lo = hi = 0.0;
      settings.minValue = settings.maxValue = QStringLiteral("0");
    }
    // values_ is ascending, so its ends are the smallest and the greatest value.
    if (!values_.empty()) {
      lo = values_.front();
      hi = values_.back();
      settings.minValue = shown(*lo);
      settings.maxValue = shown(*hi);
    }
  }
  s.min = classify::RoundHalfEven(*lo, s.decimals);
  s.max = classify::RoundHalfEven(*hi, s.decimals);
  // Equal ends pass. A maximum below the minimum ends here, with the grid cells still as they
  // were.
  if (*hi < *lo) return ApplyOutcome::NotANumber;

  // Colours carried over: every class colour when the number of classes stays, else the ends.
  // A legend without classes (no value on the map) keeps those of the last one that had them.
  const int n = values_.empty() ? 0 : s.classes;
  bool sameCount = WholeNumber(settings.breakCount) == appliedBreakCount_;
  std::vector<QColor> saved;
  QColor first(Qt::black), last(Qt::black), missing(Qt::black);
  if (cols_ >= 5 && rows() >= 3) {
    // Three rows are no classes: headings, separator and missing data. A grid of 7 rows thus has
    // its class colours in rows 1 to 4.
    for (int r = 1; r <= rows() - 3; ++r) saved.push_back(colour(r));
    if (saved.empty()) saved = classColours_;
    first = saved.empty() ? kFirstColour : saved.front();
    last = saved.empty() ? kLastColour : saved.back();
    // With no earlier class colours there is nothing to carry over row by row, so the two end
    // colours are used and the rest is ramped.
    sameCount = sameCount && !saved.empty();
    missing = colour(rows() - 1);
  }
  if (!saved.empty()) classColours_ = saved;

  const std::vector<classify::LegendClass> classes =
      n == 0 ? std::vector<classify::LegendClass>{}
             : classify::FindClassificationMethod(breakMethod_)->calculateBreaks(values_, s);

  // The number of rows and columns may both change, so views must drop their indexes until the
  // reset ends.
  beginResetModel();
  cols_ = themeShapeKind == kShapePolygons ? 6 : themeShapeKind == kShapePoints ? 7 : 8;
  // Four classes give 7 rows: headings in 0, classes in 1 to 4, the separator in 5 and missing
  // data in 6.
  cells_.assign(size_t(n) + 3, std::vector<LegendCell>(size_t(cols_)));
  widths_.assign(size_t(cols_), 0);
  widths_[1] = widths_[2] = 1100;
  widths_[3] = widths_[4] = 800;
  if (cols_ == 6) widths_[5] = 750;
  if (cols_ == 7) widths_[5] = 650, widths_[6] = 850;
  if (cols_ == 8) widths_[5] = 900, widths_[6] = 550, widths_[7] = 800;
  // The count heading has a key of its own: "Count" elsewhere names the command that counts.
  const char* heads[] = {"Legend", "From", "To", "MAP COUNT", "COMM_Color"};
  for (int c = 0; c < 5; ++c) at(0, c).text = text(QString::fromLatin1(heads[c]));
  for (int c = 5; c < cols_; ++c) {
    const LegendEditor e = symbolColumn(c);
    at(0, c).text = text(e == LegendEditor::FillStyle   ? QStringLiteral("Polygon")
                         : e == LegendEditor::MarkerStyle ? QStringLiteral("Point")
                                                          : QStringLiteral("Size"));
  }

  // `size` is passed by reference so that it grows from row to row: with one size column the
  // classes get 4, 6, 8 and so on. The missing-data row has a fixed 5 and leaves the counter
  // alone.
  auto symbolCells = [&](int row, bool missingRow, int& size) {
    for (int c = 5; c < cols_; ++c) {
      const LegendEditor e = symbolColumn(c);
      if (e == LegendEditor::Size) {
        at(row, c).text = missingRow ? QStringLiteral("5") : QString::number(size);
        if (!missingRow) size += 2;
      } else {
        setStyleCell(row, c, e == LegendEditor::MarkerStyle, 0);
      }
    }
  };
  int size = 4;
  for (int i = 1; i <= n; ++i) {
    const classify::LegendClass& k = classes[size_t(i) - 1];
    at(i, 0).text = k.label;
    at(i, 1).text = k.fromText;
    at(i, 2).text = k.toText;
    at(i, 3).text = k.countText;
    symbolCells(i, false, size);
  }
  const int missingRow = n + 2;
  symbolCells(missingRow, true, size);

  if (sameCount) {
    // The colours kept from an earlier legend may be fewer than the classes; rows beyond them
    // become black.
    for (int r = 1; r <= n; ++r) at(r, 4).back = r - 1 < int(saved.size()) ? saved[size_t(r) - 1] : QColor(Qt::black);
    at(missingRow, 4).back = missing;
  } else if (n > 0) {
    // Only the ends have a colour yet; the rows between stay black until SmoothColors fills them.
    // With a single class both ends are row 1, and the last colour stays.
    for (int r = 1; r <= n; ++r) at(r, 4).back = QColor(Qt::black);
    at(1, 4).back = first;
    at(n, 4).back = last;
    at(missingRow, 4).back = missing;
  } else {
    at(missingRow, 4).back = missing;
  }
  for (int c : {0, 1, 2, 4}) at(n + 1, c).back = kWhite;
  at(missingRow, 0).text = text(QStringLiteral("Missing Data"));
  // With feature codes the count is of features: 10 on the map with 7 in a class leave 3 missing.
  // Otherwise it is derived from the total number of records.
  const qint64 missingCount = dataAreaCodes ? qint64(dataAreaCodes->size()) - FeaturesWithData(cn, *dataAreaCodes, classes)
                                            : classify::MissingCount(dataRecordTotal, classes);
  at(missingRow, 3).text = shown(double(missingCount));
  // Style columns are left out because they show swatches in place of text. A layout without a
  // size column gives -1, which matches no column.
  if (languageFont) {
    // The language's own font where the legend shows its words and numbers.
    const int sizeCol = themeShapeKind == kShapePoints ? 6 : themeShapeKind == kShapeBoth ? 7 : -1;
    for (int r = 1; r <= rows() - 2; ++r)
      for (int c = 0; c < cols_; ++c)
        if (c <= 3 || c == sizeCol) at(r, c).font = languageFont;
    for (int c = 1; c <= 3; ++c) at(missingRow, c).font = languageFont;
  }
  endResetModel();

  if (!sameCount) {
    // The grid now matches the settings, so the ramp between the ends applies.
    const int applied = appliedBreakCount_;
    appliedBreakCount_ = n;
    SmoothColors();
    appliedBreakCount_ = applied;
  }
  // The callback may colour the legend itself. If it is not set or answers false, the built-in end
  // colours and the grey are laid down and the classes between are ramped.
  if (loadDefaultPalette) {
    if (!defaultColours || !defaultColours(*this)) {
      if (n > 0) {
        at(1, 4).back = kFirstColour;
        at(n, 4).back = kLastColour;
      }
      at(missingRow, 4).back = kMissingColour;
      SmoothColors();
    }
    emit dataChanged(index(0, 4), index(rowCount() - 1, 4));
  }
  // This comes last because it makes ApplyNeeded answer false, which opens the cells for editing.
  // An Apply that returned early does not get here, so changed settings still count as not
  // applied.
  StoreAppliedSettings();
  return ApplyOutcome::Done;
}

// Switches between the two standard wordings only. A label the user has typed matches neither and
// is kept.
void MapLegend::NameMissingRow(bool hatched) {
  if (rows() < 3) return;
  const QString plain = text(QStringLiteral("Missing Data")), named = text(QStringLiteral("MAP MISSING HATCHED"));
  QString& label = at(rows() - 1, 0).text;
  if (label != plain && label != named) return;
  label = hatched ? named : plain;
  emit dataChanged(index(rows() - 2, 0), index(rows() - 2, 0));
}

void MapLegend::StoreAppliedSettings() {
  appliedMethod_ = settings.method;
  appliedBreakCount_ = WholeNumber(settings.breakCount);
  appliedDecimals_ = WholeNumber(settings.decimals);
  appliedMin_ = number(settings.minValue);
  appliedMax_ = number(settings.maxValue);
}

// Bounds are compared as numbers, so the same number spelled differently calls for no new Apply,
// while a text that is no number does. The method is compared by its name.
bool MapLegend::ApplyNeeded() const {
  const std::optional<double> lo = classify::BoundNumber(settings.minValue, style_);
  const std::optional<double> hi = classify::BoundNumber(settings.maxValue, style_);
  return settings.method != appliedMethod_ || WholeNumber(settings.breakCount) != appliedBreakCount_ ||
         WholeNumber(settings.decimals) != appliedDecimals_ || !lo || *lo != appliedMin_ || !hi ||
         *hi != appliedMax_;
}

// ---- Editing ----------------------------------------------------------------------------------

LegendEditor MapLegend::EditorAt(int row, int col) const {
  // Settings changed but not applied lock the whole grid, since its rows no longer belong to them.
  if (ApplyNeeded() || rows() < 3 || row < 1 || row >= rows() || col < 0 || col >= cols_) return LegendEditor::None;
  const int n = classCount();
  // The separator row has nothing to edit, and the missing-data row below it has no bounds or
  // count.
  if (row == n + 1) return LegendEditor::None;
  if (row == n + 2 && col >= 1 && col <= 3) return LegendEditor::None;
  switch (col) {
    case 0: return LegendEditor::Label;
    case 1: return settings.method == kDiscontinuous ? LegendEditor::LowerBound : LegendEditor::None;
    // Under "Continuous" only upper bounds open, because SetBound derives the lower bounds of the
    // following classes from them. Under a calculated method neither bound opens.
    case 2:
      return settings.method == kContinuous || settings.method == kDiscontinuous ? LegendEditor::UpperBound
                                                                                 : LegendEditor::None;
    case 3: return LegendEditor::None;
    case 4: return LegendEditor::Colour;
    default: return symbolColumn(col);
  }
}

// The answer runs parallel to values_, one flag for each value, so that EditBound can compare the
// state before and after an edit. The binary searches need values_ ascending.
std::vector<bool> MapLegend::ValuesInAClass() const {
  std::vector<bool> held(values_.size(), false);
  for (int r = 1; r <= classCount(); ++r) {
    const std::optional<double> from = classify::BoundNumber(cellText(r, 1), style_);
    const std::optional<double> to = classify::BoundNumber(cellText(r, 2), style_);
    if (!from || !to) continue;
    // Both bounds included, as the counts and the save take them.
    const auto first = std::lower_bound(values_.begin(), values_.end(), *from);
    const auto last = std::upper_bound(values_.begin(), values_.end(), *to);
    // If a lower bound exceeds its upper one, `first` can lie past `last`. The `<` then ends the
    // loop at once, where `!=` would run off the end.
    for (auto v = first; v < last; ++v) held[size_t(v - values_.begin())] = true;
  }
  return held;
}

// Makes the edit, then undoes it if a value has lost its class. With the values 1, 5 and 9 and a
// first class of 1 to 5, raising its lower bound to 2 leaves 1 in no class: the edit is taken back
// and leftOut_ says one value, the highest being 1.
MapLegend::EditOutcome MapLegend::EditBound(int row, int col, const QString& entered) {
  // A class bound moves values between classes, never out of every class: the map would draw an
  // area with a value as one without data, and the legend would count it nowhere.
  const std::vector<std::vector<LegendCell>> before = cells_;
  // Values that lay in no class before the edit are not held against it.
  const std::vector<bool> heldBefore = ValuesInAClass();
  const QString text = cellText(row, col);
  const EditOutcome outcome = SetBound(row, col, entered);
  if (outcome != EditOutcome::Changed) return outcome;
  const std::vector<bool> held = ValuesInAClass();
  LeftOut out;
  for (size_t i = 0; i < held.size(); ++i)
    if (heldBefore[i] && !held[i]) {
      ++out.count;
      // values_ ascends, so the last value written here is the highest one left out.
      out.highest = FormatMapBound(values_[i], currentSettings().decimals, style_);
    }
  if (out.count == 0) return outcome;
  // All cells are restored and not just the edited one, because a "Continuous" edit also rewrites
  // the rows that follow. The signal for the whole grid below is needed for the same reason.
  cells_ = before;
  setText(row, col, GetNumberFormat(QVariant(number(text)), style_.grouped, style_.locale));
  emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1));
  leftOut_ = out;
  return EditOutcome::LeavesValues;
}

// Writes a bound with the label and count that depend on it, but does not look for values left
// without a class; EditBound does that around this call. A refused number puts the old one back in
// the cell.
MapLegend::EditOutcome MapLegend::SetBound(int row, int col, const QString& entered) {
  const LegendEditor editor = EditorAt(row, col);
  if (editor != LegendEditor::LowerBound && editor != LegendEditor::UpperBound) return EditOutcome::Unchanged;
  const std::optional<double> n = classify::BoundNumber(entered, style_);
  if (!n) return EditOutcome::Unchanged;  // the dialog takes numbers only
  auto shown = [this](double v) { return GetNumberFormat(QVariant(v), style_.grouped, style_.locale); };
  const classify::ClassifySettings s = currentSettings();
  const int d = s.decimals;
  auto fmt = [&](double v) { return FormatMapBound(v, d, style_); };
  auto countText = [&](double from, double to) { return shown(double(classify::CountBetween(values_, from, to))); };
  const QString before = cellText(row, col);
  const double minBox = number(settings.minValue), maxBox = number(settings.maxValue);
  const QString written = shown(*n);

  if (editor == LegendEditor::LowerBound) {
    const double to = number(cellText(row, 2));
    if (*n == number(before)) return EditOutcome::Unchanged;
    // A lower bound must stay between the minimum and maximum boxes and not pass its own upper
    // bound; being equal to either is allowed.
    if (*n > maxBox || *n < minBox || *n > to) {
      setText(row, col, shown(number(before)));
      return EditOutcome::Refused;
    }
    setText(row, 1, written);
    setText(row, 0, fmt(*n) + QStringLiteral(" - ") + fmt(to));
    setText(row, 3, countText(*n, to));
    return EditOutcome::Changed;
  }

  const double from = number(cellText(row, 1));
  if (written == before) return EditOutcome::Unchanged;
  if (*n > maxBox || *n < minBox || *n < from) {
    setText(row, col, shown(number(before)));
    return EditOutcome::Refused;
  }
  setText(row, 2, fmt(*n));
  // Label and count use the bound as rounded to the legend's decimals, so they agree with what the
  // cell shows and with what is later read back from it.
  const double newTo = MapBoundValue(*n, d);
  setText(row, 0, fmt(from) + QStringLiteral(" - ") + fmt(newTo));
  setText(row, 3, countText(from, newTo));
  const int classes = classCount();
  // Under "Discontinuous" the other classes stay as they are, and the last class has none after it
  // to adjust.
  if (settings.method == kDiscontinuous || row >= classes) return EditOutcome::Changed;

  // Continuous: the following classes share what is left up to the maximum.
  const double dMax = classify::RoundHalfEven(maxBox, d);
  const double step = classify::StepOf(d);
  double w = 0;
  if (dMax - newTo != 0) {
    const double q = (dMax - newTo) / (classes - row);
    // With whole numbers a share below 1 is raised to 1, so that rounding cannot make the width 0:
    // 2 left over for 4 classes gives 0.5, taken as 1.
    w = (q < 1 && d == 0) ? 1 : q;
  }
  w = MapBoundValue(w, d);
  double c = newTo;
  // With no decimals, a step of 1, a maximum of 100 and class 2 of 5 now ending at 40, the width
  // is 60 / 3 = 20 and the classes become 41 - 61, 62 - 82 and 83 - 100.
  for (int i = row + 1; i <= classes; ++i) {
    c = c + step > dMax ? dMax : c + step;
    // The last class ends at the maximum whatever the width. If the range is used up sooner, the
    // remaining classes run from the maximum to the maximum.
    const double u = i == classes ? dMax : (c + w <= dMax ? c + w : dMax);
    if (u == dMax && c > dMax) c = dMax;
    setText(i, 0, fmt(c) + QStringLiteral(" - ") + fmt(u));
    setText(i, 1, fmt(c));
    setText(i, 2, fmt(u));
    // Counted between the bounds the row shows (c + step may lie a hair beside its text).
    setText(i, 3, countText(MapBoundValue(c, d), MapBoundValue(u, d)));
    c = MapBoundValue(std::min(c + w, dMax), d);
  }
  return EditOutcome::Changed;
}

void MapLegend::SetRange(int row, double from, double to) {
  if (row < 1 || row >= rows() || cols_ < 4) return;
  // The bounds take the legend's number form (its decimals), and the count the bounds shown.
  const int d = currentSettings().decimals;
  const double low = MapBoundValue(from, d), high = MapBoundValue(to, d);
  setText(row, 1, FormatMapBound(low, d, style_));
  setText(row, 2, FormatMapBound(high, d, style_));
  setText(row, 3, GetNumberFormat(QVariant(double(classify::CountBetween(values_, low, high))), style_.grouped, style_.locale));
}

// Without a font the cell keeps the one it has.
void MapLegend::SetLabel(int row, const QString& label, const std::optional<QFont>& font) {
  if (row < 1 || row >= rows() || cols_ < 1) return;
  at(row, 0).text = label;
  if (font) at(row, 0).font = font;
  changed(row, 0);
}

void MapLegend::SetColour(int row, const QColor& chosen) {
  QColor c = chosen;
  // Pure black is stored as (0, 0, 1), which keeps a chosen colour distinct from the black that
  // colour() gives for a cell without one.
  if (c.red() == 0 && c.green() == 0 && c.blue() == 0) c = QColor(0, 0, 1);
  setColourCell(row, c);
}

void MapLegend::SetStyle(int row, int col, int code) {
  const LegendEditor e = symbolColumn(col);
  // symbolColumn also serves as the column check here, as it gives None for columns without a
  // symbol.
  if (row < 1 || row >= rows() || (e != LegendEditor::FillStyle && e != LegendEditor::MarkerStyle)) return;
  setStyleCell(row, col, e == LegendEditor::MarkerStyle, code);
}

bool MapLegend::SetSize(int row, int col, const QString& entered) {
  if (row < 1 || row >= rows() || symbolColumn(col) != LegendEditor::Size) return false;
  // Text without a leading number reads as 0 and is refused as well. Accepted text is kept as
  // typed and rounded only by SaveData, where "4.5" is saved as 4.
  if (sql::vb::Val(entered) == 0) return false;
  setText(row, col, entered);
  return true;
}

void MapLegend::SmoothColors() {
  const int n = WholeNumber(settings.breakCount);
  // The class count in the settings must match the grid, or the ramp would be spread over the
  // wrong rows. With one or two classes there is nothing between the ends.
  if (cols_ < 5 || n != classCount() || n <= 2) return;
  mapcontrol::ClassBreaksRenderer ramp;
  ramp.setBreakCount(n);
  ramp.rampColors(mapcontrol::ToOleColor(colour(1)), mapcontrol::ToOleColor(colour(n)));
  // The renderer numbers its symbols from 0 and the classes start at row 1, so with 5 classes rows
  // 2 to 4 take symbols 1 to 3. The end rows keep their own colours.
  for (int i = 2; i <= n - 1; ++i) at(i, 4).back = mapcontrol::OleColor(ramp.symbolColor(i - 1));
  emit dataChanged(index(1, 4), index(n - 2, 4));
}

// ---- Save -------------------------------------------------------------------------------------

Error MapLegend::SaveData(sql::Connection& cn, MissingSymbol& missing) {
  if (rows() < 3 || cols_ < 5) return {};
  const int kind = themeShapeKind;
  sql::Transaction guard(cn);
  Error first;
  QString previousLabel;
  // The order from the bottom up matters. The missing-data row comes first because its update
  // touches every record. Among the classes the upper ones are written first, so a value of 20
  // shared by 10 - 20 and 20 - 30 ends up in the lower class.
  for (int i = rows() - 1; i >= 1; --i) {
    // A blank label takes the one from the row below, which this upward loop has just passed.
    const QString label = cellText(i, 0).trimmed().isEmpty() ? previousLabel : cellText(i, 0);
    previousLabel = label;
    const qint64 color = qint64(mapcontrol::ToOleColor(cell(i, 4).back.value_or(QColor(Qt::black))));
    int fill = 0, marker = 0, size = 0;
    auto code = [&](int col, int top) {
      // A code above the highest one allowed for the column falls back to style 0; fractions are
      // cut downwards, so "2.7" gives 2.
      const int v = int(std::floor(sql::vb::Val(cellText(i, col))));
      return v > top ? 0 : v;
    };
    auto sizeAt = [&](int col) { return int(sql::vb::RoundHalfEven(sql::vb::Val(cellText(i, col)))); };
    if (kind == kShapePoints)
      marker = code(5, 3);
    else
      fill = code(5, 10);
    if (cols_ >= 7) {
      if (kind == kShapeBoth)
        marker = code(6, 3);
      else
        size = sizeAt(6);
    }
    if (cols_ == 8) size = sizeAt(7);

    // The placeholders are positional, so each piece added to `tail` needs its values added to
    // `params` in the same order.
    QString tail;
    QVariantList params;
    if (kind == kShapePolygons || kind == kShapeBoth) {
      tail += QStringLiteral(", PStyle = ?");
      params << fill;
    }
    if (kind == kShapePoints || kind == kShapeBoth) {
      tail += QStringLiteral(", Style = ?, [Size] = ?");
      params << marker << size;
    }

    if (i == rows() - 1) {
      missing.color = quint32(color);
      if (kind != kShapePoints) missing.fillStyle = fill;
      if (kind == kShapePoints || kind == kShapeBoth) missing.markerStyle = marker;
      if (kind != kShapePolygons) missing.size = size;
      // Without a shape kind only `missing` is filled in; no record is changed.
      if (kind == kShapeNone) continue;
      // Every area takes the missing-data symbol and no class first; the classes then claim
      // theirs, so a value that has left every class is drawn as missing, as the legend counts it.
      params.prepend(color);
      if (!cn.Execute("UPDATE _MapData SET [Color] = ?, BreakValue = 0" + tail, params) && first.ok())
        first = cn.LastError();
      continue;
    }
    if (kind == kShapeNone) continue;
    const std::optional<double> from = classify::BoundNumber(cellText(i, 1), style_);
    const std::optional<double> to = classify::BoundNumber(cellText(i, 2), style_);
    if (!from || !to) continue;  // the separator row, or bounds that are no numbers
    // The order follows the statement: label, class number, colour, the symbol columns, then the
    // two bounds. Classes are numbered from 1, as BreakValue 0 marks missing data.
    params = QVariantList{label, i, color} + params + QVariantList{*from, *to};
    // DataValue is text, so it is converted before comparing; as text "10" would come before "9".
    // A null value meets no condition and keeps the missing-data symbol.
    if (!cn.Execute("UPDATE _MapData SET [Label] = ?, BreakValue = ?, [Color] = ?" + tail +
                        " WHERE CDbl(DataValue) >= ? AND CDbl(DataValue) <= ?",
                    params) &&
        first.ok())
      first = cn.LastError();
  }
  // An error in one row does not stop the others, and the first one met is the one returned.
  if (!guard.Commit() && first.ok()) first = cn.LastError();
  if (!first.ok()) first.procedure = QStringLiteral("SaveData");
  return first;
}

// ---- Model ------------------------------------------------------------------------------------

int MapLegend::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : std::max(0, rows() - 1); }
int MapLegend::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

// A style cell shows a swatch in place of its code: the display text is empty, the code moves to
// the tooltip, and the user role gives the raw text for every cell.
QVariant MapLegend::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1, col = index.column();
  const LegendCell& c = cell(row, col);
  const LegendEditor e = col >= 5 ? symbolColumn(col) : LegendEditor::None;
  const bool styleCell = (e == LegendEditor::FillStyle || e == LegendEditor::MarkerStyle) && !c.text.isEmpty();
  switch (role) {
    case Qt::DisplayRole: return styleCell ? QVariant() : QVariant(c.text);
    case Qt::UserRole: return c.text;
    case Qt::ToolTipRole: return styleCell ? QVariant(c.text) : QVariant();
    case Qt::BackgroundRole: return c.back ? QVariant(*c.back) : QVariant();
    case Qt::ForegroundRole: return c.fore;
    case Qt::FontRole: return c.font ? QVariant(*c.font) : QVariant();
    case Qt::DecorationRole: {
      if (!styleCell) return {};
      mapcontrol::Symbol symbol;
      symbol.symbolType = e == LegendEditor::MarkerStyle ? mapcontrol::kMarkerSymbol : mapcontrol::kFillSymbol;
      symbol.style = c.text.toInt();
      // The swatch shows the style alone: it has a fixed black and a fixed size, whatever colour
      // and size the row has.
      symbol.color = 0;
      symbol.size = 9;
      return mapcontrol::SymbolSwatch(symbol, QSize(28, 14));
    }
    default: return {};
  }
}

QVariant MapLegend::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // The headings live in cell row 0, which the model does not count among its rows.
  QString t = cellText(0, section);
  t.remove(QLatin1Char('&'));
  return t;
}

}  // namespace qv::mapwizard
