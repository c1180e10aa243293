// What the precompiled headers (see quorvel_pch_holder in cmake/Quorvel.cmake) hold first: the
// standard library and Qt Core. Only headers that seldom change belong in pch/; a change there
// recompiles every target that uses them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QtCore>
