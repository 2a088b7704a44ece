// "Export Excel" and the path label of the account sheet, with a recording
// save dialog and desktop: the proposed name, cancel, the file actually
// written (read back with openpyxl), the failures, and the grid's state.
#include "../platform/xlsx/TestTools.h"
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

#include <map>
#include <sys/stat.h>
#include <memory>

namespace {

// A workbook as openpyxl reads it: the sheet names, the summed numeric
// columns and each row's outline level and cells as the reader prints them.
struct Workbook {
    // Stays -1 unless readBack stores the reader's exit code; the tests require 0 before reading
    // anything else.
    int exitCode = -1;
    // The reader's whole printed text, kept so a failing check can show it in its message.
    QString output;
    QString sheets;
    QString sums;
    QString properties;
    // Parallel to rows: levels[r] is the outline level of rows[r], and index 0 is the header row.
    std::vector<int> levels;
    std::vector<QStringList> rows;

    // The column of a header caption (the header is bold: b'caption').
    int column(const QString& caption) const
    {
        // Returns -1 both when nothing was read and when no header cell matches. The grouping test
        // relies on this: a grouped-away "conta" column gives -1.
        return rows.empty() ? -1 : int(rows[0].indexOf(QStringLiteral("b'%1'").arg(caption)));
    }
};

// Runs the openpyxl reader in "dump" mode on the file, then fills the Workbook from the lines it
// prints. Lines with no known prefix are ignored, so a failed run leaves every field empty apart
// from exitCode and output.
Workbook readBack(const QString& path)
{
    Workbook book;
    // The script path is taken from the source tree, so the test does not depend on the build
    // folder.
    const std::string script = (xlsxtest::sourceDir() / "tests/platform/xlsx/read_workbook.py").string();
    const auto result = xlsxtest::run({xlsxtest::pythonWithOpenpyxl(), script, "dump", path.toStdString()});
    book.exitCode = result.exitCode;
    book.output = QString::fromStdString(result.output);
    for (const QString& line : book.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("sheets: ")))
            book.sheets = line.mid(8);
        else if (line.startsWith(QLatin1String("sums: ")))
            book.sums = line.mid(6);
        else if (line.startsWith(QLatin1String("properties: ")))
            book.properties = line.mid(12);
        else if (line.startsWith(QLatin1String("row "))) {
            // A row line holds its outline level in the first brackets and its cells after the
            // first ": ", separated by " | ". For example, "… [1]: 'C001' | '1'" gives level 1 and
            // the cells 'C001' and '1'.
            const qsizetype open = line.indexOf(QLatin1Char('['));
            book.levels.push_back(line.mid(open + 1, line.indexOf(QLatin1Char(']')) - open - 1).toInt());
            book.rows.push_back(line.mid(line.indexOf(QLatin1String(": ")) + 2).split(QStringLiteral(" | ")));
        }
    }
    // Returned by value; the callers only read it.
    return book;
}

// Every file and folder under `folder`, hidden ones included, relative and sorted.
QStringList everythingIn(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover temporary file from a failed write
    // would show up in the comparisons.
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    // Sorted, so tests can compare against a fixed list whatever order the file system returns.
    names.sort();
    return names;
}

// Python's repr of a text, as the reader prints cells (ASCII texts only here).
QString repr(const std::string& text) { return QStringLiteral("'%1'").arg(QString::fromStdString(text)); }

} // namespace

// Builds on SheetFixture privately for the sheet, the recording save dialog and desktop, the
// company data and the dm object used below.
class ExportHandlerTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    // A fresh folder for each test: it is created in init, set as the common folder, and dropped
    // in cleanup.
    std::unique_ptr<QTemporaryDir> folder;

    QString inFolder(const QString& name) const { return folder->filePath(name); }

    // The recording dialog returns the answer set here when the button asks for a path.
    // std::nullopt plays the user's cancel, and every click adds one entry to saveDialog->calls.
    void exportTo(const std::optional<QString>& chosen)
    {
        saveDialog->answer = chosen;
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
    }

    // Openings and movements of three analytic accounts of 411 in March 2025,
    // the first movement with its document's partner and operator.
    void searchMarch411()
    {
        // C001 opens with 100 debit and C002 with 5 credit; C003 has movements only. The six
        // movements plus the two openings give the eight grid rows checked later.
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        // Dated 2 March, but entered out of date order, like the other movements.
        data.line({.date = "2025-03-02", .nr = "4", .conta = "C003", .dbcr = "DB", .valoare = "12.5"});
        data.line({.date = "2025-03-31", .tip = "CHIT", .nr = "5", .conta = "C003", .dbcr = "CR", .valoare = "2.5"});
        data.line({.date = "2025-03-15", .nr = "6", .conta = "C002", .dbcr = "DB", .valoare = "1000"});
        // The only document line: it matches the 5 March FACT 1 movement of C001, which is the one
        // that gets a partner and a user.
        data.doc("2025-03-05", "FACT", "1", "Alfa SA", "ana");
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        // The period is March 1 to 31, so every movement above falls inside it.
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
    }

    // Walks the dataset's own rows, not the grid's, so the total does not change with sorting,
    // filtering or grouping. Cells that are not doubles, such as nulls, add nothing.
    double datasetSum(const char* field) const
    {
        const db::Dataset& ds = sheet->dsFisaContAnalitic;
        double sum = 0;
        for (int r = 0; r < ds.recordCount(); ++r) {
            const db::Value v = ds.rows().value(r, ds.fieldIndex(field));
            if (const auto* d = std::get_if<double>(&v))
                sum += *d;
        }
        return sum;
    }

private slots:
    void initTestCase()
    {
        // Stops the whole test case at once, since every read-back needs python with openpyxl.
        QVERIFY2(!xlsxtest::pythonWithOpenpyxl().empty(), "No python3 with openpyxl: install python3-openpyxl");
    }

    void init()
    {
        // The common folder is set after the sheet is made and before it is shown. With the
        // default date and format this makes the proposed names read
        // FisaContAnalitic_17.11.2025.xlsx inside the temporary folder.
        makeSheet();
        folder = std::make_unique<QTemporaryDir>();
        desktopServices->setCommonAppDataFolder(folder->path());
        showSheet();
    }

    void cleanup()
    {
        // The sheet is released while its export folder still exists; the folder goes afterwards.
        releaseSheet();
        folder.reset();
    }

    void proposedNameAndCancel_data()
    {
        QTest::addColumn<QString>("commonFolder");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("proposed");

        // Slashes in the short format become dashes in the name ("dd/MM/yyyy" gives 17-11-2025),
        // while dots are kept as they are.
        QTest::newRow("day/month/year") << "/var/tmp" << "dd/MM/yyyy" << QDate(2025, 11, 17)
                                        << "/var/tmp/FisaContAnalitic_17-11-2025.xlsx";
        QTest::newRow("day.month.year") << "/var/tmp" << "dd.MM.yyyy" << QDate(2025, 11, 17)
                                        << "/var/tmp/FisaContAnalitic_17.11.2025.xlsx";
        QTest::newRow("month/day/two-digit year") << "/var/tmp" << "M/d/yy" << QDate(2025, 3, 5)
                                                  << "/var/tmp/FisaContAnalitic_3-5-25.xlsx";
        // The trailing separator of the folder is not doubled in the proposed path.
        QTest::newRow("folder with a trailing separator") << "/srv/common/" << "yyyy-MM-dd" << QDate(2025, 11, 17)
                                                          << "/srv/common/FisaContAnalitic_2025-11-17.xlsx";
        // With an empty common folder the proposed name lands under "/", and 29 February 2024 is a
        // valid leap day.
        QTest::newRow("no common folder") << "" << "dd.MM.yyyy" << QDate(2024, 2, 29)
                                          << "/FisaContAnalitic_29.02.2024.xlsx";
    }

    void proposedNameAndCancel()
    {
        QFETCH(QString, commonFolder);
        QFETCH(QString, format);
        QFETCH(QDate, today);
        QFETCH(QString, proposed);
        // Folder, format and today are all set before the click, so the proposal is worked out at
        // click time from these values.
        desktopServices->setCommonAppDataFolder(commonFolder);
        desktopServices->setShortDateFormat(format);
        desktopServices->setToday(today);
        // Collects the message boxes shown while it exists; seen must stay empty on cancel.
        testapp::BoxCatcher boxes;
        exportTo(std::nullopt);
        QCOMPARE(saveDialog->calls.size(), std::size_t(1));
        // The dialog is offered only the xlsx filter.
        QCOMPARE(saveDialog->calls[0].filter, QStringLiteral("*.xlsx"));
        QCOMPARE(saveDialog->calls[0].proposedPath, proposed);
        // Cancel: nothing written, opened or changed, and nothing said.
        QVERIFY(boxes.seen.empty());
        QVERIFY(!QFile::exists(proposed));
        QVERIFY(desktopServices->openRequests().isEmpty());
        // The label stays empty because no export has succeeded yet in this test.
        QCOMPARE(sheet->LabelPathSave()->text(), QString());
    }

    void everyClickProposesAfreshAndCancelKeepsTheLastExport()
    {
        // The folder must exist, or the export to mine.xlsx would fail.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("elsewhere")));
        exportTo(inFolder(QStringLiteral("elsewhere/mine.xlsx")));
        // The first proposal uses the defaults: the common folder, 17 November 2025 and the
        // dd.MM.yyyy format.
        QCOMPARE(saveDialog->calls[0].proposedPath, inFolder(QStringLiteral("FisaContAnalitic_17.11.2025.xlsx")));
        QCOMPARE(sheet->LabelPathSave()->text(), inFolder(QStringLiteral("elsewhere/mine.xlsx")));

        // The regional format and the day changed meanwhile; the earlier choice is not remembered.
        desktopServices->setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
        desktopServices->setToday(QDate(2025, 11, 18));
        testapp::BoxCatcher boxes;
        exportTo(std::nullopt);
        QCOMPARE(saveDialog->calls.size(), std::size_t(2));
        // The second proposal is rebuilt from the folder, the new format and the new day, not from
        // the last path chosen.
        QCOMPARE(saveDialog->calls[1].proposedPath, inFolder(QStringLiteral("FisaContAnalitic_18-11-2025.xlsx")));
        QVERIFY(boxes.seen.empty());
        // The cancelled click wrote nothing; only the first export's file exists.
        QCOMPARE(everythingIn(folder->path()), (QStringList{"elsewhere", "elsewhere/mine.xlsx"}));
        // Still a single open request, so a cancel does not reopen the earlier file.
        QCOMPARE(desktopServices->openRequests(), QStringList{inFolder(QStringLiteral("elsewhere/mine.xlsx"))});
        QCOMPARE(sheet->LabelPathSave()->text(), inFolder(QStringLiteral("elsewhere/mine.xlsx")));
    }

    void writesTheWorkbookOpensItAndShowsItsPath()
    {
        testapp::BoxCatcher boxes;
        searchMarch411();
        // Six movements plus the openings of C001 and C002 make eight rows.
        QCOMPARE(sheet->cxGrid1()->viewState().rowCount(), 8); // C003 has movements, no opening
        const QString path = inFolder(QStringLiteral("FisaContAnalitic_17.11.2025.xlsx"));
        // An older file of that name is replaced without a question.
        QFile old(path);
        // A file with junk content under the exported name, to show it is overwritten with no
        // prompt.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
        old.close();

        exportTo(path);
        QVERIFY(boxes.seen.empty());
        QCOMPARE(saveDialog->calls[0].proposedPath, path);
        QCOMPARE(desktopServices->openRequests(), QStringList{path});
        QCOMPARE(sheet->LabelPathSave()->text(), path);
        // After the export the grid is enabled again, its updates are back on and no override
        // cursor is left.
        QVERIFY(sheet->cxGrid1()->isEnabled());
        QVERIFY(sheet->cxGrid1()->updatesEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The name is reused in place: no second file or leftover temporary file.
        QCOMPARE(everythingIn(folder->path()), QStringList{"FisaContAnalitic_17.11.2025.xlsx"});

        const Workbook book = readBack(path);
        QVERIFY2(book.exitCode == 0, qPrintable(book.output));
        // The sheet is named after the file, without the .xlsx extension.
        QCOMPARE(book.sheets, QStringLiteral("['FisaContAnalitic_17.11.2025']"));
        QStringList header;
        // The 22 dataset fields in order, each as the reader prints a bold header cell.
        for (const char* c : {"conts", "conta", "data_doc", "tip_doc", "explicatie", "partener", "nr_doc", "conts_coresp",
                              "conta_coresp", "moneda", "valoare_db_lei", "valoare_cr_lei", "valoare_db", "valoare_cr",
                              "sold_final_lei", "sold_final", "tip_sold_final", "data_incep_abonament",
                              "data_sf_abonament", "data_incep", "data_sf", "user"})
            header << QStringLiteral("b'%1'").arg(QString::fromLatin1(c));
        // The header plus one line for each of the eight grid rows.
        QCOMPARE(book.rows.size(), std::size_t(9));
        QCOMPARE(book.rows[0], header);

        // Each row as the grid holds it: texts as texts, dates as dates, numbers that sum.
        const grid::ViewState& view = sheet->cxGrid1()->viewState();
        // Grid row r maps through datasetRow to its dataset record, and the file keeps the grid
        // order one line below the header.
        for (int r = 0; r < view.rowCount(); ++r) {
            const ledgertest::Row row{&sheet->dsFisaContAnalitic, view.datasetRow(r)};
            const QStringList& cells = book.rows[std::size_t(r) + 1];
            QCOMPARE(cells.size(), qsizetype(22));
            QCOMPARE(cells[book.column("conta")], repr(row.text("conta")));
            QCOMPARE(cells[book.column("nr_doc")], repr(row.text("nr_doc")));
            // A null document date, as on the opening rows, must be an empty cell, which the
            // reader prints as None.
            QCOMPARE(cells[book.column("data_doc")], row.null("data_doc")
                                                         ? QStringLiteral("None")
                                                         : QStringLiteral("date(%1)").arg(QString::fromStdString(row.text("data_doc"))));
            // Every row carries the period start, openings included.
            QCOMPARE(cells[book.column("data_incep")], QStringLiteral("date(2025-03-01)"));
            QCOMPARE(cells[book.column("tip_sold_final")], repr(row.text("tip_sold_final")));
        }
        // rows[2] is the second data row: C001's 5 March movement of 50.25, the one with a
        // matching document line.
        QCOMPARE(book.rows[2][book.column("partener")], QStringLiteral("'Alfa SA'"));
        QCOMPARE(book.rows[2][book.column("user")], QStringLiteral("'ana'"));
        QCOMPARE(book.rows[2][book.column("valoare_db_lei")], QStringLiteral("50.25"));
        std::map<QString, double> sums;
        // The sums line holds space-separated pairs such as K=1069.75, split at the '=' into a
        // column letter and a number.
        for (const QString& s : book.sums.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            sums[s.section(QLatin1Char('='), 0, 0)] = s.section(QLatin1Char('='), 1).toDouble();
        // K is the eleventh letter, matching valoare_db_lei at header index 10; the letters
        // continue through P for sold_final.
        const std::pair<const char*, const char*> amounts[] = {
            {"K", "valoare_db_lei"}, {"L", "valoare_cr_lei"}, {"M", "valoare_db"},
            {"N", "valoare_cr"},     {"O", "sold_final_lei"}, {"P", "sold_final"},
        };
        // Equal totals show the amounts were written as numbers rather than as text.
        for (const auto& [letter, field] : amounts)
            QCOMPARE(sums[QString::fromLatin1(letter)], datasetSum(field));
        // 50.25 + 7 + 12.5 + 1000 = 1069.75: only the debit movements count, and the 100 opening
        // of C001 does not.
        QCOMPARE(sums[QStringLiteral("K")], 1069.75);

        // Again to the same name: replaced, opened and shown again.
        exportTo(path);
        QVERIFY(boxes.seen.empty());
        // Each successful export asks the desktop to open the file again.
        QCOMPARE(desktopServices->openRequests(), (QStringList{path, path}));
        QCOMPARE(everythingIn(folder->path()), QStringList{"FisaContAnalitic_17.11.2025.xlsx"});
        QCOMPARE(readBack(path).rows.size(), std::size_t(9));
    }

    // Every local user can read the all-users folder: a workbook written
    // there, or below it, or through another spelling of it, is for its
    // owner alone. Elsewhere the user's umask decides, as for any new file.
    void allUsersFolderGetsOwnerOnlyFiles_data()
    {
        // "../" leaves the all-users folder; cleanPath resolves it in the test below.
        QTest::addColumn<QString>("where"); // relative to the all-users folder, "../" leaves it
        QTest::addColumn<int>("mode");
        QTest::newRow("all-users folder") << "FisaContAnalitic_17.11.2025.xlsx" << 0600;
        QTest::newRow("folder below it") << "below/mine.xlsx" << 0600;
        QTest::newRow("through a link to it") << "../link/mine.xlsx" << 0600;
        // 0644 is what umask 022, set by the test, leaves of 0666.
        QTest::newRow("elsewhere") << "../elsewhere/mine.xlsx" << 0644;
        // Folders other users write to, as /tmp and shared folders are.
        QTest::newRow("sticky world-writable folder") << "../sticky/mine.xlsx" << 0600;
        QTest::newRow("group-writable folder") << "../group/mine.xlsx" << 0600;
    }

    void allUsersFolderGetsOwnerOnlyFiles()
    {
        QFETCH(QString, where);
        QFETCH(int, mode);
        QTemporaryDir outer;
        const QString common = outer.filePath(QStringLiteral("common"));
        QVERIFY(QDir().mkpath(common + QStringLiteral("/below")));
        QVERIFY(QDir().mkpath(outer.filePath(QStringLiteral("elsewhere"))));
        // chmod is used because mkpath's modes go through the umask. 01777 is world-writable with
        // the sticky bit, and 0770 is writable by the group.
        for (const auto& [name, folderMode] : {std::pair{"sticky", 01777}, std::pair{"group", 0770}}) {
            const QByteArray shared = QFile::encodeName(outer.filePath(QString::fromLatin1(name)));
            QVERIFY(QDir().mkpath(QFile::decodeName(shared)));
            QCOMPARE(::chmod(shared.constData(), mode_t(folderMode)), 0);
        }
        // A symlink named link points at the common folder, giving a second spelling of it.
        QVERIFY(QFile::link(common, outer.filePath(QStringLiteral("link"))));
        desktopServices->setCommonAppDataFolder(common);
        searchMarch411();
        // A fixed umask makes the 0644 case independent of the runner's own mask; the old mask is
        // restored right after the export.
        const mode_t oldMask = ::umask(022);
        // For example, "../link/mine.xlsx" becomes outer/link/mine.xlsx, which reaches the common
        // folder only through the link.
        const QString path = QDir::cleanPath(common + QLatin1Char('/') + where);
        testapp::BoxCatcher boxes;
        exportTo(path);
        ::umask(oldMask);
        QVERIFY(boxes.seen.empty());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // 07777 keeps the permission bits together with the setuid, setgid and sticky bits,
        // dropping only the file type.
        QCOMPARE(int(info.st_mode & 07777), mode);
        QCOMPARE(readBack(path).rows.size(), std::size_t(9));
    }

    void writtenUnderTheXlsxExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("sheetName");

        // The part after the last dot of the name, here ".2025", is taken as the extension and
        // replaced, which gives FisaContAnalitic_17.11.xlsx.
        QTest::newRow("date typed without the extension")
            << "FisaContAnalitic_17.11.2025" << "FisaContAnalitic_17.11.xlsx" << "FisaContAnalitic_17.11";
        QTest::newRow("another extension") << "raport.csv" << "raport.xlsx" << "raport";
        QTest::newRow("no dot at all") << "raport" << "raport.xlsx" << "raport";
        // A dot in a folder name is not an extension; only the file name itself gets .xlsx added.
        QTest::newRow("a dot in the folder only") << "v1.2/raport" << "v1.2/raport.xlsx" << "raport";
        QTest::newRow("already .xlsx") << "FisaContAnalitic_17.11.2025.xlsx" << "FisaContAnalitic_17.11.2025.xlsx"
                                       << "FisaContAnalitic_17.11.2025";
    }

    void writtenUnderTheXlsxExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, sheetName);
        // Made for every row, so the expected listing always contains v1.2.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("v1.2")));
        testapp::BoxCatcher boxes;
        exportTo(inFolder(chosen));
        QVERIFY(boxes.seen.empty());
        // Sorted the same way everythingIn sorts.
        QStringList files{QStringLiteral("v1.2"), written};
        files.sort();
        QCOMPARE(everythingIn(folder->path()), files);
        // The shell and the label name the file that exists.
        QCOMPARE(desktopServices->openRequests(), QStringList{inFolder(written)});
        QCOMPARE(sheet->LabelPathSave()->text(), inFolder(written));
        const Workbook book = readBack(inFolder(written));
        QVERIFY2(book.exitCode == 0, qPrintable(book.output));
        QCOMPARE(book.sheets, QStringLiteral("['%1']").arg(sheetName));
    }

    // A failure is said in an error box, a stop asked with Esc in the status
    // line; neither leaves a file, a temporary one, or a changed label.
    void failureSaysWhyAndChangesNothing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("escape");

        // The error box must quote the target path, with .xlsx added, and the system's reason.
        QTest::newRow("missing folder") << "missing/x.xlsx" << "missing/x.xlsx" << "No such file or directory" << false;
        QTest::newRow("missing folder, no extension")
            << "missing/x" << "missing/x.xlsx" << "No such file or directory" << false;
        QTest::newRow("a folder under the name") << "taken.xlsx" << "taken.xlsx" << "Is a directory" << false;
        // The stop is reported in the status line rather than in a box.
        QTest::newRow("stopped with Esc") << "stopped.xlsx" << "stopped.xlsx"
                                          << "The export was stopped; the file was not written." << true;
    }

    void failureSaysWhyAndChangesNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QFETCH(bool, escape);
        testapp::BoxCatcher boxes;
        if (escape) {
            // Rows enough that the writing gives the event loop its turns.
            company->exec("insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr,"
                          " valoare, curs, valoare_lei, explicatie) select date '2025-03-10', date '2025-03-10', 'FACT',"
                          " 'n' || g, '411', 'C009', 'RON', 'DB', 1, 1, 1, 'bulk' from generate_series(1, 20000) g");
        }
        searchMarch411();
        // A first successful export sets the label and one open request, which the failed attempt
        // must leave unchanged.
        exportTo(inFolder(QStringLiteral("first.xlsx")));
        // Made after the first export, so a folder takes up the name taken.xlsx.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("taken.xlsx")));
        // Snapshot of the folder that the failed export must leave exactly as it is.
        const QStringList before = everythingIn(folder->path());

        if (escape) {
            // Waits in the queue until the writing lets the event loop run.
            QCoreApplication::postEvent(sheet->cxGrid1(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
        exportTo(inFolder(chosen));
        if (escape) {
            // A stop shows no box at all, only the status message.
            QCOMPARE(boxes.seen.size(), std::size_t(0));
            QCOMPARE(sheet->StatusBar1()->currentMessage(), reason);
        } else {
            QCOMPARE(boxes.seen.size(), std::size_t(1));
            const QString text = boxes.seen[0].text;
            QVERIFY2(text.contains(QStringLiteral("\"%1\"").arg(inFolder(target))), qPrintable(text));
            QVERIFY2(text.contains(reason), qPrintable(text));
        }
        // Only the first export was opened; the failure added no request.
        QCOMPARE(desktopServices->openRequests(), QStringList{inFolder(QStringLiteral("first.xlsx"))});
        QCOMPARE(sheet->LabelPathSave()->text(), inFolder(QStringLiteral("first.xlsx")));
        QCOMPARE(everythingIn(folder->path()), before); // no half-written file, no temporary one
        QVERIFY(sheet->cxGrid1()->isEnabled());
        QVERIFY(sheet->cxGrid1()->updatesEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void labelClickOpensItsText()
    {
        QTest::mouseClick(sheet->LabelPathSave(), Qt::LeftButton);
        // Clicking the empty label still asks the desktop to open its empty text.
        QCOMPARE(desktopServices->openRequests(), QStringList{QString()});

        const QString path = inFolder(QStringLiteral("sheet.xlsx"));
        exportTo(path);
        // The file is gone, yet the click below still asks the desktop to open the path.
        QVERIFY(QFile::remove(path));
        testapp::BoxCatcher boxes;
        QTest::mouseClick(sheet->LabelPathSave(), Qt::LeftButton);
        // The empty label's request, the export's own and this click's.
        QCOMPARE(desktopServices->openRequests(), (QStringList{QString(), path, path}));
        QVERIFY(boxes.seen.empty()); // a missing file is the opened program's business
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QString());

        // A desktop that refuses the request: said in the status line, no box.
        desktopServices->setShellOpens(false);
        QTest::mouseClick(sheet->LabelPathSave(), Qt::LeftButton);
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QStringLiteral("The file \"%1\" could not be opened").arg(path));
        QVERIFY(boxes.seen.empty());
        desktopServices->setShellOpens(true);
        QTest::mouseClick(sheet->LabelPathSave(), Qt::LeftButton);
        // A later click that succeeds clears the message again.
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QString());
    }

    // The document properties name the company and the account and period the
    // rows were read for, even after the edits moved on; the sheet is as before.
    void workbookPropertiesNameWhatTheRowsAreFor()
    {
        // The company name goes into title, subject and keywords.
        dm->glNumeFirma = QStringLiteral("Morv Demo SRL");
        const QString before = inFolder(QStringLiteral("before.xlsx"));
        exportTo(before);
        const Workbook empty = readBack(before);
        QVERIFY2(empty.exitCode == 0, qPrintable(empty.output));
        // Before any search the properties name only the company, without account or period.
        QVERIFY2(empty.properties.startsWith(QStringLiteral(
                     "title='Fisa De Cont Analitic - Morv Demo SRL' subject='Morv Demo SRL' keywords='Morv Demo SRL' created=")),
                 qPrintable(empty.properties));

        searchMarch411();
        // The edits change after the search, but the properties must still name 411 and March.
        sheet->cxButtonEdit1()->setText(QStringLiteral("401"));
        sheet->cxDateEdit2()->setDate(QDate(2025, 6, 1));
        desktopServices->setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        const QString path = inFolder(QStringLiteral("named.xlsx"));
        // A second's margin, in case the stored creation time is cut to whole seconds.
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
        exportTo(path);
        const Workbook book = readBack(path);
        QVERIFY2(book.exitCode == 0, qPrintable(book.output));
        const QString expected = QStringLiteral(
            "title='Fisa De Cont Analitic 411 - Morv Demo SRL' "
            "subject='Morv Demo SRL, cont 411, perioada 01.03.2025 - 31.03.2025' "
            "keywords='Morv Demo SRL; 411; 01.03.2025; 31.03.2025' created=");
        QVERIFY2(book.properties.startsWith(expected), qPrintable(book.properties));
        // openpyxl gives the creation time in UTC without a zone.
        const QDateTime read = QDateTime::fromString(book.properties.mid(expected.size()), Qt::ISODate);
        QVERIFY2(read.isValid(), qPrintable(book.properties));
        // The time read has no zone, so it is rebuilt as UTC before being compared.
        const QDateTime created(read.date(), read.time(), Qt::UTC);
        QVERIFY(created >= started);
        QVERIFY(created <= QDateTime::currentDateTimeUtc());
        QCOMPARE(book.rows.size(), std::size_t(9));
    }

    void emptyGridWritesTheHeaderAlone()
    {
        const QString path = inFolder(QStringLiteral("empty.xlsx"));
        exportTo(path);
        const Workbook book = readBack(path);
        QVERIFY2(book.exitCode == 0, qPrintable(book.output));
        // Only the header row, with all 22 captions.
        QCOMPARE(book.rows.size(), std::size_t(1));
        QCOMPARE(book.rows[0].size(), qsizetype(22));
        QCOMPARE(book.rows[0].last(), QStringLiteral("b'user'"));
    }

    void workbookFollowsTheGridsState_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("sorted by a header click") << "sort";
        QTest::newRow("sorted descending and filtered") << "sort desc, filter";
        QTest::newRow("grouped, groups collapsed on screen") << "group";
        QTest::newRow("columns moved") << "move";
        QTest::newRow("all of it") << "sort desc, filter, group, move";
    }

    void workbookFollowsTheGridsState()
    {
        QFETCH(QString, change);
        searchMarch411();
        grid::GridView* g = sheet->cxGrid1();
        const grid::ViewState& view = g->viewState();
        // Model column indices in dataset field order: 1 is conta, 10 is valoare_db_lei and 21 is
        // the last field, captioned user.
        enum { Conta = 1, Explicatie = 4, NrDoc = 6, ValoareDbLei = 10, Emitent = 21 };
        if (change.contains(QLatin1String("sort"))) {
            // sortClick takes a visible index; the second click on the same header gives the
            // descending order the row name asks for.
            g->sortClick(view.visibleIndexOf(ValoareDbLei), Qt::NoModifier);
            if (change.contains(QLatin1String("desc")))
                g->sortClick(view.visibleIndexOf(ValoareDbLei), Qt::NoModifier);
        }
        if (change.contains(QLatin1String("filter")))
            g->setFilterText(Explicatie, QStringLiteral("fact"));
        if (change.contains(QLatin1String("group"))) {
            g->groupBy(Conta);
            // Collapsing affects the screen only; the file is expected to hold every row.
            g->collapseAll();
        }
        if (change.contains(QLatin1String("move"))) {
            // Two columns are moved to the front, changing the header order the file must follow.
            g->moveColumn(Emitent, 0);
            g->moveColumn(NrDoc, 1);
        }
        const QString path = inFolder(QStringLiteral("state.xlsx"));
        exportTo(path);
        const Workbook book = readBack(path);
        QVERIFY2(book.exitCode == 0, qPrintable(book.output));

        // The header is the grid's on screen, left to right.
        QStringList captions;
        // The expected header is the model's captions, in bold form.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            captions << QStringLiteral("b'%1'").arg(g->model()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(book.rows[0], captions);

        // The rows are the grid's with every group open.
        g->expandAll();
        QStringList expected, actual;
        for (int r = 0; r < view.rowCount(); ++r) {
            if (view.isGroupRow(r)) {
                // The group's text as the grid paints it, bold in the first cell.
                expected << QStringLiteral("[%1] group b'%2'").arg(view.groupRow(r).level).arg(g->model()->groupText(r));
            } else {
                const ledgertest::Row row{&sheet->dsFisaContAnalitic, view.datasetRow(r)};
                // A data row's level equals the number of group columns: 0 when not grouped, 1
                // when grouped by conta.
                expected << QStringLiteral("[%1] %2 %3").arg(view.groupColumns().size())
                                .arg(repr(row.text("conta")), repr(row.text("nr_doc")));
            }
        }
        for (std::size_t r = 1; r < book.rows.size(); ++r) {
            const QStringList& cells = book.rows[r];
            // In the file, a group row is recognised by a first cell starting with the bold
            // "conta: " text.
            if (cells[0].startsWith(QLatin1String("b'conta: "))) {
                actual << QStringLiteral("[%1] group %2").arg(book.levels[r]).arg(cells[0]);
            } else {
                // -1 when grouping removed the conta column from the file.
                const int conta = book.column(QStringLiteral("conta"));
                actual << QStringLiteral("[%1] %2 %3").arg(book.levels[r])
                              .arg(conta < 0 ? QStringLiteral("(grouped)") : cells[conta], cells[book.column("nr_doc")]);
            }
        }
        if (!view.groupColumns().empty()) {
            // Grouped by conta, the data rows no longer show it.
            for (QString& line : expected)
                if (!line.contains(QLatin1String("group")))
                    line.replace(QRegularExpression(QStringLiteral("'C00\\d' ")), QStringLiteral("(grouped) "));
        }
        QCOMPARE(actual, expected);
        // Guards against both lists being trivially short or empty.
        QVERIFY(expected.size() > 3);
    }
};

QTEST_MAIN(ExportHandlerTest)
#include "ExportHandlerTest.moc"
