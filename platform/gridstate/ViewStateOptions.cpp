/*
 * Sets the column order, switches the amounts option and holds the row exclusion rule. The rule's
 * result is cached in excluded_ and recomputed lazily, only when exclusionDirty_ is set and the
 * rows are next read. Each change that alters which rows show invalidates Stage::Rows.
 */
#include "ViewState.h"

#include "ColumnIndex.h"

#include "dataset/Dataset.h"

#include <algorithm>

namespace grid {

void ViewState::setColumnOrder(const std::vector<int>& order)
{
    std::vector<int> result;
    // placed is indexed by column id and marks the ids already taken from the given list.
    std::vector<bool> placed(columns_.size(), false);
    // Only the first occurrence of a known id is kept; with 3 columns, {2,2,7,0} gives {2,0} here
    // and {2,0,1} after the loop below.
    for (int id : order)
        if (id >= 0 && id < columnCount() && !placed[static_cast<std::size_t>(id)]) {
            placed[static_cast<std::size_t>(id)] = true;
            result.push_back(id);
        }
    for (int id = 0; id < columnCount(); ++id)
        if (!placed[static_cast<std::size_t>(id)])
            result.push_back(id);
    order_ = std::move(result);
    // The visible list is derived from order_, so it is rebuilt after each new order.
    updateVisible();
}

void ViewState::setAmountsInTwoDecimals(bool on)
{
    if (format_.amountsInTwoDecimals() == on)
        return;
    // A value filter holds display texts: on an amount column it is
    // rewritten in the new texts, so the same rows stay shown.
    const DisplayFormat before = format_;
    format_.setAmountsInTwoDecimals(on);
    // Without rows there are no values to map, so the filters keep their old texts.
    if (const db::RowStore* rows = store())
        for (auto& [id, filter] : valueFilters_) {
            // Only Float columns are shown as amounts, so no other column's filter texts change.
            if (columnKind(id) != db::FieldKind::Float)
                continue;
            const ColumnIndex& idx = index(id);
            QSet<QString> values;
            for (std::uint32_t valueId = 0; valueId < idx.idCount(); ++valueId) {
                const CellValue v = idx.value(*rows, valueId);
                // Each value whose old text was ticked is ticked again under its new text; ticked
                // texts that match no value are dropped.
                if (!isBlank(v) && filter.values.contains(before.text(v)))
                    values.insert(format_.text(v));
            }
            filter.values = std::move(values);
        }
    invalidate(Stage::Rows);
}

void ViewState::setRowExclusion(RowExclusion rule)
{
    exclusion_ = std::move(rule);
    // The rule is not called here; excludedRows calls it on the next read.
    exclusionDirty_ = true;
    invalidate(Stage::Rows);
}

int ViewState::excludedRowCount() const
{
    // Without a rule or without rows nothing is excluded; otherwise the count comes from the
    // refreshed cache.
    return excludedRows() ? excludedCount_ : 0;
}

const std::vector<std::uint8_t>* ViewState::excludedRows() const
{
    // A null result tells filterRows that no row is excluded.
    if (!exclusion_ || !store())
        return nullptr;
    if (exclusionDirty_) {
        excluded_ = exclusion_(*dataset_);
        // A rule that answers for fewer rows leaves the others shown.
        excluded_.resize(static_cast<std::size_t>(store()->rowCount()), 0);
        excludedCount_ = static_cast<int>(std::count_if(excluded_.begin(), excluded_.end(), [](std::uint8_t b) { return b != 0; }));
        exclusionDirty_ = false;
    }
    return &excluded_;
}

} // namespace grid
