#include "platform/mapcontrol/MapControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QRubberBand>

#include <cmath>
#include <vector>

namespace qv::mapcontrol {

namespace {

constexpr int kEventIntervalMs = 50;
constexpr int kMaxRoundsAtOnce = 8;

// A magnifier with a plus or a minus, for the zoom pointers, and a question mark for identify.
QCursor MagnifierCursor(const QString& sign) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 5));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 2.5));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 2));
  if (sign == "?") {
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(4, 4, 16, 16), Qt::AlignCenter, sign);
  } else {
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    if (sign == "+") p.drawLine(QPointF(12, 8), QPointF(12, 16));
  }
  p.end();
  return QCursor(pixmap, 12, 12);
}

int ButtonCode(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

int ShiftCode(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

MapControl::MapControl(QWidget* parent) : QWidget(parent) {
  scheduled_.setSingleShot(true);
  scheduled_.setInterval(0);
  connect(&scheduled_, &QTimer::timeout, this, &MapControl::refresh);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMouseTracking(false);
}

MapControl::~MapControl() {
  if (dragLoop_) dragLoop_->quit();
}

MapRect MapControl::extent() const {
  if (hasExtent_ && extentLayersAt_ >= layers_.emptiedAt() && layers_.count() > 0) return extent_;
  return fullExtent();
}

void MapControl::setExtent(const MapRect& extent) {
  extent_ = extent;
  hasExtent_ = true;
  extentLayersAt_ = layers_.generation();
  ++extentGeneration_;
  scheduleRedraw();
}

void MapControl::setMousePointer(int pointer) {
  pointer_ = pointer;
  switch (pointer) {
    case kPointerHourglass: setCursor(Qt::WaitCursor); break;
    case kPointerZoomIn: setCursor(MagnifierCursor("+")); break;
    case kPointerZoomOut: setCursor(MagnifierCursor("-")); break;
    case kPointerPan: setCursor(Qt::OpenHandCursor); break;
    case kPointerPanning: setCursor(Qt::ClosedHandCursor); break;
    case kPointerIdentify: setCursor(MagnifierCursor("?")); break;
    default: setCursor(Qt::ArrowCursor);
  }
}

MapTransform MapControl::currentTransform() const { return MapTransform(extent(), QSizeF(size())); }

MapPoint MapControl::toMapPoint(double xTwips, double yTwips) const {
  return currentTransform().toMap(QPointF(xTwips / kTwipsPerPixel, yTwips / kTwipsPerPixel));
}

double MapControl::toMapDistance(double twips) const { return twips / kTwipsPerPixel / currentTransform().scale(); }

QPointF MapControl::toControlPixels(const MapPoint& p) const { return currentTransform().toPixel(p); }

void MapControl::scheduleRedraw() {
  if (!scheduled_.isActive()) scheduled_.start();
}

bool MapControl::runCycle(QImage* target, double factor) {
  QPointer<MapControl> self(this);
  const quint64 extentAt = extentGeneration_, layersAt = layers_.generation();
  target->fill(backColor_);
  QPainter painter(target);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(factor, factor);
  Cycle cycle{&painter, currentTransform()};
  cycle_ = &cycle;
  sinceEvents_.start();

  bool stopped = false;  // ended by a stop request: what was drawn is shown
  std::vector<std::shared_ptr<MapLayer>> held;
  for (int i = 0; i < layers_.count(); ++i) held.push_back(layers_.shared(i));
  // Asked between features: handles queued input when allowed, and ends the cycle when the map
  // was given a new extent or other layers, or was destroyed.
  auto stop = [&]() -> bool {
    if (processEvents_ && sinceEvents_.elapsed() >= kEventIntervalMs) {
      QCoreApplication::processEvents();
      if (!self) return true;
      sinceEvents_.restart();
    }
    if (stopRequested_) {
      stopped = true;
      return true;
    }
    return extentGeneration_ != extentAt || layers_.generation() != layersAt;
  };

  bool complete = true;
  for (int i = static_cast<int>(held.size()) - 1; i >= 0; --i) {
    const MapLayer& layer = *held[i];
    if (layer.visible &&
        !DrawLayer(painter, *layer.data(), layer.symbol(), cycle.transform, stop, layer.renderer.get())) {
      complete = false;
      break;
    }
    emit afterLayerDraw(i);
    if (!self || stop()) {
      complete = false;
      break;
    }
  }
  // The labels over every layer's features, the top layer's first where they would overlap.
  std::vector<QRectF> taken;
  for (int i = 0; complete && self && i < static_cast<int>(held.size()); ++i) {
    const MapLayer& layer = *held[i];
    if (layer.visible && layer.labels &&
        !DrawLabels(painter, *layer.labels, cycle.transform, printing_, i, taken, labelObserver_, stop))
      complete = false;
  }
  painter.end();
  if (!self) return false;
  cycle_ = nullptr;
  if (stopped) {
    stopRequested_ = false;
    return true;
  }
  return complete;
}

void MapControl::refresh() {
  if (cycle_) {
    redrawAgain_ = true;
    return;
  }
  QPointer<MapControl> self(this);
  for (int round = 0; round < kMaxRoundsAtOnce; ++round) {
    scheduled_.stop();
    redrawAgain_ = false;
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const bool complete = runCycle(&image, 1.0);
    if (!self) return;
    if (complete) {
      image_ = std::move(image);
      panOffset_ = {};
      update();
      if (!redrawAgain_) return;
    }
  }
  scheduleRedraw();  // a handler keeps asking for more: go on from the event loop
}

template <typename Paint>
void MapControl::paintNow(Paint paint) {
  if (cycle_) {
    paint(*cycle_->painter, cycle_->transform);
    return;
  }
  if (image_.isNull()) return;
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter, currentTransform());
  painter.end();
  update();
}

void MapControl::drawShape(const Shape& shape, const Symbol& symbol) {
  paintNow([&](QPainter& p, const MapTransform& t) { DrawShape(p, shape, symbol, t); });
}

void MapControl::drawShape(const Recordset& records, const Symbol& symbol) {
  Recordset r = records;
  paintNow([&](QPainter& p, const MapTransform& t) {
    for (r.moveFirst(); !r.eof(); r.moveNext()) DrawShape(p, r.shape(), symbol, t);
  });
}

void MapControl::drawText(const QString& text, const Shape& shape, const TextSymbol& symbol) {
  paintNow([&](QPainter& p, const MapTransform& t) {
    DrawText(p, text, shape, symbol, t);
    if (labelObserver_ && !shape.isNull() && !text.isEmpty())
      labelObserver_({-1, text, t.toPixel(shape.centroid()), symbol.font.pointSizeF()});
  });
}

void MapControl::flashShape(const Shape& shape, int times) {
  if (shape.isNull() || image_.isNull() || cycle_) return;
  const QImage shown = image_;
  Symbol flash;
  flash.color = 0x00FFFF;  // yellow
  flash.symbolType = shape.shapeType() == kPointShape  ? kMarkerSymbol
                     : shape.shapeType() == kLineShape ? kLineSymbol
                                                       : kFillSymbol;
  flash.size = shape.shapeType() == kLineShape ? 3 : shape.shapeType() == kPointShape ? 9 : 1;
  QPointer<MapControl> self(this);
  for (int i = 0; i < times; ++i) {
    drawShape(shape, flash);
    repaint();
    QEventLoop wait;
    QTimer::singleShot(120, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self) return;
    image_ = shown;
    repaint();
    QTimer::singleShot(120, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self) return;
  }
}

QImage MapControl::exportPicture(double factor, bool printing) {
  if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
  const QSize picture(std::max(1, static_cast<int>(std::lround(width() * factor))),
                      std::max(1, static_cast<int>(std::lround(height() * factor))));
  if (cycle_) return image_.scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage image(picture, QImage::Format_ARGB32_Premultiplied);
  QPointer<MapControl> self(this);
  printing_ = printing;
  runCycle(&image, factor);
  if (!self) return {};
  printing_ = false;
  if (redrawAgain_) scheduleRedraw();
  return image;
}

void MapControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  if (!image_.isNull()) p.drawImage(panOffset_, image_);
  if (image_.size() != size().expandedTo(QSize(1, 1)) && !cycle_) scheduleRedraw();
}

void MapControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scheduleRedraw();
}

void MapControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (image_.isNull()) scheduleRedraw();
}

void MapControl::mousePressEvent(QMouseEvent* event) {
  if (cycle_ || dragLoop_) return;  // no clicks into a drawing in progress
  buttonDown_ = true;
  pressPos_ = dragPos_ = event->position().toPoint();
  emit mouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), event->position().x() * kTwipsPerPixel,
                 event->position().y() * kTwipsPerPixel);
}

void MapControl::mouseMoveEvent(QMouseEvent* event) {
  if (!dragLoop_) return;
  dragPos_ = event->position().toPoint();
  if (band_) band_->setGeometry(QRect(pressPos_, dragPos_).normalized());
  if (panning_) {
    panOffset_ = QPointF(dragPos_ - pressPos_);
    update();
  }
}

void MapControl::mouseReleaseEvent(QMouseEvent* event) {
  buttonDown_ = false;
  if (!dragLoop_) return;
  dragPos_ = event->position().toPoint();
  dragLoop_->quit();
}

void MapControl::runModalDrag() {
  QEventLoop loop;
  dragLoop_ = &loop;
  QPointer<MapControl> self(this);
  loop.exec();
  if (self) dragLoop_ = nullptr;
}

MapRect MapControl::trackRectangle() {
  // Outside a press there is nothing to track: an earlier drag must not come back as a zoom.
  if (!buttonDown_ && !dragLoop_) return {};
  if (buttonDown_ && !dragLoop_) {
    QPointer<MapControl> self(this);
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(pressPos_, QSize(1, 1)));
    band_->show();
    runModalDrag();
    if (!self) return {};
    delete band_;
    band_ = nullptr;
  }
  const MapTransform t = currentTransform();
  return MapRect::fromCorners(t.toMap(pressPos_), t.toMap(dragPos_));
}

void MapControl::pan() {
  if (!buttonDown_ || dragLoop_) return;
  QPointer<MapControl> self(this);
  panning_ = true;
  runModalDrag();
  if (!self) return;
  panning_ = false;
  const QPointF moved = QPointF(dragPos_ - pressPos_);
  if (moved.isNull()) {
    panOffset_ = {};
    update();
    return;
  }
  panOffset_ = moved;  // kept until the new extent is drawn
  const double scale = currentTransform().scale();
  MapRect e = extent();
  const double dx = moved.x() / scale, dy = moved.y() / scale;
  e.left -= dx;
  e.right -= dx;
  e.top += dy;
  e.bottom += dy;
  setExtent(e);
}

}  // namespace qv::mapcontrol
