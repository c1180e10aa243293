// The selection steps' controls as a test reaches them: by the object names the windows give
// them, as a user's tools find them, never through the windows' members. One function per
// control, named as the control, taking the window it belongs to; a control array comes back in
// index order. A tree the indicator step has not made yet is null; any other control that is
// not there ends the test program with its name (FindChild.h).
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>

#include <vector>

#include "platform/mapcontrol/MapControl.h"
#include "selection/areas/frmAreas.h"
#include "selection/areas/frmShowDetails.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/frmIndicators.h"
#include "selection/time/frmTime.h"
#include "support/FindChild.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"

namespace qv::test {

// --- the indicator step ------------------------------------------------------------------------
inline QWidget* picIndicatorOptionsContainer(const frmIndicators& w) {
  // With no type argument the control comes back as a plain QWidget, which is enough to check its
  // place, size or visibility. The window is taken by const reference, yet the pointer is not
  // const, so a test can still act on the control.
  return Child(w, "picIndicatorOptionsContainer");
}
// The functions are inline because they are defined in a header: several test sources can include
// it without clashing definitions at link time.
inline std::vector<QLabel*> lblIndicatorOptions(const frmIndicators& w) {
  return Entries<QLabel>(w, "lblIndicatorOptions");
}
// A control array in this step, so the result is a vector to index; the area step's function of
// the same name returns one frame.
inline std::vector<QFrame*> Line1(const frmIndicators& w) { return Entries<QFrame>(w, "Line1"); }
// All three steps have a splitter of this name. The parameter's class picks the overload, so a
// test must hold the window as its own type; a plain QWidget reference matches none of them.
inline QSplitter* SSSplitter1(const frmIndicators& w) { return Child<QSplitter>(w, "SSSplitter1"); }
inline QWidget* PicSelections(const frmIndicators& w) { return Child(w, "PicSelections"); }
inline QWidget* PicAvailable(const frmIndicators& w) { return Child(w, "PicAvailable"); }
inline QWidget* PicSelected(const frmIndicators& w) { return Child(w, "PicSelected"); }
// A push button in this step, while the area step's control of the same name is a HeadingPanel.
// Code moved from one step's test to the other's has to change the type as well.
inline QPushButton* cmdSelections(const frmIndicators& w) { return Child<QPushButton>(w, "cmdSelections"); }
inline QPushButton* cmdAllFilter(const frmIndicators& w) { return Child<QPushButton>(w, "cmdAllFilter"); }
inline QPushButton* cmdAvailable(const frmIndicators& w) { return Child<QPushButton>(w, "cmdAvailable"); }
inline QPushButton* cmdAvailableIcon(const frmIndicators& w) { return Child<QPushButton>(w, "cmdAvailableIcon"); }
inline QPushButton* cmdAvlFilter(const frmIndicators& w) { return Child<QPushButton>(w, "cmdAvlFilter"); }
inline QPushButton* cmdSelected(const frmIndicators& w) { return Child<QPushButton>(w, "cmdSelected"); }
inline QPushButton* cmdSelectedIcon(const frmIndicators& w) { return Child<QPushButton>(w, "cmdSelectedIcon"); }
// The classification trees, null until the step has made them.
inline ui::KeyedTreeView* TV_IND(const frmIndicators& w) { return w.findChild<ui::KeyedTreeView*>("TV_IND"); }
// Qt's findChild searches the whole subtree and returns null unless both the object name and the
// class match. A mistyped name or a changed class therefore looks just like a tree that has not
// been made yet, and a caller has to test the pointer before using it.
inline ui::KeyedTreeView* TV_GOALS(const frmIndicators& w) { return w.findChild<ui::KeyedTreeView*>("TV_GOALS"); }
inline ui::KeyedTreeView* TV_Themes(const frmIndicators& w) { return w.findChild<ui::KeyedTreeView*>("TV_Themes"); }
inline ui::KeyedTreeView* TV_Sources(const frmIndicators& w) { return w.findChild<ui::KeyedTreeView*>("TV_Sources"); }
inline ui::KeyedTreeView* TV_INST(const frmIndicators& w) { return w.findChild<ui::KeyedTreeView*>("TV_INST"); }
inline ui::KeyedTreeView* TV_Rights(const frmIndicators& w) { return w.findChild<ui::KeyedTreeView*>("TV_Rights"); }
// Despite its prefix this is a CfDiagram, not a KeyedTreeView, and it goes through Child, so the
// null check that the trees above need does not apply. The result, dereferenced, is what CF_Shapes
// and CF_Labels take.
inline CfDiagram* TV_CF(const frmIndicators& w) { return Child<CfDiagram>(w, "TV_CF"); }
inline ui::KeyedListView* lstAvailable(const frmIndicators& w) { return Child<ui::KeyedListView>(w, "lstAvailable"); }
inline ui::KeyedListView* lstSelected(const frmIndicators& w) { return Child<ui::KeyedListView>(w, "lstSelected"); }

// The framework diagram's boxes and their caption panels.
inline std::vector<QFrame*> CF_Shapes(const CfDiagram& d) { return Entries<QFrame>(d, "CF_Shapes"); }
// Searched from the diagram, not from the step. A QLabel is itself a QFrame, so it is the object
// name, not the class, that keeps captions and boxes apart.
inline std::vector<QLabel*> CF_Labels(const CfDiagram& d) { return Entries<QLabel>(d, "CF_Labels"); }

// --- the time period step ----------------------------------------------------------------------
inline QLabel* picTop(const frmTime& w) { return Child<QLabel>(w, "picTop"); }
inline QSplitter* SSSplitter1(const frmTime& w) { return Child<QSplitter>(w, "SSSplitter1"); }
inline std::vector<QWidget*> picLVContainer(const frmTime& w) { return Entries<QWidget>(w, "picLVContainer"); }
// An array here, so a test picks the button by its index in the vector, for example
// cmdSortButtons(w)[0] for the first entry.
inline std::vector<QPushButton*> cmdSortButtons(const frmTime& w) { return Entries<QPushButton>(w, "cmdSortButtons"); }
inline QPushButton* cmdAvailableIcon(const frmTime& w) { return Child<QPushButton>(w, "cmdAvailableIcon"); }
inline QPushButton* cmdSelectedIcon(const frmTime& w) { return Child<QPushButton>(w, "cmdSelectedIcon"); }
inline QPushButton* cmdAllFilter(const frmTime& w) { return Child<QPushButton>(w, "cmdAllFilter"); }
// Shares its name with the indicator step's list; the area step's list is called lstAvailable1
// instead.
inline ui::KeyedListView* lstAvailable(const frmTime& w) { return Child<ui::KeyedListView>(w, "lstAvailable"); }
inline ui::KeyedListView* lstSelected(const frmTime& w) { return Child<ui::KeyedListView>(w, "lstSelected"); }

// --- the area step -----------------------------------------------------------------------------
inline QWidget* picTop(const areas::frmAreas& w) { return Child(w, "picTop"); }
// Typed as the area step's own OptionLabel, where the indicator step's options are plain QLabels,
// so a test can reach what that class adds.
inline std::vector<areas::OptionLabel*> lblAreaOptions(const areas::frmAreas& w) {
  return Entries<areas::OptionLabel>(w, "lblAreaOptions");
}
// A single frame here, not the array that the indicator step has under this name.
inline QFrame* Line1(const areas::frmAreas& w) { return Child<QFrame>(w, "Line1"); }
inline QSplitter* SSSplitter1(const areas::frmAreas& w) { return Child<QSplitter>(w, "SSSplitter1"); }
inline QWidget* PicSelections(const areas::frmAreas& w) { return Child(w, "PicSelections"); }
inline QWidget* PicAvailable(const areas::frmAreas& w) { return Child(w, "PicAvailable"); }
inline QWidget* PicSelected(const areas::frmAreas& w) { return Child(w, "PicSelected"); }
inline areas::HeadingPanel* cmdSelections(const areas::frmAreas& w) {
  return Child<areas::HeadingPanel>(w, "cmdSelections");
}
inline areas::HeadingPanel* cmdAvailable(const areas::frmAreas& w) {
  return Child<areas::HeadingPanel>(w, "cmdAvailable");
}
inline areas::HeadingPanel* cmdSelected(const areas::frmAreas& w) {
  return Child<areas::HeadingPanel>(w, "cmdSelected");
}
// A QToolButton, where the other two steps use a QPushButton. Neither class derives from the
// other, so the type asked for must follow the window.
inline QToolButton* cmdAllFilter(const areas::frmAreas& w) { return Child<QToolButton>(w, "cmdAllFilter"); }
inline QToolButton* cmdAvlFilter(const areas::frmAreas& w) { return Child<QToolButton>(w, "cmdAvlFilter"); }
// Fetched through Child, unlike the indicator step's classification trees, so a missing tree is
// not reported as null.
inline ui::KeyedTreeView* TV_Areas(const areas::frmAreas& w) { return Child<ui::KeyedTreeView>(w, "TV_Areas"); }
// The trailing 1 belongs to the object name; it is not an index, and the result is one list.
inline ui::KeyedListView* lstAvailable1(const areas::frmAreas& w) {
  return Child<ui::KeyedListView>(w, "lstAvailable1");
}
inline ui::KeyedListView* lstSelected1(const areas::frmAreas& w) { return Child<ui::KeyedListView>(w, "lstSelected1"); }
inline QWidget* picMapControls(const areas::frmAreas& w) { return Child(w, "picMapControls"); }
inline std::vector<QToolButton*> CmdToolBar(const areas::frmAreas& w) { return Entries<QToolButton>(w, "CmdToolBar"); }
inline mapcontrol::MapControl* AreaMap(const areas::frmAreas& w) { return Child<mapcontrol::MapControl>(w, "AreaMap"); }

// --- where an area or indicator stands ---------------------------------------------------------
inline QFrame* frmArea(const areas::frmShowDetails& d) { return Child<QFrame>(d, "frmArea"); }
inline std::vector<QLabel*> lblAreaNames(const areas::frmShowDetails& d) { return Entries<QLabel>(d, "lblAreaNames"); }
// The connecting lines are a separate array from the names in lblAreaNames; each is fetched by its
// own search.
inline std::vector<QFrame*> lineConnector(const areas::frmShowDetails& d) {
  return Entries<QFrame>(d, "lineConnector");
}
// The indicator rows' frame (named "frmIndicators").
inline QFrame* IndicatorFrame(const areas::frmShowDetails& d) { return Child<QFrame>(d, "frmIndicators"); }
inline QLabel* lblSectors(const areas::frmShowDetails& d) { return Child<QLabel>(d, "lblSectors"); }
inline QLabel* lblClass(const areas::frmShowDetails& d) { return Child<QLabel>(d, "lblClass"); }
inline QLabel* lblIndicatorName(const areas::frmShowDetails& d) { return Child<QLabel>(d, "lblIndicatorName"); }
inline std::vector<QFrame*> lnIndicator(const areas::frmShowDetails& d) { return Entries<QFrame>(d, "lnIndicator"); }
// The auto-select dialog has a cmdOK too; the dialog's class decides which overload is called.
inline QPushButton* cmdOK(const areas::frmShowDetails& d) { return Child<QPushButton>(d, "cmdOK"); }

// --- the auto-select dialog --------------------------------------------------------------------
inline QGroupBox* Frame1(const frmAutoSelect& d) { return Child<QGroupBox>(d, "Frame1"); }
inline QCheckBox* chkOptOne(const frmAutoSelect& d) { return Child<QCheckBox>(d, "chkOptOne"); }
inline QCheckBox* chkOptTwo(const frmAutoSelect& d) { return Child<QCheckBox>(d, "chkOptTwo"); }
inline QCheckBox* chkShow(const frmAutoSelect& d) { return Child<QCheckBox>(d, "chkShow"); }
inline QPushButton* cmdOK(const frmAutoSelect& d) { return Child<QPushButton>(d, "cmdOK"); }
// The capital C is needed in the string: Qt compares object names case-sensitively, so
// "cmdCancel", spelled like cmdOK, would not match.
inline QPushButton* CmdCancel(const frmAutoSelect& d) { return Child<QPushButton>(d, "CmdCancel"); }

}  // namespace qv::test
