/*
 * Turns a record's area code into an index into one list of symbols, where slot 0 serves codes
 * without a class, and also makes colour ramps and legend swatches. Codes pass through AreaCodeKey
 * both when stored and when looked up, so the two sides match. symbolIndexes answers for a whole
 * layer at once, as DrawLayer needs it, and symbolOf for one record by the same rules. Swatches go
 * through DrawShape and so share the map's drawing code.
 */
#include "platform/mapcontrol/Renderer.h"

#include <QPainter>

#include <cmath>
#include <tuple>

#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/MapRender.h"
#include "platform/mapcontrol/ShapefileReader.h"

namespace qv::mapcontrol {

namespace {

// A property that affects the look but is not compared here would let indexOf merge two different
// symbols.
bool SameSymbol(const Symbol& a, const Symbol& b) {
  return std::tie(a.symbolType, a.style, a.color, a.size, a.outline, a.outlineColor, a.seeThrough) ==
         std::tie(b.symbolType, b.style, b.color, b.size, b.outline, b.outlineColor, b.seeThrough);
}

}  // namespace

QString AreaCodeKey(const QString& code) {
  QString key = code.trimmed();
  for (QChar& c : key)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return key;
}

FeatureRenderer::FeatureRenderer(const Symbol& single) { symbols_.push_back(single); }

int FeatureRenderer::indexOf(const Symbol& symbol) {
  // Slot 0 is skipped even when equal, because setMissingSymbol may overwrite it later and would
  // recolour a class that shared it.
  for (size_t i = 1; i < symbols_.size(); ++i)
    if (SameSymbol(symbols_[i], symbol)) return int(i);
  symbols_.push_back(symbol);
  return int(symbols_.size()) - 1;
}

void FeatureRenderer::setClassSymbol(const QString& code, const Symbol& symbol) {
  classified_ = true;
  classes_.insert(AreaCodeKey(code), indexOf(symbol));
}

void FeatureRenderer::setMissingSymbol(const Symbol& symbol) { symbols_[0] = symbol; }

// Replaces the earlier set of codes; the earlier highlight symbol stays in the list, so indexes
// already given out remain valid.
void FeatureRenderer::setHighlight(const QSet<QString>& codes, const Symbol& symbol) {
  highlighted_.clear();
  for (const QString& c : codes) highlighted_.insert(AreaCodeKey(c));
  highlight_ = indexOf(symbol);
}

QString FeatureRenderer::CodeField(const LayerData& data) {
  if (data.fieldIndex(QStringLiteral("AREAID")) >= 0) return QStringLiteral("AREAID");
  if (data.fieldIndex(QStringLiteral("ID_")) >= 0) return QStringLiteral("ID_");
  return QString();
}

// Expects a code already in AreaCodeKey form. The highlight is tested first, so it wins over a
// class.
int FeatureRenderer::indexOfCode(const QString& code) const {
  if (highlight_ >= 0 && highlighted_.contains(code)) return highlight_;
  return classes_.value(code, 0);
}

std::vector<int> FeatureRenderer::symbolIndexes(const LayerData& data) const {
  std::vector<int> out(size_t(data.recordCount()), 0);
  if (!classified_ && highlight_ < 0) return out;
  const int field = data.fieldIndex(keyField_.isEmpty() ? CodeField(data) : keyField_);
  if (field < 0) return out;
  for (int r = 0; r < data.recordCount(); ++r) out[size_t(r)] = indexOfCode(AreaCodeKey(data.cell(r, field)));
  return out;
}

// The reference points into symbols_, so a setter that adds a symbol can invalidate it.
const Symbol& FeatureRenderer::symbolOf(const LayerData& data, int record) const {
  if (!classified_ && highlight_ < 0) return symbols_[0];
  const int field = data.fieldIndex(keyField_.isEmpty() ? CodeField(data) : keyField_);
  if (field < 0 || record < 0 || record >= data.recordCount()) return symbols_[0];
  return symbols_[size_t(indexOfCode(AreaCodeKey(data.cell(record, field))))];
}

// Uses the count set beforehand; a single break gets just the first colour. With three breaks and
// red from 0 to 255, the middle has t = 0.5 and 127.5 rounds to 128.
void ClassBreaksRenderer::rampColors(quint32 first, quint32 last) {
  colors_.assign(size_t(std::max(count_, 0)), first);
  if (count_ <= 1) return;
  const QColor a = OleColor(first), b = OleColor(last);
  for (int i = 0; i < count_; ++i) {
    const double t = double(i) / (count_ - 1);
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    colors_[size_t(i)] = ToOleColor(QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())));
  }
}

quint32 ClassBreaksRenderer::symbolColor(int index) const {
  return index >= 0 && index < int(colors_.size()) ? colors_[size_t(index)] : 0;
}

QPixmap SymbolSwatch(const Symbol& symbol, const QSize& size, const QColor& background) {
  QPixmap pixmap(size);
  pixmap.fill(background);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const double w = size.width(), h = size.height();
  // A map of the swatch's own pixels: one map unit to a pixel, y up.
  const MapTransform t(MapRect::fromCorners({0, 0}, {w, h}), QSizeF(w, h));
  // Lines and squares keep 2 pixels from the edges, which leaves room for the pen's width.
  Shape shape;
  if (symbol.symbolType == kMarkerSymbol)
    shape = Shape::point({w / 2, h / 2});
  else if (symbol.symbolType == kLineSymbol)
    shape = Shape::line({QPolygonF{QPointF(2, h / 2), QPointF(w - 2, h / 2)}});
  else
    shape = Shape::rectangle(MapRect::fromCorners({2, 2}, {w - 2, h - 2}));
  DrawShape(painter, shape, symbol, t);
  return pixmap;
}

}  // namespace qv::mapcontrol
