/*
 * Holds the connection for a transaction, committing on request and otherwise abandoning the
 * session rather than rolling back.
 */
#include "Transaction.h"

#include "Connection.h"

namespace db {

Transaction::Transaction(Connection& con) : con_(con)
{
    con_.hold();
    try {
        con_.exec("begin");
    } catch (...) {
        // A failed begin still releases the hold and ends the operation before rethrowing.
        end();
        throw;
    }
}

Transaction::~Transaction()
{
    if (open_)
        end();
}

void Transaction::commit()
{
    con_.exec("commit");
    open_ = false;
    con_.release();
    con_.operationDone();
}

void Transaction::end()
{
    open_ = false;
    con_.release();
    // Abandoned only while still in a transaction and not busy, so the server rolls back.
    if (con_.inTransaction() && !con_.busy())
        con_.abandonSession();
    con_.operationDone();
}

} // namespace db
