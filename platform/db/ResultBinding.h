#pragma once

#include "dataset/Field.h"
#include "dataset/RowStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// How much one read of a dataset may hold. A search past them would take
// the machine's memory before the operator saw a row of it.
struct ReadLimits {
    std::int64_t rows = 5'000'000;
    std::int64_t bytes = std::int64_t(1) << 30;
};

// One result column as the server describes it.
struct ColumnDescription {
    std::string_view name;
    unsigned typeOid = 0;
    int typeModifier = -1;
    unsigned table = 0;
};

// The cells of one result row, as the server sent them.
class ResultRow {
public:
    virtual ~ResultRow() = default;
    virtual bool isNull(int column) const = 0;
    virtual std::string_view text(int column) const = 0;
};

// Binds a dataset's declared fields to the columns of a result and stores
// its rows, refusing what the fields cannot hold: a missing column or one of
// an incompatible kind (the dataset's binding errors), a text that is not a
// value of its field's kind, a value longer than its field's declared size,
// and rows or bytes past the read's limits (ResultRefused). No refused value
// is copied whole into a message: the server chooses its length.
class ResultBinding {
public:
    ResultBinding(std::string datasetName, const std::vector<Field>& fields, ReadLimits limits = {});

    // Throws "<dataset>: Field '<column>' not found" or "<dataset>: Type
    // mismatch for field ..." as DbError.
    void describe(const std::vector<ColumnDescription>& columns);
    // The one table every bound column comes from, 0 when there is none.
    unsigned table() const { return table_; }

    // Appends the row to `rows`; on a refusal the row may be half-filled and
    // `rows` is to be thrown away.
    void store(RowStore& rows, const ResultRow& row);

private:
    void storeValue(RowStore& rows, int r, const Field& field, std::string_view text) const;

    std::string name_;
    const std::vector<Field>& fields_;
    ReadLimits limits_;
    std::vector<int> columnOf_;
    unsigned table_ = 0;
    std::int64_t bytes_ = 0;
};

// The number of characters (code points) of a UTF-8 text, counted up to
// `stopAfter`: a declared size is compared as the server counts characters.
std::size_t characterCount(std::string_view utf8, std::size_t stopAfter);

} // namespace db
