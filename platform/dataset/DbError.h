#pragma once

#include <stdexcept>
#include <string>

namespace db {

// An error raised by libpq, by the server or by the dataset layer. The message
// is shown to the operator as it stands, so it carries the server's own words.
class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& message, std::string sqlState = {})
        : std::runtime_error(message), sqlState_(std::move(sqlState)) {}

    // Five-character SQLSTATE of a server error, empty for client-side errors.
    const std::string& sqlState() const noexcept { return sqlState_; }

private:
    std::string sqlState_;
};

} // namespace db

namespace db {

// The operator stopped a call to the server before it ended (Esc while it
// waited). The connection is left usable, or dropped when the server did
// not confirm the stop in time; the next call reconnects by itself. The
// layer that stops the call gives the text in the operator's language.
class OperationStopped : public DbError {
public:
    explicit OperationStopped(const std::string& message = "The operation was stopped.")
        : DbError(message, "57014")
    {
    }
};

// A result the dataset will not hold: a value longer than the declared size
// of its field, or more rows or bytes than one read may take. The read ends
// and the dataset keeps the rows it had before it.
class ResultRefused : public DbError {
public:
    using DbError::DbError;
};

} // namespace db
