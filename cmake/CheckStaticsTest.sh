#!/usr/bin/env bash
# Plants mutable statics in a copy of src/ and sees scripts/check-statics refuse exactly those:
# a namespace-level variable, a function's static and a pointer to const at either level, while a
# const static, a const pointer, a static that registers its reset and a function declared
# static pass.
# Usage: CheckStaticsTest.sh <source dir> <work dir>
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cp -r "$source_dir/src" "$work/src"
cat >>"$work/src/core/Twips.h" <<'PLANT'
namespace planted {
int gPlantedCount = 0;
const int* gPlantedCurrent = nullptr;
const char* const kPlantedName = "planted";
inline int& PlantedCounter() {
  static QString plantedLast;
  static const QString* plantedSeen = nullptr;
  static const int plantedLimit = 1;
  static int plantedReset = 0;
  [[maybe_unused]] static const bool r = (qv::RegisterStateReset([] { plantedReset = 0; }), true);
  return gPlantedCount;
}
static int PlantedFunction(int a);
}  // namespace planted
PLANT
set +e
out=$(bash "$source_dir/scripts/check-statics" "$work/src" "$source_dir/scripts/mutable-statics.allow")
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: the planted statics passed"; exit 1; }
for name in gPlantedCount plantedLast gPlantedCurrent plantedSeen; do
  grep -q "'$name'" <<<"$out" || { echo "FAIL: $name was not flagged"; exit 1; }
done
for name in plantedLimit plantedReset PlantedFunction kPlantedName; do
  if grep -q "'$name'" <<<"$out"; then echo "FAIL: $name was flagged"; exit 1; fi
done
[ "$(grep -c "mutable static '" <<<"$out")" -eq 4 ] || { echo "FAIL: more than the planted statics were flagged"; exit 1; }
echo "check-statics refuses the planted statics only"
