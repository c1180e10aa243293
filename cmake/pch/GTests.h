// Precompiled once for every GoogleTest test program: Core.h and GoogleTest.
#pragma once

#include "Core.h"

#include <gtest/gtest.h>
