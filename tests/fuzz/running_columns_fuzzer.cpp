// The ledger's running columns over rows as a server could send them: amounts
// near every limit (the numeric(24,4) range, the doubles' own range, zero's
// neighbours, infinities and NaN), nulls, long account texts, nr_crt near the
// 64-bit limit. A read either stops with the server's refusal of an overflow
// (SQLSTATE 22003) or gives, row by row, balances and turnovers inside the
// numeric(24,4) range, a debit or a credit side, and nr_crt exactly as the
// server's count plus the row's place.
#include "FuzzCheck.h"

#include "dataset/DbError.h"
#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/RunningColumns.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* p, std::size_t n) : p_(p), left_(n) {}
    std::uint8_t byte()
    {
        if (left_ == 0)
            return 0;
        --left_;
        return *p_++;
    }
    template <typename T>
    T raw()
    {
        T v{};
        const std::size_t n = left_ < sizeof v ? left_ : sizeof v;
        std::memcpy(&v, p_, n);
        p_ += n;
        left_ -= n;
        return v;
    }
    bool empty() const { return left_ == 0; }

private:
    const std::uint8_t* p_;
    std::size_t left_;
};

constexpr double limit = 1e20; // numeric(24, 4) holds less than this
const double amounts[] = {0.0,
                          -0.0,
                          0.00005,
                          -0.00005,
                          0.00004999,
                          0.1,
                          1234.5678,
                          limit - 0.0001,
                          limit - 0.00005,
                          limit,
                          -limit,
                          9.9999999999999e19,
                          5e19,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::lowest(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
const std::int64_t counts[] = {0, 1, 1000, top - 1000, top - 2, top - 1, top, -1, std::numeric_limits<std::int64_t>::min()};

const char* const amountFields[] = {"valoare_db", "valoare_cr", "valoare_db_lei", "valoare_cr_lei",
                                    "sold_db",    "sold_cr",    "sold_db_lei",    "sold_cr_lei"};
const char* const shownFields[] = {"sold_db_incremental",      "sold_cr_incremental",  "sold_db_lei_incremental",
                                   "sold_cr_lei_incremental",  "rulaj_db_incremental", "rulaj_cr_incremental",
                                   "rulaj_db_lei_incremental", "rulaj_cr_lei_incremental", "sold_final",
                                   "sold_final_lei"};

std::string accountText(Bytes& in, char base)
{
    const std::uint8_t kind = in.byte();
    if (kind % 8 == 7)
        return std::string(1000 + in.byte() * 40, base); // a long text, as a contract's varchar may be
    return std::string(1 + kind % 3, base);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ledger::FisaContAnaliticQuery query(nullptr);
    const db::Query& ds = query.dsFisaContAnalitic;
    ledger::RunningColumns running(ds);
    Bytes in(data, size);
    db::RowStore rows;
    rows.reset(ds.fields());
    const int nrCrt = ds.fieldIndex("nr_crt");
    const int rowCount = 1 + in.byte() % 48;
    std::string conts = "411", conta = "411.01";
    for (int r = 0; r < rowCount && (r == 0 || !in.empty()); ++r) {
        const std::uint8_t control = in.byte();
        if (control & 1)
            conta = accountText(in, 'a' + control % 26);
        if (control & 2)
            conts = accountText(in, '0' + control % 10);
        rows.appendRow();
        rows.setText(r, ds.fieldIndex("conts"), conts);
        rows.setText(r, ds.fieldIndex("conta"), conta);
        for (const char* field : amountFields) {
            const std::uint8_t pick = in.byte();
            const int f = ds.fieldIndex(field);
            if (pick < 64)
                rows.setNull(r, f);
            else if (pick < 160)
                rows.setNumber(r, f, amounts[pick % std::size(amounts)]);
            else
                rows.setNumber(r, f, in.raw<double>());
        }
        const std::uint8_t pick = in.byte();
        const std::int64_t before = pick < 200 ? counts[pick % std::size(counts)] : in.raw<std::int64_t>();
        rows.setInteger(r, nrCrt, before);
        try {
            running(rows, r, r, false);
        } catch (const db::DbError& e) {
            const std::string message = e.what();
            FUZZ_CHECK(e.sqlState() == "22003");
            FUZZ_CHECK(message == "numeric field overflow" || message == "value out of range: overflow");
            return 0;
        }
        // nr_crt: the count plus the place, exactly, or the refusal above.
        const __int128 expected = static_cast<__int128>(before) + r + 1;
        FUZZ_CHECK(expected <= top);
        FUZZ_CHECK(rows.integer(r, nrCrt) == static_cast<std::int64_t>(expected));
        for (const char* field : shownFields) {
            const int f = ds.fieldIndex(field);
            if (rows.isNull(r, f))
                continue;
            const double v = rows.number(r, f);
            FUZZ_CHECK(std::isfinite(v) && std::fabs(v) < limit);
        }
        // A balance is on one side only, as its final value says.
        const std::string side(rows.text(r, ds.fieldIndex("tip_sold_final")));
        FUZZ_CHECK(side == "DB" || side == "CR");
        const double db = rows.number(r, ds.fieldIndex("sold_db_incremental"));
        const double cr = rows.number(r, ds.fieldIndex("sold_cr_incremental"));
        FUZZ_CHECK(db >= 0 && cr >= 0);
        FUZZ_CHECK(rows.number(r, ds.fieldIndex("sold_final")) == (side == "DB" ? db : cr));
    }
    return 0;
}
