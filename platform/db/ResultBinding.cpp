/*
 * Turns a result's columns and rows into a dataset's stored rows. describe runs once per result
 * and maps each declared field to a column index in columnOf_, checks its kind and works out the
 * one source table. store is then called for each row, reading through that map. It counts rows
 * and bytes against the limits and converts each text with storeValue. A quoted excerpt and a
 * UTF-8 character count keep messages and size checks bounded by characters, not bytes.
 */
#include "ResultBinding.h"

#include "dataset/DbError.h"
#include "dataset/FieldText.h"

#include <QCoreApplication>
#include <QLocale>

namespace db {

namespace {

// What a row costs in the store besides its texts: a null mark and an
// eight-byte slot per field.
constexpr std::int64_t kBytesPerCell = 9;
// How much of a refused value a message quotes.
constexpr std::size_t kQuotedCharacters = 40;

std::string quoted(std::string_view text)
{
    // The text is returned whole if it has at most 40 characters. Otherwise, the loop stops on the
    // first byte of the 41st character, so exactly 40 characters are kept before "...".
    if (characterCount(text, kQuotedCharacters + 1) <= kQuotedCharacters)
        return std::string(text);
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && chars++ == kQuotedCharacters)
            break;
    }
    return std::string(text.substr(0, end)) + "...";
}

} // namespace

std::size_t characterCount(std::string_view utf8, std::size_t stopAfter)
{
    // No text has more characters than bytes.
    if (utf8.size() <= stopAfter)
        stopAfter = utf8.size();
    std::size_t chars = 0;
    for (const char c : utf8) {
        // Only bytes that start a character are counted, and counting stops once it passes
        // stopAfter, so the result is at most stopAfter + 1. For "añb" with stopAfter 2, the count
        // reaches 3 at "b" and returns 3, which callers read as too long.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++chars > stopAfter)
            break;
    }
    return chars;
}

ResultBinding::ResultBinding(std::string datasetName, const std::vector<Field>& fields, ReadLimits limits)
    : name_(std::move(datasetName)), fields_(fields), limits_(limits), columnOf_(fields.size(), -1)
{
}

void ResultBinding::describe(const std::vector<ColumnDescription>& columns)
{
    // table_ takes the table of the field with index 0. Any other bound field from a different
    // table, or any calculated field, clears it back to 0.
    bool oneTable = true;
    table_ = 0;
    for (const Field& f : fields_) {
        if (f.def.calculated) {
            // No column to write it back to: such rows are read only.
            oneTable = false;
            continue;
        }
        int col = -1;
        // Columns are matched by exact, case-sensitive name, and the first column with that name
        // wins.
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].name == f.def.column) {
                col = static_cast<int>(c);
                break;
            }
        if (col < 0)
            throw DbError(name_ + ": Field '" + f.def.column + "' not found");
        const ColumnKind ck = columnKind(columns[col].typeOid, columns[col].typeModifier);
        if (!ck.known || !isCompatible(f.def.kind, ck.kind))
            throw DbError(name_ + ": Type mismatch for field '" + f.def.column + "', expecting: "
                          + std::string(kindName(f.def.kind)) + " actual: " + ck.name);
        // Calculated fields keep -1 here, and store skips them.
        columnOf_[f.index] = col;
        const unsigned t = columns[col].table;
        if (f.index == 0)
            table_ = t;
        else if (t != table_)
            oneTable = false;
    }
    if (!oneTable)
        table_ = 0;
}

void ResultBinding::store(RowStore& rows, const ResultRow& row)
{
    // The row count is checked before appending, so a limit of N stores at most N rows.
    if (rows.rowCount() >= limits_.rows)
        throw ResultRefused(QCoreApplication::translate("db", "%1: The result has more than %L2 rows, more than one read may hold. Narrow the search.")
                                .arg(QString::fromStdString(name_))
                                .arg(limits_.rows)
                                .toStdString());
    const int r = rows.appendRow();
    // Each row costs 9 bytes per field plus its texts' bytes. Three fields holding 10 bytes of
    // text add 27 + 10 = 37.
    bytes_ += kBytesPerCell * static_cast<std::int64_t>(fields_.size());
    for (const Field& f : fields_) {
        const int col = columnOf_[f.index];
        // Null cells and unbound fields get no value in the new row.
        if (col < 0 || row.isNull(col))
            continue;
        const std::string_view text = row.text(col);
        // Only WideString fields with a positive declared size are checked; a size of 0 sets no
        // limit.
        if (f.def.kind == FieldKind::WideString && f.def.size > 0
            && characterCount(text, static_cast<std::size_t>(f.def.size)) > static_cast<std::size_t>(f.def.size))
            throw ResultRefused(QCoreApplication::translate("db", "%1: Field '%2' holds a value longer than its size of %3 characters (row %L4).")
                                    .arg(QString::fromStdString(name_), QString::fromStdString(f.def.column))
                                    .arg(f.def.size)
                                    .arg(r + 1)
                                    .toStdString());
        bytes_ += static_cast<std::int64_t>(text.size());
        // The byte limit is checked after each cell, so the refusal falls on the cell that crosses
        // it, before that cell is stored.
        if (bytes_ > limits_.bytes)
            throw ResultRefused(QCoreApplication::translate("db", "%1: The result takes more than %2, more than one read may hold. Narrow the search.")
                                    .arg(QString::fromStdString(name_), QLocale().formattedDataSize(limits_.bytes))
                                    .toStdString());
        storeValue(rows, r, f, text);
    }
}

void ResultBinding::storeValue(RowStore& rows, int r, const Field& f, std::string_view text) const
{
    // Texts, the bulk of most results, go into the store without a copy.
    if (isTextKind(f.def.kind)) {
        rows.setText(r, f.index, text);
        return;
    }
    if (auto v = valueOfFieldText(f.def.kind, text)) {
        rows.setValue(r, f.index, *v);
        return;
    }
    // Any non-text kind other than Float, Date, DateTime or Boolean is described as an integer
    // value.
    const char* what = f.def.kind == FieldKind::Float                                    ? "floating point value"
                       : f.def.kind == FieldKind::Date || f.def.kind == FieldKind::DateTime ? "date"
                       : f.def.kind == FieldKind::Boolean                                   ? "boolean value"
                                                                                            : "integer value";
    throw DbError(name_ + ": '" + quoted(text) + "' is not a valid " + what + " for field '" + f.def.column + "'");
}

} // namespace db
