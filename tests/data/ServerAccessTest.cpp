// What the program's account ulv may do on servers made from server/schema:
// its password ships with every client, so it reads what the program reads,
// writes the period row, and changes nothing else; the directory holds one
// row per company name.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* sql;
    bool allowed;
};

// Runs each statement as ulv in a transaction rolled back afterwards.
void expectAccess(const testsupport::ScratchDatabase& db, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        db::Connection con("conUlv");
        db.configure(con);
        con.exec("begin");
        std::string refusal;
        try {
            con.exec(c.sql);
        } catch (const db::DbError& e) {
            refusal = e.what();
        }
        con.exec("rollback");
        if (c.allowed)
            EXPECT_EQ(refusal, "") << c.sql;
        else
            EXPECT_TRUE(refusal.find("permission denied") != std::string::npos
                        || refusal.find("must be owner") != std::string::npos)
                << c.sql << ": " << (refusal.empty() ? std::string("allowed") : refusal);
    }
}

TEST(ServerAccess, DirectoryIsReadOnlyForTheProgramsAccount)
{
    testsupport::ScratchDatabase directory("ulv_mob");
    directory.exec("insert into m_firma (nume_firma, ip, port, db_name, pw_hash_type) values ('Firma SRL', '127.0.0.1', 5432,"
                   " 'firma', 'HashSHA2')");
    expectAccess(directory, {
        {"select ip, port, db_name, pw_hash_type from m_firma where nume_firma = 'Firma SRL'", true},
        {"update m_firma set ip = 'attacker.example' where nume_firma = 'Firma SRL'", false},
        {"update m_firma set pw_hash_type = null", false},
        {"insert into m_firma (nume_firma, ip) values ('Firma SRL ', 'attacker.example')", false},
        {"delete from m_firma", false},
        {"create table m_firma_copy (x int)", false},
        {"create schema other", false},
        {"create temporary table m_firma (nume_firma text, ip text)", false},
        {"alter table m_firma add column x int", false},
    });
    EXPECT_THROW(directory.exec("insert into m_firma (nume_firma, ip) values ('Firma SRL', 'elsewhere')"), db::DbError)
        << "one row per company name";
}

TEST(ServerAccess, CompanyGivesTheProgramsAccountReadingAndThePeriodRow)
{
    testsupport::ScratchDatabase company;
    company.exec("insert into data_list (data_incep, data_sf) values (date '2025-01-01', date '2025-01-31')");
    expectAccess(company, {
        {"select * from emitent", true},
        {"select * from aplicatie_mob", true},
        {"select * from aplicatie_mob_emitent", true},
        {"select * from eu", true},
        {"select * from conts", true},
        {"select * from conta", true},
        {"select * from view_conta_sold_per_incep", true},
        {"select * from view_contab_rulaj_reg_per", true},
        {"select * from view_contab_rulaj_numar_per", true},
        {"select * from doc join doc_poz using (data_doc, tip_doc, nr_doc)", true},
        {"lock table data_list in share row exclusive mode", true},
        {"update data_list set data_incep = date '2025-03-01', data_sf = date '2025-03-31'", true},
        // (the table holds its one row already; the right is what counts)
        {"insert into data_list (data_incep) select date '2025-03-01' where false", true},
        {"delete from data_list", false},
        {"select * from jurnal", false},
        {"insert into jurnal (data_reg_jurnal) values (current_date)", false},
        {"update emitent set operator_parola = 'x'", false},
        {"update aplicatie_mob set activ = true", false},
        {"insert into doc (data_doc, tip_doc, nr_doc) values (current_date, 'F', '1')", false},
        {"create table x (y int)", false},
        {"create view v as select 1", false},
        {"create temporary view view_contab_rulaj_reg_per as select * from public.view_contab_rulaj_reg_per", false},
        {"create temporary table data_list (like public.data_list)", false},
        {"drop view view_contab_rulaj_reg_per", false},
        {"alter table data_list add column x int", false},
    });
}

// The administrator, who owns every object, signs in over the servers'
// local sockets only: over the network, even with the right password, the
// server has no entry for it.
TEST(ServerAccess, TheAdministratorCannotSignInOverTheNetwork)
{
    for (const bool tls : {true, false}) {
        db::Connection con("admin");
        testsupport::configure(con, "ulv_mob", tls);
        con.setUserName(testsupport::fixture().adminUser);
        con.setSslMode(db::SslMode::Prefer);
        try {
            con.connect();
            ADD_FAILURE() << "the administrator signed in over TCP" << (tls ? " (TLS server)" : " (plain server)");
        } catch (const db::DbError& e) {
            EXPECT_NE(std::string(e.what()).find("no pg_hba.conf entry"), std::string::npos) << e.what();
        }
    }
}

// The sign-in sends the operator's password as a statement parameter: a
// server that logs statements logs none of the account's parameters, and
// the account cannot change that.
TEST(ServerAccess, TheServerLogsNoParameterOfTheProgramsAccount)
{
    for (const bool tls : {true, false}) {
        db::Connection con("conUlv");
        testsupport::configure(con, "ulv_mob", tls);
        con.setSslMode(db::SslMode::Prefer);
        const db::PgResult settings = con.exec(
            "select current_setting('log_parameter_max_length'), current_setting('log_parameter_max_length_on_error')");
        EXPECT_EQ(std::string(settings.text(0, 0)), "0") << (tls ? "TLS server" : "plain server");
        EXPECT_EQ(std::string(settings.text(0, 1)), "0") << (tls ? "TLS server" : "plain server");
        EXPECT_THROW(con.exec("set log_parameter_max_length = -1"), db::DbError);
    }
}

} // namespace
