// Links and picture buttons reachable by keyboard and screen reader; see Activatable.h.
//
// Each such widget owns one ActivationFilter child: it holds the action and the accessible role,
// handles the keys and draws the focus frame. The accessibility factory recognises a widget by
// that child, so it applies to exactly the widgets made activatable.
#include "shell/Activatable.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPen>
#include <QTimer>
#include <QWidget>

namespace qv {

namespace {

const char* const kFilterName = "qv_activation";

class ActivationFilter : public QObject {
 public:
  ActivationFilter(QWidget* widget, QAccessible::Role role, std::function<void()> press)
      : QObject(widget), widget_(widget), role_(role), press_(std::move(press)) {
    setObjectName(QString::fromLatin1(kFilterName));
  }

  QAccessible::Role role() const { return role_; }

  void PressLater() {
    QPointer<ActivationFilter> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->press_) self->press_();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) return true;
        if (press_) press_();
        return true;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut: widget_->update(); return false;
      case QEvent::Paint: return PaintWithFocus(event);
      default: return false;
    }
  }

 private:
  // The widget paints itself first; the focus frame goes over it while it has the focus.
  bool PaintWithFocus(QEvent* event) {
    if (painting_ || !widget_->hasFocus()) return false;
    painting_ = true;
    static_cast<QObject*>(widget_)->event(event);  // the widget's own painting, past the filters
    painting_ = false;
    // In the widget's own text colour, so the frame shows on the dark bands of the start page
    // as on the light ones.
    QPainter p(widget_);
    p.setPen(QPen(widget_->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(widget_->rect().adjusted(0, 0, -1, -1));
    return true;
  }

  QWidget* widget_;
  QAccessible::Role role_;
  std::function<void()> press_;
  bool painting_ = false;
};

ActivationFilter* FilterOf(QObject* object) {
  return object ? object->findChild<ActivationFilter*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

class ActivatableAccessible : public QAccessibleWidget {
 public:
  ActivatableAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& actionName) override {
    if (actionName == pressAction()) {
      if (ActivationFilter* f = FilterOf(widget())) f->PressLater();
      return;
    }
    QAccessibleWidget::doAction(actionName);
  }
};

QAccessibleInterface* ActivatableFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  ActivationFilter* f = FilterOf(object);
  return f ? new ActivatableAccessible(static_cast<QWidget*>(object), f->role()) : nullptr;
}

void InstallActivatableFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(ActivatableFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace

void MakeActivatable(QWidget* widget, QAccessible::Role role, std::function<void()> press) {
  InstallActivatableFactory();
  if (!widget || FilterOf(widget)) return;
  auto* filter = new ActivationFilter(widget, role, std::move(press));
  widget->installEventFilter(filter);
  widget->setFocusPolicy(Qt::StrongFocus);
}

void OfferToScreenReaders(QWidget* widget, QAccessible::Role role, std::function<void()> press) {
  InstallActivatableFactory();
  if (!widget || FilterOf(widget)) return;
  // The filter is not installed: it only holds the role and the action the factory offers.
  new ActivationFilter(widget, role, std::move(press));
}

}  // namespace qv
