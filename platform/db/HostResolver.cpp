/*
 * Resolves a host name to addresses without blocking the caller's event loop. resolveHost starts a
 * detached thread that runs lookUp, then waits in SocketWait for the wake-up's handle to become
 * readable. The thread stores its answer under the mutex and then raises the wake-up, and the
 * caller reads the answer under the same mutex.
 */
#include "HostResolver.h"

#include "dataset/DbError.h"
#include "Stopped.h"
#include "System.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace db {

namespace {

// What the look-up thread and the waiting caller share; whichever lets go
// of it last closes the wake-up that tells the caller the answer is in.
struct Lookup {
    sys::WakeUp done;
    std::mutex lock;
    sys::Addresses answer;
};

void lookUp(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& port)
{
    sys::Addresses answer = sys::lookUpAddresses(host, port);
    {
        std::lock_guard<std::mutex> g(lookup->lock);
        lookup->answer = std::move(answer);
    }
    lookup->done.raise();
}

} // namespace

bool isNumericAddress(const std::string& host)
{
    return sys::isNumericAddress(host);
}

std::vector<std::string> resolveHost(const std::string& host, int port, SocketWait& wait,
                                     std::optional<SocketWait::Clock::time_point> deadline)
{
    if (isNumericAddress(host))
        return {host};
    std::shared_ptr<Lookup> lookup;
    try {
        lookup = std::make_shared<Lookup>();
    } catch (const std::runtime_error& e) {
        throw DbError("could not translate host name \"" + host + "\" to address: " + e.what());
    }
    // The thread holds its own copy of the shared pointer, so a caller that leaves early on a stop
    // or timeout keeps the Lookup alive until the look-up finishes.
    std::thread([lookup, host, port = std::to_string(port)] { lookUp(lookup, host, port); }).detach();
    const SocketWait::Result waited = wait.wait(lookup->done.handle(), true, false, deadline);
    if (waited == SocketWait::Result::Stopped)
        throw operationStopped();
    if (waited == SocketWait::Result::TimedOut)
        throw DbError("could not translate host name \"" + host + "\" to address: timeout expired");
    // Past the stop and timeout checks, the wait ended on the wake-up, so lookUp has already
    // stored its answer; the lock pairs with the one taken there.
    std::lock_guard<std::mutex> g(lookup->lock);
    if (!lookup->answer.error.empty())
        throw DbError("could not translate host name \"" + host + "\" to address: " + lookup->answer.error);
    return lookup->answer.list;
}

} // namespace db
