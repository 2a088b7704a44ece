/*
 * Turns the text of one result column into a typed Value for a declared field kind. Numbers, dates
 * and timestamps go to the parsers in Values, and the function returns nothing when the text does
 * not fit the kind.
 */
#include "FieldText.h"

#include <charconv>

namespace db {

namespace {

constexpr std::int64_t microsPerDay = 86'400'000'000LL;

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    std::int64_t v = 0;
    // from_chars rejects a leading '+' or space, and a value outside int64 ends with
    // result_out_of_range. The end check refuses trailing text such as "12abc".
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

} // namespace

std::optional<Value> valueOfFieldText(FieldKind kind, std::string_view text)
{
    switch (kind) {
    case FieldKind::WideString:
    case FieldKind::WideMemo: return Value{std::string(text)};
    case FieldKind::Boolean:
        // Only the server's one-letter forms are read; "true" or "1" give nothing.
        if (text == "t")
            return Value{true};
        if (text == "f")
            return Value{false};
        return std::nullopt;
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        if (auto v = parseInteger(text))
            return Value{*v};
        return std::nullopt;
    case FieldKind::Float:
        if (auto d = parseDouble(text))
            return Value{*d};
        return std::nullopt;
    case FieldKind::Date:
        if (auto d = parseIsoDate(text))
            return Value{*d};
        // A timestamp column read as a date keeps its day.
        if (auto t = parseIsoDateTime(text)) {
            // Division truncates toward zero, so a time before 1970 is moved down one day: micros
            // -1 gives days 0 and remainder -1, hence day -1, 1969-12-31.
            std::int64_t days = t->micros / microsPerDay;
            if (t->micros % microsPerDay < 0)
                --days;
            return Value{Date{static_cast<std::int32_t>(days)}};
        }
        return std::nullopt;
    case FieldKind::DateTime:
        if (auto t = parseIsoDateTime(text))
            return Value{*t};
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace db
