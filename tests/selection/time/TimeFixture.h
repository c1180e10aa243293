// The time period step on the sample database: a host that records what the step asks of the
// main window (popups, their entries, the status text), and readers of what the user sees and
// what the selection table holds.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

#include "selection/SelectionFixture.h"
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
    SetStepHost(this);
  }
  ~RecordingHost() override { SetStepHost(nullptr); }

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

inline QStringList TableRows() { return SelectionFixture::Rows("SELECT TimePeriodNId, TimePeriod FROM _SelTimePeriod"); }

}  // namespace qv::test
