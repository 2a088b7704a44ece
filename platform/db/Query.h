#pragma once

#include "dataset/Dataset.h"
#include "ResultBinding.h"
#include "SqlParams.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {

class Connection;

// A named text parameter; it holds no value (SQL null) until set.
struct Param {
    std::string name;
    std::optional<std::string> value;
};

// A dataset filled by one SQL statement on a connection. The SQL text may hold
// ":pName" markers; each reaches the server as a bound parameter, never as text
// pasted into the statement. Opening binds the declared fields to the result
// columns by name and checks their kinds.
class Query : public Dataset {
public:
    Query(std::string name, Connection* connection);

    void setConnection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }

    // Lines are joined with line breaks.
    void setSql(const std::vector<std::string>& lines);
    void setSql(const std::string& text);
    const std::string& sql() const { return sql_; }

    const std::vector<Param>& params() const { return params_; }
    // Throws "<dataset>: Parameter '<name>' not found" for an unknown name.
    void setParam(const std::string& name, const std::string& value);
    void clearParam(const std::string& name);

    void open() override;
    void refresh() override;
    // Reads the rows again with the current parameters, open or not, as a
    // close and open would, but the previous rows stay until the new ones
    // are complete: a read that fails or is stopped leaves them as they were.
    void reopen();

    // Rows read so far by the read that is running, 0 when none runs. A
    // window shows it while it waits.
    int rowsReadSoFar() const { return loading_ ? loading_->rowCount() : 0; }
    bool reading() const { return loading_ != nullptr; }

    // Computes the calculated fields (FieldDef::calculated) of a row as it
    // arrives, after its columns are stored. Rows come in the statement's
    // order and a read starts again at row 0, so a running total can be
    // kept from row to row. An exception fails the read as a server error
    // would.
    using CalcFields = std::function<void(RowStore& rows, int row)>;
    void setOnCalcFields(CalcFields calc) { onCalcFields_ = std::move(calc); }
    const CalcFields& onCalcFields() const { return onCalcFields_; }

    // Rows of the result that are not the dataset's own (what its rows
    // refer to, sent along by the same statement): `describe` learns the
    // result's columns before the first row, `take` sees each row before it
    // is stored and keeps it out of the dataset by returning true. An
    // exception from either fails the read.
    struct RowsAside {
        std::function<void(const std::vector<ColumnDescription>& columns)> describe;
        std::function<bool(const ResultRow& row)> take;
    };
    void setRowsAside(RowsAside aside) { rowsAside_ = std::move(aside); }

    // Arranges the rows of a read once the last one has arrived, before
    // they replace the dataset's: may reorder them (RowStore::reorder) and
    // complete their fields. It runs as part of the read (Connection::work)
    // and calls `breathe` often, so that the event loop keeps turning and
    // the operator can stop it. An exception fails the read as a server
    // error would, and the previous rows stay.
    using AfterRead = std::function<void(RowStore& rows, const std::function<void()>& breathe)>;
    void setAfterRead(AfterRead after) { afterRead_ = std::move(after); }

    // How many rows and bytes one read may hold (ReadLimits' defaults unless
    // set). A read past them ends with ResultRefused, as does a value longer
    // than its field's declared size; the rows read before stay.
    void setReadLimits(std::int64_t rows, std::int64_t bytes) { readLimits_ = {rows, bytes}; }
    const ReadLimits& readLimits() const { return readLimits_; }

    // Whether the rows may be edited and posted back (a query over one table).
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

protected:
    void writeRow(State mode, int row, const std::vector<Value>& before, const std::vector<Value>& after,
                  const std::vector<int>& changed) override;

private:
    void fetch(Event event);
    Param& param(const std::string& name);
    std::string qualifiedTableName();

    Connection* connection_;
    std::string sql_;
    PreparedSql prepared_;
    std::vector<Param> params_;
    bool readOnly_ = false;
    ReadLimits readLimits_;
    unsigned tableOid_ = 0; // the one table every declared field comes from, 0 when none
    const RowStore* loading_ = nullptr;
    CalcFields onCalcFields_;
    RowsAside rowsAside_;
    AfterRead afterRead_;
};

} // namespace db
