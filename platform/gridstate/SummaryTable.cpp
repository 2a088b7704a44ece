// The footer's and the group rows' figures, and the First/Last values a
// statement reads its opening and closing balance from.
#include "SummaryTable.h"

#include "ColumnLayout.h"
#include "RowPipeline.h"

#include "dataset/Dataset.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace grid {

// Keeps references to the layout and the pipeline, so both must outlive the table; figures are
// made lazily by ensure() on first request.
SummaryTable::SummaryTable(const ColumnLayout& columns, const RowPipeline& rows) : columns_(columns), rows_(rows) {}

void SummaryTable::clear()
{
    summaries_.clear();
    footerVisible_ = false;
    // Marking dirty makes the next ensure() drop every cached figure, since wanted() is now false
    // for all entries.
    dirty_ = true;
}

void SummaryTable::check(int id, SummaryKind kind) const
{
    // Throws before anything changes, so a rejected set or add leaves the column's summaries as
    // they were.
    if (!summaryApplies(kind, columns_.at(id).kind))
        throw std::invalid_argument("A " + summaryName(kind).toStdString() + " does not apply to the column "
                                    + columns_.at(id).def.field);
}

void SummaryTable::set(int id, SummaryKind kind)
{
    check(id, kind);
    // None removes the column's entry, so has(id) turns false; any other kind replaces the whole
    // list with that one kind.
    if (kind == SummaryKind::None)
        summaries_.erase(id);
    else
        summaries_[id] = {kind};
    dirty_ = true;
}

void SummaryTable::add(int id, SummaryKind kind)
{
    // None is ignored rather than checked. A kind already listed is not added twice, so the list
    // keeps the order of first adding and first() returns the earliest.
    if (kind == SummaryKind::None)
        return;
    check(id, kind);
    std::vector<SummaryKind>& kinds = summaries_[id];
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
    dirty_ = true;
}

SummaryKind SummaryTable::first(int id) const
{
    const auto it = summaries_.find(id);
    return it == summaries_.end() || it->second.empty() ? SummaryKind::None : it->second.front();
}

std::vector<SummaryKind> SummaryTable::kinds(int id) const
{
    const auto it = summaries_.find(id);
    return it == summaries_.end() ? std::vector<SummaryKind>{} : it->second;
}

bool SummaryTable::shown(int id, SummaryKind kind) const
{
    const auto it = summaries_.find(id);
    // A column hidden from the layout reports nothing even with summaries listed, and ensure()
    // then drops its cached figures.
    return it != summaries_.end() && std::find(it->second.begin(), it->second.end(), kind) != it->second.end()
        && columns_.visibleIndexOf(id) >= 0;
}

bool SummaryTable::wanted(int id, SummaryKind kind) const { return shown(id, kind) && !isEdgeSummary(kind); }

void SummaryTable::ensure() const
{
    const std::uint64_t generation = rows_.generation();
    // Recomputes only when a summary or currency tie changed (dirty_) or the pipeline reports a
    // new generation of rows.
    if (!dirty_ && generation == generation_)
        return;
    // Entries stay for the columns that keep their summary, so that their
    // memory is reused rather than allocated and faulted in again.
    const db::RowStore* rows = rows_.store();
    // Without a row store every entry goes; otherwise only summaries no longer wanted, e.g. one
    // removed or on a column just hidden. An empty cache also frees the slot array.
    std::erase_if(cache_, [&](const auto& entry) { return !rows || !wanted(entry.first.first, entry.first.second); });
    if (cache_.empty())
        slots_ = {};
    // Becomes true if any listed summary is wanted; without one, no slot array is built.
    bool added = false;
    for (const auto& [id, kinds] : summaries_)
        for (SummaryKind kind : kinds)
            added = added || wanted(id, kind);
    if (rows && added) {
        // Each shown dataset row is added to its innermost group (or to the
        // one total when nothing is grouped); every other group merges the
        // groups inside it, which come after it in depth-first order.
        const std::vector<int>& grouping = rows_.grouping();
        const std::vector<std::int32_t>& shownRows = rows_.rows();
        const std::vector<RowPipeline::GroupNode>& groups = rows_.groups();
        // Level of the deepest grouping column, e.g. 1 with two grouping columns; only nodes at
        // this level take rows directly.
        const auto innermost = static_cast<std::int16_t>(grouping.size()) - 1;
        std::vector<std::int32_t>& slotOfRow = slots_;
        // Every dataset row starts at -1, so rows the pipeline filtered out are skipped by
        // summarize; shown rows then get slot 0 or their innermost node's index.
        slotOfRow.assign(static_cast<std::size_t>(rows->rowCount()), -1);
        if (grouping.empty()) {
            for (std::int32_t row : shownRows)
                slotOfRow[static_cast<std::size_t>(row)] = 0;
        } else {
            for (std::size_t node = 0; node < groups.size(); ++node)
                if (groups[node].level == innermost)
                    for (std::int32_t p = groups[node].begin; p < groups[node].end; ++p)
                        slotOfRow[static_cast<std::size_t>(shownRows[static_cast<std::size_t>(p)])] = static_cast<std::int32_t>(node);
        }
        for (const auto& [id, kinds] : summaries_) {
            for (SummaryKind kind : kinds) {
                if (!wanted(id, kind))
                    continue;
                const ColumnLayout::Column& c = columns_.at(id);
                ColumnSummary& s = cache_[{id, kind}];
                // One totals slot per group node, or a single slot when ungrouped; total is reset
                // because groups are merged into it below.
                s.groups.resize(grouping.empty() ? 1 : groups.size());
                s.total = {};
                summarize(*rows, c.field, c.kind, kind, slotOfRow, s.groups);
                // Reads the same slots_ and sizes its flags from s.groups, so it runs before the
                // ungrouped case clears them.
                markMixedCurrencies(id, s);
                if (grouping.empty()) {
                    s.total = s.groups.front();
                    s.groups.clear();
                    continue;
                }
                // Walking backwards finishes every child before its parent merges it. With nodes 0
                // (level 0, subtreeEnd 3), 1 and 2 (level 1), 3 (level 0, subtreeEnd 5) and 4
                // (level 1), node 3 merges 4, then node 0 merges 1 and 2. Stepping by subtreeEnd
                // reaches direct children only, so nothing is counted twice.
                for (std::size_t node = groups.size(); node-- > 0;) {
                    const RowPipeline::GroupNode& g = groups[node];
                    if (g.level != innermost)
                        for (auto child = node + 1; child < static_cast<std::size_t>(g.subtreeEnd);
                             child = static_cast<std::size_t>(groups[child].subtreeEnd))
                            s.groups[node].merge(s.groups[child]);
                }
                // Top-level nodes are reached by jumping from node 0 along subtreeEnd; in that
                // example the total merges nodes 0 and 3.
                for (std::size_t node = 0; node < groups.size(); node = static_cast<std::size_t>(groups[node].subtreeEnd))
                    s.total.merge(s.groups[node]);
            }
        }
    }
    // Recorded even when there was no store or no summary, so later calls return early until
    // something changes.
    dirty_ = false;
    generation_ = generation;
}

void SummaryTable::setCurrencyField(const std::string& amountField, const std::string& currencyField)
{
    // Keyed by field name, replacing any earlier tie for the same amount field; dirty_ makes
    // ensure() redo the mixed flags.
    currencyFieldOf_[amountField] = currencyField;
    dirty_ = true;
}

// Marks the groups (s.groups laid out as the grouping's nodes, or the one
// total when nothing is grouped) whose rows with an amount name more than
// one currency, inner groups merged into the groups around them.
void SummaryTable::markMixedCurrencies(int id, ColumnSummary& s) const
{
    s.groupsMixed.clear();
    s.totalMixed = false;
    const auto tie = currencyFieldOf_.find(columns_.at(id).def.field);
    const db::RowStore* rows = rows_.store();
    if (tie == currencyFieldOf_.end() || !rows)
        return;
    int currencyField = -1;
    // If several columns show the currency field, the last one found is used; if none does, the
    // figures stay unmarked.
    for (int c = 0; c < columns_.count(); ++c)
        if (columns_.at(c).def.field == tie->second)
            currencyField = columns_.at(c).field;
    if (currencyField < 0)
        return;
    const int amountField = columns_.at(id).field;
    const std::size_t slotCount = std::max<std::size_t>(1, s.groups.size());
    std::vector<std::optional<std::string_view>> currency(slotCount);
    std::vector<std::uint8_t> mixed(slotCount, 0);
    const int n = std::min(rows->rowCount(), static_cast<int>(slots_.size()));
    for (int row = 0; row < n; ++row) {
        const std::int32_t slot = slots_[static_cast<std::size_t>(row)];
        // A row with a null amount never mixes a group, whatever its currency.
        if (slot < 0 || rows->isNull(row, amountField))
            continue;
        // A null currency counts as an empty code, so a named currency next to a null one marks
        // the group mixed. A row with a null amount does not count: EUR, EUR and a null-amount USD
        // row stay unmixed.
        const std::string_view code = rows->isNull(row, currencyField) ? std::string_view() : rows->text(row, currencyField);
        auto& seen = currency[static_cast<std::size_t>(slot)];
        if (!seen)
            seen = code;
        else if (*seen != code)
            mixed[static_cast<std::size_t>(slot)] = 1;
    }
    // Groups hold their inner groups: a group is mixed when an inner one is
    // or when two of them name different currencies.
    const std::vector<RowPipeline::GroupNode>& groups = rows_.groups();
    if (!rows_.grouping().empty()) {
        // Backwards again, so each child's flag and currency are final before its parent reads
        // them.
        for (std::size_t node = groups.size(); node-- > 0;) {
            const RowPipeline::GroupNode& g = groups[node];
            for (auto child = node + 1; child < static_cast<std::size_t>(g.subtreeEnd);
                 child = static_cast<std::size_t>(groups[child].subtreeEnd)) {
                if (mixed[child])
                    mixed[node] = 1;
                if (currency[child]) {
                    if (!currency[node])
                        currency[node] = currency[child];
                    else if (*currency[node] != *currency[child])
                        mixed[node] = 1;
                }
            }
        }
        // The whole is mixed when any top-level group is mixed or two top-level groups name
        // different currencies.
        std::optional<std::string_view> whole;
        for (std::size_t node = 0; node < groups.size(); node = static_cast<std::size_t>(groups[node].subtreeEnd)) {
            s.totalMixed = s.totalMixed || mixed[node];
            if (currency[node]) {
                if (whole && *whole != *currency[node])
                    s.totalMixed = true;
                whole = whole ? whole : currency[node];
            }
        }
        s.groupsMixed = std::move(mixed);
    } else {
        // Ungrouped, slot 0 is the whole and groupsMixed stays empty.
        s.totalMixed = mixed.front() != 0;
    }
}

bool SummaryTable::severalCurrencies(int id, SummaryKind kind, int groupIndex) const
{
    // Only Sum and Average add amounts; every other kind reports false.
    if (kind != SummaryKind::Sum && kind != SummaryKind::Average)
        return false;
    if (!shown(id, kind) || !currencyFieldOf_.contains(columns_.at(id).def.field))
        return false;
    // Going through columnSummary may trigger a recompute; any negative groupIndex asks about the
    // footer total.
    const ColumnSummary* s = columnSummary(id, kind);
    if (!s)
        return false;
    if (groupIndex < 0)
        return s->totalMixed;
    return static_cast<std::size_t>(groupIndex) < s->groupsMixed.size() && s->groupsMixed[static_cast<std::size_t>(groupIndex)];
}

const SummaryTable::ColumnSummary* SummaryTable::columnSummary(int id, SummaryKind kind) const
{
    // nullptr when the figures are not wanted: First and Last, a hidden column, or no row store.
    ensure();
    const auto it = cache_.find({id, kind});
    return it == cache_.end() ? nullptr : &it->second;
}

CellValue SummaryTable::edgeValue(std::int32_t begin, std::int32_t end, int id, SummaryKind kind) const
{
    // The value of the first (last) row that has one, in the order shown: a
    // group's rows are a range of the pipeline's rows, inner groups included.
    const std::vector<std::int32_t>& shownRows = rows_.rows();
    // First scans forward and Last backward from end - 1, skipping nulls: balances null, 100, 120,
    // null give First 100 and Last 120. All nulls or an empty range give null.
    if (kind == SummaryKind::First) {
        for (std::int32_t p = begin; p < end; ++p)
            if (CellValue v = rows_.columnValue(shownRows[static_cast<std::size_t>(p)], id); !isNull(v))
                return v;
    } else {
        for (std::int32_t p = end; p-- > begin;)
            if (CellValue v = rows_.columnValue(shownRows[static_cast<std::size_t>(p)], id); !isNull(v))
                return v;
    }
    return {};
}

CellValue SummaryTable::footerValue(int id, SummaryKind kind) const
{
    if (!shown(id, kind))
        return {};
    if (isEdgeSummary(kind)) {
        // The pipeline is refreshed first, since these values are read from its rows, not from the
        // cache.
        rows_.ensure();
        return rows_.store() ? edgeValue(0, static_cast<std::int32_t>(rows_.rows().size()), id, kind) : CellValue{};
    }
    const ColumnSummary* s = columnSummary(id, kind);
    // A total over several currencies comes back null; severalCurrencies tells the caller why.
    return s && !s->totalMixed ? summaryValue(s->total, kind, columns_.at(id).kind) : CellValue{};
}

CellValue SummaryTable::groupValue(int groupIndex, int id, SummaryKind kind) const
{
    if (!shown(id, kind))
        return {};
    if (isEdgeSummary(kind)) {
        rows_.ensure();
        const std::vector<RowPipeline::GroupNode>& groups = rows_.groups();
        // groupIndex indexes the pipeline's group nodes in depth-first order; out of range or no
        // store gives null.
        if (!rows_.store() || groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size())
            return {};
        const RowPipeline::GroupNode& g = groups[static_cast<std::size_t>(groupIndex)];
        return edgeValue(g.begin, g.end, id, kind);
    }
    const ColumnSummary* s = columnSummary(id, kind);
    if (!s || groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= s->groups.size())
        return {};
    // groupsMixed is empty when the column has no currency tie, hence the size check.
    if (static_cast<std::size_t>(groupIndex) < s->groupsMixed.size() && s->groupsMixed[static_cast<std::size_t>(groupIndex)])
        return {};
    return summaryValue(s->groups[static_cast<std::size_t>(groupIndex)], kind, columns_.at(id).kind);
}

std::size_t SummaryTable::bytesUsed() const
{
    // Counts the slot array and the group totals by capacity, nothing else.
    std::size_t total = slots_.capacity() * sizeof(std::int32_t);
    for (const auto& [key, s] : cache_)
        total += s.groups.capacity() * sizeof(SummaryTotals);
    return total;
}

} // namespace grid
