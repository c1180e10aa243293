// The calculation formula of the formula kind: how its parse and its evaluation grow.
//
//   - Parse:     OperandFormula::Parse of a sum of N distinct operands ("{Indicator 1  ~  Total} +
//                {Indicator 2  ~  Total} + ..."), N from 1,000 to 80,000: the time over N stays
//                level when the parse is linear.
//   - Evaluate:  one parsed formula of 8 operands computed for 100,000 areas, each with its own
//                values, as the preview and the formula test compute it per area.
#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

#include "platform/sheet/Formula.h"

namespace {

QString SumOfOperands(int n) {
  QString text;
  text.reserve(qsizetype(n) * 30);
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += QStringLiteral(" + ");
    text += QStringLiteral("{Indicator %1  ~  Total}").arg(i + 1);
  }
  return text;
}

void BM_Parse(benchmark::State& state) {
  const int n = int(state.range(0));
  const QString text = SumOfOperands(n);
  for (auto _ : state) {
    const qv::Result<qv::sheet::OperandFormula> f = qv::sheet::OperandFormula::Parse(text);
    if (!f.ok() || f.value().Operands().size() != n) return state.SkipWithError("the formula did not parse");
    benchmark::DoNotOptimize(f.value().Operands().size());
  }
  state.counters["operands"] = n;
}

void BM_EvaluatePerArea(benchmark::State& state) {
  const qv::Result<qv::sheet::OperandFormula> f = qv::sheet::OperandFormula::Parse(
      QStringLiteral("({A  ~  x} + {B  ~  x} - {C  ~  x}) * 100 / ({D  ~  x} + {E  ~  x}) + {F  ~  x} ^ 2 - "
                     "({G  ~  x} / {H  ~  x})"));
  if (!f.ok()) return state.SkipWithError("the formula did not parse");
  const int areas = int(state.range(0));
  std::vector<double> values(8);
  double total = 0;
  for (auto _ : state) {
    for (int a = 0; a < areas; ++a) {
      for (size_t k = 0; k < values.size(); ++k) values[k] = double(a % 97) + double(k) + 1;
      double out = 0;
      if (f.value().Evaluate(values, &out).ok()) total += out;
    }
  }
  benchmark::DoNotOptimize(total);
  state.counters["areas"] = areas;
}

}  // namespace

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000);
BENCHMARK(BM_EvaluatePerArea)->Unit(benchmark::kMillisecond)->Arg(100000);

BENCHMARK_MAIN();
