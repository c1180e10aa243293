#include "platform/mapcontrol/MapControl.h"

#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QRubberBand>

#include <cmath>
#include <memory>
#include <utility>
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
  nextTurn_.setSingleShot(true);
  nextTurn_.setInterval(0);
  connect(&nextTurn_, &QTimer::timeout, this, &MapControl::drawTurn);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
}

MapControl::~MapControl() {
  if (dragLoop_) dragLoop_->quit();
  cycle_ = nullptr;
  run_.reset();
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

// A cycle: its image and painter, the layers it draws (held, so that a layer removed meanwhile
// stays whole until the cycle ends), and where it stands, so that drawn in turns it goes on
// from there at the next.
struct MapControl::CycleRun {
  QImage own;  // the image a cycle in turns draws into
  QImage* target = nullptr;
  std::unique_ptr<QPainter> painter;
  Cycle cycle{nullptr, MapTransform(MapRect{}, QSizeF(1, 1))};
  std::vector<std::shared_ptr<MapLayer>> held;
  quint64 extentAt = 0, layersAt = 0;
  int layer = 0;       // the layer drawn next, counting down to 0
  int feature = 0;     // within it, the first feature not drawn yet
  bool labels = false; // the layers are drawn; the labels are
  int labelLayer = 0;  // the layer whose labels are drawn next, counting up
  int label = 0;       // within it, the first label not drawn yet
  std::vector<QRectF> taken;
};

MapControl::CycleRun* MapControl::beginCycle(QImage* target, double factor) {
  auto run = std::make_unique<CycleRun>();
  if (!target) run->own = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  run->target = target ? target : &run->own;
  run->extentAt = extentGeneration_;
  run->layersAt = layers_.generation();
  run->target->fill(backColor_);
  run->painter = std::make_unique<QPainter>(run->target);
  run->painter->setRenderHint(QPainter::Antialiasing);
  run->painter->scale(factor, factor);
  run->cycle = Cycle{run->painter.get(), currentTransform()};
  for (int i = 0; i < layers_.count(); ++i) run->held.push_back(layers_.shared(i));
  run->layer = static_cast<int>(run->held.size()) - 1;
  run_ = std::move(run);
  cycle_ = &run_->cycle;
  return run_.get();
}

MapControl::CycleEnd MapControl::drawCycle(bool oneTurn) {
  QPointer<MapControl> self(this);
  CycleRun& run = *run_;
  // A handler of afterLayerDraw asking for the rest at once (a picture) gets the map as shown.
  struct Drawing {
    QPointer<MapControl> map;
    explicit Drawing(MapControl* m) : map(m) { map->drawingNow_ = true; }
    ~Drawing() {
      if (map) map->drawingNow_ = false;  // a handler may have destroyed the control
    }
  };
  const Drawing drawing(this);
  QElapsedTimer turn;
  turn.start();
  bool stopped = false;  // ended by a stop request: what was drawn is shown
  bool yielded = false;  // the turn is over: the cycle goes on at the next
  // Asked between features: ends the cycle when the map was given a new extent or other layers,
  // and the turn when its time is up.
  auto stop = [&]() -> bool {
    if (stopRequested_) {
      stopped = true;
      return true;
    }
    if (extentGeneration_ != run.extentAt || layers_.generation() != run.layersAt) return true;
    if (oneTurn && turn.elapsed() >= kEventIntervalMs) {
      yielded = true;
      return true;
    }
    return false;
  };
  QPainter& painter = *run.painter;
  bool complete = true;
  for (; !run.labels && run.layer >= 0; --run.layer, run.feature = 0) {
    const MapLayer& layer = *run.held[size_t(run.layer)];
    if (layer.visible && !DrawLayer(painter, *layer.data(), layer.symbol(), run.cycle.transform, stop,
                                    layer.renderer.get(), &run.feature)) {
      complete = false;
      break;
    }
    emit afterLayerDraw(run.layer);
    if (!self) return CycleEnd::Gone;
    // The next layer, whatever this asks; it ends the cycle or the turn before that layer.
    if (stop()) {
      --run.layer;
      run.feature = 0;
      complete = false;
      break;
    }
  }
  if (complete && !run.labels) {
    run.labels = true;
    run.labelLayer = 0;
    run.label = 0;
  }
  // The labels over every layer's features, the top layer's first where they would overlap.
  const int layers = static_cast<int>(run.held.size());
  for (; complete && run.labels && run.labelLayer < layers; ++run.labelLayer, run.label = 0) {
    const MapLayer& layer = *run.held[size_t(run.labelLayer)];
    if (layer.visible && layer.labels &&
        !DrawLabels(painter, *layer.labels, run.cycle.transform, printing_, run.labelLayer, run.taken, labelObserver_,
                    stop, &run.label)) {
      complete = false;
      break;  // the label to go on from stays
    }
  }
  if (yielded && !stopped && !complete) return CycleEnd::Turn;
  painter.end();
  cycle_ = nullptr;
  if (stopped) {
    stopRequested_ = false;
    return CycleEnd::Drawn;
  }
  return complete ? CycleEnd::Drawn : CycleEnd::Ended;
}

bool MapControl::runCycle(QImage* target, double factor) {
  beginCycle(target, factor);
  const CycleEnd end = drawCycle(false);
  if (end == CycleEnd::Gone) return false;
  run_.reset();
  return end == CycleEnd::Drawn;
}

void MapControl::refresh() {
  if (cycle_) {
    redrawAgain_ = true;
    return;
  }
  if (drawInTurns_) {
    scheduled_.stop();
    redrawAgain_ = false;
    beginCycle(nullptr, 1.0);
    drawTurn();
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

void MapControl::drawTurn() {
  if (!run_ || run_->target != &run_->own) return;
  const CycleEnd end = drawCycle(true);
  if (end == CycleEnd::Gone) return;
  if (end == CycleEnd::Turn) {
    // The rest at the next turn of the event loop, after what waits: painting, keys, a new extent.
    nextTurn_.start();
    return;
  }
  std::unique_ptr<CycleRun> run = std::move(run_);
  if (end == CycleEnd::Drawn) {
    showDrawn(*run);
    if (!redrawAgain_) return;
  }
  // Ended by a new extent or other layers, or asked again meanwhile: the new state is drawn.
  scheduleRedraw();
}

void MapControl::showDrawn(CycleRun& run) {
  image_ = std::move(run.own);
  panOffset_ = {};
  update();
}

void MapControl::finishDrawing() {
  if (drawingNow_) return;
  QPointer<MapControl> self(this);
  for (int round = 0; run_ && round < kMaxRoundsAtOnce; ++round) {
    if (run_->target != &run_->own) return;  // a cycle of a picture, under way further up
    nextTurn_.stop();
    const CycleEnd end = drawCycle(false);
    if (!self || end == CycleEnd::Gone) return;
    std::unique_ptr<CycleRun> run = std::move(run_);
    if (end == CycleEnd::Drawn) {
      showDrawn(*run);
      if (!redrawAgain_) return;
    }
    redrawAgain_ = false;
    scheduled_.stop();
    beginCycle(nullptr, 1.0);
  }
  if (run_ && run_->target == &run_->own) {
    // A handler keeps asking for more: the rest goes on in turns.
    nextTurn_.start();
  }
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
      labelObserver_({-1, text, t.toPixel(shape.centroid()), symbol.font.pointSizeF(), QRectF(), true});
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
  QPointer<MapControl> self(this);
  // A redraw under way in turns is drawn to its end first: the picture is of the map as asked.
  finishDrawing();
  if (!self) return {};
  if (cycle_) return image_.scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage image(picture, QImage::Format_ARGB32_Premultiplied);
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
  if (hasFocus()) {
    // The keyboard cursor: a cross at the centre, black over white so that it shows on any
    // colour, and a dotted frame saying the map has the keys.
    const QPoint c = keyboardCursor();
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
      p.setPen(QPen(colour, width));
      p.drawLine(c.x() - 8, c.y(), c.x() - 3, c.y());
      p.drawLine(c.x() + 3, c.y(), c.x() + 8, c.y());
      p.drawLine(c.x(), c.y() - 8, c.x(), c.y() - 3);
      p.drawLine(c.x(), c.y() + 3, c.x(), c.y() + 8);
    }
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (image_.size() != size().expandedTo(QSize(1, 1)) && !cycle_) scheduleRedraw();
}

void MapControl::keyPressEvent(QKeyEvent* event) {
  if (dragLoop_ || layers_.count() == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  const MapRect e = extent();
  const double w = e.width(), h = e.height();
  auto moved = [&](double dx, double dy) { return MapRect{e.left + dx, e.top + dy, e.right + dx, e.bottom + dy}; };
  const MapPoint centre{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
  switch (event->key()) {
    case Qt::Key_Left: setExtent(moved(-w / 8, 0)); break;
    case Qt::Key_Right: setExtent(moved(w / 8, 0)); break;
    case Qt::Key_Up: setExtent(moved(0, h / 8)); break;
    case Qt::Key_Down: setExtent(moved(0, -h / 8)); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      setExtent({centre.x - w / 4, centre.y + h / 4, centre.x + w / 4, centre.y - h / 4});
      break;
    case Qt::Key_Minus: setExtent(e.zoomedOutAround(centre)); break;
    case Qt::Key_Space: {
      if (event->isAutoRepeat()) break;
      // A click at the mark: on the map as shown, as a press of the mouse is.
      QPointer<MapControl> self(this);
      if (cycle_) finishDrawing();
      if (!self || cycle_) break;
      const QPoint at = keyboardCursor();
      emit mouseDown(1, ShiftCode(event->modifiers()), at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
      break;
    }
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void MapControl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void MapControl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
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
  if (dragLoop_) return;
  // A press between two turns of a drawing draws the rest first: the click is on the map shown.
  QPointer<MapControl> self(this);
  if (cycle_) finishDrawing();
  if (!self || cycle_) return;  // no clicks into a drawing in progress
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
