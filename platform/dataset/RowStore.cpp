/*
 * Stores dataset rows column by column. reset builds one Column per declared field, appendRow
 * grows every column by one null cell, and the setters fill cells by kind, with text going into an
 * append-only pool that spans address. reorder permutes the fixed-size arrays and leaves the pools
 * alone.
 */
#include "RowStore.h"

#include "DbError.h"

namespace db {

void RowStore::reset(const std::vector<Field>& fields, std::size_t reserveRows)
{
    cols_.clear();
    cols_.resize(fields.size());
    // Each column fills only the array its kind uses; the others stay empty, so reorder leaves
    // them empty too.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Column& c = cols_[i];
        c.kind = fields[i].def.kind;
        c.nulls.reserve(reserveRows);
        if (c.kind == FieldKind::Float)
            c.doubles.reserve(reserveRows);
        else if (isTextKind(c.kind))
            c.spans.reserve(reserveRows);
        else
            c.ints.reserve(reserveRows);
    }
    rows_ = 0;
}

std::string_view RowStore::text(int row, int field) const
{
    const Column& c = cols_[field];
    const Span s = c.spans[row];
    return std::string_view(c.pool).substr(s.offset, s.length);
}

Value RowStore::value(int row, int field) const
{
    // A null cell gives the empty Value whatever the kind.
    if (isNull(row, field))
        return {};
    switch (cols_[field].kind) {
    case FieldKind::WideString:
    case FieldKind::WideMemo: return std::string(text(row, field));
    case FieldKind::Boolean: return boolean(row, field);
    case FieldKind::Integer:
    case FieldKind::LargeInt: return integer(row, field);
    case FieldKind::Float: return number(row, field);
    case FieldKind::Date: return date(row, field);
    case FieldKind::DateTime: return dateTime(row, field);
    }
    return {};
}

int RowStore::appendRow()
{
    for (Column& c : cols_) {
        // Every column grows in step, so each array a kind uses has exactly rows_ cells, and a new
        // row reads as null until a setter fills it.
        c.nulls.push_back(1);
        if (c.kind == FieldKind::Float)
            c.doubles.push_back(0);
        else if (isTextKind(c.kind))
            c.spans.push_back(Span{0, 0});
        else
            c.ints.push_back(0);
    }
    return rows_++;
}

void RowStore::setNull(int row, int field) { cols_[field].nulls[row] = 1; }

void RowStore::setText(int row, int field, std::string_view text)
{
    Column& c = cols_[field];
    // Spans hold 32-bit offsets and lengths, so one column's pool stays under 4 GiB. A text that
    // is set again is appended anew, and its old bytes stay in the pool.
    if (c.pool.size() + text.size() > UINT32_MAX)
        throw DbError("too much text in one column for the dataset to hold");
    c.spans[row] = Span{static_cast<std::uint32_t>(c.pool.size()), static_cast<std::uint32_t>(text.size())};
    c.pool.append(text);
    c.nulls[row] = 0;
}

void RowStore::setNumber(int row, int field, double v)
{
    cols_[field].doubles[row] = v;
    cols_[field].nulls[row] = 0;
}

void RowStore::setInteger(int row, int field, std::int64_t v)
{
    cols_[field].ints[row] = v;
    cols_[field].nulls[row] = 0;
}

void RowStore::setValue(int row, int field, const Value& v)
{
    if (db::isNull(v)) {
        setNull(row, field);
        return;
    }
    // The Value must hold the alternative of the column's kind; otherwise std::get throws
    // bad_variant_access, after the null test has already passed.
    switch (cols_[field].kind) {
    case FieldKind::WideString:
    case FieldKind::WideMemo: setText(row, field, std::get<std::string>(v)); break;
    case FieldKind::Boolean: setInteger(row, field, std::get<bool>(v) ? 1 : 0); break;
    case FieldKind::Integer:
    case FieldKind::LargeInt: setInteger(row, field, std::get<std::int64_t>(v)); break;
    case FieldKind::Float: setNumber(row, field, std::get<double>(v)); break;
    case FieldKind::Date: setInteger(row, field, std::get<Date>(v).days); break;
    case FieldKind::DateTime: setInteger(row, field, std::get<DateTime>(v).micros); break;
    }
}

void RowStore::reorder(const std::vector<int>& order, const std::function<void()>& between)
{
    // Every index is checked before any column changes, so a bad order leaves the store as it was.
    // Example: order {2,0,0} on three rows gives old rows 2, 0, 0, and row 1 is dropped.
    for (const int i : order)
        if (i < 0 || i >= rows_)
            throw DbError("a reorder names a row the store does not hold");
    for (Column& c : cols_) {
        c.nulls = c.nulls.reordered(order);
        c.doubles = c.doubles.reordered(order);
        c.ints = c.ints.reordered(order);
        c.spans = c.spans.reordered(order);
        if (between)
            between();
    }
    rows_ = static_cast<int>(order.size());
}

std::size_t RowStore::bytesUsed() const
{
    std::size_t total = 0;
    for (const Column& c : cols_)
        total += c.nulls.bytes() + c.doubles.bytes() + c.ints.bytes() + c.spans.bytes() + c.pool.capacity();
    return total;
}

} // namespace db
