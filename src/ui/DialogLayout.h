// Layout helpers of the small dialogs (search, about): design places given in twips, and
// command buttons named as the design names them, each with an accessible name.
#pragma once

#include <QPushButton>
#include <QRect>
#include <tuple>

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

// The navigation band of a wizard page: Cancel, Back, Next and Save side by side, in that order.
inline std::tuple<QPushButton*, QPushButton*, QPushButton*, QPushButton*> WizardNavigationButtons(QWidget* band) {
  return {DialogButton(band, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"), TwipsRect(0, 45, 1230, 345)),
          DialogButton(band, QStringLiteral("CmdBack"), QStringLiteral("< &Back"), TwipsRect(1275, 45, 1230, 345)),
          DialogButton(band, QStringLiteral("CmdNext"), QStringLiteral("&Next >"), TwipsRect(2550, 45, 1230, 345)),
          DialogButton(band, QStringLiteral("CmdFinish"), QStringLiteral("&Save"), TwipsRect(3825, 45, 1230, 345))};
}

}  // namespace qv
