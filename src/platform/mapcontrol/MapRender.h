// Drawing map layers, shapes and texts onto a painter, for the map control and for pictures.
//
// The painter's own transform holds only the picture's enlargement; MapTransform places an
// extent centred in a view at one scale for both axes, so the map is never distorted. Features
// whose box lies outside the view are skipped. Line widths and marker sizes are in view pixels,
// so they grow with the enlargement.
#pragma once

#include <QPainter>
#include <QSizeF>
#include <QTransform>

#include <functional>

#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/ShapefileReader.h"
#include "platform/mapcontrol/Symbol.h"

namespace qv::mapcontrol {

class MapTransform {
 public:
  MapTransform(const MapRect& extent, const QSizeF& viewPixels);
  QPointF toPixel(const MapPoint& p) const { return {cx_ + (p.x - mx_) * scale_, cy_ - (p.y - my_) * scale_}; }
  MapPoint toMap(const QPointF& pixel) const {
    return {mx_ + (pixel.x() - cx_) / scale_, my_ - (pixel.y() - cy_) / scale_};
  }
  double scale() const { return scale_; }  // pixels per map unit
  QTransform transform() const;            // map units to view pixels
  MapRect visible() const;                 // the whole view, in map units

 private:
  double scale_ = 1, cx_ = 0, cy_ = 0, mx_ = 0, my_ = 0;
  QSizeF view_;
};

class FeatureRenderer;

// Draws a layer's shapes in file order with one symbol, or with the symbol the renderer gives
// each feature when one is given. `stop`, when given, is asked every few features; its true
// ends the drawing at once and the call returns false. With `next`, the drawing starts at that
// feature and, when stopped, leaves there the first feature not drawn, so a later call goes on
// from it.
bool DrawLayer(QPainter& painter, const LayerData& data, const Symbol& symbol, const MapTransform& t,
               const std::function<bool()>& stop = {}, const FeatureRenderer* renderer = nullptr,
               int* next = nullptr);
void DrawShape(QPainter& painter, const Shape& shape, const Symbol& symbol, const MapTransform& t);
// The text centred on the shape's label point (Shape::centroid).
void DrawText(QPainter& painter, const QString& text, const Shape& shape, const TextSymbol& symbol,
              const MapTransform& t);

}  // namespace qv::mapcontrol
