// The data view's controls, found by their object names (support/FindChild.h), for the tests
// that click, type into and look at them. Beside frmData, so that a call finds them by its
// argument.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QWidget>

#include "dataview/frmData.h"
#include "support/FindChild.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"

namespace qv {

inline QString DataViewChildName(const char* name, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index); }

inline ui::DataGridView* DataGridOf(const frmData& w) { return test::Child<ui::DataGridView>(&w, QStringLiteral("DataGrid")); }
inline ui::DataGridView* DataStatsOf(const frmData& w) { return test::Child<ui::DataGridView>(&w, QStringLiteral("DataStats")); }
// The option strip's labels, 0 the View page ... 7 the presentations, 8 the gallery.
inline QLabel* DataOptionOf(const frmData& w, int i) { return test::Child<QLabel>(&w, DataViewChildName("lblDataOptions", i)); }
inline QFrame* DataOptionLineOf(const frmData& w, int i) { return test::Child<QFrame>(&w, DataViewChildName("Line1", i)); }
inline QWidget* DataPageOf(const frmData& w, int i) { return test::Child<QWidget>(&w, DataViewChildName("PicDataOptions", i)); }
inline QCheckBox* FiltersCheckOf(const frmData& w) { return test::Child<QCheckBox>(&w, QStringLiteral("chkFilters")); }
inline QPushButton* FiltersButtonOf(const frmData& w) { return test::Child<QPushButton>(&w, QStringLiteral("cmdFilters")); }
// The list pairs: 0 sources, 1 units, 2 subgroups, 3 sort fields.
inline ui::KeyedListView* AvailableListOf(const frmData& w, int k) {
  return test::Child<ui::KeyedListView>(&w, DataViewChildName("lstAvailable", k));
}
inline ui::KeyedListView* SelectedListOf(const frmData& w, int k) {
  return test::Child<ui::KeyedListView>(&w, DataViewChildName("lstSelected", k));
}
inline QSplitter* ListSplitterOf(const frmData& w, int k) { return test::Child<QSplitter>(&w, DataViewChildName("SSSplitterAvl", k)); }
inline ui::KeyedListView* CalculateListOf(const frmData& w) { return test::Child<ui::KeyedListView>(&w, QStringLiteral("lstCalculate")); }
// The presentation pictures (0 table, 1 graph, 2 map) and their captions.
inline QLabel* PresentationOf(const frmData& w, int i) { return test::Child<QLabel>(&w, DataViewChildName("picPresentationOptions", i)); }
inline QLabel* PresentationCaptionOf(const frmData& w, int i) { return test::Child<QLabel>(&w, DataViewChildName("lblMiddle", i)); }
inline QWidget* DataOptionStripOf(const frmData& w) { return test::Child<QWidget>(&w, QStringLiteral("picTop")); }

}  // namespace qv
