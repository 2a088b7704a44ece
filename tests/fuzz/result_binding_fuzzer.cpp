// The binding of a result to a dataset's declared fields: a result
// description (column names, types, type modifiers) and rows of texts made
// from the input, bound to declared fields of every kind and size under
// small read limits. What is stored is exactly what was sent and within the
// fields' sizes and the limits; what is refused is refused with a short
// message that names the dataset, never with the refused value whole.
#include "FuzzCheck.h"

#include "dataset/DbError.h"
#include "dataset/FieldText.h"
#include "db/ResultBinding.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using db::FieldKind;

constexpr FieldKind allKinds[] = {FieldKind::WideString, FieldKind::WideMemo, FieldKind::Boolean,
                                  FieldKind::Integer,    FieldKind::Float,    FieldKind::Date,
                                  FieldKind::DateTime,   FieldKind::LargeInt};
// varchar, bpchar, text, bool, int2, int4, int8, float8, numeric, date,
// timestamp, bytea, and one the layer does not know.
constexpr unsigned typeOids[] = {1043, 1042, 25, 16, 21, 23, 20, 701, 1700, 1082, 1114, 17, 600};
const char* const names[] = {"conts", "conta", "explicatie", "nr_crt"};
// No refusal quotes more than a few dozen characters of a value.
constexpr std::size_t kLongestMessage = 300;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}
    bool empty() const { return left_ == 0; }
    std::uint8_t byte()
    {
        if (left_ == 0)
            return 0;
        --left_;
        return *p_++;
    }
    std::string_view bytes(std::size_t n)
    {
        n = n < left_ ? n : left_;
        std::string_view s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        left_ -= n;
        return s;
    }

private:
    const std::uint8_t* p_;
    std::size_t left_;
};

std::size_t characters(std::string_view s)
{
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Equal values; a double compared by its bits, so that NaN equals itself.
bool sameValue(const db::Value& a, const db::Value& b)
{
    const auto* x = std::get_if<double>(&a);
    const auto* y = std::get_if<double>(&b);
    if (x && y)
        return std::memcmp(x, y, sizeof *x) == 0;
    return a == b;
}

struct Row : db::ResultRow {
    std::vector<std::optional<std::string>> cells;
    bool isNull(int column) const override { return !cells[static_cast<std::size_t>(column)]; }
    std::string_view text(int column) const override { return *cells[static_cast<std::size_t>(column)]; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    std::vector<db::Field> fields;
    const int fieldCount = 1 + in.byte() % 4;
    for (int i = 0; i < fieldCount; ++i) {
        db::Field f;
        f.def.column = names[in.byte() % 4];
        f.def.kind = allKinds[in.byte() % 8];
        f.def.size = in.byte() % 12;
        f.index = i;
        f.objectName = "dsF" + f.def.column;
        fields.push_back(f);
    }
    std::vector<std::string> columnNames;
    std::vector<db::ColumnDescription> columns;
    const int columnCount = in.byte() % 6;
    for (int c = 0; c < columnCount; ++c)
        columnNames.emplace_back(names[in.byte() % 4]);
    for (int c = 0; c < columnCount; ++c) {
        const std::uint8_t modifier = in.byte();
        columns.push_back({columnNames[static_cast<std::size_t>(c)], typeOids[in.byte() % 13],
                           modifier < 128 ? -1 : modifier - 124, 0});
    }
    const db::ReadLimits limits{1 + in.byte() % 8, 16 + in.byte() * 4};
    db::ResultBinding binding("dsF", fields, limits);
    try {
        binding.describe(columns);
    } catch (const db::DbError& e) {
        const std::string message = e.what();
        FUZZ_CHECK(message.rfind("dsF: Field '", 0) == 0 || message.rfind("dsF: Type mismatch for field '", 0) == 0);
        return 0;
    }
    // Every field is bound to a column of its name.
    db::RowStore rows;
    rows.reset(fields);
    std::int64_t bytes = 0;
    while (!in.empty()) {
        Row row;
        for (int c = 0; c < columnCount; ++c) {
            const std::uint8_t head = in.byte();
            if (head == 0xFF)
                row.cells.emplace_back();
            else
                row.cells.emplace_back(std::string(in.bytes(head % 24)));
        }
        const int before = rows.rowCount();
        try {
            binding.store(rows, row);
        } catch (const db::ResultRefused& e) {
            FUZZ_CHECK(std::strlen(e.what()) < kLongestMessage);
            FUZZ_CHECK(std::string_view(e.what()).rfind("dsF: ", 0) == 0);
            return 0;
        } catch (const db::DbError& e) {
            // A text that is not a value of its field's kind.
            FUZZ_CHECK(std::strlen(e.what()) < kLongestMessage);
            FUZZ_CHECK(std::string_view(e.what()).rfind("dsF: '", 0) == 0);
            return 0;
        }
        FUZZ_CHECK(rows.rowCount() == before + 1);
        FUZZ_CHECK(rows.rowCount() <= limits.rows);
        const int r = before;
        for (const db::Field& f : fields) {
            int col = -1;
            for (int c = 0; c < columnCount && col < 0; ++c)
                if (columnNames[static_cast<std::size_t>(c)] == f.def.column)
                    col = c;
            FUZZ_CHECK(col >= 0);
            const auto& cell = row.cells[static_cast<std::size_t>(col)];
            FUZZ_CHECK(rows.isNull(r, f.index) == !cell);
            if (!cell)
                continue;
            bytes += static_cast<std::int64_t>(cell->size());
            const auto stop = static_cast<std::size_t>(f.def.size);
            FUZZ_CHECK(db::characterCount(*cell, stop) == std::min(characters(*cell), stop + 1));
            if (f.def.kind == FieldKind::WideString || f.def.kind == FieldKind::WideMemo) {
                FUZZ_CHECK(rows.text(r, f.index) == *cell);
                if (f.def.kind == FieldKind::WideString && f.def.size > 0)
                    FUZZ_CHECK(characters(*cell) <= static_cast<std::size_t>(f.def.size));
            } else {
                const auto v = db::valueOfFieldText(f.def.kind, *cell);
                FUZZ_CHECK(v.has_value());
                FUZZ_CHECK(sameValue(rows.value(r, f.index), *v));
            }
        }
        FUZZ_CHECK(bytes <= limits.bytes);
    }
    return 0;
}
