#pragma once

#include "Field.h"
#include "Values.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Column-wise storage of the rows of a dataset: one typed array per declared
// field, so a million rows cost a few hundred bytes each and no object per cell.
class RowStore {
public:
    void reset(const std::vector<Field>& fields, std::size_t reserveRows = 0);
    int rowCount() const { return rows_; }

    bool isNull(int row, int field) const { return cols_[field].nulls[row] != 0; }
    std::string_view text(int row, int field) const;
    double number(int row, int field) const { return cols_[field].doubles[row]; }
    std::int64_t integer(int row, int field) const { return cols_[field].ints[row]; }
    bool boolean(int row, int field) const { return cols_[field].ints[row] != 0; }
    Date date(int row, int field) const { return Date{static_cast<std::int32_t>(cols_[field].ints[row])}; }
    DateTime dateTime(int row, int field) const { return DateTime{cols_[field].ints[row]}; }
    Value value(int row, int field) const;

    // Appends one row of nulls and returns its index.
    int appendRow();
    void setNull(int row, int field);
    void setText(int row, int field, std::string_view text);
    void setNumber(int row, int field, double v);
    void setInteger(int row, int field, std::int64_t v);
    // Stores a value already converted to the field's kind (see Dataset::convert).
    void setValue(int row, int field, const Value& v);
    std::size_t bytesUsed() const;

    // Puts the rows in the given order: row i becomes the row order[i] was.
    // A row may be named more than once (its copies share their texts until
    // one is set anew) or not at all (it is dropped); the texts stay where
    // they are, so a reorder costs the fixed-size cells alone.
    // `between` (when given) runs between two columns.
    void reorder(const std::vector<int>& order, const std::function<void()>& between = {});

private:
    // An array that grows by blocks of a fixed size instead of moving into a
    // buffer twice as large. Every column of a row store grows at the same
    // row counts, so contiguous arrays would all be copied in the one
    // appendRow() that crosses a power of two: hundreds of megabytes at half
    // a million rows, a pause the user sees while rows arrive, and twice the
    // memory for a moment. Blocks are never moved.
    template <typename T>
    class Blocks {
    public:
        static constexpr std::size_t shift = 14;
        static constexpr std::size_t blockSize = std::size_t(1) << shift;

        void reserve(std::size_t n) { blocks_.reserve((n + blockSize - 1) / blockSize); }
        std::size_t size() const { return size_; }
        Blocks reordered(const std::vector<int>& order) const
        {
            Blocks out;
            if (size_ == 0)
                return out;
            out.reserve(order.size());
            for (const int i : order)
                out.push_back((*this)[static_cast<std::size_t>(i)]);
            return out;
        }
        void push_back(T v)
        {
            if (size_ % blockSize == 0)
                blocks_.push_back(std::make_unique<T[]>(blockSize));
            blocks_.back()[size_ % blockSize] = v;
            ++size_;
        }
        T& operator[](std::size_t i) { return blocks_[i >> shift][i & (blockSize - 1)]; }
        const T& operator[](std::size_t i) const { return blocks_[i >> shift][i & (blockSize - 1)]; }
        std::size_t bytes() const
        {
            return blocks_.size() * blockSize * sizeof(T) + blocks_.capacity() * sizeof(std::unique_ptr<T[]>);
        }

    private:
        std::vector<std::unique_ptr<T[]>> blocks_;
        std::size_t size_ = 0;
    };

    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Column {
        FieldKind kind = FieldKind::WideMemo;
        Blocks<std::uint8_t> nulls;
        Blocks<double> doubles;     // Float
        Blocks<std::int64_t> ints;  // Boolean, Integer, LargeInt, Date (days), DateTime (micros)
        Blocks<Span> spans;         // text kinds, into pool
        std::string pool;
    };
    std::vector<Column> cols_;
    int rows_ = 0;
};

} // namespace db
