/*
 * Turns the dataset's rows into the shown sequence in two stages. rebuildRows filters, sorts and
 * groups the rows into rows_ and groups_, and rebuildShown flattens the expanded groups into
 * shown_. Mutators only raise dirty_ through invalidate, and every reader calls ensure() first, so
 * any number of changes costs one rebuild at the next read. Sorting and grouping work on the
 * integer value ids and ranks of ColumnIndex objects cached per field. Groups are contiguous
 * ranges of rows_ stored depth first, and each node's subtreeEnd points at its next sibling.
 * Expansion is a default plus the value paths of the groups that differ from it, so it outlasts
 * rebuilds that renumber the nodes.
 */
#include "RowPipeline.h"

#include "ColumnIndex.h"
#include "ColumnLayout.h"

#include "dataset/Dataset.h"

#include <algorithm>
#include <numeric>

namespace grid {

RowPipeline::RowPipeline(const ColumnLayout& columns, const DisplayFormat& format)
    : columns_(columns), format_(format), collationLocale_(QLocale())
{
}

RowPipeline::~RowPipeline() = default;

// Leaves the dataset, the row exclusion rule and the cached indexes in place, and does not mark
// the sequence stale itself.
void RowPipeline::reset()
{
    sortKeys_.clear();
    valueFilters_.clear();
    filterTexts_.clear();
    grouping_.clear();
    expandedByDefault_ = false;
    toggledGroups_.clear();
}

void RowPipeline::dataChanged()
{
    // The indexes hold the store's values, so they are dropped here and rebuilt on demand by
    // index(). The exclusion rule runs again at its next read.
    indexes_.clear();
    exclusionDirty_ = true;
    invalidate(Stage::Rows);
}

// Stages are ordered Clean < Shown < Rows, so a later Shown request never downgrades a pending
// Rows rebuild.
void RowPipeline::invalidate(Stage stage)
{
    if (stage > dirty_)
        dirty_ = stage;
}

const db::RowStore* RowPipeline::store() const
{
    // Null when there is no dataset or it is not active; rebuildRows then leaves the sequence
    // empty.
    return dataset_ && dataset_->active() ? &dataset_->rows() : nullptr;
}

// ---- Sorting ----

std::optional<SortOrder> RowPipeline::sortOrder(int id) const
{
    for (const SortKey& k : sortKeys_)
        if (k.column == id)
            return k.order;
    return std::nullopt;
}

// Only keys of grouped columns other than `id` survive, and `id` is appended last. Example: keys
// [A asc (grouped), B desc], then sortBy(C, asc), give [A asc, C asc].
void RowPipeline::sortBy(int id, SortOrder order)
{
    // Grouped columns keep their own order; the rest give way to this column.
    std::vector<SortKey> keys;
    for (const SortKey& k : sortKeys_)
        if (k.column != id && std::find(grouping_.begin(), grouping_.end(), k.column) != grouping_.end())
            keys.push_back(k);
    keys.push_back(SortKey{id, order});
    sortKeys_ = std::move(keys);
    invalidate(Stage::Rows);
}

void RowPipeline::addSortKey(int id, SortOrder order)
{
    // An existing key keeps its place and only changes order; a new key goes last, as the least
    // significant.
    for (SortKey& k : sortKeys_)
        if (k.column == id) {
            k.order = order;
            invalidate(Stage::Rows);
            return;
        }
    sortKeys_.push_back(SortKey{id, order});
    invalidate(Stage::Rows);
}

void RowPipeline::removeSortKey(int id)
{
    std::erase_if(sortKeys_, [id](const SortKey& k) { return k.column == id; });
    invalidate(Stage::Rows);
}

void RowPipeline::clearSorting()
{
    sortKeys_.clear();
    invalidate(Stage::Rows);
}

// ---- Grouping ----

void RowPipeline::groupBy(int id, int level)
{
    // Erasing first makes regrouping a column a move. The level is then clamped against the
    // shortened list. Example: [A,B,C] with groupBy(A, 2) erases to [B,C] and inserts at 2, giving
    // [B,C,A]; a negative level appends. All groups start collapsed.
    std::erase(grouping_, id);
    if (level < 0 || level > static_cast<int>(grouping_.size()))
        level = static_cast<int>(grouping_.size());
    grouping_.insert(grouping_.begin() + level, id);
    expandedByDefault_ = false;
    toggledGroups_.clear();
    invalidate(Stage::Rows);
}

bool RowPipeline::ungroup(int id)
{
    // A column that is not grouped leaves every setting, expansion included, untouched.
    if (std::erase(grouping_, id) == 0)
        return false;
    expandedByDefault_ = false;
    toggledGroups_.clear();
    invalidate(Stage::Rows);
    return true;
}

void RowPipeline::clearGrouping()
{
    grouping_.clear();
    expandedByDefault_ = false;
    toggledGroups_.clear();
    invalidate(Stage::Rows);
}

void RowPipeline::expandAll()
{
    expandedByDefault_ = true;
    toggledGroups_.clear();
    // The nodes are updated in place, so only the Shown stage is rebuilt. No toggles remain
    // because every group now matches the default.
    for (GroupNode& g : groups_)
        g.expanded = true;
    invalidate(Stage::Shown);
}

void RowPipeline::collapseAll()
{
    expandedByDefault_ = false;
    toggledGroups_.clear();
    for (GroupNode& g : groups_)
        g.expanded = false;
    invalidate(Stage::Shown);
}

bool RowPipeline::setExpanded(int shownRow, bool expanded)
{
    // ensure() runs first because shown_ entries index the current build. A group entry -(n+1)
    // names node n, e.g. -3 is node 2.
    ensure();
    if (shownRow < 0 || shownRow >= rowCount() || !isGroupRow(shownRow))
        return false;
    const auto node = static_cast<std::size_t>(-shown_[static_cast<std::size_t>(shownRow)] - 1);
    if (groups_[node].expanded == expanded)
        return false;
    groups_[node].expanded = expanded;
    std::vector<db::Value> path = groupPath(node);
    // Only groups that differ from the default are recorded, by value path rather than node
    // number, so markExpansion can find them again after a rebuild.
    if (expanded == expandedByDefault_)
        toggledGroups_.erase(path);
    else
        toggledGroups_.insert(std::move(path));
    invalidate(Stage::Shown);
    return true;
}

int RowPipeline::groupContentRows(int shownRow) const
{
    ensure();
    if (shownRow < 0 || shownRow >= rowCount() || !isGroupRow(shownRow))
        return 0;
    return contentRows(static_cast<std::size_t>(-shown_[static_cast<std::size_t>(shownRow)] - 1));
}

// Counts the rows that would show beneath the group, whatever its own flag. An innermost group
// counts its data rows. Any other group counts one row per direct child plus that child's content
// when the child is expanded.
int RowPipeline::contentRows(std::size_t node) const
{
    const GroupNode& g = groups_[node];
    if (g.level + 1 == static_cast<int>(grouping_.size()))
        return g.end - g.begin;
    int n = 0;
    // The first child is node+1 (depth first), and each child's subtreeEnd is its next sibling.
    for (auto child = node + 1; child < static_cast<std::size_t>(g.subtreeEnd);
         child = static_cast<std::size_t>(groups_[child].subtreeEnd))
        n += 1 + (groups_[child].expanded ? contentRows(child) : 0);
    return n;
}

// ---- Rebuilding the sequence ----

ColumnIndex& RowPipeline::index(int id) const
{
    // Keyed by field, so two columns on one field share an index. It is built lazily against the
    // current store, which must exist.
    const ColumnLayout::Column& c = columns_.at(id);
    std::unique_ptr<ColumnIndex>& slot = indexes_[c.field];
    if (!slot)
        slot = std::make_unique<ColumnIndex>(*store(), c.field, c.kind);
    return *slot;
}

void RowPipeline::dropUnusedIndexes() const
{
    // Keeps only the indexes of fields that sorting, grouping or a filter uses. It runs after each
    // rows rebuild, so an index made only for filterChoices lasts until then.
    std::set<int> used;
    for (const SortKey& k : sortKeys_)
        used.insert(columns_.at(k.column).field);
    for (int id : grouping_)
        used.insert(columns_.at(id).field);
    for (const auto& [id, f] : valueFilters_)
        used.insert(columns_.at(id).field);
    for (const auto& [id, t] : filterTexts_)
        used.insert(columns_.at(id).field);
    std::erase_if(indexes_, [&](const auto& entry) { return !used.contains(entry.first); });
}

void RowPipeline::ensure() const
{
    // A Rows rebuild always falls through to the shown rebuild as well.
    if (dirty_ == Stage::Rows)
        rebuildRows();
    if (dirty_ != Stage::Clean)
        rebuildShown();
    dirty_ = Stage::Clean;
}

void RowPipeline::rebuildRows() const
{
    rows_.clear();
    groups_.clear();
    // The generation rises on every rows rebuild, also when there is no store.
    ++generation_;
    if (store()) {
        filterRows();
        sortRows();
        if (!grouping_.empty()) {
            buildGroups(0, 0, static_cast<std::int32_t>(rows_.size()));
            markExpansion();
        }
    }
    dropUnusedIndexes();
}

void RowPipeline::sortRows() const
{
    // Grouping columns sort first (in their own sort order, ascending unless
    // given), then the other sort keys.
    std::vector<SortKey> keys;
    // Each grouping column sorts first, in its sort key's order if it has one and ascending
    // otherwise; keys of grouped columns are not repeated afterwards.
    for (int id : grouping_)
        keys.push_back(SortKey{id, sortOrder(id).value_or(SortOrder::Ascending)});
    for (const SortKey& k : sortKeys_)
        if (std::find(grouping_.begin(), grouping_.end(), k.column) == grouping_.end())
            keys.push_back(k);
    if (keys.empty() || rows_.size() < 2)
        return;

    // Least significant key first: each pass is a stable counting sort on the
    // key's ranks, so together they sort by all keys and keep the dataset's
    // order among equal rows.
    const db::RowStore& rows = *store();
    std::vector<std::int32_t> sorted(rows_.size());
    std::vector<std::uint32_t> counts;
    // Passes run from the least significant key. In each pass the counts are offset by one, so
    // after partial_sum counts[r] is where rank r starts. Example: ranks [2,0,2,1] over 3 values
    // give counts [0,1,1,2], then [0,1,2,4]. The rows land at 2, 0, 3 and 1, with the two rank-2
    // rows kept in their earlier order.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        ColumnIndex& idx = index(k->column);
        const std::vector<std::uint32_t>& ranks = idx.ranks(rows, collationLocale_);
        // Descending reverses the ranks: top - r maps the last rank to 0.
        const auto top = static_cast<std::uint32_t>(ranks.size() - 1);
        const bool descending = k->order == SortOrder::Descending;
        auto key = [&](std::int32_t row) {
            const std::uint32_t r = ranks[idx.id(row)];
            return descending ? top - r : r;
        };
        counts.assign(ranks.size() + 1, 0);
        for (std::int32_t row : rows_)
            ++counts[key(row) + 1];
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        for (std::int32_t row : rows_)
            sorted[counts[key(row)]++] = row;
        // After the swap `sorted` holds the previous order, which the next pass overwrites
        // completely.
        rows_.swap(sorted);
    }
}

// Splits [begin, end) into runs of equal value id. This relies on sortRows having made the
// grouping values adjacent. A node is pushed before its children, and its subtreeEnd is filled in
// once they are built, which gives the depth-first layout.
void RowPipeline::buildGroups(int level, std::int32_t begin, std::int32_t end) const
{
    const ColumnIndex& idx = index(grouping_[static_cast<std::size_t>(level)]);
    const bool innermost = level + 1 == static_cast<int>(grouping_.size());
    std::int32_t i = begin;
    while (i < end) {
        const std::uint32_t id = idx.id(rows_[static_cast<std::size_t>(i)]);
        std::int32_t j = i + 1;
        while (j < end && idx.id(rows_[static_cast<std::size_t>(j)]) == id)
            ++j;
        const std::size_t node = groups_.size();
        // subtreeEnd is a placeholder until the children are built. Every group starts in the
        // default expansion state.
        groups_.push_back(GroupNode{i, j, 0, static_cast<std::int16_t>(level), expandedByDefault_});
        if (!innermost)
            buildGroups(level + 1, i, j);
        groups_[node].subtreeEnd = static_cast<std::int32_t>(groups_.size());
        i = j;
    }
}

void RowPipeline::markExpansion() const
{
    if (toggledGroups_.empty())
        return;
    // Each node's value path is built and looked up; a match takes the opposite of the default.
    for (std::size_t node = 0; node < groups_.size(); ++node)
        if (toggledGroups_.contains(groupPath(node)))
            groups_[node].expanded = !expandedByDefault_;
}

std::vector<db::Value> RowPipeline::groupPath(std::size_t node) const
{
    // The group's values from the outermost level in; all groups on the path
    // share the group's first row.
    const std::int32_t row = rows_[static_cast<std::size_t>(groups_[node].begin)];
    std::vector<db::Value> path;
    for (int level = 0; level <= groups_[node].level; ++level)
        path.push_back(toValue(columnValue(row, grouping_[static_cast<std::size_t>(level)])));
    return path;
}

// Each group yields the entry -(node+1). An expanded innermost group is followed by positions in
// rows_. A collapsed group skips its whole subtree through subtreeEnd, so its children's flags are
// never read. Ungrouped, shown_ stays empty and the readers use rows_ directly.
void RowPipeline::rebuildShown() const
{
    shown_.clear();
    if (grouping_.empty())
        return;
    const auto innermost = static_cast<std::int16_t>(grouping_.size() - 1);
    std::size_t node = 0;
    while (node < groups_.size()) {
        const GroupNode& g = groups_[node];
        shown_.push_back(-static_cast<std::int32_t>(node) - 1);
        if (!g.expanded) {
            node = static_cast<std::size_t>(g.subtreeEnd);
            continue;
        }
        if (g.level == innermost)
            for (std::int32_t p = g.begin; p < g.end; ++p)
                shown_.push_back(p);
        ++node;
    }
    shown_.shrink_to_fit();
}

// ---- The shown sequence ----

int RowPipeline::rowCount() const
{
    ensure();
    return static_cast<int>(grouping_.empty() ? rows_.size() : shown_.size());
}

bool RowPipeline::isGroupRow(int shownRow) const
{
    ensure();
    // No bounds check here: shownRow must be within rowCount().
    return !grouping_.empty() && shown_[static_cast<std::size_t>(shownRow)] < 0;
}

int RowPipeline::datasetRow(int shownRow) const
{
    ensure();
    if (grouping_.empty())
        return rows_[static_cast<std::size_t>(shownRow)];
    const std::int32_t entry = shown_[static_cast<std::size_t>(shownRow)];
    // A group row has no dataset row and gives -1.
    return entry < 0 ? -1 : rows_[static_cast<std::size_t>(entry)];
}

GroupRow RowPipeline::groupOf(std::size_t node) const
{
    const GroupNode& g = groups_[node];
    GroupRow r;
    r.column = grouping_[static_cast<std::size_t>(g.level)];
    r.level = g.level;
    r.count = g.end - g.begin;
    r.firstRow = rows_[static_cast<std::size_t>(g.begin)];
    r.lastRow = rows_[static_cast<std::size_t>(g.end - 1)];
    r.value = columnValue(r.firstRow, r.column);
    r.expanded = g.expanded;
    r.index = static_cast<int>(node);
    // Example: node 3 with subtreeEnd 7 has 3 inner groups.
    r.innerGroups = g.subtreeEnd - static_cast<std::int32_t>(node) - 1;
    return r;
}

GroupRow RowPipeline::groupRow(int shownRow) const
{
    if (!isGroupRow(shownRow))
        return {};
    return groupOf(static_cast<std::size_t>(-shown_[static_cast<std::size_t>(shownRow)] - 1));
}

int RowPipeline::shownRowOf(int datasetRow) const
{
    ensure();
    // A linear search; a row that is filtered out or excluded gives -1.
    const auto it = std::find(rows_.begin(), rows_.end(), datasetRow);
    if (it == rows_.end())
        return -1;
    const auto pos = static_cast<std::int32_t>(it - rows_.begin());
    if (grouping_.empty())
        return pos;
    // Grouped, this gives the row's own shown position when it is visible. Otherwise it gives the
    // last group row met that covers it, which is the innermost visible group holding it. The scan
    // stops at the first group that begins after the row, since begins never decrease depth first.
    int best = -1;
    for (std::size_t s = 0; s < shown_.size(); ++s) {
        const std::int32_t entry = shown_[s];
        if (entry >= 0) {
            if (entry == pos)
                return static_cast<int>(s);
            continue;
        }
        const GroupNode& g = groups_[static_cast<std::size_t>(-entry - 1)];
        if (g.begin > pos)
            break;
        if (pos < g.end)
            best = static_cast<int>(s);
    }
    return best;
}

// Counts filtered data rows regardless of grouping and expansion.
int RowPipeline::filteredRowCount() const
{
    ensure();
    return static_cast<int>(rows_.size());
}

int RowPipeline::dataPosition(int shownRow) const
{
    ensure();
    if (shownRow < 0 || shownRow >= rowCount())
        return -1;
    if (grouping_.empty())
        return shownRow;
    const std::int32_t entry = shown_[static_cast<std::size_t>(shownRow)];
    // A group row gives the position of its first row in rows().
    return entry >= 0 ? entry : groups_[static_cast<std::size_t>(-entry - 1)].begin;
}

// Reads the store directly, without ensure(). It gives an empty value without a store or for a row
// out of range.
CellValue RowPipeline::columnValue(int datasetRow, int id) const
{
    const db::RowStore* rows = store();
    const ColumnLayout::Column& c = columns_.at(id);
    if (!rows || datasetRow < 0 || datasetRow >= rows->rowCount())
        return {};
    return readCell(*rows, datasetRow, c.field, c.kind);
}

// Ignores the expansion flags and reports every group as expanded.
void RowPipeline::visitAllExpanded(SequenceVisitor& visitor) const
{
    ensure();
    if (grouping_.empty()) {
        for (std::int32_t row : rows_)
            visitor.dataRow(row);
        return;
    }
    const auto innermost = static_cast<std::int16_t>(grouping_.size() - 1);
    std::vector<std::size_t> open; // the groups around the next one, outermost first
    // Closes, innermost first, every open group whose subtree ends at or before `next`. Example:
    // groups 0 (subtreeEnd 3), 1 (2) and 2 (3). Reaching node 2 closes group 1, and the final call
    // closes 2 and then 0.
    auto closeBefore = [&](std::size_t next) {
        while (!open.empty() && static_cast<std::size_t>(groups_[open.back()].subtreeEnd) <= next) {
            GroupRow g = groupOf(open.back());
            g.expanded = true;
            open.pop_back();
            visitor.groupEnd(g);
        }
    };
    for (std::size_t node = 0; node < groups_.size(); ++node) {
        closeBefore(node);
        GroupRow g = groupOf(node);
        g.expanded = true;
        visitor.groupRow(g);
        open.push_back(node);
        if (groups_[node].level == innermost)
            for (std::int32_t p = groups_[node].begin; p < groups_[node].end; ++p)
                visitor.dataRow(rows_[static_cast<std::size_t>(p)]);
    }
    closeBefore(groups_.size());
}

std::size_t RowPipeline::bytesUsed() const
{
    // Counts vector capacity and the indexes, but not the maps, filters or toggled paths.
    std::size_t total = rows_.capacity() * sizeof(std::int32_t) + shown_.capacity() * sizeof(std::int32_t)
        + groups_.capacity() * sizeof(GroupNode);
    for (const auto& [field, idx] : indexes_)
        total += idx->bytesUsed();
    return total;
}

} // namespace grid
