#include "NumericRound.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace db {

namespace {

constexpr int kDigits = 15; // the server writes a double with DBL_DIG significant digits

// Powers of ten up to 10^38, the largest precision, computed once: the
// shortcut below runs for every running column of every row.
constexpr auto kPowers = [] {
    std::array<unsigned __int128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

unsigned __int128 pow10(int n) { return kPowers[static_cast<std::size_t>(n)]; }

// The exact route, as the server takes it: the 15-digit decimal text, an
// integer count of 10^-scale units rounded half away from zero, and the
// nearest double to that count.
std::optional<double> exactRound(double value, int precision, int scale)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", kDigits - 1, value);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    const int exponent = std::atoi(p + 1);

    // value = mantissa * 10^(exponent - 14); in units of 10^-scale the last
    // digit has the power k.
    const int k = exponent - (kDigits - 1) + scale;
    unsigned __int128 units;
    if (k >= 0) {
        // A nonzero mantissa has 15 digits: at least 10^(k + 14) units.
        if (k + kDigits - 1 >= precision)
            return std::nullopt;
        units = mantissa * pow10(k);
    } else if (-k > kDigits) {
        units = 0;
    } else {
        const std::uint64_t div = static_cast<std::uint64_t>(pow10(-k));
        units = mantissa / div;
        if ((mantissa % div) * 2 >= div)
            ++units;
    }
    if (units >= pow10(precision))
        return std::nullopt;
    if (units == 0)
        return 0.0; // numeric has no negative zero
    double result;
    if (units < (unsigned __int128)1 << 53) {
        // Both operands are exact, so the one rounding of the division
        // gives the double nearest to the decimal, as reading its text would.
        result = static_cast<double>(static_cast<std::uint64_t>(units)) / static_cast<double>(pow10(scale));
    } else {
        std::string digits;
        for (unsigned __int128 u = units; u; u /= 10)
            digits.insert(digits.begin(), char('0' + int(u % 10)));
        digits.insert(digits.end() - std::min<std::size_t>(scale, digits.size()), '.');
        result = std::strtod(("0" + digits).c_str(), nullptr);
    }
    return negative ? -result : result;
}

} // namespace

std::optional<double> roundThroughNumeric(double value, int precision, int scale)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Most amounts are far from a half unit of the last kept decimal. There
    // the 15-digit text and the double round to the same count of units, so
    // the count comes from the double itself: the distance to the half-way
    // point must exceed what the product and the 15-digit rounding can move
    // the value (together under 5.2e-15 of it).
    const double unit = static_cast<double>(pow10(scale));
    const double t = std::fabs(value) * unit;
    if (t < 4503599627370496.0) { // 2^52: t - floor(t) is exact
        const double whole = std::floor(t);
        const double fraction = t - whole;
        if (std::fabs(fraction - 0.5) > t * 1.2e-14) {
            const double units = fraction > 0.5 ? whole + 1 : whole;
            if (units == 0)
                return 0.0;
            if (units < static_cast<double>(pow10(precision))) {
                const double result = units / unit;
                return value < 0 ? -result : result;
            }
        }
    }
    return exactRound(value, precision, scale);
}

} // namespace db
