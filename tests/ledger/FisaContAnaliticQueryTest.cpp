// The ledger statement through its dataset, against the reference schema on a
// real server: the sheet's worked examples value for value, the edge cases of
// opening rows, documents and subscriptions, and the server's refusals.
#include "LedgerTestData.h"

#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/RunningColumns.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using ledgertest::Line;
using ledgertest::Opening;
using ledgertest::Row;
using Opt = std::optional<double>;
// Runs ledger::FisaContAnaliticQuery against a scratch database and checks its dataset column by
// column against expected values. The LedgerQuery fixture points a connection at the scratch
// database, builds the query on it, and loads periods, opening balances, journal lines and
// documents through LedgerData. run executes the query for one synthetic account and copies out
// the rows, while runError captures the text and SQLSTATE of a refused run. expectNumbers and
// expectTexts compare one column over all rows, with N marking a cell that must be null. The final
// test calls RunningColumns directly on rows built in memory, with no connection.
constexpr std::nullopt_t N = std::nullopt;

// Members are built in declaration order: scratch, then the connection, then the query given the
// connection's address, then data bound to scratch. Each test gets a fresh fixture and so a fresh
// set of these objects.
class LedgerQuery : public testing::Test {
protected:
    void SetUp() override
    {
        // The connection takes its settings from the scratch database here, after all members are
        // built and before any test calls run.
        scratch.configure(con);
        con.setSslMode(db::SslMode::Prefer);
        con.setDisconnected(true);
    }

    std::vector<Row> run(const std::string& conts)
    {
        // Any refusal escapes as db::DbError and fails the test; tests that expect a refusal use
        // runError instead.
        q.run(conts);
        return ledgertest::rowsOf(q.dsFisaContAnalitic);
    }

    // Returns the refusal's message and, when sqlState is given, its SQLSTATE. A run that opens
    // returns the word "opened", which no expected message here equals, so the comparison fails
    // visibly.
    std::string runError(const std::string& conts, std::string* sqlState = nullptr)
    {
        try {
            q.run(conts);
        } catch (const db::DbError& e) {
            if (sqlState)
                *sqlState = e.sqlState();
            return e.what();
        }
        return "opened";
    }

    // The sheet's first worked example: a lei account with an opening debit
    // of 100 and three movements in March.
    void loadLeiExample()
    {
        data.period("2025-03-01", "2025-03-31");
        data.opening({.soldDb = "100.00"});
        data.line({.date = "2025-03-05", .nr = "1", .dbcr = "DB", .valoare = "50.00"});
        data.line({.date = "2025-03-10", .nr = "2", .dbcr = "CR", .valoare = "200.00"});
        data.line({.date = "2025-03-20", .nr = "3", .dbcr = "DB", .valoare = "60.00"});
    }

    // The opening row comes first, with nr_doc "Sold Initial", an empty data_doc and zero
    // turnover, and only it fills sold_db. Running trace: 100 DB, then +50 gives 150 DB, then the
    // 200 credit gives 150 − 200 = −50, shown as 50 with tip CR and a null debit column, then +60
    // gives 10 DB. Debit turnover runs 0, 50, 50, 110 and credit 0, 0, 200, 200; in this lei
    // account the lei columns repeat the currency ones. nr_crt numbers the rows from 1.
    void expectLeiExample(const std::vector<Row>& rows)
    {
        expectTexts(rows, "nr_doc", {"Sold Initial", "1", "2", "3"});
        expectNumbers(rows, "valoare_db", {N, 50, N, 60});
        expectNumbers(rows, "valoare_cr", {N, N, 200, N});
        expectNumbers(rows, "sold_db_incremental", {100, 150, N, 10});
        expectNumbers(rows, "sold_cr_incremental", {N, N, 50, N});
        expectNumbers(rows, "sold_final", {100, 150, 50, 10});
        expectTexts(rows, "tip_sold_final", {"DB", "DB", "CR", "DB"});
        expectNumbers(rows, "rulaj_db_incremental", {0, 50, 50, 110});
        expectNumbers(rows, "rulaj_cr_incremental", {0, 0, 200, 200});
        expectNumbers(rows, "sold_db_lei_incremental", {100, 150, N, 10});
        expectNumbers(rows, "sold_cr_lei_incremental", {N, N, 50, N});
        expectNumbers(rows, "sold_final_lei", {100, 150, 50, 10});
        expectNumbers(rows, "rulaj_db_lei_incremental", {0, 50, 50, 110});
        expectNumbers(rows, "rulaj_cr_lei_incremental", {0, 0, 200, 200});
        expectNumbers(rows, "sold_db", {100, N, N, N});
        expectTexts(rows, "data_doc", {"", "2025-03-05", "2025-03-10", "2025-03-20"});
        expectTexts(rows, "data_incep", {"2025-03-01", "2025-03-01", "2025-03-01", "2025-03-01"});
        expectTexts(rows, "data_sf", {"2025-03-31", "2025-03-31", "2025-03-31", "2025-03-31"});
        expectTexts(rows, "nr_crt", {"1", "2", "3", "4"});
    }

    // ASSERT_EQ inside this void helper ends only the helper, so a row-count mismatch skips this
    // column while the test goes on. A nullopt demands a null cell; a number against a null cell
    // is reported with the value wanted; otherwise the doubles are compared exactly, so 0.1 must
    // arrive as the same double the literal gives.
    static void expectNumbers(const std::vector<Row>& rows, std::string_view column, const std::vector<Opt>& want)
    {
        ASSERT_EQ(rows.size(), want.size()) << column;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (!want[i])
                EXPECT_TRUE(rows[i].null(column)) << column << " of row " << i << " is " << rows[i].text(column);
            else if (rows[i].null(column))
                ADD_FAILURE() << column << " of row " << i << " is null, expected " << *want[i];
            else
                EXPECT_EQ(rows[i].num(column), *want[i]) << column << " of row " << i;
        }
    }

    // Compares the text form of each cell; as in expectNumbers, a count mismatch ends only this
    // helper.
    static void expectTexts(const std::vector<Row>& rows, std::string_view column, const std::vector<std::string>& want)
    {
        ASSERT_EQ(rows.size(), want.size()) << column;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(rows[i].text(column), want[i]) << column << " of row " << i;
    }

    testsupport::ScratchDatabase scratch;
    db::Connection con{"conUlv"};
    // The FisaContAnaliticQuery is given the connection's address and is declared after it, so it
    // is destroyed before the connection.
    ledger::FisaContAnaliticQuery q{&con};
    // Test data goes in through the scratch database, which is declared, and so built, before this
    // loader.
    ledgertest::LedgerData data{scratch};
};

TEST_F(LedgerQuery, LeiAccountRunningBalanceSwitchesSides)
{
    loadLeiExample();
    expectLeiExample(run("411"));
}

// Views that hand out amounts as numeric instead of double precision: the
// statement's casts make every amount of the result a double all the same.
TEST_F(LedgerQuery, NumericViewColumnsGiveTheSameResult)
{
    loadLeiExample();
    // The views are dropped and recreated, not replaced, because PostgreSQL's create or replace
    // view cannot change the type of an existing column. These read amounts straight from
    // conta_sold_initial and jurnal, splitting valoare and valoare_lei by dbcr into debit and
    // credit columns.
    scratch.exec(R"(
        drop view view_conta_sold_per_incep;
        create view view_conta_sold_per_incep as
        select o.conts, o.conta, o.moneda, p.data_incep, p.data_sf,
               o.sold_db, o.sold_cr, o.sold_db_lei, o.sold_cr_lei
        from conta_sold_initial o cross join data_list p;
        drop view view_contab_rulaj_reg_per;
        create view view_contab_rulaj_reg_per as
        select j.data_reg_jurnal, j.data_doc, j.tip_doc, j.nr_doc, j.conts, j.conta, j.moneda,
               case when j.dbcr = 'DB' then j.valoare end as valoare_db,
               case when j.dbcr = 'CR' then j.valoare end as valoare_cr,
               j.curs,
               case when j.dbcr = 'DB' then j.valoare_lei end as valoare_db_lei,
               case when j.dbcr = 'CR' then j.valoare_lei end as valoare_cr_lei,
               j.dbcr, j.conts_coresp, j.conta_coresp, j.explicatie, p.data_incep, p.data_sf
        from jurnal j join data_list p on j.data_reg_jurnal between p.data_incep and p.data_sf;
    )");
    // Every expectation of the plain lei example must still hold, to the last value.
    expectLeiExample(run("411"));
}

TEST_F(LedgerQuery, EuroAccountBalancesOnDifferentSides)
{
    data.period("2025-03-01", "2025-03-31");
    // Currency trace: a 10 EUR debit opening valued at 49.70 lei, then a 10 EUR credit at rate
    // 4.98 worth 49.80 lei. The currency balance ends at 0, shown as a debit, while the lei
    // balance ends at 49.70 − 49.80 = −0.10, a credit of 0.1. tip_sold_final follows the currency
    // balance, so the last row says DB while its lei amount sits in the credit column.
    data.opening({.conts = "401", .conta = "F-EUR", .moneda = "EUR", .soldDb = "10.00", .soldDbLei = "49.70"});
    data.line({.date = "2025-03-12", .conts = "401", .conta = "F-EUR", .moneda = "EUR", .dbcr = "CR",
               .valoare = "10.00", .valoareLei = "49.80", .curs = "4.98"});
    const auto rows = run("401");
    expectNumbers(rows, "sold_final", {10, 0});
    expectTexts(rows, "tip_sold_final", {"DB", "DB"});
    expectNumbers(rows, "sold_final_lei", {49.7, 0.1});
    expectNumbers(rows, "sold_db_incremental", {10, 0});
    expectNumbers(rows, "sold_cr_incremental", {N, N});
    expectNumbers(rows, "sold_db_lei_incremental", {49.7, N});
    expectNumbers(rows, "sold_cr_lei_incremental", {N, 0.1});
    // The opening row carries no rate, so curs is null there.
    expectNumbers(rows, "curs", {N, 4.98});
    expectTexts(rows, "moneda", {"EUR", "EUR"});
}

TEST_F(LedgerQuery, BalanceRoundedToZeroIsADebitOfZero)
{
    data.period("2025-03-01", "2025-03-31");
    // An opening with no amounts still yields an opening row, at 0.
    data.opening({});
    data.line({.date = "2025-03-02", .nr = "1", .dbcr = "DB", .valoare = "0.10"});
    data.line({.date = "2025-03-03", .nr = "2", .dbcr = "DB", .valoare = "0.10"});
    data.line({.date = "2025-03-04", .nr = "3", .dbcr = "DB", .valoare = "0.10"});
    data.line({.date = "2025-03-05", .nr = "4", .dbcr = "CR", .valoare = "0.30"});
    // 0.1 + 0.1 + 0.1 in double arithmetic is not exactly 0.3, yet the balances must equal 0.3 and
    // then 0 after the 0.30 credit. That 0 is shown on the debit side, with the credit column
    // null.
    const auto rows = run("411");
    expectNumbers(rows, "sold_db_incremental", {0, 0.1, 0.2, 0.3, 0});
    expectNumbers(rows, "sold_cr_incremental", {N, N, N, N, N});
    expectNumbers(rows, "sold_final", {0, 0.1, 0.2, 0.3, 0});
    expectTexts(rows, "tip_sold_final", {"DB", "DB", "DB", "DB", "DB"});
    expectNumbers(rows, "rulaj_db_incremental", {0, 0.1, 0.2, 0.3, 0.3});
}

TEST_F(LedgerQuery, TurnoverBeyondTheBalanceColumnsIsRefusedAsTheServerRefusedIt)
{
    // numeric(24, 4) holds 20 integer digits: 11,112 lines of 9e15 carry
    // the balance and the debit turnover past them, 11,111 do not.
    data.period("2025-03-01", "2025-03-31");
    data.opening({});
    // 11,112 × 9e15 = 1.00008e20, past the 20 integer digits. valoare_lei equals valoare, so the
    // lei turnover would overflow as well.
    scratch.exec("insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr, valoare,"
                 " curs, valoare_lei) select date '2025-03-02', date '2025-03-02', 'NC', n::text, '411', 'C001', 'RON',"
                 " 'DB', 9000000000000000, 1, 9000000000000000 from generate_series(1, 11112) n");
    std::string state;
    // 22003 is PostgreSQL's numeric_value_out_of_range.
    EXPECT_EQ(runError("411", &state), "numeric field overflow");
    EXPECT_EQ(state, "22003");
    // A refusal from the server leaves the dataset closed, unlike the field-size refusal further
    // down, which keeps the earlier rows open.
    EXPECT_FALSE(q.dsFisaContAnalitic.active());
    scratch.exec("delete from jurnal where nr_doc = '11112'");
    const auto rows = run("411");
    // 11,111 lines plus the opening row make 11,112 rows. The last debit turnover is 11,111 × 9e15
    // = 99,999,000,000,000,000,000, just under 10^20.
    ASSERT_EQ(rows.size(), 11112u) << "one line less fits";
    // The last row is wrapped in a one-element vector so the helper checks it alone.
    expectNumbers({rows.back()}, "rulaj_db_incremental", {99999000000000000000.0});
}

TEST_F(LedgerQuery, OpeningRowAloneAndMovementsAlone)
{
    data.period("2025-03-01", "2025-03-31");
    // A-OPEN has an opening row and no movements. B-MOVE has movements and no opening row, so its
    // first row is its first movement.
    data.opening({.conta = "A-OPEN", .soldDb = "250.50"});
    data.line({.date = "2025-03-07", .conta = "B-MOVE", .dbcr = "CR", .valoare = "30.00"});
    data.line({.date = "2025-03-09", .nr = "2", .conta = "B-MOVE", .dbcr = "DB", .valoare = "5.00"});
    const auto rows = run("411");
    expectTexts(rows, "conta", {"A-OPEN", "B-MOVE", "B-MOVE"});
    expectTexts(rows, "nr_doc", {"Sold Initial", "1", "2"});
    // B-MOVE starts from nothing: 30 CR, then a 5 debit gives 30 − 5 = 25, still on the credit
    // side. Turnover restarts at 0 for each analytic account.
    expectNumbers(rows, "sold_final", {250.5, 30, 25});
    expectTexts(rows, "tip_sold_final", {"DB", "CR", "CR"});
    expectNumbers(rows, "rulaj_db_incremental", {0, 0, 5});
    expectNumbers(rows, "rulaj_cr_incremental", {0, 30, 30});
    expectNumbers(rows, "rulaj_db_lei_incremental", {0, 0, 5});
    expectNumbers(rows, "rulaj_cr_lei_incremental", {0, 30, 30});
}

// The statement takes the difference when the opening view gives both sides.
TEST_F(LedgerQuery, OpeningRowWithBothSidesContributesTheDifference)
{
    data.period("2025-03-01", "2025-03-31");
    // The view gives both sides at once: 80 DB and 30 CR net to 50 DB, while 20 DB and 70 CR in
    // lei net to 50 CR.
    scratch.exec(R"(
        create or replace view view_conta_sold_per_incep as
        select '411'::varchar(7) as conts, 'C001'::varchar(25) as conta, 'RON'::varchar(3) as moneda,
               p.data_incep, p.data_sf, 80::double precision as sold_db, 30::double precision as sold_cr,
               20::double precision as sold_db_lei, 70::double precision as sold_cr_lei
        from data_list p;
    )");
    data.line({.date = "2025-03-02", .dbcr = "DB", .valoare = "1.00"});
    const auto rows = run("411");
    // The 1.00 debit moves 50 DB to 51 DB, and moves the lei balance from 50 CR to 49 CR. The lei
    // side keeps its own sign, apart from tip_sold_final.
    expectNumbers(rows, "sold_final", {50, 51});
    expectTexts(rows, "tip_sold_final", {"DB", "DB"});
    expectNumbers(rows, "sold_cr_lei_incremental", {50, 49});
    expectNumbers(rows, "sold_final_lei", {50, 49});
}

// Each analytic account starts its own balance and turnover, while nr_crt
// counts on across accounts, from the rows of the synthetic accounts that sort
// before the chosen one.
TEST_F(LedgerQuery, AnalyticAccountsRestartBalancesAndNrCrtContinues)
{
    // Rows by account: 401/F1 has an opening and two lines (3 rows), 411/C001 an opening and one
    // line (2), 411/C002 an opening and two lines (3), and 5121/BANCA one line (1).
    data.period("2025-03-01", "2025-03-31");
    data.opening({.conts = "401", .conta = "F1", .soldCr = "7.00"});
    data.line({.date = "2025-03-02", .conts = "401", .conta = "F1", .dbcr = "DB", .valoare = "1.00"});
    data.line({.date = "2025-03-03", .conts = "401", .conta = "F1", .dbcr = "DB", .valoare = "1.00"});
    data.opening({.conta = "C001", .soldDb = "10.00"});
    data.line({.date = "2025-03-04", .conta = "C001", .dbcr = "CR", .valoare = "4.00"});
    data.opening({.conta = "C002", .soldCr = "5.00"});
    data.line({.date = "2025-03-01", .conta = "C002", .dbcr = "DB", .valoare = "2.00"});
    data.line({.date = "2025-03-06", .conta = "C002", .dbcr = "DB", .valoare = "8.00"});
    data.line({.date = "2025-03-01", .conts = "5121", .conta = "BANCA", .dbcr = "DB", .valoare = "3.00"});

    // Synthetic accounts sort as text, 401 before 411 before 5121. So 411 numbers from 4, and
    // 5121's single row is 3 + 5 + 1 = 9.
    const auto rows = run("411");
    expectTexts(rows, "conts", {"411", "411", "411", "411", "411"});
    expectTexts(rows, "conta", {"C001", "C001", "C002", "C002", "C002"});
    expectTexts(rows, "nr_crt", {"4", "5", "6", "7", "8"});
    // C002: 5 CR, then +2 DB gives 3 CR, then +8 DB gives 5 DB. A line on the period's first day
    // counts as a movement, not toward the opening.
    expectNumbers(rows, "sold_final", {10, 6, 5, 3, 5});
    expectTexts(rows, "tip_sold_final", {"DB", "DB", "CR", "CR", "DB"});
    expectNumbers(rows, "rulaj_db_incremental", {0, 0, 0, 2, 10});
    expectNumbers(rows, "rulaj_cr_incremental", {0, 4, 0, 0, 0});

    expectTexts(run("5121"), "nr_crt", {"9"});
    expectTexts(run("401"), "nr_crt", {"1", "2", "3"});
}

TEST_F(LedgerQuery, PeriodComesFromThePeriodRow)
{
    // Lines fall on the day before March, its first and last days, and the day after; both ends of
    // a period lie inside it.
    data.line({.date = "2025-02-28", .nr = "1", .dbcr = "DB", .valoare = "1.00"});
    data.line({.date = "2025-03-01", .nr = "2", .dbcr = "DB", .valoare = "10.00"});
    data.line({.date = "2025-03-31", .nr = "3", .dbcr = "DB", .valoare = "100.00"});
    data.line({.date = "2025-04-01", .nr = "4", .dbcr = "DB", .valoare = "1000.00"});

    // March: the 28 February line becomes an opening of 1, then 1 + 10 = 11 and 11 + 100 = 111.
    data.period("2025-03-01", "2025-03-31");
    auto rows = run("411");
    expectTexts(rows, "nr_doc", {"Sold Initial", "2", "3"});
    expectNumbers(rows, "sold_final", {1, 11, 111});

    // February to April holds every line, so nothing lies before the period and there is no
    // opening row; data_sf follows the new period.
    data.period("2025-02-01", "2025-04-30");
    rows = run("411");
    expectTexts(rows, "nr_doc", {"1", "2", "3", "4"});
    expectNumbers(rows, "sold_final", {1, 11, 111, 1111});
    expectTexts(rows, "data_sf", {"2025-04-30", "2025-04-30", "2025-04-30", "2025-04-30"});

    // April: 1 + 10 + 100 = 111 opens the period, then + 1000 gives 1111.
    data.period("2025-04-01", "2025-04-30");
    rows = run("411");
    expectTexts(rows, "nr_doc", {"Sold Initial", "4"});
    expectNumbers(rows, "sold_final", {111, 1111});
}

// Lines posted, moved or removed after the fact change the opening balance of
// every later period; an account once opened keeps its opening row, at 0 when
// nothing is left before the period.
TEST_F(LedgerQuery, OpeningBalanceFollowsCorrectionsOfTheJournal)
{
    data.period("2025-03-01", "2025-03-31");
    // With nothing before March and no opening loaded, the account shows no opening row.
    data.line({.date = "2025-03-10", .nr = "1", .dbcr = "DB", .valoare = "40.00"});
    expectTexts(run("411"), "nr_doc", {"1"});

    // A February credit of 15 appears as a 15 CR opening; 15 CR + 40 DB = 25 DB.
    data.line({.date = "2025-02-10", .nr = "2", .dbcr = "CR", .valoare = "15.00"});
    auto rows = run("411");
    expectTexts(rows, "nr_doc", {"Sold Initial", "1"});
    expectNumbers(rows, "sold_final", {15, 25});
    expectTexts(rows, "tip_sold_final", {"CR", "DB"});

    // Both lines now lie before March: 40 DB − 17 CR = 23 DB opens the period, and no movements
    // remain.
    scratch.exec("update jurnal set data_reg_jurnal = date '2025-01-31', valoare = 17, valoare_lei = 17 where nr_doc = '2'");
    scratch.exec("update jurnal set data_reg_jurnal = date '2025-02-28' where nr_doc = '1'");
    rows = run("411");
    expectTexts(rows, "nr_doc", {"Sold Initial"});
    expectNumbers(rows, "sold_final", {23});

    // With the journal emptied, the opening row stays, at 0.
    scratch.exec("delete from jurnal");
    rows = run("411");
    expectTexts(rows, "nr_doc", {"Sold Initial"});
    expectNumbers(rows, "sold_final", {0});
}

TEST_F(LedgerQuery, PartnerAndOperatorComeFromTheDocument)
{
    data.period("2025-03-01", "2025-03-31");
    data.opening({.soldDb = "1.00"});
    data.line({.date = "2025-03-02", .tip = "FACT", .nr = "10", .dbcr = "DB", .valoare = "1.00"});
    data.line({.date = "2025-03-03", .tip = "FACT", .nr = "11", .dbcr = "DB", .valoare = "1.00"});
    // Documents are matched by date, type and number. Doc 10 matches its FACT line, but doc 11 is
    // a CHIT while its line says FACT, so that line gets no partner or operator.
    data.doc("2025-03-02", "FACT", "10", "Client Ăștî SRL", "ana");
    data.doc("2025-03-03", "CHIT", "11", "Other type", "ion");
    const auto rows = run("411");
    // Non-ASCII partner text comes back unchanged; the opening row has no document and shows empty
    // text.
    expectTexts(rows, "partener", {"", "Client Ăștî SRL", ""});
    expectTexts(rows, "emitent", {"", "ana", ""});
}

// A company database whose doc holds longer partners than the sheet's field
// does not get them into the sheet: the search is refused with the field and
// its size, and the rows of the search before stay.
TEST_F(LedgerQuery, PartnerLongerThanItsFieldIsRefusedAndTheRowsStay)
{
    data.period("2025-03-01", "2025-03-31");
    data.line({.date = "2025-03-02", .tip = "FACT", .nr = "10", .dbcr = "DB", .valoare = "1.00"});
    // Widening doc.partener lets the database hold values longer than the dataset's 100-character
    // field.
    scratch.exec("alter table doc alter column partener type varchar(2000)");
    data.doc("2025-03-02", "FACT", "10", std::string(100, 'p'), "ana");
    // A partner of exactly 100 characters fits, and these rows stay in the dataset.
    ASSERT_EQ(run("411").size(), 1u);
    scratch.exec("update doc set partener = repeat('p', 101)");
    // At 101 characters the refusal comes from the dataset, not the server. It names the dataset,
    // the field, its size and the row, counting rows from 1.
    EXPECT_EQ(runError("411"),
              "dsFisaContAnalitic: Field 'partener' holds a value longer than its size of 100 characters (row 1).");
    // Unlike a server refusal, this leaves the dataset open on the rows of the previous run.
    EXPECT_TRUE(q.dsFisaContAnalitic.active());
    EXPECT_EQ(ledgertest::rowsOf(q.dsFisaContAnalitic).at(0).text("partener"), std::string(100, 'p'));
}

// The subscription dates come from the document's lowest-scv line on
// 472 / .Upgrade with the article "Abonament Upgrade", and only onto a movement
// whose corresponding account is 472 / .Upgrade.
TEST_F(LedgerQuery, SubscriptionDatesFromTheLowestMatchingLine)
{
    data.period("2025-03-01", "2025-03-31");
    data.line({.date = "2025-03-05", .tip = "FACT", .nr = "7", .dbcr = "DB", .valoare = "100.00",
               .contsCoresp = "472", .contaCoresp = ".Upgrade"});
    data.line({.date = "2025-03-05", .tip = "FACT", .nr = "7", .conta = "C002", .dbcr = "DB", .valoare = "19.00",
               .contsCoresp = "4427", .contaCoresp = ".Upgrade"});
    // Candidate lines: scv 1 has the wrong article and scv 2 the wrong analytic. scv 9 and scv 4
    // both match and 4 is lowest, so its dates are taken even though it is inserted after 9.
    data.docLine("2025-03-05", "FACT", "7", 1, "Abonament Basic", "472", ".Upgrade", "2025-01-01", "2025-01-31");
    data.docLine("2025-03-05", "FACT", "7", 2, "Abonament Upgrade", "472", ".Other", "2025-02-01", "2025-02-28");
    data.docLine("2025-03-05", "FACT", "7", 9, "Abonament Upgrade", "472", ".Upgrade", "2025-09-01", "2026-08-31");
    data.docLine("2025-03-05", "FACT", "7", 4, "Abonament Upgrade", "472", ".Upgrade", "2025-04-01", "2026-03-31");
    // The C002 line belongs to the same document, but its corresponding account is 4427, so it
    // gets no subscription dates.
    const auto rows = run("411");
    expectTexts(rows, "conta", {"C001", "C002"});
    expectTexts(rows, "data_incep_abonament", {"2025-04-01", ""});
    expectTexts(rows, "data_sf_abonament", {"2026-03-31", ""});
    expectTexts(rows, "conts_coresp", {"472", "4427"});
}

TEST_F(LedgerQuery, TiedMovementsGetConsecutiveNumbersAndTheSameFinalBalance)
{
    data.period("2025-03-01", "2025-03-31");
    data.opening({.soldDb = "1.00"});
    // Two lines with the same date and number have no defined order between them.
    data.line({.date = "2025-03-05", .nr = "5", .dbcr = "DB", .valoare = "10.00"});
    data.line({.date = "2025-03-05", .nr = "5", .dbcr = "CR", .valoare = "3.00"});
    const auto rows = run("411");
    // nr_crt stays consecutive whatever the order. The middle balance is 1 + 10 = 11 or 1 − 3 =
    // −2, shown as 2, depending on which line came first; the last is 1 + 10 − 3 = 8 either way.
    expectTexts(rows, "nr_crt", {"1", "2", "3"});
    ASSERT_EQ(rows.size(), 3u);
    const double first = rows[1].num("sold_final");
    EXPECT_TRUE(first == 11 || first == 2) << first; // whichever of the two came first
    expectNumbers(rows, "sold_db_incremental", {1, first, 8});
}

TEST_F(LedgerQuery, UnknownOrBlankAccountGivesNoRowsAndNoError)
{
    loadLeiExample();
    // The account is matched exactly: surrounding spaces, a prefix and a longer code each give an
    // empty result rather than an error, and the dataset stays open.
    for (const std::string conts : {"999", "", " ", "411 ", " 411", "41", "4111"}) {
        EXPECT_TRUE(run(conts).empty()) << "'" << conts << "'";
        EXPECT_TRUE(q.dsFisaContAnalitic.active());
    }
    // The same query object still finds the four rows afterwards.
    EXPECT_EQ(run("411").size(), 4u);
}

TEST_F(LedgerQuery, RowsCannotBeWrittenBack)
{
    loadLeiExample();
    run("411");
    // The first row is the opening row, whose partner is empty.
    q.dsFisaContAnalitic.first();
    q.dsFisaContAnalitic.edit();
    q.dsFisaContAnalitic.setValue("partener", std::string("changed"));
    // Posting an edited row is refused with db::DbError; cancel then restores the value read from
    // the server.
    EXPECT_THROW(q.dsFisaContAnalitic.post(), db::DbError);
    q.dsFisaContAnalitic.cancel();
    EXPECT_EQ(q.dsFisaContAnalitic.asString("partener"), "");
}

// A doc of the company with a column of its own named conts is not taken
// for the movements' account, whichever side orders the rows.
TEST_F(LedgerQuery, DocColumnNamedContsChangesNothing)
{
    loadLeiExample();
    // Renders each row as every field's text joined with '|', so a change in any column or in row
    // order shows up.
    const auto shown = [&] {
        std::vector<std::string> lines;
        for (const Row& row : run("411")) {
            std::string line;
            for (const auto& f : q.dsFisaContAnalitic.fields())
                line += row.text(f.def.column) + '|';
            lines.push_back(line);
        }
        return lines;
    };
    const std::vector<std::string> before = shown();
    ASSERT_EQ(before.size(), 4u);
    // Adds a conts column to doc, the table the statement reads partner and operator from.
    scratch.exec("alter table doc add column conts varchar(7)");
    for (const bool onServer : {true, false}) {
        SCOPED_TRACE(onServer);
        // Both the server ordering and the other ordering must reproduce the earlier rows exactly.
        q.orderOnServer(onServer);
        EXPECT_EQ(shown(), before);
    }
}

// A column of doc the statement reads gone: both forms are refused by the
// server, and the query is left closed.
TEST_F(LedgerQuery, MissingDocColumnIsRefusedInEitherOrder)
{
    loadLeiExample();
    // Renaming emitent takes away a column the statement reads.
    scratch.exec("alter table doc rename column emitent to emitent_gone");
    for (const bool onServer : {true, false}) {
        SCOPED_TRACE(onServer);
        q.orderOnServer(onServer);
        std::string state;
        const std::string error = runError("411", &state);
        EXPECT_NE(error.find("emitent does not exist"), std::string::npos) << error;
        // 42703 is PostgreSQL's undefined_column.
        EXPECT_EQ(state, "42703");
        EXPECT_FALSE(q.dsFisaContAnalitic.active());
    }
}

// numeric(24, 4) holds 20 digits before the point: a running sum just under
// 10^20 still opens, one at 10^20 or more is refused by the server.
TEST_F(LedgerQuery, RunningSumOfTenToTheTwentyOverflows)
{
    data.period("2025-03-01", "2025-03-31");
    // Inserts count debit lines of 9,999,999,999,999,999.99 into one analytic account of 411.
    // valoare_lei is 1, so only the currency sums grow large.
    const auto bigLines = [&](const std::string& conta, int count) {
        scratch.exec("insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr, valoare,"
                     " curs, valoare_lei) select date '2025-03-10', date '2025-03-10', 'NC', g::text, '411', '" + conta
                     + "', 'RON', 'DB', 9999999999999999.99, 1, 1 from generate_series(1, " + std::to_string(count) + ") g");
    };
    // 9,999 × 9,999,999,999,999,999.99 ≈ 9.999e19, under 10^20. With no opening loaded, there is
    // one row per line.
    bigLines("UNDER", 9999);
    const auto rows = run("411");
    ASSERT_EQ(rows.size(), 9999u);
    EXPECT_GT(rows.back().num("sold_final"), 9.99e19);

    // OVER restarts its sums as a separate analytic account, and 10,001 × about 1e16 ≈ 1.0001e20
    // reaches 10^20. The whole run is refused, although UNDER alone fit.
    bigLines("OVER", 10001);
    std::string state;
    const std::string error = runError("411", &state);
    EXPECT_NE(error.find("numeric field overflow"), std::string::npos) << error;
    EXPECT_EQ(state, "22003");
    EXPECT_FALSE(q.dsFisaContAnalitic.active());
}

// nr_crt is the server's count of the rows before the account plus the row's
// place: a count near the 64-bit limit is refused as the server refuses a
// numeric overflow, never wrapped round (the calculation alone, on rows made
// here: no server holds that many rows).
TEST(LedgerRunningColumns, NrCrtPastTheSixtyFourBitRangeIsRefused)
{
    // The query is built with no connection; only its dataset's field definitions are used.
    ledger::FisaContAnaliticQuery q(nullptr);
    const db::Query& ds = q.dsFisaContAnalitic;
    db::RowStore rows;
    rows.reset(ds.fields());
    const int nrCrt = ds.fieldIndex("nr_crt");
    // RunningColumns is built on the dataset so it can find its columns, such as nr_crt, by that
    // dataset's field layout.
    ledger::RunningColumns running(ds);
    // Appends a row of account 411 / 411.01 whose nr_crt holds before, the count of rows ahead of
    // the account. Every row shares that one account.
    const auto add = [&](std::int64_t before) {
        const int r = rows.appendRow();
        rows.setText(r, ds.fieldIndex("conts"), "411");
        rows.setText(r, ds.fieldIndex("conta"), "411.01");
        rows.setInteger(r, nrCrt, before);
        return r;
    };
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    struct Case { std::int64_t before; int row; std::optional<std::int64_t> nrCrt; };
    // The cases trace nr_crt = before + place in the account + 1. top − 1 at row 0 gives top, and
    // top − 2 at row 1 gives top. top − 1 at row 1 and top at row 0 would give top + 1, so both
    // must be refused.
    const Case cases[] = {{top - 1, 0, top}, {top - 2, 1, top}, {top - 1, 1, std::nullopt}, {top, 0, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Each case starts from an empty store, then fills the rows ahead and passes each through
        // RunningColumns, so the tested row stands at position c.row within the account.
        rows.reset(ds.fields());
        for (int r = 0; r < c.row; ++r)
            running(rows, add(0), r, false);
        const int r = add(c.before);
        ASSERT_EQ(r, c.row);
        if (c.nrCrt) {
            running(rows, r, r, false);
            EXPECT_EQ(rows.integer(r, nrCrt), *c.nrCrt);
        } else {
            try {
                running(rows, r, r, false);
                ADD_FAILURE() << "no refusal";
            } catch (const db::DbError& e) {
                // The refusal carries the same message and SQLSTATE 22003 that the server gives
                // for a numeric overflow.
                EXPECT_STREQ(e.what(), "numeric field overflow");
                EXPECT_EQ(e.sqlState(), "22003");
            }
        }
    }
}

} // namespace
