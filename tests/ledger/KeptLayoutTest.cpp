// The account sheet's layout kept per operator and company: written when the
// sheet is hidden, brought back when a new sheet is shown for them; a file
// that cannot be used is passed over with a word in the status line; "Reset
// layout" brings back the design. No server is needed: nothing here searches.
#include "ModalBoxes.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "desktop/SystemDesktopServices.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "gridstate/ViewLayout.h"
#include "gridstate/ViewState.h"
#include "ledger/SheetLayout.h"
#include "ledger/AccountTotals.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ledger/TfrmConts_select.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// Drives a TfFisaContA_Morv sheet under Qt Test to check how its grid layout is kept in a file per
// operator and company. Each test gets a temporary home, a TdmCon naming operator and company, and
// recording desktop services whose roaming folder lies in that home. A test arranges the sheet,
// closes it to write the file, then makes it anew through reopen to read the file back. Between
// those steps tests damage or edit the file, trigger the reset action, or check file names and the
// permission bits that modeOf reads with stat, getting -1 when stat fails.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure, QVERIFY and QCOMPARE record it and return from this helper only; the caller carries
// on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs init before and cleanup after each private slot, so every test begins with a newly
// shown sheet on an empty temporary home.
class KeptLayoutTest : public QObject {
    Q_OBJECT

private:
    // The temporary directory and everything in it are removed when this pointer is reset in
    // cleanup.
    std::unique_ptr<QTemporaryDir> home;
    QString configFolder;
    std::unique_ptr<TdmCon> dm;
    std::unique_ptr<desktop::RecordingDesktopServices> desktopServices;
    // Held by value and passed by reference to every sheet, it lives as long as the test object.
    desktop::RecordingSaveFileDialog saveDialog;
    std::unique_ptr<TfFisaContA_Morv> sheet;

    // The picker factory throws, so any path in these tests that asks for the account picker fails
    // at once.
    void makeSheet(desktop::DesktopServices& services)
    {
        sheet = std::make_unique<TfFisaContA_Morv>(
            *dm, []() -> TfrmConts_select& { throw std::logic_error("no picker in the layout test"); }, services,
            saveDialog);
    }

    void showSheet()
    {
        sheet->show();
        // The test reads the grid only after the window has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
    }

    // A sheet made and shown anew, as at the next start of the program.
    void reopen()
    {
        // The old sheet is destroyed before the new one is made, so only one exists at a time.
        sheet.reset();
        makeSheet(*desktopServices);
        showSheet();
    }

    grid::GridView* grid() const { return sheet->cxGrid1(); }
    const grid::ViewState& view() const { return grid()->viewState(); }
    QJsonObject layoutNow() const { return grid::viewLayout(view()); }

    // qFatal ends the whole run, not only the current test, when the action is missing.
    QAction* action(const char* name) const
    {
        auto* found = sheet->findChild<QAction*>(QString::fromLatin1(name));
        if (!found)
            qFatal("the sheet has no action %s", name);
        return found;
    }

    // Searches columns by field name; an unknown field ends the run with qFatal.
    int column(const char* field) const
    {
        for (int id = 0; id < view().columnCount(); ++id)
            if (view().column(id).field == field)
                return id;
        qFatal("no column %s", field);
    }

    // The path depends on operator and company, so changing glUser changes the file the next sheet
    // looks for.
    QString layoutFile() const { return ledger::sheetLayoutPath(configFolder, dm->glUser, dm->glNumeFirma); }

    // What an operator arranges in a morning's work.
    void arrange()
    {
        // Each step changes a different part of the kept state: column order, a width, grouping,
        // sort direction, the totals view, a further sort, two actions and the window size.
        grid()->moveColumn(column("partener"), 0);
        grid()->applyView([this](grid::ViewState& s) { s.setColumnWidth(column("explicatie"), 412); });
        grid()->groupBy(column("conta"));
        grid()->sortClick(view().visibleIndexOf(column("data_doc")), Qt::NoModifier);
        grid()->sortClick(view().visibleIndexOf(column("data_doc")), Qt::NoModifier); // descending
        sheet->cxGrid1()->applyView(ledger::showAccountTotals); // the grouped view of the accounts
        grid()->sortClick(view().visibleIndexOf(column("nr_doc")), Qt::ShiftModifier);
        action("actAmountsInTwoDecimals")->trigger();
        action("actHideIdleAccounts")->trigger();
        sheet->resize(900, 700);
    }

    QJsonObject designedLayout()
    {
        // A second sheet, built and never shown, gives the view state these tests treat as the
        // design.
        TfFisaContA_Morv fresh(*dm, []() -> TfrmConts_select& { throw std::logic_error("no picker"); }, *desktopServices,
                               saveDialog);
        return grid::viewLayout(fresh.cxGrid1()->viewState());
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        // A configuration folder that does not exist yet, two levels down.
        configFolder = home->filePath(QStringLiteral("fresh/.config"));
        dm = std::make_unique<TdmCon>();
        dm->glUser = QStringLiteral("ana");
        // The company name holds a path separator and "..", and the tests check that the layout
        // file still lands directly in the configuration folder.
        dm->glNumeFirma = QStringLiteral("Firma Demo/../SRL");
        desktopServices = std::make_unique<desktop::RecordingDesktopServices>();
        // Roaming data goes to configFolder, which the tests expect the first close to create with
        // private modes.
        desktopServices->setRoamingAppDataFolder(configFolder);
        makeSheet(*desktopServices);
        showSheet();
    }

    void cleanup()
    {
        // The sheet was built on dm, the services and the dialog, so it goes first. home goes
        // last, removing the whole temporary tree.
        sheet.reset();
        desktopServices.reset();
        dm.reset();
        home.reset();
    }

    void layoutComesBackAtTheNextStart()
    {
        // Nothing has been written yet: the configuration folder does not exist before the first
        // close.
        QVERIFY(!QFileInfo::exists(configFolder));
        const QJsonObject designed = layoutNow();
        const QSize designedSize = sheet->size();
        arrange();
        const QJsonObject arranged = layoutNow();
        QVERIFY(arranged != designed);
        testapp::BoxCatcher boxes;
        // Closing the sheet writes its layout file. BoxCatcher records any modal box shown, and
        // none may appear.
        sheet->close();

        // Private: the folders made 0700, the file 0600.
        QVERIFY(QFileInfo::exists(layoutFile()));
        QCOMPARE(modeOf(layoutFile()), 0600);
        QCOMPARE(modeOf(configFolder), 0700);
        // The parent folder, also new, was created by the same write and must be 0700 too.
        QCOMPARE(modeOf(QFileInfo(configFolder).path()), 0700);

        reopen();
        QVERIFY(boxes.seen.empty());
        // After reopening, the whole layout matches, and each arranged item is then checked by
        // itself, including the header's actual section width and the window size.
        QCOMPARE(layoutNow(), arranged);
        QCOMPARE(view().groupColumns(), std::vector<int>{column("conta")});
        QCOMPARE(view().visibleColumn(0), column("partener"));
        QCOMPARE(view().columnWidth(column("explicatie")), 412);
        QCOMPARE(grid()->header()->sectionSize(view().visibleIndexOf(column("explicatie"))), 412);
        QVERIFY(view().footerVisible());
        QCOMPARE(view().summaries(column("sold_final_lei")),
                 (std::vector<grid::SummaryKind>{grid::SummaryKind::First, grid::SummaryKind::Last}));
        QVERIFY(view().amountsInTwoDecimals());
        QVERIFY(action("actAmountsInTwoDecimals")->isChecked());
        QVERIFY(action("actHideIdleAccounts")->isChecked());
        QVERIFY(view().hasRowExclusion());
        QCOMPARE(sheet->size(), QSize(900, 700));
        // An empty status line shows the file was used without complaint.
        QVERIFY(sheet->StatusBar1()->currentMessage().isEmpty());

        // Another operator of the company starts from the design.
        sheet->close();
        // Another operator means another file name, not yet written, so the design and its window
        // size come back.
        dm->glUser = QStringLiteral("ion");
        reopen();
        QCOMPARE(layoutNow(), designed);
        QCOMPARE(sheet->size(), designedSize);
        QVERIFY(!action("actHideIdleAccounts")->isChecked());
    }

    void unusableFileIsPassedOver_data()
    {
        // Each row names one way of damaging the file and a phrase the status line must contain.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("garbage") << "garbage" << "it is not a layout file";
        QTest::newRow("truncated") << "truncated" << "it is not a layout file";
        QTest::newRow("empty") << "empty" << "it is not a layout file";
        QTest::newRow("another program's JSON") << "foreign" << "it is not a layout file of this program";
        QTest::newRow("another version") << "version" << "another version of the program";
        QTest::newRow("window size out of range") << "window" << "window size is out of range";
        QTest::newRow("a width of the wrong type") << "width" << "column width is not as written";
        QTest::newRow("a summary kind unheard of") << "summary" << "summaries is not as written";
    }

    void unusableFileIsPassedOver()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        arrange();
        sheet->close();
        const QByteArray good = readAll(layoutFile());
        // The good file is parsed so that single fields can be altered while the rest stays valid.
        QJsonObject file = QJsonDocument::fromJson(good).object();
        QJsonObject view = file.value(QStringLiteral("view")).toObject();
        QByteArray bad;
        if (damage == "garbage")
            bad = QByteArray("\x89PNG\r\n\x1a\n\0\0 not a layout", 24);
        else if (damage == "truncated")
            bad = good.left(good.size() / 2);
        else if (damage == "foreign")
            bad = R"({"company": "Demo", "username": "ana"})";
        else if (damage == "version") {
            // Everything valid except the version.
            file[QStringLiteral("version")] = 2;
            bad = QJsonDocument(file).toJson();
        } else if (damage == "window") {
            // A negative window width.
            file[QStringLiteral("window")] = QJsonObject{{QStringLiteral("width"), -5}, {QStringLiteral("height"), 600}};
            bad = QJsonDocument(file).toJson();
        } else if (damage == "width" || damage == "summary") {
            if (damage == "width") {
                QJsonArray columns = view.value(QStringLiteral("columns")).toArray();
                QJsonObject first = columns[0].toObject();
                // Text where a number was written.
                first[QStringLiteral("width")] = QStringLiteral("wide");
                columns[0] = first;
                view[QStringLiteral("columns")] = columns;
            } else {
                // Summary kind 99, which the sheet does not know.
                view[QStringLiteral("summaries")] = QJsonObject{{QStringLiteral("sold_final"), QJsonArray{99}}};
            }
            file[QStringLiteral("view")] = view;
            bad = QJsonDocument(file).toJson();
        }
        // The damaged bytes replace the file the close has just written.
        writeAll(layoutFile(), bad);

        testapp::BoxCatcher boxes;
        reopen();
        QVERIFY(boxes.seen.empty());
        // The design is shown in full: nothing from the damaged file is applied, not even the
        // actions.
        QCOMPARE(layoutNow(), designedLayout());
        QVERIFY(!action("actHideIdleAccounts")->isChecked());
        const QString status = sheet->StatusBar1()->currentMessage();
        // The problem appears in the status line with the prefix shown, never as a modal box.
        QVERIFY2(status.startsWith(QStringLiteral("The saved layout was not used: ")), qPrintable(status));
        QVERIFY2(status.contains(said), qPrintable(status));
        // Closing writes a good file over the bad one.
        sheet->close();
        // The rewritten file loads with a non-empty view.
        QVERIFY(!ledger::loadSheetLayout(layoutFile()).view.isEmpty());
    }

    void unknownColumnsAreLeftOut()
    {
        arrange();
        const QJsonObject arranged = layoutNow();
        sheet->close();
        QJsonObject file = QJsonDocument::fromJson(readAll(layoutFile())).object();
        QJsonObject view = file.value(QStringLiteral("view")).toObject();
        QJsonArray columns = view.value(QStringLiteral("columns")).toArray();
        // An unknown column is put second in the column list, and an unknown field second in the
        // grouping.
        columns.insert(1, QJsonObject{{QStringLiteral("field"), QStringLiteral("cod_fiscal")}, {QStringLiteral("width"), 120}});
        view[QStringLiteral("columns")] = columns;
        view[QStringLiteral("grouping")] = QJsonArray{QStringLiteral("conta"), QStringLiteral("regiune")};
        file[QStringLiteral("view")] = view;
        writeAll(layoutFile(), QJsonDocument(file).toJson());

        reopen();
        // The rest of the file still applies, so the layout equals the arranged one.
        QCOMPARE(layoutNow(), arranged);
        // The names left out are listed in the status line, in the order they were found.
        QCOMPARE(sheet->StatusBar1()->currentMessage(),
                 QStringLiteral("The saved layout names columns this sheet does not have; they were left out: cod_fiscal, regiune"));
    }

    void resetBringsBackTheDesign()
    {
        const QSize designedSize = sheet->size();
        const QJsonObject designed = layoutNow();
        arrange();
        sheet->close();
        reopen();
        QVERIFY(layoutNow() != designed);
        // Reset applies the design, clears both actions and the row exclusion, restores the window
        // size and removes the file.
        action("actResetLayout")->trigger();
        QCOMPARE(layoutNow(), designed);
        QCOMPARE(sheet->size(), designedSize);
        QVERIFY(!action("actAmountsInTwoDecimals")->isChecked());
        QVERIFY(!action("actHideIdleAccounts")->isChecked());
        QVERIFY(!view().hasRowExclusion());
        QVERIFY(!QFileInfo::exists(layoutFile()));
        // The next start shows the design too.
        sheet->close();
        // With no file left, the next sheet shows the design.
        reopen();
        QCOMPARE(layoutNow(), designed);
    }

    void nothingIsKeptWithoutAnOperator()
    {
        sheet->close();
        // The folder is removed so that any write would have to create it again.
        QVERIFY(QDir(configFolder).removeRecursively());
        // With an empty operator name, arranging and closing must write nothing and create no
        // folder.
        dm->glUser.clear();
        reopen();
        arrange();
        sheet->close();
        QVERIFY(!QFileInfo::exists(configFolder));
    }

    void fileNamesAreSafeForAnyText()
    {
        const QString folder = home->path();
        // A name is a fixed prefix and 32 lowercase hex digits, so no character of operator or
        // company reaches the path.
        const QRegularExpression plain(QStringLiteral("^fFisaContA_Morv-[0-9a-f]{32}\\.json$"));
        QStringList names;
        // The pairs include path tricks, characters not allowed in file names, empty text and
        // non-ASCII. ab + c against a + bc checks that the pair is not simply run together.
        for (const auto& [user, company] : std::initializer_list<std::pair<QString, QString>>{
                 {"ana", "Demo"}, {"../../etc", "passwd"}, {"ana", "a/b\\c:*?\"<>|"}, {"ab", "c"}, {"a", "bc"},
                 {"", ""}, {QString::fromUtf8("Ștefan"), QString::fromUtf8("Firmă 漢字")}}) {
            const QString path = ledger::sheetLayoutPath(folder, user, company);
            // Each path stays directly in the folder given.
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
            QVERIFY2(plain.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
            names << path;
        }
        names.removeDuplicates();
        // All seven pairs give distinct names.
        QCOMPARE(names.size(), 7);
    }

    // The real desktop services on an account that never ran a desktop
    // program: no ~/.config yet.
    void freshHomeGetsAPrivateConfigFolder()
    {
        sheet.reset();
        // HOME points at a new empty folder and XDG_CONFIG_HOME is unset, so SystemDesktopServices
        // must use HOME/.config and create it.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString freshHome = home->filePath(QStringLiteral("home/ana"));
        QVERIFY(QDir().mkpath(freshHome));
        qputenv("HOME", QFile::encodeName(freshHome));
        qunsetenv("XDG_CONFIG_HOME");
        desktop::SystemDesktopServices system;
        makeSheet(system);
        showSheet();
        arrange();
        sheet->close();
        const QString config = freshHome + QStringLiteral("/.config");
        // The folder that did not exist is created 0700, and the file 0600.
        QCOMPARE(modeOf(config), 0700);
        const QString file = ledger::sheetLayoutPath(config, dm->glUser, dm->glNumeFirma);
        QCOMPARE(modeOf(file), 0600);
        sheet.reset();
        // A second sheet on the same services reads the kept file back, as the two-decimals
        // setting shows.
        makeSheet(system);
        showSheet();
        QVERIFY(view().amountsInTwoDecimals());
        sheet.reset();
        // The environment is put back; an XDG_CONFIG_HOME that was unset before stays unset.
        qputenv("HOME", oldHome);
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
};

// Builds a main that creates a QApplication and runs every private slot of KeptLayoutTest.
QTEST_MAIN(KeptLayoutTest)
#include "KeptLayoutTest.moc"
