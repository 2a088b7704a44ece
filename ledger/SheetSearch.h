#pragma once

#include "PeriodRule.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace db {
class Connection;
class Query;
}

namespace ledger {

class FisaContAnaliticQuery;

// The "Cauta" of the account sheet without its window: check the inputs,
// write the whole-month period into the period row of data_list, run the
// ledger statement for the account, and show its rows only when every row
// is of the period written.
//
// Several operators of one company search at once, and the period row is
// one row for them all. So the row is locked, written and the ledger read
// in one transaction on one server session: a search of the
// same company waits for the one before it to end instead of overwriting
// its period. Where the company database reads the period of a search from
// the search's own transaction (the view data_list_perioada), the row is
// written and committed first and the ledger read after it, and searches
// do not wait for each other.
class SheetSearch {
public:
    SheetSearch(db::Query& dsDataList, FisaContAnaliticQuery& ledger);

    // Throws "Alegeti Conts!" for an empty account text (blanks are not
    // empty), "Alegeti Perioada Dorita!" for a missing date and "Perioada
    // incorecta!" for a start month after the end month, all before anything
    // is read or written. A failure to write the period leaves the ledger
    // rows as they were; a failure of the ledger statement, or rows of
    // another period, leave it closed. A search the operator stops (while it
    // waits for the server or for another search) throws SearchStopped
    // ("Cautarea a fost oprita.") and leaves the ledger rows as they were
    // before it. A search
    // that does not end as it should leaves no transaction or lock behind.
    void run(const QString& account, const std::optional<QDate>& start, const std::optional<QDate>& end);

    // After a search that read no row: whether the company's chart of
    // accounts (conts) lacks the account, so that the window can tell a
    // mistyped account from a quiet one. False where the company database
    // has no chart the operator may read, and after a search with rows
    // (the journal keeps an account's history after it leaves the chart).
    bool accountMissing() const { return accountMissing_; }

    // The names of the searched account's analytic accounts (conta to
    // den_conta), read with its rows from the chart of analytic accounts;
    // empty where the company database has no such chart the operator may
    // read, or the search read no row.
    const std::map<std::string, std::string>& accountNames() const { return accountNames_; }

    // Whether the search waits for another search of the company to end
    // (for the period row), so that a window can say so.
    bool waitingForPeriodRow() const { return waitingForPeriodRow_; }
    // How long the last search took to get the period row.
    std::chrono::steady_clock::duration lastWait() const { return lastWait_; }

    // The settings a search gives its own transaction on the company
    // connection before the ledger statement (a benchmark runs the statement
    // under them too).
    static void applySearchSettings(db::Connection& con, const MonthPeriod& period);

private:
    void search(const std::string& conts, const MonthPeriod& period);
    bool periodKeptPerSearch(db::Connection& con);
    bool missingFromChart(db::Connection& con, const std::string& conts);
    void readAccountNames(db::Connection& con, const std::string& conts);
    void lockPeriodRow(db::Connection& con);
    void writePeriod(const MonthPeriod& period);

    db::Query& dsDataList_;
    FisaContAnaliticQuery& ledger_;
    bool waitingForPeriodRow_ = false;
    std::chrono::steady_clock::duration lastWait_{};
    // What the company database was found to offer, kept while the
    // connection points at the same database.
    std::string checkedDatabase_;
    bool keptPerSearch_ = false;
    bool chartReadable_ = false;
    bool namesReadable_ = false;
    std::map<std::string, std::string> accountNames_;
    bool accountMissing_ = false;
};

} // namespace ledger
