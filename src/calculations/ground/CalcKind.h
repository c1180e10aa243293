// The six calculation kinds, apart from any window: each takes a plain input value (CalcInput:
// the selection's rows in the working database's _Data and the settings the user gave) and a
// feedback object (CalcFeedback: progress told, cancellation asked), and gives back its log
// workbook and its result rows (CalcRun), as a processing algorithm takes its parameters and
// feedback. A kind may run on any thread, with the connection its input names: it touches no
// window, and the work tables it makes are TEMP tables of that connection. The wizard only gathers the input, shows what a
// kind gives back and writes the data entry spreadsheet and the new database from it. The kinds
// stand below the wizard, which makes the one the user chose from its declaration
// (calculations/ground/CalcKinds.h).
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

#include "calculations/ground/CalcState.h"
#include "calculations/ground/KindInputs.h"
#include "calculations/ground/LatestValues.h"
#include "platform/error/Error.h"
#include "platform/sheet/Workbook.h"

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// What a calculation computes from: what every kind takes, and the inputs of its own (typed,
// KindInputs.h). Names are as the lists show them (kinds trim where they compare); texts typed
// by the user are as typed.
struct CalcInput {
  sql::Connection* working = nullptr;  // the working database, whose _Data holds the selection's rows
  QList<CalcElement> elements;         // the chosen rows: numerators, or the source indicator(s)
  bool withSubgroups = false;          // the chosen rows name their subgroups
  QString decimals;                    // as typed
  CalcNames names;                     // the Save-As step
  QString resultUnit;                  // the unit the last preview gave its rows (CalcRun::resultUnit)
  QString stamp;                       // the calculation's time stamp, which its log carries
  QString outputFolder;                // where its log and data entry spreadsheet are written
  KindInputs own;                      // the kind's own inputs, of the type it declares

  // The kind's own inputs as type T: empty ones of T while another type is held.
  template <class T>
  const T& Own() const {
    static const T none{};
    const T* held = std::get_if<T>(&own);
    return held ? *held : none;
  }
  // The kind's own inputs as type T, to be filled: made T (empty) when another type is held.
  template <class T>
  T& Own() {
    if (!std::holds_alternative<T>(own)) own = T{};
    return std::get<T>(own);
  }
};

// What a kind tells of its progress, and asks of its cancellation, while it computes. The
// wizard hands one over the read worker's progress (its Cancel, Escape and the wait window's
// button are the cancellation); a plain one tells nowhere and is never cancelled.
class CalcFeedback {
 public:
  virtual ~CalcFeedback() = default;
  // How far the kind has come, 0 to 100.
  virtual void SetProgress(int percent) { (void)percent; }
  // True once the work was stopped: the kind returns at its next check, with a run that is not
  // ok, and what it made is thrown away. A statement running meanwhile is interrupted.
  virtual bool Cancelled() const { return false; }
};

// Why a calculation could not be made: the message the user is shown (a language key), and the
// error behind it, reported under `procedure` when there is one.
struct CalcFailure {
  QString message;
  bool exclamation = false;  // the message's icon: exclamation, else information
  qv::Error error;
  QString procedure;
  bool literal = false;  // `message` is the text itself, not a key
};

// What a preview gives back: its log workbook (unsaved; null when the kind writes none) with
// the language key of its title and its word in the file name, and one row per result. The
// values of the rows are provisional until the data entry step settles them from the saved log.
struct CalcRun {
  bool ok = false;
  QString procedure;  // the preview's name, under which a failure to save its log is reported
  std::unique_ptr<sheet::Workbook> log;
  QString logKey, logWord;
  // The log shows at once while its file is written on a worker thread; otherwise it is
  // written first and shown only once written.
  bool writeWhileShown = false;
  std::vector<CalcLogRow> rows;
  // The unit of the rows when the kind decides it (the subtotal: its source's), else empty.
  QString resultUnit;
  // The subtotal: the area-code length of the lowest level ticked (3 a level); -1 for a kind
  // that has none.
  int levelCodeLength = -1;
  CalcFailure failure;
};

// The names the data entry spreadsheet shows, and those its file is named by.
struct DataEntryNames {
  CalcNames header;
  QString fileIndicator, fileUnit;
};

class ICalculationKind {
 public:
  virtual ~ICalculationKind() = default;
  // Computes the preview from `input` (the preview step), telling `feedback` how far it has
  // come and returning early, not ok, once it is cancelled.
  virtual CalcRun Preview(const CalcInput& input, CalcFeedback& feedback) = 0;
  // The share of the preview's bar (0 to 100) its computing takes when the wizard writes its log
  // before it shows, the log's writing taking the rest, as their times came out at a million
  // values; 100 for a kind whose log is written while it shows, or none.
  virtual int ComputedShare() const { return 100; }
  // Whether the data entry step settles the rows from the saved log (else it takes them as the
  // preview left them, or from the kind's own work tables).
  virtual bool ReadsLog() const { return true; }
  // The data entry step's rows: `rows` (the preview's) settled from `log` (the saved log, when
  // ReadsLog) and *decimals set to the decimals the log holds. An error when they cannot be read.
  virtual qv::Error DataEntryRows(const CalcInput& input, const sheet::Workbook* log, std::vector<CalcLogRow>& rows,
                                  QString* decimals) = 0;
  // The names of the data entry spreadsheet: by default those of the Save-As step.
  virtual DataEntryNames EntryNames(const CalcInput& input) const {
    return {input.names, input.names.indicator, input.names.unit};
  }
  // The user went Back from step `fromStep` (3 or 4): the kind drops what that step left.
  virtual void Back(int fromStep) { (void)fromStep; }
};

}  // namespace qv::calc
