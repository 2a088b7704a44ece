#include "Connection.h"

#include "dataset/DbError.h"
#include "Stopped.h"
#include "HostResolver.h"
#include "NoticeLog.h"
#include "System.h"
#include "TlsParameters.h"

#include <libpq-fe.h>
#include <openssl/ssl.h>

#include <chrono>
#include <thread>

namespace db {

namespace {

std::string trimmedMessage(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The error a failed result carries. The primary message is the server's own
// sentence, without the "ERROR:" prefix and the position lines that libpq
// adds around it.
DbError resultError(const PGresult* result, PGconn* conn)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    std::string message = trimmedMessage(primary ? primary : PQresultErrorMessage(result));
    if (message.empty())
        message = trimmedMessage(PQerrorMessage(conn));
    return DbError(message, state ? state : "");
}

using Clock = SocketWait::Clock;

// How long a cancelled statement may take to end before its session is dropped.
constexpr auto kCancelGrace = std::chrono::seconds(2);
// The longest stretch of row handling between two turns of the event loop.
constexpr auto kWorkSlice = std::chrono::milliseconds(15);

// Asks the server to cancel the statement the session runs. PQcancel opens
// a connection of its own and waits for the server's answer without any
// time-out, so it runs on a thread of its own that owns the cancel object;
// a server that never answers keeps only that thread waiting. While one
// cancel of a connection is outstanding no other is sent: a server that
// did not answer the first would only keep one more thread waiting.
void requestCancel(PGconn* conn, const std::shared_ptr<std::atomic<bool>>& outstanding)
{
    if (outstanding->exchange(true))
        return;
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel) {
        *outstanding = false;
        return;
    }
    try {
        std::thread([cancel, outstanding] {
            // A server that closes the cancel connection early must not end
            // the program by SIGPIPE; the signal stays with this thread.
            sys::blockBrokenPipeSignal();
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
            *outstanding = false;
        }).detach();
    } catch (...) {
        // No thread to send it (the system has none to spare): no cancel is
        // outstanding, so that the next stop tries again; this statement's
        // session is dropped when the grace period ends, as when the server
        // does not answer.
        PQfreeCancel(cancel);
        *outstanding = false;
    }
}

// Whether the TLS layer holds decrypted input that libpq has not read yet:
// the socket then shows nothing new, and waiting on it could wait forever.
bool tlsInputPending(PGconn* conn)
{
    auto* ssl = static_cast<SSL*>(PQsslStruct(conn, "OpenSSL"));
    return ssl && SSL_pending(ssl) > 0;
}

std::vector<const char*> parameterTexts(const std::vector<std::optional<std::string>>& params)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    return values;
}

} // namespace

const char* sslModeName(SslMode mode)
{
    switch (mode) {
    case SslMode::Disable: return "disable";
    case SslMode::Require: return "require";
    case SslMode::Prefer: return "prefer";
    case SslMode::Allow: return "allow";
    case SslMode::VerifyCA: return "verify-ca";
    case SslMode::VerifyFull: return "verify-full";
    }
    return "prefer";
}

// Marks the connection busy for one call; a call while another one waits
// on the same connection would pull the session from under it.
class Connection::Call {
public:
    explicit Call(Connection& con) : con_(con)
    {
        if (con_.busy_)
            throw DbError(con_.name_ + ": the connection is busy with another operation");
        con_.busy_ = true;
        con_.wait_.clearStop();
    }
    ~Call()
    {
        con_.busy_ = false;
        con_.wait_.clearStop();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    Connection& con_;
};

void Connection::ConnDeleter::operator()(pg_conn* conn) const { PQfinish(conn); }

Connection::Connection(std::string name) : name_(std::move(name)) {}

Connection::~Connection() = default;

void Connection::setServer(const std::string& server)
{
    if (server != server_)
        disconnect();
    server_ = server;
}

void Connection::setPort(int port)
{
    if (port != port_)
        disconnect();
    port_ = port;
}

void Connection::setTrustedRoots(const std::string& pemFile)
{
    if (pemFile != trustedRoots_)
        disconnect();
    trustedRoots_ = pemFile;
}

void Connection::setDatabase(const std::string& database)
{
    if (database != database_)
        disconnect();
    database_ = database;
}

bool Connection::connected() const { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }

void Connection::connect()
{
    if (connected())
        return;
    Call call(*this);
    openSession();
}

void Connection::openSession()
{
    conn_.reset();
    const std::string port = std::to_string(port_ == 0 ? 5432 : port_);
    const std::string timeout = std::to_string(connectTimeout_);
    const std::string appName = applicationName_.empty() ? "wmorv" : applicationName_;
    // A host name is looked up here, under the connection's time-out and
    // the operator's stop, and libpq is given the addresses: its own look-up
    // would block the caller, window and Esc included, for as long as the
    // resolver takes. The name stays the host that the server's certificate
    // must name. Each address is tried in turn, as libpq tries a name's.
    std::string hosts = server_, addresses;
    if (!server_.empty() && server_[0] != '/' && server_[0] != '@' && !isNumericAddress(server_)) {
        std::optional<Clock::time_point> lookupDeadline;
        if (connectTimeout_ > 0)
            lookupDeadline = Clock::now() + std::chrono::seconds(std::max(connectTimeout_, 2));
        const std::vector<std::string> found = resolveHost(server_, port_ == 0 ? 5432 : port_, wait_, lookupDeadline);
        hosts.clear();
        for (const std::string& address : found) {
            hosts += (hosts.empty() ? "" : ",") + server_;
            addresses += (addresses.empty() ? "" : ",") + address;
        }
    }
    // Keepalives find a server that stopped answering while the session is
    // idle or waits for a long statement; the user time-out ends a session
    // whose data the server no longer acknowledges. Both within about 30 s.
    std::vector<const char*> keys = {"host", "port", "dbname", "user", "password", "connect_timeout",
                                     "client_encoding", "application_name", "gssencmode", "keepalives",
                                     "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout"};
    std::vector<const char*> values = {hosts.c_str(), port.c_str(), database_.c_str(), user_.c_str(),
                                       password_.c_str(), timeout.c_str(), "UTF8",
                                       appName.c_str(), "disable", "1",
                                       "10", "5", "3", "30000"};
    if (!addresses.empty()) {
        keys.push_back("hostaddr");
        values.push_back(addresses.c_str());
    }
    const auto tls = tlsParameters(sslMode_, sys::fileNameForLibpq(trustedRoots_));
    for (const auto& [key, value] : tls) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    std::unique_ptr<pg_conn, ConnDeleter> conn(PQconnectStartParams(keys.data(), values.data(), 0));
    if (!conn)
        throw DbError("out of memory while connecting to the server");
    PQsetNoticeProcessor(conn.get(), &NoticeLog::process, &NoticeLog::shared());
    if (PQstatus(conn.get()) == CONNECTION_BAD)
        throw DbError(explainTlsFailure(trimmedMessage(PQerrorMessage(conn.get()))));

    // The time-out counts for each attempt (a TLS attempt refused and tried
    // again without TLS is a second one), as libpq's own blocking connect does.
    auto attemptDeadline = [this]() -> std::optional<Clock::time_point> {
        if (connectTimeout_ <= 0)
            return std::nullopt;
        return Clock::now() + std::chrono::seconds(std::max(connectTimeout_, 2));
    };
    std::optional<Clock::time_point> deadline = attemptDeadline();
    int socket = PQsocket(conn.get());
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED)
            throw DbError(explainTlsFailure(trimmedMessage(PQerrorMessage(conn.get()))));
        if (socket >= 0) {
            const auto waited = wait_.wait(socket, state == PGRES_POLLING_READING, state == PGRES_POLLING_WRITING, deadline);
            if (waited == SocketWait::Result::Stopped)
                throw operationStopped();
            if (waited == SocketWait::Result::TimedOut)
                throw DbError("timeout expired");
        }
        state = PQconnectPoll(conn.get());
        if (PQsocket(conn.get()) != socket) {
            socket = PQsocket(conn.get());
            deadline = attemptDeadline();
        }
    }
    if (PQsetnonblocking(conn.get(), 1) != 0)
        throw DbError(trimmedMessage(PQerrorMessage(conn.get())));
    conn_ = std::move(conn);
    adjustSessionSettings();
}

// Settings the parsers rely on, set in the session only where the server's
// own differ. They are not start-up options: a connection pooler refuses
// those, and a server refuses settings it does not know. DateStyle is one
// that a pooler keeps with the client's session from one server connection
// to the next. Servers before 12 send 15 significant digits of a double
// unless asked for more; later ones send the shortest exact text already.
void Connection::adjustSessionSettings()
{
    const char* dateStyle = PQparameterStatus(conn_.get(), "DateStyle");
    std::string sql;
    if (!dateStyle || std::string_view(dateStyle).substr(0, 3) != "ISO")
        sql += "set_config('DateStyle', 'ISO, YMD', false)";
    if (PQserverVersion(conn_.get()) < 120000)
        sql += std::string(sql.empty() ? "" : ", ") + "set_config('extra_float_digits', '3', false)";
    if (!sql.empty())
        sendAndRead("select " + sql, {}, false, [](PgResult&) {});
}

void Connection::disconnect()
{
    if (busy_)
        throw DbError(name_ + ": the connection is busy with another operation");
    conn_.reset();
}

void Connection::stop()
{
    if (busy_)
        wait_.stop();
}

void Connection::dropBrokenSession()
{
    const std::string message = trimmedMessage(PQerrorMessage(conn_.get()));
    conn_.reset();
    throw DbError(message.empty() ? "the connection to the server was lost" : message);
}

void Connection::abandonStatement()
{
    PGconn* c = conn_.get();
    requestCancel(c, cancelOutstanding_);
    // The server answers a cancel with an error for the statement; whatever
    // it still sends before that is read and thrown away, so that the
    // session comes back idle. A second stop drops it at once.
    wait_.clearStop();
    const auto deadline = Clock::now() + kCancelGrace;
    for (;;) {
        while (!PQisBusy(c)) {
            if (!PgResult(PQgetResult(c))) {
                if (PQstatus(c) != CONNECTION_OK)
                    conn_.reset();
                throw operationStopped();
            }
        }
        if (PQsocket(c) < 0
            || (!tlsInputPending(c) && wait_.wait(PQsocket(c), true, false, deadline) != SocketWait::Result::Ready)) {
            conn_.reset();
            throw operationStopped();
        }
        if (!PQconsumeInput(c) && PQisBusy(c)) {
            conn_.reset();
            throw operationStopped();
        }
    }
}

void Connection::flushOutput()
{
    PGconn* c = conn_.get();
    for (;;) {
        const int pending = PQflush(c);
        if (pending == 0)
            return;
        if (pending < 0 || PQsocket(c) < 0)
            dropBrokenSession();
        // The server may be sending while we send; libpq wants that read too.
        const auto waited = wait_.wait(PQsocket(c), true, true);
        if (waited == SocketWait::Result::Stopped)
            abandonStatement();
        if (!PQconsumeInput(c))
            dropBrokenSession();
    }
}

void Connection::awaitInput()
{
    PGconn* c = conn_.get();
    if (PQsocket(c) < 0)
        dropBrokenSession();
    if (!tlsInputPending(c) && wait_.wait(PQsocket(c), true, false) == SocketWait::Result::Stopped)
        abandonStatement();
    // A failed read leaves libpq with an error result for the statement,
    // which the caller collects next.
    if (!PQconsumeInput(c) && PQisBusy(c))
        dropBrokenSession();
}

void Connection::runStatement(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                              bool singleRow, const std::function<void(PgResult&)>& onResult)
{
    Call call(*this);
    if (!connected())
        openSession();
    sendAndRead(sql, params, singleRow, onResult);
}

void Connection::sendAndRead(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                             bool singleRow, const std::function<void(PgResult&)>& onResult)
{
    PGconn* c = conn_.get();
    const std::vector<const char*> values = parameterTexts(params);
    if (!PQsendQueryParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0)) {
        const std::string message = trimmedMessage(PQerrorMessage(c));
        if (PQstatus(c) != CONNECTION_OK)
            conn_.reset();
        throw DbError(message);
    }
    // Single-row mode may be refused; that is no failure: the rows then come
    // in one result, which execStreaming hands over row by row all the same.
    if (singleRow)
        PQsetSingleRowMode(c);
    flushOutput();

    std::exception_ptr failure;
    auto sliceStart = Clock::now();
    // Every result is read to the end, also after a failure, so that the
    // session is idle again for the next statement.
    for (;;) {
        while (!PQisBusy(c)) {
            PgResult result{PQgetResult(c)};
            if (!result) {
                if (PQstatus(c) != CONNECTION_OK) {
                    const std::string message = trimmedMessage(PQerrorMessage(c));
                    conn_.reset();
                    if (!failure)
                        throw DbError(message);
                }
                if (failure)
                    std::rethrow_exception(failure);
                return;
            }
            if (!failure) {
                try {
                    const ExecStatusType status = PQresultStatus(result.get());
                    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
                        throw resultError(result.get(), c);
                    onResult(result);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            // Rows that arrive faster than they are stored must not hold
            // the event loop up: it gets a turn every few milliseconds.
            if (Clock::now() - sliceStart > kWorkSlice) {
                wait_.yield();
                if (wait_.stopRequested())
                    abandonStatement();
                sliceStart = Clock::now();
            }
        }
        awaitInput();
        sliceStart = Clock::now();
    }
}

PgResult Connection::exec(const std::string& sql, const std::vector<std::optional<std::string>>& params)
{
    PgResult last;
    runStatement(sql, params, false, [&last](PgResult& result) { last = std::move(result); });
    return last;
}

void Connection::execStreaming(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                               const std::function<void(const PgResult&)>& onDescription,
                               const std::function<void(const PgResult&, int row)>& onRow)
{
    bool described = false;
    runStatement(sql, params, true, [&](PgResult& result) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            return;
        if (!described) {
            described = true;
            onDescription(result);
        }
        // In single-row mode every row comes in a result of its own and the
        // closing result holds none; where libpq refused that mode, the
        // closing result holds them all.
        for (int row = 0, rows = PQntuples(result.get()); row < rows; ++row)
            onRow(result, row);
    });
}

void Connection::work(const std::function<void(const Breathe& breathe)>& work)
{
    Call call(*this);
    auto sliceStart = Clock::now();
    work([&] {
        if (Clock::now() - sliceStart <= kWorkSlice)
            return;
        wait_.yield();
        if (wait_.stopRequested())
            throw operationStopped();
        sliceStart = Clock::now();
    });
}

void Connection::operationDone()
{
    if (disconnected_ && holds_ == 0)
        disconnect();
}

void Connection::release()
{
    if (holds_ > 0)
        --holds_;
}

bool Connection::inTransaction() const
{
    if (!conn_)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void Connection::abandonSession()
{
    if (busy_)
        throw DbError(name_ + ": the connection is busy with another operation");
    conn_.reset();
}

int Connection::backendPid() const { return connected() ? PQbackendPID(conn_.get()) : 0; }

bool Connection::usesSsl() const { return connected() && PQsslInUse(conn_.get()) != 0; }

} // namespace db
