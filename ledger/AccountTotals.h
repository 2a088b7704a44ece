#pragma once

namespace grid {
class ViewState;
}

namespace ledger {

// The sheet grouped by analytic account (`conta`) in the ledger's own
// order, each group and the footer giving the First and Last of the running
// balance and the Sum of the turnovers; the footer shown, the other
// summaries, the sorting and the other groupings dropped. These are
// summaries of what the view shows: a later sort or filter changes which
// row is first or last. The balances themselves come from the rows in the
// ledger's order (AccountBalances), whatever the view.
void showAccountTotals(grid::ViewState& view);

} // namespace ledger
