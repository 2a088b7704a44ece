// Printing from the account sheet: Ctrl+P and the grid's menus, the print
// preview, and "Export PDF..." with a recording save dialog and desktop (the
// proposed name, cancel, the file read back with pdftotext, the failures).
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "../platform/report/PdfText.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridView.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ui/Translations.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

QStringList texts(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* a : actions)
        if (!a->isSeparator())
            names << a->text();
    return names;
}

} // namespace

class PrintHandlerTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder;

    QString inFolder(const QString& name) const { return folder->filePath(name); }

    void exportPdfTo(const std::optional<QString>& chosen)
    {
        saveDialog->answer = chosen;
        action("actExportPdf")->trigger();
    }

    // Two analytic accounts of 411 in March 2025, one movement with its partner.
    void searchMarch411()
    {
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        data.doc("2025-03-05", "FACT", "1", "Alfa SA", "ana");
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
    }

private slots:
    void init()
    {
        makeSheet();
        dm->glNumeFirma = QStringLiteral("Morv Demo");
        dm->glDataBase = QStringLiteral("morv_demo");
        dm->glUser = QStringLiteral("Ioana Pop");
        folder = std::make_unique<QTemporaryDir>();
        desktopServices->setCommonAppDataFolder(folder->path());
        showSheet();
    }

    void cleanup()
    {
        releaseSheet();
        folder.reset();
    }

    // Both commands close the column menu and make up the rows' menu.
    void theGridsMenusOfferPrinting()
    {
        grid::GridView* grid = sheet->cxGrid1();
        std::unique_ptr<QMenu> rows(grid->createRowMenu(grid));
        QVERIFY(rows);
        const QStringList owners{"Account totals", "Amounts with two decimals", "Hide accounts without balance or movement",
                                 "Reset layout", "Print preview...", "Export PDF..."};
        QCOMPARE(texts(rows->actions()), owners);
        std::unique_ptr<QMenu> column(grid->createColumnMenu(0, grid));
        QCOMPARE(texts(column->actions()).mid(texts(column->actions()).size() - owners.size()), owners);
        QVERIFY(column->actions()[column->actions().size() - owners.size() - 1]->isSeparator());
        QCOMPARE(action("actPrintPreview")->shortcut(), QKeySequence(QKeySequence::Print));
    }

    void ctrlPOpensThePreviewOnLandscapeA4()
    {
        searchMarch411();
        testapp::BoxCatcher boxes;
        QString seen;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QTimer::singleShot(50, [&] {
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                seen = preview->windowTitle();
                orientation = preview->printer()->pageLayout().orientation();
                preview->reject();
            }
        });
        QTest::keyClick(sheet.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(seen, QStringLiteral("Fisa De Cont Analitic"));
        QCOMPARE(orientation, QPageLayout::Landscape);
        QVERIFY(boxes.seen.empty());
        QVERIFY(desktopServices->openRequests().isEmpty());
    }

    void exportPdfProposesTheWorkbooksNameWithPdfAndCancelDoesNothing()
    {
        testapp::BoxCatcher boxes;
        exportPdfTo(std::nullopt);
        QCOMPARE(saveDialog->calls.size(), std::size_t(1));
        QCOMPARE(saveDialog->calls[0].filter, QStringLiteral("*.pdf"));
        QCOMPARE(saveDialog->calls[0].proposedPath, inFolder(QStringLiteral("FisaContAnalitic_17.11.2025.pdf")));
        QVERIFY(boxes.seen.empty());
        QVERIFY(QDir(folder->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(desktopServices->openRequests().isEmpty());
    }

    // The next PDF is proposed in the folder the last one went to; a cancel changes nothing.
    void exportPdfProposesTheFolderLastUsed()
    {
        testapp::BoxCatcher boxes;
        searchMarch411();
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("pdfs")));
        const QString pdfs = inFolder(QStringLiteral("pdfs"));
        exportPdfTo(pdfs + QStringLiteral("/martie"));
        QVERIFY(QFile::exists(pdfs + QStringLiteral("/martie.pdf")));
        exportPdfTo(std::nullopt);
        exportPdfTo(std::nullopt);
        QCOMPARE(saveDialog->calls.size(), std::size_t(3));
        QCOMPARE(saveDialog->calls[0].proposedPath, inFolder(QStringLiteral("FisaContAnalitic_17.11.2025.pdf")));
        QCOMPARE(saveDialog->calls[1].proposedPath, pdfs + QStringLiteral("/FisaContAnalitic_17.11.2025.pdf"));
        QCOMPARE(saveDialog->calls[2].proposedPath, pdfs + QStringLiteral("/FisaContAnalitic_17.11.2025.pdf"));
        // The workbook keeps its own proposal.
        saveDialog->answer = std::nullopt;
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
        QCOMPARE(saveDialog->calls.back().proposedPath, inFolder(QStringLiteral("FisaContAnalitic_17.11.2025.xlsx")));
        QVERIFY(boxes.seen.empty());
    }

    // The heading names the signed-in company and operator and what the
    // rows were searched for, even after the edits changed.
    void exportPdfWritesTheSheetAndOpensIt()
    {
        // The printed heading and page numbers as a Romanian operator reads
        // them; installed here, after the cases that read the menus in English.
        const QStringList romanian = {QStringLiteral("report"), QStringLiteral("ledger")};
        QCOMPARE(ui::installTranslations(QLocale(QStringLiteral("ro_RO")), romanian), int(romanian.size()));
        testapp::BoxCatcher boxes;
        searchMarch411();
        sheet->cxButtonEdit1()->setText(QStringLiteral("401"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 5, 1));
        exportPdfTo(inFolder(QStringLiteral("fisa")));
        QVERIFY(boxes.seen.empty());
        const QString written = inFolder(QStringLiteral("fisa.pdf"));
        QCOMPARE(desktopServices->openRequests(), QStringList{written});
        // Named where the last exported file is, so that a click opens it again.
        QCOMPARE(sheet->LabelPathSave()->text(), written);
        QVERIFY(sheet->cxGrid1()->isEnabled());
        // The all-users folder is readable by every local user: the file is its owner's alone.
        QCOMPARE(QFile::permissions(written) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        const pdftest::PdfText pdf = pdftest::readPdf(written.toStdString());
        QVERIFY2(pdf.exitCode == 0, pdf.output.c_str());
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY(pdf.pageHas(0, "Morv Demo (morv_demo)"));
        QVERIFY(pdf.pageHas(0, "Operator: Ioana Pop"));
        QVERIFY(pdf.pageHas(0, "Cont: 411"));
        QVERIFY(pdf.pageHas(0, "Perioada: 01.03.2025 - 31.03.2025"));
        QVERIFY(pdf.pageHas(0, "Tiparit: "));
        QVERIFY(pdf.pageHas(0, "Pagina 1 din 1"));
        QVERIFY(pdf.pageHas(0, "conts conta data_doc tip_doc"));
        QCOMPARE(pdf.linesWith("Alfa SA").size(), std::size_t(1));
        QVERIFY(pdf.linesWith("Alfa SA")[0].find("C001") != std::string::npos);
    }

    // Into a folder others write to (as /tmp), outside the all-users folder,
    // the PDF is its owner's alone whatever the umask would give.
    void exportPdfIntoASharedFolderIsOwnerOnly()
    {
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        searchMarch411();
        testapp::BoxCatcher boxes;
        const mode_t oldMask = ::umask(022);
        exportPdfTo(shared.filePath(QStringLiteral("fisa.pdf")));
        ::umask(oldMask);
        QVERIFY(boxes.seen.empty());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(shared.filePath(QStringLiteral("fisa.pdf"))).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0600);
        QCOMPARE(pdftest::readPdf(shared.filePath(QStringLiteral("fisa.pdf")).toStdString()).pageCount(), 1);
    }

    void exportPdfFailureSaysWhyAndLeavesNothing()
    {
        testapp::BoxCatcher boxes;
        exportPdfTo(inFolder(QStringLiteral("missing/x.pdf")));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Cannot create file \"%1\". No such file or directory.")
                                         .arg(inFolder(QStringLiteral("missing/x.pdf"))));
        QVERIFY(desktopServices->openRequests().isEmpty());
        QVERIFY(QDir(folder->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(sheet->cxGrid1()->isEnabled());
    }
};

QTEST_MAIN(PrintHandlerTest)
#include "PrintHandlerTest.moc"
