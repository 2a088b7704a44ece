// The sheet's two options from the grid's menu: amounts in two decimals with
// thousands separators (grid, workbook and paper alike) and the analytic
// accounts without balance or movement hidden (the navigator counts them;
// the workbook and paper leave them out too).
#include "../platform/xlsx/TestTools.h"
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "../platform/report/PdfText.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "grid/NavigatorBar.h"
#include "gridstate/ViewState.h"
#include "ledger/DateEdit.h"
#include "ledger/AccountTotals.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <sstream>

class SheetOptionsTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder;

    int visible(const char* field) const
    {
        for (int id = 0; id < view().columnCount(); ++id)
            if (view().column(id).field == field)
                return view().visibleIndexOf(id);
        qFatal("no column %s", field);
    }

    QString cell(int row, const char* field) const
    {
        const auto* model = sheet->cxGrid1()->model();
        return model->data(model->index(row, visible(field))).toString();
    }

    void toggle(const char* name)
    {
        testapp::BoxCatcher boxes;
        action(name)->trigger();
        QVERIFY2(boxes.seen.empty(), boxes.seen.empty() ? "" : qPrintable(boxes.seen[0].text));
    }

    // C001 moves, C002 has a balance and no movement, C003 and C004 have
    // neither (C004 in euro), C005 starts at zero and moves.
    void searchMarch411()
    {
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "9619.5"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.opening({.conta = "C003"});
        data.opening({.conta = "C004", .moneda = "EUR"});
        data.opening({.conta = "C005"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "1732.5"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C005", .dbcr = "CR", .valoare = "199"});
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(sheet->dsFisaContAnalitic.recordCount(), 7);
    }

    static std::vector<std::string> workbookLines(const char* command, const QString& path)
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

    static bool has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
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

    void optionsAreOffAndSitBesideAccountTotals()
    {
        std::unique_ptr<QMenu> menu(sheet->cxGrid1()->createRowMenu(sheet.get()));
        QStringList names;
        for (QAction* a : menu->actions())
            names << a->objectName();
        const int totals = names.indexOf(QStringLiteral("actAccountTotals"));
        QVERIFY(totals >= 0);
        QCOMPARE(names.mid(totals, 3), QStringList({"actAccountTotals", "actAmountsInTwoDecimals", "actHideIdleAccounts"}));
        QVERIFY(!action("actAmountsInTwoDecimals")->isChecked());
        QVERIFY(!action("actHideIdleAccounts")->isChecked());
        QVERIFY(!view().amountsInTwoDecimals());
        QVERIFY(!view().hasRowExclusion());
    }

    void amountsInTwoDecimalsEverywhere()
    {
        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
        searchMarch411();
        // Row 1 is C001's first movement, after its opening row.
        QCOMPARE(cell(1, "valoare_db_lei"), QStringLiteral("1732.5"));
        QCOMPARE(cell(0, "sold_final_lei"), QStringLiteral("9619.5"));
        toggle("actAmountsInTwoDecimals");
        QVERIFY(view().amountsInTwoDecimals());
        QCOMPARE(cell(1, "valoare_db_lei"), QStringLiteral("1,732.50"));
        QCOMPARE(cell(0, "sold_final_lei"), QStringLiteral("9,619.50"));
        QCOMPARE(cell(1, "sold_final_lei"), QStringLiteral("11,352.00"));
        QCOMPARE(cell(1, "data_doc"), QStringLiteral("3/5/25")); // dates as before
        QCOMPARE(cell(1, "nr_doc"), QStringLiteral("1"));

        // The workbook: numbers still, with the matching format; nothing else formatted so.
        sheet->cxGrid1()->applyView(ledger::showAccountTotals); // the grouped view of the accounts
        const QString book = folder->filePath(QStringLiteral("Amounts.xlsx"));
        saveDialog->answer = book;
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
        const std::vector<std::string> formats = workbookLines("formats", book);
        // Columns once conta is grouped: J valoare_db_lei, N sold_final_lei;
        // C001's group row is 2, its opening row 3 and its movement 4.
        QVERIFY(has(formats, "J4: 1732.5 #,##0.00"));
        QVERIFY(has(formats, "J2: 1732.5 #,##0.00")); // the group's sum, a formula's cached value
        QVERIFY(has(formats, "N2: 9619.5 #,##0.00"));
        QVERIFY(has(formats, "N4: 11352 #,##0.00"));
        for (const std::string& line : formats)
            QVERIFY2(line.ends_with(" #,##0.00"), line.c_str());

        // Paper: the same texts as the grid.
        const QString pdf = folder->filePath(QStringLiteral("Amounts.pdf"));
        saveDialog->answer = pdf;
        action("actExportPdf")->trigger();
        const pdftest::PdfText paper = pdftest::readPdf(pdf.toStdString());
        QCOMPARE(paper.exitCode, 0);
        QVERIFY(!paper.linesWith("1,732.50").empty());
        QVERIFY(!paper.linesWith("11,352.00").empty());
        QVERIFY(paper.linesWith("1732.5").empty());

        // Off again: as the server sends them.
        toggle("actAmountsInTwoDecimals");
        QVERIFY(!view().amountsInTwoDecimals());
    }

    void idleAccountsHidden()
    {
        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
        searchMarch411();
        QCOMPARE(sheet->cxGrid1()->navigator()->infoText(), QStringLiteral("Record 1 of 7"));
        toggle("actHideIdleAccounts");
        QCOMPARE(view().excludedRowCount(), 2);
        QCOMPARE(view().filteredRowCount(), 5);
        QStringList accounts;
        for (int r = 0; r < view().rowCount(); ++r)
            accounts << cell(r, "conta");
        accounts.removeDuplicates();
        QCOMPARE(accounts, QStringList({"C001", "C002", "C005"}));
        QCOMPARE(sheet->cxGrid1()->navigator()->infoText(), QStringLiteral("Record 1 of 5 (2 hidden)"));

        // A new search hides the new rows' idle accounts.
        company->exec("delete from jurnal where conta = 'C005'");
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(view().excludedRowCount(), 3);

        // The workbook holds what the grid shows.
        const QString book = folder->filePath(QStringLiteral("Hidden.xlsx"));
        saveDialog->answer = book;
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
        const std::vector<std::string> dump = workbookLines("dump", book);
        QVERIFY(has(dump, "rows: 4")); // the header and C001's two rows and C002's
        for (const std::string& line : dump)
            QVERIFY2(line.find("C003") == std::string::npos && line.find("C005") == std::string::npos, line.c_str());

        toggle("actHideIdleAccounts");
        QCOMPARE(view().excludedRowCount(), 0);
        QCOMPARE(sheet->cxGrid1()->navigator()->infoText(), QStringLiteral("Record 1 of 6"));
    }
};

int main(int argc, char** argv)
{
    // Amounts read with the separators of a fixed desktop locale.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    SheetOptionsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SheetOptionsTest.moc"
