#pragma once

#include "CellValue.h"
#include "Summary.h"

#include <cstdint>
#include <map>
#include <string>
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

    // The amounts of the column showing `amountField` are in the currency
    // that the column showing `currencyField` names on each row: a Sum or an
    // Average over rows of more than one currency would add up amounts of
    // different currencies, so it has no value (null) and says why
    // (severalCurrencies). Kept by field, whatever columns come later.
    void setCurrencyField(const std::string& amountField, const std::string& currencyField);
    // The figure `kind` of the column over the footer's rows (groupIndex -1)
    // or a group's is left out because those rows hold several currencies.
    bool severalCurrencies(int id, SummaryKind kind, int groupIndex = -1) const;

    std::size_t bytesUsed() const;

private:
    struct ColumnSummary {
        std::vector<SummaryTotals> groups; // by group node
        SummaryTotals total;
        // Where the column has a currency: the groups and the whole whose
        // rows hold amounts of more than one currency.
        std::vector<std::uint8_t> groupsMixed;
        bool totalMixed = false;
    };
    void markMixedCurrencies(int id, ColumnSummary& s) const;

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
    std::map<std::string, std::string> currencyFieldOf_; // amount field -> the field naming its currency
    mutable bool dirty_ = true;
    mutable std::uint64_t generation_ = 0; // of the rows the figures were made from
    mutable std::map<std::pair<int, SummaryKind>, ColumnSummary> cache_; // the visible columns' summaries
    mutable std::vector<std::int32_t> slots_; // by dataset row: its innermost group, -1 when filtered out
};

} // namespace grid
