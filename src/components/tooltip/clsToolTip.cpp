// The tip window is a plain-text label of the tooltip kind owned by the form; the tools live in
// the object and reach the tip window through an event filter on each registered control.
#include "components/tooltip/clsToolTip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVector>

#include <algorithm>

namespace qv {
namespace {

// The system's delays: the initial wait is the double-click time, a tip stays ten times as
// long, the wait between tips is a fifth of it.
constexpr qint32 kDefaultInitial = 500;
constexpr int kPadding = 2;  // the tip window's own space inside its border, besides the margins

QColor FromOle(OLE_COLOR c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
OLE_COLOR ToOle(const QColor& c) { return OLE_COLOR(c.red()) | OLE_COLOR(c.green()) << 8 | OLE_COLOR(c.blue()) << 16; }

// A tip that would leave the screen is moved inside it: to the left at the right edge, and
// above the pointer at the bottom.
QPoint InsideScreen(QRect tip, const QPoint& pointer) {
  const QScreen* screen = QGuiApplication::screenAt(pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return tip.topLeft();
  const QRect area = screen->availableGeometry();
  if (tip.right() > area.right()) tip.moveRight(area.right());
  if (tip.bottom() > area.bottom()) tip.moveBottom(std::min(area.bottom(), pointer.y() - 4));
  if (tip.left() < area.left()) tip.moveLeft(area.left());
  if (tip.top() < area.top()) tip.moveTop(area.top());
  return tip.topLeft();
}

// Where on the screen the controls of `ctrl`'s window stand (those the user acts on, disabled
// ones too: they show what can be done), but for `ctrl` itself and the widgets holding it or
// held by it.
QVector<QRect> OtherControls(const QWidget* ctrl) {
  QVector<QRect> out;
  const QWidget* form = ctrl->window();
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    if (w == ctrl || w->isWindow() || !w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
    if (ctrl->isAncestorOf(w) || w->isAncestorOf(ctrl)) continue;
    out.push_back(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  }
  return out;
}

// The tip's place: below the pointer, as tips go. Where that would cover another control of
// the window, which the user may be about to reach for, the tip stands beside its own control
// instead: right, then left; else above or below it, past the controls in the way (a column of
// buttons), as long as it stays next to its control, where the user looks (kNear). Where every
// such place covers one, below the pointer after all. Always inside the screen.
QPoint TipPlace(const QSize& size, const QPoint& pointer, const QWidget* ctrl) {
  const QPoint below = InsideScreen(QRect(pointer + QPoint(0, 20), size), pointer);
  if (!ctrl) return below;
  QVector<QRect> others = OtherControls(ctrl);
  const auto inTheWay = [&](const QRect& tip) {
    return std::find_if(others.cbegin(), others.cend(), [&](const QRect& o) { return tip.intersects(o); });
  };
  if (inTheWay(QRect(below, size)) == others.cend()) return below;
  const QRect own(ctrl->mapToGlobal(QPoint(0, 0)), ctrl->size());
  others.push_back(own);  // from here the tip leaves its own control in view too
  constexpr int kGap = 4, kNear = 48;
  const auto apart = [&](const QRect& tip) {
    return std::max({own.left() - tip.right(), tip.left() - own.right(), own.top() - tip.bottom(),
                     tip.top() - own.bottom(), 0});
  };
  for (const QPoint& at : {QPoint(own.right() + 1 + kGap, own.top()), QPoint(own.left() - kGap - size.width(), own.top())}) {
    const QPoint placed = InsideScreen(QRect(at, size), pointer);
    if (inTheWay(QRect(placed, size)) == others.cend()) return placed;
  }
  for (const int direction : {-1, 1}) {
    QRect tip(QPoint(pointer.x(), direction < 0 ? own.top() - kGap - size.height() : own.bottom() + 1 + kGap), size);
    for (int step = 0; step < 16; ++step) {
      const QRect placed(InsideScreen(tip, pointer), size);
      if (apart(placed) > kNear) break;
      const auto hit = inTheWay(placed);
      if (hit == others.cend()) return placed.topLeft();
      if (direction < 0)
        tip.moveBottom(std::min(tip.bottom(), hit->top() - 1) - kGap);
      else
        tip.moveTop(std::max(tip.top(), hit->bottom() + 1) + kGap);
    }
  }
  return below;
}

// A call given no control; the caller's handler reports it.
bool NoControl(Error* error, const char* procedure) {
  if (error)
    *error =
        Error{91, QStringLiteral("Object variable or With block variable not set"), QString::fromLatin1(procedure)};
  return false;
}

qint32 NextHandle() {
  static qint32 next = 0x10000;
  return ++next;
}

}  // namespace

struct clsToolTip::Impl : public QObject {
  struct Tool {
    QPointer<QWidget> ctrl;
    QWidget* key = nullptr;  // the control as registered, even after it is gone
    QString text;
  };

  qint32 handle = 0;
  QPointer<QLabel> tip;
  QVector<Tool> tools;
  int textBufferLength = 0;
  QFont font;
  short charset = 0;
  QColor back = QToolTip::palette().color(QPalette::ToolTipBase);
  QColor fore = QToolTip::palette().color(QPalette::ToolTipText);
  qint32 initial = kDefaultInitial, autopop = 10 * kDefaultInitial, reshow = kDefaultInitial / 5;
  qint32 margins[4] = {0, 0, 0, 0};
  qint32 maxWidth = -1;
  QTimer waitTimer, popTimer;
  QPointer<QWidget> pending;   // the control whose tip waits to be shown
  QPoint pointer;              // where the tip shown last was asked for
  QElapsedTimer sinceLastTip;  // since a tip was last hidden by leaving its tool

  Impl() {
    waitTimer.setSingleShot(true);
    popTimer.setSingleShot(true);
    QObject::connect(&waitTimer, &QTimer::timeout, this, [this] {
      if (pending) Show(pending, QCursor::pos());
    });
    QObject::connect(&popTimer, &QTimer::timeout, this, [this] { Hide(); });
  }

  ~Impl() override {
    // The tip is a child of its window, and a tip object may go while that window is showing
    // its children (a layout that renews the tips): the label is hidden now and deleted once
    // control is back in the event loop, never under the window's feet.
    if (tip) {
      tip->hide();
      tip->deleteLater();
    }
  }

  bool Alive() const { return handle != 0 && tip; }

  int Find(const QWidget* ctrl) const {
    for (int i = 0; i < tools.size(); ++i)
      if (tools[i].key == ctrl) return i;
    return -1;
  }

  void Hide() {
    waitTimer.stop();
    popTimer.stop();
    if (tip && tip->isVisible()) {
      tip->hide();
      sinceLastTip.start();
    }
  }

  bool Show(QWidget* ctrl, const QPoint& globalPos) {
    const int i = Find(ctrl);
    if (!Alive() || i < 0 || tools[i].text.isEmpty()) return false;
    const QString& text = tools[i].text;
    pointer = globalPos;
    tip->setText(text);
    QPalette pal = tip->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    tip->setPalette(pal);
    const QMargins m(margins[0] + kPadding, margins[1] + kPadding, margins[2] + kPadding, margins[3] + kPadding);
    tip->setContentsMargins(m);
    // The label lays its text out in its contents rectangle, with no indent; the width is the
    // widest wrapped line and the height is what the label needs at that width, so the last
    // line is never cut off.
    const QFontMetrics fm(tip->font());
    const int frame = tip->frameWidth();
    const int chrome = m.left() + m.right() + 2 * frame;
    tip->setWordWrap(maxWidth > 0);
    const QRect limit = maxWidth > 0 ? QRect(0, 0, maxWidth, 1 << 20) : QRect(0, 0, 1 << 20, 1 << 20);
    const int flags = Qt::AlignLeft | (maxWidth > 0 ? Qt::TextWordWrap : 0);
    const int width = fm.boundingRect(limit, flags, text).width() + chrome;
    tip->setMinimumSize(0, 0);
    tip->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    int height = maxWidth > 0 ? tip->heightForWidth(width) : -1;
    if (height < 0) height = fm.boundingRect(limit, flags, text).height() + m.top() + m.bottom() + 2 * frame;
    tip->setFixedSize(width, height);
    const auto place = [&] { return TipPlace(tip->frameGeometry().size(), globalPos, ctrl); };
    tip->move(place());
    tip->show();
    // The window's frame is known once it shows; place it again with it.
    const QPoint placed = place();
    if (placed != tip->frameGeometry().topLeft()) tip->move(placed);
    popTimer.start(autopop);
    return true;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    const int i = w ? Find(w) : -1;
    if (i < 0 || !Alive()) return false;
    switch (event->type()) {
      case QEvent::Enter: {
        if (tools[i].text.isEmpty()) break;
        pending = w;
        const bool between = sinceLastTip.isValid() && sinceLastTip.elapsed() < initial;
        waitTimer.start(between ? reshow : initial);
        break;
      }
      case QEvent::ToolTip:
        if (tools[i].text.isEmpty()) break;
        pending = w;
        Show(w, static_cast<QHelpEvent*>(event)->globalPos());
        return true;  // the control's own plain tip never shows on top of ours
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::Hide:
        if (pending == w) Hide();
        break;
      default: break;
    }
    return false;
  }
};

clsToolTip::clsToolTip() : d(std::make_unique<Impl>()) {}
clsToolTip::~clsToolTip() = default;

bool clsToolTip::Create(QWidget* frm) {
  if (d->handle == 0) {
    auto* label = new QLabel(frm, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    label->setObjectName(QStringLiteral("tooltips_class32"));
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setIndent(0);  // the margins alone set the space around the text
    d->tip = label;
    d->handle = NextHandle();
  }
  return d->handle != 0;
}

bool clsToolTip::AddTool(QWidget* ctrl, const QString& strText) {
  if (!d->Alive()) return false;
  if (d->Find(ctrl) >= 0) return false;
  d->tools.push_back({ctrl, ctrl, strText});
  d->textBufferLength = std::max(d->textBufferLength, int(strText.size()) + 1);
  if (ctrl) ctrl->installEventFilter(d.get());
  return true;
}

bool clsToolTip::RemoveTool(QWidget* ctrl, Error* error) {
  if (!d->Alive()) return false;
  if (!ctrl) return NoControl(error, "RemoveTool");
  const int i = d->Find(ctrl);
  if (i < 0) return false;
  ctrl->removeEventFilter(d.get());
  if (d->pending == ctrl) d->Hide();
  d->tools.remove(i);
  return true;
}

OLE_COLOR clsToolTip::BackColor() const { return d->Alive() ? ToOle(d->back) : 0; }
void clsToolTip::BackColor(OLE_COLOR color) {
  if (d->Alive()) d->back = FromOle(color);
}
OLE_COLOR clsToolTip::ForeColor() const { return d->Alive() ? ToOle(d->fore) : 0; }
void clsToolTip::ForeColor(OLE_COLOR color) {
  if (d->Alive()) d->fore = FromOle(color);
}

qint32 clsToolTip::DelayTime(qint32 dwType) const {
  if (!d->Alive()) return 0;
  switch (dwType & 3) {
    case TTDT_RESHOW: return d->reshow;
    case TTDT_AUTOPOP: return d->autopop;
    case TTDT_INITIAL: return d->initial;
    default: return 0;  // the automatic setting is only a way of writing the three
  }
}

void clsToolTip::DelayTime(qint32 dwType, qint32 dwMilliSecs) {
  if (!d->Alive()) return;
  switch (dwType & 3) {
    case TTDT_RESHOW: d->reshow = dwMilliSecs; break;
    case TTDT_AUTOPOP: d->autopop = dwMilliSecs; break;
    case TTDT_INITIAL: d->initial = dwMilliSecs; break;
    default: {
      const qint32 base = dwMilliSecs < 0 ? kDefaultInitial : dwMilliSecs;
      d->initial = base;
      d->autopop = 10 * base;
      d->reshow = base / 5;
    }
  }
}

qint32 clsToolTip::hWnd() const { return d->Alive() ? d->handle : 0; }
qint32 clsToolTip::ToolTipHandle() const { return hWnd(); }

qint32 clsToolTip::Margin(qint32 dwType) const {
  if (!d->Alive() || dwType < 0 || dwType > 3) return 0;
  return d->margins[dwType];
}

void clsToolTip::Margin(qint32 dwType, qint32 cPixels) {
  if (!d->Alive() || dwType < 0 || dwType > 3) return;
  d->margins[dwType] = cPixels;
}

qint32 clsToolTip::MaxTipWidth() const {
  if (!d->Alive()) return 0;
  return qint16(quint16(quint32(d->maxWidth) & 0xFFFF));
}

void clsToolTip::MaxTipWidth(qint32 lngWidth) {
  if (d->Alive()) d->maxWidth = lngWidth < 1 ? -1 : lngWidth;
}

qint32 clsToolTip::ToolCount() const { return d->Alive() ? qint32(d->tools.size()) : 0; }

QString clsToolTip::ToolText(QWidget* ctrl, Error* error) const {
  if (!d->Alive()) return QString();
  if (!ctrl) {
    NoControl(error, "ToolText");
    return QString();
  }
  const int i = d->Find(ctrl);
  return i < 0 ? QString() : d->tools[i].text;
}

bool clsToolTip::ToolText(QWidget* ctrl, const QString& text, Error* error) {
  if (!d->Alive()) return false;
  if (!ctrl) return NoControl(error, "ToolText");
  const int i = d->Find(ctrl);
  if (i < 0) return false;
  d->tools[i].text = text;
  d->textBufferLength = std::max(d->textBufferLength, int(text.size()) + 1);
  if (d->tip && d->tip->isVisible() && d->pending == ctrl) {
    if (text.isEmpty())
      d->Hide();
    else
      d->Show(ctrl, d->pointer);
  }
  return true;
}

QVariant clsToolTip::Font(const QString& sFontName, short iFontSize, bool bFontBold, bool bFontItalic, short iCharset) {
  QFont f(sFontName);
  if (iFontSize > 0) f.setPointSize(iFontSize);
  f.setBold(bFontBold);
  f.setItalic(bFontItalic);
  d->font = f;
  d->charset = iCharset;
  if (d->Alive()) d->tip->setFont(f);  // before Create there is no window to give it to
  return QVariant();
}

QWidget* clsToolTip::TipWindow() const { return d->tip; }
QFont clsToolTip::CurrentFont() const { return d->font; }
short clsToolTip::FontCharset() const { return d->charset; }

bool clsToolTip::ShowTip(QWidget* ctrl) {
  if (!ctrl) return false;
  d->pending = ctrl;
  return d->Show(ctrl, ctrl->mapToGlobal(ctrl->rect().center()));
}

}  // namespace qv
