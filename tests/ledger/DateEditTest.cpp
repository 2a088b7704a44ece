// The sheet's date edits show the whole date, year included, in the width
// the window gives them, for a user whose short format is "dd.MM.yyyy".
#include "WholeText.h"

#include "ledger/DateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace {

class DateEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("dd.MM.yyyy")); }

    void wholeDateInTheDesignedWidth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first of November") << QDate(2025, 11, 1) << "01.11.2025";
        QTest::newRow("wide digits") << QDate(2088, 8, 28) << "28.08.2088";
        QTest::newRow("end of the year") << QDate(2024, 12, 31) << "31.12.2024";
    }

    void wholeDateInTheDesignedWidth()
    {
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        // The sheet's group box: Segoe UI of 12-pixel height, the edit at 54, 16, 74 wide.
        QWidget box;
        box.setFont(QFont(QStringLiteral("Segoe UI"), 9));
        auto* edit = new ledger::DateEdit(&box);
        edit->setGeometry(54, 16, 74, 21);
        auto* elsewhere = new QLineEdit(&box);
        elsewhere->setGeometry(224, 16, 74, 21);
        box.resize(315, 46);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        elsewhere->setFocus(); // no cursor blinking in the date edit
        QVERIFY(!edit->lineEdit()->hasFocus());

        edit->setDate(date);
        QCOMPARE(edit->lineEdit()->text(), shown);
        QVERIFY(wholeTextInView(edit->lineEdit()));
        QCOMPARE(edit->geometry(), QRect(54, 16, 74, 21));

        // With room to spare the edit keeps the window's font.
        edit->resize(200, 21);
        QCOMPARE(edit->lineEdit()->font(), box.font());
        QVERIFY(wholeTextInView(edit->lineEdit()));
        // Given back its narrow width, it fits the date again.
        edit->resize(74, 21);
        QVERIFY(wholeTextInView(edit->lineEdit()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The user's short date format is read from the environment once.
    qputenv("LC_ALL", "ro_RO.UTF-8");
    QApplication app(argc, argv);
    DateEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DateEditTest.moc"
