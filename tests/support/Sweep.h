// The accessibility sweep a test runs over a window as a keyboard and screen-reader user meets it.
//
// SweepFaults(window) lists what such a user cannot do or hear there:
//   - a window without a title, or one a screen reader is not told is a window;
//   - a control taking input that neither Tab (nor Shift+Tab) reaches nor a shortcut of its own
//     (an access key in its caption or its label's, a key of its action); a picture or label that
//     reacts to a mouse press is such a control;
//   - Tab that stays in a control (nor Ctrl+Tab leaves it);
//   - a control whose name, as a screen reader hears it, is empty, its internal object name, or
//     the value it shows;
//   - with an English table given, a text the window shows in French that is English with a
//     French text of its own (EnglishLeft.h).
// Each fault is "<control> <what>": the control's object name (or class), as the expected-failure
// tables of the sweeps name them.
//
// The window is shown and activated, and Tab is pressed through it as a user presses it; the
// probe for mouse-only pictures presses the mouse on each picture or label that does not take the
// keyboard focus and looks whether the window changed: run it where what a press starts is
// answered (a responder taking over) and can be left behind.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "platform/responder/Responder.h"
#include "support/EnglishLeft.h"
#include "support/FocusStart.h"

namespace qv::test {

// A control as the faults name it: its object name, or its class and what it shows.
inline QString ControlName(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  QString name = QString::fromLatin1(w->metaObject()->className());
  QString shown = w->accessibleName();
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && shown.isEmpty()) shown = b->text();
  if (shown.isEmpty() && w->parentWidget() && !w->parentWidget()->objectName().isEmpty())
    shown = QStringLiteral("in ") + w->parentWidget()->objectName();
  return shown.isEmpty() ? name : name + QStringLiteral(" (") + shown + QLatin1Char(')');
}

// A part of a compound control (a combo box's or spin box's edit field, a view's header or
// corner, a tab bar's arrows, a tool bar's extension): the compound is the control.
inline bool IsPartOfCompound(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QScrollBar*>(p))
      return true;
    if (p->isWindow()) break;
  }
  return w->objectName().startsWith(QLatin1String("qt_"));
}

// A control of a kind that takes input from the user.
inline bool TakesInput(const QWidget* w) {
  if (IsPartOfCompound(w)) return false;
  if (qobject_cast<const QHeaderView*>(w) || qobject_cast<const QScrollBar*>(w)) return false;
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTabBar*>(w);
}

// Shown to the user now (and of some size).
inline bool Showing(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

// A key of its own that reaches the control: an access key in its caption, a shortcut, its
// action's shortcut, or a label's access key that gives it the focus.
inline bool HasShortcut(const QWidget* w, const QWidget* window) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    if (!QKeySequence::mnemonic(b->text()).isEmpty() || !b->shortcut().isEmpty()) return true;
    if (auto* t = qobject_cast<const QToolButton*>(w); t && t->defaultAction() && !t->defaultAction()->shortcut().isEmpty())
      return true;
  }
  for (const QLabel* l : window->findChildren<QLabel*>())
    if (l->buddy() && (l->buddy() == w || l->buddy()->focusProxy() == w) && !QKeySequence::mnemonic(l->text()).isEmpty())
      return true;
  if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
    for (int i = 0; i < tabs->count(); ++i)
      if (!QKeySequence::mnemonic(tabs->tabText(i)).isEmpty()) return true;
  }
  return false;
}

// What the window shows now, as one text: which parts are shown, their texts, pictures, states,
// the views' rows and selections, the other windows open and the boxes asked. A press that
// changes none of it did nothing the user could see.
inline QString Fingerprint(QWidget* window) {
  QStringList parts;
  QList<QWidget*> all{window};
  all += window->findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    QString s = ControlName(w);
    s += QString::number(quintptr(w), 16);
    s += w->palette().color(w->backgroundRole()).name();
    s += w->font().bold() ? QStringLiteral("b") : QString();
    if (auto* l = qobject_cast<QLabel*>(w)) s += l->text() + QString::number(l->pixmap().cacheKey());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) s += b->text() + (b->isChecked() ? "c" : "") + (b->isDown() ? "d" : "");
    if (auto* c = qobject_cast<QComboBox*>(w)) s += QString::number(c->currentIndex()) + c->currentText();
    if (auto* st = qobject_cast<QStackedWidget*>(w)) s += QString::number(st->currentIndex());
    if (auto* t = qobject_cast<QTabWidget*>(w)) s += QString::number(t->currentIndex());
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      s += QString::number(v->model()->rowCount());
      if (v->selectionModel()) s += QString::number(v->selectionModel()->selectedIndexes().size());
      for (int r = 0; r < qMin(3, v->model()->rowCount()); ++r) s += v->model()->index(r, 0).data().toString();
    }
    parts << s;
  }
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) parts << QStringLiteral("window ") + top->windowTitle();
  return parts.join(QLatin1Char('|'));
}

// The pictures and labels of `window` that react to a mouse press (the window shows something
// else after it) and that the keyboard focus cannot reach.
// A control of a row that is one Tab stop, as a row of tabs is: the arrow keys reach it from
// the sibling of its kind that holds the row's stop. The focus goes back where it was.
inline bool ReachedByArrows(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent) return false;
  QWidget* before = QApplication::focusWidget();
  bool reached = false;
  for (QWidget* stop : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (reached) break;
    if (stop == w || !(stop->focusPolicy() & Qt::TabFocus) || !Showing(stop) ||
        stop->metaObject() != w->metaObject())
      continue;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
      stop->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < 16 && !reached && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        reached = QApplication::focusWidget() == w;
      }
      if (reached) break;
    }
  }
  if (before) before->setFocus(Qt::OtherFocusReason);
  return reached;
}

inline QList<QWidget*> MouseOnlyControls(QWidget* window) {
  QList<QWidget*> candidates;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (TakesInput(w) || IsPartOfCompound(w) || !Showing(w) || !w->isEnabled()) continue;
    if (w->focusPolicy() & Qt::TabFocus) continue;
    if (qobject_cast<QToolBar*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QStackedWidget*>(w)) continue;
    // A container whose children fill it is pressed through them; a label with a buddy hands
    // the focus on.
    if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) continue;
    if (!qobject_cast<QLabel*>(w) && !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
    candidates << w;
  }
  QList<QWidget*> found;
  for (QWidget* w : candidates) {
    if (!Showing(w) || !window->isVisible() || ReachedByArrows(w)) continue;
    const QString before = Fingerprint(window);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    if (!window->isVisible()) {
      found << w;
      break;
    }
    if (Fingerprint(window) != before) found << w;
  }
  return found;
}

// The window's name as a screen reader hears it, and whether it is told it is a window.
inline QStringList WindowFaults(QWidget* window) {
  QStringList faults;
  const QString name = ControlName(window);
  if (window->windowTitle().trimmed().isEmpty()) faults << name + QStringLiteral(" has no title");
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window)) {
    const QAccessible::Role role = iface->role();
    if (role != QAccessible::Window && role != QAccessible::Dialog && role != QAccessible::AlertMessage)
      faults << name + QStringLiteral(" is not exposed as a window");
  }
  return faults;
}

// Presses Tab (then Shift+Tab) through the window from its focus; the controls the focus
// reached, and in `faults` every control Tab (and Ctrl+Tab) does not leave.
inline QSet<const QWidget*> TabWalk(QWidget* window, int limit, QStringList* faults) {
  QSet<const QWidget*> reached;
  const auto mark = [&](QWidget* f) {
    for (QWidget* p = f; p && p != window; p = p->parentWidget()) reached.insert(p);
    if (f && f->focusProxy()) reached.insert(f->focusProxy());
  };
  for (const bool forward : {true, false}) {
    QWidget* start = FocusOrFirstStop(window);
    if (!start) continue;
    QWidget* current = start;
    for (int i = 0; i < limit && current; ++i) {
      mark(current);
      QTest::keyClick(current, forward ? Qt::Key_Tab : Qt::Key_Backtab);
      QWidget* next = QApplication::focusWidget();
      if (next == current) {
        QTest::keyClick(current, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::ControlModifier);
        next = QApplication::focusWidget();
      }
      if (next == current) {
        const QString fault = ControlName(current) + QStringLiteral(" keeps Tab");
        if (!faults->contains(fault)) *faults << fault;
        // Past the trap, as if it let Tab go, so the controls after it are still walked.
        next = nullptr;
        for (QWidget* w = forward ? current->nextInFocusChain() : current->previousInFocusChain(); w && w != current;
             w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
          if (w->window() == window && !current->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
              w->isVisible() && w->isEnabled()) {
            next = w;
            break;
          }
        if (!next) break;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      }
      if (!next || next->window() != window || next == start) break;
      current = next;
    }
  }
  return reached;
}

// A button of an exclusive group counts as reached with its group: Tab stops at the group's
// chosen button and the arrow keys move between the others, as between radio buttons.
inline bool GroupReached(const QWidget* w, const QSet<const QWidget*>& reached) {
  auto* b = qobject_cast<const QAbstractButton*>(w);
  if (!b) return false;
  if (b->group() && b->group()->exclusive()) {
    for (const QAbstractButton* other : b->group()->buttons())
      if (reached.contains(other)) return true;
  } else if (b->autoExclusive() && b->parentWidget()) {
    for (const QAbstractButton* other : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
      if (other->autoExclusive() && reached.contains(other)) return true;
  }
  return false;
}

inline QString WithoutMarks(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

// The label shown on the control's left, on its line, that is not what names it (no buddy of
// it, and the control given no name of its own): a screen reader then says the frame's title
// or nothing where the user reads the label.
inline const QLabel* UnlinkedLabelBeside(const QWidget* w, QAccessibleInterface* iface) {
  if (!w->parentWidget() || qobject_cast<const QAbstractButton*>(w)) return nullptr;
  // A list box's own name is not heard on Linux; any other control's is.
  if (!qobject_cast<const QComboBox*>(w) && !w->accessibleName().isEmpty()) return nullptr;
  for (const auto& relation : iface->relations(QAccessible::Label))
    if (relation.first && qobject_cast<QLabel*>(relation.first->object())) return nullptr;
  const QRect at = w->geometry();
  for (const QLabel* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (!l->isVisible() || WithoutMarks(l->text()).isEmpty() || l->buddy()) continue;
    const QRect g = l->geometry();
    if (g.right() <= at.left() && g.center().y() >= at.top() && g.center().y() <= at.bottom()) return l;
  }
  return nullptr;
}

// The names a screen reader hears for the window's controls that say nothing.
inline QStringList NameFaults(const QList<QWidget*>& controls) {
  QStringList faults;
  for (QWidget* w : controls) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) continue;
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QString value = iface->text(QAccessible::Value).trimmed();
    const QString control = ControlName(w);
    if (name.isEmpty())
      faults << control + QStringLiteral(" has no name");
    else if (name == w->objectName())
      faults << control + QStringLiteral(" is named by its object name");
    // On Linux a list box's name is its value whatever it is given; a screen reader names it by
    // the label it is labelled by (a label whose buddy it is).
    // (A field given a name of its own that happens to be its text is named all the same.)
    else if (!value.isEmpty() && name == value && iface->relations(QAccessible::Label).isEmpty() &&
             (qobject_cast<QComboBox*>(w) ||
              ((qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w)) && w->accessibleName().isEmpty())))
      faults << control + QStringLiteral(" is named by its value \"") + value + QLatin1Char('"');
    else if (const QLabel* beside = UnlinkedLabelBeside(w, iface))
      faults << control + QStringLiteral(" is not named by its label \"") + WithoutMarks(beside->text()) +
                    QLatin1Char('"');
  }
  return faults;
}

// Controls of one window that a screen reader names alike, though they do different things:
// two controls of one kind and one name are told apart by nothing.
inline QStringList SameNameFaults(const QList<QWidget*>& controls) {
  QStringList faults;
  QHash<QString, QWidget*> seen;
  for (QWidget* w : controls) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface || !w->isEnabled()) continue;
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (name.isEmpty()) continue;
    const QString key = name + QLatin1Char('\x01') + QString::number(int(iface->role()));
    if (QWidget* other = seen.value(key))
      faults << ControlName(w) + QStringLiteral(" is named \"") + name + QStringLiteral("\" as ") + ControlName(other) + QStringLiteral(" is");
    else
      seen.insert(key, w);
  }
  return faults;
}

// Every fault of the window as it shows now (see the top of this file). `english`: the French
// check, for a window shown in French; `probeMouse`: press the pictures and labels to find the
// mouse-only ones.
inline QStringList SweepFaults(QWidget* window, const EnglishTable* english = nullptr, bool probeMouse = true) {
  QStringList faults;
  if (!window->isVisible()) window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  faults += WindowFaults(window);

  QList<QWidget*> controls, named;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!Showing(w)) continue;
    if (TakesInput(w)) controls << w;
    // A tool bar is told by its name; a combo box's edit field is a control of its own to a
    // screen reader.
    if (TakesInput(w) || qobject_cast<QToolBar*>(w) ||
        (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())))
      named << w;
  }
  faults += NameFaults(named);
  faults += SameNameFaults(controls);

  QStringList tabFaults;
  const QSet<const QWidget*> reached = TabWalk(window, 4 * int(controls.size()) + 20, &tabFaults);
  faults += tabFaults;
  for (QWidget* w : controls) {
    if (!w->isEnabled() || !Showing(w)) continue;
    if (reached.contains(w) || HasShortcut(w, window) || GroupReached(w, reached)) continue;
    faults << ControlName(w) + QStringLiteral(" is reached by neither Tab nor a shortcut");
  }
  if (english) {
    // A workbook shown (its cells and sheet tabs) holds the file's own texts, not the interface's.
    QList<const QWidget*> content;
    for (const QWidget* w : window->findChildren<QWidget*>())
      if (w->inherits("qv::sheet::SheetView")) content << w;
    for (const QString& left : EnglishLeftIn(window, *english, content)) faults << left + QStringLiteral(" is English");
  }
  if (probeMouse)
    for (QWidget* w : MouseOnlyControls(window)) faults << ControlName(w) + QStringLiteral(" reacts to the mouse only");
  return faults;
}

}  // namespace qv::test
