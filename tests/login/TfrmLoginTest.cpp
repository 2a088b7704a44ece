// The sign-in dialog as the operator uses it: typing, Enter, the close box,
// and the remembered-names file in the roaming folder.
#include "ModalBoxes.h"
#include "PgFixture.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SystemDesktopServices.h"
#include "login/PasswordDigest.h"
#include "login/TfrmLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class TfrmLoginTest : public QObject {
    Q_OBJECT

private:
    // Scratch copy of "ulv_mob"; its single m_firma row, written in init, names the company
    // database below by port and name.
    std::unique_ptr<testsupport::ScratchDatabase> directory;
    // Scratch copy of "company_tpl" holding the operator "ana" and her grant for the application
    // "wmorv".
    std::unique_ptr<testsupport::ScratchDatabase> company;
    // Served as the roaming app-data folder, so the remembered-names file is written inside it;
    // the fresh-account test also makes its home folder here.
    std::unique_ptr<QTemporaryDir> roaming;
    std::unique_ptr<desktop::RecordingDesktopServices> desktopServices;
    std::unique_ptr<TdmCon> dm;
    std::unique_ptr<TfrmLogin> dlg;

    // Reads the remembered-names file at the path the dialog reports; a missing or unopenable file
    // reads as an empty array, so checks on its content fail instead of throwing.
    QByteArray fileBytes() const
    {
        QFile f(dlg->rememberedFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Clears the edit with select-all and Delete, then sends one key event per character, carrying
    // that character as its text, so the edit changes as it would under a real keyboard.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // keyClicks takes Latin-1 only; each character goes as a key event with its text.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // The lambda dereferences dm each time it is called, not once here, so the dialog uses
    // whichever TdmCon the fixture holds at that moment; "wmorv" matches the aplicatie_mob rows
    // inserted in init.
    void newDialog()
    {
        dlg = std::make_unique<TfrmLogin>([this]() -> TdmCon& { return *dm; }, *desktopServices,
                                          QStringLiteral("wmorv"));
    }

private slots:
    void init()
    {
        directory = std::make_unique<testsupport::ScratchDatabase>("ulv_mob");
        company = std::make_unique<testsupport::ScratchDatabase>("company_tpl");
        // The password stored below is the sha256Hex digest of "pw", the only password that signs
        // in here; any other text, the empty one included, is refused.
        directory->exec("insert into m_firma (nume_firma, ip, port, db_name, m_site, pw_hash_type) values ('Firma SRL',"
                        " '127.0.0.1', " + std::to_string(company->port()) + ", '" + company->name() + "', true, 'HashSHA2');");
        company->exec("insert into emitent (emitent, operator_parola, eu_punct_lucru, data_ins) values ('ana', '"
                      + login::sha256Hex("pw").toStdString() + "', 'PL', current_date);"
                      "insert into aplicatie_mob values ('wmorv', true, null);"
                      "insert into aplicatie_mob_emitent values ('wmorv', 'ana', 'admin');");
        roaming = std::make_unique<QTemporaryDir>();
        desktopServices = std::make_unique<desktop::RecordingDesktopServices>();
        desktopServices->setRoamingAppDataFolder(roaming->path());
        dm = std::make_unique<TdmCon>();
        // Only conUlvMob is configured; the company database is named only by the m_firma row
        // above.
        testsupport::configure(dm->conUlvMob, directory->name());
        newDialog();
    }

    // Resets in dependency order: the dialog first, since it calls back into dm, then dm, whose
    // connection uses the scratch databases, then the databases; roaming and desktopServices are
    // replaced by the next init.
    void cleanup()
    {
        dlg.reset();
        dm.reset();
        company.reset();
        directory.reset();
    }

    void focusStartsInThePasswordEditAndTabFollowsTheDesignedOrder()
    {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QCOMPARE(QApplication::focusWidget(), dlg->Edit3());
        QCOMPARE(dlg->Edit3()->echoMode(), QLineEdit::Password);
        // Each Tab goes to whatever has focus, so the list is the expected cycle after Edit3:
        // Button1, Edit1, Edit2 and back to Edit3.
        for (QWidget* next : {static_cast<QWidget*>(dlg->Button1()), static_cast<QWidget*>(dlg->Edit1()),
                              static_cast<QWidget*>(dlg->Edit2()), static_cast<QWidget*>(dlg->Edit3())}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // As the dialog's default button, Button1 is what Return in an edit presses, which the
        // Enter test relies on.
        QVERIFY(dlg->Button1()->isDefault());
    }

    void closeBoxGivesCancel()
    {
        // exec blocks in its own event loop, so the close is queued 50 ms ahead and runs inside
        // that loop, as a click on the close box would.
        QTimer::singleShot(50, dlg.get(), [this] { dlg->close(); });
        QCOMPARE(dlg->exec(), int(QDialog::Rejected));
        // An empty company name on dm shows that no sign-in took place.
        QVERIFY(dm->glNumeFirma.isEmpty());
    }

    void enterSignsInAndClearsOnlyThePassword()
    {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        type(dlg->Edit1(), "Firma SRL");
        type(dlg->Edit2(), "ana");
        type(dlg->Edit3(), "pw");
        // Return in the password edit goes to the default button, so this signs in without a
        // click.
        QTest::keyClick(dlg->Edit3(), Qt::Key_Return);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());
        // Only the password edit is emptied after success; the company name stays for the next
        // show, and dm keeps the user and password typed.
        QCOMPARE(dlg->Edit3()->text(), QString());
        QCOMPARE(dlg->Edit1()->text(), QStringLiteral("Firma SRL"));
        QCOMPARE(dm->glUserPass, QStringLiteral("pw"));
        QCOMPARE(dm->glUser, QStringLiteral("ana"));
    }

    void refusalShowsTheMessageKeepsTheEditsAndStillWritesTheFile()
    {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        // Quotes, a backslash, a slash and non-ASCII letters exercise every escape the file writer
        // needs, and no company has this name, so the sign-in is refused.
        const QString company = QStringLiteral("Nu \"exista\" \\ / ăîșț");
        type(dlg->Edit1(), company);
        type(dlg->Edit2(), "ana");
        type(dlg->Edit3(), "secret-password");
        testapp::BoxCatcher boxes;
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Companie inexistenta."));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->Edit1()->text(), company);
        QCOMPARE(dlg->Edit3()->text(), QStringLiteral("secret-password"));

        const QByteArray bytes = fileBytes();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Inside the JSON string the quote is written as \", the backslash as \\, the slash as \/
        // and the letters as raw UTF-8 bytes; the names sit under "Original" in the order company,
        // username.
        QVERIFY(bytes.contains("\"Original\":{\"company\":\"Nu \\\"exista\\\" \\\\ \\/ " + QStringLiteral("ăîșț").toUtf8()
                               + "\",\"username\":\"ana\"}"));
        QVERIFY(!bytes.contains("secret-password"));

        // Pressing again without changes rewrites the same content.
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton);
        // Comparing whole byte arrays proves the rewrite is identical byte for byte, not merely
        // equivalent JSON.
        QCOMPARE(fileBytes(), bytes);
    }

    void rememberedNamesComeBackInANewRun()
    {
        dlg->show();
        type(dlg->Edit1(), "Firma SRL");
        type(dlg->Edit2(), "ana");
        testapp::BoxCatcher boxes;
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton); // wrong (empty) password: refused, file written
        QCOMPARE(boxes.seen.size(), size_t(1));
        // The old dialog is hidden, then destroyed by newDialog's assignment, so the next one
        // starts as a new run would.
        dlg->hide();

        newDialog();
        dlg->show();
        QCOMPARE(dlg->Edit1()->text(), QStringLiteral("Firma SRL"));
        QCOMPARE(dlg->Edit2()->text(), QStringLiteral("ana"));
        // Typing over the loaded name edits that same row, not a new one.
        type(dlg->Edit2(), "ion");
        QCOMPARE(dlg->dsLogin.rowCount(), 1);
        QCOMPARE(dlg->dsLogin.field("username").value_or(""), QStringLiteral("ion"));
    }

    void showingAgainReloadsTheFileOnlyWhenItExists()
    {
        // No file exists yet, so hiding and showing keeps the typed text instead of reloading.
        dlg->show();
        type(dlg->Edit1(), "typed, never saved");
        dlg->hide();
        dlg->show();
        QCOMPARE(dlg->Edit1()->text(), QStringLiteral("typed, never saved"));

        type(dlg->Edit1(), "saved");
        testapp::BoxCatcher boxes;
        // The click is refused but writes "saved" to the file; the next show then replaces the
        // unsaved text with it.
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton);
        type(dlg->Edit1(), "typed after the save");
        dlg->hide();
        dlg->show();
        QCOMPARE(dlg->Edit1()->text(), QStringLiteral("saved"));
    }

    void unreadableFileOpensEmptyAndSaysWhy()
    {
        QFile f(dlg->rememberedFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // JSON cut off in mid-object, so the file cannot be parsed.
        f.write("{\"FDBS\":{\"Version\":16,");
        f.close();
        testapp::BoxCatcher boxes;
        dlg->show();
        // QTRY_COMPARE polls, so a box raised after show() returns is still counted.
        QTRY_COMPARE(boxes.seen.size(), size_t(1));
        QVERIFY2(boxes.seen[0].text.contains("UlvBrenu.json"), qPrintable(boxes.seen[0].text));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->Edit1()->text(), QString());

        type(dlg->Edit1(), "Firma SRL");
        // The broken file is replaced by a valid one holding what was typed.
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton); // refused (no user), but the file is rewritten
        QTRY_COMPARE(boxes.seen.size(), size_t(2));
        QVERIFY(fileBytes().contains("\"company\":\"Firma SRL\""));
    }

    // A fresh account has no configuration folder: the first "Login" makes
    // it (owner only) and signs in, whether the folder comes from
    // XDG_CONFIG_HOME or from the home folder.
    void freshAccountWithoutAConfigFolderSignsIn_data()
    {
        QTest::addColumn<bool>("viaXdgConfigHome");
        QTest::newRow("~/.config") << false;
        QTest::newRow("XDG_CONFIG_HOME") << true;
    }

    // Points HOME, and in one row XDG_CONFIG_HOME, at folders that do not exist yet, signs in
    // through SystemDesktopServices, and restores both variables before any check, since a failing
    // check returns from the slot and would leave them changed for later tests.
    void freshAccountWithoutAConfigFolderSignsIn()
    {
        QFETCH(bool, viaXdgConfigHome);
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives an empty array both for an unset variable and for one set to empty, so
        // this records which of the two to restore.
        const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const QString home = roaming->filePath("home");
        QVERIFY(QDir().mkdir(home));
        qputenv("HOME", QFile::encodeName(home));
        // In the XDG row three levels of the path are missing, so making the folder must make its
        // parents too.
        const QString config = viaXdgConfigHome ? roaming->filePath("xdg/deeper/config") : home + "/.config";
        if (viaXdgConfigHome)
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        else
            qunsetenv("XDG_CONFIG_HOME");

        desktop::SystemDesktopServices system;
        QCOMPARE(system.roamingAppDataFolder(), config);
        dlg = std::make_unique<TfrmLogin>([this]() -> TdmCon& { return *dm; }, system, QStringLiteral("wmorv"));
        dlg->show();
        type(dlg->Edit1(), "Firma SRL");
        type(dlg->Edit2(), "ana");
        type(dlg->Edit3(), "pw");
        testapp::BoxCatcher boxes;
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton);
        // Copies the box texts out while the catcher is alive, so they can be reported after the
        // environment is restored.
        const QStringList seen = [&] {
            QStringList texts;
            for (const auto& box : boxes.seen)
                texts << box.text;
            return texts;
        }();
        // The file and the folder mode are read before the dialog is reset and the variables are
        // restored.
        const QFileInfo file(config + "/UlvBrenu.json");
        const QFile::Permissions folderMode = QFileInfo(config).permissions();
        dlg.reset();
        qputenv("HOME", oldHome);
        if (hadXdg)
            qputenv("XDG_CONFIG_HOME", oldXdg);
        else
            qunsetenv("XDG_CONFIG_HOME");

        QVERIFY2(seen.isEmpty(), qPrintable(seen.join('\n')));
        QCOMPARE(dm->glUser, QStringLiteral("ana"));
        QVERIFY(file.isFile());
        // Masking out the user bits leaves the owner bits and those of group and others; a folder
        // made with mode 0700 gives exactly owner read, write and execute, while 0755 would still
        // carry group and other read bits and fail.
        QCOMPARE(folderMode & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void unwritableFolderStopsTheSignIn()
    {
        // A file where a folder should be: no folder can be made under it,
        // not even by the super-user.
        QFile blocker(roaming->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The folder path lies under a regular file, so making it fails with the system's "Not a
        // directory" error, which the box must pass on.
        desktopServices->setRoamingAppDataFolder(roaming->path() + "/blocker/folder");
        dlg->show();
        type(dlg->Edit1(), "Firma SRL");
        type(dlg->Edit2(), "ana");
        type(dlg->Edit3(), "pw");
        testapp::BoxCatcher boxes;
        QTest::mouseClick(dlg->Button1(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), size_t(1));
        QVERIFY2(boxes.seen[0].text.contains("Not a directory"), qPrintable(boxes.seen[0].text));
        QVERIFY2(dm->glNumeFirma.isEmpty(), "the sign-in did not run");
        QVERIFY(dlg->isVisible());
    }
};

// QTEST_MAIN builds the QApplication and runs the slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TfrmLoginTest)
#include "TfrmLoginTest.moc"
