// The main window's controls that tests reach most, found by their names as a user's tools
// find them (support/FindChild.h): the window keeps its members to itself.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QToolButton>

#include <cstddef>

#include "support/FindChild.h"
#include "ui/PanelStatusBar.h"

namespace qv::test {

inline QComboBox* AddressBox(const QObject& main) { return Child<QComboBox>(main, "cmbAddress"); }
inline PanelStatusBar* StatusBar(const QObject& main) { return Child<PanelStatusBar>(main, "sbStatusBar"); }
// Step button `step` of the banner (0 indicators to 3 data).
inline QLabel* StepButton(const QObject& main, size_t step) {
  return Child<QLabel>(main, QString("picBannerButtons_%1").arg(step));
}
// Toolbar button `index` (0 back to 10 edit).
inline QToolButton* ToolButton(const QObject& main, size_t index) {
  return Child<QToolButton>(main, QString("Toolbar1_%1").arg(index));
}
// A menu entry by its control name ("mnuFilePrint").
inline QAction* Menu(const QObject& main, const QString& name) { return Child<QAction>(main, name); }

}  // namespace qv::test
