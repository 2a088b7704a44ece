/*
 * Marks the rows of a ledger statement that belong to idle analytic accounts: accounts whose
 * single row is an opening row ("Sold Initial" with a null data_doc) with both final balances
 * zero. The result holds one byte per dataset row, 1 for idle and 0 otherwise.
 */
#include "IdleAccounts.h"

#include "dataset/Dataset.h"
#include "gridstate/CellValue.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

namespace ledger {

namespace {

// Balances carry four decimals; anything below half of the last is zero.
bool isZero(const grid::CellValue& v)
{
    if (grid::isNull(v))
        return true;
    const auto* d = std::get_if<double>(&v);
    // Only a double can be zero here, so a non-null value of any other kind counts as nonzero;
    // 0.00004 is zero, 0.00005 is not.
    return d && std::abs(*d) < 0.00005;
}

} // namespace

std::vector<std::uint8_t> idleAccountRows(const db::Dataset& ledger)
{
    const db::RowStore& rows = ledger.rows();
    const int n = rows.rowCount();
    std::vector<std::uint8_t> idle(static_cast<std::size_t>(n), 0);
    const db::Field& conta = ledger.fieldByName("conta");
    const db::Field& nrDoc = ledger.fieldByName("nr_doc");
    const db::Field& dataDoc = ledger.fieldByName("data_doc");
    const db::Field& soldLei = ledger.fieldByName("sold_final_lei");
    const db::Field& sold = ledger.fieldByName("sold_final");
    auto read = [&](int row, const db::Field& f) { return grid::readCell(rows, row, f.index, f.def.kind); };

    // Rows per analytic account; a null account counts as the empty one,
    // as the grid groups them together.
    std::unordered_map<std::string_view, int> rowsOf;
    rowsOf.reserve(static_cast<std::size_t>(n) / 2 + 1);
    for (int row = 0; row < n; ++row) {
        const grid::CellValue v = read(row, conta);
        const auto* s = std::get_if<std::string_view>(&v);
        ++rowsOf[s ? *s : std::string_view()];
    }
    // Second pass: only an account counted once in the first pass can be idle, so an account with
    // movements beside its opening row is skipped.
    for (int row = 0; row < n; ++row) {
        const grid::CellValue account = read(row, conta);
        const auto* s = std::get_if<std::string_view>(&account);
        if (rowsOf[s ? *s : std::string_view()] != 1)
            continue;
        const grid::CellValue nr = read(row, nrDoc);
        const auto* nrText = std::get_if<std::string_view>(&nr);
        // A null nr_doc, or one of another kind, never counts as an opening row.
        const bool opening = nrText && *nrText == "Sold Initial" && grid::isNull(read(row, dataDoc));
        if (opening && isZero(read(row, soldLei)) && isZero(read(row, sold)))
            idle[static_cast<std::size_t>(row)] = 1;
    }
    return idle;
}

} // namespace ledger
