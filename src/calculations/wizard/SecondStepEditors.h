// The editors of the calculation wizard's second step, one per CalcKindDecl::second: the
// denominators' lists of the per cent, the weights of a composite index, the units and factors
// of a unit transformation and the levels of a subtotal. Each owns its page in the second step's
// frame, makes its contents from what the first step chose, adds what it holds to the kind's
// input and points the user at what a failed check stopped at. The wizard makes the one its
// kind declares and never asks which it is.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKindDecl.h"
#include "calculations/ground/KindSteps.h"
#include "calculations/ground/StepDefaults.h"

class QWidget;

namespace qv::ui {
class KeyedListView;
}

namespace qv::sql {
class Connection;
}

namespace qv::calc {

class SecondStepEditor {
 public:
  virtual ~SecondStepEditor() = default;
  // Its page in the second step's frame; null for a kind without a second step.
  virtual QWidget* Page() const { return nullptr; }
  // Its captions and accessible names, in the interface language.
  virtual void SetUp() {}
  // The first step's lists were filled anew.
  virtual void ListsRefilled() {}
  // The wizard goes forward from internal step `from`: what depends on that step is made afresh
  // when the second step next shows, so Back keeps what the user typed.
  virtual void Leaving(int from) { (void)from; }
  // The second step shows, over the rows the first step chose (`chosen`: the input so far).
  // False when Next must wait for the user.
  virtual bool Show(const CalcInput& chosen) {
    (void)chosen;
    return true;
  }
  // What it holds, into `input`.
  virtual void Gather(CalcInput& input) const { (void)input; }
  // After the kind's check of the step failed: the focus on what to mend.
  virtual void Point(const StepCheck& check) { (void)check; }
  // The step's own check after the kind's passed; false (the user told why) keeps it shown.
  virtual bool Accepts(const CalcInput& input) {
    (void)input;
    return true;
  }
  // How to read the decimals it suggests for the Save-As step (empty text for none), made from
  // what it holds now and run over the working database's rows on the read worker; none where
  // it suggests nothing.
  virtual std::function<QString(sql::Connection&)> SuggestedDecimals(const CalcInput& input) const {
    (void)input;
    return {};
  }
};

// What an editor may ask of the wizard that hosts it.
struct SecondStepHost {
  QWidget* frame = nullptr;                  // the second step's frame, whose layout takes the page
  QWidget* denominators = nullptr;           // the page of the per cent's second pair of lists
  ui::KeyedListView* chosenDenominators = nullptr;  // that pair's chosen rows
  std::function<void()> focusNext;           // the focus to the wizard's next control
  std::function<void()> focusPrevious;       // and to the one before
};

// The editor `which` over `host`.
std::unique_ptr<SecondStepEditor> MakeSecondStepEditor(SecondStep which, const SecondStepHost& host);

// How a text read from the database is shown in a field of the wizard.
ShownText ShownLiteral();

}  // namespace qv::calc
