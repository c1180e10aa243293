// Calculation formulas as a user types them: each input is parsed; a formula that parses is
// evaluated over a few sets of operand values and its sheet formula is parsed again, which must
// always succeed.
#include "platform/sheet/Formula.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qv::sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const qv::Result<OperandFormula> f = OperandFormula::Parse(text);
  if (!f.ok()) return 0;
  const qsizetype n = f.value().Operands().size();
  for (double v : {0.0, -1.5, 1e300, 3e9}) {
    std::vector<double> values(size_t(n), v);
    double out = 0;
    (void)f.value().Evaluate(values, &out);
  }
  QStringList refs;
  for (qsizetype i = 0; i < n; ++i) refs << QStringLiteral("C%1").arg(12 + i);
  if (!CheckFormula(f.value().SheetFormula(refs)).ok()) std::abort();
  return 0;
}
