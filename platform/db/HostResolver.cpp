#include "HostResolver.h"

#include "dataset/DbError.h"
#include "Stopped.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace db {

namespace {

// What the look-up thread and the waiting caller share; whichever lets go
// of it last closes the pipe that tells the caller the answer is in.
struct Lookup {
    int pipe[2] = {-1, -1};
    std::mutex lock;
    std::vector<std::string> addresses;
    std::string error;

    ~Lookup()
    {
        for (int fd : pipe)
            if (fd >= 0)
                close(fd);
    }
};

std::string addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = address->sa_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    return inet_ntop(address->sa_family, raw, text, sizeof text) ? text : "";
}

void lookUp(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    {
        std::lock_guard<std::mutex> g(lookup->lock);
        if (rc != 0) {
            lookup->error = gai_strerror(rc);
        } else {
            for (const addrinfo* a = found; a; a = a->ai_next) {
                if (a->ai_family != AF_INET && a->ai_family != AF_INET6)
                    continue;
                const std::string text = addressText(a->ai_addr);
                if (!text.empty() && std::find(lookup->addresses.begin(), lookup->addresses.end(), text)
                        == lookup->addresses.end())
                    lookup->addresses.push_back(text);
            }
            if (lookup->addresses.empty())
                lookup->error = "no network address";
        }
    }
    if (found)
        freeaddrinfo(found);
    const char done = 1;
    [[maybe_unused]] const auto written = write(lookup->pipe[1], &done, 1);
}

} // namespace

bool isNumericAddress(const std::string& host)
{
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::vector<std::string> resolveHost(const std::string& host, int port, SocketWait& wait,
                                     std::optional<SocketWait::Clock::time_point> deadline)
{
    if (isNumericAddress(host))
        return {host};
    auto lookup = std::make_shared<Lookup>();
    if (pipe2(lookup->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw DbError("could not translate host name \"" + host + "\" to address: no pipe for the look-up");
    std::thread([lookup, host, port = std::to_string(port)] { lookUp(lookup, host, port); }).detach();
    const SocketWait::Result waited = wait.wait(lookup->pipe[0], true, false, deadline);
    if (waited == SocketWait::Result::Stopped)
        throw operationStopped();
    if (waited == SocketWait::Result::TimedOut)
        throw DbError("could not translate host name \"" + host + "\" to address: timeout expired");
    std::lock_guard<std::mutex> g(lookup->lock);
    if (!lookup->error.empty())
        throw DbError("could not translate host name \"" + host + "\" to address: " + lookup->error);
    return lookup->addresses;
}

} // namespace db
