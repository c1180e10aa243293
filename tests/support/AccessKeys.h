// The access keys of a window as a keyboard user meets them: each shown once, and each key of a
// label, a frame or a choice takes the focus to what it names.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace qv::test {

// A caption shown in `window` with its access key.
struct AccessKey {
  QWidget* owner = nullptr;  // the label, frame or button showing the caption
  QString caption;
  QKeySequence key;  // empty: the caption marks none
};

// The captions `window` shows now: its labels, frames and buttons.
inline QList<AccessKey> ShownCaptions(QWidget* window) {
  QList<AccessKey> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    QString caption;
    if (auto* l = qobject_cast<QLabel*>(w))
      caption = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      caption = g->title();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      caption = b->text();
    if (!caption.trimmed().isEmpty()) out.push_back({w, caption, QKeySequence::mnemonic(caption)});
  }
  return out;
}

inline QString Who(const AccessKey& k) {
  return (k.owner->objectName().isEmpty() ? QString() : k.owner->objectName() + QLatin1Char(' ')) +
         QLatin1Char('"') + k.caption + QLatin1Char('"');
}

// What the key of `k` must give the focus to: a label's buddy, a frame's chosen option (or its
// first control), a check box or option itself. Null for a push button, whose key presses it.
inline QWidget* KeyTarget(const AccessKey& k) {
  if (auto* l = qobject_cast<QLabel*>(k.owner)) return l->buddy();
  if (qobject_cast<QGroupBox*>(k.owner)) return k.owner;
  if (qobject_cast<QCheckBox*>(k.owner) || qobject_cast<QRadioButton*>(k.owner)) return k.owner;
  return nullptr;
}

// The faults a keyboard user meets with the access keys of `window`, which is shown and active:
// a key shown twice; one of `mustMark` (labels, frames, buttons shown) whose caption marks no key; a
// label with a key but no field; a key of a label, frame or option that leaves the focus
// elsewhere than on its field. Pressing the keys may change check boxes and options.
inline QStringList AccessKeyFaults(QWidget* window, const QList<QWidget*>& mustMark = {}) {
  QStringList faults;
  const QList<AccessKey> keys = ShownCaptions(window);
  QMap<QString, QStringList> owners;
  for (const AccessKey& k : keys)
    if (!k.key.isEmpty()) owners[k.key.toString()] << Who(k);
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    if (it.value().size() > 1) faults << it.key() + QStringLiteral(" is shown by ") + it.value().join(QStringLiteral(" and "));
  for (const AccessKey& k : keys)
    if (k.key.isEmpty() && mustMark.contains(k.owner)) faults << Who(k) + QStringLiteral(" marks no access key");
  for (const AccessKey& k : keys) {
    if (k.key.isEmpty() || !k.owner->isEnabled()) continue;
    QWidget* target = KeyTarget(k);
    if (qobject_cast<QLabel*>(k.owner) && !target) {
      faults << Who(k) + QStringLiteral(" names no field");
      continue;
    }
    if (!target) continue;
    // From a push button, which no access key of a field lands on.
    if (QPushButton* start = window->findChild<QPushButton*>(); start && start->isEnabled())
      start->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key(k.key[0].key()),
                    Qt::AltModifier);
    QWidget* now = QApplication::focusWidget();
    const bool reached = qobject_cast<QGroupBox*>(target) ? now && target->isAncestorOf(now)
                                                          : now == target || (now && target->isAncestorOf(now));
    if (!reached)
      faults << Who(k) + QStringLiteral(": ") + k.key.toString(QKeySequence::NativeText) + QStringLiteral(" went to ") +
                    (now ? now->objectName() + QLatin1Char(' ') + QString::fromLatin1(now->metaObject()->className())
                         : QStringLiteral("nothing"));
  }
  return faults;
}

}  // namespace qv::test
