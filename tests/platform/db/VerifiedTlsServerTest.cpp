// Connections that trust given root certificates: verify-full against those
// roots alone, whatever the SSL mode, the environment or the user's files say.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

std::string connectError(db::Connection& con)
{
    try {
        con.connect();
    } catch (const db::DbError& e) {
        return e.what();
    }
    return "connected";
}

TEST(VerifiedTls, AcceptsTheServerItsRootsSignedWhateverTheSslMode)
{
    const auto& f = testsupport::fixture();
    ASSERT_FALSE(f.caFile.empty()) << "the fixture names no CA";
    for (const db::SslMode mode : {db::SslMode::Prefer, db::SslMode::Disable, db::SslMode::Require}) {
        db::Connection con("conUlvMob");
        testsupport::configure(con, "ulv_mob");
        con.setSslMode(mode);
        con.setTrustedRoots(f.caFile);
        EXPECT_EQ(connectError(con), "connected") << db::sslModeName(mode);
        EXPECT_TRUE(con.usesSsl()) << "a mode that would go without TLS does not weaken a verified connection";
        con.disconnect();
    }
    // A server without TLS is refused, even under "prefer".
    db::Connection plain("conUlv");
    testsupport::configure(plain, "ulv_mob", false);
    plain.setSslMode(db::SslMode::Prefer);
    plain.setTrustedRoots(f.caFile);
    EXPECT_NE(connectError(plain).find("does not support SSL"), std::string::npos) << connectError(plain);
}

// How libpq alone answers a verified connection that demands channel
// binding: "connected", or its message.
std::string connectRequiringBinding(const std::string& user)
{
    const auto& f = testsupport::fixture();
    const std::string port = std::to_string(f.tlsPort);
    const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", "sslrootcert", "channel_binding",
                          nullptr};
    const char* values[] = {f.host.c_str(), port.c_str(), "ulv_mob", user.c_str(), f.password.c_str(), "verify-full",
                            f.caFile.c_str(), "require", nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    return PQstatus(conn.get()) == CONNECTION_OK ? "connected" : PQerrorMessage(conn.get());
}

// The fixture's TLS server keeps the program's account's password as an md5
// hash, as servers set up before PostgreSQL 14 do, and another role's as
// SCRAM. A verified connection signs both in: md5 where the server offers
// no SCRAM, SCRAM with channel binding where it does.
TEST(VerifiedTls, SignsInWithAnMd5PasswordAndWithScram)
{
    const auto& f = testsupport::fixture();
    // What the server offers each account: binding is not possible with md5.
    EXPECT_NE(connectRequiringBinding(f.user).find("channel binding required but not supported"), std::string::npos)
        << "the fixture's " << f.user << " should sign in with md5: " << connectRequiringBinding(f.user);
    EXPECT_EQ(connectRequiringBinding(f.scramUser), "connected") << "SCRAM with channel binding";

    for (const std::string& user : {f.user, f.scramUser}) {
        db::Connection con("conUlvMob");
        testsupport::configure(con, "ulv_mob");
        con.setUserName(user);
        con.setTrustedRoots(f.caFile);
        ASSERT_EQ(connectError(con), "connected") << user;
        EXPECT_TRUE(con.usesSsl());
        EXPECT_EQ(std::string(con.exec("select current_user").text(0, 0)), user);
    }
}

TEST(VerifiedTls, RefusesAnotherAuthorityAndAnotherHostWithClearErrors)
{
    const auto& f = testsupport::fixture();
    struct Case { const char* what; std::string host; std::string roots; std::string libpq; std::string sentence; };
    const Case cases[] = {
        {"certificate from another CA", f.host, f.otherCaFile, "certificate verify failed",
         "The server's certificate is not signed by an authority this program trusts; the connection was refused."},
        {"certificate for another host", "localhost", f.caFile, "does not match host name \"localhost\"",
         "The server's certificate is for another server; the connection was refused."},
        {"roots file missing", f.host, f.caFile + ".missing", "root certificate file", ""},
    };
    for (const Case& c : cases) {
        db::Connection con("conUlv");
        testsupport::configure(con, "ulv_mob");
        con.setServer(c.host);
        con.setSslMode(db::SslMode::Prefer);
        con.setTrustedRoots(c.roots);
        const std::string message = connectError(con);
        EXPECT_NE(message.find(c.libpq), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.sentence), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(con.connected());
    }
}

// Restores an environment variable when the test ends.
class Variable {
public:
    Variable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~Variable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(VerifiedTls, NothingInTheEnvironmentOrTheHomeFolderWidensTheTrust)
{
    const auto& f = testsupport::fixture();
    // Everything that could point libpq or OpenSSL at the fixture's real CA
    // (which the connection below does not trust) or turn verification off.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("wmorv-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / ".postgresql");
    std::filesystem::copy_file(f.caFile, home / ".postgresql" / "root.crt",
                               std::filesystem::copy_options::overwrite_existing);
    {
        const Variable vars[] = {
            {"HOME", home.string()},           {"PGSSLMODE", "disable"},      {"PGSSLROOTCERT", f.caFile},
            {"PGCHANNELBINDING", "disable"},   {"PGSSLCERTMODE", "disable"}, {"SSL_CERT_FILE", f.caFile},
            {"SSL_CERT_DIR", home.string()},   {"PGREQUIRESSL", "0"},
        };
        db::Connection con("conUlvMob");
        testsupport::configure(con, "ulv_mob");
        con.setTrustedRoots(f.otherCaFile);
        EXPECT_NE(connectError(con).find("certificate verify failed"), std::string::npos) << connectError(con);
    }
    std::filesystem::remove_all(home);
}

} // namespace
