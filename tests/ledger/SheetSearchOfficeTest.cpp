// An office of operators on one company: several sessions search at once,
// each for a month of its own, and every search shows the rows of its own
// period; a search that waits for another can be stopped, and a search that
// ends badly leaves no lock on the period row behind. Both kinds of company
// database: one that reads a search's period from the search's own
// transaction (the reference schema) and one that has only the period row,
// each directly and through a connection pooler in transaction pooling mode.
#include "LedgerTestData.h"
#include "LedgerWordsInRomanian.h"
#include "PgFixture.h"

#include "data/TdmCon.h"
#include "db/Connection.h"
#include "dataset/DbError.h"
#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/SheetSearch.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The operators read a stopped search in Romanian, as the sheet tells it;
// a translator needs an application object to be installed in.
class RomanianStop : public testing::Environment {
public:
    void SetUp() override
    {
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        ASSERT_TRUE(words_.load());
        ASSERT_TRUE(QCoreApplication::installTranslator(&words_));
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&words_);
        app_.reset();
    }

private:
    int argc_ = 1;
    char name_[32] = "ledger_office_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
    ledgertest::LedgerWordsInRomanian words_;
};
[[maybe_unused]] testing::Environment* const romanianStop = testing::AddGlobalTestEnvironment(new RomanianStop);

enum class Company { ReadsSearchPeriod, PeriodRowOnly };

struct Office {
    Company company;
    bool pooled;
};

std::string officeName(const testing::TestParamInfo<Office>& info)
{
    return std::string(info.param.company == Company::ReadsSearchPeriod ? "ReadsSearchPeriod" : "PeriodRowOnly")
        + (info.param.pooled ? "ThroughPooler" : "");
}

QDate monthStart(int month) { return QDate(2025, month, 1); }
QDate monthEnd(int month) { return monthStart(month).addMonths(1).addDays(-1); }

// What a search showed, as one text: every row's account, document and
// period, so that rows of another month or a missing row both show.
std::string shown(const db::Dataset& ds)
{
    std::string text;
    for (const ledgertest::Row& r : ledgertest::rowsOf(ds))
        text += r.text("conta") + "/" + r.text("nr_doc") + "/" + r.text("data_incep") + ".." + r.text("data_sf") + "/"
            + r.text("sold_final") + ";";
    return text;
}

// One operator: a data module of its own, as a client program has.
struct Operator {
    Operator(const testsupport::ScratchDatabase& db, bool pooled)
    {
        if (pooled)
            testsupport::configureThroughPooler(dm.conUlv, db.name());
        else
            db.configure(dm.conUlv);
        dm.conUlv.setSslMode(db::SslMode::Prefer);
        dm.conUlv.setDisconnected(true);
    }
    std::string search(int month)
    {
        try {
            search_.run("411", monthStart(month), monthEnd(month));
        } catch (const std::exception& e) {
            return std::string("failed: ") + e.what();
        }
        return shown(ledgerQuery.dsFisaContAnalitic);
    }

    TdmCon dm;
    ledger::FisaContAnaliticQuery ledgerQuery{&dm.conUlv};
    ledger::SheetSearch search_{dm.dsDataList, ledgerQuery};
};

class OfficeSearch : public testing::TestWithParam<Office> {
protected:
    OfficeSearch() : scratch("company_tpl", !GetParam().pooled) {}

    void SetUp() override
    {
        ledgertest::LedgerData data(scratch);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "40"});
        // A different number of lines in each month, so that a month's rows
        // cannot pass for another's.
        for (int month = 1; month <= 4; ++month)
            for (int i = 0; i < month * 3; ++i)
                data.line({.date = monthStart(month).addDays(i).toString(Qt::ISODate).toStdString(),
                           .nr = std::to_string(month * 100 + i), .conta = i % 2 ? "C001" : "C002",
                           .dbcr = i % 3 ? "DB" : "CR", .valoare = std::to_string(10 + month + i)});
        if (GetParam().company == Company::PeriodRowOnly)
            ledgertest::keepPeriodRowOnly(scratch);
    }

    // Another client that has written the period row and not yet committed.
    void holdPeriodRow(db::Connection& holder)
    {
        scratch.exec("insert into data_list (data_incep) select date '2025-01-01' where not exists (select from data_list)");
        scratch.configure(holder);
        holder.exec("begin");
        holder.exec("update data_list set data_sf = data_sf");
    }

    // Whether another session can take the period row at once.
    bool periodRowFree()
    {
        db::Connection probe("probe");
        scratch.configure(probe);
        probe.exec("begin");
        try {
            probe.exec("select 1 from data_list for update nowait");
        } catch (const db::DbError&) {
            return false;
        }
        return true;
    }

    std::string value(const std::string& sql)
    {
        db::Connection check("check");
        scratch.configure(check);
        return std::string(check.exec(sql).text(0, 0));
    }

    testsupport::ScratchDatabase scratch;
};

TEST_P(OfficeSearch, OperatorsSearchingAtOnceSeeTheirOwnMonth)
{
    // Each month's rows as one search alone shows them.
    std::map<int, std::string> expected;
    {
        Operator alone(scratch, GetParam().pooled);
        for (int month = 1; month <= 4; ++month) {
            expected[month] = alone.search(month);
            ASSERT_EQ(expected[month].rfind("failed", 0), std::string::npos) << expected[month];
        }
    }

    // The first searches of a company with no period row yet add one row between them.
    scratch.exec("delete from data_list");
    constexpr int operators = 4, searches = 12;
    std::mutex lock;
    std::vector<std::string> faults;
    std::vector<std::thread> office;
    for (int o = 0; o < operators; ++o)
        office.emplace_back([&, o] {
            Operator op(scratch, GetParam().pooled);
            for (int i = 0; i < searches; ++i) {
                const int month = (o + i) % 4 + 1;
                const std::string got = op.search(month);
                if (got != expected[month]) {
                    std::lock_guard<std::mutex> g(lock);
                    faults.push_back("operator " + std::to_string(o) + ", month " + std::to_string(month) + ": " + got);
                }
            }
        });
    for (std::thread& t : office)
        t.join();
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << operators * searches << " searches wrong, the first: "
                                << faults.front();
    EXPECT_TRUE(periodRowFree());
    EXPECT_EQ(value("select count(*) from data_list"), "1") << "one period row, whoever inserted it";
}

TEST_P(OfficeSearch, ASearchWaitingForAnotherCanBeStoppedAndLeavesNothingHeld)
{
    db::Connection holder("holder");
    holdPeriodRow(holder);

    Operator op(scratch, GetParam().pooled);
    std::atomic<bool> sawWaiting = false;
    std::thread esc([&] {
        for (int i = 0; i < 200 && !op.search_.waitingForPeriodRow(); ++i)
            std::this_thread::sleep_for(10ms);
        sawWaiting = op.search_.waitingForPeriodRow();
        op.dm.conUlv.stop();
    });
    EXPECT_EQ(op.search(2), "failed: Cautarea a fost oprita.");
    esc.join();
    EXPECT_TRUE(sawWaiting) << "the search says it waits for the period row";
    EXPECT_FALSE(op.search_.waitingForPeriodRow());

    // The stopped search holds nothing: once the other client ends, the
    // row is free, and the next search goes through.
    holder.exec("rollback");
    EXPECT_TRUE(periodRowFree());
    EXPECT_EQ(op.search(2).rfind("failed", 0), std::string::npos);
}

TEST_P(OfficeSearch, ASearchThatFailsOrLosesItsConnectionLeavesNoLock)
{
    Operator op(scratch, GetParam().pooled);
    // A session kept open between operations, so that a transaction left
    // behind would hold the row for good.
    op.dm.conUlv.setDisconnected(false);
    ASSERT_EQ(op.search(1).rfind("failed", 0), std::string::npos);

    // The ledger statement fails after the period row was written.
    scratch.exec("alter table doc rename column emitent to emitent_gone");
    EXPECT_NE(op.search(2).find("does not exist"), std::string::npos);
    EXPECT_TRUE(periodRowFree());
    scratch.exec("alter table doc rename column emitent_gone to emitent");

    // The server ends the session in the middle of the search.
    scratch.exec("create function slow_period() returns trigger language plpgsql as $$"
                 " begin perform pg_sleep(30); return new; end $$;"
                 "create trigger slow before update on data_list for each row execute function slow_period();");
    std::thread terminate([&] {
        db::Connection admin("admin");
        scratch.configure(admin);
        for (int i = 0; i < 500; ++i) {
            const db::PgResult r = admin.exec("select pg_terminate_backend(pid) from pg_stat_activity"
                                              " where query like 'update %data_list%' and pid <> pg_backend_pid()");
            if (r.rows() > 0)
                return;
            std::this_thread::sleep_for(10ms);
        }
    });
    const std::string lost = op.search(3);
    terminate.join();
    EXPECT_EQ(lost.rfind("failed", 0), 0u) << lost;
    scratch.exec("drop trigger slow on data_list");
    EXPECT_TRUE(periodRowFree());
    Operator other(scratch, GetParam().pooled);
    EXPECT_EQ(other.search(4).rfind("failed", 0), std::string::npos);
    EXPECT_EQ(op.search(4), other.search(4)) << "the connection comes back at the next search";
}

// Rows that the server reads for another period than the one written (a
// company database whose views do not follow the period row as they should)
// are refused, never shown as the period asked for.
TEST_P(OfficeSearch, RowsOfAnotherPeriodAreNeverShown)
{
    Operator op(scratch, GetParam().pooled);
    ASSERT_EQ(op.search(1).rfind("failed", 0), std::string::npos);
    ASSERT_GT(op.ledgerQuery.dsFisaContAnalitic.recordCount(), 0);
    scratch.exec("create table other_period as select date '2025-01-01' as data_incep, date '2025-01-31' as data_sf;"
                 "create or replace view view_contab_rulaj_reg_per as"
                 " select j.data_reg_jurnal, j.data_doc, j.tip_doc, j.nr_doc, j.conts, j.conta, j.moneda,"
                 "  case when j.dbcr = 'DB' then j.valoare::double precision end as valoare_db,"
                 "  case when j.dbcr = 'CR' then j.valoare::double precision end as valoare_cr,"
                 "  j.curs::double precision as curs,"
                 "  case when j.dbcr = 'DB' then j.valoare_lei::double precision end as valoare_db_lei,"
                 "  case when j.dbcr = 'CR' then j.valoare_lei::double precision end as valoare_cr_lei,"
                 "  j.dbcr, j.conts_coresp, j.conta_coresp, j.explicatie, p.data_incep, p.data_sf"
                 " from jurnal j join other_period p on j.data_reg_jurnal between p.data_incep and p.data_sf");
    const std::string got = op.search(3);
    EXPECT_NE(got.find("01.01.2025 - 31.01.2025 instead of 01.03.2025 - 31.03.2025"), std::string::npos) << got;
    EXPECT_FALSE(op.ledgerQuery.dsFisaContAnalitic.active()) << "no rows shown under March";
}

// Anyone holding the program's account's password may try to leave
// temporary objects named as what the program reads on a server session,
// which a pooler then hands to the next operator: the server refuses to
// make them, and the next search shows the company's own rows.
TEST_P(OfficeSearch, TemporaryObjectsOfAnotherSessionNeverStandInForWhatASearchReads)
{
    const std::string expected = Operator(scratch, GetParam().pooled).search(1);
    ASSERT_EQ(expected.rfind("failed", 0), std::string::npos) << expected;
    ASSERT_NE(expected, "");
    {
        db::Connection intruder("intruder");
        if (GetParam().pooled)
            testsupport::configureThroughPooler(intruder, scratch.name());
        else
            scratch.configure(intruder);
        intruder.setSslMode(db::SslMode::Prefer);
        for (const char* sql : {"create temporary view view_contab_rulaj_reg_per as"
                                " select * from public.view_contab_rulaj_reg_per where false",
                                "create temporary table data_list as select * from public.data_list",
                                "create temporary table emitent as select * from public.emitent"}) {
            std::string refusal = "made";
            try {
                intruder.exec(sql);
            } catch (const db::DbError& e) {
                refusal = e.what();
            }
            EXPECT_NE(refusal.find("permission denied to create temporary tables"), std::string::npos)
                << sql << ": " << refusal;
        }
    }
    // Through the pooler, the session the intruder used is the next one handed out.
    Operator op(scratch, GetParam().pooled);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(op.search(1), expected);
}

// The sign-in's datasets read through the pooler as they do directly: no
// session start-up that a pooler refuses, dates and floats as ever.
TEST(ThroughPooler, SignInDatasetsRead)
{
    testsupport::ScratchDatabase scratch("company_tpl", false);
    scratch.exec("insert into eu (cod_cci, data_incep_activitate, tara, localit, adresa, metoda_stoc, tip_contabilitate,"
                 " data_denominare, norma, jas_ip) values ('C', date '2001-02-03', 'RO', 'Iasi', 'Str. 1', 'FIFO', 'T',"
                 " date '2005-07-01', 8.125, 'jas.example.ro')");
    TdmCon dm;
    testsupport::configureThroughPooler(dm.conUlv, scratch.name());
    dm.conUlv.setSslMode(db::SslMode::Prefer);
    dm.conUlv.setDisconnected(true);
    for (int i = 0; i < 3; ++i) {
        dm.dsEu.close();
        dm.dsEu.open();
        ASSERT_EQ(dm.dsEu.recordCount(), 1);
        EXPECT_EQ(dm.dsEu.asString("data_incep_activitate"), "2001-02-03");
        EXPECT_EQ(dm.dsEu.asString("norma"), "8.125");
        EXPECT_EQ(dm.dsEu.asString("jas_ip"), "jas.example.ro");
    }
}

INSTANTIATE_TEST_SUITE_P(Companies, OfficeSearch,
                         testing::Values(Office{Company::ReadsSearchPeriod, false}, Office{Company::PeriodRowOnly, false},
                                         Office{Company::ReadsSearchPeriod, true}, Office{Company::PeriodRowOnly, true}),
                         officeName);

} // namespace
