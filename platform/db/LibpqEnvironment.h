#pragma once

namespace db {

// libpq falls back on PG* environment variables for every setting that is
// not given (hostaddr, service files, client certificates, DateStyle, time
// zone, GEQO ...), and an empty value given explicitly counts as not given;
// some of them (PGDATESTYLE, PGTZ) even override what a connection asks for.
// OpenSSL's own variables (another configuration file, other certificate
// stores) could widen whom a verified connection trusts. The program must
// behave the same whatever the operator's environment holds, so these
// variables are removed from the process once, at start-up, before any
// thread exists that could read the environment meanwhile.
void ignoreLibpqEnvironment();

} // namespace db
