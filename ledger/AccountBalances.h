#pragma once

#include <map>
#include <string>
#include <vector>

namespace db {
class Dataset;
}

namespace ledger {

// Two sides of a balance or a turnover: a balance sits on one of them
// (debit when it is zero, as the ledger has it), a turnover on both.
struct DebitCredit {
    double debit = 0;
    double credit = 0;
};

// The statement of one analytic account over the search's period: where it
// started, what moved, where it ended, in lei and in the account's currency.
struct AccountBalance {
    std::string conta;
    std::string name; // den_conta from the chart of accounts; empty where the server gives none
    std::string moneda;
    DebitCredit openingLei, turnoverLei, closingLei;
    DebitCredit opening, turnover, closing; // in `moneda`
    // No balance at either end and no movement, in lei and in the currency.
    bool idle() const;
};

// Totals of a column set over several accounts.
struct BalanceTotals {
    DebitCredit opening, turnover, closing;
    void add(const DebitCredit& openingPart, const DebitCredit& turnoverPart, const DebitCredit& closingPart);
};

// Amounts of one currency added up over its accounts only.
struct CurrencyTotals {
    std::string moneda;
    int accounts = 0;
    BalanceTotals totals;
};

// The balances of every analytic account of a search, read from the
// ledger's rows in their own order (nr_crt), never from a grid's view of
// them: a sort, a filter or a grouping of the rows changes what a view
// shows first and last, not an account's balance.
struct AccountBalances {
    std::string conts;                       // the synthetic account, from the rows
    std::vector<AccountBalance> accounts;    // in the ledger's order
    BalanceTotals lei;                       // every account, in lei
    std::vector<CurrencyTotals> currencies;  // one per currency, by its code; never one sum across them
};

// For each analytic account: the opening balance is its running balance on
// its first row less that row's own movement (the opening row carries no
// movement, so it is that row's balance; an account without an opening row
// opens at zero); the turnovers and the closing balance are the running
// columns of its last row. The dataset must hold the ledger's columns.
AccountBalances accountBalances(const db::Dataset& ledger);

// Names each account of the statement from `names` (conta to den_conta);
// an account missing there keeps an empty name.
void nameAccounts(AccountBalances& statement, const std::map<std::string, std::string>& names);

} // namespace ledger
