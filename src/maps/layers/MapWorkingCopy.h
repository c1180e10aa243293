// The working copies of map files, which the area step draws from when the map files are kept
// marked. The map layers make them (a readable copy in the map work-file folder) and publish this
// interface for the area step; the program's wiring binds it to their maker, so the area step
// includes this header only, never the rest of the map layers.
#pragma once

#include <QString>
#include <functional>

#include "platform/error/Error.h"

namespace qv {

// Copies the map `shpPath` with its index and table into the map work-file folder under the
// base name `copyName` and answers the readable copy of its main file.
using MapWorkingCopyMaker = std::function<Result<QString>(const QString& shpPath, const QString& copyName)>;

// Binds the maker (the wiring, at start-up); empty unbinds it.
void BindMapWorkingCopy(MapWorkingCopyMaker maker);

// The copy through the bound maker; while none is bound, an error (5) and no copy.
Result<QString> MakeMapWorkingCopy(const QString& shpPath, const QString& copyName);

}  // namespace qv
