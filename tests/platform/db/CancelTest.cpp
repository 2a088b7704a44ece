// A stop sends the server one cancel request at a time: when the server
// never answers a cancel, further stops of the same connection do not each
// leave one more thread waiting for it.
//
// The server is reached through a small proxy of the test's own that
// passes sessions through and swallows cancel requests: it keeps their
// connections open and never answers, as a server that hangs while its
// sessions still run.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Binds to port 0 on loopback so the system picks a free port, then reads that port back with
// getsockname; any failing step throws.
int listenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port = ntohs(addr.sin_port);
    return fd;
}

int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot reach the server");
    return fd;
}

// read may return fewer bytes than asked, so it loops until n are in; end of stream or an error
// gives false.
bool readExactly(int fd, char* buffer, std::size_t n)
{
    for (std::size_t got = 0; got < n;) {
        const ssize_t r = read(fd, buffer + got, n - got);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// Sits between a connection and the server: each accepted connection's first 8 bytes decide its
// fate. A cancel request is kept open and never answered; anything else is relayed both ways by
// its own pump thread.
class CancelSwallowingProxy {
public:
    explicit CancelSwallowingProxy(int upstreamPort) : upstream_(upstreamPort)
    {
        listener_ = listenOnLoopback(port_);
        accepter_ = std::thread([this] { acceptLoop(); });
    }
    // Setting the flag and shutting the listener makes the blocked accept return and the accept
    // thread end; the pumps are joined only after that, so nothing adds to pumps_ while they are
    // joined.
    ~CancelSwallowingProxy()
    {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        accepter_.join();
        // The pumps see the stop within one poll; closing the swallowed
        // cancels lets the threads that wait for their answer end.
        for (std::thread& t : pumps_)
            t.join();
        for (int fd : swallowed_)
            close(fd);
    }

    int port() const { return port_; }
    // Locked because the accept thread appends to swallowed_ while the test reads it.
    int cancelsSwallowed()
    {
        std::lock_guard<std::mutex> g(lock_);
        return static_cast<int>(swallowed_.size());
    }

private:
    void acceptLoop()
    {
        while (!stopping_) {
            const int client = accept(listener_, nullptr, nullptr);
            // Fails once the destructor shuts the listener, which ends the thread.
            if (client < 0)
                return;
            // A cancel request is 16 bytes: length 16, code 80877102.
            char head[8];
            if (!readExactly(client, head, sizeof head)) {
                close(client);
                continue;
            }
            // Both words travel in network byte order, hence ntohl after copying them out.
            std::uint32_t length = 0, code = 0;
            std::memcpy(&length, head, 4);
            std::memcpy(&code, head + 4, 4);
            // Held while either vector grows, since cancelsSwallowed reads swallowed_ from the
            // test's thread.
            std::lock_guard<std::mutex> g(lock_);
            if (ntohl(length) == 16 && ntohl(code) == 80877102) {
                swallowed_.push_back(client);
                continue;
            }
            // The 8 bytes already read are copied into the thread, since head goes out of scope
            // and they must still reach the server first.
            pumps_.emplace_back([this, client, first = std::vector<char>(head, head + sizeof head)] {
                pump(client, first);
            });
        }
    }

    // Connects to the real server, replays the bytes the accept thread consumed, then relays until
    // either side closes; the 200 ms poll timeout bounds how long a stop takes to be seen.
    void pump(int client, const std::vector<char>& first)
    {
        const int server = connectTo(upstream_);
        [[maybe_unused]] auto w = write(server, first.data(), first.size());
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[16384];
        while (!stopping_) {
            if (poll(fds, 2, 200) < 0)
                break;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                // A read of zero or less, or a write that does not pass on all n bytes, ends the
                // relay in both directions.
                closed = n <= 0 || write(fds[1 - i].fd, buffer, static_cast<std::size_t>(n)) != n;
            }
            if (closed)
                break;
        }
        close(client);
        close(server);
    }

    int upstream_;
    int port_ = 0;
    int listener_ = -1;
    // Atomic because the destructor sets it while the accept and pump threads read it.
    std::atomic<bool> stopping_ = false;
    std::thread accepter_;
    std::mutex lock_;
    std::vector<std::thread> pumps_;
    std::vector<int> swallowed_;
};

// locker holds an access-exclusive lock on data_list inside an open transaction, so con's count(*)
// blocks until stopped; con reaches the server only through the proxy, which leaves each cancel
// unanswered.
TEST(Cancel, OneOutstandingCancelPerConnection)
{
    testsupport::ScratchDatabase scratch("company_tpl", false);
    CancelSwallowingProxy proxy(testsupport::fixture().plainPort);
    db::Connection locker("locker");
    scratch.configure(locker);
    locker.exec("begin");
    locker.exec("lock table data_list in access exclusive mode");

    db::Connection con("conUlv");
    scratch.configure(con);
    con.setPort(proxy.port());
    con.setSslMode(db::SslMode::Disable);
    // Three rounds, each stopping the blocked query from another thread after 300 ms; every round
    // must throw OperationStopped, end within 10 s, and leave con disconnected with its cancel
    // still outstanding.
    for (int stop = 0; stop < 3; ++stop) {
        std::thread esc([&con] {
            std::this_thread::sleep_for(300ms);
            con.stop();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(con.exec("select count(*) from data_list"), db::OperationStopped);
        esc.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the unanswered cancel drops the session";
        EXPECT_FALSE(con.connected());
        EXPECT_TRUE(con.cancelOutstanding());
    }
    EXPECT_EQ(proxy.cancelsSwallowed(), 1) << "one cancel waits for the server, not one per stop";
    // Ends the locker's transaction, which releases the lock on data_list.
    locker.exec("rollback");
}

} // namespace
