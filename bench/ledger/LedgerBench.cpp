// Ledger benchmark: fills company databases to 1,000,000 and 5,000,000 journal
// lines, in two shapes, and times the analytic account sheet's statement for small accounts
// sorting first and last, a mid-sized account and the largest: the server's
// own time for the shipped statement and for the reference one (the statement
// in its first form, which numbers the whole company), the time to fetch the
// rows into the dataset, the dataset's memory per row, and beside them the
// time psql needs to read the same rows from a table, which is what the
// transport alone costs. For the shipped statement it also runs one search with
// the rows shown in a grid (offscreen) while a 10 ms timer measures its own
// lateness: the longest stall of the event loop during the search, and the
// time until the first rows had arrived and were counted. For the largest
// account it prints the plan's costliest nodes by their own time. Prints
// figures; asserts nothing.
//
// The shapes: "spread", the largest synthetic account over 2,000 analytic
// accounts, lines posted account by account, on the benchmark server's
// settings; "single", the largest one single analytic account, about 2.8
// lines per document, lines posted in date order, at the server's default
// work_mem (4MB); "dominant", the largest one single analytic account that
// holds most of the company's lines, two lines per document, documents
// dated anywhere in the year of their lines (so the journal's order is not
// the documents'), at the default work_mem.
//
// The statements run as a search runs them: in a transaction with the
// search's own settings.
//
//   ledger_bench --host H --port P --user U --password-file F [--reference SQL]
//                [--previous SQL] [--scales 1,5] [--shapes spread,single,dominant]
//                [--accounts 1001,8011,401,4111] [--plan 4111] [--repeat N] [--fill-only 1]
//                [--order client|server] [--time-reference 1]
//
// --previous times a further statement (an earlier shipped one) on the server.
// The reference statement makes the table psql reads (every column the sheet
// shows); --time-reference 1 also times it (it numbers the whole company,
// tens of seconds a run). --order server has the server order the sheet's
// rows even where the client would.
// The shipped statement is the form the sheet sends to each company;
// ds_min and table_min are the quietest of the runs.
// A company already filled at a scale is reused. run_ledger_bench.sh starts a
// server and runs it against it.

#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/SheetSearch.h"

#include "db/Connection.h"
#include "dataset/DbError.h"
#include "db/LibpqEnvironment.h"
#include "db/SqlParams.h"
#include "db/Transaction.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 5432;
    std::string user = "ulv";
    std::string password;
    std::string referenceFile; // the reference statement, timed on the server
    std::string previousFile;  // an earlier statement, timed on the server
    std::vector<int> scales{1, 5};
    std::vector<std::string> shapes{"spread", "single", "dominant"};
    std::string planAccount = "4111"; // whose plan's costs are printed
    // 1001 and 8011 are small and sort first and last, 401 is mid-sized, 4111
    // the largest.
    std::vector<std::string> accounts{"1001", "8011", "401", "4111"};
    int repeat = 5;
    bool fillOnly = false;
    bool serverOrder = false;   // the sheet's rows ordered by the server, as before the client did
    bool timeReference = false; // the reference statement numbers the whole company: slow
};

std::vector<std::string> listOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(item);
    return out;
}

std::string databaseName(int scale, const std::string& shape)
{
    return "ledger_bench_" + std::to_string(scale) + "m" + (shape == "spread" ? "" : "_" + shape);
}

const char* fillScript(const std::string& shape)
{
    if (shape == "spread")
        return LEDGER_BENCH_FILL_SQL;
    if (shape == "single")
        return LEDGER_BENCH_FILL_SINGLE_SQL;
    if (shape == "dominant")
        return LEDGER_BENCH_FILL_DOMINANT_SQL;
    throw std::runtime_error("unknown shape " + shape);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        } else if (k == "--reference")
            o.referenceFile = v;
        else if (k == "--previous")
            o.previousFile = v;
        else if (k == "--scales") {
            o.scales.clear();
            std::istringstream in(v);
            for (std::string n; std::getline(in, n, ',');)
                o.scales.push_back(std::stoi(n));
        } else if (k == "--accounts")
            o.accounts = listOf(v);
        else if (k == "--shapes") {
            o.shapes = listOf(v);
            for (const std::string& shape : o.shapes)
                fillScript(shape);
        } else if (k == "--plan")
            o.planAccount = v;
        else if (k == "--repeat")
            o.repeat = std::max(1, std::stoi(v));
        else if (k == "--fill-only")
            o.fillOnly = v != "0";
        else if (k == "--order")
            o.serverOrder = v == "server";
        else if (k == "--time-reference")
            o.timeReference = v != "0";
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

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs a script of statements separated by ";" at line ends, in one session.
void runScript(db::Connection& con, const std::string& script)
{
    std::istringstream in(script);
    std::string line, statement;
    while (std::getline(in, line)) {
        if (line.rfind("--", 0) == 0)
            continue;
        statement += line + '\n';
        if (!line.empty() && line.back() == ';') {
            con.exec(statement);
            statement.clear();
        }
    }
}

// Fills the company of the given scale unless an earlier run did. It is filled
// under another name and renamed at the end, so an interrupted fill is not
// taken for a finished one.
void ensureCompany(const Options& o, int scale, const std::string& shape)
{
    const std::string name = databaseName(scale, shape), filling = name + "_filling";
    db::Connection admin("admin");
    configure(admin, o, "postgres");
    admin.exec("set client_min_messages = warning");
    if (admin.exec("select 1 from pg_database where datname = $1", {name}).rows() == 1)
        return;
    admin.exec("drop database if exists " + filling + " with (force)");
    admin.exec("create database " + filling + " template company_tpl");
    {
        db::Connection con("fill");
        configure(con, o, filling);
        con.exec("select set_config('bench.scale', $1, false)", {std::to_string(scale)});
        auto start = std::chrono::steady_clock::now();
        runScript(con, readFile(fillScript(shape)));
        const double fillMs = msSince(start);
        start = std::chrono::steady_clock::now();
        // A vacuum that runs while the server's own analysis of the new
        // lines holds its snapshot leaves the pages not marked all-visible,
        // and every index-only probe of the documents then visits the table
        // as well: vacuum again until the tables are as a settled company's.
        for (int attempt = 0; attempt < 10; ++attempt) {
            con.exec("vacuum analyze jurnal, jurnal_linii_zi, conta_deschidere, conta_sold_initial, doc, doc_poz, conta,"
                     " conts, data_list");
            if (con.exec("select 1 from pg_class where relname in ('jurnal', 'doc') and relallvisible < relpages").rows() == 0)
                break;
            sleep(2);
        }
        std::printf("filled %s in %.1f s, vacuum analyze %.1f s\n", name.c_str(), fillMs / 1000,
                    msSince(start) / 1000);
    }
    // The benchmark server's work_mem is generous; a company's server may
    // well keep the default.
    if (shape != "spread")
        admin.exec("alter database " + filling + " set work_mem = '4MB'");
    admin.exec("alter database " + filling + " rename to " + name);
}

void describeCompany(const Options& o, const std::string& database)
{
    db::Connection con("describe");
    configure(con, o, database);
    db::PgResult r = con.exec("select count(*), count(distinct (conts, conta)), count(distinct conts),"
                              " pg_size_pretty(pg_database_size(current_database())),"
                              " (select count(*) from doc), current_setting('work_mem') from jurnal");
    std::printf("\n%s: journal lines %s, analytic accounts %s, synthetic accounts %s, documents %s, database size %s,"
                " work_mem %s\n",
                database.c_str(), std::string(r.text(0, 0)).c_str(), std::string(r.text(0, 1)).c_str(),
                std::string(r.text(0, 2)).c_str(), std::string(r.text(0, 4)).c_str(), std::string(r.text(0, 3)).c_str(),
                std::string(r.text(0, 5)).c_str());
}

// The companies' period (data_list), as a search of the whole of 2025 sets it.
const ledger::MonthPeriod kPeriod{QDate(2025, 1, 1), QDate(2025, 12, 31)};

// What a search runs its statement in: a transaction with the search's own
// settings.
class AsASearch {
public:
    explicit AsASearch(db::Connection& con) : transaction_(con) { ledger::SheetSearch::applySearchSettings(con, kPeriod); }
    void done() { transaction_.commit(); }

private:
    db::Transaction transaction_;
};

// The plan's nodes by their own time (a node's time less its children's),
// the costliest first, with the rows they gave and the pages they touched.
void printTopCosts(db::Connection& con, const std::string& statement, const std::string& conts, int count = 8)
{
    struct Node {
        double selfMs;
        std::string text;
    };
    std::vector<Node> nodes;
    double totalMs = 0;
    {
        AsASearch search(con);
        const db::PreparedSql sql = db::prepareSql(statement);
        const db::PgResult r = con.exec("explain (analyze, buffers, format json) " + sql.text, {conts});
        search.done();
        const QJsonObject top =
            QJsonDocument::fromJson(QByteArray::fromStdString(std::string(r.text(0, 0)))).array().at(0).toObject();
        totalMs = top["Planning Time"].toDouble() + top["Execution Time"].toDouble();
        const std::function<double(const QJsonObject&)> walk = [&](const QJsonObject& n) -> double {
            const double loops = n["Actual Loops"].toDouble();
            const double inclusive = n["Actual Total Time"].toDouble() * loops;
            double children = 0;
            for (const QJsonValue& c : n["Plans"].toArray())
                children += walk(c.toObject());
            std::string what = n["Node Type"].toString().toStdString();
            for (const char* key : {"Relation Name", "Index Name"})
                if (n.contains(key))
                    what += " " + n[key].toString().toStdString();
            if (n.contains("Sort Method"))
                what += " (" + n["Sort Method"].toString().toStdString() + ")";
            char line[400];
            std::snprintf(line, sizeof line, "%9.0f x%-7.0f hit %7.0f read %7.0f temp %6.0f  %s",
                          n["Actual Rows"].toDouble(), loops, n["Shared Hit Blocks"].toDouble(),
                          n["Shared Read Blocks"].toDouble(), n["Temp Written Blocks"].toDouble(), what.c_str());
            nodes.push_back({inclusive - children, line});
            return inclusive;
        };
        walk(top["Plan"].toObject());
    }
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.selfMs > b.selfMs; });
    std::printf("  plan of %s, %.1f ms in all (planning included); costliest nodes by own time:\n"
                "  %8s %9s %8s %12s %12s %11s  %s\n",
                conts.c_str(), totalMs, "self_ms", "rows", "loops", "", "", "", "node");
    for (int i = 0; i < count && i < static_cast<int>(nodes.size()); ++i)
        std::printf("  %8.1f %s\n", nodes[i].selfMs, nodes[i].text.c_str());
}

// Planning plus execution time as the server reports it.
double serverMs(db::Connection& con, const std::string& statement, const std::string& conts)
{
    const db::PreparedSql sql = db::prepareSql(statement);
    AsASearch search(con);
    db::PgResult r = con.exec("explain (analyze, timing off) " + sql.text, {conts});
    search.done();
    double total = 0;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string line(r.text(i, 0));
        for (const char* key : {"Planning Time: ", "Execution Time: "})
            if (auto p = line.find(key); p != std::string::npos)
                total += std::stod(line.substr(p + std::string(key).size()));
    }
    return total;
}

struct PsqlRun {
    double fetchMs = 0; // psql's own \\timing: send to last row received
    double cpuMs = 0;   // psql's processor time, start-up and formatting included
};

// psql fetching a statement's rows once, its output thrown away.
PsqlRun psqlRun(const Options& o, const std::string& database, const std::string& statement, const std::string& conts)
{
    char path[] = "/tmp/ledger_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file");
    close(fd);
    {
        std::ofstream out(path);
        out << "\\o /dev/null\n\\timing on\n" << statement << "\n;\n";
    }
    setenv("PGPASSWORD", o.password.c_str(), 1);
    setenv("PGOPTIONS", "-c jit=off", 1); // as the product's sessions run
    const std::string cmd = "psql -X -q \"host=" + o.host + " port=" + std::to_string(o.port) + " user=" + o.user
        + " dbname=" + database + " sslmode=prefer\" -v ON_ERROR_STOP=1 -v pConts=\"'" + conts + "'\" -f " + path;
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        throw std::runtime_error("cannot run psql");
    PsqlRun run;
    bool timed = false;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        if (std::string line(buf); line.rfind("Time: ", 0) == 0) {
            run.fetchMs = std::stod(line.substr(6));
            timed = true;
        }
    const int rc = pclose(p);
    getrusage(RUSAGE_CHILDREN, &after);
    unlink(path);
    if (rc != 0 || !timed)
        throw std::runtime_error("psql failed on the statement");
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    run.cpuMs = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    return run;
}

struct Figures {
    int rows = 0;
    long long firstNrCrt = 0;
    double server = 0, reference = 0, previous = 0, fetch = 0, psql = 0, table = 0, bytesPerRow = 0;
    // The quietest run: the least time of the dataset and of the table.
    double fetchMin = 0, tableMin = 0;
};

struct Statements {
    std::string shipped, reference, previous; // the last two may be empty
};

// The server's time for each statement, the dataset's fetch of the shipped
// one, psql fetching it and psql reading its rows copied into a table, taken
// in turns so that load from elsewhere on the machine falls on all alike;
// medians.
Figures measure(const Options& o, const std::string& database, db::Connection& con, ledger::FisaContAnaliticQuery& q,
                const Statements& s, const std::string& conts)
{
    // The table holds the rows as the sheet shows them, every column: the
    // shipped statement leaves the running columns to the client.
    const db::PreparedSql whole = db::prepareSql(s.reference.empty() ? s.shipped : s.reference);
    con.exec("drop table if exists bench_rows");
    con.exec("create table bench_rows as " + whole.text, {conts});
    con.exec("vacuum analyze bench_rows");
    std::vector<double> server, reference, previous, fetch, psql, table;
    for (int i = 0; i < o.repeat; ++i) {
        server.push_back(serverMs(con, s.shipped, conts));
        if (!s.reference.empty() && o.timeReference)
            reference.push_back(serverMs(con, s.reference, conts));
        if (!s.previous.empty())
            previous.push_back(serverMs(con, s.previous, conts));
        const auto start = std::chrono::steady_clock::now();
        {
            AsASearch search(con);
            q.run(conts);
            search.done();
        }
        fetch.push_back(msSince(start));
        psql.push_back(psqlRun(o, database, s.shipped, conts).fetchMs);
        table.push_back(psqlRun(o, database, "select * from bench_rows", conts).fetchMs);
    }
    Figures f;
    f.server = median(server);
    f.reference = reference.empty() ? 0 : median(reference);
    f.previous = previous.empty() ? 0 : median(previous);
    f.fetch = median(fetch);
    f.fetchMin = *std::min_element(fetch.begin(), fetch.end());
    f.tableMin = *std::min_element(table.begin(), table.end());
    f.psql = median(psql);
    f.table = median(table);
    f.rows = q.dsFisaContAnalitic.recordCount();
    f.firstNrCrt = f.rows ? q.dsFisaContAnalitic.rows().integer(0, q.dsFisaContAnalitic.fieldIndex("nr_crt")) : 0;
    f.bytesPerRow = f.rows ? double(q.dsFisaContAnalitic.rows().bytesUsed()) / f.rows : 0;
    con.exec("drop table bench_rows");
    return f;
}

struct LoopFigures {
    double longestStallMs = 0; // longest lateness of the 10 ms timer, the last stretch included
    double firstRowsMs = -1;   // from the start of run() to the first tick that saw rows read
    double totalMs = 0;        // run() with the grid refreshed
};

// One search as the sheet runs it, with a grid showing the dataset and the
// event loop turning inside the waits.
LoopFigures measureEventLoop(ledger::FisaContAnaliticQuery& q, const std::string& conts)
{
    grid::GridView view;
    std::vector<grid::ColumnDef> columns;
    for (const db::Field& f : q.dsFisaContAnalitic.fields())
        columns.push_back({f.def.column, QString::fromStdString(f.def.column), 0});
    view.setColumns(std::move(columns));
    view.setDataSource(&q.dsouFisaContAnalitic);
    view.setNavigatorVisible(true);
    view.resize(1066, 620);
    view.show();
    QCoreApplication::processEvents();

    LoopFigures f;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    auto lateness = [&] {
        const qint64 now = clock.nsecsElapsed();
        f.longestStallMs = std::max(f.longestStallMs, (now - last) / 1e6 - 10);
        last = now;
        return now;
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = lateness();
        if (f.firstRowsMs < 0 && q.dsFisaContAnalitic.rowsReadSoFar() > 0)
            f.firstRowsMs = now / 1e6;
    });
    tick.start();
    {
        AsASearch search(*q.dsFisaContAnalitic.connection());
        q.run(conts);
        search.done();
    }
    lateness(); // the rows handed to the grid, after the last tick
    f.totalMs = clock.nsecsElapsed() / 1e6;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    db::ignoreLibpqEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        const Options o = parse(argc, argv);
        for (int scale : o.scales)
            for (const std::string& shape : o.shapes)
                ensureCompany(o, scale, shape);
        if (o.fillOnly)
            return 0;

        Statements statements{ledger::FisaContAnaliticQuery::statementText(), "", ""};
        if (!o.referenceFile.empty())
            statements.reference = readFile(o.referenceFile);
        if (!o.previousFile.empty())
            statements.previous = readFile(o.previousFile);

        std::printf("period 2025-01-01 .. 2025-12-31; median of %d runs; times in ms\n"
                    "server: planning + execution (explain analyze) of the shipped statement, the reference one\n"
                    "and the previous one; dataset: the sheet's dataset fetching the shipped statement (wall time,\n"
                    "rows parsed and stored); psql: psql fetching the shipped statement; table: psql reading the\n"
                    "same rows from a table (the transport alone); /table: server time of the shipped statement\n"
                    "over that; ds/table: the dataset's time over that\n",
                    o.repeat);
        std::printf("loop_stall: longest lateness of a 10 ms timer during one search of the shipped statement with\n"
                    "a grid showing the rows (goal: under 50); first_rows: until the first rows had arrived and were\n"
                    "counted; grid: that search until the grid showed every row\n");
        for (int scale : o.scales)
            for (const std::string& shape : o.shapes) {
                const std::string database = databaseName(scale, shape);
                describeCompany(o, database);
                std::printf("%-6s %8s %9s %9s %9s %9s %9s %9s %9s %7s %8s %9s %9s %8s %9s %10s %10s %9s\n", "conts",
                            "rows", "nr_crt_1", "shipped", "reference", "previous", "dataset", "psql", "table",
                            "/table", "ds/table", "ds_min", "table_min", "min/min", "bytes/row", "loop_stall",
                            "first_rows", "grid");
                db::Connection conUlv("conUlv");
                configure(conUlv, o, database);
                // For the statements that prepare the figures; the timed ones
                // run with the search's settings.
                conUlv.exec("set jit = off");
                ledger::FisaContAnaliticQuery dataset(&conUlv);
                dataset.orderOnServer(o.serverOrder);
                // The form of the statement the sheet sends to this company.
                statements.shipped = ledger::FisaContAnaliticQuery::statementText(
                    dataset.movementCount(), dataset.documentLookup(), dataset.rowOrder());
                std::printf("statement: rows ordered by the %s\n",
                            dataset.rowOrder() == ledger::FisaContAnaliticQuery::RowOrder::Client ? "client" : "server");
                for (const std::string& conts : o.accounts) {
                    const Figures f = measure(o, database, conUlv, dataset, statements, conts);
                    std::printf("%-6s %8d %9lld %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f %8.2f %9.1f %9.1f %8.2f %9.0f",
                                conts.c_str(), f.rows, f.firstNrCrt, f.server, f.reference, f.previous, f.fetch, f.psql,
                                f.table, f.server / f.table, f.fetch / f.table, f.fetchMin, f.tableMin,
                                f.fetchMin / f.tableMin, f.bytesPerRow);
                    const LoopFigures l = measureEventLoop(dataset, conts);
                    std::printf(" %10.1f %10.1f %9.1f\n", l.longestStallMs, l.firstRowsMs, l.totalMs);
                    std::fflush(stdout);
                }
                for (const std::string& conts : o.accounts)
                    if (conts == o.planAccount)
                        printTopCosts(conUlv, statements.shipped, conts);
            }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledger_bench: %s\n", e.what());
        return 1;
    }
}
