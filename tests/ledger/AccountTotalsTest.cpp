// "Account totals" opens the statement of balances per analytic account on
// a small company whose balances are computed by hand: its window, whatever
// the sheet's grid shows; its workbook read back with openpyxl, the total
// lines' formulas recomputed from the cells; its pages read back with
// pdftotext; its captions in Romanian.
#include "../platform/xlsx/TestTools.h"
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "../platform/report/PdfText.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "gridstate/ViewState.h"
#include "ledger/AccountBalancesWindow.h"
#include "ledger/AccountTotals.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

// Each account's line as an accountant writes it: opening, turnovers and
// closing, debit and credit, in lei and then in the account's currency.
// C001: 100.00 DB + 50.25 - 20.00 = 130.25 DB.
// C002: 5.00 CR + 7.00 + 1,000.00 = 1,002.00 DB.
// C003, in euro: 10.00 EUR (49.70 lei) DB, paid 10.00 EUR booked as 49.80
// lei: 0.00 EUR, and 0.10 lei on the credit side.
// C004 came in the period without an opening row: 0 + 30.00 = 30.00 DB.
// C005 has neither a balance nor a movement.
const char* const kLines[] = {
    "C001 RON 100.00 0.00 50.25 20.00 130.25 0.00 100.00 0.00 50.25 20.00 130.25 0.00",
    "C002 RON 0.00 5.00 1,007.00 0.00 1,002.00 0.00 0.00 5.00 1,007.00 0.00 1,002.00 0.00",
    "C003 EUR 49.70 0.00 0.00 49.80 0.00 0.10 10.00 0.00 0.00 10.00 0.00 0.00",
    "C004 RON 0.00 0.00 30.00 0.00 30.00 0.00 0.00 0.00 30.00 0.00 30.00 0.00",
    "C005 RON 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
};

// The lines of a grid as shown, cells joined by spaces.
QStringList gridLines(const grid::GridView& g)
{
    const grid::GridModel& m = *g.model();
    QStringList lines;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.data(m.index(r, c)).toString();
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

QStringList captions(const grid::GridView& g)
{
    QStringList out;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        out << g.model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

int columnOf(const grid::ViewState& view, std::string_view field)
{
    for (int id = 0; id < view.columnCount(); ++id)
        if (view.column(id).field == field)
            return id;
    qFatal("no column %s", std::string(field).c_str());
}

std::vector<std::string> readBack(const char* command, const QString& path)
{
    const std::string script = (xlsxtest::sourceDir() / "tests/platform/xlsx/read_workbook.py").string();
    const auto result = xlsxtest::run({xlsxtest::pythonWithOpenpyxl(), script, command, path.toStdString()});
    if (result.exitCode != 0)
        qWarning("%s", result.output.c_str());
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The cells of the workbook by reference ("C5"), as the reader dumps them.
std::map<QString, QString> cellsOf(const std::vector<std::string>& dump)
{
    std::map<QString, QString> cells;
    static const QRegularExpression rowLine(QStringLiteral("^row (\\d+) \\[\\d+\\]: (.*)$"));
    for (const std::string& l : dump) {
        const auto m = rowLine.match(QString::fromStdString(l));
        if (!m.hasMatch())
            continue;
        const QStringList values = m.captured(2).split(QStringLiteral(" | "));
        for (int c = 0; c < values.size(); ++c)
            cells[QChar(u'A' + c) + m.captured(1)] = values[c];
    }
    return cells;
}

double number(const QString& shown) { return shown == QLatin1String("None") ? 0.0 : shown.toDouble(); }

} // namespace

class AccountTotalsTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder;

    ledger::AccountBalancesWindow* openStatement()
    {
        testapp::BoxCatcher boxes;
        action("actAccountTotals")->trigger();
        if (!boxes.seen.empty())
            qWarning("%s", qPrintable(boxes.seen[0].text));
        ledger::AccountBalancesWindow* w = sheet->accountBalancesWindow();
        if (w)
            QCoreApplication::processEvents();
        return boxes.seen.empty() ? w : nullptr;
    }

    void searchMarch411()
    {
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.opening({.conta = "C003", .moneda = "EUR", .soldDb = "10", .soldDbLei = "49.70"});
        data.opening({.conta = "C005"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        data.line({.date = "2025-03-15", .nr = "6", .conta = "C002", .dbcr = "DB", .valoare = "1000"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        data.line({.date = "2025-03-10", .tip = "CHIT", .nr = "4", .conta = "C003", .moneda = "EUR", .dbcr = "CR",
                   .valoare = "10", .valoareLei = "49.80", .curs = "4.98"});
        data.line({.date = "2025-03-12", .nr = "5", .conta = "C004", .dbcr = "DB", .valoare = "30"});
        data.line({.date = "2025-03-06", .nr = "9", .conts = "401", .dbcr = "DB", .valoare = "9"});
        data.doc("2025-03-05", "FACT", "1", "Alfa SA", "ana");
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(sheet->dsFisaContAnalitic.recordCount(), 10);
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        makeSheet();
        dm->glNumeFirma = QStringLiteral("Morv Demo");
        dm->glDataBase = QStringLiteral("morv_demo");
        dm->glUser = QStringLiteral("Ioana Pop");
        desktopServices->setCommonAppDataFolder(folder->path());
        showSheet();
    }

    void cleanup()
    {
        releaseSheet();
        folder.reset();
    }

    void beforeASearchItSaysWhy()
    {
        testapp::BoxCatcher boxes;
        action("actAccountTotals")->trigger();
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        QVERIFY(boxes.seen[0].text.contains(QStringLiteral("Search first")));
        QCOMPARE(sheet->accountBalancesWindow(), nullptr);
    }

    // The sheet sorted by date descending, grouped by partner and filtered:
    // the statement is the same.
    void oneLinePerAccountWhateverTheSheetShows()
    {
        searchMarch411();
        grid::GridView* g = sheet->cxGrid1();
        const int date = view().visibleIndexOf(columnOf(view(), "data_doc"));
        g->sortClick(date, Qt::NoModifier);
        g->sortClick(date, Qt::NoModifier);
        g->groupBy(columnOf(view(), "partener"));
        g->setFilterText(columnOf(view(), "partener"), QStringLiteral("alfa"));
        ledger::AccountBalancesWindow* w = openStatement();
        QVERIFY(w && w->isVisible());
        QCOMPARE(gridLines(*w->accountsGrid()),
                 (QStringList{kLines[0], kLines[1], kLines[2], kLines[3], kLines[4]}));
        QCOMPARE(gridLines(*w->totalsGrid()),
                 (QStringList{"Total 411 in lei 5 149.70 5.00 1,087.25 69.80 1,162.25 0.10",
                              "Total in EUR 1 10.00 0.00 0.00 10.00 0.00 0.00",
                              "Total in RON 4 100.00 5.00 1,087.25 20.00 1,162.25 0.00"}));
        QCOMPARE(captions(*w->accountsGrid()).mid(0, 4),
                 (QStringList{"Analytic account", "Currency", "Opening debit, lei", "Opening credit, lei"}));

        // The option of the sheet applies; the statement's own one follows it after.
        sheet->findChild<QAction*>(QStringLiteral("actHideIdleAccounts"))->setChecked(true);
        w = openStatement();
        QVERIFY(w);
        QVERIFY(w->hideIdleAccounts()->isChecked());
        QCOMPARE(gridLines(*w->accountsGrid()), (QStringList{kLines[0], kLines[1], kLines[2], kLines[3]}));
        w->hideIdleAccounts()->setChecked(false);
        QCOMPARE(w->accountsGrid()->model()->rowCount(), 5);
    }

    void workbookAndPaperCarryTheStatement()
    {
        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
        searchMarch411();
        sheet->findChild<QAction*>(QStringLiteral("actHideIdleAccounts"))->setChecked(true);
        ledger::AccountBalancesWindow* w = openStatement();
        QVERIFY(w);
        // The accounts by their closing debit in lei, largest first.
        grid::GridView* g = w->accountsGrid();
        const int closing = g->viewState().visibleIndexOf(columnOf(g->viewState(), "sold_final_db_lei"));
        g->sortClick(closing, Qt::NoModifier);
        g->sortClick(closing, Qt::NoModifier);
        QCOMPARE(gridLines(*g), (QStringList{kLines[1], kLines[0], kLines[3], kLines[2]}));

        const QString book = folder->filePath(QStringLiteral("Solduri.xlsx"));
        saveDialog->answer = book;
        QTest::mouseClick(w->exportExcelButton(), Qt::LeftButton);
        QCOMPARE(desktopServices->openRequests().value(desktopServices->openRequests().size() - 1), book);
        const std::map<QString, QString> cells = cellsOf(readBack("dump", book));
        // One row per account, real numbers, in the order shown.
        QCOMPARE(cells.at("A2"), QStringLiteral("'C002'"));
        QCOMPARE(cells.at("G2"), QStringLiteral("1002"));
        QCOMPARE(cells.at("A5"), QStringLiteral("'C003'"));
        QCOMPARE(cells.at("H5"), QStringLiteral("0.1"));
        QCOMPARE(cells.at("J5"), QStringLiteral("0"));
        QCOMPARE(cells.at("A6"), QStringLiteral("'Total 411 in lei'"));
        QCOMPARE(cells.at("A7"), QStringLiteral("'Total in EUR'"));
        QCOMPARE(cells.at("A8"), QStringLiteral("'Total in RON'"));
        const std::vector<std::string> formulas = readBack("formulas", book);
        for (const char* expected :
             {"C6 [0]: =SUM(C2:C5) -> 149.7", "D6 [0]: =SUM(D2:D5) -> 5", "E6 [0]: =SUM(E2:E5) -> 1087.25",
              "H6 [0]: =SUM(H2:H5) -> 0.1", "I7 [0]: =SUMIF(B2:B5,\"EUR\",I2:I5) -> 10",
              "L7 [0]: =SUMIF(B2:B5,\"EUR\",L2:L5) -> 10", "K8 [0]: =SUMIF(B2:B5,\"RON\",K2:K5) -> 1087.25",
              "M8 [0]: =SUMIF(B2:B5,\"RON\",M2:M5) -> 1162.25"})
            QVERIFY2(std::find(formulas.begin(), formulas.end(), std::string(expected)) != formulas.end(), expected);
        // Every total line recomputed from the cells gives its cached value;
        // no formula adds amounts of two currencies.
        static const QRegularExpression formula(
            QStringLiteral("^([A-Z])(\\d+) \\[0\\]: =(SUM|SUMIF)\\((?:B2:B(\\d+),\"(\\w+)\",)?([A-Z])2:[A-Z](\\d+)\\) -> (.*)$"));
        QCOMPARE(formulas.size(), std::size_t{6 + 2 * 6});
        for (const std::string& f : formulas) {
            const auto m = formula.match(QString::fromStdString(f));
            QVERIFY2(m.hasMatch(), f.c_str());
            const QChar column = m.captured(6)[0];
            const bool perCurrency = m.captured(3) == QLatin1String("SUMIF");
            QVERIFY2(perCurrency == (column >= QLatin1Char('I')), f.c_str()); // currency columns by currency only
            double sum = 0;
            for (int row = 2; row <= m.captured(7).toInt(); ++row)
                if (!perCurrency || cells.at(QStringLiteral("B%1").arg(row)) == "'" + m.captured(5) + "'")
                    sum += number(cells.at(column + QString::number(row)));
            QVERIFY2(std::abs(sum - number(m.captured(8))) < 0.005, f.c_str());
        }

        const QString pdf = folder->filePath(QStringLiteral("Solduri.pdf"));
        saveDialog->answer = pdf;
        w->findChild<QAction*>(QStringLiteral("actExportPdf"))->trigger();
        const pdftest::PdfText paper = pdftest::readPdf(pdf.toStdString());
        QCOMPARE(paper.exitCode, 0);
        QCOMPARE(paper.pages.size(), std::size_t{1});
        QVERIFY(paper.pageHas(0, "Balances per account"));
        QVERIFY(paper.pageHas(0, "Morv Demo (morv_demo)"));
        QVERIFY(paper.pageHas(0, "Operator: Ioana Pop"));
        QVERIFY(paper.pageHas(0, "Account: 411"));
        QVERIFY(paper.pageHas(0, "Period: "));
        for (const char* line : {kLines[0], kLines[1], kLines[2], kLines[3]})
            QCOMPARE(paper.linesWith(line).size(), std::size_t{1});
        QVERIFY(paper.linesWith("C005").empty());
        QCOMPARE(paper.linesWith("Total 411 in lei lei 149.70 5.00 1,087.25 69.80 1,162.25 0.10").size(), std::size_t{1});
        QCOMPARE(paper.linesWith("Total in EUR EUR 10.00 0.00 0.00 10.00 0.00 0.00").size(), std::size_t{1});
        QCOMPARE(paper.linesWith("Total in RON RON 100.00 5.00 1,087.25 20.00 1,162.25 0.00").size(), std::size_t{1});
    }

    // The sheet's own footer and group lines never add up amounts of two
    // currencies: per account (one currency each) they add up, over the
    // whole account they say why they do not; the lei columns add up.
    void theSheetNeverAddsTwoCurrencies()
    {
        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
        searchMarch411();
        sheet->cxGrid1()->applyView(ledger::showAccountTotals);
        const int db = columnOf(view(), "valoare_db"), cr = columnOf(view(), "valoare_cr"),
                  dbLei = columnOf(view(), "valoare_db_lei");
        QCOMPARE(view().footerText(db), QStringLiteral("1,087.25")); // debits in lei accounts alone
        QCOMPARE(view().footerText(cr), QStringLiteral("not added: several currencies"));
        QCOMPARE(view().footerText(dbLei), QStringLiteral("1,087.25"));
        QCOMPARE(view().rowCount(), 5);
        const grid::GroupRow c003 = view().groupRow(2);
        QCOMPARE(view().format().summaryText(c003.value), QStringLiteral("C003"));
        QCOMPARE(view().format().summaryText(view().groupValue(c003.index, cr)), QStringLiteral("10.00"));

        const QString book = folder->filePath(QStringLiteral("Sheet.xlsx"));
        saveDialog->answer = book;
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
        // M valoare_cr once conta is grouped: the footer's credits hold RON and EUR.
        const std::map<QString, QString> cells = cellsOf(readBack("dump", book));
        int texts = 0;
        for (const auto& [ref, value] : cells)
            if (value == QLatin1String("'not added: several currencies'")) {
                QVERIFY2(ref.startsWith(QLatin1Char('M')), qPrintable(ref));
                ++texts;
            }
        QCOMPARE(texts, 1);
        for (const std::string& f : readBack("formulas", book))
            QVERIFY2(f.find("(9,M2:") == std::string::npos, f.c_str());

        const QString pdf = folder->filePath(QStringLiteral("Sheet.pdf"));
        saveDialog->answer = pdf;
        action("actExportPdf")->trigger();
        const pdftest::PdfText paper = pdftest::readPdf(pdf.toStdString());
        QCOMPARE(paper.exitCode, 0);
        QVERIFY(!paper.linesWith("not added: several currencies").empty());
    }

    void captionsInRomanian()
    {
        QTranslator ledgerRo;
        QVERIFY(ledgerRo.load(QLocale(QStringLiteral("ro_RO")), QStringLiteral("ledger"), QStringLiteral("_"),
                              QStringLiteral(":/i18n")));
        QCoreApplication::installTranslator(&ledgerRo);
        ledger::AccountBalancesWindow w(*desktopServices, *saveDialog);
        QCoreApplication::removeTranslator(&ledgerRo);
        QCOMPARE(w.windowTitle(), QStringLiteral("Solduri pe conturi"));
        QCOMPARE(captions(*w.accountsGrid()),
                 (QStringList{"Cont analitic", "Monedă", "Sold inițial debitor lei", "Sold inițial creditor lei",
                              "Rulaj debitor lei", "Rulaj creditor lei", "Sold final debitor lei",
                              "Sold final creditor lei", "Sold inițial debitor valută", "Sold inițial creditor valută",
                              "Rulaj debitor valută", "Rulaj creditor valută", "Sold final debitor valută",
                              "Sold final creditor valută"}));
    }
};

int main(int argc, char** argv)
{
    // Amounts read with the thousands separators of a fixed desktop locale.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    AccountTotalsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AccountTotalsTest.moc"
