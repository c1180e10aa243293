// A combo box heard by its label, for the windows: the account lives with the responder, below
// every library, so the editor library (which does not link this layer) hears its boxes alike.
#pragma once

#include "platform/responder/ComboByLabel.h"

namespace qv::ui {

using responder::HearComboByLabel;

}  // namespace qv::ui
