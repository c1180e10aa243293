// What the indicator step reaches of windows other subsystems build: the program's wiring binds
// them at start-up (the shell's summary print, the area step's details window), tests bind
// recorders. While a hook is empty its command does nothing. Bound hooks last for the run (a
// reset keeps them, like the rest of the wiring); empty hooks unbind them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qv {

struct IndicatorStepHooks {
  // The print command of the selected list: the items' keys, texts and sub-items, the list's
  // number of columns, the classification shown and the calling window.
  std::function<void(const QStringList& keys, const QStringList& texts, const QList<QStringList>& subItems, int columns,
                     int option, QWidget* caller)>
      printSummary;
  // The details window of one indicator (IndicatorGId or IUSNId), captioned "Indicator Detail".
  std::function<void(const QString& id)> showDetails;
};

void BindIndicatorStepHooks(IndicatorStepHooks hooks);
// The hooks bound now.
const IndicatorStepHooks& IndicatorStepHooksRef();

}  // namespace qv
