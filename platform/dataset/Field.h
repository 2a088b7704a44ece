#pragma once

#include "FieldKind.h"

#include <string>

namespace db {

struct FieldDef {
    std::string column;
    FieldKind kind = FieldKind::WideString;
    int size = 0;
    bool required = false;
    bool readOnly = false;
    // Not read from the server: the program computes it as each row
    // arrives (Query::setOnCalcFields).
    bool calculated = false;
};

// A declared field: its object name is the dataset's name followed by the column name.
struct Field {
    std::string objectName;
    FieldDef def;
    int index = 0;
};

} // namespace db
