/*
 * Builds SQL text that puts ledger rows into a test's scratch database and reads fetched rows back
 * by column name. The quoting helpers feed every LedgerData insert, and text fields become quoted
 * literals. Amount fields go in as raw SQL text, so they must already be valid numbers.
 * keepPeriodRowOnly rewrites the ledger view script so that its views read data_list instead of
 * data_list_perioada. Row pairs a dataset with a record index, and rowsOf makes one Row per
 * record.
 */
#include "LedgerTestData.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ledgertest {

std::string sqlText(const std::string& text)
{
    std::string out = "'";
    // Each quote is doubled, so O'Neil becomes 'O''Neil'.
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// Empty text gives SQL null, so this helper cannot store an empty string.
std::string sqlOrNull(const std::string& text) { return text.empty() ? "null" : sqlText(text); }

std::string sourceFile(const std::string& relative)
{
    // Throws when the variable is missing, because there is no other way to find the tree.
    const char* src = std::getenv("WMORV_SOURCE_DIR");
    if (!src)
        throw std::runtime_error("WMORV_SOURCE_DIR is not set: run the test through ctest");
    const std::string path = std::string(src) + "/" + relative;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    // Reads the whole file into one string.
    s << in.rdbuf();
    return s.str();
}

void keepPeriodRowOnly(testsupport::ScratchDatabase& db)
{
    std::string views = sourceFile("server/schema/company/08_ledger_views.sql");
    const std::string from = "data_list_perioada", to = "data_list";
    // The search resumes after the inserted "data_list", so the replacement is never scanned
    // again. For example, "from data_list_perioada p" becomes "from data_list p".
    for (std::size_t at = views.find(from); at != std::string::npos; at = views.find(from, at + to.size()))
        views.replace(at, from.size(), to);
    // The dependent views and data_list_perioada are dropped in the same batch that recreates the
    // views from the rewritten script.
    db.exec("drop view view_contab_rulaj_numar_per, view_contab_rulaj_reg_per, view_conta_sold_per_incep,"
            " data_list_perioada;" + views);
}

void LedgerData::period(const std::string& from, const std::string& to)
{
    // Deleting first leaves exactly one period row. An empty `to` gives an open-ended period with
    // a null end.
    db_.exec("delete from data_list; insert into data_list (data_incep, data_sf) values (" + sqlText(from) + ", "
             + sqlOrNull(to) + ")");
}

void LedgerData::opening(const Opening& o)
{
    // The balance date is fixed. The lei amounts default to the currency amounts when left empty.
    db_.exec("insert into conta_sold_initial (conts, conta, moneda, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)"
             " values (" + sqlText(o.conts) + ", " + sqlText(o.conta) + ", " + sqlText(o.moneda) + ", date '2000-01-01', "
             + o.soldDb + ", " + o.soldCr + ", " + (o.soldDbLei.empty() ? o.soldDb : o.soldDbLei) + ", "
             + (o.soldCrLei.empty() ? o.soldCr : o.soldCrLei) + ")");
}

void LedgerData::line(const Line& l)
{
    // The one date fills both the registration date and the document date. The explanation is tip
    // and nr joined, for example "FACT 1".
    db_.exec("insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr, valoare, curs,"
             " valoare_lei, conts_coresp, conta_coresp, explicatie) values (" + sqlText(l.date) + ", " + sqlText(l.date)
             + ", " + sqlText(l.tip) + ", " + sqlText(l.nr) + ", " + sqlText(l.conts) + ", " + sqlText(l.conta) + ", "
             + sqlText(l.moneda) + ", " + sqlText(l.dbcr) + ", " + l.valoare + ", " + l.curs + ", "
             + (l.valoareLei.empty() ? l.valoare : l.valoareLei) + ", " + sqlOrNull(l.contsCoresp) + ", "
             + sqlOrNull(l.contaCoresp) + ", " + sqlText(l.tip + " " + l.nr) + ")");
}

void LedgerData::doc(const std::string& date, const std::string& tip, const std::string& nr, const std::string& partener,
                     const std::string& emitent)
{
    db_.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, emitent) values (" + sqlText(date) + ", " + sqlText(tip)
             + ", " + sqlText(nr) + ", " + sqlOrNull(partener) + ", " + sqlOrNull(emitent) + ")");
}

void LedgerData::docLine(const std::string& date, const std::string& tip, const std::string& nr, int scv,
                         const std::string& articol, const std::string& contsVenit, const std::string& contaVenit,
                         const std::string& dataIncep, const std::string& dataSf)
{
    // Empty start and end dates are stored as null.
    db_.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, conts_venit, conta_venit, data_incep, data_sf)"
             " values (" + sqlText(date) + ", " + sqlText(tip) + ", " + sqlText(nr) + ", " + std::to_string(scv) + ", "
             + sqlText(articol) + ", " + sqlText(contsVenit) + ", " + sqlText(contaVenit) + ", " + sqlOrNull(dataIncep)
             + ", " + sqlOrNull(dataSf) + ")");
}

db::Value Row::operator[](std::string_view column) const
{
    const int f = ds->fieldIndex(column);
    // An unknown column is a test mistake, so it throws instead of returning a null value.
    if (f < 0)
        throw std::logic_error("no field " + std::string(column));
    return ds->rows().value(row, f);
}

double Row::num(std::string_view column) const
{
    const db::Value v = (*this)[column];
    // Only a double is accepted here; a null or text value throws.
    if (!std::holds_alternative<double>(v))
        throw std::logic_error(std::string(column) + " is not a number here");
    return std::get<double>(v);
}

std::string Row::text(std::string_view column) const { return db::Dataset::displayText((*this)[column]); }

std::vector<Row> rowsOf(const db::Dataset& ds)
{
    std::vector<Row> out;
    // Each Row keeps a pointer to ds, so ds must outlive the returned vector.
    for (int r = 0; r < ds.recordCount(); ++r)
        out.push_back(Row{&ds, r});
    return out;
}

} // namespace ledgertest
