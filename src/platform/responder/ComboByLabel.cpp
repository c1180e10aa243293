// A combo box heard by its label; see ComboByLabel.h.
#include "platform/responder/ComboByLabel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv::responder {

namespace {

// Dynamic property that marks a box as opted in. HearComboByLabel sets it and the factory reads
// it, so both must use the same name.
constexpr char kByLabel[] = "qvHeardByLabel";

// Answers for a marked box. Name and value are told apart here, while whatever the class does not
// override stays with QAccessibleWidget. With the accessible name "Field" and "Area" showing, Name
// gives "Field" and Value gives "Area".
class ComboByLabelAccessible : public QAccessibleWidget {
 public:
  explicit ComboByLabelAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    // Without an accessible name this falls through to the next test, so Name and Value are then
    // the same text.
    if (t == QAccessible::Name && !Box()->accessibleName().isEmpty()) return Box()->accessibleName();
    if (t == QAccessible::Name || t == QAccessible::Value)
      return Box()->isEditable() && Box()->lineEdit() ? Box()->lineEdit()->text() : Box()->currentText();
    return QAccessibleWidget::text(t);
  }

  // The list (its popup) first, then the edit field of an editable box.
  int childCount() const override { return Box()->isEditable() && Box()->lineEdit() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Popup());
    if (index == 1 && childCount() == 2) return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    return nullptr;
  }
  // Must mirror the order in child(): 0 for the popup, 1 for the edit field, -1 for anything else.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == Popup()) return 0;
    if (childCount() == 2 && child->object() == Box()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    return childCount() == 2 && Box()->lineEdit()->hasFocus() ? child(1) : nullptr;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Popup() && Popup()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = Box()->isEditable();
    return s;
  }

  QStringList actionNames() const override {
    return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
  }
  // Both actions toggle the list: an open popup is closed, a closed one is opened. Other action
  // names do nothing.
  void doAction(const QString& action) override {
    if (action != QAccessibleActionInterface::showMenuAction() && action != QAccessibleActionInterface::pressAction())
      return;
    if (Popup() && Popup()->isVisible())
      Box()->hidePopup();
    else
      Box()->showPopup();
  }

 private:
  // The cast holds because the factory builds this object only after qobject_cast has found a
  // combo box.
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
  // The window the list opens in.
  QWidget* Popup() const { return Box()->view() ? Box()->view()->parentWidget() : nullptr; }
};

QAccessibleInterface* ComboByLabelFactory(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  // A null result leaves the object to the other factories, so unmarked combo boxes keep their
  // usual interface.
  if (!box || !box->property(kByLabel).toBool()) return nullptr;
  return new ComboByLabelAccessible(box);
}

}  // namespace

void HearComboByLabel(QComboBox* box) {
  // The comma expression installs the factory and then yields true. As a static initialiser it
  // runs on the first call only.
  static const bool installed = (QAccessible::installFactory(&ComboByLabelFactory), true);
  Q_UNUSED(installed);
  if (!box || box->property(kByLabel).toBool()) return;
  // The mark has to be set before the query below: if no interface exists yet, that query already
  // goes through the factory and builds the right one.
  box->setProperty(kByLabel, true);
  // An account made before this one (the box already asked for) goes, so the next one is this.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
  // Qt caches one interface per object, so an older kind would keep being returned. Deleting it
  // makes the next query build a new one.
  if (made && !dynamic_cast<ComboByLabelAccessible*>(made))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace qv::responder
