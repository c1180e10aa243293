// The labels of a layer: texts the map control draws over every layer's features, each centred
// on its point with the layer's text symbol, so no feature drawn later (a buffer ring) cuts one.
// They are drawn again on every redraw and in pictures; a picture made for printing draws them
// at the print size. Labels whose point lies outside the drawn part of the map are skipped, and
// so is a label that would overlap one already drawn (the top layer's are drawn first): on a map
// of many small areas the labels thin out instead of running together into a black mass.
#pragma once

#include <QPointF>
#include <QRectF>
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

// What was drawn for one label, for those who watch the drawing: each label drawn, and each
// one skipped because it would overlap one drawn before (`drawn` false).
struct DrawnLabel {
  int layer = 0;
  QString text;
  QPointF pixel;  // where its centre landed, in view pixels before any enlargement
  double pointSize = 0;
  QRectF box;  // the room its text takes, in the painter's coordinates (none for a text drawn alone)
  bool drawn = true;
};
using LabelObserver = std::function<void(const DrawnLabel&)>;

// Draws the labels that overlap none of `taken` (the boxes of the labels drawn before, in the
// painter's coordinates), adding the box of each; `stop`, asked every few labels, ends the
// drawing when it answers true. With `next`, the drawing starts at that label and, when
// stopped, leaves there the first label not drawn.
bool DrawLabels(QPainter& painter, const LayerLabels& labels, const MapTransform& t, bool printing, int layer,
                std::vector<QRectF>& taken, const LabelObserver& observer = {},
                const std::function<bool()>& stop = {}, int* next = nullptr);

}  // namespace qv::mapcontrol
