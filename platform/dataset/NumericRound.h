#pragma once

#include <optional>

namespace db {

// The double the server gives back for
//     cast(cast(value as numeric(precision, scale)) as double precision):
// the value written with 15 significant digits, that decimal rounded half
// away from zero to `scale` decimals, and the result read back as the
// nearest double. A client that adds up rows itself rounds with this to
// show the same amounts, to the last bit, as a statement that rounds on the
// server. Empty where the server raises "numeric field overflow" (the
// rounded value needs more than precision - scale integer digits) and for
// a value that is not finite. Precision up to 38, scale up to 15.
std::optional<double> roundThroughNumeric(double value, int precision, int scale);

} // namespace db
