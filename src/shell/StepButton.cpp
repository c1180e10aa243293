#include "shell/StepButton.h"

#include <QFontMetrics>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <qdrawutil.h>

namespace qv {

namespace {

// The picture's rounded corners and edges: kept at their size, the middle stretched.
constexpr int kEdge = 6;
// Room on each side of the name, and above and below it.
constexpr int kSidePadding = 14;
constexpr int kEndPadding = 4;
// The width of the ring drawn round the name while the button has the keyboard.
constexpr int kFocusRing = 2;

}  // namespace

StepButton::StepButton(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void StepButton::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  updateGeometry();
  update();
}

QSize StepButton::sizeHint() const {
  const QFontMetrics fm(font());
  const QSize caption(fm.horizontalAdvance(text()) + 2 * kSidePadding, fm.height() + 2 * kEndPadding);
  return caption.expandedTo(picture_.size());
}

void StepButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor ink(0x1f, 0x2d, 0x3a);
  if (!picture_.isNull()) {
    const int edge = qMin(kEdge, qMin(picture_.width(), picture_.height()) / 3);
    const QMargins margins(edge, edge, edge, edge);
    qDrawBorderPixmap(&p, rect(), margins, picture_);
    // A dark picture (the pressed state) takes a light name.
    const QImage middle = picture_.toImage();
    if (qGray(middle.pixel(middle.width() / 2, middle.height() * 3 / 4)) < 128) ink = Qt::white;
  }
  p.setFont(font());
  p.setPen(ink);
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  // The keyboard's place: a whole ring in the name's colour, which stands out on the light
  // pictures and on the dark one alike, inside the picture's own edge.
  if (hasFocus()) {
    p.setPen(QPen(ink, kFocusRing));
    p.setBrush(Qt::NoBrush);
    const int inset = kFocusRing / 2 + 2;
    p.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
  }
}

}  // namespace qv
