// Office benchmark: several operators of one company press "Cauta" at the
// same time, each for a month of its own, the way the account sheet searches
// (SheetSearch on a data module of its own, the company connection in
// disconnected mode). For 2, 4 and 8 operators it prints the searches per
// second, the longest and the median wait for another operator's search,
// and how many searches showed rows that differ from the same search run
// alone (wrong) or failed; then how long a search of a small account waits
// behind searches of the largest one. Once on the company as filled (the
// reference schema, whose views read a search's own period) and once on a
// copy whose views read the period row only. Prints figures; asserts nothing.
//
//   office_bench --host H --port P --user U --password-file F [--database ledger_bench_1m]
//                [--searches 20] [--small 1001] [--large 4111]
//
// The company is the ledger benchmark's (run_ledger_bench.sh BUILD --data DIR
// --scales 1 --fill-only 1 fills it; run_ledger_bench.sh BUILD --data DIR
// --program office_bench runs this against it).

#include "data/TdmCon.h"
#include "db/Connection.h"
#include "dataset/DbError.h"
#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/SheetSearch.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string host = "127.0.0.1";
    int port = 5432;
    std::string user = "ulv";
    std::string password;
    std::string database = "ledger_bench_1m";
    std::string sourceDir;
    int searches = 20;
    std::string small = "1001";
    std::string large = "4111";
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--host")
            o.host = v;
        else if (k == "--port")
            o.port = std::stoi(v);
        else if (k == "--user")
            o.user = v;
        else if (k == "--password-file") {
            std::ifstream in(v);
            std::getline(in, o.password);
        } else if (k == "--database")
            o.database = v;
        else if (k == "--views")
            o.sourceDir = v;
        else if (k == "--searches")
            o.searches = std::stoi(v);
        else if (k == "--small")
            o.small = v;
        else if (k == "--large")
            o.large = v;
        else
            throw std::runtime_error("unknown option " + k);
    }
    return o;
}

void configure(db::Connection& con, const Options& o, const std::string& database)
{
    con.setServer(o.host);
    con.setPort(o.port);
    con.setDatabase(database);
    con.setUserName(o.user);
    con.setPassword(o.password);
    con.setSslMode(db::SslMode::Prefer);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

QDate monthStart(int month) { return QDate(2025, month, 1); }

struct Operator {
    Operator(const Options& o, const std::string& database)
    {
        configure(dm.conUlv, o, database);
        dm.conUlv.setDisconnected(true);
    }
    // The rows as one text, so that a search can be compared with the same one run alone.
    std::string search(const std::string& conts, int month)
    {
        search_.run(QString::fromStdString(conts), monthStart(month), monthStart(month).addMonths(1).addDays(-1));
        const db::Dataset& ds = ledger.dsFisaContAnalitic;
        std::string digest = std::to_string(ds.recordCount());
        if (ds.recordCount() > 0) {
            const int last = ds.recordCount() - 1;
            digest += "/" + db::Dataset::displayText(ds.rows().value(last, ds.fieldIndex("sold_final"))) + "/"
                + db::Dataset::displayText(ds.rows().value(last, ds.fieldIndex("nr_crt")));
        }
        return digest;
    }

    TdmCon dm{std::string()};
    ledger::FisaContAnaliticQuery ledger{&dm.conUlv};
    ledger::SheetSearch search_{dm.dsDataList, ledger};
};

struct Tally {
    std::mutex lock;
    std::vector<double> searchMs, waitMs;
    int wrong = 0, failed = 0;
    std::string firstFailure;

    void add(double search, double wait)
    {
        std::lock_guard<std::mutex> g(lock);
        searchMs.push_back(search);
        waitMs.push_back(wait);
    }
    void fault(bool failure, const std::string& what)
    {
        std::lock_guard<std::mutex> g(lock);
        (failure ? failed : wrong)++;
        if (firstFailure.empty())
            firstFailure = what;
    }
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double longest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Each operator searches its accounts in turn, month after month.
void office(const Options& o, const std::string& database, const std::vector<std::string>& accountOf,
            const std::map<std::pair<std::string, int>, std::string>& alone, Tally& tally, double& seconds)
{
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (std::size_t op = 0; op < accountOf.size(); ++op)
        threads.emplace_back([&, op] {
            Operator me(o, database);
            for (int i = 0; i < o.searches; ++i) {
                const int month = static_cast<int>((op + i) % 12) + 1;
                const std::string& conts = accountOf[op];
                const auto t0 = Clock::now();
                try {
                    const std::string got = me.search(conts, month);
                    tally.add(ms(Clock::now() - t0), ms(me.search_.lastWait()));
                    if (got != alone.at({conts, month}))
                        tally.fault(false, conts + " month " + std::to_string(month) + ": " + got);
                } catch (const std::exception& e) {
                    tally.fault(true, e.what());
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    seconds = ms(Clock::now() - start) / 1000;
}

void runCompany(const Options& o, const std::string& database, const std::string& label)
{
    // Every search alone first, as the answer each concurrent one must give.
    std::map<std::pair<std::string, int>, std::string> alone;
    {
        Operator me(o, database);
        for (const std::string& conts : {o.small, o.large})
            for (int month = 1; month <= 12; ++month)
                alone[{conts, month}] = me.search(conts, month);
    }
    std::printf("\n%s (%s)\n", label.c_str(), database.c_str());
    std::printf("%-28s %8s %10s %12s %12s %12s %6s %6s\n", "operators", "searches", "per second", "median ms",
                "longest wait", "median wait", "wrong", "failed");
    const auto report = [](const std::string& what, Tally& t, double seconds) {
        std::printf("%-28s %8zu %10.1f %12.1f %12.1f %12.1f %6d %6d\n", what.c_str(), t.searchMs.size() + t.failed,
                    (t.searchMs.size()) / seconds, median(t.searchMs), longest(t.waitMs), median(t.waitMs), t.wrong,
                    t.failed);
        if (!t.firstFailure.empty())
            std::printf("  first fault: %s\n", t.firstFailure.c_str());
    };
    for (int n : {2, 4, 8}) {
        Tally t;
        double seconds = 0;
        office(o, database, std::vector<std::string>(n, o.small), alone, t, seconds);
        report(std::to_string(n) + " x " + o.small, t, seconds);
    }
    {
        Tally t;
        double seconds = 0;
        office(o, database, {o.large, o.large, o.large, o.small}, alone, t, seconds);
        report("3 x " + o.large + " + 1 x " + o.small, t, seconds);
    }
    // A small account's search beside one operator searching the largest.
    {
        Tally small, large;
        std::atomic<bool> done = false;
        std::thread big([&] {
            Operator me(o, database);
            for (int month = 1; !done; month = month % 12 + 1) {
                const auto t0 = Clock::now();
                me.search(o.large, month);
                large.add(ms(Clock::now() - t0), ms(me.search_.lastWait()));
            }
        });
        Operator me(o, database);
        for (int i = 0; i < o.searches; ++i) {
            const auto t0 = Clock::now();
            me.search(o.small, i % 12 + 1);
            small.add(ms(Clock::now() - t0), ms(me.search_.lastWait()));
        }
        done = true;
        big.join();
        std::printf("%s beside searches of %s (median %.0f ms each): %s search median %.1f ms, longest %.1f ms;"
                    " wait for the period row median %.1f ms, longest %.1f ms\n",
                    o.small.c_str(), o.large.c_str(), median(large.searchMs), o.small.c_str(), median(small.searchMs),
                    longest(small.searchMs), median(small.waitMs), longest(small.waitMs));
    }
}

// A copy of the company whose ledger views read the period row only, as a
// company server that holds only the objects every company must have.
std::string periodRowOnlyCopy(const Options& o)
{
    const std::string copy = o.database + "_period_row";
    db::Connection admin("admin");
    configure(admin, o, "postgres");
    admin.exec("set client_min_messages = warning");
    admin.exec("drop database if exists " + copy + " with (force)");
    admin.exec("create database " + copy + " template " + o.database);
    std::ifstream in(o.sourceDir + "/server/schema/company/08_ledger_views.sql");
    if (!in)
        throw std::runtime_error("cannot read the ledger views under " + o.sourceDir);
    std::ostringstream s;
    s << in.rdbuf();
    std::string views = s.str();
    const std::string from = "data_list_perioada", to = "data_list";
    for (std::size_t at = views.find(from); at != std::string::npos; at = views.find(from, at + to.size()))
        views.replace(at, from.size(), to);
    db::Connection con("copy");
    configure(con, o, copy);
    con.exec("drop view view_contab_rulaj_numar_per, view_contab_rulaj_reg_per, view_conta_sold_per_incep,"
             " data_list_perioada");
    std::string statement;
    std::istringstream lines(views);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("--", 0) == 0)
            continue;
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            con.exec(statement);
            statement.clear();
        }
    }
    return copy;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    try {
        const Options o = parse(argc, argv);
        runCompany(o, o.database, "company reading each search's own period");
        if (!o.sourceDir.empty())
            runCompany(o, periodRowOnlyCopy(o), "company with the period row only");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "office_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
