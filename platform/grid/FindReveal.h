#pragma once

#include "gridstate/FindInSequence.h"

namespace grid {

class GridView;

// Opens the groups around the hit and focuses its row.
void revealHit(GridView& grid, const FindHit& hit);

} // namespace grid
