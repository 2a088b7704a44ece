// Calls that wait in the event loop: timers keep firing, stop() ends a
// statement or a connection attempt, a second call is refused meanwhile, and
// a session the server ends mid-statement gives its error.
#include "PgFixture.h"
#include "SilentListener.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

class ConnectionWait : public ::testing::Test {
protected:
    // One QCoreApplication serves the whole suite, so QTimer callbacks have an event loop to run
    // in while a call waits; argc and argv are static because the application keeps referring to
    // them after construction.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "db_wait_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    // Runs action at `ms` while the test's call waits.
    static void at(int ms, std::function<void()> action) { QTimer::singleShot(ms, std::move(action)); }
};

TEST_F(ConnectionWait, StopCancelsAStatementAndKeepsTheSession)
{
    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    con.connect();
    const int pid = con.backendPid();
    int ticks = 0;
    QTimer ticker;
    // At 10 ms a tick, about 30 ticks fit before the stop at 300 ms, so more than 10 shows the
    // statement did not block the loop.
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    at(300, [&con] { con.stop(); });
    const auto start = Clock::now();
    EXPECT_THROW(con.exec("select pg_sleep(30)"), db::OperationStopped);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "hang guard";
    EXPECT_GT(ticks, 10) << "the event loop ran while the statement waited";
    ASSERT_TRUE(con.connected()) << "a cancel the server confirmed keeps the session";
    // The same backend pid shows the session survived rather than being replaced by a reconnect.
    EXPECT_EQ(con.backendPid(), pid);
    EXPECT_EQ(con.exec("select 7").text(0, 0), "7");
    con.stop(); // no call runs: nothing happens
    EXPECT_EQ(con.exec("select 8").text(0, 0), "8");
}

TEST_F(ConnectionWait, ACallWhileAnotherWaitsIsRefused)
{
    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    std::string nested, disconnecting;
    // Runs inside the event loop while the outer exec waits on pg_sleep, so both the nested exec
    // and disconnect must be refused without disturbing the outer call, which still returns done.
    at(100, [&] {
        try {
            con.exec("select 1");
        } catch (const db::DbError& e) {
            nested = e.what();
        }
        try {
            con.disconnect();
        } catch (const db::DbError& e) {
            disconnecting = e.what();
        }
    });
    EXPECT_EQ(con.exec("select pg_sleep(0.5)::text || 'done'").text(0, 0), "done");
    EXPECT_NE(nested.find("busy with another operation"), std::string::npos) << nested;
    EXPECT_NE(disconnecting.find("busy with another operation"), std::string::npos) << disconnecting;
    // After both refusals the outer call's session is still open.
    EXPECT_TRUE(con.connected());
}

TEST_F(ConnectionWait, StopLeavesAConnectionAttemptThatHangs)
{
    // Listens but never accepts: the attempt waits for a greeting that never comes.
    const testsupport::SilentListener silent;

    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    con.setPort(silent.port());
    // Fifteen seconds is far beyond the stop at 300 ms and the 10 s guard, so only stop can have
    // ended the attempt in time.
    con.setConnectTimeoutSeconds(15);
    at(300, [&con] { con.stop(); });
    const auto start = Clock::now();
    EXPECT_THROW(con.connect(), db::OperationStopped);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "stopped long before the 15 s time-out";
    EXPECT_FALSE(con.connected());
}

TEST_F(ConnectionWait, SessionEndedByTheServerMidStatementGivesItsError)
{
    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    con.connect();
    const int pid = con.backendPid();
    // admin is a separate Connection made inside the callback, so it is not refused as busy the
    // way a second call on con would be.
    at(300, [pid] {
        db::Connection admin("admin");
        testsupport::configure(admin, "ulv_mob");
        admin.exec("select pg_terminate_backend($1)", {std::to_string(pid)});
    });
    try {
        con.exec("select pg_sleep(30)");
        ADD_FAILURE() << "the statement outlived its session";
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("terminating connection"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(con.connected());
    EXPECT_EQ(con.exec("select 9").text(0, 0), "9") << "the next call reconnects";
}

} // namespace
