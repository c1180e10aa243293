// The formula editor of the formula kind and its test.
//
// The user builds the formula by clicking items of the available list (each inserts an operand
// "{indicator  ~  subgroup}"), by the operator buttons and by typing. Insertions go where the
// caret was when the box was last left; what each makes of the formula is StepChecks.h's. The test (TestFormula, StepDefaults.h) computes the
// formula as the preview will; the window shows its verdict.
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>

#include <memory>

#include "calculations/ground/StepChecks.h"
#include "calculations/ground/StepDefaults.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Error.h"
#include "platform/sql/ReadWorker.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/StepWork.h"


namespace qv::calc {

namespace {

// Records the caret when the formula box loses the focus (to a button or the list).
class CaretRecorder : public QObject {
 public:
  CaretRecorder(QPlainTextEdit* box, int* insertAt) : QObject(box), box_(box), insertAt_(insertAt) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) *insertAt_ = box_->textCursor().position();
    return QObject::eventFilter(watched, event);
  }

 private:
  QPlainTextEdit* box_;
  int* insertAt_;
};

}  // namespace

void frmCalculates::SetUpFormulaEditor() {
  txtFormula->installEventFilter(new CaretRecorder(txtFormula, &iFormulaInsertPos));
  connect(txtFormula, &QPlainTextEdit::textChanged, this, [this] { FormulaNextRule(); });
  connect(lstAvailable_Step1[0], &ui::KeyedListView::listItemClicked, this, [this](int index1) { InsertOperand(index1); });
}

QString frmCalculates::FormulaText() const { return txtFormula->toPlainText(); }

void frmCalculates::FormulaNextRule() {
  if (!steps_.formula || iStep != 0) return;
  CmdNext->setEnabled(FormulaHasContent(FormulaText()));
}

void frmCalculates::ShowFormulaEdit(const FormulaEdit& edit) {
  txtFormula->setPlainText(edit.text);
  iFormulaInsertPos = edit.insertAt;
  QTextCursor c = txtFormula->textCursor();
  c.setPosition(qMin(iFormulaInsertPos, int(FormulaText().size())));
  txtFormula->setTextCursor(c);
  FormulaNextRule();
}

void frmCalculates::cmdOperators_Click(int index) {
  if (index < 0 || index > 7) return;
  if (index == 7) {
    iFormulaInsertPos = 0;
    txtFormula->clear();
    CmdNext->setEnabled(false);
    return;
  }
  ShowFormulaEdit(InsertOperator({FormulaText(), iFormulaInsertPos}, index));
}

void frmCalculates::InsertOperand(int index1) {
  if (!steps_.formula || index1 < 1) return;
  const ui::KeyedListModel& avl = lstAvailable_Step1[0]->Items();
  if (index1 > avl.Count()) return;
  ShowFormulaEdit(calc::InsertOperand({FormulaText(), iFormulaInsertPos}, avl.Text(index1), avl.Text(index1, 1)));
}

void frmCalculates::ValidateFormula() {
  auto verdict = std::make_shared<FormulaVerdict>();
  const auto job = [verdict, formula = FormulaText(), available = ListRows(lstAvailable_Step1[0])](
                       sql::Connection& cn, sql::ReadProgress& progress) -> sql::Error {
    *verdict = TestFormula(cn, formula, available);
    return progress.Cancelled() ? ui::StepWork::Stopped() : sql::Error();
  };
  const QPointer<frmCalculates> shown(this);
  const auto done = [shown, verdict](const ui::StepWork::Outcome& outcome) {
    if (!shown) return;
    shown->EndStepWork();
    shown->EndProgress();
    if (outcome.cancelled)
      shown->StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
    else
      shown->TellFormulaVerdict(*verdict, false);
  };
  // What an earlier work told ("Stopped…") is not this test's.
  TellWork(QString());
  if (StartFinishWork(job, done)) return;
  // No worker (its own connection to the working database is not open): tested here.
  sql::ReadProgress unstopped;
  (void)job(cnQuorSel(), unstopped);
  done({sql::Error(), false});
}

bool frmCalculates::TellFormulaVerdict(const FormulaVerdict& verdict, bool silent) {
  using Outcome = FormulaVerdict::Outcome;
  if (verdict.outcome == Outcome::TooLong) {
    ShowMessage(QStringLiteral("CALC FORMULA TOO LONG"), msg::kOK, msg::kInformation);
    txtFormula->setFocus();
    return false;
  }
  if (verdict.outcome == Outcome::NoResult) {
    ShowMessage(QStringLiteral("CALC FORMULA NO RESULT"), msg::kOK, msg::kInformation);
    txtFormula->setFocus();
    return false;
  }
  if (verdict.outcome == Outcome::Error) {
    // The database failed under the test: the formula is told as not valid, with the reason.
    ReportFailure({verdict.error, QStringLiteral("cmdValidate_Click"), QStringLiteral("109"), msg::kInformation,
                   verdict.error.description});
    txtFormula->setFocus();
    return false;
  }
  if (verdict.outcome == Outcome::Passes) {
    source_ = verdict.first;
    if (iFormulaTestState == 1 || silent) iFormulaTestState = 0;
    if (!silent) ShowMessage(QStringLiteral("108"), msg::kOK, msg::kInformation);
    return true;
  }
  if (ShowMessage(QStringLiteral("109"), msg::kOK, msg::kInformation) == msg::kOKorLocate) {
    iFormulaTestState = 2;
    txtFormula->setFocus();
  }
  return false;
}

}  // namespace qv::calc
