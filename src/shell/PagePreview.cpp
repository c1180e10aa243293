// The print preview's page view.
#include "shell/PagePreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <climits>

#include "core/TextHelpers.h"
#include "platform/sheetview/PrintPages.h"
#include "ui/Captions.h"

namespace qv {

namespace {
// Screen pixels per point at 100 %.
constexpr double kPreviewPointPixels = 96.0 / 72.0;
// Zoom steps multiply: 1.0 goes to 1.25, then to 1.5625, and zooming out divides by the same
// factor.
constexpr double kPreviewZoomStep = 1.25;
// From 10 % to 400 %, in screen pixels per point: about 0.133 to 5.333.
constexpr double kPreviewMinZoom = 0.1 * kPreviewPointPixels, kPreviewMaxZoom = 4.0 * kPreviewPointPixels;
// Pages held drawn beyond those in view, in bytes of their pictures.
constexpr qint64 kPreviewHeldBytes = 96LL << 20;
}  // namespace

// The scrolling desk the pages lie on.
class PageCanvas : public QAbstractScrollArea {
 public:
  explicit PageCanvas(PagePreview* preview) : QAbstractScrollArea(preview), preview_(preview) {
    setObjectName(QStringLiteral("PageCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // The paint handler fills the whole viewport itself, so a background fill before it would be
    // wasted.
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { preview_->UpdateCurrentFromScroll(); });
  }

 protected:
  // Page positions are worked out afresh from the scroll bars at each paint. Pages lie at a fixed
  // step, so the visible ones follow by division and no list of positions is kept.
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    const int n = preview_->pageCount_;
    if (n <= 0) {
      DrawFocus(p);
      return;
    }
    const QSize page = preview_->PagePixels();
    const int gap = preview_->Gap(), step = page.height() + gap;
    const int top = verticalScrollBar()->value(), height = viewport()->height();
    // A page that fits with its margins is centred; a wider one follows the horizontal scroll bar.
    const int left = page.width() + 2 * gap < viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                  : gap - horizontalScrollBar()->value();
    // With a page height of 990 and a gap of 10 the step is 1000. At scroll position 2500 in a
    // view 800 high, first is 2490 / 1000 = 2 and last is 3290 / 1000 = 3, counted from 0.
    const int first = std::clamp((top - gap) / step, 0, n - 1);
    const int last = std::clamp((top + height - gap) / step, 0, n - 1);
    // One costly step a paint, for the current page first: a page drawn, or the picture it will
    // be drawn on made. A turn of the event loop holds one of them at most; the pages in view
    // not drawn yet show blank and are drawn on the turns after.
    bool mayDraw = true, later = false;
    const int current = preview_->current_ - 1;
    // The result is dropped on purpose: the call spends this paint's costly step on the current
    // page, and the loop then finds the picture among the held ones.
    if (current >= first && current <= last) (void)preview_->PageImage(current, mayDraw, later);
    for (int i = first; i <= last; ++i) {
      const QRect at(left, gap + i * step - top, page.width(), page.height());
      p.fillRect(at.translated(3, 3), QColor(0x40, 0x40, 0x40));
      if (const QImage* drawn = preview_->PageImage(i, mayDraw, later))
        p.drawImage(at, *drawn);
      else
        p.fillRect(at, Qt::white);
      p.setPen(Qt::black);
      p.drawRect(at.adjusted(0, 0, -1, -1));
    }
    // Has to follow the loop: by then the pages in view stand at the front of the recent list, and
    // no picture pointer that dropping could invalidate is still in use.
    preview_->DropFarPages();
    // Going through the timer lets the event loop handle input between two paints. With the
    // viewport as context, the call lapses if the viewport is destroyed first.
    if (later) QTimer::singleShot(0, viewport(), [view = viewport()] { view->update(); });
    DrawFocus(p);
  }
  // The keys page and scroll the desk: while it has the focus a frame round it says so.
  void DrawFocus(QPainter& p) {
    if (!hasFocus()) return;
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    // Refits the page to the new size in the two fit modes; a custom zoom is left as it is.
    preview_->FitZoom();
  }
  // Repaints in place of shifting pixels, since painting reads the scroll positions itself.
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void wheelEvent(QWheelEvent* e) override {
    // With Ctrl held the wheel zooms one step per event, whatever the size of the turn, and the
    // event is consumed so the desk does not scroll as well.
    if (e->modifiers() & Qt::ControlModifier) {
      if (e->angleDelta().y() > 0) preview_->zoomIn();
      if (e->angleDelta().y() < 0) preview_->zoomOut();
      e->accept();
      return;
    }
    QAbstractScrollArea::wheelEvent(e);
  }
  // Scrolling keys set the scroll bar, which limits the value to its range and reports the change,
  // so the current page follows. Home and End choose a page directly. Other keys go to the base
  // class.
  void keyPressEvent(QKeyEvent* e) override {
    QScrollBar* v = verticalScrollBar();
    switch (e->key()) {
      case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); break;
      case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); break;
      case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
      case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
      case Qt::Key_Home: preview_->setCurrentPage(1); break;
      case Qt::Key_End: preview_->setCurrentPage(preview_->pageCount()); break;
      default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    e->accept();
  }

 private:
  // Not owned: the preview is this widget's parent.
  PagePreview* preview_;
};

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  // Builds one tool button and adds it to the row. A blank caption gives way to the fallback, and
  // the result, without access keys, serves as both tooltip and accessible name. Without a text
  // the button shows the icon.
  const auto button = [this, bar](const char* name, const char* key, const QString& fallback, QStyle::StandardPixmap icon,
                                   const QString& text = QString()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    const QString caption = SetCaption(QLatin1String(key));
    const QString tip = WithoutAccessKeys(caption.trimmed().isEmpty() ? fallback : caption);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    if (text.isEmpty()) {
      b->setIcon(style()->standardIcon(icon, nullptr, b));
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
      b->setText(text);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
  };
  first_ = button("cmdFirstPage", "PRINT FIRST PAGE", QStringLiteral("First page"), QStyle::SP_MediaSkipBackward);
  previous_ = button("cmdPreviousPage", "PRINT PREVIOUS PAGE", QStringLiteral("Previous page"), QStyle::SP_MediaSeekBackward);
  pageBox_ = new QSpinBox(this);
  pageBox_->setObjectName(QStringLiteral("txtPage"));
  pageBox_->setAccessibleName(QStringLiteral("Page"));
  pageBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The value is reported only when the entry is finished; otherwise typing 12 would jump to page
  // 1 on the way.
  pageBox_->setKeyboardTracking(false);
  pageBox_->setAlignment(Qt::AlignRight);
  bar->addWidget(pageBox_);
  ofPages_ = new QLabel(this);
  ofPages_->setObjectName(QStringLiteral("lblPageCount"));
  bar->addWidget(ofPages_);
  next_ = button("cmdNextPage", "PRINT NEXT PAGE", QStringLiteral("Next page"), QStyle::SP_MediaSeekForward);
  last_ = button("cmdLastPage", "PRINT LAST PAGE", QStringLiteral("Last page"), QStyle::SP_MediaSkipForward);
  bar->addSpacing(12);
  zoomOut_ = button("cmdZoomOut", "PRINT ZOOM OUT", QStringLiteral("Zoom out"), QStyle::SP_CustomBase, QStringLiteral("\u2212"));
  zoomIn_ = button("cmdZoomIn", "PRINT ZOOM IN", QStringLiteral("Zoom in"), QStyle::SP_CustomBase, QStringLiteral("+"));
  fitWidth_ = button("cmdFitWidth", "PRINT FIT WIDTH", QStringLiteral("Fit width"), QStyle::SP_CustomBase, QString());
  // The two fit buttons were made without a text, so they came out as icon buttons; here their
  // translated tooltip becomes their text.
  fitWidth_->setText(fitWidth_->toolTip());
  fitWidth_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  fitPage_ = button("cmdFitPage", "PRINT WHOLE PAGE", QStringLiteral("Whole page"), QStyle::SP_CustomBase, QString());
  fitPage_->setText(fitPage_->toolTip());
  fitPage_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  fitPage_->setIcon(QIcon());
  fitWidth_->setIcon(QIcon());
  // The checked state shows the zoom mode in force and is set by ApplyZoom.
  for (QToolButton* b : {fitWidth_, fitPage_}) b->setCheckable(true);
  bar->addStretch();
  column->addLayout(bar);
  canvas_ = new PageCanvas(this);
  column->addWidget(canvas_, 1);

  connect(first_, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
  connect(previous_, &QToolButton::clicked, this, [this] { setCurrentPage(current_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { setCurrentPage(current_ + 1); });
  connect(last_, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount_); });
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
    if (page != current_) setCurrentPage(page);
  });
  connect(zoomIn_, &QToolButton::clicked, this, &PagePreview::zoomIn);
  connect(zoomOut_, &QToolButton::clicked, this, &PagePreview::zoomOut);
  connect(fitWidth_, &QToolButton::clicked, this, [this] { setZoomMode(ZoomMode::FitToWidth); });
  connect(fitPage_, &QToolButton::clicked, this, [this] { setZoomMode(ZoomMode::FitInView); });
  // Without a source yet, this disables the page controls and shows a count of 0.
  UpdateControls();
}

PagePreview::~PagePreview() = default;

QWidget* PagePreview::Canvas() const { return canvas_; }

void PagePreview::SetSource(std::shared_ptr<sheet::PageSource> source) {
  source_ = std::move(source);
  // Lets the new source report a drawing failure of its own.
  drawFailed_ = false;
  current_ = 0;
  updatePreview();
  // The layout has already made page 1 current if there are pages; this call scrolls the desk back
  // to the top.
  setCurrentPage(1);
}

// Runs in a fixed order: old pictures go, the paper is set up, the pages are counted, and only
// then are zoom, scroll range and controls derived from them. While the source is not ready the
// count stays 0, and its callback runs the whole method again.
void PagePreview::updatePreview() {
  DropHeldPages();
  // The default paper of the system's default printer, with the source's orientation and margins.
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  const QPageSize paper = printer.isNull() ? QPageSize(QPageSize::A4) : printer.defaultPageSize();
  layout_ = QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  pageCount_ = 0;
  if (source_) {
    source_->ApplyPageSetup(layout_);
    // A source that reads before it can lay its pages out (the data view's pages measure their
    // columns on rows read beside the window) says so when asked to get its layout ready:
    // the desk shows no page until it is laid out.
    const bool ready = source_->PrepareLayout([preview = QPointer<PagePreview>(this), source = source_.get()] {
      // The source pointer is only compared, never followed, so a late call for a source since
      // replaced is ignored. The guarded pointer covers a preview that is gone.
      if (preview && preview->source_.get() == source) preview->updatePreview();
    });
    // The source gets the printable area in points; a negative count is taken as no pages.
    if (ready) pageCount_ = std::max(0, source_->Paginate(layout_.paintRectPoints().size()));
  }
  // Keeps the reader's place where it can: page 7 stays 7 if there still are that many pages, and
  // becomes 5 if only 5 are left.
  current_ = pageCount_ == 0 ? 0 : std::clamp(current_, 1, pageCount_);
  FitZoom();
  // Needed even after FitZoom, which leaves the range alone when the zoom does not change, though
  // the number of pages may have.
  UpdateScrollRange();
  UpdateControls();
  canvas_->viewport()->update();
}

// A4 is 595 by 842 points, so at 96/72 pixels per point it gives 793 by 1123 pixels. Neither side
// falls below 1, which keeps the divisions by the page step valid.
QSize PagePreview::PagePixels() const {
  const QSizeF paper = layout_.fullRectPoints().size();
  return QSize(std::max(1, qRound(paper.width() * zoom_)), std::max(1, qRound(paper.height() * zoom_)));
}

// The pointer returned stays good while the page is held. Adding other pages does not move it,
// because the map keeps its elements in place, but dropping pages can end it.
const QImage* PagePreview::PageImage(int index, bool& mayDraw, bool& later) {
  if (auto at = held_.find(index); at != held_.end()) {
    // Splicing moves the list node to the front without invalidating the iterator stored with the
    // picture.
    recent_.splice(recent_.begin(), recent_, at->second.at);
    return &at->second.image;
  }
  if (!source_) return nullptr;
  const double ratio = devicePixelRatioF();
  // In device pixels: on a screen with ratio 2 the picture has twice the width and height of the
  // page on the desk.
  const QSize px = PagePixels() * ratio;
  // A page whose content is still being read shows blank until it is in: the desk is painted
  // meanwhile, and the page drawn once it is there.
  const bool ready = source_->Prepare(index, [preview = QPointer<PagePreview>(this), source = source_.get()] {
    if (preview && preview->source_.get() == source) preview->canvas_->viewport()->update();
  });
  // Preparation was requested before this test, so pages in view can have their content read even
  // when this paint's step is spent. Only a ready page asks for another paint; one still being
  // read is repainted through its callback.
  if (!mayDraw) {
    later = later || ready;
    return nullptr;
  }
  // A new picture costs the system fresh memory, page by page: while the page's content is
  // read, the picture it will be drawn on is made, as a step of its own.
  if (!spare_.empty() && spare_.back().size() != px) spare_.clear();
  // One spare is enough to wait with. If there is one already, nothing is spent and another page
  // in view may still use the step.
  if (!ready) {
    if (spare_.empty()) {
      mayDraw = false;
      spare_.emplace_back(px, QImage::Format_RGB32);
      spare_.back().fill(Qt::white);
    }
    return nullptr;
  }
  mayDraw = false;
  QImage image;
  if (spare_.empty()) {
    image = QImage(px, QImage::Format_RGB32);
  } else {
    image = std::move(spare_.back());
    spare_.pop_back();
    // A reused picture still carries the screen ratio of its last use, which would scale the
    // painter a second time. The ratio is set again after drawing.
    image.setDevicePixelRatio(1.0);
  }
  // Also clears what a reused picture showed before.
  image.fill(Qt::white);
  // The picture's resolution is the zoom's, so a font of so many points is drawn that size.
  const double dpi = zoom_ * 72.0 * ratio;
  // Dots per metre from dots per inch: zoom 96/72 at ratio 1 gives 96 dpi, and 96 / 0.0254 rounds
  // to 3780.
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  {
    // The inner block ends the painter before the picture is changed further and moved.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on the source draws in points, with the origin at the top left of the printable
    // area.
    p.scale(image.logicalDpiX() / 72.0, image.logicalDpiY() / 72.0);
    p.translate(layout_.paintRectPoints().topLeft());
    if (!source_->DrawPage(p, &image, index) && !drawFailed_) {
      // Sent through the event queue because this runs inside a paint, where a receiver that opens
      // a message would get in the way. The source is tested again on delivery, as it may have
      // been taken away by then.
      drawFailed_ = true;
      // Told once; the page stays blank.
      QMetaObject::invokeMethod(this, [this] { emit pageFailed(source_ ? source_->LastError() : Error()); },
                                Qt::QueuedConnection);
    }
  }
  image.setDevicePixelRatio(ratio);
  // A page that failed is counted and held like the others, so it is not tried again at each
  // paint.
  ++drawn_;
  // The index goes into the list first, because the entry stores the iterator to it.
  recent_.push_front(index);
  Held& held = held_[index];
  held.image = std::move(image);
  held.at = recent_.begin();
  return &held.image;
}

// Takes the picture over, but keeps it only while there are fewer than four spares and its pixels
// are not shared; writing on a shared picture would copy it first and save nothing.
void PagePreview::GiveBack(QImage image) {
  if (spare_.size() < kSparePictures && image.isDetached()) spare_.push_back(std::move(image));
}

void PagePreview::DropFarPages() {
  // The pages in view were wanted last; older ones go while they pass the budget.
  const int step = PagePixels().height() + Gap();
  // Two more than the whole steps that fit, for pages cut off at the top and bottom.
  const int inView = canvas_->viewport()->height() / std::max(1, step) + 2;
  const double ratio = devicePixelRatioF();
  // Four bytes per device pixel. A page of 793 by 1123 takes 3,562,156 bytes, so the budget of 96
  // MiB holds 28 of them; at ratio 2 it holds 7. The pages in view are kept even if they exceed
  // the budget.
  const qint64 pageBytes = qint64(PagePixels().width() * ratio) * qint64(PagePixels().height() * ratio) * 4;
  const qint64 keep = std::max<qint64>(inView, kPreviewHeldBytes / std::max<qint64>(1, pageBytes));
  // The list and the map hold the same indexes, so the last one in the list, wanted longest ago,
  // is found in the map.
  while (qint64(recent_.size()) > keep) {
    const auto far = held_.find(recent_.back());
    GiveBack(std::move(far->second.image));
    held_.erase(far);
    recent_.pop_back();
  }
}

// Used when zoom or content changes and the pictures no longer match. The map and the list must be
// emptied together, as the entries hold iterators into the list.
void PagePreview::DropHeldPages() {
  for (auto& [index, held] : held_) GiveBack(std::move(held.image));
  held_.clear();
  recent_.clear();
}

void PagePreview::FitZoom() {
  if (mode_ == ZoomMode::Custom) return;
  const QSizeF paper = layout_.fullRectPoints().size();
  if (paper.isEmpty()) return;
  // Leaves 24 pixels in each direction. A viewport of 619 by 800 gives 595 by 776, so A4 fits its
  // width at zoom 1.0, and the whole page at 776 / 842, about 0.92.
  const QSize room = canvas_->viewport()->size() - QSize(2 * Gap() + 4, 2 * Gap() + 4);
  double zoom = room.width() / paper.width();
  if (mode_ == ZoomMode::FitInView) zoom = std::min(zoom, room.height() / paper.height());
  ApplyZoom(std::clamp(zoom, kPreviewMinZoom, kPreviewMaxZoom), mode_);
}

// The mode and its buttons are set before the early return, so they come out right even when the
// zoom stays the same. A real change drops the held pictures, which have the old size.
void PagePreview::ApplyZoom(double zoom, ZoomMode mode) {
  mode_ = mode;
  fitWidth_->setChecked(mode == ZoomMode::FitToWidth);
  fitPage_->setChecked(mode == ZoomMode::FitInView);
  if (qFuzzyCompare(zoom, zoom_)) return;
  // Saved first, since a new scroll range can move the scroll bar, which changes the current page.
  const int page = current_;
  zoom_ = zoom;
  DropHeldPages();
  UpdateScrollRange();
  if (page > 0) setCurrentPage(page);
  canvas_->viewport()->update();
  UpdateControls();
}

// The mode is set first because FitZoom does nothing in custom mode. The last call sets the
// buttons again even if no fit took place: a click on the button already checked has just
// unchecked it.
void PagePreview::setZoomMode(ZoomMode mode) {
  mode_ = mode;
  FitZoom();
  ApplyZoom(zoom_, mode);
}

// Leaves the fit modes, so a later resize no longer changes the zoom.
void PagePreview::zoomIn() { ApplyZoom(std::min(zoom_ * kPreviewZoomStep, kPreviewMaxZoom), ZoomMode::Custom); }

void PagePreview::zoomOut() { ApplyZoom(std::max(zoom_ / kPreviewZoomStep, kPreviewMinZoom), ZoomMode::Custom); }

void PagePreview::UpdateScrollRange() {
  const QSize page = PagePixels();
  // Three pages of 1123 pixels give 10 + 3 * 1133 = 3409, and a view 800 high then scrolls from 0
  // to 2609. The sum is 64 bits wide and is cut to the int range of the scroll bar.
  const qint64 height = Gap() + qint64(pageCount_) * (page.height() + Gap());
  const int width = page.width() + 2 * Gap();
  QScrollBar* v = canvas_->verticalScrollBar();
  QScrollBar* h = canvas_->horizontalScrollBar();
  const QSize view = canvas_->viewport()->size();
  v->setRange(0, int(std::clamp<qint64>(height - view.height(), 0, INT_MAX)));
  v->setPageStep(view.height());
  v->setSingleStep(std::max(1, page.height() / 20));
  h->setRange(0, std::max(0, width - view.width()));
  h->setPageStep(view.width());
  h->setSingleStep(std::max(1, page.width() / 20));
}

// Numbers outside the range go to the nearest page; without pages the call does nothing.
void PagePreview::setCurrentPage(int page) {
  if (pageCount_ <= 0) return;
  page = std::clamp(page, 1, pageCount_);
  const int step = PagePixels().height() + Gap();
  {
    // Without the blocker the scroll bar would report the move and the current page would be
    // worked out from the position, which can differ from the page asked for near the end. The
    // blocked signal also drives repainting, hence the update below.
    const QSignalBlocker quiet(canvas_->verticalScrollBar());
    canvas_->verticalScrollBar()->setValue(int(std::min<qint64>(qint64(page - 1) * step, INT_MAX)));
  }
  canvas_->viewport()->update();
  if (page != current_) {
    current_ = page;
    UpdateControls();
    emit currentPageChanged(current_);
  }
}

void PagePreview::UpdateCurrentFromScroll() {
  if (pageCount_ <= 0) return;
  const QScrollBar* v = canvas_->verticalScrollBar();
  const int step = PagePixels().height() + Gap();
  // The page that fills the upper part of the view; at the end of the scroll, the last.
  int page = (v->value() + canvas_->viewport()->height() / 3) / std::max(1, step) + 1;
  // In a high view the last page may never reach the upper part, so the end of the scroll counts
  // as reaching it. A maximum of 0 means everything fits and must not select the last page.
  if (v->value() >= v->maximum() && v->maximum() > 0) page = pageCount_;
  page = std::clamp(page, 1, pageCount_);
  if (page != current_) {
    current_ = page;
    UpdateControls();
    emit currentPageChanged(current_);
  }
}

void PagePreview::UpdateControls() {
  const bool any = pageCount_ > 0;
  {
    // Setting range and value would otherwise report a change and start a page move from here.
    const QSignalBlocker quiet(pageBox_);
    pageBox_->setRange(any ? 1 : 0, std::max(0, pageCount_));
    pageBox_->setValue(current_);
  }
  // Wide enough for the largest page number.
  pageBox_->setFixedWidth(pageBox_->fontMetrics().horizontalAdvance(QString::number(std::max(1, pageCount_))) + 16);
  const QString of = SetCaption(QStringLiteral("PRINT PAGE OF"));
  // A caption without the placeholder could not show the count, so the English text takes its
  // place.
  ofPages_->setText((of.contains(QLatin1String("%1")) ? of : QStringLiteral("of %1")).arg(pageCount_));
  // A screen reader on the desk hears which page shows, as the row above says it.
  const QString at = SetCaption(QStringLiteral("PRINT PAGE AT"));
  canvas_->setAccessibleName(
      (at.contains(QLatin1String("%2")) ? at : QStringLiteral("Page %1 of %2")).arg(current_).arg(pageCount_));
  first_->setEnabled(any && current_ > 1);
  previous_->setEnabled(any && current_ > 1);
  next_->setEnabled(any && current_ < pageCount_);
  last_->setEnabled(any && current_ < pageCount_);
  pageBox_->setEnabled(any);
  // The small tolerance treats a zoom that is off the limit only by rounding as having reached it.
  zoomIn_->setEnabled(zoom_ < kPreviewMaxZoom - 1e-9);
  zoomOut_->setEnabled(zoom_ > kPreviewMinZoom + 1e-9);
}

}  // namespace qv
