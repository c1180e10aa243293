// The graph wizard's controls as its tests reach them: each found in the window by its object name
// (support/FindChild.h), as the user's tools know it. `gw::LVXAxis(w)` is the X-axis list of the
// wizard `w`.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include "platform/sheetview/SheetView.h"
#include "support/FindChild.h"
#include "ui/KeyedListView.h"
#include "ui/WizardPreview.h"

namespace qv::test::gw {

#define QV_GRAPH_WIZARD_CONTROL(Type, name) \
  inline Type* name(const QObject& window) { return Child<Type>(window, QStringLiteral(#name)); } \
  inline Type* name(const QObject* window) { return Child<Type>(window, QStringLiteral(#name)); }

// The field lists and layout buttons (step 1), the sort and format options (step 2), the preview
// (step 3) and the progress of a build.
QV_GRAPH_WIZARD_CONTROL(QSplitter, SSSplitter)
QV_GRAPH_WIZARD_CONTROL(ui::KeyedListView, LVAvailable)
QV_GRAPH_WIZARD_CONTROL(ui::KeyedListView, LVXAxis)
QV_GRAPH_WIZARD_CONTROL(ui::KeyedListView, LVYAxis)
QV_GRAPH_WIZARD_CONTROL(ui::KeyedListView, LVDetails)
QV_GRAPH_WIZARD_CONTROL(QFrame, picLoadSettings)
QV_GRAPH_WIZARD_CONTROL(QPushButton, CmdReset)
QV_GRAPH_WIZARD_CONTROL(QPushButton, CmdSave)
QV_GRAPH_WIZARD_CONTROL(QPushButton, CmdLoad)
QV_GRAPH_WIZARD_CONTROL(QFrame, picStep2)
QV_GRAPH_WIZARD_CONTROL(QGroupBox, FrameSort)
QV_GRAPH_WIZARD_CONTROL(QCheckBox, chkSort)
QV_GRAPH_WIZARD_CONTROL(QToolButton, SSCmdSort)
QV_GRAPH_WIZARD_CONTROL(QGroupBox, fraFormat)
QV_GRAPH_WIZARD_CONTROL(QCheckBox, chkFormatTable)
QV_GRAPH_WIZARD_CONTROL(ui::WizardPreview, fraExcel)
QV_GRAPH_WIZARD_CONTROL(sheet::SheetView, excelView)
QV_GRAPH_WIZARD_CONTROL(QProgressBar, PB_Child)

#undef QV_GRAPH_WIZARD_CONTROL

}  // namespace qv::test::gw
