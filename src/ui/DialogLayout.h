// Layout helpers of the small dialogs (search, about): design places given in twips, and
// command buttons named as the design names them, each with an accessible name.
#pragma once

#include <QPushButton>
#include <QRect>

#include "core/Twips.h"

namespace qv {

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

// A command button at its design place; its accessible name is the caption without "&" and "...".
inline QPushButton* DialogButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(place);
  b->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
  return b;
}

}  // namespace qv
