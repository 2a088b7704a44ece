// The client's copy of the server's rounding through numeric, checked
// against the server itself on values where a shortcut would go wrong:
// amounts summed in double precision, values a hair either side of a half
// unit of the last kept decimal, every magnitude, and the overflow edge.
#include "PgFixture.h"

#include "db/Connection.h"
#include "dataset/DbError.h"
#include "dataset/NumericRound.h"
#include "dataset/Values.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

class NumericRoundOnServer : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.configure(con);
        con.setSslMode(db::SslMode::Prefer);
    }

    // Every value through the server's cast and through ours, compared bit
    // for bit; the first few differences are reported.
    void expectSameAsServer(const std::vector<double>& values, int precision, int scale)
    {
        const std::string type = "numeric(" + std::to_string(precision) + ", " + std::to_string(scale) + ")";
        int reported = 0;
        for (std::size_t from = 0; from < values.size(); from += 20000) {
            std::string array = "{";
            const std::size_t to = std::min(values.size(), from + 20000);
            for (std::size_t i = from; i < to; ++i)
                array += (i > from ? "," : "") + db::formatDouble(values[i]);
            array += "}";
            db::PgResult r = con.exec("select cast(cast(x as " + type + ") as double precision)"
                                      " from unnest(cast($1 as double precision[])) with ordinality as t(x, n) order by n",
                                      {array});
            ASSERT_EQ(r.rows(), int(to - from));
            for (std::size_t i = from; i < to; ++i) {
                const double server = *db::parseDouble(r.text(int(i - from), 0));
                const std::optional<double> ours = db::roundThroughNumeric(values[i], precision, scale);
                ASSERT_TRUE(ours.has_value()) << db::formatDouble(values[i]);
                if (std::bit_cast<std::uint64_t>(server) != std::bit_cast<std::uint64_t>(*ours) && reported++ < 10)
                    ADD_FAILURE() << type << " of " << db::formatDouble(values[i]) << ": server "
                                  << db::formatDouble(server) << ", client " << db::formatDouble(*ours);
            }
        }
    }

    testsupport::ScratchDatabase scratch;
    db::Connection con{"conTest"};
};

// Running sums of amounts with two decimals, as a ledger adds them up.
std::vector<double> runningSums(std::mt19937_64& rng, int count, std::int64_t maxCents)
{
    std::uniform_int_distribution<std::int64_t> cents(-maxCents, maxCents);
    std::vector<double> out;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += static_cast<double>(cents(rng)) / 100.0;
        out.push_back(sum);
    }
    return out;
}

// (n + 1/2) units of the last kept decimal, and the doubles just beside it.
std::vector<double> halfUnits(std::mt19937_64& rng, int count, int scale, double maxMagnitude)
{
    std::uniform_real_distribution<double> magnitude(0, maxMagnitude);
    const double unit = std::pow(10.0, scale);
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        const double half = (std::floor(magnitude(rng) * unit) + 0.5) / unit;
        for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
            out.push_back(v);
            out.push_back(-v);
        }
    }
    return out;
}

// Random significands over every exponent the numeric can hold.
std::vector<double> everyMagnitude(std::mt19937_64& rng, int perDecade, int maxExponent)
{
    std::uniform_real_distribution<double> significand(1, 10);
    std::vector<double> out{0.0, -0.0};
    for (int e = -20; e < maxExponent; ++e)
        for (int i = 0; i < perDecade; ++i) {
            const double v = significand(rng) * std::pow(10.0, e);
            out.push_back(v);
            out.push_back(-v);
        }
    return out;
}

TEST_F(NumericRoundOnServer, SameDoubleAsTheServer)
{
    std::mt19937_64 rng(20261213);
    for (int scale : {4, 2, 0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        expectSameAsServer(runningSums(rng, 40000, 1000000), 24, scale);
        expectSameAsServer(runningSums(rng, 20000, 100000000000000), 24, scale);
        for (double max : {1.0, 1e6, 1e11, 1e15})
            expectSameAsServer(halfUnits(rng, 5000, scale, max), 24, scale);
        expectSameAsServer(everyMagnitude(rng, 200, 24 - scale), 24, scale);
    }
}

TEST_F(NumericRoundOnServer, OverflowWhereTheServerRefuses)
{
    // numeric(24, 4) holds 20 integer digits; a value that rounds up to
    // 10^20 does not fit, nor does anything that is not finite.
    const double cases[] = {9.99999999999999e19, 1e20, -1e20, 99999999999999999999.99996, 1.5e25, -3e300};
    for (double v : cases) {
        bool serverRefused = false;
        try {
            con.exec("select cast(cast(cast($1 as double precision) as numeric(24, 4)) as double precision)",
                     {db::formatDouble(v)});
        } catch (const db::DbError& e) {
            serverRefused = true;
            EXPECT_EQ(e.sqlState(), "22003") << e.what();
        }
        EXPECT_EQ(!db::roundThroughNumeric(v, 24, 4).has_value(), serverRefused) << db::formatDouble(v);
    }
    EXPECT_FALSE(db::roundThroughNumeric(INFINITY, 24, 4).has_value());
    EXPECT_FALSE(db::roundThroughNumeric(NAN, 24, 4).has_value());
}

} // namespace
