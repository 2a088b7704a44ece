// "Account totals" on a small company whose balances are computed by hand:
// every analytic account's opening balance, turnovers and closing balance
// with its side, in the grid's group rows and footer, against the running
// columns of each account's last row, in the workbook and on paper.
#include "../platform/xlsx/TestTools.h"
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "../platform/report/PdfText.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "grid/GridView.h"
#include "gridstate/ViewState.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// What an accountant writes for one analytic account of 411 in March 2025.
struct Statement {
    const char* conta;
    const char* openingLei;
    const char* debitLei;
    const char* creditLei;
    const char* closingLei;
    const char* opening; // in the account's currency
    const char* debit;
    const char* credit;
    const char* closing;
    const char* openingSide;
    const char* closingSide;
};

// C001: 100.00 DB + 50.25 - 20.00 = 130.25 DB.
// C002: 5.00 CR + 7.00 + 1,000.00 = 1,002.00 DB.
// C003, in euro: 10.00 EUR (49.70 lei) DB, paid 10.00 EUR booked as 49.80
// lei: 0.00 EUR DB, and 0.10 lei on the credit side.
const Statement kStatements[] = {
    {"C001", "100.00", "50.25", "20.00", "130.25", "100.00", "50.25", "20.00", "130.25", "DB", "DB"},
    {"C002", "5.00", "1,007.00", "0.00", "1,002.00", "5.00", "1,007.00", "0.00", "1,002.00", "CR", "DB"},
    {"C003", "49.70", "0.00", "49.80", "0.10", "10.00", "0.00", "10.00", "0.00", "DB", "DB"},
};

} // namespace

class AccountTotalsTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder;

    // "Account totals" from the grid's menu; no error box on the way.
    void showAccountTotals()
    {
        testapp::BoxCatcher boxes;
        action("actAccountTotals")->trigger();
        QVERIFY2(boxes.seen.empty(), boxes.seen.empty() ? "" : qPrintable(boxes.seen[0].text));
    }

    int column(const char* field) const
    {
        for (int id = 0; id < view().columnCount(); ++id)
            if (view().column(id).field == field)
                return id;
        qFatal("no column %s", field);
    }

    QString text(const grid::CellValue& v) const { return view().format().summaryText(v); }

    void searchMarch411()
    {
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.opening({.conta = "C003", .moneda = "EUR", .soldDb = "10", .soldDbLei = "49.70"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        data.line({.date = "2025-03-15", .nr = "6", .conta = "C002", .dbcr = "DB", .valoare = "1000"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        data.line({.date = "2025-03-10", .tip = "CHIT", .nr = "4", .conta = "C003", .moneda = "EUR", .dbcr = "CR",
                   .valoare = "10", .valoareLei = "49.80", .curs = "4.98"});
        data.line({.date = "2025-03-06", .nr = "9", .conts = "401", .dbcr = "DB", .valoare = "9"});
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(sheet->dsFisaContAnalitic.recordCount(), 8);
    }

    // The workbook's formulas line by line, "J2 [0]: =SUBTOTAL(9,J3:J5) -> 50.25",
    // or the reader's complaint.
    static std::vector<std::string> formulasOf(const QString& path)
    {
        const std::string script = (xlsxtest::sourceDir() / "tests/platform/xlsx/read_workbook.py").string();
        const auto result = xlsxtest::run({xlsxtest::pythonWithOpenpyxl(), script, "formulas", path.toStdString()});
        if (result.exitCode != 0)
            qWarning("%s", result.output.c_str());
        std::vector<std::string> lines;
        std::istringstream in(result.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        makeSheet();
        showSheet();
    }

    void cleanup()
    {
        releaseSheet();
        folder.reset();
    }

    void groupsGiveEachAccountsStatement()
    {
        searchMarch411();
        sheet->cxGrid1()->sortClick(view().visibleIndexOf(column("valoare_db_lei")), Qt::NoModifier);
        showAccountTotals();

        QCOMPARE(view().groupColumns(), std::vector<int>{column("conta")});
        QVERIFY(view().sortKeys().empty()); // the ledger's order: opening row first, then by date
        QVERIFY(view().footerVisible());
        QCOMPARE(view().rowCount(), 3); // one collapsed line per account

        const db::Dataset& ds = sheet->dsFisaContAnalitic;
        const int dbLei = column("valoare_db_lei"), crLei = column("valoare_cr_lei"), db = column("valoare_db"),
                  cr = column("valoare_cr"), soldLei = column("sold_final_lei"), sold = column("sold_final"),
                  side = column("tip_sold_final");
        using K = grid::SummaryKind;
        for (int r = 0; r < 3; ++r) {
            const Statement& s = kStatements[r];
            const grid::GroupRow g = view().groupRow(r);
            QCOMPARE(text(g.value), QString::fromLatin1(s.conta));
            const int i = g.index;
            QCOMPARE(text(view().groupValue(i, soldLei, K::First)), QString::fromLatin1(s.openingLei));
            QCOMPARE(text(view().groupValue(i, dbLei)), QString::fromLatin1(s.debitLei));
            QCOMPARE(text(view().groupValue(i, crLei)), QString::fromLatin1(s.creditLei));
            QCOMPARE(text(view().groupValue(i, soldLei, K::Last)), QString::fromLatin1(s.closingLei));
            QCOMPARE(text(view().groupValue(i, sold, K::First)), QString::fromLatin1(s.opening));
            QCOMPARE(text(view().groupValue(i, db)), QString::fromLatin1(s.debit));
            QCOMPARE(text(view().groupValue(i, cr)), QString::fromLatin1(s.credit));
            QCOMPARE(text(view().groupValue(i, sold, K::Last)), QString::fromLatin1(s.closing));
            QCOMPARE(text(view().groupValue(i, side, K::First)), QString::fromLatin1(s.openingSide));
            QCOMPARE(text(view().groupValue(i, side, K::Last)), QString::fromLatin1(s.closingSide));

            // The server's running columns on the account's last row say the same.
            const ledgertest::Row last{&ds, g.lastRow};
            auto same = [&](const grid::CellValue& v, double server) {
                return std::abs(std::get<double>(v) - server) < 0.00005;
            };
            QVERIFY(same(view().groupValue(i, dbLei), last.num("rulaj_db_lei_incremental")));
            QVERIFY(same(view().groupValue(i, crLei), last.num("rulaj_cr_lei_incremental")));
            QVERIFY(same(view().groupValue(i, db), last.num("rulaj_db_incremental")));
            QVERIFY(same(view().groupValue(i, cr), last.num("rulaj_cr_incremental")));
            QVERIFY(same(view().groupValue(i, soldLei, K::Last), last.num("sold_final_lei")));
            QVERIFY(same(view().groupValue(i, sold, K::Last), last.num("sold_final")));
            QCOMPARE(last.text("tip_sold_final"), std::string(s.closingSide));
            // Opening + debits - credits = closing, sides as signs, in the currency.
            auto signedBalance = [&](K kind) {
                const double v = std::get<double>(view().groupValue(i, sold, kind));
                return std::get<std::string_view>(view().groupValue(i, side, kind)) == "CR" ? -v : v;
            };
            QVERIFY(std::abs(signedBalance(K::First) + std::get<double>(view().groupValue(i, db))
                             - std::get<double>(view().groupValue(i, cr)) - signedBalance(K::Last))
                    < 0.00005);
        }

        // The group line reads as a statement: opening, turnovers, closing.
        QCOMPARE(view().groupSummaryText(view().groupRow(0).index),
                 QStringLiteral("First of sold_final_lei: 100.00   First of sold_final: 100.00   First of tip_sold_final: DB   "
                                "valoare_db_lei: 50.25   valoare_cr_lei: 20.00   valoare_db: 50.25   valoare_cr: 20.00   "
                                "Last of sold_final_lei: 130.25   Last of sold_final: 130.25   Last of tip_sold_final: DB"));
        // The footer: the first account's opening, all turnovers, the last account's closing.
        QCOMPARE(view().footerText(soldLei), QStringLiteral("First: 100.00\nLast: 0.10"));
        QCOMPARE(view().footerText(dbLei), QStringLiteral("1,057.25"));
        QCOMPARE(view().footerText(crLei), QStringLiteral("69.80"));
        QCOMPARE(view().footerLineCount(), 2);
    }

    void workbookAndPaperCarryTheStatement()
    {
        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
        searchMarch411();
        showAccountTotals();

        // Columns once conta is grouped: J valoare_db_lei, K valoare_cr_lei,
        // N sold_final_lei, O sold_final, P tip_sold_final. Rows: C001 at 2,
        // its three rows, its closing row at 6; C002 at 7..11; C003 at
        // 12..15; the footer's First at 16 and Last at 17.
        const QString book = folder->filePath(QStringLiteral("Statement.xlsx"));
        saveDialog->answer = book;
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
        const std::vector<std::string> formulas = formulasOf(book);
        for (const char* expected :
             {"J2 [0]: =SUBTOTAL(9,J3:J5) -> 50.25", "K2 [0]: =SUBTOTAL(9,K3:K5) -> 20", "N2 [0]: =N3 -> 100",
              "P2 [0]: =P3 -> 'DB'", "N6 [1]: =N5 -> 130.25", "P6 [1]: =P5 -> 'DB'", "N7 [0]: =N8 -> 5",
              "P7 [0]: =P8 -> 'CR'", "N11 [1]: =N10 -> 1002", "N12 [0]: =N13 -> 49.7", "O15 [1]: =O14 -> 0",
              "N15 [1]: =N14 -> 0.1", "J16 [0]: =SUBTOTAL(9,J2:J15) -> 1057.25", "K16 [0]: =SUBTOTAL(9,K2:K15) -> 69.8",
              "N16 [0]: =N3 -> 100", "N17 [0]: =N14 -> 0.1"})
            QVERIFY2(std::find(formulas.begin(), formulas.end(), std::string(expected)) != formulas.end(), expected);

        const QString pdf = folder->filePath(QStringLiteral("Statement.pdf"));
        saveDialog->answer = pdf;
        action("actExportPdf")->trigger();
        const pdftest::PdfText paper = pdftest::readPdf(pdf.toStdString());
        QCOMPARE(paper.exitCode, 0);
        // The group lines as on screen (pdftotext reads "fi" as one ligature),
        // and the footer's two lines: the turnovers and openings, then the closings.
        const std::vector<std::string> c001 = paper.linesWith("conta: C001 (3) First of sold_");
        QCOMPARE(c001.size(), std::size_t{1});
        QVERIFY(c001[0].find("valoare_db_lei: 50.25 valoare_cr_lei: 20.00 valoare_db: 50.25 valoare_cr: 20.00 Last of sold_")
                != std::string::npos);
        QCOMPARE(paper.linesWith("conta: C002 (3) First of sold_").size(), std::size_t{1});
        QCOMPARE(paper.linesWith("1,057.25 69.80 1,057.25 30.00 First: 100.00 First: 100.00 First: DB").size(), std::size_t{1});
        QCOMPARE(paper.linesWith("Last: 0.10 Last: 0.00 Last: DB").size(), std::size_t{1});
    }
};

int main(int argc, char** argv)
{
    // Totals read with the thousands separators of a fixed desktop locale.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    AccountTotalsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AccountTotalsTest.moc"
