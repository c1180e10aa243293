// Precompiled once for every Qt Test program built with Qt Widgets: Widgets.h and Qt Test
// (whose headers differ with and without Qt Widgets and Qt Gui).
#pragma once

#include "Widgets.h"

#include <QtTest>
