#pragma once

#include "CellValue.h"
#include "Summary.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace grid {

class ColumnLayout;
class RowPipeline;

// The summaries chosen for the columns and their figures over the rows the
// pipeline shows: one total per summary for the footer and one per group
// for the group rows. The figures are kept until the rows change, for the
// visible columns only; First and Last are read from the rows when asked.
class SummaryTable {
public:
    SummaryTable(const ColumnLayout& columns, const RowPipeline& rows);

    // No summaries, the footer hidden (new columns).
    void clear();
    // Throws std::invalid_argument for a kind that does not apply to the column.
    void set(int id, SummaryKind kind);
    void add(int id, SummaryKind kind);
    SummaryKind first(int id) const;
    std::vector<SummaryKind> kinds(int id) const;
    bool has(int id) const { return summaries_.contains(id); }

    void setFooterVisible(bool visible) { footerVisible_ = visible; }
    bool footerVisible() const { return footerVisible_; }

    CellValue footerValue(int id, SummaryKind kind) const;
    CellValue groupValue(int groupIndex, int id, SummaryKind kind) const;

    std::size_t bytesUsed() const;

private:
    struct ColumnSummary {
        std::vector<SummaryTotals> groups; // by group node
        SummaryTotals total;
    };

    void check(int id, SummaryKind kind) const;
    // The column lists the summary and is on screen.
    bool shown(int id, SummaryKind kind) const;
    // ... and its figures are summed as the rows are grouped (not First or Last).
    bool wanted(int id, SummaryKind kind) const;
    void ensure() const;
    const ColumnSummary* columnSummary(int id, SummaryKind kind) const;
    CellValue edgeValue(std::int32_t begin, std::int32_t end, int id, SummaryKind kind) const;

    const ColumnLayout& columns_;
    const RowPipeline& rows_;
    std::map<int, std::vector<SummaryKind>> summaries_; // by column id, in the order given
    bool footerVisible_ = false;
    mutable bool dirty_ = true;
    mutable std::uint64_t generation_ = 0; // of the rows the figures were made from
    mutable std::map<std::pair<int, SummaryKind>, ColumnSummary> cache_; // the visible columns' summaries
    mutable std::vector<std::int32_t> slots_; // by dataset row: its innermost group, -1 when filtered out
};

} // namespace grid
