// The sign-in sequence against a real directory and company database.
#include "PgFixture.h"

#include "data/TdmCon.h"
#include "db/Query.h"
#include "login/PasswordDigest.h"
#include "login/SignInSequence.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Wraps a string as an SQL literal and doubles each single quote, so it's becomes 'it''s'. The
// fixture builds its statements by concatenation, and a scratch database name or socket path must
// stay one literal.
std::string sqlText(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// Each test gets its own directory database and company database. The data module's directory
// connection points at the directory. The company database is reached only through the address and
// database name that a directory row gives.
class SignIn : public testing::Test {
protected:
    void SetUp() override
    {
        // This must run before anything signs in, so the sequence reads the rows inserted below
        // and not some other directory.
        testsupport::configure(dm.conUlvMob, directory.name());
        // Both company rows lead to the same scratch company database. The first names the
        // HashSHA2 type, so a typed password is compared by its SHA-256 digest. The second has a
        // null type, and the tests show its passwords are compared as stored text.
        directory.exec("insert into m_firma (nume_firma, ip, port, db_name, activ, m_site, pw_hash_type) values ("
                       "'Firma SRL', '127.0.0.1', " + std::to_string(company.port()) + ", " + sqlText(company.name())
                       + ", false, false, 'HashSHA2'),"
                       "('Plain SRL', '127.0.0.1', " + std::to_string(company.port()) + ", " + sqlText(company.name())
                       + ", true, true, null);");
        // There are three operators: one stored as the digest of a non-ASCII password, one as
        // plain text, and one as the digest of the empty string. The application rows spell the
        // name in other cases than the lowercase app name, and sign-in still succeeds, so that
        // match ignores case. The eu row's jas_ip carries host and port for the JasperReports
        // fields.
        company.exec("insert into emitent (emitent, operator_parola, eu_punct_lucru, data_ins) values"
                     " ('ana', " + sqlText(login::sha256Hex("parolă").toStdString()) + ", 'PL Centru', current_date),"
                     " ('ion', 'plain pw', 'PL Nord', current_date),"
                     " ('dan', " + sqlText(login::sha256Hex("").toStdString()) + ", 'PL Sud', current_date);"
                     "insert into aplicatie_mob values ('WMORV', true, null), ('Other', true, null);"
                     "insert into aplicatie_mob_emitent values ('wMorv', 'ana', 'admin'), ('wmorv', 'ion', null),"
                     " ('wmorv', 'dan', 'viewer');"
                     "insert into eu (cod_cci, data_incep_activitate, tara, localit, adresa, metoda_stoc,"
                     " tip_contabilitate, data_denominare, norma, jas_ip) values ('1', '2020-01-01', 'RO', 'Iasi',"
                     " 'Str. 1', 'FIFO', 'partida dubla', '2005-07-01', 8, '10.0.0.5:18080');");
        // The shared directory query is prepared once here. The TLS test prepares each query it
        // builds the same way before running a sequence.
        login::SignInSequence::configureDirectoryQuery(dsUlvMobil);
    }

    // Turns any outcome into one string: the exception text, or "signed in" when run returns. This
    // lets cases be compared with a single EXPECT_EQ. Only std::exception is caught; anything else
    // still fails the test.
    std::string refusal(const QString& company, const QString& user, const QString& password)
    {
        try {
            run(company, user, password);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "signed in";
    }

    // A fresh sequence is built for each call. Whatever carries over between calls in one test
    // lives in dm and dsUlvMobil.
    void run(const QString& companyName, const QString& user, const QString& password)
    {
        login::SignInSequence(dm, dsUlvMobil, app).run(companyName, user, password);
    }

    testsupport::ScratchDatabase directory{"ulv_mob"};
    testsupport::ScratchDatabase company{"company_tpl"};
    // Members are constructed in declaration order, so dm exists before dsUlvMobil takes the
    // address of its directory connection.
    TdmCon dm;
    db::Query dsUlvMobil{"dsUlvMobil", &dm.conUlvMob};
    // Some tests reassign this before calling run, to check how the name is matched and echoed.
    QString app = QStringLiteral("wmorv");
};

TEST_F(SignIn, SuccessFillsTheGlobalFieldsAndLeavesTheOperatorsRowsOpen)
{
    run("Firma SRL", "ana", QStringLiteral("parolă"));
    EXPECT_EQ(dm.glNumeFirma, "Firma SRL");
    EXPECT_EQ(dm.glUser, "ana");
    EXPECT_EQ(dm.glUserPass, QStringLiteral("parolă")) << "the password as typed, never the digest";
    EXPECT_EQ(dm.glDataBase.toStdString(), company.name());
    EXPECT_EQ(dm.glUserRol, "admin");
    EXPECT_EQ(dm.glEuPL, "PL Centru");
    // The host:port text is copied as stored. The protocol below is derived from it, and the
    // empty-eu test shows that an empty value yields https.
    EXPECT_EQ(dm.glJasIP, "10.0.0.5:18080");
    EXPECT_EQ(dm.glJasProtocol, "http") << "8080 inside 18080 counts";
    EXPECT_EQ(dm.glUserDocsPath, "");
    EXPECT_TRUE(dm.dsAplicatieMobEmitent.active());
    EXPECT_TRUE(dm.dsEu.active());
    EXPECT_FALSE(dm.dsEmitent.active());
    EXPECT_FALSE(dm.dsAplicatieMob.active());
    EXPECT_FALSE(dsUlvMobil.active());
    EXPECT_EQ(dm.conUlv.sslMode(), db::SslMode::Prefer);
    EXPECT_EQ(dm.conUlv.port(), company.port());
    EXPECT_TRUE(dm.conUlvMob.connected()) << "the directory connection stays";
    EXPECT_FALSE(dm.conUlv.connected()) << "the company connection works disconnected";
}

// The company name must match exactly: a leading space, other case or empty all miss. The user
// name is case-sensitive. The application is checked only after the password passes, which is why
// the last operator gets the application message only through the plain-text company.
TEST_F(SignIn, RefusalsCarryTheirMessagesAndCleanUp)
{
    company.exec("insert into emitent (emitent, operator_parola, eu_punct_lucru, data_ins) values"
                 " ('noapp', 'x', 'PL', current_date);");
    struct Case { QString company, user, password; std::string message; };
    const Case cases[] = {
        {"Nimeni SRL", "ana", "parolă", "Companie inexistenta"},
        {" Firma SRL", "ana", "parolă", "Companie inexistenta"},
        {"firma srl", "ana", "parolă", "Companie inexistenta"},
        {"", "ana", "parolă", "Companie inexistenta"},
        {"Firma SRL", "ana", "parola", "User, Password eronate"},
        {"Firma SRL", "Ana", "parolă", "User, Password eronate"},
        {"Plain SRL", "ana", "parolă", "User, Password eronate"},
        {"Firma SRL", "noapp", "x", "User, Password eronate"},
        {"Plain SRL", "noapp", "x", "Aplicatia wmorv nu este disponibila pentru user-ul noapp"},
    };
    // dm is reused across cases, so each expectation also shows that a refusal does not leave
    // values from the case before.
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(c.company, c.user, c.password), c.message) << c.company.toStdString() << "/" << c.user.toStdString();
        EXPECT_EQ(dm.glNumeFirma, c.company) << "set before any check";
        EXPECT_EQ(dm.glUser, "") << "nothing else is set before all checks pass";
        EXPECT_FALSE(dsUlvMobil.active());
        EXPECT_FALSE(dm.dsEmitent.active());
        EXPECT_FALSE(dm.dsAplicatieMob.active());
    }
    // The last case fails at the application check, after the operator's application query was
    // opened and found no row.
    EXPECT_TRUE(dm.dsAplicatieMobEmitent.active()) << "left open, without a row, after the last refusal";
    EXPECT_EQ(dm.dsAplicatieMobEmitent.recordCount(), 0);
}

// Switching off the one active row matching the app name refuses every operator. The message
// echoes the app name as the caller spelled it, not as stored.
TEST_F(SignIn, ApplicationMustBeActiveForTheCompany)
{
    company.exec("update aplicatie_mob set activ = false where aplicatie_mob = 'WMORV'");
    app = QStringLiteral("Wmorv");
    EXPECT_EQ(refusal("Plain SRL", "ion", "plain pw"), "Aplicatia Wmorv nu este disponibila");
    company.exec("update aplicatie_mob set activ = true");
    run("Plain SRL", "ion", "plain pw");
    EXPECT_EQ(dm.glUserRol, "") << "a null role reads as empty";
}

// The empty password is still run through the digest and matches the stored digest of "". A
// company with no eu row still signs in.
TEST_F(SignIn, EmptyPasswordIsDigestedAndEmptyEuIsAccepted)
{
    company.exec("delete from eu");
    run("Firma SRL", "dan", "");
    EXPECT_EQ(dm.glJasIP, "");
    EXPECT_EQ(dm.glJasProtocol, "https");
}

TEST_F(SignIn, HashTypeMustMatchExactly)
{
    // Neither spelling is the exact hash type, so the row falls back to plain-text comparison. The
    // plain-text operator then signs in to the hashed company, and the digest operator is refused.
    for (const char* type : {"hashsha2", "HashSHA2 "}) {
        directory.exec(std::string("update m_firma set pw_hash_type = ") + sqlText(type) + " where nume_firma = 'Firma SRL'");
        EXPECT_EQ(refusal("Firma SRL", "ion", "plain pw"), "signed in") << type;
        EXPECT_EQ(refusal("Firma SRL", "ana", "parolă"), "User, Password eronate") << type;
    }
}

TEST_F(SignIn, FailureAtTheLastStepKeepsTheCheckedOperator)
{
    // Opening the eu query is the last step. Values the earlier steps set stay in dm after it
    // fails, and the eu query is left closed.
    company.exec("alter table eu drop column gln");
    EXPECT_EQ(refusal("Firma SRL", "ana", "parolă"), "dsEu: Field 'gln' not found");
    EXPECT_EQ(dm.glUser, "ana");
    EXPECT_EQ(dm.glUserRol, "admin");
    EXPECT_EQ(dm.glJasProtocol, "") << "not reached";
    EXPECT_TRUE(dm.dsAplicatieMobEmitent.active());
    EXPECT_FALSE(dm.dsEu.active());
}

TEST_F(SignIn, UnreachableDirectoryFailsWithTheConnectionMessage)
{
    // Port 1 makes the directory connection fail. The driver's connection message is passed
    // through unchanged, and the company name is already recorded.
    dm.conUlvMob.setPort(1);
    const std::string message = refusal("Firma SRL", "ana", "parolă");
    EXPECT_NE(message.find("Connection refused"), std::string::npos) << message;
    EXPECT_EQ(dm.glNumeFirma, "Firma SRL");
}

} // namespace

namespace {

// A Unix socket where a PostgreSQL server would listen, which records
// whether anybody knocked.
class ListeningSocket {
public:
    // The socket is non-blocking so that knocked can poll the backlog once without waiting. copy
    // leaves the last byte of the zeroed sun_path untouched, so the path stays NUL-terminated.
    explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // A failed bind or listen is reported as a test failure, not thrown, and the test
        // continues.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        // Any connection attempt waits in the backlog until knocked accepts it, so the check can
        // run after all cases.
        EXPECT_EQ(::listen(fd_, 4), 0);
    }
    ~ListeningSocket() { ::close(fd_); }
    bool knocked() const
    {
        // With nothing queued, accept fails with EAGAIN or EWOULDBLOCK, and that alone reads as no
        // knock. Any other error counts as a knock, and so does an accepted client, which is
        // closed at once.
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
        ::close(client);
        return true;
    }

private:
    int fd_;
};

// A directory row may not send the account's password anywhere but to one
// network server: sockets, lists and impossible ports are refused before
// anything connects, and the company connection keeps its old address.
TEST_F(SignIn, CompanyAddressMustBeOneNetworkServer)
{
    // The socket file carries the name libpq looks for in a socket directory for port 5432. A row
    // naming this directory as its host, with that port, would reach the trap. The directory is
    // removed when it goes out of scope.
    QTemporaryDir sockets;
    const std::string socketDir = sockets.path().toStdString();
    ListeningSocket trap(socketDir + "/.s.PGSQL.5432");
    struct Case { std::string ip; std::string port; std::string message; };
    const std::string entry = "The directory entry of company \"Bad SRL\" gives ";
    const Case cases[] = {
        {"", "5432", entry + "no server address"},
        {"  ", "5432", entry + "no server address"},
        {socketDir, "5432", entry + "the server address \"" + socketDir + "\", which is a local socket, not a network server"},
        {"@wmorv", "5432", entry + "the server address \"@wmorv\", which is a local socket, not a network server"},
        {"127.0.0.1," + socketDir, "5432", entry + "the server address \"127.0.0.1," + socketDir + "\", which is a list, not one server"},
        {"127.0.0.1", "0", entry + "the port 0; a port is a number from 1 to 65535"},
        {"127.0.0.1", "null", entry + "the port 0; a port is a number from 1 to 65535"},
        {"127.0.0.1", "-5432", entry + "the port -5432; a port is a number from 1 to 65535"},
        {"127.0.0.1", "65536", entry + "the port 65536; a port is a number from 1 to 65535"},
    };
    // These values are captured to show that a refused row never changes the company connection's
    // address.
    const std::string serverBefore = dm.conUlv.server();
    const int portBefore = dm.conUlv.port();
    for (const Case& c : cases) {
        // The old row is deleted first, so each case sees exactly one row. The port is spliced in
        // unquoted, so "null" becomes SQL null, which the expected message reports as port 0.
        directory.exec("delete from m_firma where nume_firma = 'Bad SRL';"
                       "insert into m_firma (nume_firma, ip, port, db_name, m_site) values ('Bad SRL', "
                       + sqlText(c.ip) + ", " + c.port + ", " + sqlText(company.name()) + ", true);");
        EXPECT_EQ(refusal("Bad SRL", "ion", "plain pw"), c.message) << c.ip << " port " << c.port;
        EXPECT_EQ(dm.conUlv.server(), serverBefore);
        EXPECT_EQ(dm.conUlv.port(), portBefore);
        EXPECT_FALSE(dsUlvMobil.active());
    }
    // Checked once after every case. A connection from any of them would still be waiting in the
    // backlog.
    EXPECT_FALSE(trap.knocked()) << "something connected to the socket a directory row named";

    // The same row with a good address signs in.
    directory.exec("update m_firma set ip = '127.0.0.1', port = " + std::to_string(company.port())
                   + " where nume_firma = 'Bad SRL'");
    // The row only had its address replaced, so the refusals above came from the address alone.
    EXPECT_EQ(refusal("Bad SRL", "ion", "plain pw"), "signed in");
}

} // namespace

namespace {

// A data module that trusts the fixture's CA signs in through verified
// connections to both the directory and the company; one that trusts another
// CA is stopped at the directory, and a company row naming a host its
// certificate is not for is stopped at the company.
TEST_F(SignIn, VerifiedTlsForTheDirectoryAndTheCompany)
{
    const auto& f = testsupport::fixture();
    {
        // The CA file given to the data module becomes the trusted roots of each connection the
        // test inspects, not only the directory's.
        TdmCon verified(f.caFile);
        db::Query directoryQuery{"dsUlvMobil", &verified.conUlvMob};
        login::SignInSequence::configureDirectoryQuery(directoryQuery);
        testsupport::configure(verified.conUlvMob, directory.name());
        EXPECT_EQ(verified.conUlv.trustedRoots(), f.caFile);
        EXPECT_EQ(verified.conUlvGen.trustedRoots(), f.caFile);
        login::SignInSequence(verified, directoryQuery, app).run("Firma SRL", "ana", QStringLiteral("parolă"));
        EXPECT_EQ(verified.glUser, "ana");
        EXPECT_TRUE(verified.conUlvMob.usesSsl());
        EXPECT_EQ(verified.conUlv.sslMode(), db::SslMode::Prefer) << "the mode the sign-in sets is kept, and overruled";
        EXPECT_EQ(verified.dsEu.recordCount(), 1);

        // The directory is pointed at a host the company server's certificate does not name, so
        // verification must stop the company connection.
        directory.exec("update m_firma set ip = 'localhost' where nume_firma = 'Plain SRL'");
        try {
            login::SignInSequence(verified, directoryQuery, app).run("Plain SRL", "ion", "plain pw");
            ADD_FAILURE() << "signed in to a company whose certificate is for another host";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("does not match host name \"localhost\""), std::string::npos) << e.what();
        }
    }
    // This module is built after the block ends, so the verified module and its query are gone. It
    // trusts a different CA and must fail at the directory, before any operator value is set.
    TdmCon other(f.otherCaFile);
    db::Query directoryQuery{"dsUlvMobil", &other.conUlvMob};
    login::SignInSequence::configureDirectoryQuery(directoryQuery);
    testsupport::configure(other.conUlvMob, directory.name());
    try {
        login::SignInSequence(other, directoryQuery, app).run("Firma SRL", "ana", QStringLiteral("parolă"));
        ADD_FAILURE() << "signed in through a directory server whose CA is not trusted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not signed by an authority this program trusts"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(other.glUser, "");
}

} // namespace
