/*
 * Turns the ledger dataset into one balance per account and adds up totals. Rows are ordered by
 * nr_crt, and each run of adjacent rows that share conta and conts forms one account. Its opening
 * balance comes from the run's first row, and its turnover and closing from the last. Lei amounts
 * are summed over all accounts, while currency amounts are summed per moneda. nameAccounts fills
 * in account names afterwards from a lookup map.
 */
#include "AccountBalances.h"

#include "dataset/Dataset.h"
#include "dataset/NumericRound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string_view>

namespace ledger {

namespace {

// Puts a signed balance on one side. For example, 120.5 gives debit 120.5 and credit 0, and -30
// gives debit 0 and credit 30. A balance of zero lands on the debit side.
DebitCredit sideOf(double signedBalance)
{
    if (signedBalance >= 0)
        return {signedBalance, 0};
    return {0, -signedBalance};
}

// The tolerance is half a unit in the fifth decimal, finer than the four decimals the amounts
// keep.
bool isZero(double v) { return std::abs(v) < 0.00005; }

void addTo(DebitCredit& sum, const DebitCredit& part)
{
    sum.debit += part.debit;
    sum.credit += part.credit;
}

// A difference of four-decimal amounts, kept to four decimals as the ledger's own sums are.
double fourDecimals(double v) { return db::roundThroughNumeric(v, 24, 4).value_or(v); }

// Resolves each column's index by name once. It keeps a reference to the row store, so the dataset
// must outlive it.
class Columns {
public:
    explicit Columns(const db::Dataset& ds)
        : rows_(ds.rows()), conts_(ds.fieldByName("conts").index), conta_(ds.fieldByName("conta").index),
          moneda_(ds.fieldByName("moneda").index), nrCrt_(ds.fieldByName("nr_crt").index),
          valoareDb_(ds.fieldByName("valoare_db").index), valoareCr_(ds.fieldByName("valoare_cr").index),
          valoareDbLei_(ds.fieldByName("valoare_db_lei").index), valoareCrLei_(ds.fieldByName("valoare_cr_lei").index),
          soldDb_(ds.fieldByName("sold_db_incremental").index), soldCr_(ds.fieldByName("sold_cr_incremental").index),
          soldDbLei_(ds.fieldByName("sold_db_lei_incremental").index),
          soldCrLei_(ds.fieldByName("sold_cr_lei_incremental").index),
          rulajDb_(ds.fieldByName("rulaj_db_incremental").index), rulajCr_(ds.fieldByName("rulaj_cr_incremental").index),
          rulajDbLei_(ds.fieldByName("rulaj_db_lei_incremental").index),
          rulajCrLei_(ds.fieldByName("rulaj_cr_lei_incremental").index)
    {
    }

    // A null number reads as 0 and a null text as empty. A null nr_crt reads as 0, so such rows
    // sort first.
    double num(int row, int field) const { return rows_.isNull(row, field) ? 0.0 : rows_.number(row, field); }
    std::string_view text(int row, int field) const
    {
        return rows_.isNull(row, field) ? std::string_view() : rows_.text(row, field);
    }
    std::int64_t nrCrt(int row) const { return rows_.isNull(row, nrCrt_) ? 0 : rows_.integer(row, nrCrt_); }

    AccountBalance account(int first, int last) const
    {
        AccountBalance a;
        a.conta = std::string(text(first, conta_));
        a.moneda = std::string(text(first, moneda_));
        // The opening is the running balance after the first row minus that row's own movement.
        // For example, sold_db_lei 500, sold_cr_lei 0, valoare_db_lei 200 and valoare_cr_lei 0
        // give 500 - 0 - 200 + 0 = 300, a debit opening of 300.
        a.openingLei = sideOf(fourDecimals(num(first, soldDbLei_) - num(first, soldCrLei_) - num(first, valoareDbLei_)
                                           + num(first, valoareCrLei_)));
        a.opening = sideOf(
            fourDecimals(num(first, soldDb_) - num(first, soldCr_) - num(first, valoareDb_) + num(first, valoareCr_)));
        // The running turnover and balance at the last row already cover the whole run. The
        // closing figures are not rounded to four decimals, unlike the opening.
        a.turnoverLei = {num(last, rulajDbLei_), num(last, rulajCrLei_)};
        a.turnover = {num(last, rulajDb_), num(last, rulajCr_)};
        a.closingLei = sideOf(num(last, soldDbLei_) - num(last, soldCrLei_));
        a.closing = sideOf(num(last, soldDb_) - num(last, soldCr_));
        return a;
    }

    std::string_view conts(int row) const { return text(row, conts_); }
    std::string_view conta(int row) const { return text(row, conta_); }

private:
    const db::RowStore& rows_;
    const int conts_, conta_, moneda_, nrCrt_, valoareDb_, valoareCr_, valoareDbLei_, valoareCrLei_, soldDb_, soldCr_,
        soldDbLei_, soldCrLei_, rulajDb_, rulajCr_, rulajDbLei_, rulajCrLei_;
};

} // namespace

bool AccountBalance::idle() const
{
    for (const DebitCredit* p : {&openingLei, &turnoverLei, &closingLei, &opening, &turnover, &closing})
        if (!isZero(p->debit) || !isZero(p->credit))
            return false;
    return true;
}

void BalanceTotals::add(const DebitCredit& openingPart, const DebitCredit& turnoverPart, const DebitCredit& closingPart)
{
    addTo(opening, openingPart);
    addTo(turnover, turnoverPart);
    addTo(closing, closingPart);
}

AccountBalances accountBalances(const db::Dataset& ledger)
{
    const Columns c(ledger);
    const int n = ledger.recordCount();
    // The ledger's order; the dataset keeps it already, but nothing here
    // relies on who else may have reordered it.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps rows with equal nr_crt in the dataset's order.
    std::stable_sort(order.begin(), order.end(), [&c](int a, int b) { return c.nrCrt(a) < c.nrCrt(b); });

    AccountBalances result;
    std::map<std::string, CurrencyTotals, std::less<>> currencies;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        // Only adjacent rows are grouped, so an account whose rows are split by other rows becomes
        // two entries.
        while (j < order.size() && c.conta(order[j]) == c.conta(order[i]) && c.conts(order[j]) == c.conts(order[i]))
            ++j;
        // conts comes from the first group only, and stays empty when the dataset has no rows.
        if (result.conts.empty())
            result.conts = std::string(c.conts(order[i]));
        AccountBalance a = c.account(order[i], order[j - 1]);
        result.lei.add(a.openingLei, a.turnoverLei, a.closingLei);
        // Currency totals are keyed by moneda, so result.currencies comes out in ascending code
        // order. An empty moneda is a key of its own.
        CurrencyTotals& t = currencies[a.moneda];
        t.moneda = a.moneda;
        ++t.accounts;
        t.totals.add(a.opening, a.turnover, a.closing);
        result.accounts.push_back(std::move(a));
        i = j;
    }
    for (auto& [code, totals] : currencies)
        result.currencies.push_back(std::move(totals));
    return result;
}

void nameAccounts(AccountBalances& statement, const std::map<std::string, std::string>& names)
{
    for (AccountBalance& a : statement.accounts) {
        const auto found = names.find(a.conta);
        // An account missing from the map gets an empty name, replacing any name it had before.
        a.name = found == names.end() ? std::string() : found->second;
    }
}

} // namespace ledger
