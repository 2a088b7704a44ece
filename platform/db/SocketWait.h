#pragma once

#include <atomic>
#include <chrono>
#include <optional>

class QEventLoop;

namespace db {

// How a connection waits for its socket. On the thread that runs the
// application's event loop the wait is a nested event loop: windows keep
// repainting, timers fire and an input handler may ask the wait to stop.
// Elsewhere (a program without an event loop) it simply polls the socket.
class SocketWait {
public:
    using Clock = std::chrono::steady_clock;
    enum class Result { Ready, TimedOut, Stopped };

    SocketWait() = default;
    SocketWait(const SocketWait&) = delete;
    SocketWait& operator=(const SocketWait&) = delete;

    // Returns when the socket is readable (read) or writable (write), at the
    // deadline, or when stop() was called. A stop asked for earlier returns
    // at once. An event loop left from outside (the program quitting) counts
    // as stopped, since nothing would wake the wait again.
    Result wait(int socket, bool read, bool write, std::optional<Clock::time_point> deadline = std::nullopt);

    // Lets the event loop handle what is pending (painting, timers, input)
    // between two pieces of work that do not wait.
    void yield();

    void stop();
    bool stopRequested() const { return stop_; }
    void clearStop() { stop_ = false; }

private:
    Result poll(int socket, bool read, bool write, std::optional<Clock::time_point> deadline);

    std::atomic<bool> stop_ = false;
    QEventLoop* loop_ = nullptr;
};

} // namespace db
