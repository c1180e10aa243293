/*
 * Judges a key press before the watched box handles it: returning true swallows the key, while
 * QObject's own filter lets it through.
 */
#include "calculations/wizard/NumberKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace qv::calc {

NumberKeys::NumberKeys(QObject* parent, QString extra, bool onePoint)
    : QObject(parent), extra_(std::move(extra)), onePoint_(onePoint) {}

bool NumberKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const QString t = static_cast<QKeyEvent*>(event)->text();
  // Backspace, arrows and shortcuts carry empty or unprintable text, so editing keys get past the
  // character checks below.
  if (t.size() != 1 || !t[0].isPrint() || t[0].isDigit()) return QObject::eventFilter(watched, event);
  const QString localePoint = QLocale().decimalPoint();
  const bool point = t == QLatin1String(".") || (t == localePoint && localePoint != QLatin1String("."));
  if (!point) return !extra_.contains(t[0]) || QObject::eventFilter(watched, event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!extra_.contains(QLatin1Char('.')) || (onePoint_ && box && box->text().contains(QLatin1Char('.')))) return true;
  // A typed "." goes in by the box's normal handling; for a locale comma, "0,1" gets its "."
  // inserted here and the comma swallowed, giving 0.1.
  if (t == QLatin1String(".") || !box) return QObject::eventFilter(watched, event);
  box->insert(QStringLiteral("."));
  return true;
}

}  // namespace qv::calc
