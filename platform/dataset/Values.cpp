/*
 * Converts dates, timestamps and doubles to and from text. Dates are day counts from 1970-01-01
 * and timestamps are microsecond counts, and integer arithmetic turns them into year, month and
 * day and back. The ISO parsers accept only the exact forms the server sends with DateStyle ISO
 * and return nothing for anything else; the formatters write the same forms back.
 */
#include "Values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace db {

namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Example: 1970-01-01 counts as month 1 of 1969, giving era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool readInt(std::string_view text, std::size_t& pos, std::size_t digits, int& out)
{
    // Reads exactly `digits` digits with no sign. pos moves only on success, so a failed read
    // leaves it where it was.
    if (pos + digits > text.size())
        return false;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    pos += digits;
    out = value;
    return true;
}

constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

} // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    // at throws std::out_of_range for a month outside 1 to 12; isValidCivil tests the month first,
    // so it never gets there.
    return days.at(static_cast<std::size_t>(month - 1));
}

bool isValidCivil(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

Date dateFromCivil(int year, int month, int day)
{
    // The date is not checked here; parseIsoDate validates it before calling.
    return Date{static_cast<std::int32_t>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)))};
}

CivilDate civilFromDate(Date date)
{
    // Example: day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, so day 1,
    // month 1 and year 1969 + 1 = 1970.
    std::int64_t z = static_cast<std::int64_t>(date.days) + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<Date> parseIsoDate(std::string_view text)
{
    std::size_t pos = 0;
    int y = 0, m = 0, d = 0;
    // The year must have exactly four digits and no sign, so a year past 9999 is refused.
    if (!readInt(text, pos, 4, y) || pos >= text.size() || text[pos++] != '-' || !readInt(text, pos, 2, m)
        || pos >= text.size() || text[pos++] != '-' || !readInt(text, pos, 2, d))
        return std::nullopt;
    // A trailing " BC" or a time part is not a plain date.
    if (pos != text.size() || !isValidCivil(y, m, d))
        return std::nullopt;
    return dateFromCivil(y, m, d);
}

std::optional<DateTime> parseIsoDateTime(std::string_view text)
{
    // Only the first ten characters are read as the date; a shorter text fails there.
    const auto date = parseIsoDate(text.substr(0, std::min<std::size_t>(10, text.size())));
    if (!date)
        return std::nullopt;
    std::int64_t micros = static_cast<std::int64_t>(date->days) * kMicrosPerDay;
    if (text.size() == 10)
        return DateTime{micros};
    std::size_t pos = 10;
    int h = 0, mi = 0, s = 0;
    if ((text[pos] != ' ' && text[pos] != 'T') || !readInt(text, ++pos, 2, h) || pos >= text.size()
        || text[pos++] != ':' || !readInt(text, pos, 2, mi) || pos >= text.size() || text[pos++] != ':'
        || !readInt(text, pos, 2, s))
        return std::nullopt;
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // The first fraction digit counts 100000 micros, so ".5" adds 500000. From the seventh
        // digit on, the scale is 0 and further digits add nothing.
        std::int64_t scale = 100000;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
    }
    // A time zone suffix (timestamptz: "+02", "-03:30", "+05:53:28") is
    // ignored: the value is taken as wall-clock time. Anything else, such as
    // the " BC" of a date before the common era, is not a timestamp we read.
    if (pos < text.size()) {
        if (text[pos] != '+' && text[pos] != '-')
            return std::nullopt;
        ++pos;
        int zone = 0;
        if (!readInt(text, pos, 2, zone))
            return std::nullopt;
        // Up to two ":NN" groups follow the zone's hour. The zone's value is read only to check
        // its digits and is never applied.
        for (int part = 0; part < 2 && pos < text.size(); ++part)
            if (text[pos++] != ':' || !readInt(text, pos, 2, zone))
                return std::nullopt;
        if (pos != text.size())
            return std::nullopt;
    }
    // Example: "2025-03-01 13:45:10.5" adds 49510 seconds, which is 49510000000 micros, plus
    // 500000 to the start of the day.
    micros += ((h * 60LL + mi) * 60LL + s) * 1'000'000LL + fraction;
    return DateTime{micros};
}

std::string formatIsoDate(Date date)
{
    const CivilDate c = civilFromDate(date);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

std::string formatIsoDateTime(DateTime value)
{
    std::int64_t days = value.micros / kMicrosPerDay;
    std::int64_t rest = value.micros % kMicrosPerDay;
    // Floors toward the earlier day for times before 1970: micros -1 gives day -1 and rest
    // 86399999999, written as 1969-12-31 23:59:59.999999.
    if (rest < 0) {
        rest += kMicrosPerDay;
        --days;
    }
    const std::int64_t secs = rest / 1'000'000;
    const std::int64_t frac = rest % 1'000'000;
    char buf[48];
    // The fraction is always six digits, and the text starts with the space that separates it from
    // the date.
    std::snprintf(buf, sizeof buf, " %02lld:%02lld:%02lld.%06lld", static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60),
                  static_cast<long long>(frac));
    return formatIsoDate(Date{static_cast<std::int32_t>(days)}) + buf;
}

std::string formatDouble(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::optional<double> parseDouble(std::string_view text)
{
    if (text == "NaN")
        return std::nan("");
    if (text == "Infinity")
        return HUGE_VAL;
    if (text == "-Infinity")
        return -HUGE_VAL;
    double value = 0;
    // The special words are matched exactly as the server writes them. from_chars rejects a
    // leading '+' or space, and the end check rejects trailing text.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace db
