// A stop whose cancel request cannot get a thread of its own (the system has
// none to spare) still ends the statement, and leaves no cancel outstanding:
// the next stop sends one.
//
// This program replaces the C library's pthread_create, so that thread
// starts can be refused while a statement runs.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {
std::atomic<bool> refuseThreads{false};
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    if (refuseThreads)
        return EAGAIN;
    using Real = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_create"));
    return real ? real(thread, attr, start, arg) : EAGAIN;
}

namespace {

using namespace std::chrono_literals;

TEST(CancelThread, RefusedThreadLeavesNoCancelOutstanding)
{
    testsupport::ScratchDatabase scratch("company_tpl", false);
    db::Connection locker("locker");
    scratch.configure(locker);
    locker.exec("begin");
    locker.exec("lock table data_list in access exclusive mode");

    db::Connection con("conUlv");
    scratch.configure(con);
    con.setSslMode(db::SslMode::Disable);
    con.connect();

    // No thread for the cancel: the statement's session is dropped after
    // the grace period, and nothing stays outstanding.
    {
        std::thread esc([&con] {
            std::this_thread::sleep_for(300ms);
            con.stop();
        });
        refuseThreads = true;
        EXPECT_THROW(con.exec("select count(*) from data_list"), db::OperationStopped);
        refuseThreads = false;
        esc.join();
        EXPECT_FALSE(con.cancelOutstanding());
        EXPECT_FALSE(con.connected());
    }
    // Threads again: the next stop sends its cancel, the server ends the
    // statement and the session stays.
    con.connect();
    {
        std::thread esc([&con] {
            std::this_thread::sleep_for(300ms);
            con.stop();
        });
        EXPECT_THROW(con.exec("select count(*) from data_list"), db::OperationStopped);
        esc.join();
        EXPECT_TRUE(con.connected()) << "the cancel was sent and answered";
    }
    locker.exec("rollback");
}

} // namespace
