#pragma once

// The group row's text lives in platform/gridstate; this name stays for code
// that still reads it as grid/GroupText.h.
#include "gridstate/GroupText.h"
