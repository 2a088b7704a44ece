// "Cauta" without its window: input checks in order, the period row written
// and committed, then the ledger read for the account.
#include "LedgerTestData.h"
#include "PgFixture.h"

#include "data/TdmCon.h"
#include "db/Transaction.h"
#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/SheetSearch.h"

#include <gtest/gtest.h>

namespace {

class Search : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.configure(dm.conUlv);
        dm.conUlv.setSslMode(db::SslMode::Prefer);
    }

    std::string periodRows()
    {
        db::Connection con("check");
        scratch.configure(con);
        db::Query q("dsCheck", &con);
        q.setSql(std::string("select coalesce(string_agg(concat_ws('..', data_incep, data_sf, moneda_raportare), ';'), '') as r"
                             " from data_list"));
        q.addField({"r", db::FieldKind::WideMemo});
        q.open();
        return q.asString("r");
    }

    std::string message(const QString& account, std::optional<QDate> start, std::optional<QDate> end)
    {
        try {
            search.run(account, start, end);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "ok";
    }

    testsupport::ScratchDatabase scratch;
    TdmCon dm;
    ledger::FisaContAnaliticQuery ledgerQuery{&dm.conUlv};
    ledger::SheetSearch search{dm.dsDataList, ledgerQuery};
};

TEST_F(Search, InputChecksComeInOrderAndTouchNothing)
{
    const QDate d(2025, 3, 15);
    EXPECT_EQ(message("", std::nullopt, std::nullopt), "Alegeti Conts!");
    EXPECT_EQ(message("", d, d), "Alegeti Conts!");
    EXPECT_EQ(message("411", std::nullopt, d), "Alegeti Perioada Dorita!");
    EXPECT_EQ(message("411", d, std::nullopt), "Alegeti Perioada Dorita!");
    // The order of the checks: account, then missing dates, then their order.
    EXPECT_EQ(message("", QDate(2025, 6, 1), QDate(2025, 2, 1)), "Alegeti Conts!");
    EXPECT_EQ(message("411", QDate(2025, 6, 1), std::nullopt), "Alegeti Perioada Dorita!");
    EXPECT_EQ(message("411", QDate(2025, 6, 1), QDate(2025, 2, 1)), "Perioada incorecta!");
    EXPECT_EQ(message("411", QDate(2025, 3, 2), QDate(2025, 2, 28)), "Perioada incorecta!");
    EXPECT_EQ(message("411", QDate(2026, 1, 1), QDate(2025, 12, 31)), "Perioada incorecta!");
    EXPECT_FALSE(dm.dsDataList.active());
    EXPECT_EQ(periodRows(), "");
    EXPECT_EQ(message("   ", d, d), "ok") << "blanks are an account text";
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 0);
}

TEST_F(Search, FirstSearchInsertsThePeriodRowLaterOnesUpdateIt)
{
    ledgertest::LedgerData data(scratch);
    data.opening({.soldDb = "100"});
    data.line({.date = "2025-03-05", .dbcr = "DB", .valoare = "50"});
    data.line({.date = "2025-05-05", .nr = "2", .dbcr = "CR", .valoare = "20"});

    EXPECT_EQ(message("411", QDate(2025, 3, 15), QDate(2025, 3, 3)), "ok");
    EXPECT_EQ(periodRows(), "2025-03-01..2025-03-31");
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 2);

    scratch.exec("update data_list set moneda_raportare = 'EUR'");
    EXPECT_EQ(message("411", QDate(2025, 1, 15), QDate(2025, 5, 3)), "ok");
    EXPECT_EQ(periodRows(), "2025-01-01..2025-05-31..EUR") << "one row, its other columns kept";
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 3);

    // A reversed period is refused and leaves the row and the rows as they were;
    // one month given by dates in either order within it is no reversal.
    EXPECT_EQ(message("411", QDate(2025, 6, 1), QDate(2025, 2, 1)), "Perioada incorecta!");
    EXPECT_EQ(periodRows(), "2025-01-01..2025-05-31..EUR");
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 3);
    EXPECT_EQ(message("411", QDate(2025, 5, 20), QDate(2025, 5, 3)), "ok");
    EXPECT_EQ(periodRows(), "2025-05-01..2025-05-31..EUR");
}

TEST_F(Search, FailedPeriodWriteKeepsTheRowsAndFailedLedgerLeavesItClosed)
{
    ledgertest::LedgerData data(scratch);
    data.opening({.soldDb = "100"});
    ASSERT_EQ(message("411", QDate(2025, 3, 1), QDate(2025, 3, 31)), "ok");
    ASSERT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 1);

    scratch.exec("create function refuse() returns trigger language plpgsql as $$ begin raise exception 'period locked'; end $$;"
                 "create trigger t before update on data_list for each row execute function refuse();");
    EXPECT_EQ(message("411", QDate(2025, 4, 1), QDate(2025, 4, 30)), "period locked");
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 1) << "the previous rows stay";
    EXPECT_EQ(dm.dsDataList.state(), db::Dataset::State::Browse);

    scratch.exec("drop trigger t on data_list; alter table doc rename column emitent to emitent_gone;");
    EXPECT_NE(message("411", QDate(2025, 4, 1), QDate(2025, 4, 30)).find("does not exist"), std::string::npos);
    EXPECT_FALSE(ledgerQuery.dsFisaContAnalitic.active());
}

// The program's account on the test's TLS server signs in with an md5
// password, as on a server set up before PostgreSQL 14: a search through a
// connection verified against the fixture's CA shows the rows; one that
// trusts another authority is refused, the rows staying as they were.
TEST_F(Search, SearchesOverVerifiedTlsWithAnMd5Password)
{
    ledgertest::LedgerData data(scratch);
    data.opening({.soldDb = "100"});
    data.line({.date = "2025-03-05", .dbcr = "DB", .valoare = "50"});
    dm.conUlv.setTrustedRoots(testsupport::fixture().caFile);
    EXPECT_EQ(message("411", QDate(2025, 3, 1), QDate(2025, 3, 31)), "ok");
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 2);
    EXPECT_EQ(periodRows(), "2025-03-01..2025-03-31");

    dm.conUlv.disconnect();
    dm.conUlv.setTrustedRoots(testsupport::fixture().otherCaFile);
    EXPECT_NE(message("411", QDate(2025, 4, 1), QDate(2025, 4, 30))
                  .find("The server's certificate is not signed by an authority this program trusts; the connection was refused."),
              std::string::npos);
    EXPECT_EQ(ledgerQuery.dsFisaContAnalitic.recordCount(), 2);
    EXPECT_EQ(periodRows(), "2025-03-01..2025-03-31");
}

// A search's transaction sorts the largest accounts in memory: work_mem is
// raised for that transaction only, and never lowered where the server
// gives more.
TEST_F(Search, TransactionAsksForSortMemoryWithoutLoweringIt)
{
    db::Connection con("settings");
    scratch.configure(con);
    con.setSslMode(db::SslMode::Prefer);
    const auto workMem = [&] { return std::string(con.exec("select current_setting('work_mem')").text(0, 0)); };
    const struct {
        const char* session;
        const char* inSearch;
    } cases[] = {{"4MB", "64MB"}, {"64MB", "64MB"}, {"1GB", "1GB"}};
    for (const auto& c : cases) {
        con.exec(std::string("set work_mem = '") + c.session + "'");
        db::Transaction t(con);
        ledger::SheetSearch::applySearchSettings(con, ledger::MonthPeriod{QDate(2025, 3, 1), QDate(2025, 3, 31)});
        EXPECT_EQ(workMem(), c.inSearch) << "in a search, the session at " << c.session;
        t.commit();
        EXPECT_EQ(workMem(), c.session) << "after the search";
    }
}

} // namespace
