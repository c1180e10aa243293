// The labels of a layer: texts the map control draws over the layer after its features, each
// centred on its point with the layer's text symbol. They are drawn again on every redraw and in
// pictures; a picture made for printing draws them at the print size. Labels whose point lies
// outside the drawn part of the map are skipped; nothing avoids overlaps.
#pragma once

#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/Symbol.h"

class QPainter;

namespace qv::mapcontrol {

class MapTransform;

struct MapLabel {
  QString text;
  MapPoint at;  // the feature's label point (Shape::centroid)
};

struct LayerLabels {
  TextSymbol symbol;
  double printPointSize = 0;  // the font size in pictures made for printing; 0 keeps the symbol's
  std::vector<MapLabel> labels;
};

// What was drawn for one label, for those who watch the drawing.
struct DrawnLabel {
  int layer = 0;
  QString text;
  QPointF pixel;  // where its centre landed, in view pixels before any enlargement
  double pointSize = 0;
};
using LabelObserver = std::function<void(const DrawnLabel&)>;

// Draws the labels; `stop`, asked every few labels, ends the drawing when it answers true.
bool DrawLabels(QPainter& painter, const LayerLabels& labels, const MapTransform& t, bool printing, int layer,
                const LabelObserver& observer = {}, const std::function<bool()>& stop = {});

}  // namespace qv::mapcontrol
