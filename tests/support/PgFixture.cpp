/*
 * Reads the description of the test run's PostgreSQL servers from the file named by
 * WMORV_PG_FIXTURE, caches it, and points db::Connection objects at those servers in one of three
 * ways: as the test account, as the administrator over a local socket, or through the pooler.
 * ScratchDatabase uses the administrator's connection to create a uniquely named copy of a
 * template database and to drop it in its destructor. Its exec opens a separate raw libpq
 * connection for each call.
 */
#include "PgFixture.h"

#include "dataset/DbError.h"
#include "db/LibpqEnvironment.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

// Splits each line at its first '=', so a value may itself contain '='. Lines without '=' are
// skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> readEnvFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("PostgreSQL fixture not running: " + path
                                 + " is missing (run the test through ctest, which starts the fixture)");
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

FixtureInfo load()
{
    // As the program does at start-up: the tester's PG* variables must not
    // steer the test connections, nor the fixture's own.
    db::ignoreLibpqEnvironment();
    const char* path = std::getenv("WMORV_PG_FIXTURE");
    if (!path)
        throw std::runtime_error("WMORV_PG_FIXTURE is not set: run the test through ctest");
    auto env = readEnvFile(path);
    FixtureInfo info;
    // A key missing from the file reads as an empty string. For the three ports, that makes
    // std::stoi throw.
    info.host = env["HOST"];
    info.tlsPort = std::stoi(env["TLS_PORT"]);
    info.plainPort = std::stoi(env["PLAIN_PORT"]);
    info.poolerPort = std::stoi(env["POOLER_PORT"]);
    info.user = env["USER"];
    info.adminUser = env["ADMIN_USER"];
    info.scramUser = env["SCRAM_USER"];
    info.socketDirTls = env["SOCKET_DIR_TLS"];
    info.socketDirPlain = env["SOCKET_DIR_PLAIN"];
    info.caFile = env["CA_FILE"];
    info.otherCaFile = env["OTHER_CA_FILE"];
    // Only the first line of the password file is used. If the file cannot be opened, getline
    // fails and the password stays empty.
    std::ifstream pw(env["PASSWORD_FILE"]);
    std::getline(pw, info.password);
    return info;
}

} // namespace

const FixtureInfo& fixture()
{
    // Loaded on the first call only. If load throws, the static stays uninitialised and the next
    // call tries again.
    static const FixtureInfo info = load();
    return info;
}

void configure(db::Connection& con, const std::string& database, bool tls)
{
    const FixtureInfo& f = fixture();
    con.setServer(f.host);
    con.setPort(tls ? f.tlsPort : f.plainPort);
    con.setDatabase(database);
    con.setUserName(f.user);
    con.setPassword(f.password);
}

void configureAsAdministrator(db::Connection& con, const std::string& database, bool tls)
{
    configure(con, database, tls);
    // The host becomes the socket directory. The port set by configure still chooses which socket
    // in that directory libpq connects to.
    con.setServer(tls ? fixture().socketDirTls : fixture().socketDirPlain);
    con.setUserName(fixture().adminUser);
}

void configureThroughPooler(db::Connection& con, const std::string& database)
{
    configure(con, database, false);
    con.setPort(fixture().poolerPort);
}

ScratchDatabase::ScratchDatabase(const std::string& templateName, bool tls) : tls_(tls), admin_("admin")
{
    static std::atomic<int> counter{0};
    // The process id and a per-process counter keep names apart across parallel test processes and
    // within one; for example, pid 4242's third scratch database is "t_4242_2".
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    testsupport::configureAsAdministrator(admin_, "postgres", tls);
    admin_.setSslMode(db::SslMode::Prefer);
    // Removes any leftover database of the same name so that the create that follows does not
    // fail.
    admin_.exec("drop database if exists \"" + name_ + "\"");
    admin_.exec("create database \"" + name_ + "\" template \"" + templateName + "\"");
    // A database made from a template does not take the template's rights
    // on the database itself. The one server/schema takes away (making
    // temporary objects) is taken away from the copy too, as it is from
    // every database the schema is loaded into.
    if (admin_.exec("select has_database_privilege('" + fixture().user + "', $1, 'temporary')", {templateName}).text(0, 0)
        == "f")
        admin_.exec("revoke temporary on database \"" + name_ + "\" from public");
}

ScratchDatabase::~ScratchDatabase()
{
    try {
        // Connects to "postgres" rather than the scratch database, since a database cannot be
        // dropped by a session connected to it. "with (force)" ends any sessions still open on it.
        testsupport::configureAsAdministrator(admin_, "postgres", tls_);
        admin_.exec("drop database if exists \"" + name_ + "\" with (force)");
    } catch (const std::exception&) {
        // The cluster is removed at the end of the run anyway.
    }
}

int ScratchDatabase::port() const { return tls_ ? fixture().tlsPort : fixture().plainPort; }

void ScratchDatabase::exec(const std::string& sql)
{
    const FixtureInfo& f = fixture();
    const std::string port = std::to_string(this->port());
    const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", nullptr};
    const std::string& socketDir = tls_ ? f.socketDirTls : f.socketDirPlain;
    const char* values[] = {socketDir.c_str(), port.c_str(), name_.c_str(), f.adminUser.c_str(), f.password.c_str(), "prefer",
                            nullptr};
    // A fresh connection per call, closed by the unique_ptr on every path, including the throws
    // below.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw db::DbError(PQerrorMessage(conn.get()));
    // PQexec sends the text as one simple query, which is why several statements are allowed. Any
    // status other than success without or with rows becomes a DbError.
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), sql.c_str()), &PQclear);
    const auto st = PQresultStatus(res.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw db::DbError(PQresultErrorMessage(res.get()));
}

} // namespace testsupport
