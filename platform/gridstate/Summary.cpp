/*
 * Computes the footer and group summaries over a row store. summarize fills one SummaryTotals per
 * slot from a map of dataset row to slot, where a negative slot skips the row. merge combines the
 * totals of several slots, and summaryValue turns totals into the typed value shown. Sums use
 * Neumaier compensated summation, and float sums and averages are rounded to four decimals.
 * summaryName and summaryApplies give each kind's translated name and the field kinds it suits.
 */
#include "Summary.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace grid {

namespace {

// One step of Neumaier's compensated summation: what the rounding of
// `sum + v` loses is kept in `compensation`.
inline void addCompensated(double& sum, double& compensation, double v)
{
    // Example: sum 1e16 plus v 1.0 rounds t to 1e16, because doubles there are 2 apart. The
    // compensation gains (1e16 - 1e16) + 1 = 1, so the lost 1 is kept.
    const double t = sum + v;
    if (std::abs(sum) >= std::abs(v))
        compensation += (sum - t) + v;
    else
        compensation += (v - t) + sum;
    sum = t;
}

bool storedAsInteger(db::FieldKind kind)
{
    // These kinds are read through store.integer, so dates take the integer path for min and max.
    return kind == db::FieldKind::Integer || kind == db::FieldKind::LargeInt || kind == db::FieldKind::Date
        || kind == db::FieldKind::DateTime;
}

bool isNumber(db::FieldKind kind)
{
    return kind == db::FieldKind::Float || kind == db::FieldKind::Integer || kind == db::FieldKind::LargeInt;
}

} // namespace

QString summaryName(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::None: return QCoreApplication::translate("gridstate", "None");
    case SummaryKind::Sum: return QCoreApplication::translate("gridstate", "Sum");
    case SummaryKind::Min: return QCoreApplication::translate("gridstate", "Min");
    case SummaryKind::Max: return QCoreApplication::translate("gridstate", "Max");
    case SummaryKind::Count: return QCoreApplication::translate("gridstate", "Count");
    case SummaryKind::Average: return QCoreApplication::translate("gridstate", "Average");
    // The navigator's buttons use the same words for records.
    case SummaryKind::First: return QCoreApplication::translate("gridstate", "First", "summary");
    case SummaryKind::Last: return QCoreApplication::translate("gridstate", "Last", "summary");
    }
    return {};
}

bool summaryApplies(SummaryKind kind, db::FieldKind field)
{
    // None, Count, First and Last suit any field. Sum and Average suit only numbers. Min and Max
    // also suit dates and date-times.
    switch (kind) {
    case SummaryKind::None:
    case SummaryKind::Count:
    case SummaryKind::First:
    case SummaryKind::Last: return true;
    case SummaryKind::Sum:
    case SummaryKind::Average: return isNumber(field);
    case SummaryKind::Min:
    case SummaryKind::Max: return isNumber(field) || field == db::FieldKind::Date || field == db::FieldKind::DateTime;
    }
    return false;
}

double roundToLedger(double value)
{
    // Beyond 1e11 a double has no room for 4 decimals: it stays as it is.
    if (!(std::abs(value) < 1e11))
        return value;
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // A tiny negative value such as -0.00001 rounds to -0.0, which is returned as 0.0.
    return rounded == 0 ? 0.0 : rounded;
}

void SummaryTotals::merge(const SummaryTotals& other)
{
    if (other.count == 0)
        return;
    // An empty total takes the other's values whole, so its own low and high are never compared.
    if (count == 0) {
        *this = other;
        return;
    }
    count += other.count;
    // The other's sum is added with compensation, and its compensation is added directly.
    addCompensated(sum, compensation, other.sum);
    compensation += other.compensation;
    low = std::min(low, other.low);
    high = std::max(high, other.high);
    lowInt = std::min(lowInt, other.lowInt);
    highInt = std::max(highInt, other.highInt);
}

void summarize(const db::RowStore& store, int field, db::FieldKind fieldKind, SummaryKind kind,
               std::span<const std::int32_t> slotOfRow, std::span<SummaryTotals> totals)
{
    std::fill(totals.begin(), totals.end(), SummaryTotals{});
    // A mapping shorter than the store leaves the later rows out. Null cells are skipped and not
    // counted.
    const int rows = std::min(store.rowCount(), static_cast<int>(slotOfRow.size()));
    // Calls `add(totals, row)` for every row with a slot and a value.
    auto each = [&](auto add) {
        for (int row = 0; row < rows; ++row) {
            const std::int32_t slot = slotOfRow[static_cast<std::size_t>(row)];
            if (slot >= 0 && !store.isNull(row, field)) {
                SummaryTotals& t = totals[static_cast<std::size_t>(slot)];
                ++t.count;
                add(t, row);
            }
        }
    };
    const bool floats = fieldKind == db::FieldKind::Float;
    switch (kind) {
    case SummaryKind::None:
    case SummaryKind::First:
    case SummaryKind::Last: break;
    case SummaryKind::Count: each([](SummaryTotals&, int) {}); break;
    case SummaryKind::Sum:
    case SummaryKind::Average:
        // Fields that are neither Float nor stored as integers are not visited, so their totals
        // stay empty.
        if (floats)
            each([&](SummaryTotals& t, int row) { addCompensated(t.sum, t.compensation, store.number(row, field)); });
        else if (storedAsInteger(fieldKind))
            each([&](SummaryTotals& t, int row) {
                addCompensated(t.sum, t.compensation, static_cast<double>(store.integer(row, field)));
            });
        break;
    case SummaryKind::Min:
    case SummaryKind::Max:
        // The seeds are the extreme opposites, so the first value replaces both the low and the
        // high.
        for (SummaryTotals& t : totals) {
            t.low = std::numeric_limits<double>::infinity();
            t.high = -t.low;
            t.lowInt = std::numeric_limits<std::int64_t>::max();
            t.highInt = std::numeric_limits<std::int64_t>::min();
        }
        if (floats)
            each([&](SummaryTotals& t, int row) {
                const double v = store.number(row, field);
                t.low = std::min(t.low, v);
                t.high = std::max(t.high, v);
            });
        else if (storedAsInteger(fieldKind))
            each([&](SummaryTotals& t, int row) {
                const std::int64_t v = store.integer(row, field);
                t.lowInt = std::min(t.lowInt, v);
                t.highInt = std::max(t.highInt, v);
            });
        break;
    }
}

CellValue summaryValue(const SummaryTotals& totals, SummaryKind kind, db::FieldKind fieldKind)
{
    const double sum = totals.sum + totals.compensation;
    switch (kind) {
    case SummaryKind::None:
    case SummaryKind::First:
    case SummaryKind::Last: return {};
    case SummaryKind::Count: return totals.count;
    case SummaryKind::Sum:
        if (fieldKind == db::FieldKind::Float)
            return roundToLedger(sum);
        // Integer sums go back to int64 by rounding the double total.
        return static_cast<std::int64_t>(std::llround(sum));
    case SummaryKind::Average:
        // With no values the average is empty. A sum of no values is 0.
        if (totals.count == 0)
            return {};
        return roundToLedger(sum / static_cast<double>(totals.count));
    case SummaryKind::Min:
    case SummaryKind::Max: {
        if (totals.count == 0)
            return {};
        const bool min = kind == SummaryKind::Min;
        switch (fieldKind) {
        case db::FieldKind::Float: return min ? totals.low : totals.high;
        case db::FieldKind::Integer:
        case db::FieldKind::LargeInt: return min ? totals.lowInt : totals.highInt;
        // A Date's day number is narrowed to 32 bits.
        case db::FieldKind::Date: return db::Date{static_cast<std::int32_t>(min ? totals.lowInt : totals.highInt)};
        case db::FieldKind::DateTime: return db::DateTime{min ? totals.lowInt : totals.highInt};
        default: return {};
        }
    }
    }
    return {};
}

} // namespace grid
