/*
 * Builds the connection data module by configuring three connections with the program's account,
 * the queries and commands from SQL stored under their names, and the grid styles; it opens
 * nothing. The style sheet is built from the repository member inside the initialiser list, which
 * works because the class declares the repository before the sheet.
 */
#include "TdmCon.h"

#include "data/DbAccount.h"
#include "data/DeclaredFields.h"
#include "data/SqlResource.h"

namespace {

using datamod::ParamDirection;
using datamod::ParamType;

// The company connection's server until the sign-in points it at the company
// found in the directory.
constexpr const char* companyPlaceholderServer = "192.168.0.10";

void configureConnection(db::Connection& con, const std::string& server, const std::string& database,
                         db::SslMode ssl, bool disconnected, const std::string& trustedRoots)
{
    // Every connection gets port 5432, the account from setAccount and a 15-second connect
    // timeout. Only the trusted roots passed in, the server, the database, the SSL mode and the
    // disconnected flag vary.
    con.setTrustedRoots(trustedRoots);
    con.setServer(server);
    con.setPort(5432);
    con.setDatabase(database);
    datamod::setAccount(con);
    con.setSslMode(ssl);
    con.setDisconnected(disconnected);
    con.setConnectTimeoutSeconds(15);
}

void configureQuery(db::Query& query, std::span<const datamod::FieldRow> fields, bool readOnly)
{
    // The SQL text is looked up under the query's own name, so each name given in the class must
    // match a stored SQL resource.
    query.setSql(datamod::sqlLines(query.name()));
    datamod::declareFields(query, fields);
    query.setReadOnly(readOnly);
}

} // namespace

// The default constructor takes the roots file located from the executable and delegates to the
// other constructor.
TdmCon::TdmCon() : TdmCon(datamod::trustedRootsFile()) {}

TdmCon::TdmCon(const std::string& trustedRoots)
    : cxStyleRepository1(datamod::cxStyleRepository()),
      GridTableViewStyleSheetDevExpress(datamod::devExpressStyleSheet(cxStyleRepository1))
{
    // conUlv starts at the placeholder server and database ulv1, with SSL required. conUlvMob is
    // the only connection not set to disconnected mode, and conUlvGen is the only one that settles
    // for Prefer.
    configureConnection(conUlv, companyPlaceholderServer, "ulv1", db::SslMode::Require, true, trustedRoots);
    configureConnection(conUlvMob, datamod::directoryHost(), "ulv_mob", db::SslMode::Require, false, trustedRoots);
    configureConnection(conUlvGen, datamod::directoryHost(), "ulv_gen", db::SslMode::Prefer, true, trustedRoots);

    configureQuery(dsEmitent, datamod::dsEmitentFields(), true);
    configureQuery(dsAplicatieMob, datamod::dsAplicatieMobFields(), true);
    configureQuery(dsAplicatieMobEmitent, datamod::dsAplicatieMobEmitentFields(), true);
    configureQuery(dsEu, datamod::dsEuFields(), true);
    // The account sheet edits the period row and posts it; the update is
    // made from the query, which reads one table.
    configureQuery(dsDataList, datamod::dsDataListFields(), false);

    PgSQLInsertDocEmail = {
        "PgSQLInsertDocEmail",
        &conUlv,
        datamod::sqlLines("PgSQLInsertDocEmail"),
        {{"pDataDoc", ParamType::Date, ParamDirection::Input},
         {"pTipDoc", ParamType::Text, ParamDirection::Input},
         {"pNrDoc", ParamType::Text, ParamDirection::Input},
         {"pEmitent", ParamType::Text, ParamDirection::Input},
         {"pEmailAdr", ParamType::Text, ParamDirection::Input}},
        {},
        {},
    };
    // Unlike PgSQLInsertDocEmail, this command has an output parameter (pxmlef), and both of its
    // trailing fields are filled with its name.
    o_gen_xml_efactura = {
        "o_gen_xml_efactura",
        &conUlv,
        datamod::sqlLines("o_gen_xml_efactura"),
        {{"pdatadoc", ParamType::Date, ParamDirection::Input},
         {"ptipdoc", ParamType::UnicodeText, ParamDirection::Input},
         {"pnrdoc", ParamType::UnicodeText, ParamDirection::Input},
         {"pxmlef", ParamType::LongUnicodeText, ParamDirection::Output}},
        "o_gen_xml_efactura",
        "o_gen_xml_efactura:0",
    };

    // These fields are declared inline rather than from a FieldRow table. All four are wide memos;
    // cid is required and the other three are read-only.
    dsOauth2Emitent.setSql(datamod::sqlLines("dsOauth2Emitent"));
    dsOauth2Emitent.addField({.column = "cid", .kind = db::FieldKind::WideMemo, .required = true});
    dsOauth2Emitent.addField({.column = "cs", .kind = db::FieldKind::WideMemo, .readOnly = true});
    dsOauth2Emitent.addField({.column = "at", .kind = db::FieldKind::WideMemo, .readOnly = true});
    dsOauth2Emitent.addField({.column = "rt", .kind = db::FieldKind::WideMemo, .readOnly = true});
    dsOauth2Emitent.setReadOnly(true);
}

TdmCon::~TdmCon() = default;
