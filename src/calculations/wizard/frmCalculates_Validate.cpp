// The checks the calculation wizard makes before it leaves a step forward (the formula test
// lives with the formula editor). Each failed check shows one message and puts the focus on
// the control to correct; the wizard then stays on its step.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>

#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Recordset.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv::calc {

namespace {

void Tell(const char* key) { ShowMessage(QLatin1String(key), msg::kOK, msg::kInformation); }

QString CellText(const QTableWidget* grid, int row0, int col) {
  const QTableWidgetItem* item = grid->item(row0, col);
  return item ? item->text() : QString();
}

// The platform's numeric test: the user's locale, or "." as the decimal separator.
bool IsNumeric(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  QLocale().toDouble(t, &ok);
  if (!ok) QLocale::c().toDouble(t, &ok);
  return ok;
}

// A weight's leading number (as Val reads it: blanks left out, digits with one ".") exactly, in
// units of 10^-18: digits beyond the 18th decimal round half up. A number written with an
// exponent, which the weight editor cannot type, is taken through its double value.
__int128 ExactWeight(const QString& text) {
  constexpr int kPlaces = 18;
  QString t;
  for (const QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) t += c;
  static const QRegularExpression number(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?([eEdD][+-]?\d+)?)"));
  const QRegularExpressionMatch m = number.match(t);
  __int128 scale = 1;
  for (int i = 0; i < kPlaces; ++i) scale *= 10;
  const QString whole = m.captured(2), fraction = m.captured(3);
  if (!m.captured(4).isEmpty() || whole.size() > 19)
    return static_cast<__int128>(static_cast<long double>(sql::vb::Val(text)) * static_cast<long double>(scale));
  __int128 value = 0;
  for (const QChar c : whole) value = value * 10 + (c.unicode() - '0');
  value *= scale;
  __int128 place = scale;
  for (int i = 0; i < fraction.size() && i <= kPlaces; ++i) {
    const int digit = fraction[i].unicode() - '0';
    if (i == kPlaces) {
      if (digit >= 5) value += 1;
    } else {
      place /= 10;
      value += place * digit;
    }
  }
  return m.captured(1) == QLatin1String("-") ? -value : value;
}

// Weights add up to 100 when their typed values do, exactly as decimals: 33.3333333334 and twice
// 33.3333333333 make 100, and the order of the rows cannot matter.
bool WeightsMakeHundred(const QStringList& weights) {
  __int128 sum = 0;
  for (const QString& w : weights) sum += ExactWeight(w);
  __int128 hundred = 100;
  for (int i = 0; i < 18; ++i) hundred *= 10;
  return sum == hundred;
}

}  // namespace

bool frmCalculates::ValidateSaveAsField(const QString& kind, const QString& text, int maxLength) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    static const QHash<QString, const char*> keys{
        {QStringLiteral("SECTOR"), "014"}, {QStringLiteral("CLASS"), "015"}, {QStringLiteral("IND"), "016"},
        {QStringLiteral("UNIT"), "017"},   {QStringLiteral("SUBPOP"), "020"}};
    Tell(keys.value(kind, "016"));
    return true;
  }
  if (t.size() > maxLength) {
    Tell("047");
    return true;
  }
  return false;
}

bool frmCalculates::ValidateThisStep() {
  switch (iStep) {
    case 0:
      if (iCalcType == 2) {
        iFormulaTestState = 1;
        // The answer is the test's, however its message was closed.
        if (!FormulaTest(true)) return false;
      }
      return true;
    case 1:
      if (iCalcType == 3) {
        QStringList weights;
        for (int r = 0; r < grdW->rowCount(); ++r) {
          grdW->setCurrentCell(r, 1);
          const QString w = CellText(grdW, r, 1);
          if (w.trimmed().isEmpty()) {
            Tell("102");
            grdW->setFocus();
            return false;
          }
          weights << w;
        }
        if (!WeightsMakeHundred(weights)) {
          Tell("104");
          grdW->setFocus();
          return false;
        }
      } else if (iCalcType == 4) {
        if (rtbTUnit->text().trimmed().isEmpty()) {
          Tell("110");
          rtbTUnit->setFocus();
          return false;
        }
        // A factor is a whole number text, "." its only decimal separator, and not 0; it reaches
        // the calculation as that number, never as text. A text that is no number is told so,
        // not asked to be other than 0.
        for (int r = 0; r < grdUnit->rowCount(); ++r) {
          bool number = false;
          const double factor = QLocale::c().toDouble(CellText(grdUnit, r, 1).trimmed(), &number);
          if (!number || !std::isfinite(factor)) {
            Tell("CALC FACTOR NOT NUMBER");
            return false;
          }
          if (factor == 0) {
            Tell("111");
            return false;
          }
        }
      } else if (iCalcType == 5) {
        for (QCheckBox* box : chkLevel) {
          if (box->isChecked()) {
            Calc().iCalcOption = 0;
            return true;
          }
        }
        Tell("106");
        return false;
      }
      return true;
    case 2: {
      if (iCalcType == 5) return true;
      struct Field {
        const char* kind;
        QWidget* box;
        QString text;
        int maxLength;
        bool inUse;
      };
      const Field fields[] = {{"SECTOR", cmbSector, cmbSector->currentText(), 48, true},
                              {"CLASS", cmbClass, cmbClass->currentText(), 48, true},
                              {"IND", cmbIndicator, cmbIndicator->currentText(), 200, true},
                              {"UNIT", txtUnit, txtUnit->text(), 128, bUnitInUse},
                              {"SUBPOP", cmbSubpop, cmbSubpop->currentText(), 64, bSubpopInUse}};
      for (const Field& f : fields) {
        if (!f.inUse) continue;
        if (ValidateSaveAsField(QLatin1String(f.kind), f.text, f.maxLength)) {
          f.box->setFocus();
          return false;
        }
      }
      QList<QLineEdit*> numbers{txtDecimals};
      if (iCalcType == 3) numbers << txtScaleMin << txtScaleMax;
      for (QLineEdit* box : numbers) {
        if (!IsNumeric(box->text())) {
          Tell("018");
          box->setFocus();
          return false;
        }
      }
      if (iCalcType == 3 && sql::vb::Val(txtScaleMin->text()) > sql::vb::Val(txtScaleMax->text())) {
        Tell("105");
        txtScaleMax->setFocus();
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

}  // namespace qv::calc
