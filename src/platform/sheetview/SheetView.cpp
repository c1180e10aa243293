// The spreadsheet view widget, its drawing surface and printing.
#include "platform/sheetview/SheetView.h"

#include "platform/sheetview/SheetRender.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTabBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/fs/PendingFile.h"
#include "platform/responder/TableAccessibility.h"
#include "platform/sheetview/PrintPages.h"

namespace qv::sheet {

namespace {
constexpr int kRowHeaderWidth = 40;
constexpr int kColHeaderHeight = 20;
}  // namespace

// The scrolling drawing surface: headings stay put, cells scroll under them.
class SheetCanvas : public QAbstractScrollArea {
 public:
  explicit SheetCanvas(SheetView* view) : QAbstractScrollArea(view), view_(view) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setAccessibleName(QStringLiteral("Sheet cells"));
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] { MeasureSlice(); });
  }

  // Rows are measured lazily: those drawn (and the rows above them) at once, the rest a slice
  // per turn of the event loop, so a sheet of many rows never holds the window.
  ~SheetCanvas() override { ForgetAccessibleCells(false); }

  // `toTop`: a sheet newly shown starts at its top-left, whatever the view showed before.
  void Relayout(bool toTop = false) {
    ForgetAccessibleCells(true);
    const Sheet* s = view_->Current();
    if (!s || s->IsChartSheet()) {
      layout_ = SheetLayout();
      slices_.stop();
    } else {
      const Range extent = ContentExtent(*s, false);
      extentCols_ = extent.col2;
      // Room beyond the content, as a spreadsheet shows empty cells around the data.
      layout_ = SheetLayout(*s, std::max(extent.row2 + 30, 60), ColsFor(extentCols_), SheetLayout::Unmeasured{});
      slices_.start();
    }
    UpdateScrollBars();
    if (toTop) {
      horizontalScrollBar()->setValue(0);
      verticalScrollBar()->setValue(0);
    }
    viewport()->update();
  }

  // Measures the rows up to `row`, so that everything above it stands where it is drawn.
  void MeasureTo(int row) {
    if (row <= layout_.MeasuredRows()) return;
    if (layout_.MeasureRows(row)) slices_.stop();
    AfterMeasure();
  }

  // What a screen reader is told of the cells: a table of the rows and columns the sheet uses
  // (see SheetTableAccessible below), one interface per cell asked for, kept until the layout
  // changes.
  const SheetView* View() const { return view_; }
  Range AccessibleExtent() const {
    const Sheet* s = view_->Current();
    if (!s || s->IsChartSheet()) return {1, 1, 0, 0};
    if (!accessibleExtent_) accessibleExtent_ = ContentExtent(*s, true);
    return *accessibleExtent_;
  }
  QAccessibleInterface* AccessibleCell(int row, int col) const;
  // `tell`: a screen reader listening hears that the table changed as a whole.
  void ForgetAccessibleCells(bool tell) {
    accessibleCells_.Forget();
    accessibleExtent_.reset();
    if (tell && QAccessible::isActive()) {
      QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
      QAccessible::updateAccessibility(&reset);
    }
  }
  // The text a cell shows, booleans in the view's words.
  QString ShownText(int row, int col) const {
    const Sheet* s = view_->Current();
    if (!s || s->IsChartSheet() || !s->Find(row, col)) return {};
    s->Book().EnsureCalculated();
    return ShownValue(s->GetValue(row, col), s->StyleAt(row, col).numberFormat, view_->words_);
  }
  // Tells a screen reader which cell now has the keyboard.
  void AnnounceCurrentCell() {
    if (!QAccessible::isActive() || !hasFocus()) return;
    const Range extent = AccessibleExtent();
    const CellRef cur = view_->cell_;
    if (cur.row > extent.row2 || cur.col > extent.col2) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild((cur.row - 1) * extent.col2 + cur.col - 1);
    QAccessible::updateAccessibility(&focus);
  }

  double Scale() const { return view_->zoom_ * 96.0 / 72.0; }
  const SheetLayout& Layout() const { return layout_; }

  // The cell box in viewport pixels.
  QRect CellPixels(int row, int col) const {
    const QRectF r = layout_.CellRect(row, col);
    const double s = Scale();
    return QRectF(kRowHeaderWidth + r.left() * s - horizontalScrollBar()->value(),
                  kColHeaderHeight + r.top() * s - verticalScrollBar()->value(), r.width() * s, r.height() * s)
        .toAlignedRect();
  }

  bool CellAt(const QPoint& pos, int* row, int* col) const {
    if (pos.x() < kRowHeaderWidth || pos.y() < kColHeaderHeight || layout_.Rows() < 1) return false;
    const double s = Scale();
    const double x = (pos.x() - kRowHeaderWidth + horizontalScrollBar()->value()) / s;
    const double y = (pos.y() - kColHeaderHeight + verticalScrollBar()->value()) / s;
    if (x >= layout_.Width() || y >= layout_.Height()) return false;
    *row = layout_.RowAt(y);
    *col = layout_.ColAt(x);
    return true;
  }

  void EnsureVisible(int row, int col) {
    MeasureTo(row + 1);
    const QRect r = CellPixels(row, col);
    const QRect vis(kRowHeaderWidth, kColHeaderHeight, viewport()->width() - kRowHeaderWidth,
                    viewport()->height() - kColHeaderHeight);
    if (r.left() < vis.left())
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (vis.left() - r.left()));
    else if (r.right() > vis.right())
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + r.right() - vis.right());
    if (r.top() < vis.top())
      verticalScrollBar()->setValue(verticalScrollBar()->value() - (vis.top() - r.top()));
    else if (r.bottom() > vis.bottom())
      verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - vis.bottom());
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    const Sheet* s = view_->Current();
    if (!s || s->IsChartSheet()) {
      if (s && !s->Charts().isEmpty()) {
        const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
        const QSize size = (QSizeF(area.size()) * view_->zoom_).toSize();
        // Zoomed as a whole: its texts grow and shrink with the chart.
        p.drawImage(QRect(area.topLeft(), size),
                    RenderChart(s->Book(), s->Charts().front(), size, nullptr, view_->zoom_));
      }
      // No current cell to mark: the keyboard in the sheet is shown by a frame round it.
      if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
      }
      return;
    }
    const double sc = Scale();
    const int hx = horizontalScrollBar()->value(), vy = verticalScrollBar()->value();
    // Visible cells.
    const double x0 = hx / sc, y0 = vy / sc;
    const double x1 = (hx + viewport()->width() - kRowHeaderWidth) / sc;
    const double y1 = (vy + viewport()->height() - kColHeaderHeight) / sc;
    // Measured rows only grow, so the rows in view after measuring are among those measured.
    MeasureTo(layout_.RowAt(y1) + 1);
    const Range visible{layout_.RowAt(y0), layout_.ColAt(x0), layout_.RowAt(y1), layout_.ColAt(x1)};
    p.save();
    p.setClipRect(QRect(kRowHeaderWidth, kColHeaderHeight, viewport()->width(), viewport()->height()));
    p.translate(kRowHeaderWidth - hx, kColHeaderHeight - vy);
    p.scale(sc, sc);
    PaintSheet(p, *s, layout_, visible, true, view_->words_);
    p.restore();
    // The current cell: marked in full while the keyboard is in the sheet, thinly otherwise.
    const CellRef cur = view_->cell_;
    if (cur.row <= layout_.Rows() && cur.col <= layout_.Cols()) {
      p.save();
      p.setClipRect(QRect(kRowHeaderWidth, kColHeaderHeight, viewport()->width(), viewport()->height()));
      p.setPen(hasFocus() ? QPen(QColor(0x21, 0x73, 0x46), 2) : QPen(QColor(0x80, 0x80, 0x80), 1));
      p.drawRect(CellPixels(cur.row, cur.col).adjusted(0, 0, -1, -1));
      p.restore();
    }
    // Headings.
    const QColor head(0xee, 0xee, 0xee), line(0xc0, 0xc0, 0xc0);
    p.fillRect(QRect(0, 0, viewport()->width(), kColHeaderHeight), head);
    p.fillRect(QRect(0, 0, kRowHeaderWidth, viewport()->height()), head);
    QFont hf = font();
    hf.setPointSizeF(std::max(6.0, 8.0 * std::min(view_->zoom_, 1.5)));
    p.setFont(hf);
    for (int c = visible.col1; c <= visible.col2; ++c) {
      const QRect r(int(kRowHeaderWidth + layout_.Left(c) * sc - hx), 0,
                    int((layout_.Left(c + 1) - layout_.Left(c)) * sc), kColHeaderHeight);
      if (r.right() < kRowHeaderWidth) continue;
      p.setPen(c == cur.col ? QColor(0x21, 0x73, 0x46) : QColor(Qt::black));
      p.drawText(r, Qt::AlignCenter, ColumnLetters(c));
      p.setPen(line);
      p.drawLine(r.topRight(), r.bottomRight());
    }
    for (int row = visible.row1; row <= visible.row2; ++row) {
      const QRect r(0, int(kColHeaderHeight + layout_.Top(row) * sc - vy), kRowHeaderWidth,
                    int((layout_.Top(row + 1) - layout_.Top(row)) * sc));
      if (r.bottom() < kColHeaderHeight) continue;
      p.setPen(row == cur.row ? QColor(0x21, 0x73, 0x46) : QColor(Qt::black));
      p.drawText(r, Qt::AlignCenter, QString::number(row));
      p.setPen(line);
      p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    p.fillRect(QRect(0, 0, kRowHeaderWidth, kColHeaderHeight), head.darker(105));
  }

  // What the sheet draws follows the focus (see paintEvent).
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
  }

  void mousePressEvent(QMouseEvent* e) override {
    int row = 0, col = 0;
    if (CellAt(e->position().toPoint(), &row, &col)) view_->SetCurrentCell(row, col);
    setFocus();
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    int row = 0, col = 0;
    if (CellAt(e->position().toPoint(), &row, &col)) {
      view_->SetCurrentCell(row, col);
      view_->EditCurrentCell();
    }
  }

  void wheelEvent(QWheelEvent* e) override {
    if (e->modifiers() & Qt::ControlModifier) {
      view_->SetZoom(view_->zoom_ * (e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
      return;
    }
    QAbstractScrollArea::wheelEvent(e);
  }

  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* he = static_cast<QHelpEvent*>(e);
      int row = 0, col = 0;
      const Sheet* s = view_->Current();
      if (s && CellAt(he->pos(), &row, &col) && !s->Comment(row, col).isEmpty())
        QToolTip::showText(he->globalPos(), s->Comment(row, col), viewport());
      else
        QToolTip::hideText();
      return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
  }

  void keyPressEvent(QKeyEvent* e) override {
    CellRef c = view_->cell_;
    switch (e->key()) {
      case Qt::Key_Up: c.row = std::max(1, c.row - 1); break;
      case Qt::Key_Down:
      case Qt::Key_Return:
      case Qt::Key_Enter: c.row = std::min(kMaxRows, c.row + 1); break;
      case Qt::Key_Left: c.col = std::max(1, c.col - 1); break;
      case Qt::Key_Right:
      case Qt::Key_Tab: c.col = std::min(kMaxCols, c.col + 1); break;
      // Home goes to the row's first cell, Ctrl+Home to A1, each scrolled into view.
      case Qt::Key_Home:
        c.col = 1;
        if (e->modifiers() & Qt::ControlModifier) c.row = 1;
        break;
      // Page Down and Page Up move the current cell by the rows in view, so typing goes where
      // the user looks.
      case Qt::Key_PageDown:
      case Qt::Key_PageUp: {
        const double s = Scale();
        const int top = verticalScrollBar()->value();
        const int page = std::max(1, layout_.RowAt((top + viewport()->height() - kColHeaderHeight) / s) -
                                         layout_.RowAt(top / s));
        c.row = e->key() == Qt::Key_PageDown ? std::min(kMaxRows, c.row + page) : std::max(1, c.row - page);
        break;
      }
      case Qt::Key_F2: view_->EditCurrentCell(); return;
      case Qt::Key_Delete:
        if (view_->editable_ && view_->Current()) view_->TypeIntoCell(c.row, c.col, QString());
        return;
      default:
        if (view_->editable_ && !e->text().isEmpty() && e->text()[0].isPrint()) {
          view_->EditCurrentCell();
          if (view_->editor_) view_->editor_->setText(e->text());
          return;
        }
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    view_->SetCurrentCell(c.row, c.col);
  }

  void scrollContentsBy(int, int) override {
    viewport()->update();
    if (view_->editor_) view_->editor_->setGeometry(CellPixels(view_->cell_.row, view_->cell_.col));
  }

 private:
  void UpdateScrollBars() {
    const double s = Scale();
    const int w = int(layout_.Width() * s), h = int(layout_.Height() * s);
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width() + kRowHeaderWidth));
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height() + kColHeaderHeight));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(17);
  }

  static int ColsFor(int contentCols) { return std::max(contentCols + 8, 26); }

  // Columns met while measuring widen the layout; the scroll range follows the rows measured.
  void AfterMeasure() {
    if (ColsFor(std::max(extentCols_, layout_.MeasuredCols())) > layout_.Cols()) {
      layout_.SetCols(ColsFor(std::max(extentCols_, layout_.MeasuredCols())));
      viewport()->update();
    }
    UpdateScrollBars();
  }

  void MeasureSlice() {
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    while (!done && clock.elapsed() < 8) done = layout_.MeasureRows(layout_.Rows(), 2048);
    if (done) slices_.stop();
    AfterMeasure();
  }

  SheetView* view_;
  SheetLayout layout_;
  int extentCols_ = 1;
  QTimer slices_;
  mutable std::optional<Range> accessibleExtent_;
  mutable qv::responder::AccessibleCells accessibleCells_;
};

namespace {

// One cell as a screen reader is told of it: its text, its row and column in the table.
class SheetCellAccessible : public qv::responder::TableCellAccessible {
 public:
  SheetCellAccessible(SheetCanvas* canvas, int row, int col) : TableCellAccessible(canvas, row - 1, col - 1) {}

  bool isValid() const override {
    if (!Canvas()) return false;
    const Range extent = Canvas()->AccessibleExtent();
    return Row() <= extent.row2 && Col() <= extent.col2;
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name || t == QAccessible::Value) return Canvas()->ShownText(Row(), Col());
    if (t == QAccessible::Description) return Address(Row(), Col(), false);
    return {};
  }
  QAccessible::State state() const override {
    QAccessible::State st = TableCellAccessible::state();
    if (isValid()) st.readOnly = !Canvas()->View()->Editable();
    return st;
  }
  bool isSelected() const override {
    const CellRef cur = Canvas() ? Canvas()->View()->CurrentCell() : CellRef{};
    return cur.row == Row() && cur.col == Col();
  }

 protected:
  QRect Shown() const override { return Canvas()->CellPixels(Row(), Col()); }
  bool IsCurrent() const override { return isSelected(); }

 private:
  SheetCanvas* Canvas() const { return static_cast<SheetCanvas*>(View()); }
  // The sheet's row and column, from 1.
  int Row() const { return rowIndex() + 1; }
  int Col() const { return columnIndex() + 1; }
};

// The cells as a table: the rows and columns the sheet uses, each cell with the text it shows
// (a chart sheet has none). The scroll bars and the drawing surface are not told of: the
// table is what the user reads and moves through.
class SheetTableAccessible : public qv::responder::TableAccessible {
 public:
  explicit SheetTableAccessible(SheetCanvas* canvas) : TableAccessible(canvas) {}

  SheetCanvas* Canvas() const { return static_cast<SheetCanvas*>(widget()); }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = Canvas()->viewport()->mapFromGlobal(QPoint(x, y));
    const Range extent = Canvas()->AccessibleExtent();
    for (int row = 1; row <= extent.row2; ++row)
      for (int col = 1; col <= extent.col2; ++col)
        if (Canvas()->CellPixels(row, col).contains(at)) return cellAt(row - 1, col - 1);
    return nullptr;
  }

  QList<QAccessibleInterface*> selectedCells() const override {
    QAccessibleInterface* cell = Current();
    return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
  }
  // Columns and rows are told as the headings show them: "B", "7".
  QString columnDescription(int column) const override { return ColumnLetters(column + 1); }
  QString rowDescription(int row) const override { return QString::number(row + 1); }
  int columnCount() const override { return std::max(0, Canvas()->AccessibleExtent().col2); }
  int rowCount() const override { return std::max(0, Canvas()->AccessibleExtent().row2); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool unselectRow(int) override { return false; }

 protected:
  QAccessibleInterface* Place(int row, int col) const override { return Canvas()->AccessibleCell(row + 1, col + 1); }
  QAccessibleInterface* Current() const override {
    const CellRef cur = Canvas()->View()->CurrentCell();
    return cellAt(cur.row - 1, cur.col - 1);
  }
};

QAccessibleInterface* SheetAccessibleFactory(const QString&, QObject* object) {
  if (auto* canvas = dynamic_cast<SheetCanvas*>(object)) return new SheetTableAccessible(canvas);
  return nullptr;
}

}  // namespace

QAccessibleInterface* SheetCanvas::AccessibleCell(int row, int col) const {
  return accessibleCells_.At(row, col, [&] { return new SheetCellAccessible(const_cast<SheetCanvas*>(this), row, col); });
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
  static const bool accessible = (QAccessible::installFactory(&SheetAccessibleFactory), true);
  Q_UNUSED(accessible);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  formulaBar_ = new QWidget(this);
  auto* fb = new QHBoxLayout(formulaBar_);
  fb->setContentsMargins(2, 2, 2, 2);
  nameBox_ = new QLabel(formulaBar_);
  nameBox_->setMinimumWidth(60);
  nameBox_->setAccessibleName(QStringLiteral("Cell address"));
  formulaEdit_ = new QLineEdit(formulaBar_);
  formulaEdit_->setAccessibleName(QStringLiteral("Cell contents"));
  fb->addWidget(nameBox_);
  fb->addWidget(formulaEdit_, 1);
  outer->addWidget(formulaBar_);
  connect(formulaEdit_, &QLineEdit::returnPressed, this, [this] {
    if (TypeIntoCell(cell_.row, cell_.col, formulaEdit_->text()).ok()) canvas_->setFocus();
  });

  canvas_ = new SheetCanvas(this);
  outer->addWidget(canvas_, 1);

  tabRow_ = new QWidget(this);
  auto* tr = new QHBoxLayout(tabRow_);
  tr->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar(tabRow_);
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->setAccessibleName(QStringLiteral("Sheets"));
  tabs_->setFocusPolicy(Qt::NoFocus);  // until a workbook gives it tabs (RebuildTabs)
  zoomBox_ = new QComboBox(tabRow_);
  zoomBox_->setAccessibleName(QStringLiteral("Zoom"));
  for (int z : {50, 75, 100, 125, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
  zoomBox_->setCurrentIndex(2);
  printButton_ = new QToolButton(tabRow_);
  printButton_->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
  printButton_->setAutoRaise(true);
  printButton_->hide();
  connect(printButton_, &QToolButton::clicked, this, &SheetView::PrintRequested);
  // Only while the command shows, so that a host window's own Ctrl+P is not made ambiguous.
  printKey_ = new QShortcut(QKeySequence::Print, this);
  printKey_->setContext(Qt::WidgetWithChildrenShortcut);
  printKey_->setEnabled(false);
  connect(printKey_, &QShortcut::activated, this, [this] {
    if (printButton_->isVisible()) emit PrintRequested();
  });
  tr->addWidget(tabs_, 1);
  tr->addWidget(printButton_);
  zoomLabel_ = new QLabel(tabRow_);
  zoomLabel_->hide();
  tr->addWidget(zoomLabel_);
  tr->addWidget(zoomBox_);
  outer->addWidget(tabRow_);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
    if (wb_ && i >= 0 && i != wb_->ActiveSheetIndex()) SetCurrentSheet(i);
  });
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) { SetZoom(zoomBox_->itemData(i).toDouble()); });

  status_ = new QLabel(this);
  status_->setAccessibleName(QStringLiteral("Status"));
  status_->setContentsMargins(4, 1, 4, 1);
  outer->addWidget(status_);
  SetFormulaBarVisible(false);
  setFocusProxy(canvas_);
}

SheetView::~SheetView() = default;

void SheetView::SetWorkbook(Workbook* wb) {
  if (editor_) {
    editor_->deleteLater();
    editor_ = nullptr;
  }
  wb_ = wb;
  cell_ = {1, 1};
  if (Sheet* s = Current()) cell_ = s->ActiveCell().IsValid() ? s->ActiveCell() : CellRef{1, 1};
  RebuildTabs();
  canvas_->Relayout(true);
  UpdateBars();
}

int SheetView::CurrentSheet() const { return wb_ ? wb_->ActiveSheetIndex() : -1; }

Sheet* SheetView::Current() const { return wb_ ? wb_->ActiveSheet() : nullptr; }

void SheetView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The tabs measure themselves only once shown (just before this): the row gets its room now.
  FitTabRow();
}

void SheetView::SetCurrentSheet(int index) {
  if (!wb_ || index < 0 || index >= wb_->SheetCount()) return;
  CommitEditor();
  wb_->SetActiveSheet(index);
  const Sheet* s = Current();
  cell_ = s && s->ActiveCell().IsValid() ? s->ActiveCell() : CellRef{1, 1};
  const QSignalBlocker block(tabs_);
  tabs_->setCurrentIndex(index);
  canvas_->Relayout(true);
  UpdateBars();
  emit CurrentSheetChanged(index);
}

void SheetView::SetZoomCaption(const QString& caption) {
  zoomLabel_->setText(caption);
  zoomLabel_->setBuddy(caption.isEmpty() ? nullptr : zoomBox_);
  zoomLabel_->setVisible(!caption.isEmpty());
  zoomBox_->setAccessibleName(caption.isEmpty() ? QStringLiteral("Zoom") : QString(caption).remove(QLatin1Char('&')));
}

void SheetView::SetPartNames(const PartNames& names) {
  const std::pair<QWidget*, const QString*> parts[] = {{canvas_, &names.cells},
                                                       {nameBox_, &names.address},
                                                       {formulaEdit_, &names.contents},
                                                       {tabs_, &names.sheets},
                                                       {status_, &names.status}};
  for (const auto& [part, name] : parts)
    if (!name->isEmpty()) part->setAccessibleName(*name);
}

void SheetView::SetZoom(double factor) {
  zoom_ = std::clamp(factor, 0.25, 4.0);
  const int pct = int(std::lround(zoom_ * 100));
  int idx = zoomBox_->findData(pct / 100.0);
  if (idx < 0) {
    zoomBox_->addItem(QStringLiteral("%1%").arg(pct), pct / 100.0);
    idx = zoomBox_->count() - 1;
  }
  zoomBox_->setCurrentIndex(idx);
  canvas_->Relayout();
}

void SheetView::SetEditable(bool on) {
  editable_ = on;
  formulaEdit_->setReadOnly(!on);
  if (!on && editor_) {
    editor_->deleteLater();
    editor_ = nullptr;
  }
}

void SheetView::SetFormulaBarVisible(bool on) { formulaBar_->setVisible(on); }
void SheetView::SetStatusBarVisible(bool on) { status_->setVisible(on); }
void SheetView::SetTabsVisible(bool on) { tabRow_->setVisible(on); }

void SheetView::SetPrintCommand(bool visible, const QString& tip) {
  printButton_->setVisible(visible);
  printKey_->setEnabled(visible);
  printButton_->setToolTip(tip);
  printButton_->setAccessibleName(tip);
  if (printButton_->icon().isNull()) printButton_->setText(tip);  // no icon theme: show the word
}

void SheetView::SetCurrentCell(int row, int col) {
  CommitEditor();
  cell_ = {std::clamp(row, 1, kMaxRows), std::clamp(col, 1, kMaxCols)};
  if (Sheet* s = Current(); s && !s->IsChartSheet()) s->SetActiveCell(cell_.row, cell_.col);
  if (cell_.row > canvas_->Layout().Rows() - 5 || cell_.col > canvas_->Layout().Cols() - 3) canvas_->Relayout();
  canvas_->EnsureVisible(cell_.row, cell_.col);
  UpdateBars();
  canvas_->viewport()->update();
  canvas_->AnnounceCurrentCell();
}

void SheetView::SetBooleanWords(const BooleanWords& words) {
  words_ = words;
  if (canvas_) canvas_->viewport()->update();
  UpdateBars();
}

QString SheetView::EditText(const Sheet& s, int row, int col) const {
  const Cell* c = s.Find(row, col);
  if (c && c->HasFormula()) return c->formula;
  if (c && c->value.IsBool()) return words_.Of(c->value.number != 0);
  return s.DisplayText(row, col);
}

qv::Error SheetView::TypeIntoCell(int row, int col, const QString& text) {
  Sheet* s = Current();
  qv::Error refused;
  // A boolean typed in the shown language's words becomes the boolean, as in the spreadsheet;
  // in a text cell it stays the text typed.
  QString typed = text;
  if (s && s->StyleAt(row, col).numberFormat != QLatin1String("@")) {
    const QString word = text.trimmed();
    if (word.compare(words_.yes, Qt::CaseInsensitive) == 0) typed = QStringLiteral("TRUE");
    if (word.compare(words_.no, Qt::CaseInsensitive) == 0) typed = QStringLiteral("FALSE");
  }
  if (!s || s->IsChartSheet() || !editable_) {
    refused = qv::Error(qv::kErrApplication, QStringLiteral("The sheet cannot be edited here."));
  } else if (const qv::Error e = s->SetTyped(row, col, typed); !e.ok()) {
    refused = qv::Error(e.code, QStringLiteral("The formula is not valid: %1").arg(e.description));
  } else {
    RefreshChartCaches(*wb_);
    canvas_->Relayout();
    UpdateBars();
    emit CellEdited(row, col);
    return {};
  }
  ShowStatus(refused.description);
  emit EditRefused(refused.description);
  return refused;
}

void SheetView::EditCurrentCell() {
  Sheet* s = Current();
  if (!editable_ || !s || s->IsChartSheet()) return;
  if (!editor_) {
    editor_ = new QLineEdit(canvas_->viewport());
    editor_->setAccessibleName(QStringLiteral("Cell editor"));
    editor_->setFrame(false);
    editor_->installEventFilter(this);
  }
  editor_->setText(EditText(*s, cell_.row, cell_.col));
  editor_->setGeometry(canvas_->CellPixels(cell_.row, cell_.col));
  editor_->show();
  editor_->setFocus();
}

bool SheetView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
      CommitEditor();
      if (key == Qt::Key_Tab)
        SetCurrentCell(cell_.row, cell_.col + 1);
      else
        SetCurrentCell(cell_.row + 1, cell_.col);
      canvas_->setFocus();
      return true;
    }
    if (key == Qt::Key_Escape) {  // leaves the cell as it was
      editor_->hide();
      canvas_->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SheetView::CommitEditor() {
  if (!editor_ || !editor_->isVisible()) return;
  const QString text = editor_->text();
  editor_->hide();
  const Cell* c = Current() ? Current()->Find(cell_.row, cell_.col) : nullptr;
  const QString before = c ? EditText(*Current(), cell_.row, cell_.col) : QString();
  if (text != before) TypeIntoCell(cell_.row, cell_.col, text);
}

void SheetView::Refresh() {
  RebuildTabs();
  canvas_->Relayout();
  UpdateBars();
}

void SheetView::RebuildTabs() {
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > 0) tabs_->removeTab(0);
  if (wb_)
    for (int i = 0; i < wb_->SheetCount(); ++i) tabs_->addTab(wb_->SheetAt(i)->Name());
  // Without a sheet the row of tabs has nothing to choose, nor a tab to show the focus on: Tab
  // passes it by.
  tabs_->setFocusPolicy(tabs_->count() > 0 ? Qt::TabFocus : Qt::NoFocus);
  if (wb_) tabs_->setCurrentIndex(wb_->ActiveSheetIndex());
  // Tabs added while the view is hidden do not ask the layout for room themselves.
  FitTabRow();
}

void SheetView::FitTabRow() {
  tabs_->updateGeometry();
  layout()->invalidate();
  layout()->activate();
  tabRow_->layout()->invalidate();
  tabRow_->layout()->activate();
}

void SheetView::UpdateBars() {
  const Sheet* s = Current();
  if (!s || s->IsChartSheet()) {
    nameBox_->clear();
    formulaEdit_->clear();
    ShowStatus(QString());
    return;
  }
  nameBox_->setText(Address(cell_.row, cell_.col, false));
  formulaEdit_->setText(EditText(*s, cell_.row, cell_.col));
  ShowStatus(QString());
}

void SheetView::ShowStatus(const QString& text) { status_->setText(text); }

bool SheetView::Print(QPrinter* printer) {
  const Sheet* s = Current();
  return s && PrintSheet(*s, printer, words_);
}

qv::Error SheetView::ExportPdf(const QString& path) {
  const Sheet* s = Current();
  if (!s) return qv::Error(qv::kErrApplication, QStringLiteral("no sheet to export"));
  // The printer writes the pending file; an existing PDF stays until the new one is whole.
  QPrinter printer(QPrinter::HighResolution);
  SheetPages pages(s, words_);
  const qv::Error e = PrintPagesToPdf(pages, &printer, path);
  if (e.code == qv::kErrApplication || e.code == qv::kErrDeviceUnavailable)
    return qv::Error(qv::kErrPathFileAccess, QStringLiteral("the sheet could not be printed"));
  return e;
}

// ---------------------------------------------------------------- printing

bool PrintSheet(const Sheet& sheet, QPrinter* printer, const BooleanWords& words) {
  SheetPages pages(&sheet, words);
  return PrintPages(pages, printer).ok();
}

}  // namespace qv::sheet
