#pragma once

// The view state lives in platform/gridstate; this name stays for code that
// still reads it as grid/ViewState.h.
#include "gridstate/ViewState.h"
