// A host name is looked up off the caller's wait: a resolver that never
// answers is left by a stop or by the connection's time-out while the event
// loop keeps running, and a name that resolves connects by its addresses,
// each tried in turn.
//
// The resolver is replaced at the C library's boundary: this program
// defines getaddrinfo itself, which the dynamic linker prefers to the C
// library's, holds every look-up of one name for good, and hands the others
// on to the C library.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <QCoreApplication>
#include <QTimer>

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

const char* const kSilentName = "resolver-never-answers.example";
std::atomic<int> silentLookups = 0;

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res)
{
    if (node && std::string(node) == kSilentName) {
        ++silentLookups;
        for (;;)
            pause();
    }
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

namespace {

using Clock = std::chrono::steady_clock;

class Resolver : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "db_resolver_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
};

TEST_F(Resolver, AResolverThatNeverAnswersIsLeftByAStopOrTheTimeOut)
{
    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    con.setServer(kSilentName);
    con.setConnectTimeoutSeconds(30);
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    QTimer::singleShot(300, [&con] { con.stop(); });
    auto start = Clock::now();
    EXPECT_THROW(con.connect(), db::OperationStopped);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "hang guard";
    EXPECT_GT(ticks, 10) << "the event loop ran while the name was looked up";
    EXPECT_EQ(silentLookups, 1);

    con.setConnectTimeoutSeconds(2);
    start = Clock::now();
    try {
        con.exec("select 1");
        ADD_FAILURE() << "connected to a name without an address";
    } catch (const db::OperationStopped&) {
        ADD_FAILURE() << "a time-out is no stop";
    } catch (const db::DbError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("could not translate host name \"") + kSilentName + "\" to address: timeout expired");
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Resolver, ANameConnectsByItsAddressesAndAnUnknownOneSaysSo)
{
    db::Connection con("conUlv");
    testsupport::configure(con, "ulv_mob");
    // localhost may give ::1 first, where the server does not listen: the
    // next address is tried.
    con.setServer("localhost");
    con.setSslMode(db::SslMode::Prefer);
    EXPECT_EQ(con.exec("select inet_server_addr()::text").text(0, 0), "127.0.0.1/32");

    con.setServer("no-such-host.invalid");
    try {
        con.connect();
        ADD_FAILURE() << "connected to an unknown name";
    } catch (const db::DbError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("could not translate host name \"no-such-host.invalid\" to address: ", 0), 0u)
            << e.what();
    }
}

} // namespace
