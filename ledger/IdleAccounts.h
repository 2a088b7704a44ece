#pragma once

#include <cstdint>
#include <vector>

namespace db {
class Dataset;
}

namespace ledger {

// The ledger's rows of analytic accounts that have nothing to say for the
// period: the account's only row is its opening row ("Sold Initial") and
// that balance is zero, in lei and in the account's currency. A month of a
// customers' account holds thousands of them (web customers without a
// balance); hiding them leaves the accounts a statement is read for.
// Marks those rows with 1, by dataset row; a form of grid::ViewState's
// row exclusion.
std::vector<std::uint8_t> idleAccountRows(const db::Dataset& ledger);

} // namespace ledger
