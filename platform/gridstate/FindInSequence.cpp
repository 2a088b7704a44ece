/*
 * Finds the next entry whose shown text contains a search text. Entries collects the fully
 * expanded sequence from the ViewState, and the search then walks it once, circularly, starting at
 * the entry after the given one.
 */
#include "FindInSequence.h"

#include "Phrases.h"
#include "SearchFold.h"
#include "ViewState.h"

#include <cstdint>
#include <vector>

namespace grid {

namespace {

// The whole sequence, every group expanded: a data row as its dataset row,
// a group row as -(index + 1), with the group rows kept by index.
class Entries : public SequenceVisitor {
public:
    void groupRow(const GroupRow& group) override
    {
        // Negating index + 1 keeps group 0 apart from dataset row 0.
        entries.push_back(-group.index - 1);
        if (static_cast<std::size_t>(group.index) >= groups.size())
            groups.resize(static_cast<std::size_t>(group.index) + 1);
        groups[static_cast<std::size_t>(group.index)] = group;
    }
    void dataRow(int datasetRow) override { entries.push_back(datasetRow); }
    std::vector<std::int32_t> entries;
    std::vector<GroupRow> groups;
};

} // namespace

FindHit findInSequence(const ViewState& state, const QString& text, int fromDatasetRow, int fromGroupIndex)
{
    const QString folded = searchFolded(text);
    // A text that folds to nothing finds nothing.
    if (folded.isEmpty())
        return {};
    Entries all;
    state.visitAllExpanded(all);
    const auto count = static_cast<std::int64_t>(all.entries.size());
    // Stays -1 when no start is given or the start is not in the sequence, so the first step lands
    // on entry 0.
    std::int64_t start = -1;
    const std::int32_t from = fromGroupIndex >= 0 ? -fromGroupIndex - 1 : fromDatasetRow;
    if (fromGroupIndex >= 0 || fromDatasetRow >= 0)
        for (std::int64_t i = 0; i < count; ++i)
            if (all.entries[static_cast<std::size_t>(i)] == from) {
                start = i;
                break;
            }

    const int columns = state.visibleColumnCount();
    // With count 0 nothing runs, so the modulo never divides by zero. Example: count 10 and start
    // 7 visit 8, 9, then 0..7, so the starting entry itself comes last.
    for (std::int64_t step = 1; step <= count; ++step) {
        const std::int64_t at = (start + step) % count;
        const std::int32_t entry = all.entries[static_cast<std::size_t>(at)];
        FindHit hit;
        if (entry < 0) {
            const GroupRow& group = all.groups[static_cast<std::size_t>(-entry - 1)];
            if (!searchContains(groupRowText(state, group), folded))
                continue;
            hit.groupIndex = group.index;
            hit.groupFirstRow = group.firstRow;
        } else {
            bool match = false;
            for (int c = 0; c < columns && !match; ++c)
                match = searchContains(state.text(state.value(entry, c)), folded);
            if (!match)
                continue;
            hit.datasetRow = entry;
        }
        // A hit at or before the start was reached by wrapping; with start -1 none can be.
        hit.wrapped = at <= start;
        return hit;
    }
    return {};
}

} // namespace grid
