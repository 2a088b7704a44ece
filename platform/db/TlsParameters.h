#pragma once

#include "Connection.h"

#include <string>
#include <utility>
#include <vector>

namespace db {

// The libpq parameters that decide how a connection is encrypted and whom it
// trusts.
//
// Without trusted roots the connection's own SSL mode is used as it is. With
// a file of trusted root certificates (PEM) the connection is always made
// with sslmode=verify-full against those roots alone: the server's
// certificate must chain to one of them and name the host connected to. The
// password exchange is tied to that TLS session by channel binding where the
// server offers SCRAM with it, and is md5 or plain SCRAM where it does not.
// Every parameter that libpq would otherwise take
// from the user's files (~/.postgresql) or environment is given explicitly,
// so nothing on the machine can loosen this.
std::vector<std::pair<std::string, std::string>> tlsParameters(SslMode mode, const std::string& trustedRootsFile);

// libpq's message for a connection that verification refused, with a
// sentence that says what it means for the operator.
std::string explainTlsFailure(const std::string& libpqMessage);

} // namespace db
