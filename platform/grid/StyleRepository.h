#pragma once

#include "TableViewStyleSheet.h"

#include <vector>

namespace grid {

// A repository of named styles, which style sheets pick their styles from.
class StyleRepository {
public:
    explicit StyleRepository(std::vector<CellStyle> styles) : styles_(std::move(styles)) {}

    const std::vector<CellStyle>& styles() const { return styles_; }
    // Throws std::out_of_range for a name the repository does not hold.
    const CellStyle& style(const QString& name) const;

private:
    std::vector<CellStyle> styles_;
};

} // namespace grid
