#pragma once

#include "FieldKind.h"
#include "Values.h"

#include <optional>
#include <string_view>

namespace db {

// The value of a result column's text, as the server sends it (DateStyle ISO),
// read as a declared field of `kind`:
//   WideString, WideMemo  the text as it is
//   Boolean               "t" or "f"
//   Integer, LargeInt     decimal digits with an optional "-", within 64 bits
//   Float                 a decimal or exponent form, "NaN", "Infinity", "-Infinity"
//   Date                  "YYYY-MM-DD"; a timestamp keeps its day
//   DateTime              "YYYY-MM-DD[ HH:MM:SS[.ffffff]]"; a time zone suffix is ignored
// Nothing when the text is not a value of that kind, so that a row is never
// stored with a value the server did not send.
std::optional<Value> valueOfFieldText(FieldKind kind, std::string_view text);

} // namespace db
