#pragma once

#include "PgResult.h"
#include "SocketWait.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace db {

enum class SslMode { Disable, Require, Prefer, Allow, VerifyCA, VerifyFull };
const char* sslModeName(SslMode mode);

// A PostgreSQL connection over libpq. It connects on demand, when a dataset
// needs the server. Every statement commits by itself unless a Transaction
// holds the session.
//
// Every call talks to the server asynchronously and waits in a SocketWait:
// on the GUI thread the event loop keeps running, so windows repaint and the
// operator can stop the call (stop()). Calls do not nest: a call made while
// another one waits on the same connection is refused. Every session has TCP
// keepalives and a TCP user time-out, so a server that vanishes mid-call
// ends the call with an error instead of a wait without end.
class Connection {
public:
    explicit Connection(std::string name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& name() const { return name_; }

    // Changing server, port or database closes an open connection first.
    void setServer(const std::string& server);
    void setPort(int port); // 0 means the default port 5432
    void setDatabase(const std::string& database);
    void setUserName(const std::string& user) { user_ = user; }
    void setPassword(const std::string& password) { password_ = password; }
    void setSslMode(SslMode mode) { sslMode_ = mode; }
    // A PEM file of the root certificates to trust. When set, every
    // connection is verified against them whatever the SSL mode says (see
    // tlsParameters); empty (the default) uses the SSL mode as it is.
    void setTrustedRoots(const std::string& pemFile);
    const std::string& trustedRoots() const { return trustedRoots_; }
    // In disconnected mode the connection is closed after each operation; the
    // next one reconnects by itself.
    void setDisconnected(bool on) { disconnected_ = on; }
    void setConnectTimeoutSeconds(int seconds) { connectTimeout_ = seconds; }
    void setApplicationName(const std::string& appName) { applicationName_ = appName; }

    const std::string& server() const { return server_; }
    int port() const { return port_; }
    const std::string& database() const { return database_; }
    const std::string& userName() const { return user_; }
    SslMode sslMode() const { return sslMode_; }
    bool disconnectedMode() const { return disconnected_; }
    int connectTimeoutSeconds() const { return connectTimeout_; }
    bool hasPassword() const { return !password_.empty(); }

    bool connected() const;
    void connect();
    // Closes the session; refused while a call runs on it.
    void disconnect();

    // Stops the call that is waiting on this connection, from code that runs
    // while it waits (a key handler): a connection attempt is abandoned; a
    // statement is cancelled on the server and, when the server has not
    // confirmed within two seconds, the session is dropped. The call then
    // raises OperationStopped. Does nothing when no call runs.
    void stop();
    // Whether a call is running (and waiting) on this connection.
    bool busy() const { return busy_; }

    // Runs one statement with text parameters (nullopt is SQL null) and
    // returns its result, raising the server's error on failure.
    PgResult exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});

    // Runs one statement and hands its rows over one at a time as they
    // arrive, so the caller works while the server still computes. The first
    // call of onDescription comes before any row (also for an empty result);
    // each onRow gets a result and the number of its row to read (a result
    // of one row, row 0, unless libpq refused single-row mode and the rows
    // come in one result). A server error, or an
    // exception from a callback, ends the statement and is raised after the
    // session has been brought back to idle.
    void execStreaming(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                       const std::function<void(const PgResult&)>& onDescription,
                       const std::function<void(const PgResult&, int row)>& onRow);

    // Runs work on what a call brought (arranging the rows it read) as a
    // call of its own: other calls on the connection are refused meanwhile,
    // and `breathe`, which the work calls often, lets the event loop turn
    // every few milliseconds and raises OperationStopped once the operator
    // stopped the call (stop()). The work talks to no server.
    using Breathe = std::function<void()>;
    void work(const std::function<void(const Breathe& breathe)>& work);

    // Marks the end of one dataset operation: in disconnected mode the server
    // connection is released here, unless a transaction still holds it.
    void operationDone();

    // While held (see Transaction), operationDone keeps the session open,
    // so that several operations run on one server session.
    void hold() { ++holds_; }
    void release();
    // Whether the open session is inside a transaction block (also one that
    // failed and waits for its end).
    bool inTransaction() const;
    // Closes the session at once, without waiting for the server: the server
    // then rolls back whatever the session had begun and frees its locks.
    void abandonSession();

    // Whether a cancel request sent by stop() still waits for the server's answer.
    bool cancelOutstanding() const { return *cancelOutstanding_; }

    // Backend process id of the open session, 0 when not connected (for diagnostics).
    int backendPid() const;
    bool usesSsl() const;

private:
    struct ConnDeleter {
        void operator()(pg_conn* conn) const;
    };
    class Call;

    void openSession();
    void adjustSessionSettings();
    // Sends one statement and hands every result it brings to onResult as
    // soon as libpq has it; a server error is raised once the session is
    // idle again.
    void runStatement(const std::string& sql, const std::vector<std::optional<std::string>>& params, bool singleRow,
                      const std::function<void(PgResult&)>& onResult);
    // runStatement's work on a session that is open and marked busy.
    void sendAndRead(const std::string& sql, const std::vector<std::optional<std::string>>& params, bool singleRow,
                     const std::function<void(PgResult&)>& onResult);
    void flushOutput();
    // Waits until more input has arrived and reads it.
    void awaitInput();
    [[noreturn]] void abandonStatement();
    [[noreturn]] void dropBrokenSession();

    std::string name_;
    std::string server_;
    int port_ = 0;
    std::string database_;
    std::string user_;
    std::string password_;
    SslMode sslMode_ = SslMode::Prefer;
    std::string trustedRoots_;
    bool disconnected_ = false;
    int connectTimeout_ = 15;
    std::string applicationName_;
    std::unique_ptr<pg_conn, ConnDeleter> conn_;
    SocketWait wait_;
    bool busy_ = false;
    int holds_ = 0;
    // Set while a cancel request of this connection waits for the server.
    std::shared_ptr<std::atomic<bool>> cancelOutstanding_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace db
