// The sheet from the keyboard: Ctrl+F from anywhere finds rows inside
// collapsed groups in the order shown and says when it wraps or finds
// nothing; Enter in the account box searches; F4 and Alt+Down open the
// picker on the account in the box.
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "grid/FindAndCopy.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

class SheetKeysTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    int column(const char* field) const
    {
        const grid::ViewState& view = sheet->cxGrid1()->viewState();
        for (int id = 0; id < view.columnCount(); ++id)
            if (view.column(id).field == field)
                return id;
        qFatal("no column %s", field);
    }

    // Three analytic accounts of 411 in March 2025; one movement's document
    // names its partner.
    void marchOf411()
    {
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        data.line({.date = "2025-03-02", .nr = "4", .conta = "C003", .dbcr = "DB", .valoare = "12.5"});
        data.doc("2025-03-07", "FACT", "3", "MD00188 Pop", "ana");
        sheet->cxButtonEdit1()->setText(QStringLiteral("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
    }

    // Runs `inside` while the picker's modal loop runs, once it has read its
    // list (the read waits in an event loop of its own); `inside` closes it.
    void whileShown(std::function<void()> inside)
    {
        QTimer::singleShot(0, picker.get(), [this, inside = std::move(inside)]() mutable {
            if (picker->isVisible() && dm->conUlv.busy())
                whileShown(std::move(inside));
            else if (picker->isVisible())
                inside();
        });
    }

    QString focusedText(const char* field) const
    {
        const grid::GridView* g = sheet->cxGrid1();
        const grid::ViewState& view = g->viewState();
        const int row = view.datasetRow(g->focusedRow());
        return row < 0 ? QStringLiteral("group %1").arg(view.text(view.groupRow(g->focusedRow()).value))
                       : view.text(view.columnValue(row, column(field)));
    }

private slots:
    void init()
    {
        makeSheet();
        showSheet();
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
    }

    void cleanup() { releaseSheet(); }

    void findLooksInsideCollapsedGroups()
    {
        testapp::BoxCatcher boxes;
        marchOf411();
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        grid::GridView* g = sheet->cxGrid1();
        g->groupBy(column("conta"));
        QCOMPARE(g->viewState().rowCount(), 3); // three collapsed groups
        g->setFocusedRow(0);

        // Ctrl+F from the account box, far from the grid's rows.
        sheet->cxButtonEdit1()->setFocus();
        QTest::keySequence(sheet->cxButtonEdit1(), QKeySequence::Find);
        auto* find = g->findChild<grid::FindBox*>();
        QVERIFY(find && find->isVisible());
        QVERIFY(find->edit()->hasFocus());

        // The partner's movement, inside the collapsed group C002: the group opens.
        QTest::keyClicks(find->edit(), QStringLiteral("md00188"));
        QTest::keyClick(find->edit(), Qt::Key_Return);
        QCOMPARE(focusedText("partener"), QStringLiteral("MD00188 Pop"));
        QCOMPARE(sheet->dsFisaContAnalitic.recNo(), g->viewState().datasetRow(g->focusedRow()));
        QVERIFY(find->status()->text().isEmpty());

        // In the order shown, round past the end with a word: only the group rows name an account.
        find->edit()->clear();
        QTest::keyClicks(find->edit(), QStringLiteral("c00"));
        const struct {
            const char* focused;
            const char* status;
        } steps[] = {{"group C003", ""}, {"group C001", "Continued from the top"}, {"group C002", ""}};
        for (const auto& step : steps) {
            QTest::keyClick(find->edit(), Qt::Key_Return);
            QCOMPARE(focusedText("partener"), QString::fromLatin1(step.focused));
            QCOMPARE(find->status()->text(), QString::fromLatin1(step.status));
        }

        // Nothing: the focus stays, and the box says so.
        find->edit()->clear();
        QTest::keyClicks(find->edit(), QStringLiteral("nowhere"));
        QTest::keyClick(find->edit(), Qt::Key_F3);
        QCOMPARE(focusedText("partener"), QStringLiteral("group C002"));
        QCOMPARE(find->status()->text(), QStringLiteral("No row holds \"nowhere\""));
        QVERIFY(boxes.seen.empty());
    }

    void enterInTheAccountBoxSearches()
    {
        marchOf411();
        sheet->cxButtonEdit1()->setFocus();
        QTest::keyClick(sheet->cxButtonEdit1(), Qt::Key_Return);
        QVERIFY(sheet->dsFisaContAnalitic.active());
        QCOMPARE(sheet->dsFisaContAnalitic.recordCount(), 6);
    }

    // The picker opens on the account in the box among the rows its filter
    // shows, and keeps the filter its last showing left; an account the
    // filter hides leaves the filter and the row the list opened on.
    void keysOpenThePickerOnTheAccountInTheBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("columnType");
        const int none = Qt::NoModifier;
        QTest::newRow("F4, no filter") << int(Qt::Key_F4) << none << "" << "4111" << "4111" << "varchar(7)";
        QTest::newRow("F4, a filter that shows it") << int(Qt::Key_F4) << none << "41" << "4111" << "4111" << "varchar(7)";
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << "4" << "411" << "411" << "varchar(7)";
        QTest::newRow("a stray blank: the account without it")
            << int(Qt::Key_F4) << none << "4" << " 4111" << "4111" << "varchar(7)";
        QTest::newRow("hidden by the filter: the filter stays, the first shown row")
            << int(Qt::Key_F4) << none << "5" << "411" << "5121" << "varchar(7)";
        QTest::newRow("char(7): found blank-padded as the server compares it")
            << int(Qt::Key_F4) << none << "4" << "4111" << "4111   " << "char(7)";
        QTest::newRow("char(7), typed with its blanks")
            << int(Qt::Key_F4) << none << "" << "411    " << "411    " << "char(7)";
    }

    void keysOpenThePickerOnTheAccountInTheBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QString, columnType);
        company->exec("delete from conts; alter table conts alter column conts type " + columnType.toStdString()
                      + "; insert into conts (conts, den_conts) values"
                        " ('5121', 'Conturi la banci in lei'), ('411', 'Clienti'), ('4111', 'Clienti interni');");
        picker->cxGrid1()->setFilterText(0, filter); // an earlier look left a filter
        sheet->cxButtonEdit1()->setText(typed);
        sheet->cxButtonEdit1()->setFocus();
        QString seen;
        QString filterSeen;
        whileShown([&] {
            seen = QString::fromStdString(picker->dsConts.asString("conts"));
            filterSeen = picker->cxGrid1()->header()->filterEditor(0)->text();
            QTest::mouseClick(picker->cxButton1(), Qt::LeftButton);
        });
        QTest::keyClick(sheet->cxButtonEdit1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(seen, current);
        QCOMPARE(filterSeen, filter);
        QCOMPARE(sheet->cxButtonEdit1()->text(), current);
    }
};

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    SheetKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SheetKeysTest.moc"
