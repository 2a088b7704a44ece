/*
 * Holds rows that the program appends straight into the dataset's row store. open and refresh only
 * announce those rows through afterLoad, and writeRow has no target, so it does nothing.
 */
#include "MemoryDataset.h"

#include "DbError.h"

namespace db {

void MemoryDataset::open()
{
    if (active())
        return;
    resetStore();
    setActive(true);
    afterLoad(Event::Opened);
}

void MemoryDataset::refresh()
{
    if (!active())
        throw DbError(name() + ": Cannot perform this operation on a closed dataset");
    afterLoad(Event::Refreshed);
}

void MemoryDataset::reserve(std::size_t rows)
{
    // Acts only while no rows are held; a store that has rows is left as it is.
    if (recordCount() == 0)
        resetStore(rows);
}

void MemoryDataset::appendRow(const std::vector<Value>& values)
{
    if (!active())
        open();
    const int row = store().appendRow();
    // Extra values are ignored, and missing ones leave the cells null that appendRow starts every
    // row with.
    for (std::size_t i = 0; i < fields().size() && i < values.size(); ++i)
        store().setValue(row, static_cast<int>(i), convert(fields()[i], values[i]));
}

void MemoryDataset::writeRow(State, int, const std::vector<Value>&, const std::vector<Value>&, const std::vector<int>&) {}

} // namespace db
