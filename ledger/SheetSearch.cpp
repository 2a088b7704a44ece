#include "SheetSearch.h"

#include "FisaContAnaliticQuery.h"
#include "SearchStopped.h"

#include "db/Connection.h"
#include "dataset/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>

namespace ledger {

namespace {

db::DateTime atTime(const QDate& date, std::int64_t microsIntoDay)
{
    const db::Date day = db::dateFromCivil(date.year(), date.month(), date.day());
    return db::DateTime{static_cast<std::int64_t>(day.days) * 86'400'000'000LL + microsIntoDay};
}

std::string isoDate(const QDate& date) { return date.toString(Qt::ISODate).toStdString(); }

// The sort memory a search asks for, in kB (work_mem's unit): what the
// largest account of a company of a few million journal lines sorts in.
constexpr int kSearchWorkMemKb = 64 * 1024;

// One server session for the whole search, both transactions included: a
// connection in disconnected mode would otherwise connect once more.
class SessionHeld {
public:
    explicit SessionHeld(db::Connection& con) : con_(con) { con_.hold(); }
    ~SessionHeld()
    {
        con_.release();
        if (!con_.busy())
            con_.operationDone();
    }
    SessionHeld(const SessionHeld&) = delete;
    SessionHeld& operator=(const SessionHeld&) = delete;

private:
    db::Connection& con_;
};

class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

} // namespace

SheetSearch::SheetSearch(db::Query& dsDataList, FisaContAnaliticQuery& ledger) : dsDataList_(dsDataList), ledger_(ledger) {}

void SheetSearch::run(const QString& account, const std::optional<QDate>& start, const std::optional<QDate>& end)
{
    if (account.isEmpty())
        throw std::runtime_error("Alegeti Conts!");
    if (!start)
        throw std::runtime_error("Alegeti Perioada Dorita!");
    if (!end)
        throw std::runtime_error("Alegeti Perioada Dorita!");
    // A start month after the end month asks for no period at all: the ledger
    // would give only opening balances for it, and the period row would keep
    // a period that no later search can make sense of.
    if (firstDayOfMonth(*start) > lastDayOfMonth(*end))
        throw std::runtime_error("Perioada incorecta!");
    try {
        search(account.toStdString(), MonthPeriod{firstDayOfMonth(*start), lastDayOfMonth(*end)});
    } catch (const db::OperationStopped&) {
        throw SearchStopped();
    }
}

void SheetSearch::search(const std::string& conts, const MonthPeriod& period)
{
    accountMissing_ = false;
    accountNames_.clear();
    db::Connection& con = *dsDataList_.connection();
    SessionHeld session(con);
    db::Transaction write(con);
    const bool keptPerSearch = periodKeptPerSearch(con);
    lockPeriodRow(con);
    writePeriod(period);
    if (keptPerSearch) {
        // The views read this search's period from its own transaction: the
        // row is released before the ledger is read, and the next search
        // need not wait for this one.
        write.commit();
        db::Transaction read(con);
        applySearchSettings(con, period);
        ledger_.run(conts, period);
        accountMissing_ = missingFromChart(con, conts);
        readAccountNames(con, conts);
        read.commit();
    } else {
        applySearchSettings(con, period);
        ledger_.run(conts, period);
        accountMissing_ = missingFromChart(con, conts);
        readAccountNames(con, conts);
        write.commit();
    }
}

// Read in the search's transaction, so that the names are those of the
// chart the rows were read against.
void SheetSearch::readAccountNames(db::Connection& con, const std::string& conts)
{
    if (!namesReadable_ || ledger_.dsFisaContAnalitic.recordCount() == 0)
        return;
    const db::PgResult names =
        con.exec("select conta::text, den_conta::text from conta where conts = $1 and den_conta is not null", {conts});
    for (int r = 0; r < names.rows(); ++r)
        accountNames_.emplace(std::string(names.text(r, 0)), std::string(names.text(r, 1)));
}

bool SheetSearch::missingFromChart(db::Connection& con, const std::string& conts)
{
    if (ledger_.dsFisaContAnalitic.recordCount() > 0)
        return false;
    // Whether the chart can be read was looked up with the period row's
    // view, for the same database (periodKeptPerSearch runs first).
    if (!chartReadable_)
        return false;
    const db::PgResult found = con.exec("select exists (select 1 from conts where conts = $1)", {conts});
    return found.rows() == 1 && found.text(0, 0) == "f";
}

bool SheetSearch::periodKeptPerSearch(db::Connection& con)
{
    const std::string database = con.server() + ':' + std::to_string(con.port()) + '/' + con.database();
    if (database != checkedDatabase_) {
        // has_table_privilege gives null, not an error, for a missing
        // table; the columns of conta are asked about only once they are
        // known to be there, as has_column_privilege fails for a missing one.
        const db::PgResult found = con.exec(
            "select to_regclass('data_list_perioada') is not null,"
            " coalesce(has_table_privilege(to_regclass('conts'), 'select'), false),"
            " coalesce((select has_column_privilege(c.oid, 'conts', 'select')"
            "             and has_column_privilege(c.oid, 'conta', 'select')"
            "             and has_column_privilege(c.oid, 'den_conta', 'select')"
            "           from pg_class c"
            "           where c.oid = to_regclass('conta')"
            "             and (select count(*) from pg_attribute a where a.attrelid = c.oid and not a.attisdropped"
            "                  and a.attname in ('conts', 'conta', 'den_conta')) = 3), false)");
        keptPerSearch_ = found.rows() == 1 && found.text(0, 0) == "t";
        chartReadable_ = found.rows() == 1 && found.text(0, 1) == "t";
        namesReadable_ = found.rows() == 1 && found.text(0, 2) == "t";
        checkedDatabase_ = database;
    }
    return keptPerSearch_;
}

// The period row is the table's to lock, not the row's: a company that has
// no row yet gets its first one from whichever search comes first, and a
// lock on the table is the one lock every search takes, so two searches
// never hold one lock each while waiting for the other's. Readers of the
// table are not held up; a writer of the period row waits until the
// transaction ends, and so does the next search.
void SheetSearch::lockPeriodRow(db::Connection& con)
{
    Flag waiting(waitingForPeriodRow_);
    const auto start = std::chrono::steady_clock::now();
    con.exec("lock table data_list in share row exclusive mode");
    lastWait_ = std::chrono::steady_clock::now() - start;
}

void SheetSearch::writePeriod(const MonthPeriod& period)
{
    if (dsDataList_.active())
        dsDataList_.refresh();
    else
        dsDataList_.open();
    dsDataList_.edit(); // begins a new row when the table has none
    try {
        // The period row holds days; the times mark the period's first and last instant.
        dsDataList_.setValue("data_incep", atTime(period.start, 0));
        dsDataList_.setValue("data_sf", atTime(period.end, 86'399'999'000LL));
        dsDataList_.post();
    } catch (...) {
        // A refused write is not kept half-done for the next search.
        dsDataList_.cancel();
        throw;
    }
}

// For the ledger statement's transaction only, where the server has them:
// doubles in their shortest exact text (servers before 12 send 15 digits
// unless asked), no JIT compilation (a large plan compiles for longer than
// the compiled code saves on one account), memory enough to sort the
// largest account's rows without writing them to disk (the server's default
// of 4MB spills an account of 60,000 rows; a server that allows more keeps
// its own), and the search's own period for a company database that reads
// it from there.
void SheetSearch::applySearchSettings(db::Connection& con, const MonthPeriod& period)
{
    con.exec("select set_config('extra_float_digits', '3', true),"
             " (select set_config(name, 'off', true) from pg_settings where name = 'jit'),"
             " (select set_config(name, $3, true) from pg_settings"
             "  where name = 'work_mem' and unit = 'kB' and setting::bigint < $3::bigint),"
             " set_config('wmorv.data_incep', $1, true),"
             " set_config('wmorv.data_sf', $2, true)",
             {isoDate(period.start), isoDate(period.end), std::to_string(kSearchWorkMemKb)});
}

} // namespace ledger
