/*
 * Draws one layer's labels, thinning them as it goes: a text is painted only where its box meets
 * no box in the caller's list, which is shared across layers, so whoever is drawn first keeps the
 * room. A caller can stop between labels and resume later with the same list and index.
 */
#include "platform/mapcontrol/Labels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/mapcontrol/MapRender.h"

namespace qv::mapcontrol {

bool DrawLabels(QPainter& painter, const LayerLabels& labels, const MapTransform& t, bool printing, int layer,
                std::vector<QRectF>& taken, const LabelObserver& observer, const std::function<bool()>& stop,
                int* next) {
  QFont font = labels.symbol.font;
  if (printing && labels.printPointSize > 0) font.setPointSizeF(labels.printPointSize);
  painter.setFont(font);
  painter.setPen(OleColor(labels.symbol.color));
  const MapRect visible = t.visible();
  const QFontMetricsF metrics(font, painter.device());
  const int count = static_cast<int>(labels.labels.size());
  for (int i = next ? std::max(0, *next) : 0; i < count; ++i) {
    // Asked before every 64th label only (index 63, 127 and so on). The label at i is not drawn
    // yet, so it is the one to resume from.
    if (stop && ((i + 1) & 63) == 0 && stop()) {
      if (next) *next = i;
      return false;
    }
    const MapLabel& label = labels.labels[static_cast<size_t>(i)];
    if (label.text.isEmpty() || !visible.contains(label.at)) continue;
    const QPointF at = t.toPixel(label.at);
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
    // Centred on the point, as one line of the font's height.
    const double w = metrics.horizontalAdvance(label.text);
    const QRectF box(at.x() - w / 2, at.y() - metrics.height() / 2, w, metrics.height());
    if (std::any_of(taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(box); })) {
      if (observer) observer({layer, label.text, at, font.pointSizeF(), box, false});
      continue;
    }
    taken.push_back(box);
    // drawText takes the baseline, not the centre: with ascent 12 and descent 4 it lies 4 below
    // the point, so the text spans 8 above to 8 below.
    painter.drawText(QPointF(at.x() - w / 2, at.y() + (metrics.ascent() - metrics.descent()) / 2), label.text);
    if (observer) observer({layer, label.text, at, font.pointSizeF(), box, true});
  }
  return true;
}

}  // namespace qv::mapcontrol
