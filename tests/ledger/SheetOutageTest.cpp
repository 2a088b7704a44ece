// The account sheet while the company server holds a search up, stops
// answering or goes away: the window keeps running its event loop, takes no
// other input, and Esc gives control back with the previous rows kept. The
// test starts servers of its own, since it stops and pauses them.
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "PgFixture.h"
#include "SheetFixture.h"
#include "TestEnvironment.h"

#include "data/TdmCon.h"
#include "db/Connection.h"
#include "grid/GridView.h"
#include "grid/NavigatorBar.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ledger/TfrmConts_select.h"
#include "ui/Translations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A file or folder of the checkout.
QString sourcePath(const char* relative)
{
    // The checkout's root comes from WMORV_SOURCE_DIR, which must be set, and the relative path
    // follows one slash, so "server/schema" becomes the root, a slash and "server/schema".
    return QString::fromStdString(testsupport::requiredEnvironment("WMORV_SOURCE_DIR")) + QLatin1Char('/')
           + QLatin1String(relative);
}

// Things done while the click's handler runs: `ms` after the click, or after
// the ledger read has begun (the period row is written before it).
struct At {
    // The delay in milliseconds: from the click, or, when fromRead is set, from the moment the
    // ledger dataset is first seen reading.
    int ms;
    std::function<void()> action;
    bool fromRead = false;
};

} // namespace

// Every test starts in init with one opening row and two March movements of C001, so a search that
// is not stopped shows three rows; the servers are started once in initTestCase and serve all the
// tests.
class SheetOutageTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    // Holds the password file and the cluster folder "pg"; it lives as long as the test object,
    // since the servers started in it run across every test.
    QTemporaryDir state_;

    void fixtureCommand(const QStringList& args)
    {
        // QProcess::execute blocks until the fixture script ends, and any exit code but 0 fails
        // the test.
        QCOMPARE(QProcess::execute(QStringLiteral("bash"), QStringList{sourcePath("tests/support/pg_fixture.sh")} + args), 0);
    }

    // down, up, pause or resume the TLS cluster, where the company databases are.
    void server(const char* action)
    {
        // For example, server("pause") runs the script with: server, the state's pg folder, tls,
        // pause.
        fixtureCommand({QStringLiteral("server"), state_.filePath(QStringLiteral("pg")), QStringLiteral("tls"),
                        QString::fromLatin1(action)});
    }

    QStringList gridLines() const
    {
        // Each visible row, in the view's order, is mapped to its dataset row, and its column
        // values are joined with '|', so two calls can be compared to show the rows were kept
        // unchanged.
        const grid::ViewState& view = sheet->cxGrid1()->viewState();
        QStringList lines;
        for (int r = 0; r < view.rowCount(); ++r) {
            const int row = view.datasetRow(r);
            QStringList cells;
            for (int id = 0; id < view.columnCount(); ++id)
                cells << QString::fromStdString(db::Dataset::displayText(grid::toValue(view.columnValue(row, id))));
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    // Clicks "Cauta" with the actions scheduled; the time until the handler returned.
    qint64 search(const std::vector<At>& actions = {})
    {
        // Shared with the polls of whenReading: cleared once the click returns, so a poll left
        // over from this search stops rescheduling instead of firing during a later one.
        auto running = std::make_shared<bool>(true);
        for (const At& a : actions) {
            if (a.fromRead)
                whenReading(running, a.ms, a.action);
            else
                QTimer::singleShot(a.ms, sheet.get(), a.action);
        }
        QElapsedTimer clock;
        clock.start();
        // mouseClick returns only when the click handler does; the scheduled timers fire inside
        // the handler's own event loop while it waits on the server.
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        *running = false;
        return clock.elapsed();
    }

    // Polls every 20 ms until the ledger dataset reports reading, then schedules the action `ms`
    // later; once `running` is false the polling ends, though an action already scheduled still
    // fires.
    void whenReading(std::shared_ptr<bool> running, int ms, std::function<void()> action)
    {
        QTimer::singleShot(20, sheet.get(), [this, running, ms, action] {
            if (!*running)
                return;
            if (sheet->dsFisaContAnalitic.reading())
                QTimer::singleShot(ms, sheet.get(), action);
            else
                whenReading(running, ms, action);
        });
    }

    // Esc goes to the account edit box, the one a user types into.
    void pressEsc() { QTest::keyClick(sheet->cxButtonEdit1(), Qt::Key_Escape); }

    // A session of the test's own that holds the ledger's documents locked
    // until rollback: every read of the ledger waits for it.
    std::unique_ptr<db::Connection> lockDocuments()
    {
        // A session of its own: the sheet's connection is kept out of the lock.
        auto locker = std::make_unique<db::Connection>("locker");
        company->configureAsAdministrator(*locker);
        locker->exec("begin");
        // An access exclusive lock blocks every other session's reads of doc until this
        // transaction ends, so the sheet's read waits as long as the returned connection holds it.
        locker->exec("lock table doc in access exclusive mode");
        return locker;
    }

private slots:
    void initTestCase()
    {
        // The operator here reads the stop messages in Romanian; the grid's
        // own texts stay English.
        const QStringList romanian = {QStringLiteral("db"), QStringLiteral("ledger")};
        // The returned count must equal the number of names, here 2, so both the db and ledger
        // texts load in Romanian.
        QCOMPARE(ui::installTranslations(QLocale(QStringLiteral("ro_RO")), romanian), int(romanian.size()));
        QVERIFY(state_.isValid());
        const QString password = state_.filePath(QStringLiteral("password"));
        QFile pw(password);
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("outage-test-password\n");
        pw.close();
        pw.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QDir(state_.path()).mkdir(QStringLiteral("pg"));
        // The state folder is made readable and searchable by group and others, and writable by
        // its owner only.
        QFile::setPermissions(state_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                 | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        fixtureCommand({QStringLiteral("start"), state_.filePath(QStringLiteral("pg")), password,
                        sourcePath("server/schema")});
        // Points at the fixture's env file under pg, set only after the cluster has started.
        qputenv("WMORV_PG_FIXTURE", state_.filePath(QStringLiteral("pg/fixture.env")).toLocal8Bit());
    }

    void cleanupTestCase() { fixtureCommand({QStringLiteral("stop"), state_.filePath(QStringLiteral("pg"))}); }

    void init()
    {
        makeSheet();
        showSheet();
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
    }

    void cleanup() { releaseSheet(); }

    void heldUpReadIsStoppedByEscAndTakesNoOtherInput()
    {
        testapp::BoxCatcher boxes;
        // A first search with no lock gives the three rows kept as `before`.
        search();
        QVERIFY(boxes.seen.empty());
        const QStringList before = gridLines();
        QCOMPARE(before.size(), 3);

        auto locker = lockDocuments();
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        // Counting ticks shows the event loop kept turning while the read waited.
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start();
        int periodReads = 0;
        // The bool adds one for each open or refresh of the period dataset, so the count tells how
        // many searches actually reached the server.
        const int w = dm->dsDataList.subscribe([&periodReads](db::Dataset::Event e, int) {
            periodReads += e == db::Dataset::Event::Opened || e == db::Dataset::Event::Refreshed;
        });
        QString navigatorWhileWaiting;
        bool stopButtonShown = false;
        qint64 escAt = 0;
        QElapsedTimer clock;
        clock.start();
        // Both actions count from the start of the read: the checks and clicks at 300 ms, Esc at
        // 600 ms, while the lock still holds the read.
        const qint64 took = search({
            {300,
             [&] {
                 navigatorWhileWaiting = sheet->cxGrid1()->navigator()->infoText();
                 stopButtonShown = sheet->btnStop()->isVisible();
                 // None of these may start anything while the read runs.
                 QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
                 QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
                 QTest::mouseClick(sheet->cxButton1(), Qt::LeftButton);
                 QTest::mouseClick(sheet->cxButton2(), Qt::LeftButton);
             },
             true},
            {600,
             [&] {
                 escAt = clock.elapsed();
                 pressEsc();
             },
             true},
        });
        ticker.stop();
        dm->dsDataList.unsubscribe(w);

        // At 10 ms a tick, 600 ms of waiting gives about 60; 20 leaves room for a slow machine.
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks))); // ~60 at 10 ms in 600 ms of waiting
        QCOMPARE(navigatorWhileWaiting, QStringLiteral("Se citesc randurile... 0"));
        QVERIFY(stopButtonShown);
        QVERIFY(!sheet->btnStop()->isVisible());
        // Time from Esc to the handler's return, to show the stop is prompt.
        QVERIFY2(took - escAt < 1500, qPrintable(QString::number(took - escAt)));
        // A stop the operator asked for: a status line, no box to dismiss.
        QVERIFY(boxes.seen.empty());
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QStringLiteral("Cautarea a fost oprita."));
        QCOMPARE(gridLines(), before);
        QVERIFY(sheet->cxGrid1()->navigator()->infoText().startsWith(QStringLiteral("Record 1 of 3")));
        // Exactly one period read: the extra Cauta click during the wait started no second search.
        QCOMPARE(periodReads, 1);
        QVERIFY(sheet->isVisible());
        QVERIFY(saveDialog->calls.empty());
        QCOMPARE(sheet->cxDateEdit1()->date(), std::optional<QDate>(QDate(2025, 3, 1)));
        QCOMPARE(sheet->cxDateEdit2()->date(), std::optional<QDate>(QDate(2025, 3, 31)));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        locker->exec("rollback");
        // After the rollback a fourth line is added, so four rows on the next search show a fresh
        // read on the same connection.
        ledgertest::LedgerData(*company).line({.date = "2025-03-21", .nr = "3", .conta = "C001", .valoare = "1"});
        search();
        QVERIFY(boxes.seen.empty());
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QString()); // the next search clears the line
        QCOMPARE(gridLines().size(), 4);
    }

    void pausedServerIsLeftWhileConnecting()
    {
        testapp::BoxCatcher boxes;
        search();
        const QStringList before = gridLines();
        server("pause");
        // A plain timer from the click, not fromRead: against a paused server no read begins, the
        // search hangs while connecting.
        const qint64 took = search({{1000, [this] { pressEsc(); }}});
        server("resume");
        QVERIFY2(took < 4000, qPrintable(QString::number(took)));
        // A stop the operator asked for: a status line, no box to dismiss.
        QVERIFY(boxes.seen.empty());
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QStringLiteral("Cautarea a fost oprita."));
        QCOMPARE(gridLines(), before);
        search();
        QVERIFY(boxes.seen.empty());
        // After resume, the same three rows come back, so leaving the connect left nothing broken.
        QCOMPARE(gridLines(), before);
    }

    void pausedBackendIsDroppedWhenItDoesNotAnswerTheCancel()
    {
        testapp::BoxCatcher boxes;
        search();
        const QStringList before = gridLines();
        auto locker = lockDocuments();
        int backend = 0;
        qint64 escAt = 0;
        QElapsedTimer clock;
        clock.start();
        const qint64 took = search({
            {400,
             [&] {
                 // The server process behind the sheet's connection is stopped with SIGSTOP, so it
                 // can answer neither the read nor a cancel request.
                 backend = dm->conUlv.backendPid();
                 if (backend > 0)
                     kill(backend, SIGSTOP);
             },
             true},
            {700,
             [&] {
                 escAt = clock.elapsed();
                 pressEsc();
             },
             true},
        });
        QVERIFY(backend > 0);
        // Resumed after the search so the server process is not left frozen.
        kill(backend, SIGCONT);
        QVERIFY2(took - escAt < 3000, qPrintable(QString::number(took - escAt)));
        // A stop the operator asked for: a status line, no box to dismiss.
        QVERIFY(boxes.seen.empty());
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QStringLiteral("Cautarea a fost oprita."));
        QCOMPARE(gridLines(), before);
        // With no answer to the cancel, the connection is dropped instead of waited on.
        QVERIFY(!dm->conUlv.connected());

        locker->exec("rollback");
        search();
        QVERIFY(boxes.seen.empty());
        QCOMPARE(gridLines(), before);
    }

    void serverStoppedDuringAReadGivesAClearError()
    {
        testapp::BoxCatcher boxes;
        search();
        auto locker = lockDocuments();
        // The server goes down 300 ms into the read, while the lock holds it up.
        search({{300, [this] { server("down"); }, true}});
        server("up");
        // Unlike a stop asked for by Esc, a lost server shows one box, with the server's text.
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QVERIFY2(boxes.seen[0].text.contains(QStringLiteral("terminating connection")), qPrintable(boxes.seen[0].text));
        // Nothing half-shown: the ledger failed, its grid is empty.
        QVERIFY(!sheet->dsFisaContAnalitic.active());
        QCOMPARE(sheet->cxGrid1()->viewState().rowCount(), 0);

        // Still one box, and three rows: the next search reconnects to the restarted server.
        search();
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(gridLines().size(), 3);
    }

    void pickerListHeldUpIsStoppedAndThePickerStillOpens()
    {
        testapp::BoxCatcher boxes;
        auto locker = std::make_unique<db::Connection>("locker");
        company->configureAsAdministrator(*locker);
        locker->exec("begin");
        // Locking conts holds up the picker's account list instead of the ledger.
        locker->exec("lock table conts in access exclusive mode");
        QTimer::singleShot(300, picker.get(), [this] { QTest::keyClick(picker.get(), Qt::Key_Escape); });
        // Once the error box has been answered, the operator closes the picker.
        QTimer closer;
        closer.setInterval(50);
        // Closes the picker only once the error box was seen, the picker is shown and the
        // connection is idle again.
        connect(&closer, &QTimer::timeout, picker.get(), [&] {
            if (!boxes.seen.empty() && picker->isVisible() && !dm->conUlv.busy())
                picker->reject();
        });
        closer.start();
        QCOMPARE(picker->exec(), int(QDialog::Rejected));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        // In the picker a stop is told by a box, not a status line.
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Operatia a fost oprita."));
        QVERIFY(!picker->dsConts.active());
        closer.stop();

        locker->exec("rollback");
        // An account in conts so that the picker's list, read again, is not empty.
        company->exec("insert into conts (conts, den_conts) values ('411', 'Clienti')");
        // cxButton1 accepts the picker 300 ms after it opens; the box count stays 1.
        QTimer::singleShot(300, picker.get(), [this] { picker->cxButton1()->click(); });
        QCOMPARE(picker->exec(), int(QDialog::Accepted));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QVERIFY(picker->dsConts.recordCount() > 0);
    }

    void exportOfALargeGridIsStoppedWithNothingWritten()
    {
        // g % 28 spreads the 30000 lines over March 1 to March 28, inside the searched month.
        company->exec("insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr,"
                      " valoare, curs, valoare_lei, explicatie)"
                      " select d, d, 'FACT', g::text, '411', 'C001', 'RON', 'DB', 1, 1, 1, 'FACT ' || g"
                      " from generate_series(1, 30000) g, lateral (select date '2025-03-01' + g % 28 as d) day");
        testapp::BoxCatcher boxes;
        search();
        // More than 30000: the inserted lines plus the opening row and two movements from init.
        QVERIFY(gridLines().size() > 30000);

        const QString path = state_.filePath(QStringLiteral("FisaContAnalitic.xlsx"));
        QFile existing(path);
        // An existing file at the chosen path, to prove a stopped export leaves it as it was.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an earlier export");
        existing.close();
        saveDialog->answer = path;
        QStringList messages;
        // On the first non-empty status message, Esc is queued with a zero delay, so it runs
        // inside the export's own event loop after the writing has begun.
        connect(sheet->StatusBar1(), &QStatusBar::messageChanged, sheet.get(), [&messages, this](const QString& m) {
            if (messages.isEmpty() && !m.isEmpty())
                QTimer::singleShot(0, sheet.get(), [this] { pressEsc(); });
            messages << m;
        });
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);

        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages.first().startsWith(QStringLiteral("Se scriu randurile... ")), qPrintable(messages.first()));
        // A stop asked for is said in the status line, as a stopped search is.
        QCOMPARE(boxes.seen.size(), std::size_t(0));
        QCOMPARE(sheet->StatusBar1()->currentMessage(), QStringLiteral("Exportul a fost oprit; fisierul nu a fost scris."));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("an earlier export"));
        // No leftover file: the patterns also catch hidden names and names with xlsx inside, and
        // only the earlier export remains.
        QCOMPARE(QDir(state_.path()).entryList({QStringLiteral("*.xlsx*"), QStringLiteral(".*xlsx*")},
                                               QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("FisaContAnalitic.xlsx")});
        QVERIFY(desktopServices->openRequests().isEmpty());
        // The saved-path label stays empty and nothing is opened for a file not written.
        QCOMPARE(sheet->LabelPathSave()->text(), QString());
        QVERIFY(sheet->cxGrid1()->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs initTestCase, then init, each test and cleanup in
// turn, and cleanupTestCase last.
QTEST_MAIN(SheetOutageTest)
#include "SheetOutageTest.moc"
