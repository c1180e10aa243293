// The colours of a step's option labels and boxes: the background the settings give, and a
// text colour that stays readable on it (white on a dark selection colour, black otherwise).
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace qv {

inline QColor ReadableTextOn(const QColor& back) { return back.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black); }

// Fills `w` with `back` and gives its text (and its children's) the colour readable on it.
inline void SetOptionColours(QWidget* w, const QColor& back) {
  if (!w || !back.isValid()) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, ReadableTextOn(back));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace qv
