#pragma once

#include "dataset/DbError.h"

namespace db {

// The error a call stopped by the operator ends with, its text translated
// (context "db"): the operator reads it in the error box.
OperationStopped operationStopped();

} // namespace db
