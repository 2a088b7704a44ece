#pragma once

namespace db {

class Connection;

// Several operations on one server session, in one transaction: begun when
// made, committed by commit(). Ended any other way (an error, a stop by the
// operator, a lost connection), the session is closed at once instead of
// asking the server to roll back: closing needs no answer from a server
// that may be paused or gone, and the server rolls back and frees the
// transaction's locks when it sees the session end. A connection in
// disconnected mode keeps its session until the transaction ends.
class Transaction {
public:
    explicit Transaction(Connection& con);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void end();

    Connection& con_;
    bool open_ = true;
};

} // namespace db
