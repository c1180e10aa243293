// The per cent preview writes its formulas' results itself and spares the log its recalculation:
// those results must be the evaluator's to the last bit. Each case puts a row's values and the
// decimals into a sheet under the preview's three formulas, recalculates, and compares.
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "calculations/kinds/PreviewSupport.h"
#include "platform/sheet/Workbook.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

struct PercentRowCase {
  const char* name;
  QVector<QVariant> values;  // numerators, then denominators; invalid: a blank cell
  // Splits values: the first this many are numerators and whatever remains is denominators, so 0
  // leaves no numerator and a count equal to the size of values leaves no denominator.
  int numerators;
  QVariant decimals;  // as typed into the decimals cell; invalid: left empty
  bool computed;      // whether the row's results are the preview's (else left to the evaluator)
};

// Compares the number's bytes rather than using ==, which would let 0.0 pass for -0.0 and would
// fail two identical NaNs.
bool SameBits(const sheet::Value& a, const sheet::Value& b) {
  if (a.kind != b.kind || a.text != b.text) return false;
  return std::memcmp(&a.number, &b.number, sizeof(double)) == 0;
}

// Seventeen significant digits tell any two different doubles apart, so a mismatch in the last bit
// still shows in the failure message.
QString Shown(const sheet::Value& v) {
  return QStringLiteral("kind %1 number %2 text \"%3\"").arg(int(v.kind)).arg(v.number, 0, 'g', 17).arg(v.text);
}

}  // namespace

class PercentRowTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void theRowsResultsAreTheEvaluators() {
    const double huge = std::numeric_limits<double>::max();
    const QList<PercentRowCase> cases = {
        {"one over one", {160.4, 92.9}, 1, 2, true},
        {"several of each", {0.1, 0.2, 0.3, 0.7, 0.0001}, 2, 3, true},
        {"a half rounded away from zero", {1.0, 8.0}, 1, 1, true},
        {"a negative half", {-1.0, 8.0}, 1, 1, true},
        {"binary halves", {2.675, 100.0, 1.005, 100.0}, 2, 2, true},
        {"blank numerator", {QVariant(), 50.0}, 1, 2, true},
        {"every numerator blank", {QVariant(), QVariant(), 50.0}, 2, 2, true},
        {"blank numerator and zero denominator", {QVariant(), 0.0}, 1, 2, true},
        {"blank among the numerators", {3.0, QVariant(), 7.0, 9.0}, 3, 3, true},
        {"zero denominator", {5.0, 0.0}, 1, 2, true},
        {"blank denominator", {5.0, QVariant()}, 1, 2, true},
        {"denominators summing to zero", {5.0, 2.5, -2.5}, 1, 2, true},
        {"negative zero", {-0.0, -0.0, 4.0}, 2, 2, true},
        {"no numerator", {4.0}, 0, 2, true},
        {"no denominator", {4.0}, 1, 2, true},
        {"decimals left empty", {2.0, 3.0}, 1, QVariant(), true},
        {"negative decimals", {12345.0, 7.0}, 1, -2, true},
        {"decimals with a fraction", {1.0, 3.0}, 1, 2.9, true},
        {"many decimals", {1.0, 3.0}, 1, 20, true},
        {"decimals as text", {1.0, 3.0}, 1, QStringLiteral("two"), false},
        {"an overflowing total", {huge, huge, 1.0}, 2, 2, false},
        {"an overflowing per cent", {huge, 0.5}, 1, 2, false},
    };
    // A failed check returns from the whole method, so the cases after the first failing one do
    // not run.
    for (const PercentRowCase& k : cases) {
      sheet::Workbook wb;
      sheet::Sheet& s = *wb.AddSheet().value();
      // Row 13 holds the numerators from column 3, their total, the denominators, their total,
      // then the per cent in column T. With n = 2 and d = 3 the numerators take columns 3 and 4,
      // the totals 5 and 9, the denominators 6 to 8, and T is 10.
      const int n = k.numerators, d = int(k.values.size()) - n, T = n + d + 5;
      if (k.decimals.isValid()) s.SetValue(7, 2, k.decimals);
      // Denominators start one column further on, stepping over the numerators' total in column n
      // + 3. Invalid values are not written, so the evaluator meets a blank cell and not a 0.
      for (int i = 0; i < n + d; ++i)
        if (k.values[i].isValid()) s.SetValue(13, i < n ? 3 + i : 4 + i, k.values[i]);
      // An empty range, such as 3 to 2 when there is no numerator, gives "= 0", which keeps the
      // formula valid.
      auto sum = [](int from, int to) {
        QStringList cells;
        for (int c = from; c <= to; ++c) cells << sheet::Address(13, c, false);
        return "= " + (cells.isEmpty() ? QStringLiteral("0") : cells.join(" + "));
      };
      QVERIFY(s.SetFormula(13, n + 3, sum(3, n + 2)).ok());
      QVERIFY(s.SetFormula(13, n + d + 4, sum(n + 4, n + d + 3)).ok());
      QVERIFY(s.SetFormula(13, T, calc::PercentFormula(13, n, d)).ok());

      calc::PercentRowResults ours;
      // The decimals are read back from the cell, so both sides start from the same stored value.
      const bool computed = calc::ComputePercentRow(k.values, n, s.GetValue(7, 2), &ours);
      QVERIFY2(computed == k.computed, k.name);
      // For a declined row only the refusal is checked, as there are no results to compare.
      if (!computed) continue;
      wb.Recalculate();
      // Both arrays must keep the same order, since they are compared by index.
      const sheet::Value evaluated[] = {s.GetValue(13, n + 3), s.GetValue(13, n + d + 4), s.GetValue(13, T)};
      const sheet::Value mine[] = {ours.numerator, ours.denominator, ours.percent};
      for (int i = 0; i < 3; ++i)
        QVERIFY2(SameBits(mine[i], evaluated[i]),
                 qPrintable(QString("%1, formula %2: ours %3, the evaluator's %4")
                                .arg(k.name)
                                .arg(i + 1)
                                .arg(Shown(mine[i]), Shown(evaluated[i]))));
    }
  }
};

QTEST_MAIN(PercentRowTest)
#include "PercentRowTest.moc"
