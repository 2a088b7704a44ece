/*
 * Turns a grid view into the per-account statement. Grouping, sorting and every column's summary
 * are dropped first, then the turnover columns get a Sum, the balance columns a First and a Last,
 * and the rows are grouped by conta with the footer shown.
 */
#include "AccountTotals.h"

#include "gridstate/ViewState.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace ledger {

namespace {

int columnOf(const grid::ViewState& view, std::string_view field)
{
    for (int id = 0; id < view.columnCount(); ++id)
        if (view.column(id).field == field)
            return id;
    // A field the sheet lacks is a programming error, so it throws and changes no summary.
    throw std::logic_error("The sheet has no column " + std::string(field));
}

} // namespace

void showAccountTotals(grid::ViewState& view)
{
    using grid::SummaryKind;
    const std::pair<std::string_view, std::vector<SummaryKind>> statement[] = {
        {"valoare_db_lei", {SummaryKind::Sum}},
        {"valoare_cr_lei", {SummaryKind::Sum}},
        {"valoare_db", {SummaryKind::Sum}},
        {"valoare_cr", {SummaryKind::Sum}},
        {"sold_final_lei", {SummaryKind::First, SummaryKind::Last}},
        {"sold_final", {SummaryKind::First, SummaryKind::Last}},
        {"tip_sold_final", {SummaryKind::First, SummaryKind::Last}},
    };
    view.clearGrouping();
    view.clearSorting();
    // addSummary adds to a column's summaries, so each column is reset to None first; a second
    // call then sets up the same summaries instead of doubling them.
    for (int id = 0; id < view.columnCount(); ++id)
        view.setSummary(id, SummaryKind::None);
    for (const auto& [field, kinds] : statement) {
        const int id = columnOf(view, field);
        for (SummaryKind kind : kinds)
            view.addSummary(id, kind);
    }
    view.groupBy(columnOf(view, "conta"));
    view.setFooterVisible(true);
}

} // namespace ledger
