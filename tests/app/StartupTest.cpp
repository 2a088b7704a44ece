// Start-up: the six single instances in their order and released in
// reverse, owned by the main window, nothing opened; the exit codes of a
// normal end and of an error escaping start-up; the application object.
#include "ModalBoxes.h"
#include "TestEnvironment.h"

#include "app/AppInstances.h"
#include "app/Startup.h"
#include "app/TfMenuMorv.h"
#include "app/ApplicationName.h"
#include "ui/ErrorDisplay.h"
#include "data/TdmCon.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ledger/TfrmConta_select.h"
#include "ledger/TfrmConts_select.h"
#include "login/TfrmLogin.h"

#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

using Log = QStringList;

// Reads the environment variable named by `name` through testsupport::requiredEnvironment and
// turns its value into a QString, used here for the built program and the password file.
QString testPath(const char* name)
{
    return QString::fromStdString(testsupport::requiredEnvironment(name));
}

// A data module that says when it goes.
class LoggedTdmCon : public TdmCon {
public:
    explicit LoggedTdmCon(Log& log) : log_(log) {}
    // Runs when AppInstances destroys the data module, which is how dmCon's place in the release
    // order reaches the log; the log must outlive this object.
    ~LoggedTdmCon() override { log_ << "release dmCon"; }

private:
    Log& log_;
};

// Logs the creation at once and logs the release from the window's destroyed signal. The log is
// captured by reference, so it must outlive the window, while the name is copied because callers
// pass temporaries.
template <typename W>
std::unique_ptr<W> logged(std::unique_ptr<W> window, const QString& name, Log& log)
{
    log << "create " + name;
    QObject::connect(window.get(), &QObject::destroyed, [&log, name] { log << "release " + name; });
    return window;
}

// The program's own factories, each recording what it made and when that goes.
app::InstanceFactories loggedFactories(Log& log)
{
    // Each wrapper below copies `real` by value, so the program's factories stay callable after
    // this function returns; only the log is shared by reference.
    const app::InstanceFactories real = app::programFactories();
    app::InstanceFactories f;
    f.fMenuMorv = [=, &log](const app::Instances& all) { return logged(real.fMenuMorv(all), "fMenuMorv", log); };
    f.frmLogin = [=, &log](QWidget* o, const app::Instances& all) { return logged(real.frmLogin(o, all), "frmLogin", log); };
    // The data module is not taken from the program's factory: a LoggedTdmCon is made instead, so
    // that its destructor can record the release.
    f.dmCon = [&log](const app::Instances&) -> std::unique_ptr<TdmCon> {
        log << "create dmCon";
        return std::make_unique<LoggedTdmCon>(log);
    };
    f.fFisaContA_Morv = [=, &log](QWidget* o, const app::Instances& all) {
        return logged(real.fFisaContA_Morv(o, all), "fFisaContA_Morv", log);
    };
    f.frmConts_select = [=, &log](QWidget* o, const app::Instances& all) {
        return logged(real.frmConts_select(o, all), "frmConts_select", log);
    };
    f.frmConta_select = [=, &log](QWidget* o, const app::Instances& all) {
        return logged(real.frmConta_select(o, all), "frmConta_select", log);
    };
    return f;
}

// The release list is the creation list reversed; the tests compare the whole log with these, so
// any change in order fails them.
const Log creation = {"create fMenuMorv",       "create frmLogin",        "create dmCon",
                      "create fFisaContA_Morv", "create frmConts_select", "create frmConta_select"};
const Log release = {"release frmConta_select", "release frmConts_select", "release fFisaContA_Morv",
                     "release dmCon",           "release frmLogin",        "release fMenuMorv"};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void instancesAreCreatedInOrderAndReleasedInReverse()
    {
        Log log;
        {
            // Construction runs all six factories; the log is cleared so that only the releases
            // made when the inner scope ends are compared afterwards.
            app::AppInstances instances(loggedFactories(log));
            QCOMPARE(log, creation);
            log.clear();
        }
        QCOMPARE(log, release);
    }

    void aFailedCreationReleasesWhatWasMade()
    {
        Log log;
        auto factories = loggedFactories(log);
        // The fourth factory throws, so the expected log has the three instances made before it
        // released in reverse, and the last two never created.
        factories.fFisaContA_Morv = [](QWidget*, const app::Instances&) -> std::unique_ptr<TfFisaContA_Morv> {
            throw std::runtime_error("no sheet");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, app::AppInstances{factories});
        QCOMPARE(log, (Log{"create fMenuMorv", "create frmLogin", "create dmCon", "release dmCon", "release frmLogin",
                           "release fMenuMorv"}));
    }

    void windowsAreOwnedByTheMainWindowAndHidden()
    {
        // The program's real factories, with no logging, for checking ownership, names and
        // visibility.
        app::AppInstances instances(app::programFactories());
        const app::Instances& all = instances.instances();
        QWidget* main = all.fMenuMorv;
        QVERIFY(main->isWindow());
        QCOMPARE(main->parentWidget(), nullptr);
        QCOMPARE(main->objectName(), QStringLiteral("fMenuMorv"));
        const std::pair<QWidget*, const char*> owned[] = {
            {all.frmLogin, "frmLogin"},
            {all.fFisaContA_Morv, "fFisaContA_Morv"},
            {all.frmConts_select, "frmConts_select"},
            {all.frmConta_select, "frmConta_select"},
        };
        // Each owned window is still a top-level window (isWindow) yet has the main window as its
        // parent, with its name as both object name and title, and is hidden after start-up.
        for (const auto& [window, name] : owned) {
            QVERIFY2(window->isWindow(), name);
            QCOMPARE(window->parentWidget(), main);
            QCOMPARE(window->objectName(), QString::fromLatin1(name));
            QCOMPARE(window->windowTitle(), QString::fromLatin1(name));
            QVERIFY2(!window->isVisible(), name);
        }

        // Shown, an owned window is a secondary window of the main one: no
        // task-bar entry of its own, kept in front of it.
        main->show();
        // The owned window must be exposed before its window handle's transient parent can be
        // compared with the main window's handle.
        all.fFisaContA_Morv->show();
        QVERIFY(QTest::qWaitForWindowExposed(all.fFisaContA_Morv));
        QCOMPARE(all.fFisaContA_Morv->windowHandle()->transientParent(), main->windowHandle());
        QCOMPARE(main->windowHandle()->transientParent(), nullptr);
    }

    void startUpOpensNothing()
    {
        app::AppInstances instances(app::programFactories());
        const TdmCon& dm = *instances.instances().dmCon;
        // Start-up must leave every connection unconnected and every query inactive; each failure
        // names the offending object.
        for (const db::Connection* con : {&dm.conUlv, &dm.conUlvMob, &dm.conUlvGen})
            QVERIFY2(!con->connected(), con->name().c_str());
        for (const db::Query* q : {&dm.dsEmitent, &dm.dsAplicatieMob, &dm.dsAplicatieMobEmitent, &dm.dsEu,
                                   &dm.dsDataList, &dm.dsOauth2Emitent})
            QVERIFY2(!q->active(), q->name().c_str());
    }

    void placeholderSignInGivesRejectedWhenClosed()
    {
        app::AppInstances instances(app::programFactories());
        QDialog* login = instances.instances().frmLogin;
        // The zero-delay timer fires only once exec() runs its own event loop, so the dialog is
        // closed from inside exec(), which then returns Rejected.
        QTimer::singleShot(0, login, [login] { login->close(); });
        QCOMPARE(login->exec(), int(QDialog::Rejected));
    }

    void normalEndExitsWithZeroAndReleasesAll()
    {
        Log log;
        // Closing the main window ends the program even while another
        // window is open.
        QTimer::singleShot(0, [] {
            // This runs once runStartup reaches its event loop. The main window is found by its
            // type, the sheet window is shown, and then the main window alone is closed; the exit
            // code must still be 0 with every instance made and released.
            TfMenuMorv* main = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<TfMenuMorv*>(w))
                    main = m;
            QVERIFY(main && main->isVisible());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "fFisaContA_Morv")
                    w->show();
            main->close();
        });
        QCOMPARE(app::runStartup(loggedFactories(log)), 0);
        QCOMPARE(log, creation + release);
    }

    void errorEscapingStartUpExitsWithOne()
    {
        auto factories = app::programFactories();
        // The fifth factory throws. runStartup must turn this into exactly one critical box and
        // exit code 1, with the four instances already made released.
        factories.frmConts_select = [](QWidget*, const app::Instances&) -> std::unique_ptr<TfrmConts_select> {
            throw std::runtime_error("Picker layout missing");
        };
        testapp::BoxCatcher boxes;
        QCOMPARE(app::runStartup(factories), 1);
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].caption, QStringLiteral("Application Error"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // The box reads "Exception <type> in module <executable>.", then a new line, then the
        // message with a period added: "Picker layout missing" becomes "Picker layout missing.".
        QCOMPARE(boxes.seen[0].text, "Exception std::runtime_error in module " + executable + ".\nPicker layout missing.");
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<TfMenuMorv*>(w), "the instances made before the error are released");
    }

    void applicationObjectCarriesTheProduct()
    {
        // After configureApplication the version, the name and a window icon that can be drawn at
        // 48 by 48 are set on the application object.
        app::configureApplication(*qApp);
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("wMorv"));
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!QApplication::windowIcon().pixmap(48, 48).isNull());
        // The program's own name still comes from the executable.
        QCOMPARE(app::applicationName(), app::applicationNameFromPath(QCoreApplication::applicationFilePath(), '/'));
        QVERIFY(!app::applicationName().isEmpty());
        // Every error box is captioned with it.
        QCOMPARE(ui::ErrorDisplay::caption(), app::applicationName());
    }

    void executableHoldsNoPlainPassword()
    {
        // The whole executable is read as bytes and searched for the first line of the password
        // file, trimmed; that line must be at least four bytes long before the search counts.
        QFile exe(testPath("WMORV_TEST_EXECUTABLE"));
        QVERIFY(exe.open(QIODevice::ReadOnly));
        const QByteArray bytes = exe.readAll();
        QVERIFY(bytes.size() > 0);
        QFile passwordFile(testPath("WMORV_TEST_PASSWORD_FILE"));
        QVERIFY(passwordFile.open(QIODevice::ReadOnly));
        const QByteArray password = passwordFile.readLine().trimmed();
        QVERIFY(password.size() >= 4);
        QVERIFY(!bytes.contains(password));
    }

    // A build that verifies nothing says so once as it starts, where a user
    // who starts it from a terminal sees it; one that verifies says nothing.
    void unverifiedBuildSaysSoOnceAtStart()
    {
        // The temporary folder becomes XDG_CONFIG_HOME and the platform is offscreen, so the
        // started program runs without a display.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        program.setProcessEnvironment(env);
        program.start(testPath("WMORV_TEST_EXECUTABLE"), {});
        QVERIFY(program.waitForStarted(10000));
        // Up with its main window: the notice, if any, is written by then.
        QTest::qWait(1500);
        // The program must still be running after 1.5 seconds; terminate() then asks it to end,
        // and its standard error is read in full only after it has finished.
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        const QString notice = app::unverifiedTlsNotice();
        // WMORV_TEST_VERIFIED comes from the build. A verifying build must have an empty notice
        // and write nothing about WMORV_INSECURE_TLS; any other build must write the notice,
        // followed by a new line, exactly once.
        if (WMORV_TEST_VERIFIED) {
            QVERIFY(notice.isEmpty());
            QVERIFY2(!err.contains(QStringLiteral("WMORV_INSECURE_TLS")), qPrintable(err));
        } else {
            QVERIFY(notice.contains(QStringLiteral("does not verify its servers' certificates")));
            QCOMPARE(err.count(notice + u'\n'), 1);
        }
    }
};

// QTEST_MAIN makes the QApplication that the widgets, the message boxes and qApp in these tests
// need.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
