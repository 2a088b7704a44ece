#pragma once

#include "dataset/Dataset.h"
#include "dataset/RowStore.h"

#include <cstdint>

namespace ledger {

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
    explicit RunningColumns(const db::Dataset& ds);

    // Row r holds the sheet's movement number `position` (from 0); `again`
    // says it is another copy of the previous row's movement (one per
    // document of the movement's key), which shows the same number and
    // sums and adds nothing. A sum or nr_crt the server could not hold is
    // refused as the server refuses it (db::DbError, SQLSTATE 22003).
    void operator()(db::RowStore& rows, int r, std::int64_t position, bool again);

private:
    struct Sums {
        double sold = 0, soldLei = 0, rulajDb = 0, rulajCr = 0, rulajDbLei = 0, rulajCrLei = 0;
    };

    void add(const db::RowStore& rows, int r);
    void write(db::RowStore& rows, int r, std::int64_t position);
    static double shown(double sum);
    static void balance(db::RowStore& rows, int r, double sold, int debit, int credit, int final, int side);

    const int conts_, conta_, nrCrt_, valoareDb_, valoareCr_, valoareDbLei_, valoareCrLei_, soldDb_, soldCr_,
        soldDbLei_, soldCrLei_, soldDbIncremental_, soldCrIncremental_, soldDbLeiIncremental_, soldCrLeiIncremental_,
        rulajDb_, rulajCr_, rulajDbLei_, rulajCrLei_, soldFinal_, tipSoldFinal_, soldFinalLei_;
    Sums sums_, shownSums_;
};

} // namespace ledger
