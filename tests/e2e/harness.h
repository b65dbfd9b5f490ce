// harness.h: the old home of the e2e harness, kept while tests still include it here.
//
// The harness lives in tests/support/harness.h with the rest of the test support; include it
// from there. This file goes once nothing includes it.
#pragma once

#include "tests/support/harness.h"
