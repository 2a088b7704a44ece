#include "LibpqEnvironment.h"

#include "System.h"

#include <string>
#include <string_view>

namespace db {

namespace {

// libpq reads PGHOST, PGSSLMODE and the like by name; where the system
// compares names ignoring letter case, "pgHost" is the same variable.
bool isLibpqVariable(std::string_view name, bool ignoreCase)
{
    if (name.size() < 2)
        return false;
    if (!ignoreCase)
        return name.substr(0, 2) == "PG";
    return (name[0] == 'P' || name[0] == 'p') && (name[1] == 'G' || name[1] == 'g');
}

} // namespace

void ignoreLibpqEnvironment()
{
    const bool ignoreCase = sys::environmentNamesIgnoreCase();
    for (const std::string& name : sys::environmentNames())
        if (isLibpqVariable(name, ignoreCase))
            sys::removeEnvironmentVariable(name);
    for (const char* name : {"OPENSSL_CONF", "OPENSSL_MODULES", "OPENSSL_ENGINES", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        sys::removeEnvironmentVariable(name);
}

} // namespace db
