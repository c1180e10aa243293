// The six calculation kinds as the wizard reaches them: the preview of the calculation (step 3),
// the data entry spreadsheet (step 4) and the writing of the new database (Finish) belong to the
// kind, registered under its name at start-up, so a new kind slots in without a change to the
// wizard. The wizard asks for the kind of the current calculation each time it needs it; a kind
// that is not registered makes its steps say that they are not available yet.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace qv::calc {

class frmCalculates;

class ICalculationKind {
 public:
  virtual ~ICalculationKind() = default;
  // Computes the preview from _Data and the wizard's inputs and shows it in the wizard's
  // picXLS_LOG_Container; false keeps the wizard where it was (the kind has said why).
  virtual bool Preview(frmCalculates& wizard) = 0;
  // Writes the data entry spreadsheet from the preview and shows it in picXLSContainer.
  virtual bool Output(frmCalculates& wizard) = 0;
  // Writes the new database; true when the wizard may close.
  virtual bool Finish(frmCalculates& wizard) = 0;
  // The user went Back from step `fromStep` (3 or 4): the kind drops what that step showed.
  virtual void Back(frmCalculates& wizard, int fromStep) {
    (void)wizard;
    (void)fromStep;
  }
};

using CalculationKindMaker = std::function<std::unique_ptr<ICalculationKind>()>;

// Names of the kinds by calculation type 0 to 5: "PERCENT", "HMINUS", "FORMULA",
// "COMPOSITE INDEX", "TRANSFORM", "SUBTOTAL" (the data view's list keys); empty outside.
QString CalculationKindName(int calcType);

// A later registration of the same name replaces the earlier one; an empty maker removes it.
void RegisterCalculationKind(const QString& name, CalculationKindMaker maker);
CalculationKindMaker CalculationKindFor(const QString& name);
// Drops every registration (test isolation).
void ClearCalculationKinds();

}  // namespace qv::calc
