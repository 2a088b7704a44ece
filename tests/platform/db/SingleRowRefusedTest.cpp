// When libpq refuses single-row mode the rows come in one whole result; the
// query must still read every one of them instead of showing none.
//
// The refusal is brought about at the library's boundary: this program
// defines PQsetSingleRowMode itself, which the dynamic linker prefers to
// libpq's, and hands the call on to libpq unless a test asks for a refusal.
#include "PgFixture.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <libpq-fe.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

bool refuseSingleRowMode = false;
int singleRowModeCalls = 0;

} // namespace

extern "C" int PQsetSingleRowMode(PGconn* conn)
{
    ++singleRowModeCalls;
    if (refuseSingleRowMode)
        return 0;
    using Real = int (*)(PGconn*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PQsetSingleRowMode"));
    return real ? real(conn) : 0;
}

namespace {

TEST(SingleRowMode, RefusedModeStillGivesEveryRow)
{
    testsupport::ScratchDatabase scratch;
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "single-row mode refused" : "single-row mode granted");
        db::Connection con{"conTest"};
        scratch.configure(con);
        con.setSslMode(db::SslMode::Prefer);
        db::Query q("dsT", &con);
        q.setSql(std::vector<std::string>{"select n, 'r' || n as label from generate_series(1, 2500) n order by n"});
        q.addField({"n", db::FieldKind::Integer});
        q.addField({"label", db::FieldKind::WideMemo});
        refuseSingleRowMode = refused;
        singleRowModeCalls = 0;
        q.open();
        refuseSingleRowMode = false;
        EXPECT_EQ(singleRowModeCalls, 1) << "the interposed function was not reached";
        ASSERT_EQ(q.recordCount(), 2500);
        q.first();
        EXPECT_EQ(q.asInteger("n"), 1);
        EXPECT_EQ(q.asString("label"), "r1");
        q.last();
        EXPECT_EQ(q.asInteger("n"), 2500);
        EXPECT_EQ(q.asString("label"), "r2500");

        // An empty result is still described and gives no row.
        q.close();
        q.setSql(std::vector<std::string>{"select 1 as n, 'x' as label where false"});
        refuseSingleRowMode = refused;
        q.open();
        refuseSingleRowMode = false;
        EXPECT_TRUE(q.active());
        EXPECT_EQ(q.recordCount(), 0);
    }
}

} // namespace
