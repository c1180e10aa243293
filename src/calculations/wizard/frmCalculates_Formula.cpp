// The formula editor of the formula kind and its test.
//
// The user builds the formula by clicking items of the available list (each inserts an operand
// "{indicator  ~  subgroup}"), by the operator buttons and by typing. Insertions go where the
// caret was when the box was last left. The test computes the formula, as the preview will, over
// the latest value of every operand in every area, with the sheet evaluator: the formula never
// reaches the database. It fails on anything but arithmetic over known operands, and when no area
// gets a finite result; areas where only some fail (a divisor of 0) are the data's, not the
// formula's, and are left empty by the preview.
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/KindSteps.h"
#include "calculations/wizard/LatestValues.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "platform/sheet/Formula.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

#include <vector>

namespace qv::calc {

namespace {

const QString kSeparator = QStringLiteral("  ~  ");

// Records the caret when the formula box loses the focus (to a button or the list).
class CaretRecorder : public QObject {
 public:
  CaretRecorder(frmCalculates* wizard) : QObject(wizard), wizard_(wizard) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) wizard_->iFormulaInsertPos = wizard_->txtFormula->textCursor().position();
    return QObject::eventFilter(watched, event);
  }

 private:
  frmCalculates* wizard_;
};

}  // namespace

void frmCalculates::SetUpFormulaEditor() {
  txtFormula->installEventFilter(new CaretRecorder(this));
  connect(txtFormula, &QPlainTextEdit::textChanged, this, [this] { FormulaNextRule(); });
  connect(lstAvailable_Step1[0], &ui::KeyedListView::listItemClicked, this, [this](int index1) { InsertOperand(index1); });
}

QString frmCalculates::FormulaText() const { return txtFormula->toPlainText(); }

void frmCalculates::FormulaNextRule() {
  if (!StepsOf(iCalcType).formula || iStep != 0) return;
  // Blanks only count as empty; a line break does not.
  QString f = FormulaText();
  while (f.startsWith(QLatin1Char(' '))) f.remove(0, 1);
  while (f.endsWith(QLatin1Char(' '))) f.chop(1);
  CmdNext->setEnabled(!f.isEmpty());
}

void frmCalculates::cmdOperators_Click(int index) {
  static const char* const inserts[7] = {" + ", " - ", " / ", " * ", " ^ ", " { ", " } "};
  if (index < 0 || index > 7) return;
  if (index == 7) {
    iFormulaInsertPos = 0;
    txtFormula->clear();
    CmdNext->setEnabled(false);
    return;
  }
  const QString f = FormulaText();
  const int pos = qBound(0, iFormulaInsertPos, int(f.size()));
  txtFormula->setPlainText(f.left(pos) + QLatin1String(inserts[index]) + f.mid(pos));
  iFormulaInsertPos = pos + 3;
  QTextCursor c = txtFormula->textCursor();
  c.setPosition(iFormulaInsertPos);
  txtFormula->setTextCursor(c);
  FormulaNextRule();
}

void frmCalculates::InsertOperand(int index1) {
  if (!StepsOf(iCalcType).formula || index1 < 1) return;
  const ui::KeyedListModel& avl = lstAvailable_Step1[0]->Items();
  if (index1 > avl.Count()) return;
  const QString f = FormulaText();
  const int pos = qBound(0, iFormulaInsertPos, int(f.size()));
  const QString operand = avl.Text(index1) + kSeparator + avl.Text(index1, 1);
  const QString piece = f.trimmed().isEmpty() ? QStringLiteral("{") + operand + QStringLiteral("} ")
                                              : QStringLiteral(" {") + operand + QStringLiteral("} ");
  txtFormula->setPlainText(f.left(pos) + piece + f.mid(pos));
  iFormulaInsertPos = pos + int(avl.Text(index1).size() + avl.Text(index1, 1).size()) + 8;
  QTextCursor c = txtFormula->textCursor();
  c.setPosition(qMin(iFormulaInsertPos, int(FormulaText().size())));
  txtFormula->setTextCursor(c);
  FormulaNextRule();
}

bool frmCalculates::FormulaTest(bool silent) {
  // The formula becomes a sheet formula of the log workbook, and a spreadsheet refuses a
  // formula longer than this.
  constexpr int kMaxFormulaLength = 8192;
  if (FormulaText().trimmed().size() > kMaxFormulaLength) {
    ShowMessage(QStringLiteral("CALC FORMULA TOO LONG"), msg::kOK, msg::kInformation);
    txtFormula->setFocus();
    return false;
  }
  Hourglass wait;
  bool ok = false;
  const qv::Result<sheet::OperandFormula> parsed = sheet::OperandFormula::Parse(FormulaText().trimmed());
  if (parsed.ok() && !parsed.value().Operands().isEmpty()) {
    const sheet::OperandFormula& f = parsed.value();
    // Every operand must be an item of the available list, by its whole names: one pass over
    // the list, each item looked up among the operands.
    QList<CalcElement> elements;
    const ui::KeyedListModel& avl = lstAvailable_Step1[0]->Items();
    std::vector<bool> listed(size_t(f.Operands().size()), false);
    for (int i = 1; i <= avl.Count(); ++i) {
      const int k = f.IndexOf(avl.Text(i), avl.Text(i, 1));
      if (k >= 0) listed[size_t(k)] = true;
    }
    for (qsizetype k = 0; k < f.Operands().size(); ++k)
      if (listed[size_t(k)]) elements.append({f.Operands()[k].indicator, f.Operands()[k].subgroup});
    ok = elements.size() == f.Operands().size();
    if (ok) {
      // The latest value of each operand in each area, as the preview reads them.
      sql::Connection& cn = cnQuorSel();
      const QString prefix = QStringLiteral("FormulaTemp");
      qv::Error e = CreateDistinctTempTables(cn, elements, prefix, QStringLiteral("Formula"));
      QVariantList params;
      const QString where = ElementCondition(QStringLiteral("FT"), elements, &params);
      const sql::Recordset rs =
          e.ok() ? cn.Query(QStringLiteral("SELECT FT.AreaId, FT.[Indicator], FT.Subpop, Sum(FT.DataValue) FROM "
                                           "FormulaTempNew2 FT WHERE %1 GROUP BY FT.AreaId, FT.[Indicator], FT.Subpop "
                                           "ORDER BY FT.AreaId")
                               .arg(where),
                           params)
                 : sql::Recordset();
      if (e.ok() && !rs.IsOpen()) e = cn.LastError();
      DropCalcTempTables(cn, prefix);
      if (!e.ok()) ReportError(e.code, e.description, QStringLiteral("cmdValidate_Click"), true);
      ok = e.ok();
      QList<std::vector<double>> areas;
      QString area;
      for (sql::Recordset r = rs; ok && r.IsOpen() && !r.Eof(); r.MoveNext()) {
        if (areas.isEmpty() || r.Value(0).toString() != area) {
          area = r.Value(0).toString();
          areas.append(std::vector<double>(size_t(elements.size()), 0.0));
        }
        const int k = f.IndexOf(r.Value(1).toString(), r.Value(2).toString());
        if (k >= 0 && !r.Value(3).isNull()) areas.last()[size_t(k)] = r.Value(3).toDouble();
      }
      // The formula is judged, not the data: an area where it cannot be computed (a divisor of
      // 0, a missing operand counting 0) is left without a result by the preview, which counts
      // them. The formula fails only when no area at all gets a result.
      bool computed = false;
      for (size_t a = 0; ok && !computed && a < size_t(areas.size()); ++a) {
        double out = 0;
        computed = f.Evaluate(areas[qsizetype(a)], &out).ok();
      }
      ok = ok && computed;
      if (ok) {
        Calc().sCalcName = f.Operands().first().indicator;
        Calc().sCalcSubgroup = f.Operands().first().subgroup;
      }
    }
  }
  if (ok) {
    if (iFormulaTestState == 1 || silent)
      iFormulaTestState = 0;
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
