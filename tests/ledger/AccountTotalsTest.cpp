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
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The lines of a grid as shown, cells joined by spaces (an empty cell, such
// as an account without a name, adds none).
QStringList gridLines(const grid::GridView& g)
{
    const grid::GridModel& m = *g.model();
    QStringList lines;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.data(m.index(r, c)).toString();
        lines << cells.join(QLatin1Char(' ')).simplified();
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
        handComputedCompany();
        searchFor(QStringLiteral("411"), QDate(2025, 3, 1), QDate(2025, 3, 31));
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
                 (QStringList{"Analytic account", "Account name", "Currency", "Opening debit, lei"}));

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
        QCOMPARE(cells.at("H2"), QStringLiteral("1002"));
        QCOMPARE(cells.at("A5"), QStringLiteral("'C003'"));
        QCOMPARE(cells.at("I5"), QStringLiteral("0.1"));
        QCOMPARE(cells.at("K5"), QStringLiteral("0"));
        QCOMPARE(cells.at("A6"), QStringLiteral("'Total 411 in lei'"));
        QCOMPARE(cells.at("A7"), QStringLiteral("'Total in EUR'"));
        QCOMPARE(cells.at("A8"), QStringLiteral("'Total in RON'"));
        const std::vector<std::string> formulas = readBack("formulas", book);
        for (const char* expected :
             {"D6 [0]: =SUM(D2:D5) -> 149.7", "E6 [0]: =SUM(E2:E5) -> 5", "F6 [0]: =SUM(F2:F5) -> 1087.25",
              "I6 [0]: =SUM(I2:I5) -> 0.1", "J7 [0]: =SUMIF(C2:C5,\"EUR\",J2:J5) -> 10",
              "M7 [0]: =SUMIF(C2:C5,\"EUR\",M2:M5) -> 10", "L8 [0]: =SUMIF(C2:C5,\"RON\",L2:L5) -> 1087.25",
              "N8 [0]: =SUMIF(C2:C5,\"RON\",N2:N5) -> 1162.25"})
            QVERIFY2(std::find(formulas.begin(), formulas.end(), std::string(expected)) != formulas.end(), expected);
        // Every total line recomputed from the cells gives its cached value;
        // no formula adds amounts of two currencies.
        static const QRegularExpression formula(
            QStringLiteral("^([A-Z])(\\d+) \\[0\\]: =(SUM|SUMIF)\\((?:C2:C(\\d+),\"(\\w+)\",)?([A-Z])2:[A-Z](\\d+)\\) -> (.*)$"));
        QCOMPARE(formulas.size(), std::size_t{6 + 2 * 6});
        for (const std::string& f : formulas) {
            const auto m = formula.match(QString::fromStdString(f));
            QVERIFY2(m.hasMatch(), f.c_str());
            const QChar column = m.captured(6)[0];
            const bool perCurrency = m.captured(3) == QLatin1String("SUMIF");
            QVERIFY2(perCurrency == (column >= QLatin1Char('J')), f.c_str()); // currency columns by currency only
            double sum = 0;
            for (int row = 2; row <= m.captured(7).toInt(); ++row)
                if (!perCurrency || cells.at(QStringLiteral("C%1").arg(row)) == "'" + m.captured(5) + "'")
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

    // The chart of analytic accounts names each account in the window, the
    // workbook and on paper (the synthetic account's own rows only); where
    // the server has no such chart, or no name column, or the operator may
    // not read the names, the statement is the same with the names blank.
    void accountNamesFromTheChart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("names");
        const QStringList named{"Alfa SA", "Beta SA", "Gamma GmbH", "", "Delta SRL"};
        const QStringList blank{"", "", "", "", ""};
        QTest::newRow("named") << "" << named;
        QTest::newRow("no chart of analytic accounts") << "alter table conta rename to conta_veche" << blank;
        QTest::newRow("no name column") << "alter table conta rename column den_conta to denumire" << blank;
        QTest::newRow("names not readable") << "revoke select on conta from ulv" << blank;
    }

    void accountNamesFromTheChart()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, names);
        company->exec("insert into conta (conts, conta, moneda, den_conta) values"
                      " ('411', 'C001', 'RON', 'Alfa SA'), ('411', 'C002', 'RON', 'Beta SA'),"
                      " ('411', 'C003', 'EUR', 'Gamma GmbH'), ('411', 'C005', 'RON', 'Delta SRL'),"
                      " ('401', 'C004', 'RON', 'Furnizor, not 411')");
        if (!change.isEmpty())
            company->exec(change.toStdString());
        searchMarch411();
        ledger::AccountBalancesWindow* w = openStatement();
        QVERIFY(w);
        const grid::GridModel& m = *w->accountsGrid()->model();
        QCOMPARE(m.rowCount(), 5);
        QStringList shownNames;
        for (int r = 0; r < m.rowCount(); ++r)
            shownNames << m.data(m.index(r, 1)).toString();
        QCOMPARE(shownNames, names);
        // The rest of each line is as without names.
        QStringList lines = gridLines(*w->accountsGrid());
        for (int r = 0; r < lines.size(); ++r)
            if (!names[r].isEmpty())
                lines[r].replace(QLatin1Char(' ') + names[r] + QLatin1Char(' '), QStringLiteral(" "));
        QCOMPARE(lines, (QStringList{kLines[0], kLines[1], kLines[2], kLines[3], kLines[4]}));
        if (names[0].isEmpty())
            return;

        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
        const QString book = folder->filePath(QStringLiteral("Solduri.xlsx"));
        saveDialog->answer = book;
        QTest::mouseClick(w->exportExcelButton(), Qt::LeftButton);
        const std::map<QString, QString> cells = cellsOf(readBack("dump", book));
        QCOMPARE(cells.at("A1"), QStringLiteral("b'Analytic account'")); // the header row in bold
        QCOMPARE(cells.at("B1"), QStringLiteral("b'Account name'"));
        QCOMPARE(cells.at("B2"), QStringLiteral("'Alfa SA'"));
        QCOMPARE(cells.at("B4"), QStringLiteral("'Gamma GmbH'"));
        QCOMPARE(cells.at("C4"), QStringLiteral("'EUR'"));
        QCOMPARE(cells.at("B6"), QStringLiteral("'Delta SRL'"));

        const QString pdf = folder->filePath(QStringLiteral("Solduri.pdf"));
        saveDialog->answer = pdf;
        w->findChild<QAction*>(QStringLiteral("actExportPdf"))->trigger();
        const pdftest::PdfText paper = pdftest::readPdf(pdf.toStdString());
        QCOMPARE(paper.exitCode, 0);
        QCOMPARE(paper.linesWith("C001 Alfa SA RON 100.00 0.00 50.25").size(), std::size_t{1});
        QCOMPARE(paper.linesWith("C003 Gamma GmbH EUR 49.70").size(), std::size_t{1});
        QCOMPARE(paper.linesWith("C004 RON 0.00 0.00 30.00").size(), std::size_t{1});
        QVERIFY(paper.linesWith("Furnizor").empty());
    }

    // The statement's files are proposed under its own name; its next PDF in
    // the folder its last PDF went to, whatever the sheet's PDFs do, and a
    // cancel changes nothing.
    void statementProposesItsOwnNamesAndLastPdfFolder()
    {
        testapp::BoxCatcher boxes;
        searchMarch411();
        ledger::AccountBalancesWindow* w = openStatement();
        QVERIFY(w);
        QAction* statementPdf = w->findChild<QAction*>(QStringLiteral("actExportPdf"));
        QVERIFY(statementPdf);
        const QString common = folder->path() + QLatin1Char('/');
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("solduri")));
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("fise")));
        const QString solduri = folder->filePath(QStringLiteral("solduri"));
        const QString fise = folder->filePath(QStringLiteral("fise"));

        saveDialog->answer = std::nullopt;
        QTest::mouseClick(w->exportExcelButton(), Qt::LeftButton);
        statementPdf->trigger();
        saveDialog->answer = solduri + QStringLiteral("/martie");
        statementPdf->trigger();
        QVERIFY(QFile::exists(solduri + QStringLiteral("/martie.pdf")));
        // The sheet's PDF goes elsewhere and is proposed where the sheet's last went.
        saveDialog->answer = fise + QStringLiteral("/martie");
        action("actExportPdf")->trigger();
        QVERIFY(QFile::exists(fise + QStringLiteral("/martie.pdf")));
        saveDialog->answer = std::nullopt;
        statementPdf->trigger();
        action("actExportPdf")->trigger();
        statementPdf->trigger();
        QTest::mouseClick(w->exportExcelButton(), Qt::LeftButton);

        QStringList proposed;
        for (const auto& call : saveDialog->calls)
            proposed << call.proposedPath;
        QCOMPARE(proposed.size(), 8);
        const QString day = QFileInfo(proposed[0]).completeBaseName().section(QLatin1Char('_'), 1);
        QVERIFY(!day.isEmpty());
        const QString statementPdfName = QStringLiteral("SolduriPeConturi_") + day + QStringLiteral(".pdf");
        QCOMPARE(proposed, (QStringList{common + QStringLiteral("SolduriPeConturi_") + day + QStringLiteral(".xlsx"),
                                        common + statementPdfName, common + statementPdfName,
                                        common + QStringLiteral("FisaContAnalitic_") + day + QStringLiteral(".pdf"),
                                        solduri + QLatin1Char('/') + statementPdfName,
                                        fise + QStringLiteral("/FisaContAnalitic_") + day + QStringLiteral(".pdf"),
                                        solduri + QLatin1Char('/') + statementPdfName,
                                        common + QStringLiteral("SolduriPeConturi_") + day + QStringLiteral(".xlsx")}));
        QVERIFY(boxes.seen.empty());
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
                 (QStringList{"Cont analitic", "Denumire cont", "Monedă", "Sold inițial debitor lei", "Sold inițial creditor lei",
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
