#include "maps/layers/MapWorkingCopy.h"

namespace qv {

namespace {

// Wiring, bound once at start-up like the step windows' makers.
MapWorkingCopyMaker& Maker() {
  static MapWorkingCopyMaker maker;
  return maker;
}

}  // namespace

void BindMapWorkingCopy(MapWorkingCopyMaker maker) { Maker() = std::move(maker); }

Result<QString> MakeMapWorkingCopy(const QString& shpPath, const QString& copyName) {
  if (const MapWorkingCopyMaker& make = Maker()) return make(shpPath, copyName);
  return Error(kErrInvalidArgument, QStringLiteral("no maker of map working copies"), QStringLiteral("MakeMapWorkingCopy"));
}

}  // namespace qv
