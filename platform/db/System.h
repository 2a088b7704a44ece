#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the connection layer asks of the operating system, in one place. Each
// function has one implementation per system: posix/System.cpp and
// windows/System.cpp, of which CMake compiles the target's. Only this
// layer's own files include this header.
namespace db::sys {

// Waits at most `milliseconds` for `socket` (a descriptor on POSIX, a
// SOCKET on Windows: what PQsocket gives) to become readable or writable.
// True when it is, and when the socket is in error, which libpq then
// reports; false when the time ran out or a signal cut the wait short.
bool waitForSocket(int socket, bool read, bool write, int milliseconds);

// A wake-up from one thread to another that waits in a SocketWait: raise()
// makes handle() readable for good. A pipe on POSIX. Windows waits on
// sockets only, so there it is a connected pair of loopback sockets. Both
// ends stay open until the object goes, so that a late raise() from a
// thread whose waiter has given up writes into nothing that was reused.
class WakeUp {
public:
    // Throws std::runtime_error with a short reason when the system has
    // nothing to make it from.
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    int handle() const;
    void raise();

private:
    long long ends_[2] = {-1, -1}; // reading end first; descriptors or SOCKETs
};

// The IPv4 and IPv6 addresses of a host name for TCP, each once, in the
// resolver's order; or, when there is none, the resolver's reason. Blocks
// for as long as the resolver takes.
struct Addresses {
    std::vector<std::string> list;
    std::string error;
};
Addresses lookUpAddresses(const std::string& host, const std::string& port);

// Whether the text is an IPv4 or IPv6 address rather than a name.
bool isNumericAddress(const std::string& host);

// Keeps SIGPIPE, raised when a peer closes a socket that is written to,
// from ending the program while the calling thread writes. Nothing to do on
// Windows, which has no such signal.
void blockBrokenPipeSignal();

// The names of the process's environment variables (UTF-8), whether they
// compare ignoring letter case (Windows) or exactly (POSIX), and removing
// one: from the C runtime's copy that getenv reads and, on Windows, from
// the process's own block as well, which OpenSSL reads.
std::vector<std::string> environmentNames();
bool environmentNamesIgnoreCase();
void removeEnvironmentVariable(const std::string& name);

// A file's path (UTF-8) spelled so that libpq can open it: libpq looks at a
// file by its narrow name before OpenSSL reads it. The path itself on
// POSIX; on Windows, where narrow names are in the ANSI code page, the short
// or ANSI spelling of a path that has other characters.
std::string fileNameForLibpq(const std::string& path);

} // namespace db::sys
