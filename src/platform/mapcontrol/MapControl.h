// The map control: a widget that draws shapefile layers, with extents, zoom and pan, tracking,
// searches (through its layers), overlay drawing and picture export.
//
// Control coordinates (mouse positions, ToMapPoint, ToMapDistance) are twips relative to the
// control, 15 to a pixel. The drawing runs in cycles into an off-screen image that the widget
// paints from, so uncovering the window starts nothing. A cycle draws the layers from the last
// index to 0 and, after each, raises afterLayerDraw(index) even for a layer hidden or empty;
// during that signal drawShape and drawText paint at once over that layer. A cycle starts on
// refresh(), on the first showing and resizing, and after an extent assignment (which schedules
// one; a refresh before it replaces it). A refresh asked during a cycle runs one more cycle
// after it. A new extent or a change of the layers during a cycle ends it before the next
// feature or layer, and a new cycle draws the new state. A map that draws in turns
// (setDrawInTurns) draws 50 ms at a time and goes on at the next turn of the event loop, so
// the window is painted and queued input (keys, a new extent, stopDrawing) is handled between
// turns; refresh() then returns after the first turn, the shown image changes once the cycle is
// through (finishDrawing draws the rest at once), and a mouse press on the map draws the rest
// before it is handled. Otherwise a press during a cycle (from a handler) is ignored.
//
// The keyboard: the control takes the focus (Tab or a click). While it has it, a cursor mark is
// drawn at its centre, over the map; the arrows move the map's view by an eighth of its width or
// height, + and - zoom in and out around the centre, and Space is a click of the left button at
// the mark (mouseDown with the centre's position), so the area under the mark is picked as a
// click on it would pick it.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/MapRender.h"
#include "platform/mapcontrol/Symbol.h"

class QEventLoop;
class QRubberBand;

namespace qv::mapcontrol {

constexpr double kTwipsPerPixel = 15;

// Mouse pointer values of the control.
enum MousePointer {
  kPointerDefault = 0,
  kPointerArrow = 1,
  kPointerHourglass = 11,
  kPointerZoomIn = 51,
  kPointerZoomOut = 52,
  kPointerPan = 53,
  kPointerPanning = 54,
  kPointerIdentify = 55
};

class MapControl : public QWidget {
  Q_OBJECT

 public:
  explicit MapControl(QWidget* parent = nullptr);
  ~MapControl() override;

  MapLayers& layers() { return layers_; }
  const MapLayers& layers() const { return layers_; }

  // The extent last assigned, read back exactly; the full extent until one is assigned (and
  // again once the map has no layer).
  MapRect extent() const;
  void setExtent(const MapRect& extent);
  MapRect fullExtent() const { return layers_.fullExtent(); }

  int mousePointer() const { return pointer_; }
  void setMousePointer(int pointer);

  // Modal, from the press of a mouse button on the map: the rubber band or the dragged map
  // follows the mouse until the button is released. Without a pressed button they return at once
  // (trackRectangle with an empty rectangle).
  MapRect trackRectangle();
  void pan();

  MapPoint toMapPoint(double xTwips, double yTwips) const;
  double toMapDistance(double twips) const;
  QPointF toControlPixels(const MapPoint& p) const;  // where a map point is drawn in the widget

  void refresh();
  bool isDrawing() const { return cycle_ != nullptr; }
  // Draws the rest of a cycle under way in turns at once (a picture or a look at the shown map
  // that cannot wait); nothing without one.
  void finishDrawing();
  // Ends the cycle under way before its next few features (the Pause key): the map shows what
  // was drawn so far. Without a cycle it does nothing; the next refresh draws everything.
  void stopDrawing() {
    if (cycle_) stopRequested_ = true;
  }

  // Paint at once: during a cycle over the layer just drawn, otherwise over the shown map.
  void drawShape(const Shape& shape, const Symbol& symbol);
  void drawShape(const Recordset& records, const Symbol& symbol);  // every record of the set
  void drawText(const QString& text, const Shape& shape, const TextSymbol& symbol);
  void flashShape(const Shape& shape, int times);

  // A picture of the map at (size x factor), symbols and texts enlarged alike, drawn by a full
  // cycle (signals included) inside the call; the shown map is unchanged. `printing` draws the
  // layers' labels at their print size.
  QImage exportPicture(double factor, bool printing = false);
  bool isPrinting() const { return printing_; }
  // Told of every label drawn (tests, and callers that count what a redraw showed), and of every
  // text drawn by drawText (as layer -1).
  void setLabelObserver(LabelObserver observer) { labelObserver_ = std::move(observer); }

  void setDrawInTurns(bool on) { drawInTurns_ = on; }
  QColor backColor() const { return backColor_; }
  void setBackColor(const QColor& color) { backColor_ = color; }
  QImage shownImage() const { return image_; }  // what the widget paints from (no cursor mark)
  // The keyboard cursor's place, in pixels of the control: its centre.
  QPoint keyboardCursor() const { return rect().center(); }
  QSize sizeHint() const override { return {360, 360}; }

 signals:
  // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x and y in twips.
  void mouseDown(int button, int shift, double xTwips, double yTwips);
  void afterLayerDraw(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Cycle {
    QPainter* painter;
    MapTransform transform;
  };

  struct CycleRun;
  // How a cycle's drawing ended: through (or stopped on request, what was drawn shown); its
  // turn over, to go on at the next; ended early by a new extent or other layers; or the
  // control destroyed by a handler.
  enum class CycleEnd { Drawn, Turn, Ended, Gone };

  void scheduleRedraw();
  // A cycle into `target`, or into an image of its own (null) for one drawn in turns.
  CycleRun* beginCycle(QImage* target, double factor);
  // Draws the cycle under way: for one turn, or to its end.
  CycleEnd drawCycle(bool oneTurn);
  // The picture of a cycle drawn whole becomes what the control shows.
  void showDrawn(CycleRun& run);
  void drawTurn();
  bool runCycle(QImage* target, double factor);  // at once; false when ended early
  template <typename Paint>
  void paintNow(Paint paint);
  MapTransform currentTransform() const;
  void runModalDrag();

  MapLayers layers_;
  MapRect extent_;
  bool hasExtent_ = false;
  quint64 extentLayersAt_ = 0;  // the layers' generation when the extent was assigned
  quint64 extentGeneration_ = 0;
  int pointer_ = kPointerDefault;
  QColor backColor_ = Qt::white;
  QImage image_;
  QPointF panOffset_;
  QTimer scheduled_;
  Cycle* cycle_ = nullptr;
  bool redrawAgain_ = false;
  bool stopRequested_ = false;
  bool drawInTurns_ = false;
  bool drawingNow_ = false;  // inside drawCycle
  QTimer nextTurn_;
  std::unique_ptr<CycleRun> run_;
  bool printing_ = false;
  LabelObserver labelObserver_;

  // Mouse state for the modal tracking and panning.
  bool buttonDown_ = false;
  QPoint pressPos_, dragPos_;
  QEventLoop* dragLoop_ = nullptr;
  QRubberBand* band_ = nullptr;
  bool panning_ = false;
};

}  // namespace qv::mapcontrol
