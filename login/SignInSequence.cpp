/*
 * Signs an operator in by looking the company up in the directory query, checking its address,
 * pointing the company connection at it, and then checking the operator's password and the
 * application's enablement against that company's datasets. `run` opens the directory query and
 * calls `checkCompanyAndOperator`. That call's checks each throw through `fail`, and the global
 * sign-in fields are written only after all of them pass. On success and on failure alike, `run`
 * closes dsAplicatieMob, dsEmitent and the directory query. dsAplicatieMobEmitent and dsEu are
 * left open.
 */
#include "SignInSequence.h"

#include "PasswordDigest.h"

#include "data/SqlResource.h"
#include "data/TdmCon.h"
#include "db/Query.h"

#include <QCoreApplication>

#include <stdexcept>

// Resources of a static library are registered by hand, from the global namespace.
static void initLoginResources() { Q_INIT_RESOURCE(login); }

namespace login {

namespace {

// The QString is carried as UTF-8 text in a std::runtime_error, so callers catch a standard
// exception.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

std::string text(const QString& s) { return s.toStdString(); }

// Reads the column as display text, so a null column gives an empty QString.
QString field(const db::Query& query, const char* column) { return QString::fromStdString(query.asString(column)); }

} // namespace

void checkCompanyAddress(const QString& company, const QString& ip, std::int64_t port)
{
    // libpq reads an empty host, or one that begins with "/" or "@", as a
    // local socket, and a host with "," as a list of servers: the account's
    // password would go wherever the directory row says. Only one network
    // server is accepted.
    // Both values in one arg() call, so that a "%2" in the company's name stays as it is.
    const auto message = [&company](const char* text, const QString& value = QString()) {
        // The text is marked with QT_TRANSLATE_NOOP for extraction and translated here, at the
        // time of failure.
        const QString translated = QCoreApplication::translate("SignInSequence", text);
        // The default `value` is a null QString, so only the first message takes the one-argument
        // path; QString::number never returns null.
        return value.isNull() ? translated.arg(company) : translated.arg(company, value);
    };
    // A blank address such as "   " counts as empty here, before the socket and list checks run.
    if (ip.trimmed().isEmpty())
        fail(message(QT_TRANSLATE_NOOP("SignInSequence", "The directory entry of company \"%1\" gives no server address")));
    if (ip.startsWith(QLatin1Char('/')) || ip.startsWith(QLatin1Char('@')))
        fail(message(QT_TRANSLATE_NOOP("SignInSequence", "The directory entry of company \"%1\" gives the server address "
                                                         "\"%2\", which is a local socket, not a network server"),
                     ip));
    if (ip.contains(QLatin1Char(',')))
        fail(message(QT_TRANSLATE_NOOP("SignInSequence", "The directory entry of company \"%1\" gives the server address "
                                                         "\"%2\", which is a list, not one server"),
                     ip));
    // The port is checked as a 64-bit value, so a directory value outside int range fails here
    // instead of being narrowed by the cast below. A null port reads as 0 and fails too.
    if (port < 1 || port > 65535)
        fail(message(QT_TRANSLATE_NOOP("SignInSequence", "The directory entry of company \"%1\" gives the port %2; "
                                                         "a port is a number from 1 to 65535"),
                     QString::number(port)));
}

SignInSequence::SignInSequence(TdmCon& dm, db::Query& dsUlvMobil, QString applicationName)
    : dm_(dm), dsUlvMobil_(dsUlvMobil), applicationName_(std::move(applicationName))
{
}

void SignInSequence::configureDirectoryQuery(db::Query& q)
{
    // The login resources must be registered before resourceLines reads the ":/login" SQL file.
    initLoginResources();
    using K = db::FieldKind;
    q.setSql(datamod::resourceLines(QStringLiteral(":/login/sql/dsUlvMobil.sql")));
    q.addField({"nume_firma", K::WideString, 200, true, false});
    q.addField({"ip", K::WideMemo, 0, false, false});
    q.addField({"port", K::Integer, 0, false, false});
    q.addField({"db_name", K::WideMemo, 0, false, false});
    q.addField({"activ", K::Boolean, 0, false, false});
    q.addField({"m_site", K::Boolean, 0, true, false});
    q.addField({"pw_hash_type", K::WideString, 23, false, false});
    q.setReadOnly(true);
}

void SignInSequence::run(const QString& company, const QString& user, const QString& password)
{
    // Set before any check, so glNumeFirma holds the typed company even when the sign-in then
    // fails.
    dm_.glNumeFirma = company;
    // The directory connection requires SSL, while the company connection below only prefers it.
    dm_.conUlvMob.setSslMode(db::SslMode::Require);
    dsUlvMobil_.close();
    dsUlvMobil_.setParam("pNumeFirma", text(company));
    // Opening the directory query lies before the protected block: when it
    // fails nothing was opened, so there is nothing to clean up.
    dsUlvMobil_.open();
    try {
        checkCompanyAndOperator(user, password);
    } catch (...) {
        dm_.dsAplicatieMob.close();
        dm_.dsEmitent.close();
        dsUlvMobil_.close();
        throw;
    }
    dm_.dsAplicatieMob.close();
    dm_.dsEmitent.close();
    dsUlvMobil_.close();
}

void SignInSequence::checkCompanyAndOperator(const QString& user, const QString& password)
{
    // No directory row for the company name means the company is unknown. When several rows match,
    // the first one is used.
    if (dsUlvMobil_.recordCount() == 0)
        fail(QStringLiteral("Companie inexistenta"));
    dsUlvMobil_.first();

    const QString ip = field(dsUlvMobil_, "ip");
    const std::int64_t port = dsUlvMobil_.asInteger("port");
    checkCompanyAddress(field(dsUlvMobil_, "nume_firma"), ip, port);
    db::Connection& con = dm_.conUlv;
    con.setServer(text(ip));
    con.setPort(static_cast<int>(port));
    con.setDatabase(text(field(dsUlvMobil_, "db_name")));
    con.setSslMode(db::SslMode::Prefer);

    dm_.dsEmitent.close();
    dm_.dsEmitent.setParam("pEmitent", text(user));
    // The operator is accepted only when dsEmitent returns a row for the user together with the
    // value `passwordValue` derives from the password and the company's pw_hash_type.
    dm_.dsEmitent.setParam("pP", text(passwordValue(password, field(dsUlvMobil_, "pw_hash_type"))));
    dm_.dsEmitent.open();
    if (dm_.dsEmitent.recordCount() == 0)
        fail(QStringLiteral("User, Password eronate"));

    // The application is looked up by itself before it is looked up for this user, so the two
    // failures give different messages.
    dm_.dsAplicatieMob.close();
    dm_.dsAplicatieMob.setParam("pAplicatieMob", text(applicationName_));
    dm_.dsAplicatieMob.open();
    if (dm_.dsAplicatieMob.recordCount() == 0)
        fail(QStringLiteral("Aplicatia ") + applicationName_ + QStringLiteral(" nu este disponibila"));

    dm_.dsAplicatieMobEmitent.close();
    dm_.dsAplicatieMobEmitent.setParam("pEmitent", text(user));
    dm_.dsAplicatieMobEmitent.setParam("pAplicatieMob", text(applicationName_));
    dm_.dsAplicatieMobEmitent.open();
    if (dm_.dsAplicatieMobEmitent.recordCount() == 0)
        fail(QStringLiteral("Aplicatia ") + applicationName_ + QStringLiteral(" nu este disponibila pentru user-ul ")
             + user);

    // These globals change only after every check has passed, so a failed attempt leaves the
    // previous operator's values in place.
    dm_.glUser = user;
    dm_.glUserPass = password;
    dm_.glDataBase = field(dsUlvMobil_, "db_name");
    dm_.glUserRol = field(dm_.dsAplicatieMobEmitent, "rol");
    dm_.glEuPL = field(dm_.dsEmitent, "eu_punct_lucru");

    // A second sign-in finds dsEu already open and refreshes it, instead of opening it again.
    if (dm_.dsEu.active())
        dm_.dsEu.refresh();
    else
        dm_.dsEu.open();
    dm_.glJasIP = field(dm_.dsEu, "jas_ip");
    // The check is a substring test: "host:8080" gives http, and so does any value containing
    // "18080". Any value without "8080" gives https.
    dm_.glJasProtocol = dm_.glJasIP.contains(QStringLiteral("8080")) ? QStringLiteral("http") : QStringLiteral("https");
}

} // namespace login
