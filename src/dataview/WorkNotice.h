// The data view's sign of a long read on the worker: the one every window uses (ui/WorkNotice.h).
#pragma once

#include "ui/WorkNotice.h"

namespace qv::dataview {
using ui::WorkNotice;
}  // namespace qv::dataview
