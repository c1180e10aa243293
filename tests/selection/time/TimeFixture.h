// The time period step on the sample database: a host that records what the step asks of the
// main window (popups, their entries, the status text), readers of what the user sees and what
// the selection table holds, what a user does with the lists, and the tables of cases that run
// on the step inside the real main window.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QMimeData>
#include <QtTest>
#include <functional>
#include <QMenu>
#include <QStringList>

#include "selection/SelectionFixture.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "selection/StepControls.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/time/frmTime.h"
#include "ui/StepWindow.h"

namespace qv::test {

// In the sample a period "2005" with data is marked as having none, a period with a quote in
// its text has data, and "2012" has none: every DATA_EXISTS mode lists a different set.
inline const char* const kTimePatch =
    "UPDATE TimePeriod SET DataExists = 0 WHERE TimePeriod = '2005';"
    "INSERT INTO TimePeriod (TimePeriodNId, TimePeriod, DataExists) VALUES (40, '2001''Q1', 1);"
    "INSERT INTO Data (IUSNId, TimePeriodNId, AreaNId, SourceNId, FootnoteNId, Datavalue)"
    "  SELECT IUSNId, 40, AreaNId, SourceNId, 0, 1.5 FROM Data WHERE RowNId = 1;";

class RecordingHost : public IStepHost {
 public:
  RecordingHost() {
    for (int i = 0; i < 6; ++i) available << new QAction(QString("avl %1").arg(i), &owner);
    for (int i = 0; i < 12; ++i) selected << new QAction(QString("sel %1").arg(i), &owner);
    BindStepHost(this);
  }
  ~RecordingHost() override { BindStepHost(nullptr); }

  void ShowPopup(const QString& container, const QPoint&) override {
    popups << container;
    if (whileShown) whileShown(container);
  }
  QList<QAction*> PopupEntries(const QString& menu) override {
    if (menu == "mnu_popup_ind_avl_Options") return available;
    if (menu == "mnu_popup_ind_sel_Options") return selected;
    return {};
  }
  void SetStatusText(const QString& text) override { status = text; }

  // "v" visible or "h" hidden, "e" enabled or "d" disabled, per entry.
  static QString States(const QList<QAction*>& entries) {
    QStringList out;
    for (const QAction* a : entries) out << QString(a->isVisible() ? "v" : "h") + (a->isEnabled() ? "e" : "d");
    return out.join(' ');
  }

  QObject owner;
  QList<QAction*> available, selected;
  QStringList popups;
  QString status;
  std::function<void(const QString&)> whileShown;
};

// The texts of a list in the order shown.
inline QStringList Texts(const ui::KeyedListView* list) {
  QStringList out;
  for (int i = 1; i <= list->Items().Count(); ++i) out << list->Items().Text(i);
  return out;
}

// The list's items as sorted "TimePeriodNId|text", the form SelectionFixture::Rows gives.
inline QStringList ItemRows(const ui::KeyedListView* list) {
  QStringList out;
  for (int i = 1; i <= list->Items().Count(); ++i) out << list->Items().Key(i).mid(1) + "|" + list->Items().Text(i);
  out.sort();
  return out;
}

inline QStringList TableRows() {
  return SelectionFixture::Rows("SELECT TimePeriodNId, TimePeriod FROM _SelTimePeriod");
}

// ---- what a user does -----------------------------------------------------------------------

inline int Position(const ui::KeyedListView* list, const QString& text) {
  for (int i = 1; i <= list->Items().Count(); ++i)
    if (list->Items().Text(i) == text) return i;
  return 0;
}

inline QPoint Centre(ui::KeyedListView* list, int index1) {
  return list->visualRect(list->model()->index(index1 - 1, 0)).center();
}

// Clicks the items with these texts (Ctrl held after the first), as a user highlights them.
inline void Highlight(ui::KeyedListView* list, const QStringList& texts) {
  list->ClearHighlight();
  bool first = true;
  for (const QString& t : texts) {
    const int i = Position(list, t);
    QVERIFY2(i > 0, qPrintable(t));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, Centre(list, i));
    first = false;
  }
}

inline void DoubleClick(ui::KeyedListView* list, const QString& text) {
  const int i = Position(list, text);
  QVERIFY2(i > 0, qPrintable(text));
  const QPoint p = Centre(list, i);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// A drop of `data` on the selected list.
inline void Drop(frmTime& w, QMimeData* data) {
  QWidget* target = lstSelected(w)->viewport();
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  delete data;
}

inline QMimeData* DragFromAvailable(frmTime& w) {
  QModelIndexList indexes;
  for (int i : lstAvailable(w)->Highlighted()) indexes << lstAvailable(w)->model()->index(i - 1, 0);
  return lstAvailable(w)->model()->mimeData(indexes);
}

// Expected periods of an auto selection, found another way: the periods with at least one
// data row for a chosen IUS (when indicators count) and a chosen area (when areas count).
inline QStringList PeriodsWithData(bool indicators, bool areas, const QString& dataExistsCondition) {
  QString sql =
      "SELECT TimePeriodNId, TimePeriod FROM TimePeriod T WHERE EXISTS (SELECT 1 FROM Data D WHERE "
      "D.TimePeriodNId = T.TimePeriodNId";
  if (indicators) sql += " AND D.IUSNId IN (SELECT IUSNId FROM _SelIUSNId)";
  if (areas) sql += " AND D.AreaNId IN (SELECT AreaNId FROM _SelArea)";
  sql += ")";
  if (!dataExistsCondition.isEmpty()) sql += " AND T." + dataExistsCondition;
  return SelectionFixture::Rows(sql);
}

// ---- tables of cases on a loaded step ---------------------------------------------------------

// The available list for each DATA_EXISTS mode; `load` gives the step freshly loaded.
inline void CheckAvailablePeriods(const std::function<frmTime*()>& load) {
  const struct {
    int mode;
    QStringList shown;  // descending, as the list opens
  } cases[] = {
      {0, {"2010", "2008", "2004-2005", "2003", "2001'Q1", "2000"}},
      {1, {"2012", "2010", "2008", "2005", "2004-2005", "2003", "2001'Q1", "2000"}},
      {2, {"2012", "2005"}},
  };
  for (const auto& c : cases) {
    SelectionFixture::SetDataExists(c.mode);
    frmTime* w = load();
    QVERIFY(w);
    QCOMPARE(Texts(lstAvailable(*w)), c.shown);
    for (int i = 1; i <= lstAvailable(*w)->Items().Count(); ++i) {
      QVERIFY(lstAvailable(*w)->Items().Key(i).startsWith('T'));
      QCOMPARE(lstAvailable(*w)->Items().SmallIcon(i), 1);
    }
  }
}

// Every way of choosing and dropping periods, on a shown step with DATA_EXISTS 1 and nothing
// chosen; the table is compared with the list after each step.
inline void CheckMoves(frmTime& w) {
  const int errorsBefore = ErrorCount();
  ui::KeyedListView* avl = lstAvailable(w);
  ui::KeyedListView* sel = lstSelected(w);

  struct Step {
    const char* what;
    std::function<void()> act;
    QStringList selected;  // as shown, descending
    bool raisesFlag;
  };
  const Step steps[] = {
      {"double click", [&] { DoubleClick(avl, "2003"); }, {"2003"}, true},
      {"double click on a chosen period", [&] { DoubleClick(avl, "2003"); }, {"2003"}, false},
      {"Enter",
       [&] {
         Highlight(avl, {"2000", "2001'Q1"});
         QTest::keyClick(avl, Qt::Key_Return);
       },
       {"2003", "2001'Q1", "2000"},
       true},
      {"Ctrl+Enter",
       [&] {
         Highlight(avl, {"2012"});
         QTest::keyClick(avl, Qt::Key_Return, Qt::ControlModifier);
       },
       {"2003", "2001'Q1", "2000"},
       false},
      {"Ctrl+Right",
       [&] {
         Highlight(avl, {"2012"});
         QTest::keyClick(avl, Qt::Key_Right, Qt::ControlModifier);
       },
       {"2012", "2003", "2001'Q1", "2000"},
       true},
      {"drop from the available list",
       [&] {
         Highlight(avl, {"2005", "2008"});
         Drop(w, DragFromAvailable(w));
       },
       {"2012", "2008", "2005", "2003", "2001'Q1", "2000"},
       true},
      {"drop of text from another program",
       [&] {
         Highlight(avl, {"2010"});
         auto* text = new QMimeData;
         text->setText("2010");
         Drop(w, text);
       },
       {"2012", "2008", "2005", "2003", "2001'Q1", "2000"},
       false},
      {"Delete",
       [&] {
         Highlight(sel, {"2012", "2005"});
         QTest::keyClick(sel, Qt::Key_Delete);
       },
       {"2008", "2003", "2001'Q1", "2000"},
       true},
      {"Ctrl+Delete",
       [&] {
         Highlight(sel, {"2008"});
         QTest::keyClick(sel, Qt::Key_Delete, Qt::ControlModifier);
       },
       {"2008", "2003", "2001'Q1", "2000"},
       false},
      {"Ctrl+Left",
       [&] {
         Highlight(sel, {"2001'Q1"});
         QTest::keyClick(sel, Qt::Key_Left, Qt::ControlModifier);
       },
       {"2008", "2003", "2000"},
       true},
      {"double click on the selected list", [&] { DoubleClick(sel, "2003"); }, {"2008", "2000"}, true},
      {"popup: choose all",
       [&] {
         int i = 0;
         w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
       },
       {"2012", "2010", "2008", "2005", "2004-2005", "2003", "2001'Q1", "2000"},
       true},
      {"popup: drop the highlighted",
       [&] {
         Highlight(sel, {"2010", "2000"});
         int i = 1;
         w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
       },
       {"2012", "2008", "2005", "2004-2005", "2003", "2001'Q1"},
       true},
      {"popup: choose the highlighted",
       [&] {
         Highlight(avl, {"2000", "2003"});
         int i = 1;
         w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
       },
       {"2012", "2008", "2005", "2004-2005", "2003", "2001'Q1", "2000"},
       true},
      {"popup: drop all",
       [&] {
         int i = 0;
         w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
       },
       {},
       true},
      {"popup: drop all of an empty list",
       [&] {
         int i = 0;
         w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
       },
       {},
       true},
      {"Delete with nothing highlighted",
       [&] {
         sel->setFocus();
         QTest::keyClick(sel, Qt::Key_Delete);
       },
       {},
       true},
  };
  for (const Step& s : steps) {
    selection::SelectionStateRef().bSelectionChanged = false;
    s.act();
    QVERIFY2(Texts(sel) == s.selected, qPrintable(QString(s.what) + ": " + Texts(sel).join(',')));
    QVERIFY2(TableRows() == ItemRows(sel), qPrintable(QString(s.what) + ": " + TableRows().join(',')));
    QVERIFY2(selection::SelectionStateRef().bSelectionChanged == s.raisesFlag, s.what);
    for (int i = 1; i <= sel->Items().Count(); ++i) QCOMPARE(sel->Items().SmallIcon(i), 2);
  }
  // A chosen period stays in the available list.
  QCOMPARE(avl->Items().Count(), 8);
  QCOMPARE(ErrorCount(), errorsBefore);
}

// The auto selection over the combinations of chosen indicators and areas, for each
// DATA_EXISTS mode, each time replacing a chosen 2012; then with both options cleared.
inline void CheckAutoSelection(frmTime& w, responder::ScopedResponder& answers) {
  const struct {
    const char *ius, *areas;
  } selections[] = {{"0", "0"},
                    {"IUSNId IN (1, 4)", "0"},
                    {"0", "AreaNId IN (2, 5, 9)"},
                    {"IUSNId = 2", "AreaNId IN (3, 7)"},
                    {"1=1", "1=1"}};
  for (int mode : {0, 1, 2}) {
    for (const auto& s : selections) {
      SelectionFixture::SetDataExists(mode);
      // Before: the period 2012 is chosen.
      QVERIFY(SelectionFixture::Select(s.ius, s.areas, "0"));
      QVERIFY(w.RemoveSelectedPeriods(false));
      QVERIFY(w.AddPeriodToSelection("T7", "2012"));
      const bool ind = QString(s.ius) != "0", area = QString(s.areas) != "0";
      // The dialog asks when there is something to ask; OK keeps its options.
      if (ind || area)
        answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
          cmdOK(*static_cast<frmAutoSelect*>(d))->click();
          return {};
        });
      selection::SelectionStateRef().bSelectionChanged = false;
      cmdAllFilter(w)->click();
      const QString label = QString("DATA_EXISTS %1, ius %2, areas %3").arg(mode).arg(s.ius, s.areas);
      const QStringList expected = PeriodsWithData(ind, area, PrefsRef().sDataExistsFilter);
      QVERIFY2(TableRows() == expected, qPrintable(label + ": " + TableRows().join(',')));
      QVERIFY2(ItemRows(lstSelected(w)) == expected, qPrintable(label));
      QVERIFY2(selection::SelectionStateRef().bSelectionChanged, qPrintable(label));
      if (mode == 1 && !ind && !area) QCOMPARE(expected.size(), 7);  // every period with data
      if (mode == 2) QVERIFY2(expected == QStringList({"4|2005"}) || expected.isEmpty(), qPrintable(label));
    }
  }
  QCOMPARE(answers.Unanswered(), QStringList());
  QCOMPARE(answers.Pending(), 0);

  // Both options cleared in the dialog: every period with data.
  SelectionFixture::SetDataExists(0);
  QVERIFY(SelectionFixture::Select("IUSNId = 2", "AreaNId = 3", "0"));
  answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
    auto* f = static_cast<frmAutoSelect*>(d);
    chkOptOne(*f)->setChecked(false);
    chkOptTwo(*f)->setChecked(false);
    cmdOK(*f)->click();
    return {};
  });
  cmdAllFilter(w)->click();
  QCOMPARE(TableRows(), PeriodsWithData(false, false, PrefsRef().sDataExistsFilter));
}

}  // namespace qv::test
