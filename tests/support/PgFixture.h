#pragma once

#include "db/Connection.h"

#include <string>

namespace testsupport {

// Where the test run's PostgreSQL servers listen (tests/support/pg_fixture.sh).
struct FixtureInfo {
    std::string host;
    int tlsPort = 0;   // cluster that offers TLS
    int plainPort = 0; // cluster that refuses TLS
    int poolerPort = 0; // pgbouncer in transaction pooling mode before the plain cluster
    std::string user;      // the program's account, with the rights server/schema grants it
    std::string adminUser; // owns the databases and their objects; signs in over the local socket only
    std::string scramUser; // may only sign in, over TCP to the TLS cluster, its password (the same) kept as SCRAM
    std::string password;
    std::string caFile;      // the CA that signed the TLS cluster's certificate (for 127.0.0.1)
    std::string otherCaFile; // a CA that signed nothing of the fixture's
    std::string socketDirTls;   // the clusters' local sockets
    std::string socketDirPlain;
};

// Reads the fixture's description; throws when the test was not started by
// CTest with the "postgres" fixture.
const FixtureInfo& fixture();

// Points a connection at a database of the fixture, with the test account.
void configure(db::Connection& con, const std::string& database, bool tls = true);
// The administrator, who owns every object, over the cluster's local socket:
// for setting up a test's data.
void configureAsAdministrator(db::Connection& con, const std::string& database, bool tls = true);
// The program's account through the connection pooler: `database` must be on the plain cluster.
void configureThroughPooler(db::Connection& con, const std::string& database);

// A database of its own for one test, cloned from a template of the fixture
// ("company_tpl" holds the company schema, "ulv_mob" the directory) and
// dropped when the object goes.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const std::string& templateName = "company_tpl", bool tls = true);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& name() const { return name_; }
    int port() const;
    bool tls() const { return tls_; }
    // Runs SQL (several statements allowed) in this database, as the administrator.
    void exec(const std::string& sql);
    // A connection to this database, as the product's connections are set up.
    void configure(db::Connection& con) const { testsupport::configure(con, name_, tls_); }
    void configureAsAdministrator(db::Connection& con) const { testsupport::configureAsAdministrator(con, name_, tls_); }

private:
    std::string name_;
    bool tls_;
    db::Connection admin_;
};

} // namespace testsupport
