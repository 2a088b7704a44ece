// The reading of result columns: the text the server sends for a column, read
// as each kind a declared field can have. A text is either refused or read as
// exactly the value it spells, checked against the C library and the standard
// calendar rather than our own parsers; and every value of a date, timestamp,
// integer or double that the server could send is read back exactly.
//
// The first byte chooses how the rest is used: even, as the text of a column;
// odd, as the bytes of a value that is formatted as the server formats it.
#include "FuzzCheck.h"

#include "dataset/FieldText.h"
#include "dataset/Values.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using db::FieldKind;
using db::Value;

constexpr FieldKind allKinds[] = {FieldKind::WideString, FieldKind::WideMemo, FieldKind::Boolean,
                                  FieldKind::Integer,    FieldKind::Float,    FieldKind::Date,
                                  FieldKind::DateTime,   FieldKind::LargeInt};
constexpr std::int64_t microsPerDay = 86'400'000'000LL;

// Days since 1970-01-01 by the standard library's calendar.
std::int64_t daysOf(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    return sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count();
}

bool isDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

void checkInteger(std::string_view text, const std::optional<Value>& v)
{
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    errno = 0;
    const std::string copy(text);
    char* end = nullptr;
    const long long expected = std::strtoll(copy.c_str(), &end, 10);
    const bool valid = isDigits(digits) && errno == 0 && end == copy.c_str() + copy.size();
    FUZZ_CHECK(v.has_value() == valid);
    if (v)
        FUZZ_CHECK(std::get<std::int64_t>(*v) == expected);
}

void checkFloat(std::string_view text, const std::optional<Value>& v)
{
    if (!v)
        return;
    const double d = std::get<double>(*v);
    // Read back from its shortest form as the same double.
    const auto again = db::parseDouble(db::formatDouble(d));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(std::isnan(d) ? std::isnan(*again) : std::memcmp(&d, &*again, sizeof d) == 0);
    if (text == "NaN" || text == "Infinity" || text == "-Infinity")
        return;
    // The C library reads the same text as the same number.
    const std::string copy(text);
    char* end = nullptr;
    const double expected = std::strtod(copy.c_str(), &end);
    FUZZ_CHECK(end == copy.c_str() + copy.size());
    FUZZ_CHECK(std::isnan(d) ? std::isnan(expected) : std::memcmp(&d, &expected, sizeof d) == 0);
}

// A date "YYYY-MM-DD" as the standard calendar counts it; false when the
// text does not start with one.
bool calendarDay(std::string_view text, std::int64_t& days)
{
    if (text.size() < 10 || !isDigits(text.substr(0, 4)) || text[4] != '-' || !isDigits(text.substr(5, 2))
        || text[7] != '-' || !isDigits(text.substr(8, 2)))
        return false;
    const int y = std::stoi(std::string(text.substr(0, 4)));
    const unsigned m = static_cast<unsigned>(std::stoi(std::string(text.substr(5, 2))));
    const unsigned d = static_cast<unsigned>(std::stoi(std::string(text.substr(8, 2))));
    using namespace std::chrono;
    if (!year_month_day(year(y), month(m), day(d)).ok())
        return false;
    days = daysOf(y, m, d);
    return true;
}

// What date and timestamp fields share: a text of ten characters is a value
// exactly when it is a calendar day, and a value always starts with one.
// Returns that day for a value, nothing for a refusal.
std::optional<std::int64_t> checkedDay(std::string_view text, const std::optional<Value>& v)
{
    std::int64_t days = 0;
    const bool isDay = calendarDay(text, days);
    if (text.size() == 10)
        FUZZ_CHECK(v.has_value() == isDay);
    if (!v)
        return std::nullopt;
    FUZZ_CHECK(isDay);
    return days;
}

void checkDate(std::string_view text, const std::optional<Value>& v)
{
    if (const auto days = checkedDay(text, v))
        FUZZ_CHECK(std::get<db::Date>(*v).days == *days);
}

void checkDateTime(std::string_view text, const std::optional<Value>& v)
{
    const auto day = checkedDay(text, v);
    if (!day)
        return;
    const std::int64_t days = *day;
    const std::int64_t micros = std::get<db::DateTime>(*v).micros;
    // The day is the text's; the time of day lies within it.
    FUZZ_CHECK(micros >= days * microsPerDay && micros < (days + 1) * microsPerDay);
    const auto again = db::parseIsoDateTime(db::formatIsoDateTime(db::DateTime{micros}));
    FUZZ_CHECK(again && again->micros == micros);
}

void checkText(std::string_view text)
{
    for (const FieldKind kind : allKinds) {
        const std::optional<Value> v = db::valueOfFieldText(kind, text);
        switch (kind) {
        case FieldKind::WideString:
        case FieldKind::WideMemo: FUZZ_CHECK(v && std::get<std::string>(*v) == text); break;
        case FieldKind::Boolean:
            FUZZ_CHECK(v.has_value() == (text == "t" || text == "f"));
            if (v)
                FUZZ_CHECK(std::get<bool>(*v) == (text == "t"));
            break;
        case FieldKind::Integer:
        case FieldKind::LargeInt: checkInteger(text, v); break;
        case FieldKind::Float: checkFloat(text, v); break;
        case FieldKind::Date: checkDate(text, v); break;
        case FieldKind::DateTime: checkDateTime(text, v); break;
        }
    }
}

template <typename T>
T take(const std::uint8_t*& p, std::size_t& left)
{
    T value{};
    const std::size_t n = left < sizeof value ? left : sizeof value;
    std::memcpy(&value, p, n);
    p += n;
    left -= n;
    return value;
}

// Values made from the bytes, formatted as the server sends them.
void checkServerForms(const std::uint8_t* p, std::size_t left)
{
    const auto i = take<std::int64_t>(p, left);
    const auto integer = db::valueOfFieldText(FieldKind::LargeInt, std::to_string(i));
    FUZZ_CHECK(integer && std::get<std::int64_t>(*integer) == i);

    const auto d = take<double>(p, left);
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", d);
    const std::string serverDouble =
        std::isnan(d) ? "NaN" : std::isinf(d) ? (d > 0 ? "Infinity" : "-Infinity") : std::string(text);
    const auto number = db::valueOfFieldText(FieldKind::Float, serverDouble);
    FUZZ_CHECK(number.has_value());
    const double read = std::get<double>(*number);
    FUZZ_CHECK(std::isnan(d) ? std::isnan(read) : read == d);

    const int y = 1 + take<std::uint16_t>(p, left) % 9999;
    const unsigned m = 1 + take<std::uint8_t>(p, left) % 12;
    using namespace std::chrono;
    const unsigned lastDay = static_cast<unsigned>(year_month_day_last(year(y), month_day_last(month(m))).day());
    const unsigned dd = 1 + take<std::uint8_t>(p, left) % lastDay;
    const std::uint64_t time = take<std::uint64_t>(p, left) % static_cast<std::uint64_t>(microsPerDay);
    const std::int64_t days = daysOf(y, m, dd);

    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, dd);
    const std::string date = text;
    const auto asDate = db::valueOfFieldText(FieldKind::Date, date);
    FUZZ_CHECK(asDate && std::get<db::Date>(*asDate).days == days);
    FUZZ_CHECK(db::formatIsoDate(std::get<db::Date>(*asDate)) == date);

    // "HH:MM:SS" and the fraction without its trailing zeros, if any.
    const std::uint64_t seconds = time / 1'000'000, fraction = time % 1'000'000;
    std::snprintf(text, sizeof text, " %02" PRIu64 ":%02" PRIu64 ":%02" PRIu64, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    std::string stamp = date + text;
    if (fraction) {
        std::snprintf(text, sizeof text, ".%06" PRIu64, fraction);
        std::string digits = text;
        digits.erase(digits.find_last_not_of('0') + 1);
        stamp += digits;
    }
    const std::int64_t micros = days * microsPerDay + static_cast<std::int64_t>(time);
    for (const std::string& form : {stamp, stamp + "+02", stamp + "-03:30"}) {
        const auto asDateTime = db::valueOfFieldText(FieldKind::DateTime, form);
        FUZZ_CHECK(asDateTime && std::get<db::DateTime>(*asDateTime).micros == micros);
        const auto dayOfStamp = db::valueOfFieldText(FieldKind::Date, form);
        FUZZ_CHECK(dayOfStamp && std::get<db::Date>(*dayOfStamp).days == days);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        checkText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    else
        checkServerForms(data + 1, size - 1);
    return 0;
}
