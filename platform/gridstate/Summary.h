#pragma once

#include "CellValue.h"

#include "dataset/Dataset.h"
#include "dataset/FieldKind.h"

#include <QString>

#include <cstdint>
#include <span>

namespace grid {

// What a column's footer cell (and the group rows) add up its values to.
// First and Last are the value of the first and the last row in the order
// shown: on a statement sorted by date, a balance column's opening and
// closing balance. New kinds go at the end: a saved layout keeps the numbers.
enum class SummaryKind : std::uint8_t { None, Sum, Min, Max, Count, Average, First, Last };

// In the order the footer's menu offers them.
inline constexpr SummaryKind summaryKinds[] = {SummaryKind::Sum,     SummaryKind::Min,   SummaryKind::Max,
                                               SummaryKind::Count,   SummaryKind::Average, SummaryKind::First,
                                               SummaryKind::Last,    SummaryKind::None};

// First and Last are read from the rows at the ends of a group, not added up.
inline bool isEdgeSummary(SummaryKind kind) { return kind == SummaryKind::First || kind == SummaryKind::Last; }

QString summaryName(SummaryKind kind);

// Sum and Average add numbers; Min and Max compare numbers and dates; Count,
// First and Last take the values of any column; None fits every column.
bool summaryApplies(SummaryKind kind, db::FieldKind field);

// Rounds to the 4 decimals the ledger keeps its amounts and balances in,
// halves away from zero; a negative zero becomes zero.
double roundToLedger(double value);

// What one set of rows adds up to in one column: the values that are not
// null, their sum and their extremes. Sums are compensated (Neumaier), so
// that a million amounts in cents add up to the cent before the result is
// rounded; totals of groups merge into the totals of the groups around them.
struct SummaryTotals {
    std::int64_t count = 0;
    double sum = 0;
    double compensation = 0;
    double low = 0;  // extremes of a Float column
    double high = 0;
    std::int64_t lowInt = 0; // extremes of integers, dates (days) and date-times (microseconds)
    std::int64_t highInt = 0;

    void merge(const SummaryTotals& other);
};

// Adds up the values of one field, as much as `kind` needs: the value of
// dataset row r goes into totals[slotOfRow[r]]; rows whose slot is negative are
// left out. The rows are read in the order the dataset stores them, so that
// a million of them stream through the cache whatever order the grid shows
// them in; the totals start afresh.
void summarize(const db::RowStore& store, int field, db::FieldKind fieldKind, SummaryKind kind,
               std::span<const std::int32_t> slotOfRow, std::span<SummaryTotals> totals);

// The summary as a typed value: Count an integer; Sum of a Float column a
// number rounded to 4 decimals, of an integer column an integer; Average a
// number rounded to 4 decimals; Min and Max a value of the column's own
// type. Null where there is nothing to compare or average (no values).
CellValue summaryValue(const SummaryTotals& totals, SummaryKind kind, db::FieldKind fieldKind);

} // namespace grid
