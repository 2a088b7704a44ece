// A company's directory row as a server could send it (nume_firma, ip, the
// port's text, db_name) through the sign-in's address checks into the
// company connection's parameters. A row is refused exactly when its ip is
// blank, a local socket (starting with "/" or "@"), a list (",") or its port
// is not a number from 1 to 65535; an accepted row reaches the connection as
// one network host, byte for byte what was checked.
#include "FuzzCheck.h"

#include "db/Connection.h"
#include "dataset/FieldText.h"
#include "login/SignInSequence.h"

#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The columns, separated by a 0x1F byte; PostgreSQL text holds no NUL, so
    // a NUL ends the row as it would end the server's text.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    input = input.substr(0, input.find('\0'));
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (columns.size() < 3) {
        const std::size_t end = input.find('\x1f', start);
        columns.emplace_back(input.substr(start, end == std::string_view::npos ? input.size() - start : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    columns.resize(4);
    if (start < input.size() && columns[3].empty())
        columns[3] = std::string(input.substr(start));
    const std::string& company = columns[0];
    const std::string& ipText = columns[1];
    const auto portValue = db::valueOfFieldText(db::FieldKind::Integer, columns[2]);
    // A null or unreadable port reads as 0, as the dataset gives a null.
    const std::int64_t port = portValue ? std::get<std::int64_t>(*portValue) : 0;

    // The sign-in reads the row's texts as the dataset gives them.
    const QString ip = QString::fromStdString(ipText);
    bool refused = false;
    try {
        login::checkCompanyAddress(QString::fromStdString(company), ip, port);
    } catch (const std::runtime_error& e) {
        refused = true;
        FUZZ_CHECK(std::string(e.what()).find("The directory entry of company") == 0);
    }
    bool blank = true;
    for (const QChar c : ip)
        blank = blank && c.isSpace();
    const bool shouldRefuse = blank || ip.startsWith(u'/') || ip.startsWith(u'@') || ip.contains(u',') || port < 1
                              || port > 65535;
    FUZZ_CHECK(refused == shouldRefuse);
    if (refused)
        return 0;

    db::Connection con("conUlv");
    const std::string host = ip.toStdString();
    con.setServer(host);
    con.setPort(static_cast<int>(port));
    con.setDatabase(columns[3]);
    FUZZ_CHECK(con.server() == host && con.port() == port && con.database() == columns[3]);
    // What libpq reads: one network host, never a socket path or a list.
    const std::string_view seen(con.server().c_str());
    FUZZ_CHECK(!seen.empty() && seen.front() != '/' && seen.front() != '@');
    FUZZ_CHECK(seen.find(',') == std::string_view::npos);
    return 0;
}
