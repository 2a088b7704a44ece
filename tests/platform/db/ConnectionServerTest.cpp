// Connections against the fixture's two servers: disconnected mode, TLS
// modes, time-outs and an environment that tries to steer libpq elsewhere.
#include "PgFixture.h"
#include "SilentListener.h"

#include "db/Connection.h"
#include "dataset/DbError.h"
#include "db/LibpqEnvironment.h"
#include "db/NoticeLog.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

using db::FieldKind;

// Sessions of the test account on the database, seen from another connection.
int sessionsOn(const std::string& database)
{
    // The watcher connects to postgres and leaves out its own backend by pid, so the count covers
    // only other sessions on the database; the integer cast matches the Integer field declared for
    // n.
    db::Connection watcher("watcher");
    testsupport::configure(watcher, "postgres");
    db::Query q("dsSessions", &watcher);
    q.setSql(std::string("select count(*)::integer as n from pg_stat_activity where datname = :pDb and pid <> pg_backend_pid()"));
    q.addField({"n", FieldKind::Integer});
    q.setParam("pDb", database);
    q.open();
    return static_cast<int>(q.asInteger("n"));
}


// A server that floods the session with long notices full of terminal
// escapes reaches the log at its bounded rate, each line cut and clean,
// and the statement's result all the same.
TEST(Connection, NoticesGoThroughTheNoticeLog)
{
    testsupport::ScratchDatabase scratch;
    std::vector<std::string> lines;
    // The sink captures lines by reference, so it is swapped for one that drops everything before
    // the test ends; otherwise later notices would be written into a vector that no longer exists.
    db::NoticeLog::shared().setSink([&](std::string_view line) { lines.emplace_back(line); });
    db::Connection con("conUlv");
    scratch.configure(con);
    // 20000 notices within one statement, each with a screen-clearing escape, a title escape ended
    // by a bell byte and 1000 repeated letters.
    const db::PgResult res = con.exec("do $$ begin for i in 1..20000 loop"
                                      " raise notice '%', E'\\x1b[2J\\x1b]0;title\\x07' || repeat('n', 1000);"
                                      " end loop; end $$");
    db::NoticeLog::shared().setSink([](std::string_view) {});
    EXPECT_TRUE(res);
    ASSERT_GE(lines.size(), 1u);
    // At least one line shows the notices reached the sink at all; fewer than 100 out of 20000
    // shows the rate limit held.
    EXPECT_LT(lines.size(), 100u);
    for (const std::string& line : lines) {
        // The 100 bytes over kMaxBytes leave room for a prefix such as the count of notices not
        // shown.
        EXPECT_LE(line.size(), 100 + db::NoticeLog::kMaxBytes);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
        EXPECT_EQ(line.find('\x07'), std::string::npos);
    }
}

TEST(Connection, DisconnectedModeHoldsNoSessionBetweenOperations)
{
    testsupport::ScratchDatabase scratch;
    scratch.exec("create table t (a integer); insert into t values (1), (2);");
    db::Connection con("conUlv");
    scratch.configure(con);
    // Set before any use, so the very first open also runs in disconnected mode.
    con.setDisconnected(true);
    db::Query q("dsT", &con);
    q.setSql(std::string("select a from t order by a"));
    q.addField({"a", FieldKind::Integer});
    EXPECT_FALSE(con.connected()) << "connects on demand only";
    q.open();
    EXPECT_FALSE(con.connected());
    // Zero means the session open used was closed once its rows were read, not merely left idle.
    EXPECT_EQ(sessionsOn(scratch.name()), 0);
    EXPECT_EQ(q.recordCount(), 2) << "rows stay while the connection is closed";
    scratch.exec("insert into t values (3)");
    q.refresh();
    EXPECT_EQ(q.recordCount(), 3) << "the next operation reconnects by itself";
    EXPECT_EQ(sessionsOn(scratch.name()), 0);

    // Switching the mode off for the same query makes the next refresh keep its session, which the
    // count of one confirms.
    con.setDisconnected(false);
    q.refresh();
    EXPECT_TRUE(con.connected());
    EXPECT_EQ(sessionsOn(scratch.name()), 1) << "without disconnected mode the session stays";
    con.setDatabase("postgres");
    EXPECT_FALSE(con.connected()) << "pointing elsewhere closes the open session";
}

TEST(Connection, SslModesAgainstServersWithAndWithoutTls)
{
    // Opens a query on the chosen server in the given mode and returns what the server reports in
    // this backend's pg_stat_ssl row, after checking that usesSsl on the client agrees with it.
    auto sslInUse = [](bool tlsServer, db::SslMode mode) {
        db::Connection con("conUlvMob");
        testsupport::configure(con, "ulv_mob", tlsServer);
        con.setSslMode(mode);
        db::Query q("dsSsl", &con);
        q.setSql(std::string("select ssl from pg_stat_ssl where pid = pg_backend_pid()"));
        q.addField({"ssl", FieldKind::Boolean});
        q.open();
        EXPECT_EQ(con.usesSsl(), std::get<bool>(q.value("ssl")));
        return std::get<bool>(q.value("ssl"));
    };
    EXPECT_TRUE(sslInUse(true, db::SslMode::Require));
    EXPECT_TRUE(sslInUse(true, db::SslMode::Prefer));
    // Prefer falls back to plain text against the server without TLS, while Disable stays plain
    // even where TLS is offered.
    EXPECT_FALSE(sslInUse(false, db::SslMode::Prefer));
    EXPECT_FALSE(sslInUse(true, db::SslMode::Disable));
    try {
        // Require against the server without TLS must fail in connect, with the message that the
        // server does not support SSL.
        sslInUse(false, db::SslMode::Require);
        ADD_FAILURE() << "require connected to a server without TLS";
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("does not support SSL"), std::string::npos) << e.what();
    }
}

TEST(Connection, WrongPasswordAndMissingDatabaseCarryTheServerMessage)
{
    db::Connection con("conUlv");
    // Both failures must come from connect itself, and each message is matched on the server's own
    // wording.
    testsupport::configure(con, "no_such_db");
    try {
        con.connect();
        ADD_FAILURE();
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("database \"no_such_db\" does not exist"), std::string::npos) << e.what();
    }
    // The same Connection is reconfigured for the second case, so a failed connect must leave it
    // usable.
    testsupport::configure(con, "ulv_mob");
    con.setPassword("wrong");
    try {
        con.connect();
        ADD_FAILURE();
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("password authentication failed"), std::string::npos) << e.what();
    }
}

TEST(Connection, ServerThatNeverAnswersFailsAtTheTimeout)
{
    // A socket that listens but never accepts: the TCP handshake completes
    // and the server's greeting never comes.
    const testsupport::SilentListener silent;

    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    con.setPort(silent.port());
    // Two seconds is the only thing that can end this attempt, since the greeting never arrives.
    con.setConnectTimeoutSeconds(2);
    const auto start = std::chrono::steady_clock::now();
    try {
        con.connect();
        ADD_FAILURE() << "connected to a silent server";
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("timeout"), std::string::npos) << e.what();
    }
    // A hang guard, not a measurement: without the time-out libpq would wait forever.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(Connection, RefusedPortFailsWithLibpqMessage)
{
    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    // An explicit loopback address replaces whatever server configure set, so the attempt goes to
    // this machine over TCP.
    con.setServer("127.0.0.1");
    con.setPort(1); // nothing listens on port 1
    try {
        con.connect();
        ADD_FAILURE();
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("Connection refused"), std::string::npos) << e.what();
    }
}

TEST(Connection, HostileEnvironmentChangesNothing)
{
    // Each variable, if libpq read it, would change where or how the session is made: another
    // host, port, user and database, a certificate check the servers cannot pass, a
    // one-millisecond statement time-out, another date style, time zone and client encoding.
    setenv("PGHOST", "203.0.113.1", 1);
    setenv("PGHOSTADDR", "203.0.113.1", 1);
    setenv("PGPORT", "1", 1);
    setenv("PGUSER", "postgres", 1);
    setenv("PGDATABASE", "template1", 1);
    setenv("PGSSLMODE", "verify-full", 1);
    setenv("PGOPTIONS", "-c search_path=nowhere -c statement_timeout=1", 1);
    setenv("PGDATESTYLE", "SQL, DMY", 1);
    setenv("PGTZ", "Pacific/Kiritimati", 1);
    setenv("PGCLIENTENCODING", "LATIN1", 1);
    // What the program does once at start-up.
    db::ignoreLibpqEnvironment();
    // Only PGHOST is checked directly; the query below shows that none of the others took effect.
    EXPECT_EQ(std::getenv("PGHOST"), nullptr);

    testsupport::ScratchDatabase scratch;
    scratch.exec("create table t (d date, x double precision, s text);"
                 "insert into t values ('2025-03-31', 1.5, 'ș');");
    db::Connection con("conUlv");
    scratch.configure(con);
    con.setSslMode(db::SslMode::Prefer);
    db::Query q("dsT", &con);
    // Each column answers for one variable: pg_sleep(0.01) would outlast statement_timeout=1, sp
    // would be nowhere, u and db would be postgres and template1, and d and s exercise the date
    // style and encoding. slept has no declared field, so it is fetched but not bound.
    q.setSql(std::string("select d, x, s, current_user::text as u, current_database()::text as db,"
                         " current_setting('search_path') as sp, pg_sleep(0.01)::text as slept from t"));
    q.addField({"d", FieldKind::Date});
    q.addField({"x", FieldKind::Float});
    q.addField({"s", FieldKind::WideMemo});
    q.addField({"u", FieldKind::WideMemo});
    q.addField({"db", FieldKind::WideMemo});
    q.addField({"sp", FieldKind::WideMemo});
    q.open();
    EXPECT_EQ(std::get<db::Date>(q.value("d")), db::dateFromCivil(2025, 3, 31));
    EXPECT_EQ(q.asFloat("x"), 1.5);
    EXPECT_EQ(q.asString("s"), "ș");
    EXPECT_EQ(q.asString("u"), "ulv");
    EXPECT_EQ(q.asString("db"), scratch.name());
    // The server's default search_path, so the search_path in PGOPTIONS never reached the session.
    EXPECT_EQ(q.asString("sp"), "\"$user\", public");
}

} // namespace
