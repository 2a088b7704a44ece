// The product's ledger statement, which works on the chosen synthetic account
// only, against the statement in its first form (tests/ledger/reference),
// which numbers and sums the whole company: on generated data both must give
// the same rows, nr_crt included, in the same order. The statement counts the
// rows before the account from the per-account counts where the company
// database keeps them and through the movement view where it does not; both
// ways are compared.
#include "LedgerTestData.h"

#include "ledger/FisaContAnaliticQuery.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using Values = std::vector<db::Value>;

std::string referenceStatement() { return ledgertest::sourceFile("tests/ledger/reference/FisaContAnaliticReference.sql"); }

std::vector<Values> fetched(const db::Dataset& ds)
{
    std::vector<Values> out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        Values v;
        for (std::size_t f = 0; f < ds.fields().size(); ++f)
            v.push_back(ds.rows().value(r, static_cast<int>(f)));
        out.push_back(std::move(v));
    }
    return out;
}

std::string show(const Values& row)
{
    std::string s;
    for (const db::Value& v : row)
        s += (s.empty() ? "" : " | ") + db::Dataset::displayText(v);
    return s;
}

// Rows equal on the five ordering keys (conts, conta, data_doc, tip_doc,
// nr_doc) are numbered in the server's arbitrary order, which may differ
// between the two statements and between runs; within such a tie the rows are
// compared as a multiset on what does not depend on that order, with the same
// set of numbers, and the running columns after the last of them.
class Comparison {
public:
    explicit Comparison(const db::Dataset& ds)
    {
        for (const char* c : {"conts", "conta", "data_doc", "tip_doc", "nr_doc"})
            keys_.push_back(ds.fieldIndex(c));
        nrCrt_ = ds.fieldIndex("nr_crt");
        for (const char* c : {"sold_db_incremental", "sold_cr_incremental", "sold_db_lei_incremental",
                              "sold_cr_lei_incremental", "rulaj_db_incremental", "rulaj_cr_incremental",
                              "rulaj_db_lei_incremental", "rulaj_cr_lei_incremental", "sold_final", "tip_sold_final",
                              "sold_final_lei", "nr_crt"})
            running_.push_back(ds.fieldIndex(c));
        for (int f = 0; f < static_cast<int>(ds.fields().size()); ++f)
            if (std::find(running_.begin(), running_.end(), f) == running_.end())
                fixed_.push_back(f);
    }

    void expectSame(const std::vector<Values>& reference, const std::vector<Values>& product, const std::string& what) const
    {
        ASSERT_EQ(product.size(), reference.size()) << what;
        std::size_t i = 0;
        while (i < reference.size()) {
            std::size_t end = i + 1;
            while (end < reference.size() && sameKeys(reference[i], reference[end]))
                ++end;
            for (std::size_t k = i; k < end; ++k)
                ASSERT_TRUE(sameKeys(reference[i], product[k])) << what << ": row " << k << " out of order\n  reference "
                                                                << show(reference[k]) << "\n  product   " << show(product[k]);
            EXPECT_EQ(project(reference, i, end, fixed_), project(product, i, end, fixed_))
                << what << ": rows " << i << ".." << end - 1 << " differ\n  reference " << show(reference[i])
                << "\n  product   " << show(product[i]);
            EXPECT_EQ(project(reference, i, end, {nrCrt_}), project(product, i, end, {nrCrt_})) << what << ": nr_crt of rows "
                                                                                                 << i << ".." << end - 1;
            EXPECT_EQ(pick(reference[end - 1], running_), pick(product[end - 1], running_))
                << what << ": running values after row " << end - 1 << "\n  reference " << show(reference[end - 1])
                << "\n  product   " << show(product[end - 1]);
            i = end;
        }
    }

private:
    bool sameKeys(const Values& a, const Values& b) const
    {
        return std::all_of(keys_.begin(), keys_.end(), [&](int k) { return a[k] == b[k]; });
    }
    static Values pick(const Values& row, const std::vector<int>& cols)
    {
        Values out;
        for (int c : cols)
            out.push_back(row[c]);
        return out;
    }
    static std::vector<Values> project(const std::vector<Values>& rows, std::size_t from, std::size_t to,
                                       const std::vector<int>& cols)
    {
        std::vector<Values> out;
        for (std::size_t r = from; r < to; ++r)
            out.push_back(pick(rows[r], cols));
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<int> keys_, running_, fixed_;
    int nrCrt_ = -1;
};

class LedgerEquivalence : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.configure(con);
        con.setSslMode(db::SslMode::Prefer);
        // The reference statement returns every column itself, the running
        // ones included: the same fields, none computed by the client.
        reference.setSql(referenceStatement());
        for (const db::Field& f : product.dsFisaContAnalitic.fields()) {
            db::FieldDef def = f.def;
            def.calculated = false;
            reference.addField(def);
        }
        reference.setReadOnly(true);
    }

    // Journal lines, taken-over balances, documents and subscription lines for
    // the given synthetic accounts, from a fixed seed. Lines fall from November
    // 2024 to June 2025 on analytic accounts "A0", "a1", "Ă2" (no taken-over
    // balance) and "B3" (in euro); "Z9" has a taken-over balance and no line,
    // so only an opening row. `inPeriodOnly` accounts have lines from February
    // 2025 on and no taken-over balance, so in a period starting then they
    // have no opening rows.
    void generate(const std::vector<std::string>& accounts, const std::vector<std::string>& inPeriodOnly,
                  int linesPerAccount = 40)
    {
        const auto list = [](const std::vector<std::string>& v) {
            std::string s = "array[";
            for (std::size_t i = 0; i < v.size(); ++i)
                s += (i ? ", " : "") + ledgertest::sqlText(v[i]);
            return s + "]::varchar(7)[]";
        };
        scratch.exec("select setseed(0.17);"
                     "insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr, valoare,"
                     "  curs, valoare_lei, conts_coresp, conta_coresp, explicatie)"
                     " select d, d, tip, nr, conts, (array['A0', 'a1', 'Ă2', 'B3'])[a + 1], case when a = 3 then 'EUR' else 'RON' end,"
                     "  case when random() < 0.5 then 'DB' else 'CR' end, v, case when a = 3 then 4.97 else 1 end,"
                     "  case when a = 3 then round(v * 4.97, 2) else v end,"
                     "  case when r < 0.2 then '472' else '704' end, case when r < 0.2 then '.Upgrade' else 'V1' end,"
                     "  'linia ' || nr"
                     " from (select c.conts, g::text as nr, floor(random() * 4)::int as a, random() as r,"
                     "   round((random() * 900)::numeric, 2) as v,"
                     "   (array['FACT', 'CHIT', 'NC'])[1 + floor(random() * 3)::int] as tip,"
                     "   case when c.conts = any(" + list(inPeriodOnly) + ")"
                     "     then date '2025-02-01' + floor(random() * 150)::int"
                     "     else date '2024-11-01' + floor(random() * 240)::int end as d"
                     "  from unnest(" + list(accounts) + ") c(conts), generate_series(1, " + std::to_string(linesPerAccount) + ") g) x;"
                     "insert into conta_sold_initial (conts, conta, moneda, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)"
                     " select conts, conta, moneda, date '2024-01-01', round((random() * 500)::numeric, 2),"
                     "  round((random() * 300)::numeric, 2), round((random() * 900)::numeric, 2), 0"
                     " from (select distinct conts, conta, moneda from jurnal union select conts, 'Z9', 'RON' from jurnal) j"
                     " where conta <> 'Ă2' and conts <> all(" + list(inPeriodOnly) + ");"
                     "insert into doc (data_doc, tip_doc, nr_doc, partener, emitent)"
                     " select distinct data_doc, tip_doc, nr_doc, 'Partener ' || nr_doc, 'op' || tip_doc from jurnal"
                     " where nr_doc::int % 5 <> 0;"
                     "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, conts_venit, conta_venit, data_incep, data_sf)"
                     " select data_doc, tip_doc, nr_doc, s, case when s = 2 then 'Alt articol' else 'Abonament Upgrade' end,"
                     "  '472', '.Upgrade', data_doc + 10 * s, data_doc + 365 - s"
                     " from (select distinct data_doc, tip_doc, nr_doc from jurnal where conts_coresp = '472') j,"
                     "  generate_series(1, 3) s");
    }

    // Lines equal on all five ordering keys: three with different amounts on
    // one analytic account, two alike on another.
    void addTies(const std::string& conts)
    {
        using ledgertest::Line;
        for (const auto& [dbcr, amount] : {std::pair{"DB", "10.00"}, {"CR", "20.50"}, {"DB", "3.25"}})
            data.line({.date = "2025-03-15", .tip = "NC", .nr = "T1", .conts = conts, .conta = "A0", .dbcr = dbcr,
                       .valoare = amount});
        for (int i = 0; i < 2; ++i)
            data.line({.date = "2025-03-16", .tip = "NC", .nr = "T2", .conts = conts, .conta = "A1", .dbcr = "CR",
                       .valoare = "7.00"});
    }

    void expectSameAsReference(const std::vector<std::string>& accounts, const std::string& period)
    {
        expectSameAsReference(product, accounts, period);
    }

    void expectSameAsReference(ledger::FisaContAnaliticQuery& query, const std::vector<std::string>& accounts,
                               const std::string& period)
    {
        const Comparison cmp(query.dsFisaContAnalitic);
        // The reference numbers and sums the whole company on every run and
        // keeps the chosen account's rows only at its very end: one run that
        // keeps every compared account gives each account the rows a run of
        // its own would, at the cost of one.
        std::string list;
        for (const std::string& conts : accounts)
            list += (list.empty() ? "" : ", ") + ledgertest::sqlText(conts);
        std::string statement = referenceStatement();
        const std::string filter = "where conts = :pConts";
        ASSERT_NE(statement.find(filter), std::string::npos);
        statement.replace(statement.find(filter), filter.size(), "where conts in (" + list + ")");
        reference.setSql(statement);
        reference.reopen();
        const std::vector<Values> all = fetched(reference);
        const int contsField = reference.fieldIndex("conts");
        for (const std::string& conts : accounts) {
            std::vector<Values> expected;
            for (const Values& row : all)
                if (!db::isNull(row[contsField]) && db::Dataset::displayText(row[contsField]) == conts)
                    expected.push_back(row);
            query.run(conts);
            cmp.expectSame(expected, fetched(query.dsFisaContAnalitic), "account '" + conts + "', period " + period);
        }
    }

    testsupport::ScratchDatabase scratch;
    db::Connection con{"conUlv"};
    ledger::FisaContAnaliticQuery product{&con};
    db::Query reference{"dsReference", &con};
    ledgertest::LedgerData data{scratch};
};

TEST_F(LedgerEquivalence, SameRowsAsTheReferenceStatement)
{
    // 1011 sorts first and 7999 last; 4111 has ties; 5125 has no opening rows
    // in a period from February; 4, 4110, 9999, one with a quote and one
    // longer than any code are unknown, "" is blank.
    generate({"1011", "2011", "401", "4111", "4112", "5125", "6022", "7999"}, {"5125"});
    addTies("4111");
    const std::vector<std::string> accounts{"1011", "7999", "4111", "4112", "5125", "401",
                                            "4",    "4110", "9999", "41'1", "411199999", ""};

    data.period("2025-02-01", "2025-04-30");
    expectSameAsReference(accounts, "February to April");
    data.period("2025-03-01", "2025-03-31");
    expectSameAsReference(accounts, "March");
    data.period("2025-06-01", "");
    expectSameAsReference(accounts, "from June, without an end");

    // The data holds what the cases are meant to cover.
    data.period("2025-02-01", "2025-04-30");
    product.run("5125");
    EXPECT_GT(product.dsFisaContAnalitic.recordCount(), 10);
    for (const ledgertest::Row& r : ledgertest::rowsOf(product.dsFisaContAnalitic))
        EXPECT_NE(r.text("nr_doc"), "Sold Initial");
    product.run("4112");
    int subscriptions = 0;
    for (const ledgertest::Row& r : ledgertest::rowsOf(product.dsFisaContAnalitic))
        subscriptions += !r.null("data_incep_abonament");
    EXPECT_GT(subscriptions, 0);
    product.run("7999");
    EXPECT_GT(product.dsFisaContAnalitic.rows().integer(0, product.dsFisaContAnalitic.fieldIndex("nr_crt")), 100);
}

// The views' conts may carry a linguistic collation, under which "a1" sorts
// before "B1" (it sorts after it byte by byte): the rows counted before the
// chosen account must follow the same order as the numbering.
TEST_F(LedgerEquivalence, NumberingFollowsTheCollationOfTheViews)
{
    const std::vector<std::string> accounts{"411", "a1", "A2", "B1", "b2", "Ș1", "Z9"};
    generate(accounts, {});
    scratch.exec(R"(
        alter view view_conta_sold_per_incep rename to sold_per_incep_base;
        alter view view_contab_rulaj_reg_per rename to rulaj_reg_per_base;
        create view view_conta_sold_per_incep as
        select conts collate "ro-x-icu" as conts, conta, moneda, data_incep, data_sf,
               sold_db, sold_cr, sold_db_lei, sold_cr_lei
        from sold_per_incep_base;
        create view view_contab_rulaj_reg_per as
        select data_reg_jurnal, data_doc, tip_doc, nr_doc, conts collate "ro-x-icu" as conts, conta, moneda,
               valoare_db, valoare_cr, curs, valoare_db_lei, valoare_cr_lei, dbcr, conts_coresp, conta_coresp,
               explicatie, data_incep, data_sf
        from rulaj_reg_per_base;
    )");
    // Views defined by hand, without the per-account counts: the rows before
    // the account are counted through the movement view.
    scratch.exec("drop view view_contab_rulaj_numar_per");
    data.period("2025-02-01", "2025-04-30");
    expectSameAsReference(accounts, "February to April, Romanian collation, movements counted");
}

// The company's own account columns in that collation, with the reference
// views and the per-account counts over them: the counts are summed for the
// accounts before the chosen one in the same order as the numbering.
TEST_F(LedgerEquivalence, CountsFollowTheCollationOfTheAccounts)
{
    scratch.exec("drop view view_contab_rulaj_numar_per, view_contab_rulaj_reg_per, view_conta_sold_per_incep;");
    for (const char* table : {"jurnal", "conta_sold_initial", "conta_deschidere", "jurnal_linii_zi", "jurnal_sold_luna"})
        scratch.exec(std::string("alter table ") + table + " alter column conts type varchar(7) collate \"ro-x-icu\"");
    scratch.exec(ledgertest::sourceFile("server/schema/company/08_ledger_views.sql"));
    const std::vector<std::string> accounts{"411", "a1", "A2", "B1", "b2", "Ș1", "Z9"};
    generate(accounts, {});
    data.period("2025-02-01", "2025-04-30");
    expectSameAsReference(accounts, "February to April, Romanian collation, per-account counts");
}

// A company of some size, analysed, as the server plans for real books: every
// synthetic account compared, the largest included.
TEST_F(LedgerEquivalence, EveryAccountOfALargerCompany)
{
    const std::vector<std::string> accounts{"1011", "401", "4111", "472", "5121", "a1", "Ș1", "Z9"};
    generate(accounts, {"5121"}, 6000);
    addTies("4111");
    scratch.exec("vacuum analyze jurnal, jurnal_linii_zi, jurnal_sold_luna, conta_deschidere, conta_sold_initial, doc,"
                 " doc_poz");
    data.period("2024-12-01", "2025-05-31");
    expectSameAsReference(accounts, "December to May");
    data.period("2025-03-01", "2025-03-31");
    expectSameAsReference(accounts, "March");
}

// Documents whose partner and operator are char(100), as a company database
// may keep its text columns: the same rows under the sheet's declared text
// fields, on the reference schema and on a database whose views read the
// period row only and that counts through the movement view.
TEST_F(LedgerEquivalence, DocumentsKeepingTextAsFixedLengthCharacters)
{
    const std::vector<std::string> accounts{"1011", "401", "4111", "4112", "9999"};
    generate(accounts, {});
    scratch.exec("alter table doc alter column partener type char(100), alter column emitent type char(100)");
    data.period("2025-02-01", "2025-04-30");
    expectSameAsReference(accounts, "February to April, char(100) documents");

    ledgertest::keepPeriodRowOnly(scratch);
    scratch.exec("drop view view_contab_rulaj_numar_per");
    data.period("2025-03-01", "2025-03-31");
    expectSameAsReference(accounts, "March, char(100) documents, period row only");
}

// A company database that keeps the per-account counts without letting the
// program read them counts through the movement view, from its first search
// on, and so does one whose counts are taken away while the program runs
// (dropped, or their grant revoked) from the search that meets that on.
TEST_F(LedgerEquivalence, CountsThatCannotBeRead)
{
    using Count = ledger::FisaContAnaliticQuery::MovementCount;
    const std::vector<std::string> accounts{"1011", "401", "4111", "9999"};
    generate(accounts, {});
    data.period("2025-02-01", "2025-04-30");
    expectSameAsReference(accounts, "February to April, per-account counts");
    EXPECT_EQ(product.movementCount(), Count::CountView);

    scratch.exec("revoke select on view_contab_rulaj_numar_per from ulv");
    expectSameAsReference(accounts, "February to April, counts revoked while searching");
    EXPECT_EQ(product.movementCount(), Count::MovementView);

    ledger::FisaContAnaliticQuery another{&con};
    EXPECT_EQ(another.movementCount(), Count::MovementView);
    another.run("4111");
    product.run("4111");
    EXPECT_EQ(fetched(another.dsFisaContAnalitic), fetched(product.dsFisaContAnalitic));

    scratch.exec("grant select on view_contab_rulaj_numar_per to ulv");
    ledger::FisaContAnaliticQuery granted{&con};
    EXPECT_EQ(granted.movementCount(), Count::CountView);
    scratch.exec("drop view view_contab_rulaj_numar_per");
    granted.run("4111");
    EXPECT_EQ(granted.movementCount(), Count::MovementView);
    EXPECT_EQ(fetched(granted.dsFisaContAnalitic), fetched(product.dsFisaContAnalitic));
}

// A company database whose doc has no index on the documents' key, or only
// one of other types than the movements' key, gets the statement with a
// plain join (a probe per movement would read doc whole each time); with
// a usable index, in any column order, each movement probes it. The same
// rows every way.
TEST_F(LedgerEquivalence, DocumentsFoundByWhatTheirKeyAllows)
{
    using Lookup = ledger::FisaContAnaliticQuery::DocumentLookup;
    const std::vector<std::string> accounts{"1011", "401", "4111"};
    generate(accounts, {});
    data.period("2025-02-01", "2025-04-30");
    EXPECT_EQ(product.documentLookup(), Lookup::KeyProbes) << "the reference schema";
    const struct {
        const char* change;
        Lookup lookup;
    } cases[] = {
        {"alter table doc drop constraint doc_pkey", Lookup::Join},
        {"create index doc_pe_numar on doc (nr_doc, data_doc)", Lookup::Join},
        {"create index doc_partial on doc (data_doc, tip_doc, nr_doc) where partener is not null", Lookup::Join},
        {"create index doc_cheie on doc (nr_doc, tip_doc, data_doc)", Lookup::KeyProbes},
        {"alter table doc alter column nr_doc type char(15)", Lookup::Join},
    };
    for (const auto& c : cases) {
        scratch.exec(c.change);
        ledger::FisaContAnaliticQuery query{&con};
        EXPECT_EQ(query.documentLookup(), c.lookup) << c.change;
        expectSameAsReference(query, accounts, std::string("February to April, after ") + c.change);
    }
}

// A company database whose doc has no key: documents repeated under one
// movement's key (each gives the movement a row of its own, as a join does,
// all with the movement's one number and running values), repeated alike,
// and movements whose key has no document. The same rows as the reference,
// whether doc is read by its dates (no index) or probed (an index that is
// not unique), for every account and for tied movements with repeated
// documents.
TEST_F(LedgerEquivalence, DocumentsRepeatedOrMissingUnderOneKey)
{
    using Lookup = ledger::FisaContAnaliticQuery::DocumentLookup;
    const std::vector<std::string> accounts{"1011", "401", "4111", "7999"};
    generate(accounts, {});
    addTies("4111");
    scratch.exec("alter table doc drop constraint doc_pkey;"
                 "insert into doc (data_doc, tip_doc, nr_doc, partener, emitent)"
                 " select data_doc, tip_doc, nr_doc, 'Alt ' || partener, null from doc where nr_doc::int % 3 = 0;"
                 "insert into doc (data_doc, tip_doc, nr_doc, partener, emitent)"
                 " select data_doc, tip_doc, nr_doc, partener, emitent from doc where nr_doc::int % 7 = 0;"
                 "insert into doc (data_doc, tip_doc, nr_doc, partener, emitent) values"
                 " ('2025-03-15', 'NC', 'T1', 'Primul', 'op1'), ('2025-03-15', 'NC', 'T1', 'Al doilea', null),"
                 " ('2025-03-16', 'NC', 'T2', null, 'op2')");
    const struct {
        const char* change;
        Lookup lookup;
    } cases[] = {
        {"select 1", Lookup::Join},
        {"create index doc_cheie on doc (data_doc, tip_doc, nr_doc)", Lookup::KeyProbes},
    };
    for (const auto& c : cases) {
        scratch.exec(c.change);
        for (const char* period : {"2025-02-01", "2025-03-01"}) {
            data.period(period, "2025-04-30");
            ledger::FisaContAnaliticQuery query{&con};
            EXPECT_EQ(query.documentLookup(), c.lookup) << c.change;
            EXPECT_EQ(query.rowOrder(), ledger::FisaContAnaliticQuery::RowOrder::Client);
            expectSameAsReference(query, accounts, std::string("from ") + period + " to April, after " + c.change);
        }
    }
    // Each of the three tied movements shows once per document of T1, all
    // rows of one movement with its one number.
    product.run("4111");
    std::map<std::int64_t, int> rowsPerNumber;
    std::set<std::string> partners;
    for (const ledgertest::Row& r : ledgertest::rowsOf(product.dsFisaContAnalitic))
        if (r.text("nr_doc") == "T1") {
            ++rowsPerNumber[std::get<std::int64_t>(r["nr_crt"])];
            partners.insert(r.text("partener"));
        }
    EXPECT_EQ(rowsPerNumber.size(), 3u);
    for (const auto& [number, count] : rowsPerNumber)
        EXPECT_EQ(count, 2) << "nr_crt " << number;
    EXPECT_EQ(partners, (std::set<std::string>{"Primul", "Al doilea"}));
}

// Where the views' ordering texts order by the collation's rules rather
// than byte by byte ("a1" before "B3", "Ă2" before "B3"), the server puts
// the rows in order; where they order byte by byte, the client does. The
// same rows either way.
TEST_F(LedgerEquivalence, RowsOrderedWhereTheTextsOrderAlike)
{
    using Order = ledger::FisaContAnaliticQuery::RowOrder;
    const std::vector<std::string> accounts{"1011", "401", "4111", "9999"};
    generate(accounts, {});
    addTies("4111");
    data.period("2025-02-01", "2025-04-30");
    EXPECT_EQ(product.rowOrder(), Order::Client) << "the reference schema on a C.UTF-8 server";
    expectSameAsReference(accounts, "February to April, rows ordered by the client");

    scratch.exec(R"(
        alter view view_conta_sold_per_incep rename to sold_per_incep_base;
        alter view view_contab_rulaj_reg_per rename to rulaj_reg_per_base;
        create view view_conta_sold_per_incep as
        select conts, conta collate "ro-x-icu" as conta, moneda, data_incep, data_sf,
               sold_db, sold_cr, sold_db_lei, sold_cr_lei
        from sold_per_incep_base;
        create view view_contab_rulaj_reg_per as
        select data_reg_jurnal, data_doc, tip_doc collate "ro-x-icu" as tip_doc, nr_doc collate "ro-x-icu" as nr_doc,
               conts, conta collate "ro-x-icu" as conta, moneda, valoare_db, valoare_cr, curs, valoare_db_lei,
               valoare_cr_lei, dbcr, conts_coresp, conta_coresp, explicatie, data_incep, data_sf
        from rulaj_reg_per_base;
    )");
    ledger::FisaContAnaliticQuery collated{&con};
    EXPECT_EQ(collated.rowOrder(), Order::Server);
    expectSameAsReference(collated, accounts, "February to April, Romanian collation of the ordering texts");
    // Documents repeated under one key, as above, on the server's order.
    scratch.exec("alter table doc drop constraint doc_pkey;"
                 "insert into doc (data_doc, tip_doc, nr_doc, partener, emitent)"
                 " select data_doc, tip_doc, nr_doc, 'Alt ' || partener, null from doc where nr_doc::int % 3 = 0;"
                 "insert into doc (data_doc, tip_doc, nr_doc, partener, emitent) values"
                 " ('2025-03-15', 'NC', 'T1', 'Primul', 'op1'), ('2025-03-15', 'NC', 'T1', 'Al doilea', null)");
    for (const char* index : {"select 1", "create index doc_cheie on doc (data_doc, tip_doc, nr_doc)"}) {
        scratch.exec(index);
        ledger::FisaContAnaliticQuery repeated{&con};
        EXPECT_EQ(repeated.rowOrder(), Order::Server);
        expectSameAsReference(repeated, accounts, std::string("Romanian collation, repeated documents, after ") + index);
    }
    collated.run("4111");
    std::vector<std::string> analytic;
    for (const ledgertest::Row& r : ledgertest::rowsOf(collated.dsFisaContAnalitic))
        if (analytic.empty() || analytic.back() != r.text("conta"))
            analytic.push_back(r.text("conta"));
    EXPECT_EQ(analytic, (std::vector<std::string>{"A0", "a1", "A1", "Ă2", "B3", "Z9"}));
}

// The forms of the statement differ only in where the count comes from and
// how documents are found, and none needs the server's XML functions.
TEST(LedgerStatement, FormsOfOneStatement)
{
    using Count = ledger::FisaContAnaliticQuery::MovementCount;
    const std::string counted = ledger::FisaContAnaliticQuery::statementText(Count::CountView);
    const std::string fallback = ledger::FisaContAnaliticQuery::statementText(Count::MovementView);
    EXPECT_NE(counted.find("from view_contab_rulaj_numar_per where"), std::string::npos);
    EXPECT_EQ(fallback.find("from view_contab_rulaj_numar_per where"), std::string::npos);
    const std::string joined = ledger::FisaContAnaliticQuery::statementText(
        Count::MovementView, ledger::FisaContAnaliticQuery::DocumentLookup::Join);
    EXPECT_NE(counted.find("left outer join lateral (select doc.*"), std::string::npos);
    EXPECT_EQ(joined.find("left outer join lateral (select doc.*"), std::string::npos);
    using Order = ledger::FisaContAnaliticQuery::RowOrder;
    const std::string unordered = ledger::FisaContAnaliticQuery::statementText(
        Count::CountView, ledger::FisaContAnaliticQuery::DocumentLookup::KeyProbes, Order::Client);
    const std::string unorderedJoined = ledger::FisaContAnaliticQuery::statementText(
        Count::MovementView, ledger::FisaContAnaliticQuery::DocumentLookup::Join, Order::Client);
    EXPECT_NE(unordered.find("from view_contab_rulaj_numar_per where"), std::string::npos);
    EXPECT_EQ(unorderedJoined.find("from view_contab_rulaj_numar_per where"), std::string::npos);
    EXPECT_EQ(unordered.find("select coalesce(true or"), std::string::npos);
    EXPECT_NE(unorderedJoined.find("select coalesce(true or"), std::string::npos);
    for (const std::string& text : {counted, fallback, joined, unordered, unorderedJoined})
        for (const char* xml : {"xpath", "query_to_xml"})
            EXPECT_EQ(text.find(xml), std::string::npos) << xml;
}

// Changes to the journal after it was filled (lines moved to another day,
// month or account, deleted, emptied) reach the totals the views read: the
// per-account counts match the movement view, and the opening balances match
// the journal summed line by line, also for a period starting within a month.
TEST_F(LedgerEquivalence, TotalsFollowTheJournal)
{
    generate({"401", "4111", "5121"}, {});
    scratch.exec("update jurnal set data_reg_jurnal = data_reg_jurnal + 17 where nr_doc::int % 3 = 0;"
                 "update jurnal set conts = '5121' where conts = '401' and nr_doc::int % 4 = 0;"
                 "delete from jurnal where nr_doc::int % 7 = 0;");
    const std::string sameCounts =
        "select count(*) from (select conts, count(*) as n from view_contab_rulaj_reg_per group by conts) r"
        " full join view_contab_rulaj_numar_per c on c.conts = r.conts"
        " where coalesce(r.n, 0) <> coalesce(c.nr_linii, 0)";
    const std::string sameOpenings =
        "select count(*) from view_conta_sold_per_incep v"
        " full join (select d.conts, d.conta, d.moneda,"
        "   coalesce(max(o.sold_db - o.sold_cr), 0)"
        "   + coalesce(sum(case j.dbcr when 'DB' then j.valoare else -j.valoare end), 0) as sold"
        "  from conta_deschidere d join data_list p on d.data_deschidere <= p.data_incep"
        "  left join conta_sold_initial o on (o.conts, o.conta, o.moneda) = (d.conts, d.conta, d.moneda)"
        "  left join jurnal j on (j.conts, j.conta, j.moneda) = (d.conts, d.conta, d.moneda)"
        "   and j.data_reg_jurnal < p.data_incep"
        "  group by d.conts, d.conta, d.moneda) e on (e.conts, e.conta, e.moneda) = (v.conts, v.conta, v.moneda)"
        " where v.conts is null or e.conts is null or v.sold_db - v.sold_cr <> e.sold";
    db::Connection check("check");
    scratch.configureAsAdministrator(check);
    const auto none = [&](const std::string& sql, const std::string& what) {
        EXPECT_EQ(check.exec(sql).text(0, 0), "0") << what;
    };
    for (const auto& [from, to] : {std::pair{"2025-02-01", "2025-04-30"}, {"2025-02-11", "2025-03-20"}, {"2025-01-01", ""}}) {
        data.period(from, to);
        none(sameCounts, std::string("counts from ") + from);
        none(sameOpenings, std::string("opening balances at ") + from);
    }
    scratch.exec("truncate jurnal");
    none(sameCounts, "counts after truncate");
    none(sameOpenings, "opening balances after truncate");
}

// Rows tied on the five ordering keys come in the same order at every search,
// also after the server has moved them around in its table.
TEST_F(LedgerEquivalence, TiedRowsKeepTheirOrder)
{
    generate({"4111"}, {});
    addTies("4111");
    data.period("2025-03-01", "2025-03-31");
    product.run("4111");
    const std::vector<Values> first = fetched(product.dsFisaContAnalitic);
    scratch.exec("update jurnal set explicatie = explicatie where nr_doc = 'T1' and dbcr = 'DB'");
    scratch.exec("vacuum full jurnal");
    product.run("4111");
    const std::vector<Values> second = fetched(product.dsFisaContAnalitic);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "row " << i << "\n  first  " << show(first[i]) << "\n  second " << show(second[i]);
    // Within the tie of three, the order goes by the amounts, debits first.
    std::vector<std::string> tie;
    for (const ledgertest::Row& r : ledgertest::rowsOf(product.dsFisaContAnalitic))
        if (r.text("nr_doc") == "T1")
            tie.push_back(r.text("valoare_db") + "/" + r.text("valoare_cr"));
    EXPECT_EQ(tie, (std::vector<std::string>{"3.25/", "10/", "/20.5"}));
}

} // namespace
