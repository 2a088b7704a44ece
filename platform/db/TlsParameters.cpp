#include "TlsParameters.h"

namespace db {

std::vector<std::pair<std::string, std::string>> tlsParameters(SslMode mode, const std::string& trustedRootsFile)
{
    if (trustedRootsFile.empty())
        return {{"sslmode", sslModeName(mode)}};
    return {
        {"sslmode", "verify-full"},
        {"sslrootcert", trustedRootsFile},
        // SCRAM with channel binding where the server offers it; md5 or
        // SCRAM without binding where it does not (a password kept as an md5
        // hash, as servers set up before PostgreSQL 14 keep it). Binding
        // adds nothing to a certificate that verifies: verify-full is what
        // keeps a machine in the middle out.
        {"channel_binding", "prefer"},
        {"ssl_min_protocol_version", "TLSv1.2"},
        // No client certificate of the user's is offered; the account signs
        // in with its password. Names that cannot exist keep libpq from
        // looking in ~/.postgresql.
        {"sslcert", trustedRootsFile + ".no-client-certificate"},
        {"sslkey", trustedRootsFile + ".no-client-key"},
        {"sslsni", "1"},
    };
}

std::string explainTlsFailure(const std::string& libpqMessage)
{
    if (libpqMessage.find("certificate verify failed") != std::string::npos)
        return libpqMessage
            + "\nThe server's certificate is not signed by an authority this program trusts; the connection was refused.";
    if (libpqMessage.find("does not match host name") != std::string::npos)
        return libpqMessage + "\nThe server's certificate is for another server; the connection was refused.";
    if (libpqMessage.find("channel binding") != std::string::npos)
        return libpqMessage + "\nThe server did not prove that it took part in this encrypted session; the connection was refused.";
    return libpqMessage;
}

} // namespace db
