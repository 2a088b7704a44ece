#include "FisaContAnaliticQuery.h"

#include "dataset/DbError.h"
#include "dataset/NumericRound.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <stdexcept>
#include <string_view>

// A static library's resources are only registered when something names them.
static void initLedgerResources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(ledger);
        done = true;
    }
}

namespace ledger {

namespace {

using db::FieldKind;

// The sheet's columns in declared order. Every field is read-only but the two
// that come from doc (partener, emitent), as the sheet's grid has them. The
// calculated ones are the running columns, computed as the rows arrive
// (RunningColumns).
const db::FieldDef kFields[] = {
    {.column = "conts", .kind = FieldKind::WideString, .size = 7, .readOnly = true},
    {.column = "conta", .kind = FieldKind::WideString, .size = 25, .readOnly = true},
    {.column = "moneda", .kind = FieldKind::WideString, .size = 3, .readOnly = true},
    {.column = "data_doc", .kind = FieldKind::Date, .readOnly = true},
    {.column = "tip_doc", .kind = FieldKind::WideString, .size = 7, .readOnly = true},
    {.column = "nr_doc", .kind = FieldKind::WideString, .size = 15, .readOnly = true},
    {.column = "valoare_db", .kind = FieldKind::Float, .readOnly = true},
    {.column = "valoare_cr", .kind = FieldKind::Float, .readOnly = true},
    {.column = "curs", .kind = FieldKind::Float, .readOnly = true},
    {.column = "valoare_db_lei", .kind = FieldKind::Float, .readOnly = true},
    {.column = "valoare_cr_lei", .kind = FieldKind::Float, .readOnly = true},
    {.column = "conts_coresp", .kind = FieldKind::WideString, .size = 7, .readOnly = true},
    {.column = "conta_coresp", .kind = FieldKind::WideString, .size = 25, .readOnly = true},
    {.column = "explicatie", .kind = FieldKind::WideString, .size = 100, .readOnly = true},
    {.column = "sold_db", .kind = FieldKind::Float, .readOnly = true},
    {.column = "sold_cr", .kind = FieldKind::Float, .readOnly = true},
    {.column = "sold_db_lei", .kind = FieldKind::Float, .readOnly = true},
    {.column = "sold_cr_lei", .kind = FieldKind::Float, .readOnly = true},
    {.column = "sold_db_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "sold_cr_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "sold_db_lei_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "sold_cr_lei_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "rulaj_db_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "rulaj_cr_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "rulaj_db_lei_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "rulaj_cr_lei_incremental", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "data_incep", .kind = FieldKind::Date, .readOnly = true},
    {.column = "data_sf", .kind = FieldKind::Date, .readOnly = true},
    // Read as the count of rows before the account; the row's position is
    // added as it arrives.
    {.column = "nr_crt", .kind = FieldKind::LargeInt, .readOnly = true},
    {.column = "partener", .kind = FieldKind::WideString, .size = 100},
    {.column = "sold_final", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    // Typed text, as a CASE over two string literals was on the server.
    {.column = "tip_sold_final", .kind = FieldKind::WideMemo, .readOnly = true, .calculated = true},
    {.column = "sold_final_lei", .kind = FieldKind::Float, .readOnly = true, .calculated = true},
    {.column = "emitent", .kind = FieldKind::WideString, .size = 100},
    {.column = "data_incep_abonament", .kind = FieldKind::Date, .readOnly = true},
    {.column = "data_sf_abonament", .kind = FieldKind::Date, .readOnly = true},
};

// The running columns of the sheet, computed row by row in the order the
// statement sends the rows, which is the order of nr_crt. Within an
// analytic account (conts, conta) the balance and the turnovers add up from
// its first row, as sums over a window would on the server, and with the
// server's arithmetic: the terms and sums in double precision, added in row
// order, and each sum shown as cast(cast(sum as numeric(24, 4)) as double
// precision) shows it. Rows alike on every ordering column are alike in
// every term, so their order among themselves changes no value.
class RunningColumns {
public:
    explicit RunningColumns(const db::Dataset& ds)
        : conts_(ds.fieldIndex("conts")), conta_(ds.fieldIndex("conta")), nrCrt_(ds.fieldIndex("nr_crt")),
          valoareDb_(ds.fieldIndex("valoare_db")), valoareCr_(ds.fieldIndex("valoare_cr")),
          valoareDbLei_(ds.fieldIndex("valoare_db_lei")), valoareCrLei_(ds.fieldIndex("valoare_cr_lei")),
          soldDb_(ds.fieldIndex("sold_db")), soldCr_(ds.fieldIndex("sold_cr")),
          soldDbLei_(ds.fieldIndex("sold_db_lei")), soldCrLei_(ds.fieldIndex("sold_cr_lei")),
          soldDbIncremental_(ds.fieldIndex("sold_db_incremental")),
          soldCrIncremental_(ds.fieldIndex("sold_cr_incremental")),
          soldDbLeiIncremental_(ds.fieldIndex("sold_db_lei_incremental")),
          soldCrLeiIncremental_(ds.fieldIndex("sold_cr_lei_incremental")),
          rulajDb_(ds.fieldIndex("rulaj_db_incremental")), rulajCr_(ds.fieldIndex("rulaj_cr_incremental")),
          rulajDbLei_(ds.fieldIndex("rulaj_db_lei_incremental")), rulajCrLei_(ds.fieldIndex("rulaj_cr_lei_incremental")),
          soldFinal_(ds.fieldIndex("sold_final")), tipSoldFinal_(ds.fieldIndex("tip_sold_final")),
          soldFinalLei_(ds.fieldIndex("sold_final_lei"))
    {
    }

    void operator()(db::RowStore& rows, int r)
    {
        // A new read, or the next analytic account: the sums start again.
        if (r == 0 || rows.text(r, conta_) != rows.text(r - 1, conta_) || rows.text(r, conts_) != rows.text(r - 1, conts_))
            sums_ = {};
        const auto term = [&](int field) { return rows.isNull(r, field) ? 0.0 : rows.number(r, field); };
        const double valoareDb = term(valoareDb_), valoareCr = term(valoareCr_);
        const double valoareDbLei = term(valoareDbLei_), valoareCrLei = term(valoareCrLei_);
        sums_.sold += term(soldDb_) - term(soldCr_) + valoareDb - valoareCr;
        sums_.soldLei += term(soldDbLei_) - term(soldCrLei_) + valoareDbLei - valoareCrLei;
        sums_.rulajDb += valoareDb;
        sums_.rulajCr += valoareCr;
        sums_.rulajDbLei += valoareDbLei;
        sums_.rulajCrLei += valoareCrLei;

        // nr_crt arrives as the count of the rows before the account.
        // Past the 64-bit range the server would refuse the sum as it
        // refuses any numeric overflow, and so does this.
        std::int64_t nrCrt = 0;
        if (__builtin_add_overflow(rows.integer(r, nrCrt_), std::int64_t{r} + 1, &nrCrt))
            throw db::DbError("numeric field overflow", "22003");
        rows.setInteger(r, nrCrt_, nrCrt);
        balance(rows, r, shown(sums_.sold), soldDbIncremental_, soldCrIncremental_, soldFinal_, tipSoldFinal_);
        balance(rows, r, shown(sums_.soldLei), soldDbLeiIncremental_, soldCrLeiIncremental_, soldFinalLei_, -1);
        rows.setNumber(r, rulajDb_, shown(sums_.rulajDb));
        rows.setNumber(r, rulajCr_, shown(sums_.rulajCr));
        rows.setNumber(r, rulajDbLei_, shown(sums_.rulajDbLei));
        rows.setNumber(r, rulajCrLei_, shown(sums_.rulajCrLei));
    }

private:
    struct Sums {
        double sold = 0, soldLei = 0, rulajDb = 0, rulajCr = 0, rulajDbLei = 0, rulajCrLei = 0;
    };

    // A sum as the server returns it through numeric(24, 4), or the
    // server's own refusal when that cannot hold it.
    static double shown(double sum)
    {
        if (!std::isfinite(sum))
            throw db::DbError("value out of range: overflow", "22003");
        if (auto v = db::roundThroughNumeric(sum, 24, 4))
            return *v;
        throw db::DbError("numeric field overflow", "22003");
    }

    // A balance splits into its debit side (zero included) or its credit
    // side; the final balance is the side's amount.
    static void balance(db::RowStore& rows, int r, double sold, int debit, int credit, int final, int side)
    {
        rows.setNumber(r, sold >= 0 ? debit : credit, sold >= 0 ? sold : -sold);
        rows.setNumber(r, final, sold >= 0 ? sold : -sold);
        if (side >= 0)
            rows.setText(r, side, sold >= 0 ? "DB" : "CR");
    }

    const int conts_, conta_, nrCrt_, valoareDb_, valoareCr_, valoareDbLei_, valoareCrLei_, soldDb_, soldCr_,
        soldDbLei_, soldCrLei_, soldDbIncremental_, soldCrIncremental_, soldDbLeiIncremental_, soldCrLeiIncremental_,
        rulajDb_, rulajCr_, rulajDbLei_, rulajCrLei_, soldFinal_, tipSoldFinal_, soldFinalLei_;
    Sums sums_;
};

db::Date dayOf(const QDate& d) { return db::dateFromCivil(d.year(), d.month(), d.day()); }

QString dayText(db::Date d)
{
    const db::CivilDate c = db::civilFromDate(d);
    return QDate(c.year, c.month, c.day).toString(QStringLiteral("dd.MM.yyyy"));
}

// The last guard of a search: each row names the period the server read it
// for, and rows of another one are refused rather than shown under the
// period the operator asked for.
class PeriodCheck {
public:
    PeriodCheck(const db::Dataset& ds, const std::optional<MonthPeriod>& expected)
        : dataIncep_(ds.fieldIndex("data_incep")), dataSf_(ds.fieldIndex("data_sf")), expected_(expected)
    {
    }

    void operator()(const db::RowStore& rows, int r) const
    {
        if (!expected_)
            return;
        const db::Date start = dayOf(expected_->start), end = dayOf(expected_->end);
        if (!rows.isNull(r, dataIncep_) && rows.date(r, dataIncep_) == start && !rows.isNull(r, dataSf_)
            && rows.date(r, dataSf_) == end)
            return;
        const QString got = (rows.isNull(r, dataIncep_) ? QStringLiteral("?") : dayText(rows.date(r, dataIncep_)))
            + QStringLiteral(" - ") + (rows.isNull(r, dataSf_) ? QStringLiteral("?") : dayText(rows.date(r, dataSf_)));
        throw db::DbError(QCoreApplication::translate("ledger::FisaContAnaliticQuery",
                                                      "The server sent rows of the period %1 instead of %2 - %3; "
                                                      "they are not shown. Search again.")
                              .arg(got, dayText(start), dayText(end))
                              .toStdString());
    }

private:
    const int dataIncep_, dataSf_;
    const std::optional<MonthPeriod>& expected_;
};

// The statement as shipped counts the movements before the account from the
// count view; the other form counts them through the movement view.
constexpr std::string_view kCountFromCountView =
    "(select cast(coalesce(sum(nr_linii), 0) as bigint) from view_contab_rulaj_numar_per where conts < :pConts)";
constexpr std::string_view kCountFromMovementView =
    "(select count(*) from view_contab_rulaj_reg_per where conts < :pConts)";

// The statement as shipped probes doc's key for each movement; the other
// form joins doc and leaves the plan to the server.
constexpr std::string_view kDocumentByProbe =
    "left outer join lateral (select doc.* from doc where doc.data_doc = r.data_doc and doc.tip_doc = r.tip_doc"
    " and doc.nr_doc = r.nr_doc offset 0) doc on true";
constexpr std::string_view kDocumentByJoin =
    "left outer join doc on doc.data_doc = r.data_doc and doc.tip_doc = r.tip_doc and doc.nr_doc = r.nr_doc";

// What the company database offers, in one look-up that reads alike on every
// server version from 9.4 on: whether the per-account counts exist and may
// be read (to_regclass gives null, not an error, for a missing name), and
// whether a valid b-tree index of doc over all its rows has data_doc,
// tip_doc and nr_doc as its first three key columns, each of the type and
// collation the movement view gives it, so that a probe by the movement's
// key can use it. (indnkeyatts, the
// count of key columns before the included ones, is read through json, as
// servers before 11 have no such column.)
constexpr const char* kFormLookup = R"(
select coalesce(has_table_privilege(to_regclass('view_contab_rulaj_numar_per'), 'select'), false),
       exists (
           select 1
           from pg_index i
           join pg_class c on c.oid = i.indexrelid
           join pg_am a on a.oid = c.relam
           where i.indrelid = to_regclass('doc')
             and i.indisvalid
             and i.indpred is null
             and a.amname = 'btree'
             and coalesce((row_to_json(i) ->> 'indnkeyatts')::int, i.indnatts) >= 3
             and (select count(*)
                  from pg_attribute d
                  join pg_attribute m
                    on m.attrelid = to_regclass('view_contab_rulaj_reg_per')
                   and m.attname = d.attname
                   and m.atttypid = d.atttypid
                   and m.attcollation = d.attcollation
                  where d.attrelid = i.indrelid
                    and d.attnum in (i.indkey[0], i.indkey[1], i.indkey[2])
                    and d.attname in ('data_doc', 'tip_doc', 'nr_doc')) = 3))";

constexpr const char* kUndefinedTable = "42P01";
constexpr const char* kInsufficientPrivilege = "42501";

} // namespace

FisaContAnaliticQuery::FisaContAnaliticQuery(db::Connection* conUlv)
    : dsFisaContAnalitic("dsFisaContAnalitic", conUlv), dsouFisaContAnalitic{"dsouFisaContAnalitic", &dsFisaContAnalitic}
{
    for (const db::FieldDef& f : kFields)
        dsFisaContAnalitic.addField(f);
    dsFisaContAnalitic.setReadOnly(true);
    dsFisaContAnalitic.setOnCalcFields(
        [check = PeriodCheck(dsFisaContAnalitic, expectedPeriod_),
         running = RunningColumns(dsFisaContAnalitic)](db::RowStore& rows, int r) mutable {
            check(rows, r);
            running(rows, r);
        });
}

void FisaContAnaliticQuery::run(const std::string& conts, const std::optional<MonthPeriod>& period)
{
    expectedPeriod_ = period;
    db::Connection& con = *dsFisaContAnalitic.connection();
    const bool retryable = !con.inTransaction();
    useStatementFor(form());
    // As a close and an open, except that the previous rows stay on screen
    // while the new ones are read, and stay when the operator stops the read.
    dsFisaContAnalitic.setParam("pConts", conts);
    try {
        try {
            dsFisaContAnalitic.reopen();
        } catch (const db::DbError& e) {
            // The count view went away, or its grant, since it was looked
            // up: look again at the next run, and now where no transaction
            // of the caller's was spoilt by the failure.
            const bool viewLost = form_.count == MovementCount::CountView
                && (e.sqlState() == kUndefinedTable || e.sqlState() == kInsufficientPrivilege);
            if (!viewLost)
                throw;
            formCheckedFor_.clear();
            if (!retryable || form().count == MovementCount::CountView)
                throw;
            useStatementFor(form_);
            dsFisaContAnalitic.setParam("pConts", conts);
            dsFisaContAnalitic.reopen();
        }
    } catch (const db::OperationStopped&) {
        throw;
    } catch (const db::ResultRefused&) {
        // A value past its field's size or a result past the read's limits:
        // the rows on screen are still the last search's whole result.
        throw;
    } catch (...) {
        dsFisaContAnalitic.close();
        throw;
    }
}

FisaContAnaliticQuery::MovementCount FisaContAnaliticQuery::movementCount() { return form().count; }

FisaContAnaliticQuery::DocumentLookup FisaContAnaliticQuery::documentLookup() { return form().documents; }

const FisaContAnaliticQuery::Form& FisaContAnaliticQuery::form()
{
    db::Connection& con = *dsFisaContAnalitic.connection();
    const std::string database =
        con.server() + ':' + std::to_string(con.port()) + '/' + con.database() + '/' + con.userName();
    if (database != formCheckedFor_) {
        const db::PgResult found = con.exec(kFormLookup);
        form_.count = found.text(0, 0) == "t" ? MovementCount::CountView : MovementCount::MovementView;
        form_.documents = found.text(0, 1) == "t" ? DocumentLookup::KeyProbes : DocumentLookup::Join;
        formCheckedFor_ = database;
    }
    return form_;
}

void FisaContAnaliticQuery::useStatementFor(const Form& form)
{
    if (statementForm_ == form)
        return;
    dsFisaContAnalitic.setSql(statementText(form.count, form.documents));
    statementForm_ = form;
}

std::string FisaContAnaliticQuery::statementText(MovementCount count, DocumentLookup documents)
{
    initLedgerResources();
    QFile file(QStringLiteral(":/ledger/sql/FisaContAnalitic.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError("the ledger statement is missing from the program's resources");
    std::string text = file.readAll().toStdString();
    const auto replace = [&](std::string_view from, std::string_view to) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            throw std::logic_error("the ledger statement lacks the part its other forms replace");
        text.replace(at, from.size(), to);
    };
    if (count == MovementCount::MovementView)
        replace(kCountFromCountView, kCountFromMovementView);
    if (documents == DocumentLookup::Join)
        replace(kDocumentByProbe, kDocumentByJoin);
    return text;
}

} // namespace ledger
