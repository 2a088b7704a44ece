// The error display: what text an error gives, the box that shows it, and
// guarded(), through which a throwing handler reaches it while the program
// goes on.
#include "ModalBoxes.h"

#include "ui/ErrorDisplay.h"
#include "ui/Guarded.h"
#include "ui/SilentAbort.h"
#include "dataset/DbError.h"

#include <QPushButton>
#include <QtTest>

#include <stdexcept>

namespace {

// Nests a runtime_error holding `inner` inside one holding `outer`; current_exception() captures
// the outer exception with its nested one still reachable.
std::exception_ptr wrapped(const std::string& outer, const std::string& inner)
{
    try {
        try {
            throw std::runtime_error(inner);
        } catch (...) {
            std::throw_with_nested(std::runtime_error(outer));
        }
    } catch (...) {
        return std::current_exception();
    }
}

// Builds three levels: logic_error("outer") holds runtime_error("middle"), which holds
// runtime_error("Companie inexistenta").
std::exception_ptr twiceWrapped()
{
    try {
        try {
            std::rethrow_exception(wrapped("middle", "Companie inexistenta"));
        } catch (...) {
            std::throw_with_nested(std::logic_error("outer"));
        }
    } catch (...) {
        return std::current_exception();
    }
}

// A window whose handlers raise errors, as the product's windows do.
class Raiser : public QPushButton {
public:
    int reached = 0;
    // Counts only handlers that return normally, which here is quietClick alone.
    int finished = 0;
    void failingClick()
    {
        ++reached;
        throw std::runtime_error("Alegeti Conts!");
    }
    void abortingClick()
    {
        ++reached;
        throw ui::SilentAbort();
    }
    void quietClick()
    {
        ++reached;
        ++finished;
    }
    // Takes the signal's own argument, so guarded() has to pass it through to the member it wraps.
    void textHandler(const QString& text) { throw db::DbError("dsEu: " + text.toStdString()); }
};

} // namespace

class ErrorDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives an error, whether message() yields any text (false only for SilentAbort), and
    // the exact text. Letters, digits, '/' and non-ASCII letters get a '.' added; '!', '.', '-'
    // and a blank are kept as they are.
    void messageTable_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        // Wraps any value, not only std::exception, which lets the int row below reach the
        // "Unknown error." branch.
        const auto e = [](auto error) { return std::make_exception_ptr(error); };
        QTest::newRow("ends in '!': unchanged") << e(std::runtime_error("Alegeti Conts!")) << true << "Alegeti Conts!";
        QTest::newRow("ends in a letter: '.' added")
            << e(std::runtime_error("Companie inexistenta")) << true << "Companie inexistenta.";
        QTest::newRow("ends in '.': unchanged") << e(std::runtime_error("Gata.")) << true << "Gata.";
        QTest::newRow("ends in a digit") << e(std::runtime_error("port 5432")) << true << "port 5432.";
        QTest::newRow("ends in '/', code just above '.'") << e(std::runtime_error("C:/")) << true << "C:/.";
        QTest::newRow("ends in '-', code just below '.'") << e(std::runtime_error("a -")) << true << "a -";
        QTest::newRow("ends in a blank") << e(std::runtime_error("x ")) << true << "x ";
        QTest::newRow("ends in a non-ASCII letter")
            << e(std::runtime_error("Aplicatia nu este disponibilă")) << true << "Aplicatia nu este disponibilă.";
        // An empty message stays empty: no '.' is added.
        QTest::newRow("empty message") << e(std::runtime_error("")) << true << "";
        QTest::newRow("wrapped: the innermost message")
            << wrapped("outer", "Field 'gln' not found") << true << "Field 'gln' not found.";
        QTest::newRow("wrapped twice: the innermost message") << twiceWrapped() << true << "Companie inexistenta.";
        // With an empty innermost message, the outer message is used and then gets its '.'.
        QTest::newRow("wrapped, innermost empty: the outer message") << wrapped("outer", "") << true << "outer.";
        QTest::newRow("data-access error") << e(db::DbError("dsEu: Field 'gln' not found")) << true
                                           << "dsEu: Field 'gln' not found.";
        QTest::newRow("silent abort") << e(ui::SilentAbort()) << false << "";
        QTest::newRow("not a std::exception") << e(42) << true << "Unknown error.";
        // A server chooses the length of its messages; a box shows a readable part.
        const std::string mib(1 << 20, 'x');
        // The 6 characters of "dsEu: " plus 994 'x' make exactly 1000 characters. A cut text ends
        // in "..." with no '.' before it.
        QTest::newRow("1 MiB on one line: cut to 1000 characters")
            << e(db::DbError("dsEu: " + mib)) << true << QString("dsEu: " + QString(994, 'x') + "...");
        QString lines;
        for (int i = 1; i <= 30; ++i)
            lines += QString("line %1\n").arg(i);
        QString twenty;
        for (int i = 1; i <= 20; ++i)
            twenty += QString(i < 20 ? "line %1\n" : "line %1").arg(i);
        QTest::newRow("30 lines: cut to 20") << e(std::runtime_error(lines.toStdString())) << true << twenty + "...";
        // At exactly 1000 characters nothing is cut, so the text gets the usual '.'.
        QTest::newRow("1000 characters: whole")
            << e(std::runtime_error(std::string(1000, 'y'))) << true << QString(1000, 'y') + ".";
        // The emoji is two UTF-16 units, giving 999 + 2 = 1001. Cutting at 1000 would split the
        // pair, so the emoji is dropped whole and 999 'y' remain before the "...".
        QTest::newRow("no surrogate pair split")
            << e(std::runtime_error(std::string(999, 'y') + "\xF0\x9F\x98\x80")) << true << QString(999, 'y') + "...";
    }

    // message() returns an optional; the text is compared only when the row expects one to be
    // shown.
    void messageTable()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        const auto message = ui::ErrorDisplay::message(error);
        QCOMPARE(message.has_value(), shown);
        if (shown)
            QCOMPARE(*message, text);
    }

    void startupMessageNamesClassModuleAndMessage()
    {
        // The startup form names the exception's class and the module, then a newline, then the
        // message with its '.' added.
        QCOMPARE(ui::ErrorDisplay::startupMessage(std::make_exception_ptr(std::runtime_error("boom")), "wMorv"),
                 QStringLiteral("Exception std::runtime_error in module wMorv.\nboom."));
        // className() gives the qualified name of the class the error was thrown as.
        QCOMPARE(ui::ErrorDisplay::className(std::make_exception_ptr(db::DbError("x"))), QStringLiteral("db::DbError"));
    }

    void boxShowsTheErrorOverTheActiveWindow()
    {
        QWidget window;
        window.setWindowTitle("fFisaContA_Morv");
        window.show();
        window.activateWindow();
        // The window has to be active so the check below can show that the box is owned by it.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // While this lives, the boxes shown are collected in boxes.seen and their fields are read
        // below.
        testapp::BoxCatcher boxes;
        ui::ErrorDisplay::setCaption(QStringLiteral("wmorv"));
        ui::ErrorDisplay::show(std::make_exception_ptr(std::runtime_error("Companie inexistenta")));
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        const auto& box = boxes.seen.front();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QStringLiteral("wmorv"));
        QCOMPARE(box.text, QStringLiteral("Companie inexistenta."));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.owner, &window);
        // Showing the error leaves the window open.
        QVERIFY(window.isVisible());
    }

    // A server's message may hold anything; markup in it is shown as text.
    void boxesShowMarkupAsPlainText()
    {
        // Holds a tag, a link and an image; each must reach the box character for character.
        const QString markup = QStringLiteral("<b>relation</b> <a href=\"http://example.com\">x</a><img src=\"/etc/passwd\">");
        testapp::BoxCatcher boxes;
        ui::ErrorDisplay::show(std::make_exception_ptr(db::DbError(markup.toStdString())));
        // Startup errors go through a second path, so both paths are checked for plain-text
        // format.
        ui::ErrorDisplay::showStartupError(std::make_exception_ptr(std::runtime_error(markup.toStdString())));
        QCOMPARE(boxes.seen.size(), std::size_t(2));
        for (const auto& box : boxes.seen) {
            QVERIFY2(box.text.contains(markup), qPrintable(box.text));
            QCOMPARE(box.textFormat, Qt::PlainText);
        }
    }

    void guardedHandlerErrorIsShownAndTheProgramGoesOn()
    {
        Raiser window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        testapp::BoxCatcher boxes;

        // The slot is the callable returned by guarded(), so the exception is caught there and
        // does not escape the signal.
        auto connection = QObject::connect(&window, &QPushButton::clicked, &window, ui::guarded(&window, &Raiser::failingClick));
        window.click();
        // A second click proves the first failure left the handler connected and callable.
        window.click();
        // Without this, the next click would also run failingClick and add a third box.
        QObject::disconnect(connection);
        QCOMPARE(window.reached, 2);
        QCOMPARE(boxes.seen.size(), std::size_t(2));
        QCOMPARE(boxes.seen[1].text, QStringLiteral("Alegeti Conts!"));
        QVERIFY(window.isVisible());

        QObject::connect(&window, &QPushButton::clicked, &window, ui::guarded(&window, &Raiser::quietClick));
        window.click();
        QCOMPARE(window.finished, 1);
        // A handler that does not throw adds no box.
        QCOMPARE(boxes.seen.size(), std::size_t(2));
    }

    void guardedPassesSignalArguments()
    {
        Raiser window;
        testapp::BoxCatcher boxes;
        // objectNameChanged carries the new name as a QString, which reaches textHandler.
        QObject::connect(&window, &QObject::objectNameChanged, &window, ui::guarded(&window, &Raiser::textHandler));
        window.setObjectName("Field 'gln' not found");
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        // A DbError passes through the same '.' rule as a runtime_error.
        QCOMPARE(boxes.seen[0].text, QStringLiteral("dsEu: Field 'gln' not found."));
    }

    void silentAbortShowsNothing()
    {
        Raiser window;
        testapp::BoxCatcher boxes;
        QObject::connect(&window, &QPushButton::clicked, &window, ui::guarded(&window, &Raiser::abortingClick));
        window.click();
        // Lets queued events run, so a box posted later would still be counted.
        QTest::qWait(50);
        QCOMPARE(window.reached, 1);
        QCOMPARE(boxes.seen.size(), std::size_t(0));

        bool ran = false;
        // runGuarded runs its callable at once; `ran` confirms the body ran even though it threw.
        ui::runGuarded([&] {
            ran = true;
            throw ui::SilentAbort();
        });
        QVERIFY(ran);
        QTest::qWait(50);
        QCOMPARE(boxes.seen.size(), std::size_t(0));
    }
};

QTEST_MAIN(ErrorDisplayTest)
#include "ErrorDisplayTest.moc"
