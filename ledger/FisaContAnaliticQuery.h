#pragma once

#include "PeriodRule.h"

#include "dataset/DataSource.h"
#include "db/Query.h"

#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace ledger {

// The analytic account sheet's dataset: the ledger statement on the company
// connection, with its one parameter pConts and its 36 declared fields, read
// only. The period is not a parameter: the server's views follow the period
// row of data_list, which the caller writes before each run.
class FisaContAnaliticQuery {
public:
    // conUlv is the company connection, owned elsewhere and outliving this.
    explicit FisaContAnaliticQuery(db::Connection* conUlv);
    FisaContAnaliticQuery(const FisaContAnaliticQuery&) = delete;
    FisaContAnaliticQuery& operator=(const FisaContAnaliticQuery&) = delete;

    // Close, set pConts to the account exactly as given (no trimming, no case
    // folding), open. A server error propagates and leaves the dataset
    // closed; a read stopped by the operator, or refused (db::ResultRefused:
    // a value longer than its field's size, a result past the read's
    // limits), leaves the previous rows.
    // With a period, every row must carry it in data_incep and data_sf: rows
    // of any other period (the period row changed under the search) fail
    // the read and leave the dataset closed, never shown as the period's.
    // The first run on a connection (or after it points at another
    // database) first asks the server which form of the statement suits the
    // company database.
    void run(const std::string& conts, const std::optional<MonthPeriod>& period = std::nullopt);

    // Where the statement takes the count of the movements before the
    // account from: the per-account counts (view_contab_rulaj_numar_per),
    // or, where the company database does not have them or does not let us
    // read them, the movement view itself.
    enum class MovementCount { CountView, MovementView };
    // How each movement finds its document: a probe of doc's key, where doc
    // has an index on (data_doc, tip_doc, nr_doc) of the movements' own
    // types, or a join left to the server's choice where it has none.
    enum class DocumentLookup { KeyProbes, Join };
    // Who puts the rows in the sheet's order: the client, where the views'
    // ordering texts (conta, tip_doc, nr_doc) order byte by byte, the
    // server with its collation elsewhere. The client's form sends the rows
    // unordered and the documents once per search, beside the movements;
    // the client sorts, attaches each movement's documents and adds the
    // running columns when the last row is in.
    enum class RowOrder { Client, Server };

    // The statement as shipped in the resources, in the given form.
    static std::string statementText(MovementCount count = MovementCount::CountView,
                                     DocumentLookup documents = DocumentLookup::KeyProbes,
                                     RowOrder order = RowOrder::Server);

    // The form the company database behind the connection suits, as the
    // next run uses it (asked of the server when not known yet).
    MovementCount movementCount();
    DocumentLookup documentLookup();
    RowOrder rowOrder();
    // Has the server order the rows even where the client could (a
    // benchmark compares the two ways).
    void orderOnServer(bool onServer) { orderOnServer_ = onServer; }

    db::Query dsFisaContAnalitic;
    db::DataSource dsouFisaContAnalitic;

private:
    struct Form {
        MovementCount count;
        DocumentLookup documents;
        RowOrder order;
        bool operator==(const Form&) const = default;
    };
    Form form();
    void useStatementFor(const Form& form);

    std::optional<MonthPeriod> expectedPeriod_;
    // The database the form was looked up for (server, port, database and
    // account), the form found there, and the form of the dataset's text.
    std::string formCheckedFor_;
    Form form_{MovementCount::CountView, DocumentLookup::KeyProbes, RowOrder::Server};
    std::optional<Form> statementForm_;
    bool orderOnServer_ = false;
};

} // namespace ledger
