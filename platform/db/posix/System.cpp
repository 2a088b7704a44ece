// The connection layer's system calls on POSIX systems (see System.h).
#include "db/System.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

// The process's NAME=value strings, ended by a null pointer; environmentNames walks it.
extern char** environ;

namespace db::sys {

namespace {

// Anything not AF_INET6 is read as IPv4, so callers filter families first; empty when inet_ntop
// fails.
std::string addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = address->sa_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    return inet_ntop(address->sa_family, raw, text, sizeof text) ? text : "";
}

} // namespace

bool waitForSocket(int socket, bool read, bool write, int milliseconds)
{
    pollfd fd{socket, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    // poll gives the ready count, 0 on timeout, -1 on error. Errors other than EINTR count as
    // ready so libpq reads the socket and reports them; POLLERR and POLLHUP come back even when
    // not asked for.
    const int n = ::poll(&fd, 1, milliseconds);
    return n > 0 || (n < 0 && errno != EINTR);
}

WakeUp::WakeUp()
{
    int ends[2];
    // Close-on-exec keeps the ends out of programs this one starts; non-blocking keeps raise()
    // from stalling on a full pipe.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe for the look-up");
    ends_[0] = ends[0];
    ends_[1] = ends[1];
}

WakeUp::~WakeUp()
{
    for (long long fd : ends_)
        if (fd >= 0)
            close(static_cast<int>(fd));
}

int WakeUp::handle() const { return static_cast<int>(ends_[0]); }

void WakeUp::raise()
{
    const char done = 1;
    // A failed write, such as on a full pipe, leaves the reading end readable all the same.
    [[maybe_unused]] const auto written = write(static_cast<int>(ends_[1]), &done, 1);
}

Addresses lookUpAddresses(const std::string& host, const std::string& port)
{
    Addresses result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only families the machine has an address configured for are returned.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        result.error = gai_strerror(rc);
    } else {
        for (const addrinfo* a = found; a; a = a->ai_next) {
            if (a->ai_family != AF_INET && a->ai_family != AF_INET6)
                continue;
            const std::string text = addressText(a->ai_addr);
            if (!text.empty() && std::find(result.list.begin(), result.list.end(), text) == result.list.end())
                result.list.push_back(text);
        }
        // A lookup whose entries were all non-IP or unformattable is still reported as failed.
        if (result.list.empty())
            result.error = "no network address";
    }
    if (found)
        freeaddrinfo(found);
    return result;
}

bool isNumericAddress(const std::string& host)
{
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

void blockBrokenPipeSignal()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Changes only the calling thread's signal mask.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

std::vector<std::string> environmentNames()
{
    std::vector<std::string> names;
    for (char** env = environ; env && *env; ++env) {
        const std::string_view entry(*env);
        // An entry without '=' gives npos, so the whole entry becomes the name.
        names.emplace_back(entry.substr(0, entry.find('=')));
    }
    return names;
}

bool environmentNamesIgnoreCase() { return false; }

void removeEnvironmentVariable(const std::string& name) { unsetenv(name.c_str()); }

std::string fileNameForLibpq(const std::string& path) { return path; }

} // namespace db::sys
