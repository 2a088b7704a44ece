#pragma once

// The group row's text lives with the grid's other phrases in
// platform/gridstate; this name stays for code that still reads it as
// grid/GroupText.h.
#include "gridstate/Phrases.h"
