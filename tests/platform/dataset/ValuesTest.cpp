/*
 * Checks the value layer under the datasets against hand-worked expectations: day counts of civil
 * dates, strict ISO date and time parsing, the conversion of the server's text for each field
 * kind, shortest round-trip doubles, the matching of PostgreSQL column types to declared field
 * kinds, and the in-memory dataset with its block-based row store. Dates are days since
 * 1970-01-01, and a date-time is that day count times 86,400,000,000 plus the microseconds since
 * midnight. Every test builds its own data and stands alone.
 */
#include "dataset/MemoryDataset.h"
#include "dataset/FieldKind.h"
#include "dataset/FieldText.h"
#include "dataset/Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Days count from 1970-01-01: 2000-01-01 is 30 × 365 plus 7 leap days, 10957, and February 29 is
// 59 days later, 11016; earlier days are negative, so 1969-12-31 is -1.
TEST(Dates, RoundTripAcrossLeapYearsAndCenturies)
{
    struct Case { int y, m, d; std::int32_t days; };
    for (const Case& c : {Case{1970, 1, 1, 0}, Case{2000, 2, 29, 11016}, Case{1900, 3, 1, -25508},
                          Case{2024, 2, 29, 19782}, Case{1969, 12, 31, -1}}) {
        const db::Date d = db::dateFromCivil(c.y, c.m, c.d);
        EXPECT_EQ(d.days, c.days) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(db::civilFromDate(d), (db::CivilDate{c.y, c.m, c.d}));
    }
    // The four years cover every leap rule: divisible by 4 (2024), not divisible (2025), a century
    // (1900) and a century divisible by 400 (2000).
    EXPECT_EQ(db::daysInMonth(2024, 2), 29);
    EXPECT_EQ(db::daysInMonth(2025, 2), 28);
    EXPECT_EQ(db::daysInMonth(1900, 2), 28);
    EXPECT_EQ(db::daysInMonth(2000, 2), 29);
}

TEST(Dates, ParseOnlyIsoForms)
{
    EXPECT_EQ(db::parseIsoDate("2025-03-01"), db::dateFromCivil(2025, 3, 1));
    // Refused: the empty text, a one-digit month and day, day-first order, a day past the month's
    // end, an era suffix and trailing characters.
    for (const char* bad : {"", "2025-3-1", "01.03.2025", "2025-02-30", "2025-03-01 BC", "2025-03-01x"})
        EXPECT_FALSE(db::parseIsoDate(bad).has_value()) << bad;
    const auto t = db::parseIsoDateTime("2025-03-01 13:45:10.25");
    ASSERT_TRUE(t.has_value());
    // A fraction of .25 seconds prints padded to six digits, as microseconds.
    EXPECT_EQ(db::formatIsoDateTime(*t), "2025-03-01 13:45:10.250000");
    // A date alone parses as midnight of that day.
    EXPECT_EQ(db::parseIsoDateTime("2025-03-01")->micros, db::dateFromCivil(2025, 3, 1).days * 86'400'000'000LL);
}

TEST(FieldText, ReadsWhatTheServerSendsAndRefusesTheRest)
{
    using K = db::FieldKind;
    const auto day = [](int y, int m, int d) { return db::dateFromCivil(y, m, d); };
    // Builds a date-time from a day and the microseconds since its midnight; 13:45:10.25 is 49,510
    // s plus 250,000 µs, 49,510,250,000.
    const auto at = [&](int y, int m, int d, std::int64_t micros) {
        return db::DateTime{day(y, m, d).days * 86'400'000'000LL + micros};
    };
    struct Case {
        K kind;
        const char* text;
        std::optional<db::Value> value; // nothing: refused
    };
    // Booleans take only "t" and "f"; memo text keeps its spaces; the 32-bit minimum fits Integer
    // and 2^63-1 fits LargeInt, but one more is refused; a Date read from timestamp text keeps its
    // day even at 23:59:59.999999; zone offsets, even with seconds, are dropped, not applied, so
    // "13:45:10+02" reads as 49,510,000,000 µs after midnight.
    const Case cases[] = {
        {K::WideMemo, "  as sent ", db::Value{std::string("  as sent ")}},
        {K::Boolean, "t", db::Value{true}},
        {K::Boolean, "f", db::Value{false}},
        {K::Boolean, "true", std::nullopt},
        {K::Integer, "-2147483648", db::Value{std::int64_t{-2147483648LL}}},
        {K::LargeInt, "9223372036854775807", db::Value{std::int64_t{9223372036854775807LL}}},
        {K::LargeInt, "9223372036854775808", std::nullopt},
        {K::Integer, "12abc", std::nullopt},
        {K::Integer, "", std::nullopt},
        {K::Float, "-1.5e-300", db::Value{-1.5e-300}},
        {K::Float, "1,5", std::nullopt},
        {K::Date, "2024-02-29", db::Value{day(2024, 2, 29)}},
        {K::Date, "2024-02-29 23:59:59.999999", db::Value{day(2024, 2, 29)}},
        {K::Date, "1969-12-31 12:00:00", db::Value{day(1969, 12, 31)}},
        {K::Date, "2025-02-29", std::nullopt},
        {K::DateTime, "2025-03-01 13:45:10.25", db::Value{at(2025, 3, 1, 49'510'250'000LL)}},
        {K::DateTime, "2025-03-01 13:45:10+02", db::Value{at(2025, 3, 1, 49'510'000'000LL)}},
        {K::DateTime, "2025-03-01 13:45:10.5-03:30", db::Value{at(2025, 3, 1, 49'510'500'000LL)}},
        {K::DateTime, "1900-01-01 00:00:00+01:39:49", db::Value{at(1900, 1, 1, 0)}},
        // Times past the day were read into the next one, a BC date as AD.
        {K::DateTime, "2025-03-01 24:00:00", std::nullopt},
        {K::DateTime, "2025-03-01 13:60:00", std::nullopt},
        {K::Date, "2025-03-01 13:45:60", std::nullopt},
        {K::DateTime, "0044-03-15 12:00:00 BC", std::nullopt},
        {K::DateTime, "2025-03-01 13:45:10x", std::nullopt},
        {K::DateTime, "infinity", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::valueOfFieldText(c.kind, c.text), c.value) << db::kindName(c.kind) << " '" << c.text << "'";
}

// Formatting gives the fewest digits that parse back to the same double, so 0.1 + 0.2, which is
// not 0.3, needs seventeen; parsing accepts the NaN and -Infinity spellings and refuses a comma
// decimal and the empty text.
TEST(Doubles, ShortestRoundTripAndSpecialValues)
{
    for (double v : {0.1, -0.1, 49.7, 1e20, 5.551115123125783e-17, 123456789.0123, -0.0})
        EXPECT_EQ(db::parseDouble(db::formatDouble(v)), v);
    EXPECT_EQ(db::formatDouble(0.1 + 0.2), "0.30000000000000004");
    EXPECT_TRUE(std::isnan(*db::parseDouble("NaN")));
    EXPECT_EQ(*db::parseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(db::parseDouble("1,5").has_value());
    EXPECT_FALSE(db::parseDouble("").has_value());
}

TEST(FieldKinds, CompatibilityFollowsTheDeclaredKind)
{
    using K = db::FieldKind;
    struct Case { unsigned oid; int mod; K field; bool ok; const char* actual; };
    // oids: varchar 1043, bpchar 1042, text 25, int2 21, int4 23, int8 20, float8 701,
    // numeric 1700, date 1082, timestamp 1114, bool 16, uuid 2950
    for (const Case& c : {Case{1043, 11, K::WideString, true, "WideString"}, Case{1043, -1, K::WideString, false, "WideMemo"},
                          Case{1042, 7, K::WideString, true, "WideString"}, Case{25, -1, K::WideMemo, true, "WideMemo"},
                          Case{1043, -1, K::WideMemo, true, "WideMemo"}, Case{25, -1, K::WideString, false, "WideMemo"},
                          Case{21, -1, K::Integer, true, "Integer"}, Case{20, -1, K::Integer, false, "LargeInt"},
                          Case{23, -1, K::LargeInt, false, "Integer"}, Case{1700, -1, K::Float, true, "Float"},
                          Case{701, -1, K::Float, true, "Float"}, Case{1082, -1, K::DateTime, true, "Date"},
                          Case{1114, -1, K::Date, true, "DateTime"}, Case{16, -1, K::Boolean, true, "Boolean"},
                          Case{16, -1, K::Integer, false, "Boolean"}}) {
        // A varchar maps to WideString only with a type modifier and to WideMemo with -1; a
        // WideString field refuses a memo column, while a WideMemo field takes both. Integer
        // fields take int2, but Integer and LargeInt refuse each other's columns; Float takes
        // numeric and float8; Date and DateTime fields take either column; a bool column fits only
        // Boolean.
        const db::ColumnKind ck = db::columnKind(c.oid, c.mod);
        EXPECT_EQ(ck.name, c.actual) << c.oid;
        // A column the mapping does not know never counts as compatible, whatever isCompatible
        // would say.
        EXPECT_EQ(ck.known && db::isCompatible(c.field, ck.kind), c.ok) << c.oid << " as " << db::kindName(c.field);
    }
}

TEST(MemoryDataset, EditPostAndRequiredFields)
{
    db::MemoryDataset ds("dsT");
    // The fourth member true makes "name" required, as the failing post below shows; "amount" is
    // optional.
    ds.addField({"name", db::FieldKind::WideString, 20, true});
    ds.addField({"amount", db::FieldKind::Float});
    ds.open();
    ds.edit(); // no row yet: begins a new one
    EXPECT_EQ(ds.state(), db::Dataset::State::Insert);
    // An integer set into a Float field reads back as 5.0.
    ds.setValue("amount", std::int64_t{5});
    // post throws while the required field is empty, and the edit stays open, so the post after
    // filling it succeeds.
    EXPECT_THROW(ds.post(), std::exception) << "required field left empty";
    ds.setValue("name", std::string("a'b"));
    ds.post();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.asString("name"), "a'b");
    EXPECT_EQ(ds.asFloat("amount"), 5.0);
    // Reading an undeclared field throws, with the name given to the constructor as prefix,
    // instead of returning an empty value.
    try {
        ds.asString("nope");
        ADD_FAILURE() << "an undeclared field must not read as empty";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "dsT: Field 'nope' not found");
    }
}

// The store grows by blocks: every kind of cell, null or set, reads back as
// written on both sides of several block boundaries, and what was written
// before a boundary is not moved or lost by the rows after it.
TEST(RowStore, CellsKeepTheirValuesAcrossBlocks)
{
    // Each field gets an empty first member, the name c0 to c4 with its kind, and its own index,
    // taken from fields.size() before the push.
    std::vector<db::Field> fields;
    for (const db::FieldKind k : {db::FieldKind::WideString, db::FieldKind::Float, db::FieldKind::LargeInt,
                                  db::FieldKind::Date, db::FieldKind::Boolean})
        fields.push_back({"", {"c" + std::to_string(fields.size()), k}, int(fields.size())});
    db::RowStore store;
    store.reset(fields, 10);
    constexpr int rows = 70000; // past four blocks of 16,384
    const std::string_view first = "x";
    const std::string_view before = "before";
    for (int r = 0; r < rows; ++r) {
        const int row = store.appendRow();
        ASSERT_EQ(row, r);
        // Every seventh row from row 3 (3, 10, 17, ...) is left untouched, so all five of its
        // cells must read as null.
        if (r % 7 == 3)
            continue; // a row of nulls
        // Row 0 holds "x", odd rows "before" and even rows the empty text, which must read back as
        // empty but not null.
        store.setText(r, 0, r == 0 ? first : r % 2 ? std::string_view(before) : std::string_view());
        store.setNumber(r, 1, r * 0.25);
        store.setInteger(r, 2, std::int64_t{r} * 1000003);
        // The date column takes raw day counts, negative below row 35000, so dates before 1970 are
        // stored too.
        store.setInteger(r, 3, r - 35000);
        store.setInteger(r, 4, r % 2);
    }
    ASSERT_EQ(store.rowCount(), rows);
    EXPECT_EQ(store.text(0, 0), first);
    // The rows checked sit on both sides of each block boundary, 16383/16384, 32767/32768,
    // 49151/49152 and 65535/65536, with the last row in the fifth block.
    for (int r : {1, 2, 3, 16383, 16384, 16385, 32767, 32768, 49151, 49152, 65535, 65536, rows - 1}) {
        SCOPED_TRACE(r);
        const bool null = r % 7 == 3;
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(store.isNull(r, f), null) << f;
        if (null)
            continue;
        EXPECT_EQ(store.text(r, 0), r % 2 ? before : std::string_view());
        EXPECT_EQ(store.number(r, 1), r * 0.25);
        EXPECT_EQ(store.integer(r, 2), std::int64_t{r} * 1000003);
        EXPECT_EQ(store.date(r, 3).days, r - 35000);
        EXPECT_EQ(store.boolean(r, 4), r % 2 == 1);
    }
    // Cells set again later overwrite in place.
    store.setNumber(16384, 1, -1.5);
    store.setNull(16385, 2);
    EXPECT_EQ(store.number(16384, 1), -1.5);
    EXPECT_TRUE(store.isNull(16385, 2));
    // A neighbouring row keeps its value after the overwrites.
    EXPECT_EQ(store.number(16382, 1), 16382 * 0.25);
    // The lower bound is 33 bytes a row, one plus four eight-byte cells: 2,310,000 bytes for 70000
    // rows.
    EXPECT_GT(store.bytesUsed(), std::size_t(rows) * (1 + 8 + 8 + 8 + 8));
}

// Only these events reach the listener: appending rows raises none, refresh gives Refreshed, next
// gives CurrentChanged, close gives Closed, and the dataset's destruction at the end of the inner
// block gives Destroyed, which is why the block closes before the check.
TEST(MemoryDataset, ListenersHearOfLoadsMovesAndTheEnd)
{
    std::vector<db::Dataset::Event> heard;
    {
        db::MemoryDataset ds("dsT");
        ds.addField({"a", db::FieldKind::Integer});
        ds.subscribe([&](db::Dataset::Event e, int) { heard.push_back(e); });
        ds.open();
        ds.appendRow({std::int64_t{1}});
        ds.appendRow({std::int64_t{2}});
        ds.refresh();
        ds.next();
        ds.close();
    }
    using E = db::Dataset::Event;
    EXPECT_EQ(heard, (std::vector<E>{E::Opened, E::Refreshed, E::CurrentChanged, E::Closed, E::Destroyed}));
}

} // namespace
