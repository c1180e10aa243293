/*
 * Lays out a row of sunken labels and turns mouse releases and key presses on them into PanelClick
 * with the panel's number from 1. Each entry of panels_ holds a label, its style and its own text,
 * so the text is kept apart from what the label shows at the moment. One shared timer runs only
 * while some panel has a clock style, and each tick goes through RefreshClock.
 */
#include "ui/PanelStatusBar.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "core/Language.h"
#include "ui/FocusFrames.h"

namespace qv {

namespace {

// A panel; one that takes the keyboard focus (the sound switch) draws it as a ring inside its own.
class PanelLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // The base class paints first, so the ring lies on top of the label's content.
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    ui::DrawFocusRing(p, contentsRect(), palette().color(foregroundRole()));
  }
};

}  // namespace

PanelStatusBar::PanelStatusBar(int panelCount, QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  for (int i = 1; i <= panelCount; ++i) {
    auto* label = new PanelLabel(this);
    label->setObjectName(QStringLiteral("Panel%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(3);
    label->installEventFilter(this);
    // Panels take the widths they are given and never widen the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(label, 1);
    panels_.push_back({label, sbrText, {}});
  }
  // Time and date panels follow the clock on their own, as the control's did.
  connect(&clock_, &QTimer::timeout, this, &PanelStatusBar::RefreshClock);
}

QLabel* PanelStatusBar::Panel(int index) const {
  if (index < 1 || index > PanelCount()) return nullptr;
  return panels_[index - 1].label;
}

// The text is stored whatever the style; a panel showing the time or date keeps it until
// SetPanelStyle returns the panel to sbrText.
void PanelStatusBar::SetPanelText(int index, const QString& text) {
  if (index < 1 || index > PanelCount()) return;
  PanelInfo& p = panels_[index - 1];
  p.text = text;
  if (p.style == sbrText) p.label->setText(text);
}

QString PanelStatusBar::PanelText(int index) const {
  if (index < 1 || index > PanelCount()) return {};
  return panels_[index - 1].text;
}

void PanelStatusBar::SetPanelStyle(int index, PanelStyle style) {
  if (index < 1 || index > PanelCount()) return;
  PanelInfo& p = panels_[index - 1];
  p.style = style;
  if (style == sbrText) p.label->setText(p.text);
  // All panels are checked, because the timer may stop only when the last clock panel has gone.
  // With panel 2 on sbrTime and panel 3 on sbrDate, setting 2 back to sbrText leaves it running
  // for 3.
  bool anyClock = false;
  for (const PanelInfo& q : panels_) anyClock = anyClock || q.style != sbrText;
  if (anyClock && !clock_.isActive()) clock_.start(1000);
  if (!anyClock) clock_.stop();
  // Fills a new clock panel at once instead of at the next tick, up to a second later.
  RefreshClock();
}

PanelStatusBar::PanelStyle PanelStatusBar::Style(int index) const {
  if (index < 1 || index > PanelCount()) return sbrText;
  return panels_[index - 1].style;
}

// A QLabel holds either text or a picture, so the picture takes the place of the text shown; the
// stored text is untouched.
void PanelStatusBar::SetPanelPicture(int index, const QPixmap& picture) {
  if (QLabel* l = Panel(index)) {
    l->setPixmap(picture);
    l->setAlignment(picture.isNull() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  }
}

void PanelStatusBar::SetPanelWidth(int index, int pixels) {
  if (QLabel* l = Panel(index)) l->setMaximumWidth(qMax(0, pixels));
}

// Counts from 0, unlike the other methods: part 0 is panel 1.
QRect PanelStatusBar::PanelRect(int partIndex) const {
  if (partIndex < 0 || partIndex >= PanelCount()) return {};
  return panels_[partIndex].label->geometry();
}

bool PanelStatusBar::eventFilter(QObject* watched, QEvent* event) {
  // A panel that takes the keyboard focus is pressed by Space or Return as by the mouse.
  const auto pressKey = [event] {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  };
  if (event->type() == QEvent::MouseButtonRelease || pressKey()) {
    for (int i = 0; i < PanelCount(); ++i) {
      if (panels_[i].label != watched) continue;
      // Keys count only for a panel whose focus policy includes Tab focus; a mouse release counts
      // for every panel.
      if (event->type() == QEvent::KeyPress && !(panels_[i].label->focusPolicy() & Qt::TabFocus)) continue;
      emit PanelClick(i + 1);
      // The key is consumed here, while a mouse release goes on to the base class and the label.
      if (event->type() == QEvent::KeyPress) return true;
    }
  }
  return QStatusBar::eventFilter(watched, event);
}

void PanelStatusBar::RefreshClock() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = InterfaceLocale();
  for (PanelInfo& p : panels_) {
    QString shown;
    if (p.style == sbrTime) shown = locale.toString(now.time(), QLocale::ShortFormat);
    else if (p.style == sbrDate) shown = locale.toString(now.date(), QLocale::ShortFormat);
    else continue;
    if (p.label->text() != shown) p.label->setText(shown);
  }
}

}  // namespace qv
