// Times what a server can send that the program must not hold or show
// whole: a value far over its field's declared size, a 16 MiB long text
// (read, then made the text a cell shows), a flood of long notices, a
// 1 MiB error message (read, then cut for its box) and a result past the
// read's row limit. Each figure should stay far below a second.
//   limits_bench --host H --port P --user U --password-file F [--database D]
#include "db/Connection.h"
#include "db/NoticeLog.h"
#include "db/Query.h"
#include "dataset/DbError.h"
#include "gridstate/DisplayFormat.h"
#include "ui/ErrorDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Runs work once and prints its wall time in milliseconds, marks it when it reaches 1000 ms, and
// shows at most the first 90 characters of its outcome.
void timed(const char* what, const std::function<std::string()>& work)
{
    QElapsedTimer t;
    t.start();
    const std::string outcome = work();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("%-44s %8.1f ms   %s%s\n", what, ms, ms < 1000 ? "" : "(over 1 s) ", outcome.substr(0, 90).c_str());
}

// Returns the message of a std::exception thrown by work, or "(not refused)" when work completes;
// exceptions of other types propagate out of refusal and timed.
std::string refusal(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(not refused)";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string host = "127.0.0.1", user, passwordFile, database = "postgres";
    int port = 5432;
    // Arguments are read as key and value pairs: an unknown key is skipped together with its
    // value, and a last unpaired argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--host")
            host = v;
        else if (k == "--port")
            port = std::stoi(v);
        else if (k == "--user")
            user = v;
        else if (k == "--password-file")
            passwordFile = v;
        else if (k == "--database")
            database = v;
    }
    std::string password;
    // Only the first line of the password file is used; with no file given, the password stays
    // empty.
    if (!passwordFile.empty())
        std::getline(std::ifstream(passwordFile), password);
    db::Connection con("conUlv");
    con.setServer(host);
    con.setPort(port);
    con.setUserName(user);
    con.setPassword(password);
    con.setDatabase(database);
    con.setSslMode(db::SslMode::Prefer);
    con.connect();
    long long notices = 0;
    // Notices are only counted here, so the notice-flood step can report how many arrived.
    db::NoticeLog::shared().setSink([&](std::string_view) { ++notices; });

    timed("10 MiB value for a field of 100 characters", [&] {
        db::Query q("dsFisaContAnalitic", &con);
        // The server sends 10485760 characters into a field declared with room for 100; the
        // printed outcome is the refusal message, or "(not refused)" if open() accepts them.
        q.setSql(std::string("select repeat('y', 10485760)::varchar(10485760) as explicatie"));
        q.addField({"explicatie", db::FieldKind::WideString, 100});
        return refusal([&] { q.open(); });
    });
    // Kept outside its step so that the next step formats the same 16 MiB text.
    std::string cell;
    timed("16 MiB long text read", [&] {
        db::Query q("dsLong", &con);
        q.setSql(std::string("select repeat('x', 16777216) as tip_sold_final"));
        q.addField({"tip_sold_final", db::FieldKind::WideMemo});
        q.open();
        cell = q.asString("tip_sold_final");
        return std::to_string(cell.size()) + " bytes";
    });
    timed("the same made the text a cell shows", [&] {
        const QString shown = grid::DisplayFormat().text(grid::CellValue(std::string_view(cell)));
        return std::to_string(shown.size()) + " characters shown";
    });
    timed("100,000 notices of 1,000 bytes", [&] {
        con.exec("do $$ begin for i in 1..100000 loop raise notice '%', E'\\x1b[2J' || repeat('n', 1000);"
                 " end loop; end $$");
        return std::to_string(notices) + " lines written";
    });
    timed("the same loop, notices not sent (server alone)", [&] {
        // With client_min_messages at warning, the server does not send the notices, so this time
        // is the server's own share of the step above.
        con.exec("set client_min_messages = warning");
        con.exec("do $$ begin for i in 1..100000 loop raise notice '%', E'\\x1b[2J' || repeat('n', 1000);"
                 " end loop; end $$");
        con.exec("reset client_min_messages");
        return std::string();
    });
    timed("16 MiB text made by the server, not sent", [&] {
        // Only the length comes back, so this times the server building the text without sending
        // it.
        con.exec("select length(repeat('x', 16777216))");
        return std::string();
    });
    // Kept so that the next step can time cutting this exception's message for its box.
    std::exception_ptr error;
    timed("1 MiB error message from the server", [&] {
        try {
            con.exec("do $$ begin raise exception '%', repeat('e', 1048576); end $$");
        } catch (...) {
            error = std::current_exception();
        }
        return std::string(error ? "raised" : "(not raised)");
    });
    timed("the same cut for its box", [&] {
        // When message() yields no text, value_or gives an empty one and the step reports 0
        // characters.
        return std::to_string(ui::ErrorDisplay::message(error).value_or(QString()).size()) + " characters shown";
    });
    // The outcome is the refusal message, or "(not refused)" when open() reads all 6,000,000 rows.
    timed("6,000,000 rows past the 5,000,000 limit", [&] {
        db::Query q("dsRows", &con);
        q.setSql(std::string("select g::integer as n from generate_series(1, 6000000) g"));
        q.addField({"n", db::FieldKind::Integer});
        return refusal([&] { q.open(); });
    });
    return 0;
}
