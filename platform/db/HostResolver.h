#pragma once

#include "SocketWait.h"

#include <optional>
#include <string>
#include <vector>

namespace db {

// The network addresses of a host name, looked up on a thread of its own
// while the caller waits in its SocketWait: the window keeps painting, a
// stop ends the wait at once, and so does the deadline. A resolver that
// never answers keeps only that thread waiting. A numeric address is its
// own answer, without a look-up.
//
// Throws OperationStopped when stopped, and DbError with libpq's wording
// ("could not translate host name ...") when the name has no address or
// the deadline passes first.
std::vector<std::string> resolveHost(const std::string& host, int port, SocketWait& wait,
                                     std::optional<SocketWait::Clock::time_point> deadline);

// Whether a host text is an IPv4 or IPv6 address rather than a name.
bool isNumericAddress(const std::string& host);

} // namespace db
