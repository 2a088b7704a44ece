#pragma once

namespace grid {
class ViewState;
}

namespace ledger {

// The account statement in one step: the sheet grouped by analytic account
// (`conta`) in the ledger's own order, each group and the footer giving the
// opening balance (First), the debit and credit turnovers (Sum) and the
// closing balance with its side (Last), in lei and in the account's
// currency; the footer shown, the other summaries, the sorting and the
// other groupings dropped. The ledger's order puts each account's opening
// row first and its movements after it by date, so that First and Last of
// the running balance are its balance before and after the period.
void showAccountTotals(grid::ViewState& view);

} // namespace ledger
