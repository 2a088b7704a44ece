#include "RunningColumns.h"

#include "dataset/DbError.h"
#include "dataset/NumericRound.h"

#include <cmath>

namespace ledger {

RunningColumns::RunningColumns(const db::Dataset& ds)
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

void RunningColumns::operator()(db::RowStore& rows, int r, std::int64_t position, bool again)
{
    if (!again) {
        // A new read, or the next analytic account: the sums start again.
        if (r == 0 || rows.text(r, conta_) != rows.text(r - 1, conta_) || rows.text(r, conts_) != rows.text(r - 1, conts_))
            sums_ = {};
        add(rows, r);
    }
    write(rows, r, position);
}

void RunningColumns::add(const db::RowStore& rows, int r)
{
    const auto term = [&](int field) { return rows.isNull(r, field) ? 0.0 : rows.number(r, field); };
    const double valoareDb = term(valoareDb_), valoareCr = term(valoareCr_);
    const double valoareDbLei = term(valoareDbLei_), valoareCrLei = term(valoareCrLei_);
    sums_.sold += term(soldDb_) - term(soldCr_) + valoareDb - valoareCr;
    sums_.soldLei += term(soldDbLei_) - term(soldCrLei_) + valoareDbLei - valoareCrLei;
    sums_.rulajDb += valoareDb;
    sums_.rulajCr += valoareCr;
    sums_.rulajDbLei += valoareDbLei;
    sums_.rulajCrLei += valoareCrLei;
    shownSums_ = {shown(sums_.sold), shown(sums_.soldLei), shown(sums_.rulajDb), shown(sums_.rulajCr),
                  shown(sums_.rulajDbLei), shown(sums_.rulajCrLei)};
}

void RunningColumns::write(db::RowStore& rows, int r, std::int64_t position)
{
    // nr_crt arrives as the count of the rows before the account.
    // Past the 64-bit range the server would refuse the sum as it
    // refuses any numeric overflow, and so does this.
    std::int64_t nrCrt = 0;
    if (__builtin_add_overflow(rows.integer(r, nrCrt_), position + 1, &nrCrt))
        throw db::DbError("numeric field overflow", "22003");
    rows.setInteger(r, nrCrt_, nrCrt);
    const Sums& s = shownSums_;
    balance(rows, r, s.sold, soldDbIncremental_, soldCrIncremental_, soldFinal_, tipSoldFinal_);
    balance(rows, r, s.soldLei, soldDbLeiIncremental_, soldCrLeiIncremental_, soldFinalLei_, -1);
    rows.setNumber(r, rulajDb_, s.rulajDb);
    rows.setNumber(r, rulajCr_, s.rulajCr);
    rows.setNumber(r, rulajDbLei_, s.rulajDbLei);
    rows.setNumber(r, rulajCrLei_, s.rulajCrLei);
}

// A sum as the server returns it through numeric(24, 4), or the
// server's own refusal when that cannot hold it.
double RunningColumns::shown(double sum)
{
    if (!std::isfinite(sum))
        throw db::DbError("value out of range: overflow", "22003");
    if (auto v = db::roundThroughNumeric(sum, 24, 4))
        return *v;
    throw db::DbError("numeric field overflow", "22003");
}

// A balance splits into its debit side (zero included) or its credit
// side; the final balance is the side's amount.
void RunningColumns::balance(db::RowStore& rows, int r, double sold, int debit, int credit, int final, int side)
{
    rows.setNumber(r, sold >= 0 ? debit : credit, sold >= 0 ? sold : -sold);
    rows.setNumber(r, final, sold >= 0 ? sold : -sold);
    if (side >= 0)
        rows.setText(r, side, sold >= 0 ? "DB" : "CR");
}

} // namespace ledger
