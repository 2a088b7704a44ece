#include "FisaContAnaliticQuery.h"

#include "RunningColumns.h"

#include "dataset/DbError.h"
#include "dataset/FieldText.h"
#include "dataset/NumericRound.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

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

// For the form whose server orders the rows: which rows are copies of the
// row before (one movement met several documents of its key), by the number
// the statement gives each movement before it meets its documents, and the
// movement's position among the rows of the read.
class MovementCopies {
public:
    void describe(const std::vector<db::ColumnDescription>& columns)
    {
        column_ = -1;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].name == "nr_miscare")
                column_ = static_cast<int>(c);
        current_.reset();
        position_ = -1;
    }

    void see(const db::ResultRow& row)
    {
        std::optional<std::string> number;
        if (column_ >= 0 && !row.isNull(column_))
            number = std::string(row.text(column_));
        again_ = number && number == current_;
        current_ = std::move(number);
        if (!again_)
            ++position_;
    }

    bool again() const { return again_; }
    std::int64_t position() const { return position_; }

private:
    int column_ = -1;
    std::optional<std::string> current_;
    bool again_ = false;
    std::int64_t position_ = -1;
};

// The sheet's rows put in order on the client, for the form of the statement
// that sends them unordered (FisaContAnaliticRows.sql): the opening balances
// and movements as they come, the documents the movements name taken aside
// into a hash of their keys. Once the last row is in, the rows are sorted
// as the server would sort them, each movement gets its documents (one row
// per document, as a join gives; none, with no partner, where its key has
// none) and the running columns are added in that order.
//
// The order is conta, data_doc (nulls first), tip_doc, nr_doc, then the
// other columns the server's order names, texts byte by byte: the form is
// sent only where the views' conta, tip_doc and nr_doc order so. The first
// four are compared through small integer ranks and the number alone, the
// rest only among rows tied on those; rows tied on everything keep the order
// they came in, which is the journal's.
class Arranger {
public:
    explicit Arranger(const db::Dataset& ds)
        : conta_(ds.fieldIndex("conta")), dataDoc_(ds.fieldIndex("data_doc")), tipDoc_(ds.fieldIndex("tip_doc")),
          nrDoc_(ds.fieldIndex("nr_doc")), partener_(ds.fieldIndex("partener")), emitent_(ds.fieldIndex("emitent")),
          partenerSize_(ds.fields()[static_cast<std::size_t>(ds.fieldIndex("partener"))].def.size),
          emitentSize_(ds.fields()[static_cast<std::size_t>(ds.fieldIndex("emitent"))].def.size),
          running_(ds)
    {
        for (const char* c : {"conts_coresp", "conta_coresp", "explicatie", "moneda"})
            tieTexts_.push_back(ds.fieldIndex(c));
        for (const char* c : {"valoare_db", "valoare_cr", "valoare_db_lei", "valoare_cr_lei", "curs", "sold_db",
                              "sold_cr", "sold_db_lei", "sold_cr_lei"})
            tieNumbers_.push_back(ds.fieldIndex(c));
    }

    void describe(const std::vector<db::ColumnDescription>& columns)
    {
        const auto column = [&](std::string_view name) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].name == name)
                    return static_cast<int>(c);
            throw db::DbError("the ledger statement sent no column " + std::string(name));
        };
        fel_ = column("fel");
        colDataDoc_ = column("data_doc");
        colTipDoc_ = column("tip_doc");
        colNrDoc_ = column("nr_doc");
        colPartener_ = column("partener");
        colEmitent_ = column("emitent");
        docs_.clear();
        docOf_.clear();
    }

    // A document row: kept under its movements' key, not stored.
    bool take(const db::ResultRow& row)
    {
        if (row.isNull(fel_) || row.text(fel_) != "2")
            return false;
        const std::optional<db::Value> day = db::valueOfFieldText(db::FieldKind::Date, row.text(colDataDoc_));
        if (!day)
            throw db::DbError("the ledger statement sent a document without a valid date");
        keyOf(std::get<db::Date>(*day).days, row.text(colTipDoc_), row.text(colNrDoc_));
        Document d;
        if (!row.isNull(colPartener_))
            d.partener = checked(row.text(colPartener_), partenerSize_, "partener");
        if (!row.isNull(colEmitent_))
            d.emitent = checked(row.text(colEmitent_), emitentSize_, "emitent");
        docs_.push_back(std::move(d));
        docOf_.emplace(key_, static_cast<int>(docs_.size() - 1));
        return true;
    }

    void operator()(db::RowStore& rows, const std::function<void()>& breathe)
    {
        const std::vector<int> sorted = sortedRows(rows, breathe);
        // One row per movement and document of its key, or one without.
        std::vector<int> order;
        std::vector<int> doc;
        order.reserve(sorted.size());
        doc.reserve(sorted.size());
        for (const int r : sorted) {
            if (r % 4096 == 0)
                breathe();
            const std::size_t before = order.size();
            if (!rows.isNull(r, dataDoc_) && !rows.isNull(r, tipDoc_) && !rows.isNull(r, nrDoc_)) {
                keyOf(rows.date(r, dataDoc_).days, rows.text(r, tipDoc_), rows.text(r, nrDoc_));
                const auto [from, to] = docOf_.equal_range(key_);
                for (auto it = from; it != to; ++it) {
                    order.push_back(r);
                    doc.push_back(it->second);
                }
            }
            if (order.size() == before) {
                order.push_back(r);
                doc.push_back(-1);
            }
        }
        rows.reorder(order, breathe);
        std::int64_t position = -1;
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (i % 4096 == 0)
                breathe();
            const bool again = i > 0 && order[static_cast<std::size_t>(i)] == order[static_cast<std::size_t>(i) - 1];
            if (!again)
                ++position;
            if (const int d = doc[static_cast<std::size_t>(i)]; d >= 0) {
                const Document& document = docs_[static_cast<std::size_t>(d)];
                if (document.partener)
                    rows.setText(i, partener_, *document.partener);
                if (document.emitent)
                    rows.setText(i, emitent_, *document.emitent);
            }
            running_(rows, i, position, again);
        }
        docs_.clear();
        docOf_.clear();
    }

private:
    struct Document {
        std::optional<std::string> partener, emitent;
    };

    // The key as the client matches it: the day and both texts exactly as
    // the server sent them for the movement (it matched them to doc itself).
    void keyOf(std::int32_t day, std::string_view tip, std::string_view nr)
    {
        key_.assign(reinterpret_cast<const char*>(&day), sizeof day);
        key_.append(tip);
        key_.push_back('\0');
        key_.append(nr);
    }

    // A document's text past its field's size is refused, as any value of
    // the read would be.
    static std::string checked(std::string_view text, int size, const char* field)
    {
        if (size > 0 && db::characterCount(text, static_cast<std::size_t>(size)) > static_cast<std::size_t>(size))
            throw db::ResultRefused(QCoreApplication::translate("db", "%1: Field '%2' holds a value longer than its size of %3 characters (row %L4).")
                                        .arg(QStringLiteral("dsFisaContAnalitic"), QString::fromLatin1(field))
                                        .arg(size)
                                        .arg(1)
                                        .toStdString());
        return std::string(text);
    }

    // Dense ranks of a text column's values in byte order, nulls after all.
    static std::vector<std::int32_t> ranks(const db::RowStore& rows, int field, const std::function<void()>& breathe)
    {
        const int n = rows.rowCount();
        std::vector<std::int32_t> rank(static_cast<std::size_t>(n), std::numeric_limits<std::int32_t>::max());
        std::unordered_map<std::string_view, std::int32_t> distinct;
        for (int r = 0; r < n; ++r) {
            if (r % 4096 == 0)
                breathe();
            if (!rows.isNull(r, field))
                distinct.emplace(rows.text(r, field), 0);
        }
        std::vector<std::string_view> values;
        values.reserve(distinct.size());
        for (const auto& [v, unused] : distinct)
            values.push_back(v);
        std::sort(values.begin(), values.end());
        for (std::size_t i = 0; i < values.size(); ++i)
            distinct[values[i]] = static_cast<std::int32_t>(i);
        for (int r = 0; r < n; ++r) {
            if (r % 4096 == 0)
                breathe();
            if (!rows.isNull(r, field))
                rank[static_cast<std::size_t>(r)] = distinct[rows.text(r, field)];
        }
        return rank;
    }

    // Sorted in runs of a few thousand rows, merged two by two, so that the
    // event loop gets its turns in between.
    std::vector<int> sortedRows(const db::RowStore& rows, const std::function<void()>& breathe) const
    {
        struct Entry {
            std::int32_t conta, day, tip;
            int row;
            std::string_view nr;
            bool nrNull;
        };
        const int n = rows.rowCount();
        const std::vector<std::int32_t> conta = ranks(rows, conta_, breathe), tip = ranks(rows, tipDoc_, breathe);
        std::vector<Entry> entries;
        entries.reserve(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            if (r % 4096 == 0)
                breathe();
            const bool nrNull = rows.isNull(r, nrDoc_);
            entries.push_back({conta[static_cast<std::size_t>(r)],
                               rows.isNull(r, dataDoc_) ? std::numeric_limits<std::int32_t>::min() : rows.date(r, dataDoc_).days,
                               tip[static_cast<std::size_t>(r)], r, nrNull ? std::string_view() : rows.text(r, nrDoc_), nrNull});
        }
        const auto texts = [&](int a, int b) {
            for (const int f : tieTexts_) {
                const bool na = rows.isNull(a, f), nb = rows.isNull(b, f);
                if (na != nb)
                    return na ? 1 : -1;
                if (!na)
                    if (const int c = rows.text(a, f).compare(rows.text(b, f)); c != 0)
                        return c < 0 ? -1 : 1;
            }
            return 0;
        };
        const auto numbers = [&](int a, int b) {
            for (const int f : tieNumbers_) {
                const bool na = rows.isNull(a, f), nb = rows.isNull(b, f);
                if (na != nb)
                    return na ? 1 : -1;
                if (na)
                    continue;
                // As the server orders double precision: NaN after every number.
                const double x = rows.number(a, f), y = rows.number(b, f);
                const bool xn = std::isnan(x), yn = std::isnan(y);
                if (xn != yn)
                    return xn ? 1 : -1;
                if (!xn && x != y)
                    return x < y ? -1 : 1;
            }
            return 0;
        };
        const auto before = [&](const Entry& a, const Entry& b) {
            if (a.conta != b.conta)
                return a.conta < b.conta;
            if (a.day != b.day)
                return a.day < b.day;
            if (a.tip != b.tip)
                return a.tip < b.tip;
            if (a.nrNull != b.nrNull)
                return b.nrNull;
            if (const int c = a.nr.compare(b.nr); c != 0)
                return c < 0;
            if (const int c = texts(a.row, b.row); c != 0)
                return c < 0;
            if (const int c = numbers(a.row, b.row); c != 0)
                return c < 0;
            return a.row < b.row;
        };
        constexpr std::size_t kRun = 4096;
        const std::size_t size = entries.size();
        for (std::size_t from = 0; from < size; from += kRun) {
            breathe();
            std::sort(entries.begin() + static_cast<std::ptrdiff_t>(from),
                      entries.begin() + static_cast<std::ptrdiff_t>(std::min(size, from + kRun)), before);
        }
        std::vector<Entry> merged(size);
        for (std::size_t width = kRun; width < size; width *= 2) {
            for (std::size_t from = 0; from < size; from += 2 * width) {
                breathe();
                const auto at = [&](std::size_t i) { return entries.begin() + static_cast<std::ptrdiff_t>(std::min(size, i)); };
                std::merge(at(from), at(from + width), at(from + width), at(from + 2 * width),
                           merged.begin() + static_cast<std::ptrdiff_t>(from), before);
            }
            entries.swap(merged);
        }
        std::vector<int> order;
        order.reserve(entries.size());
        for (const Entry& e : entries)
            order.push_back(e.row);
        return order;
    }

    const int conta_, dataDoc_, tipDoc_, nrDoc_, partener_, emitent_, partenerSize_, emitentSize_;
    std::vector<int> tieTexts_, tieNumbers_;
    RunningColumns running_;
    int fel_ = -1, colDataDoc_ = -1, colTipDoc_ = -1, colNrDoc_ = -1, colPartener_ = -1, colEmitent_ = -1;
    std::vector<Document> docs_;
    std::unordered_multimap<std::string, int> docOf_;
    std::string key_;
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
// The form whose client orders the rows reads the documents by their dates
// when the account names many of them, and probes their key otherwise.
// Without a key to probe, or one of other types than the movements' (whose
// texts would not match the movements' to the byte), always by their dates,
// joined to the movements' keys as the server chooses, one pass either way.
constexpr std::string_view kDocumentsByDateWhenWide = "select coalesce((select count(*) from k) * 8 >= (";
constexpr std::string_view kDocumentsByDateAlways = "select coalesce(true or (select count(*) from k) * 8 >= (";
constexpr std::string_view kDocumentsInKeyHash =
    "        select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.emitent\n"
    "        from doc\n"
    "        where doc.data_doc between (select min(data_doc) from k) and (select max(data_doc) from k)\n"
    "          and coalesce((doc.data_doc, doc.tip_doc, doc.nr_doc) in (select data_doc, tip_doc, nr_doc from k), false)\n";
constexpr std::string_view kDocumentsJoinedToKeys =
    "        select k.data_doc, k.tip_doc, k.nr_doc, doc.partener, doc.emitent\n"
    "        from doc\n"
    "        join k on doc.data_doc = k.data_doc and doc.tip_doc = k.tip_doc and doc.nr_doc = k.nr_doc\n"
    "        where doc.data_doc between (select min(data_doc) from k) and (select max(data_doc) from k)\n";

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
                    and d.attname in ('data_doc', 'tip_doc', 'nr_doc')) = 3),
       -- Whether the views' conta, tip_doc and nr_doc are texts that order
       -- byte by byte (UTF-8 in code point order): C, POSIX, ucs_basic, a C.UTF-8
       -- collation of the system's, or the database's own where that is one.
       -- Texts of char(n) compare without their trailing blanks, so they do
       -- not. A server before 15 keeps no provider for the database's
       -- collation, and one before 10 none for any (read through json, as
       -- above); the client's form needs a server from 12 on (its common
       -- table expressions are marked materialized).
       (select count(*) = 4
               and current_setting('server_version_num')::int >= 120000
               and bool_and(a.atttypid in ('varchar'::regtype, 'text'::regtype)
                            and (co.collname in ('C', 'POSIX', 'ucs_basic')
                                 or (row_to_json(co) ->> 'collprovider' = 'c'
                                     and lower(co.collcollate) in ('c', 'posix', 'c.utf8', 'c.utf-8'))
                                 or (row_to_json(co) ->> 'collprovider' = 'd'
                                     and (select lower(d.datcollate) in ('c', 'posix', 'c.utf8', 'c.utf-8')
                                                 and coalesce(row_to_json(d) ->> 'datlocprovider', 'c') = 'c'
                                          from pg_database d
                                          where d.datname = current_database()))))
        from pg_attribute a
        left join pg_collation co on co.oid = a.attcollation
        where (a.attrelid = to_regclass('view_contab_rulaj_reg_per') and a.attname in ('conta', 'tip_doc', 'nr_doc'))
           or (a.attrelid = to_regclass('view_conta_sold_per_incep') and a.attname = 'conta')))";

constexpr const char* kUndefinedTable = "42P01";
constexpr const char* kInsufficientPrivilege = "42501";

} // namespace

FisaContAnaliticQuery::FisaContAnaliticQuery(db::Connection* conUlv)
    : dsFisaContAnalitic("dsFisaContAnalitic", conUlv), dsouFisaContAnalitic{"dsouFisaContAnalitic", &dsFisaContAnalitic}
{
    for (const db::FieldDef& f : kFields)
        dsFisaContAnalitic.addField(f);
    dsFisaContAnalitic.setReadOnly(true);
    // The statement as shipped until the first run has looked at the
    // company database, so that the row calculation can be read before.
    useStatementFor(form_);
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
            const Form again = form();
            if (!retryable || again.count == MovementCount::CountView)
                throw;
            useStatementFor(again);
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

FisaContAnaliticQuery::RowOrder FisaContAnaliticQuery::rowOrder() { return form().order; }

FisaContAnaliticQuery::Form FisaContAnaliticQuery::form()
{
    db::Connection& con = *dsFisaContAnalitic.connection();
    const std::string database =
        con.server() + ':' + std::to_string(con.port()) + '/' + con.database() + '/' + con.userName();
    if (database != formCheckedFor_) {
        const db::PgResult found = con.exec(kFormLookup);
        form_.count = found.text(0, 0) == "t" ? MovementCount::CountView : MovementCount::MovementView;
        form_.documents = found.text(0, 1) == "t" ? DocumentLookup::KeyProbes : DocumentLookup::Join;
        form_.order = found.text(0, 2) == "t" ? RowOrder::Client : RowOrder::Server;
        formCheckedFor_ = database;
    }
    Form form = form_;
    if (orderOnServer_)
        form.order = RowOrder::Server;
    return form;
}

void FisaContAnaliticQuery::useStatementFor(const Form& form)
{
    if (statementForm_ == form)
        return;
    dsFisaContAnalitic.setSql(statementText(form.count, form.documents, form.order));
    PeriodCheck check(dsFisaContAnalitic, expectedPeriod_);
    if (form.order == RowOrder::Client) {
        // The rows are checked as they come; the rest waits for the last.
        auto arranger = std::make_shared<Arranger>(dsFisaContAnalitic);
        dsFisaContAnalitic.setOnCalcFields([check](db::RowStore& rows, int r) { check(rows, r); });
        dsFisaContAnalitic.setRowsAside(
            {[arranger](const std::vector<db::ColumnDescription>& columns) { arranger->describe(columns); },
             [arranger](const db::ResultRow& row) { return arranger->take(row); }});
        dsFisaContAnalitic.setAfterRead(
            [arranger](db::RowStore& rows, const std::function<void()>& breathe) { (*arranger)(rows, breathe); });
    } else {
        auto copies = std::make_shared<MovementCopies>();
        dsFisaContAnalitic.setOnCalcFields(
            [check, copies, running = RunningColumns(dsFisaContAnalitic)](db::RowStore& rows, int r) mutable {
                check(rows, r);
                running(rows, r, copies->position(), copies->again());
            });
        dsFisaContAnalitic.setRowsAside(
            {[copies](const std::vector<db::ColumnDescription>& columns) { copies->describe(columns); },
             [copies](const db::ResultRow& row) {
                 copies->see(row);
                 return false;
             }});
        dsFisaContAnalitic.setAfterRead({});
    }
    statementForm_ = form;
}

std::string FisaContAnaliticQuery::statementText(MovementCount count, DocumentLookup documents, RowOrder order)
{
    initLedgerResources();
    QFile file(order == RowOrder::Client ? QStringLiteral(":/ledger/sql/FisaContAnaliticRows.sql")
                                         : QStringLiteral(":/ledger/sql/FisaContAnalitic.sql"));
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
    if (documents == DocumentLookup::Join && order == RowOrder::Client) {
        replace(kDocumentsByDateWhenWide, kDocumentsByDateAlways);
        replace(kDocumentsInKeyHash, kDocumentsJoinedToKeys);
    } else if (documents == DocumentLookup::Join) {
        replace(kDocumentByProbe, kDocumentByJoin);
    }
    return text;
}

} // namespace ledger
