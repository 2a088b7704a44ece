#pragma once

#include "Dataset.h"

#include <cstddef>
#include <vector>

namespace db {

// A dataset whose rows the program supplies (tests, benchmarks, in-memory lists).
class MemoryDataset : public Dataset {
public:
    using Dataset::Dataset;
    void open() override;
    void refresh() override;
    // Adds a row while open (values in declared field order, converted to the
    // field kinds). Listeners hear of added rows at the next refresh().
    void appendRow(const std::vector<Value>& values);
    void reserve(std::size_t rows);

protected:
    void writeRow(State mode, int row, const std::vector<Value>& before, const std::vector<Value>& after,
                  const std::vector<int>& changed) override;
};

} // namespace db
