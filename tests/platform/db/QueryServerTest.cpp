// The dataset layer against a real server: binding of declared fields,
// parameters as data, and writing a row back.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace {

using db::FieldKind;

class QueryOnServer : public testing::Test {
protected:
    // The data layer writes to tables of the test's own making, which the
    // program's account may only read: the tests connect as their owner.
    void SetUp() override
    {
        scratch.configureAsAdministrator(con);
        con.setSslMode(db::SslMode::Prefer);
    }

    // Returns the error text of a failed open, or opened, so each case is checked with one
    // comparison; on failure it also checks that the query did not stay active.
    std::string openError(db::Query& q)
    {
        try {
            q.open();
        } catch (const db::DbError& e) {
            EXPECT_FALSE(q.active()) << "a query that fails to open stays closed";
            return e.what();
        }
        return "opened";
    }

    // Declared before con, scratch is constructed first and destroyed last, so the connection into
    // it is gone before scratch itself is torn down.
    testsupport::ScratchDatabase scratch;
    db::Connection con{"conTest"};
};

TEST_F(QueryOnServer, BindsDeclaredFieldsByNameAndIgnoresOtherColumns)
{
    db::Query q("dsT", &con);
    // The statement comes as several lines, the last holding only a semicolon; fields are declared
    // in another order than the columns, and the column named ignored has no field at all.
    q.setSql(std::vector<std::string>{"select 2::smallint as small, 1.50::numeric(10,2) as num,", "  'x'::varchar(7) as code,",
                                      " 'extra' as ignored, 7::bigint as big, date '2024-02-29' as d", ";"});
    q.addField({"code", FieldKind::WideString, 7});
    q.addField({"num", FieldKind::Float});
    q.addField({"small", FieldKind::Integer});
    q.addField({"big", FieldKind::LargeInt});
    q.addField({"d", FieldKind::Date});
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString("code"), "x");
    EXPECT_EQ(q.asFloat("num"), 1.5);
    EXPECT_EQ(q.asInteger("small"), 2);
    EXPECT_EQ(q.asInteger("big"), 7);
    EXPECT_EQ(std::get<db::Date>(q.value("d")), db::dateFromCivil(2024, 2, 29));
    // A column without a declared field cannot be reached by name, even though the statement
    // returned it.
    EXPECT_THROW(q.asString("ignored"), db::DbError);
}

TEST_F(QueryOnServer, BindingErrorsNameTheDatasetAndTheColumn)
{
    // The view's union of varchar(7) with varchar(10) loses the length, so its column reports as
    // WideMemo rather than a sized WideString.
    scratch.exec("create table t (tip_doc varchar(7), gln varchar(13), n bigint);"
                 "create view v as select tip_doc from t union all select cast(null as varchar(10));");
    struct Case { const char* sql; db::FieldDef field; const char* message; };
    const Case cases[] = {
        {"select tip_doc from t", {"gln", FieldKind::WideString, 13}, "dsEu: Field 'gln' not found"},
        {"select tip_doc from v", {"tip_doc", FieldKind::WideString, 7},
         "dsEu: Type mismatch for field 'tip_doc', expecting: WideString actual: WideMemo"},
        {"select n from t", {"n", FieldKind::Integer}, "dsEu: Type mismatch for field 'n', expecting: Integer actual: LargeInt"},
        {"select 'a'::text as n", {"n", FieldKind::WideString, 10},
         "dsEu: Type mismatch for field 'n', expecting: WideString actual: WideMemo"},
    };
    for (const Case& c : cases) {
        db::Query q("dsEu", &con);
        q.setSql(std::string(c.sql));
        q.addField(c.field);
        EXPECT_EQ(openError(q), c.message) << c.sql;
    }
}

TEST_F(QueryOnServer, ParametersReachTheServerAsData)
{
    scratch.exec("create table names (v text);");
    // Quotes, backslashes, statement-like text, non-ASCII letters, a newline, the empty string and
    // texts that look like other placeholders must all be stored and matched exactly as given.
    const std::string hostile[] = {"O'Brien", "back\\slash\\", "a; drop table names; --", "' or '1'='1",
                                   "ăâîșț ĂÂÎȘȚ €", ":pOther", "$1", "line\nbreak", ""};
    db::Query insert("dsIns", &con);
    insert.setSql(std::string("insert into names values (:pV) returning v"));
    insert.addField({"v", FieldKind::WideMemo});
    for (const std::string& text : hostile) {
        // Each run needs close first; the new value of pV is used by the next open.
        insert.close();
        insert.setParam("pV", text);
        insert.open();
        EXPECT_EQ(insert.asString("v"), text);
    }
    db::Query q("dsQ", &con);
    q.setSql(std::vector<std::string>{"select count(*)::integer as n from names", "where v = :pV", ";"});
    q.addField({"n", FieldKind::Integer});
    for (const std::string& text : hostile) {
        q.close();
        q.setParam("pV", text);
        q.open();
        EXPECT_EQ(q.asInteger("n"), 1) << text;
    }
    // Setting a parameter the statement does not name is an error, not silently ignored.
    EXPECT_THROW(q.setParam("pMissing", "x"), db::DbError);
}

TEST_F(QueryOnServer, ErrorHalfWayThroughTheRowsKeepsThePreviousRowsAndTheSession)
{
    scratch.exec("create table t (a integer); insert into t values (4), (2), (1);");
    db::Query q("dsQ", &con);
    // Integer division in descending order of a: 10/4 = 2, 10/2 = 5, 10/1 = 10; once 0 is added it
    // sorts last, so three rows arrive before the division fails.
    q.setSql(std::string("select (10 / a)::integer as q from t order by a desc"));
    q.addField({"q", FieldKind::Integer});
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    // Rows come before the failing one: the server fails while streaming.
    scratch.exec("insert into t values (0)");
    try {
        q.refresh();
        ADD_FAILURE() << "division by zero went unnoticed";
    } catch (const db::DbError& e) {
        EXPECT_STREQ(e.what(), "division by zero");
        EXPECT_EQ(e.sqlState(), "22012");
    }
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 3) << "the rows before the refresh stay, none half-loaded";
    // The current row is still the first one of the earlier read, 10/4 = 2.
    EXPECT_EQ(q.asInteger("q"), 2);
    scratch.exec("delete from t where a = 0");
    q.refresh(); // the same session serves the next statement
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(QueryOnServer, CalculatedFieldsFollowTheRowsAsTheyArrive)
{
    scratch.exec("create table t (a integer); insert into t select generate_series(1, 5000);");
    db::Query q("dsQ", &con);
    q.setSql(std::string("select a from t order by a"));
    q.addField({"a", FieldKind::Integer});
    q.addField({"total", FieldKind::LargeInt, 0, false, true, true}); // no such column
    std::int64_t total = 0;
    bool failAt4000 = false;
    // Called for each row as it arrives, with its index r; column 0 holds a and column 1 the
    // running total, and resetting at r == 0 keeps a second read from adding to the first one's
    // sums.
    q.setOnCalcFields([&](db::RowStore& rows, int r) {
        if (r == 0)
            total = 0;
        if (failAt4000 && r == 4000)
            throw db::DbError("calculation refused");
        total += rows.integer(r, 0);
        rows.setInteger(r, 1, total);
    });
    q.open();
    ASSERT_EQ(q.recordCount(), 5000);
    q.last();
    // The last row's running total is 1 + 2 + ... + 5000 = 12502500.
    EXPECT_EQ(q.asInteger("total"), 5000 * 5001 / 2);
    q.refresh(); // a second read starts its sums again
    q.last();
    EXPECT_EQ(q.asInteger("total"), 5000 * 5001 / 2);

    // A calculation that fails fails the read, as a server error would.
    failAt4000 = true;
    // Row 4000 throws from the callback and the read fails with it; the previous read's 5000 rows
    // and totals are left in place.
    EXPECT_THROW(q.refresh(), db::DbError);
    EXPECT_EQ(q.recordCount(), 5000) << "the rows before the refresh stay";
    q.last();
    EXPECT_EQ(q.asInteger("total"), 5000 * 5001 / 2);

    // The program's own values have no column to go back to.
    failAt4000 = false;
    // Writing is switched on so that post gets as far as the write itself.
    q.setReadOnly(false);
    q.refresh();
    q.first();
    q.edit();
    q.setValue("a", db::Value(std::int64_t(7)));
    EXPECT_THROW(q.post(), db::DbError);
}

// A declared size is the most a field holds, counted in characters as the
// server counts them; a longer value ends the read with the field and its
// size named, and the rows read before stay.
TEST_F(QueryOnServer, ValuesLongerThanTheirDeclaredSizeAreRefused)
{
    // code is a varchar of the largest length the server allows, so only the declared size of 7
    // can refuse a value; note is text and has no size.
    scratch.exec("create table t (n integer, code varchar(10485760), pad char(7), note text);"
                 "insert into t values (1, 'ăâîșțăâ', '472', repeat('x', 1000));");
    struct Case {
        const char* value;
        bool refused;
    };
    const Case cases[] = {
        {"'1234567'", false},
        {"'ăâîșțăâ'", false}, // 7 characters in 14 bytes
        {"'12345678'", true},
        {"'ăâîșțăâî'", true},
        {"repeat('y', 10485760)", true}, // the longest a varchar column holds
    };
    for (const Case& c : cases) {
        db::Query q("dsT", &con);
        q.setSql("select n, code, pad, note from t order by n");
        q.addField({"n", FieldKind::Integer});
        q.addField({"code", FieldKind::WideString, 7});
        q.addField({"pad", FieldKind::WideString, 7});
        q.addField({"note", FieldKind::WideMemo}); // a long text has no size
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.asString("pad"), "472    ") << "char(7) arrives blank-padded, within its size";
        // Row 2 is added after the first read, so a refused value fails the refresh with the one
        // earlier row kept.
        scratch.exec("update t set code = null where n = 2; insert into t select 2, " + std::string(c.value) + ", '1', '';");
        try {
            q.refresh();
            EXPECT_FALSE(c.refused) << c.value;
            EXPECT_EQ(q.recordCount(), 2);
        } catch (const db::ResultRefused& e) {
            EXPECT_TRUE(c.refused) << c.value;
            EXPECT_STREQ(e.what(), "dsT: Field 'code' holds a value longer than its size of 7 characters (row 2).");
            EXPECT_TRUE(q.active());
            EXPECT_EQ(q.recordCount(), 1) << "the rows before the refresh stay";
        }
        // Removing row 2 returns the table to its single row for the next case.
        scratch.exec("delete from t where n = 2");
    }
}

TEST_F(QueryOnServer, AReadStopsAtItsLimitsOfRowsAndBytes)
{
    scratch.exec("create table t (n integer, note text); insert into t select g, repeat('z', 100) from generate_series(1, 50) g;");
    struct Case {
        std::int64_t rows, bytes;
        const char* message; // empty: read whole
    };
    // Fifty rows of a 100-letter note take at least 5000 bytes, over the 2000-byte limit, and 2000
    // / 1024 = 1.953 is shown as 1.95 KiB; exactly 50 rows against a limit of 50 reads whole,
    // while 49 does not.
    const Case cases[] = {
        {50, 100'000, ""},
        {49, 100'000, "dsT: The result has more than 49 rows, more than one read may hold. Narrow the search."},
        {1000, 2000, "dsT: The result takes more than 1.95 KiB, more than one read may hold. Narrow the search."},
    };
    for (const Case& c : cases) {
        db::Query q("dsT", &con);
        q.setSql("select n, note from t order by n");
        q.addField({"n", FieldKind::Integer});
        q.addField({"note", FieldKind::WideMemo});
        q.setReadLimits(c.rows, c.bytes);
        try {
            q.open();
            EXPECT_STREQ(c.message, "");
            EXPECT_EQ(q.recordCount(), 50);
        } catch (const db::ResultRefused& e) {
            EXPECT_STREQ(e.what(), c.message);
            // Unlike a refused refresh, a refused open has no earlier rows to keep, so the query
            // stays closed.
            EXPECT_FALSE(q.active());
        }
    }
    db::Query defaults("dsT", &con);
    // The defaults are 5,000,000 rows and 2^30 bytes, one GiB.
    EXPECT_EQ(defaults.readLimits().rows, 5'000'000);
    EXPECT_EQ(defaults.readLimits().bytes, std::int64_t(1) << 30);
}

TEST_F(QueryOnServer, UnsetParameterIsNull)
{
    db::Query q("dsQ", &con);
    // pV is never set, so it is sent as null and the cast to text stays null.
    q.setSql(std::string("select (:pV)::text is null as isnull"));
    q.addField({"isnull", FieldKind::Boolean});
    q.open();
    EXPECT_EQ(std::get<bool>(q.value("isnull")), true);
}

class PostOnServer : public QueryOnServer {
protected:
    void SetUp() override
    {
        QueryOnServer::SetUp();
        // The table has no primary key, and note is char(5), which pads stored values to five
        // characters.
        scratch.exec("create table period_row (data_incep date not null, data_sf date, moneda_raportare varchar(3),"
                     " curs_raportare double precision, note char(5));");
        ds.setSql(std::vector<std::string>{"select * ", "from period_row", ";"});
        // Only data_incep carries true in this position, and it is the field post refuses to leave
        // empty.
        ds.addField({"data_incep", FieldKind::Date, 0, true});
        ds.addField({"data_sf", FieldKind::Date});
        ds.addField({"moneda_raportare", FieldKind::WideString, 3});
        ds.addField({"curs_raportare", FieldKind::Float});
        ds.addField({"note", FieldKind::WideString, 5});
    }

    std::string rows()
    {
        db::Query q("dsCheck", &con);
        // concat_ws skips nulls, so a null column leaves no separator: a row with only dates and a
        // rate reads 2019-01-01|2019-01-31|0.1; rows are joined with semicolons in order of
        // data_incep.
        q.setSql(std::string("select string_agg(concat_ws('|', data_incep, data_sf, moneda_raportare, curs_raportare, note), ';'"
                             " order by data_incep) as r from period_row"));
        q.addField({"r", FieldKind::WideMemo});
        q.open();
        return q.asString("r");
    }

    void setPeriod(int m1, int m2)
    {
        ds.edit();
        ds.setValue("data_incep", db::dateFromCivil(2025, m1, 1));
        // The end is the last millisecond of day 28 in microseconds, days × 86,400,000,000 plus
        // 86,399,999,000, that is 23:59:59.999; data_sf is a date column, so rows() shows only
        // 2025-02-28.
        ds.setValue("data_sf", db::DateTime{db::dateFromCivil(2025, m2, 28).days * 86'400'000'000LL + 86'399'999'000LL});
        ds.post();
    }

    db::Query ds{"dsDataList", &con};
};

TEST_F(PostOnServer, InsertsIntoAnEmptyTableThenUpdatesThatRow)
{
    // On an empty table the first setPeriod's edit and post insert a row; after the refresh the
    // same calls update it, leaving one row.
    ds.open();
    setPeriod(1, 2);
    EXPECT_EQ(rows(), "2025-01-01|2025-02-28");
    ds.refresh();
    setPeriod(3, 3);
    EXPECT_EQ(rows(), "2025-03-01|2025-03-28");
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(PostOnServer, UpdatesExactlyTheRowThatWasReadAndKeepsItsOtherColumns)
{
    // The first two rows are identical and the third has nulls in three columns, so a write that
    // touched the wrong row or dropped a value would show in rows().
    scratch.exec("insert into period_row values ('2020-01-01', null, 'EUR', 4.9771, 'ab'),"
                 " ('2020-01-01', null, 'EUR', 4.9771, 'ab'), ('2019-01-01', '2019-01-31', null, 0.1, null);");
    ds.open();
    ds.first();
    ds.edit();
    ds.setValue("data_incep", db::dateFromCivil(2021, 5, 1));
    ds.post();
    // Two rows were identical: only one of them changed; the rest kept their values.
    EXPECT_EQ(rows(), "2019-01-01|2019-01-31|0.1;2020-01-01|EUR|4.9771|ab   ;2021-05-01|EUR|4.9771|ab   ");
}

TEST_F(PostOnServer, RefusesWhenTheRowChangedOrVanishedInBetween)
{
    scratch.exec("insert into period_row values ('2020-01-01', null, 'RON', 1, null);");
    for (const char* meddle : {"update period_row set curs_raportare = 2", "delete from period_row"}) {
        // Reopening reads the row as it is now, so the second pass starts from the value the first
        // pass's update left.
        ds.close();
        ds.open();
        scratch.exec(meddle);
        ds.edit();
        ds.setValue("data_incep", db::dateFromCivil(2030, 1, 1));
        // The row the edit was based on no longer matches the table, so post fails and nothing is
        // written.
        EXPECT_THROW(ds.post(), db::DbError) << meddle;
        EXPECT_EQ(ds.state(), db::Dataset::State::Edit) << "the edit is kept for another try";
        ds.cancel();
        EXPECT_EQ(rows().find("2030"), std::string::npos);
    }
}

TEST_F(PostOnServer, RequiredFieldIsCheckedBeforeWriting)
{
    ds.open();
    // edit on an empty table starts a new row; only data_sf is set, leaving data_incep empty.
    ds.edit();
    ds.setValue("data_sf", db::dateFromCivil(2025, 1, 31));
    try {
        ds.post();
        ADD_FAILURE() << "posted a row without its required field";
    } catch (const db::DbError& e) {
        EXPECT_STREQ(e.what(), "Field 'data_incep' must have a value");
    }
    EXPECT_EQ(rows(), "");
}

TEST_F(QueryOnServer, ReadOnlyQueryRefusesToPost)
{
    db::Query q("dsRo", &con);
    q.setSql(std::string("select 1::integer as a"));
    q.addField({"a", FieldKind::Integer});
    q.open();
    q.edit();
    // edit and setValue succeed on the computed row; only post refuses.
    q.setValue("a", std::int64_t{2});
    EXPECT_THROW(q.post(), db::DbError) << "a computed result has no table to write to";
}

} // namespace
