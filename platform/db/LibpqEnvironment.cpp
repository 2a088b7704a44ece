#include "LibpqEnvironment.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace db {

void ignoreLibpqEnvironment()
{
    std::vector<std::string> names;
    for (char** env = environ; env && *env; ++env) {
        const std::string_view entry(*env);
        if (entry.size() > 2 && entry.substr(0, 2) == "PG") {
            const auto eq = entry.find('=');
            names.emplace_back(entry.substr(0, eq));
        }
    }
    for (const auto& name : names)
        unsetenv(name.c_str());
    for (const char* name : {"OPENSSL_CONF", "OPENSSL_MODULES", "OPENSSL_ENGINES", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        unsetenv(name);
}

} // namespace db
