/*
 * Builds the stop error, its message translated in the "db" context.
 */
#include "Stopped.h"

#include <QCoreApplication>

namespace db {

OperationStopped operationStopped()
{
    return OperationStopped(QCoreApplication::translate("db", "The operation was stopped.").toStdString());
}

} // namespace db
