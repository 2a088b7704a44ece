#pragma once

#include "grid/StyleRepository.h"

namespace datamod {

// The grid style repository cxStyleRepository1: fourteen styles designed at
// 96 pixels per inch.
grid::StyleRepository cxStyleRepository();

// GridTableViewStyleSheetDevExpress: which of the repository's styles paints
// which element of a grid.
grid::TableViewStyleSheet devExpressStyleSheet(const grid::StyleRepository& repository);

} // namespace datamod
