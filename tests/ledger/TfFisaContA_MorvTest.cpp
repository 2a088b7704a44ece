// The account sheet window as the operator drives it: dates typed or set and
// snapped to whole months, the month buttons, "Cauta" against a company
// database of its own, and what survives closing the window.
#include "LedgerTestData.h"
#include "LedgerWordsInRomanian.h"
#include "ModalBoxes.h"
#include "PgFixture.h"
#include "SheetFixture.h"
#include "WholeText.h"

#include "data/TdmCon.h"
#include "db/Connection.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridFooter.h"
#include "grid/FindAndCopy.h"
#include "grid/GridIndicator.h"
#include "grid/GridModel.h"
#include "grid/GridTable.h"
#include "grid/GridView.h"
#include "grid/NavigatorBar.h"
#include "ledger/DateEdit.h"
#include "ledger/FisaContAnaliticQuery.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using OptDate = std::optional<QDate>;

// Turns a data row's invalid QDate into an empty optional, so one table column can mean both "set
// this date" and "leave the edit empty". For example, QDate() clears the edit and QDate(2025, 3,
// 1) sets that day.
OptDate optional(const QDate& d) { return d.isValid() ? OptDate(d) : std::nullopt; }

// An edit's value, an invalid date when it is empty.
QDate shown(const ledger::DateEdit* edit) { return edit->date().value_or(QDate()); }

// Writes every insert and update of the period row to a table of the test's own.
const char* kPeriodWriteLog =
    "create table period_writes (n serial, op text, data_incep date, data_sf date);"
    "create function log_period() returns trigger language plpgsql security definer as $$ begin"
    " insert into period_writes (op, data_incep, data_sf) values (tg_op, new.data_incep, new.data_sf); return new; end $$;"
    "create trigger log_period after insert or update on data_list for each row execute function log_period();";

} // namespace

// Each slot drives a real window through SheetFixture's members (sheet, dm, company,
// desktopServices, saveDialog). init builds and shows a fresh window before every slot, and
// cleanup releases it, so no slot sees another's typing, rows or message boxes.
class TfFisaContA_MorvTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    // Installed for the whole application in initTestCase. It is a member, so it lives as long as
    // the test object that qExec runs. Qt keeps only a pointer to an installed translator, so it
    // must not go away before the last slot ends.
    ledgertest::LedgerWordsInRomanian ledgerWords_;

    // The first column of a one-row select on the test's own connection, as text.
    QString serverText(const std::string& sql)
    {
        // Uses a separate session, so it sees only what the window's connection has committed.
        // That is how the tests tell a written-and-committed period row from one that was rolled
        // back.
        db::Connection con("check");
        company->configure(con);
        db::Query q("dsCheck", &con);
        // The ::text cast lets any scalar come back as a string, e.g. count(*) reads as "1". The
        // argument must be a select that gives one row and one column, because it is used as a
        // scalar subquery.
        q.setSql("select (" + sql + ")::text as r");
        q.addField({"r", db::FieldKind::WideMemo});
        q.open();
        return QString::fromStdString(q.asString("r"));
    }

    QString periodRows()
    {
        // Each data_list row becomes its columns joined by "..", and rows are joined by ";".
        // concat_ws skips nulls, so a row with no moneda_raportare reads "2025-03-01..2025-03-31".
        // coalesce makes an empty table read "" rather than null.
        return serverText("select coalesce(string_agg(concat_ws('..', data_incep, data_sf, moneda_raportare), ';'), '')"
                          " from data_list");
    }

    QString periodWrites()
    {
        // Lists the logged writes in the order they happened, e.g. "INSERT 2025-03-01
        // 2025-03-31;UPDATE 2025-03-01 2025-03-31". It only works after kPeriodWriteLog has
        // created the table.
        return serverText("select coalesce(string_agg(concat_ws(' ', op, data_incep, data_sf), ';' order by n), '')"
                          " from period_writes");
    }

    void type(QLineEdit* edit, const QString& text)
    {
        // Focus first, then select-all and Delete, so the new text replaces whatever was there.
        // Each key then reaches the edit's own handlers as an operator's would. Empty text leaves
        // the edit blank.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void enterDate(ledger::DateEdit* edit, const QString& text)
    {
        type(edit->lineEdit(), text);
        // Return is what commits typed text in a DateEdit. The snap to the month's first or last
        // day happens on this key, not on each keystroke.
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
    }

    // The rows the grid shows, in order: the cells of its 22 columns.
    QStringList gridLines() const
    {
        const grid::ViewState& view = sheet->cxGrid1()->viewState();
        QStringList lines;
        for (int r = 0; r < view.rowCount(); ++r) {
            // The first cell is the dataset row behind the view row, not the view position. If the
            // view ever reordered rows, the comparison with ledgerLines would show it.
            const int row = view.datasetRow(r);
            QStringList cells{QString::number(row)};
            for (int id = 0; id < view.columnCount(); ++id)
                cells << QString::fromStdString(db::Dataset::displayText(grid::toValue(view.columnValue(row, id))));
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    // The same 22 cells of the ledger for an account, read independently of
    // the window on a connection of the test's own.
    QStringList ledgerLines(const std::string& account) const
    {
        db::Connection con("check");
        company->configure(con);
        // Runs the same ledger query as the window, on a fresh session, and picks fields through
        // the grid's own column definitions so the cells line up with gridLines.
        ledger::FisaContAnaliticQuery expected(&con);
        // Only the account is passed. The rows follow whatever period row the window's search last
        // committed, so a search must run before this is compared.
        expected.run(account);
        const db::Dataset& ds = expected.dsFisaContAnalitic;
        const grid::ViewState& view = sheet->cxGrid1()->viewState();
        QStringList lines;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells{QString::number(r)};
            for (int id = 0; id < view.columnCount(); ++id)
                cells << QString::fromStdString(db::Dataset::displayText(ds.rows().value(r, ds.fieldIndex(view.column(id).field))));
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    void ledgerRows()
    {
        // For a March search of 411 this gives five rows: the C001 and C002 openings plus three
        // March movements. The 401 line and the April line fall outside the search. The lines are
        // inserted out of date order, so the rows' order comes from the ledger query and not from
        // insertion.
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        data.line({.date = "2025-03-06", .nr = "9", .conts = "401", .dbcr = "DB", .valoare = "9"});
        data.line({.date = "2025-04-02", .nr = "8", .conta = "C001", .dbcr = "DB", .valoare = "1"});
    }

    void searchMarch411()
    {
        // The dates are set already on month bounds, so no snap changes them. With ledgerRows in
        // place this search shows five rows.
        type(sheet->cxButtonEdit1(), "411");
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // main() fixed the user's format to one with a two-digit year, where
        // what an edit shows and what it reads back can part ways.
        QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yy"));
        // The result notes in the operator's Romanian; the window's own
        // messages stay English.
        QVERIFY(ledgerWords_.load());
        QVERIFY(QCoreApplication::installTranslator(&ledgerWords_));
    }

    void init()
    {
        // Every slot starts from the freshly created state that layoutAndStartingState checks: no
        // account, no dates, no rows.
        makeSheet();
        showSheet();
    }

    void cleanup()
    {
        releaseSheet();
    }

    // Captions keep a margin inside their buttons at the designed sizes, in
    // the face that the program puts in place of the design's (start-up
    // substitutes Liberation Sans for Segoe UI and Tahoma).
    void captionsStayInsideTheirButtons()
    {
        // Keeps the existing Segoe UI substitutes so that the list can be put back once the sizes
        // have been checked.
        const QStringList before = QFont::substitutes(QStringLiteral("Segoe UI"));
        QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
        // The window is rebuilt after the substitutions, so its buttons are created and measured
        // in the substituted face rather than the one they were first built with.
        releaseSheet();
        makeSheet();
        for (const char* name : {"cxButton1", "cxButton2", "btnCauta", "ButtonExportExcel"}) {
            const auto* b = sheet->findChild<QPushButton*>(QString::fromLatin1(name));
            // A caption needs at least 12 pixels to spare. For example, text 60 wide passes in a
            // 75-pixel button (72 ≤ 75), while text 64 wide fails (76 > 75).
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 12 <= b->width(), name);
        }
        // The button keeps its designed size rather than growing to fit its caption in the
        // substituted face.
        QCOMPARE(sheet->ButtonExportExcel()->size(), QSize(75, 25));
        QFont::removeSubstitutions(QStringLiteral("Segoe UI"));
        QFont::removeSubstitutions(QStringLiteral("Tahoma"));
        QFont::insertSubstitutions(QStringLiteral("Segoe UI"), before);
    }

    void layoutAndStartingState()
    {
        QCOMPARE(sheet->windowTitle(), QStringLiteral("fFisaContA_Morv"));
        const std::pair<const char*, const char*> texts[] = {
            {"Label3", "Fisa De Cont Analitic"}, {"Label4", "De la :"},      {"Label5", "Pana la :"},
            {"Label1", "Conts :"},               {"Label6", "Ultimul fisier exportat: "},
        };
        for (const auto& [name, text] : texts) {
            const auto* label = sheet->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY2(label, name);
            QCOMPARE(label->text(), QString::fromLatin1(text));
        }
        QCOMPARE(sheet->findChild<QGroupBox*>("cxGroupBox1")->title(), QStringLiteral("Perioada"));
        QCOMPARE(sheet->cxButton1()->text(), QStringLiteral("Luna curenta"));
        QCOMPARE(sheet->cxButton2()->text(), QStringLiteral("Luna anterioara"));
        QCOMPARE(sheet->btnCauta()->text(), QStringLiteral("Cauta"));
        QCOMPARE(sheet->ButtonExportExcel()->text(), QStringLiteral("Export Excel"));
        // The program's own caption, in English outside a Romanian locale.
        QCOMPARE(sheet->btnStop()->text(), QStringLiteral("Stop"));

        const grid::GridView* g = sheet->cxGrid1();
        const grid::ViewState& view = g->viewState();
        const QStringList fields = {"conts", "conta", "data_doc", "tip_doc", "explicatie", "partener", "nr_doc",
                                    "conts_coresp", "conta_coresp", "moneda", "valoare_db_lei", "valoare_cr_lei",
                                    "valoare_db", "valoare_cr", "sold_final_lei", "sold_final", "tip_sold_final",
                                    "data_incep_abonament", "data_sf_abonament", "data_incep", "data_sf", "emitent"};
        // Indexed by visible position, in step with fields. A 0 means that column's width is not
        // checked: conts, data_doc, nr_doc, data_sf. For example, explicatie must be 305 pixels
        // wide.
        const int widths[] = {0, 61, 0, 54, 305, 219, 0, 85, 86, 54, 91, 90, 75, 74, 83, 80, 83, 105, 83, 72, 0, 100};
        QStringList shownFields, captions;
        // Walks the visible columns in their shown order, so hidden columns take no place in
        // either list.
        for (int i = 0; i < view.visibleColumnCount(); ++i) {
            const grid::ColumnDef& c = view.column(view.visibleColumn(i));
            shownFields << QString::fromStdString(c.field);
            captions << c.caption;
            if (widths[i] != 0)
                QCOMPARE(view.columnWidth(view.visibleColumn(i)), widths[i]);
        }
        QCOMPARE(shownFields, fields);
        QStringList expectedCaptions = fields;
        // Every caption is the field name except the last, where emitent is shown as "user".
        expectedCaptions.last() = QStringLiteral("user");
        QCOMPARE(captions, expectedCaptions);

        QVERIFY(g->tableStyleSheet().has_value());
        // The grid uses the data module's shared style sheet rather than one of its own.
        QCOMPARE(g->tableStyleSheet()->caption, dm->GridTableViewStyleSheetDevExpress.caption);
        QVERIFY(!g->filterRowVisible());
        QVERIFY(!g->indicator()->isVisible());
        QVERIFY(g->navigator()->isVisible());

        // Created hidden-empty: no account, no dates, no rows, no exported path.
        QCOMPARE(sheet->LabelPathSave()->text(), QString());
        // These blank values are what searchChecksInOrder refuses with "Alegeti Conts!", ahead of
        // any date check.
        QCOMPARE(sheet->cxButtonEdit1()->text(), QString());
        QCOMPARE(shown(sheet->cxDateEdit1()), QDate());
        QCOMPARE(shown(sheet->cxDateEdit2()), QDate());
        // Nothing has been read yet, so the ledger dataset is closed rather than open and empty. A
        // search that finds no rows leaves it open.
        QVERIFY(!sheet->dsFisaContAnalitic.active());
        QCOMPARE(view.rowCount(), 0);
    }

    void dateEditsShowTheWholeDateInTheirDesignedWidth()
    {
        // Both dates are set off their month bounds on purpose: the start snaps back to 11/1 and
        // the end forward to 12/31.
        sheet->cxDateEdit1()->setDate(QDate(2025, 11, 30));
        sheet->cxDateEdit2()->setDate(QDate(2025, 12, 1));
        // Moving focus away makes the edits show their unfocused text. That text carries a
        // four-digit year even though the user's short format has two.
        sheet->btnCauta()->setFocus();
        for (ledger::DateEdit* edit : {sheet->cxDateEdit1(), sheet->cxDateEdit2()}) {
            QCOMPARE(edit->width(), 74);
            QVERIFY(!edit->lineEdit()->hasFocus());
            // The text must fit in the 74-pixel edit, e.g. "12/31/2025", which is the longest form
            // a date can take here.
            QVERIFY2(wholeTextInView(edit->lineEdit()), qPrintable(edit->lineEdit()->text()));
        }
        QCOMPARE(sheet->cxDateEdit1()->lineEdit()->text(), QStringLiteral("11/1/2025"));
        QCOMPARE(sheet->cxDateEdit2()->lineEdit()->text(), QStringLiteral("12/31/2025"));
    }

    void tabFollowsTheDesignedOrder()
    {
        // Focus can only move by Tab once the window is active. Without this wait the first key
        // would go nowhere.
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        sheet->btnCauta()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sheet->btnCauta()));
        const std::pair<QWidget*, const char*> order[] = {
            {sheet->cxButtonEdit1(), "account edit"},
            {sheet->cxGrid1(), "grid"},
            {sheet->ButtonExportExcel(), "Export Excel"},
            {sheet->cxButton1(), "Luna curenta"},
            {sheet->cxButton2(), "Luna anterioara"},
            {sheet->cxDateEdit2(), "end date"},
            {sheet->cxDateEdit1(), "start date"},
            {sheet->btnCauta(), "Cauta again"},
        };
        for (const auto& [expected, name] : order) {
            // Each Tab is sent to whatever holds focus now, which is where an operator's key would
            // go.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            // isAncestorOf accepts focus landing on an inner child, such as the date edit's line
            // edit or the grid's table. The last entry brings focus back round to Cauta.
            QVERIFY2(now == expected || expected->isAncestorOf(now),
                     qPrintable(QStringLiteral("expected the %1, focus is on %2 (%3)")
                                    .arg(QString::fromLatin1(name), now ? now->objectName() : QString(),
                                         now ? QString::fromLatin1(now->metaObject()->className()) : QString())));
        }
    }

    void monthSnap_data()
    {
        QTest::addColumn<bool>("startEdit");
        QTest::addColumn<QString>("how"); // "type" (Enter), "type, Tab", "set" or "calendar"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("given");
        QTest::addColumn<QDate>("expected");
        // For example, "3/15/25" typed into the start edit first gives 2025-03-15 and is then
        // snapped to 2025-03-01: two signals. "3/1/2025" is already on the bound, so there is one.
        QTest::addColumn<int>("changes"); // the change and, when it snapped, the snap's own

        const auto row = [](const char* name, bool start, const char* how, const char* text, QDate given, QDate expected,
                            int changes) {
            QTest::newRow(name) << start << QString::fromLatin1(how) << QString::fromLatin1(text) << given << expected
                                << changes;
        };
        // The two-digit year in the user's M/d/yy format is read as 2025.
        row("start typed in the user's format", true, "type", "3/15/25", {}, QDate(2025, 3, 1), 2);
        row("start typed with the full year", true, "type", "3/15/2025", {}, QDate(2025, 3, 1), 2);
        row("start typed in ISO form", true, "type", "2025-03-15", {}, QDate(2025, 3, 1), 2);
        row("start typed, then Tab", true, "type, Tab", "3/15/2025", {}, QDate(2025, 3, 1), 2);
        row("start set", true, "set", "", QDate(2025, 3, 15), QDate(2025, 3, 1), 2);
        row("start picked in the calendar", true, "calendar", "", QDate(2025, 3, 15), QDate(2025, 3, 1), 2);
        row("start already snapped", true, "type", "3/1/2025", {}, QDate(2025, 3, 1), 1);
        // A leap year, so the end edit snaps to the 29th of February.
        row("end leap February typed", false, "type", "2/10/24", {}, QDate(2024, 2, 29), 2);
        row("end leap February set", false, "set", "", QDate(2024, 2, 10), QDate(2024, 2, 29), 2);
        row("end common February typed", false, "type", "2/10/2025", {}, QDate(2025, 2, 28), 2);
        row("end common February set", false, "set", "", QDate(2025, 2, 10), QDate(2025, 2, 28), 2);
        row("end picked in the calendar", false, "calendar", "", QDate(2025, 2, 10), QDate(2025, 2, 28), 2);
        // 2100 divides by 100 but not by 400, so it is not a leap year and February ends on the
        // 28th.
        row("end of a century year, not leap", false, "set", "", QDate(2100, 2, 1), QDate(2100, 2, 28), 2);
        row("end of December", false, "type", "12/1/2025", {}, QDate(2025, 12, 31), 2);
        row("end already snapped", false, "set", "", QDate(2024, 2, 29), QDate(2024, 2, 29), 1);
    }

    void monthSnap()
    {
        QFETCH(bool, startEdit);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QDate, given);
        QFETCH(QDate, expected);
        QFETCH(int, changes);
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        ledger::DateEdit* edit = startEdit ? sheet->cxDateEdit1() : sheet->cxDateEdit2();
        ledger::DateEdit* other = startEdit ? sheet->cxDateEdit2() : sheet->cxDateEdit1();
        // Counts every value change the edit reports, including the extra one its own snap causes.
        QSignalSpy changed(edit, &ledger::DateEdit::editValueChanged);

        if (how == QLatin1String("type")) {
            enterDate(edit, text);
        } else if (how == QLatin1String("type, Tab")) {
            type(edit->lineEdit(), text);
            // Focus can arrive after the typing has finished, so the check waits rather than
            // reading it once.
            QTRY_VERIFY(edit->lineEdit()->hasFocus());
            QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
            QVERIFY(!edit->lineEdit()->hasFocus());
        } else if (how == QLatin1String("set")) {
            edit->setDate(given);
        } else {
            // The drop-down opens the calendar popup. setSelectedDate only moves the highlight
            // there, and Return in the calendar's table is the choice that sets the edit and
            // closes the popup.
            QTest::mouseClick(edit->dropDownButton(), Qt::LeftButton);
            auto* calendar = edit->findChild<QCalendarWidget*>();
            QVERIFY(calendar && calendar->isVisible());
            calendar->setSelectedDate(given);
            QCOMPARE(changed.count(), 0); // moving through the calendar is no choice yet
            QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
            QVERIFY(!calendar->isVisible());
        }
        QCOMPARE(shown(edit), expected);
        QCOMPARE(changed.count(), changes);
        // Snapping one edit never fills the other, so the other stays empty here.
        QCOMPARE(shown(other), QDate());

        // What the edit shows reads back as the same date: Enter on it, or
        // leaving the edit, changes nothing.
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
        // Leaving the edit and setting the same date again must not count as a change. This shows
        // the shown text reads back exactly, four-digit year included.
        sheet->btnCauta()->setFocus();
        edit->setDate(expected);
        QCOMPARE(shown(edit), expected);
        QCOMPARE(changed.count(), changes);

        // Emptied, it stays empty, once.
        enterDate(edit, QString());
        // Empty text clears the value instead of being refused like "not a date". Clearing an edit
        // that is already empty counts no further change.
        QCOMPARE(shown(edit), QDate());
        QCOMPARE(edit->lineEdit()->text(), QString());
        QCOMPARE(changed.count(), changes + 1);
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
        edit->clear();
        QCOMPARE(changed.count(), changes + 1);

        // Text that is no date keeps the value as it was.
        edit->setDate(expected);
        const int before = changed.count();
        enterDate(edit, QStringLiteral("not a date"));
        // Text that does not parse leaves both the value and the signal count as they were.
        QCOMPARE(shown(edit), expected);
        QCOMPARE(changed.count(), before);
    }

    void monthButtons_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");

        QTest::newRow("current, November") << QDate(2025, 11, 17) << false << QDate(2025, 11, 1) << QDate(2025, 11, 30);
        QTest::newRow("current, leap February") << QDate(2024, 2, 29) << false << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("previous in January") << QDate(2025, 1, 15) << true << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        QTest::newRow("previous on the 31st") << QDate(2024, 3, 31) << true << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("previous in November") << QDate(2025, 11, 1) << true << QDate(2025, 10, 1) << QDate(2025, 10, 31);
    }

    void monthButtons()
    {
        QFETCH(QDate, today);
        QFETCH(bool, previous);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // The month buttons take "today" from the recording desktop services, so each row fixes
        // the date they start from.
        desktopServices->setToday(today);
        type(sheet->cxButtonEdit1(), "411");
        // The start date is preset far from the result, to show that the button replaces both
        // edits.
        sheet->cxDateEdit1()->setDate(QDate(2020, 6, 1));
        // Collects the message boxes shown while it lives. Here it must stay empty, which proves
        // no search check ran.
        testapp::BoxCatcher boxes;
        QTest::mouseClick(previous ? sheet->cxButton2() : sheet->cxButton1(), Qt::LeftButton);
        QCOMPARE(shown(sheet->cxDateEdit1()), start);
        QCOMPARE(shown(sheet->cxDateEdit2()), end);
        // The search did not run.
        QVERIFY(boxes.seen.empty());
        QVERIFY(!dm->dsDataList.active());
        QVERIFY(!sheet->dsFisaContAnalitic.active());
        // The buttons only fill the dates, so no period row is written.
        QCOMPARE(periodRows(), QStringLiteral(""));
    }

    void searchChecksInOrder_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("message");

        const QDate s(2025, 3, 1), e(2025, 3, 31);
        // QDate() stands for an empty edit, which optional() turns into nullopt.
        QTest::newRow("nothing given") << QStringLiteral("") << QDate() << QDate() << QStringLiteral("Alegeti Conts!");
        QTest::newRow("no account, both dates") << QStringLiteral("") << s << e << QStringLiteral("Alegeti Conts!");
        QTest::newRow("no dates") << QStringLiteral("411") << QDate() << QDate() << QStringLiteral("Alegeti Perioada Dorita!");
        QTest::newRow("no start date") << QStringLiteral("411") << QDate() << e << QStringLiteral("Alegeti Perioada Dorita!");
        QTest::newRow("no end date") << QStringLiteral("411") << s << QDate() << QStringLiteral("Alegeti Perioada Dorita!");
        // With no account and a reversed period, the account message wins: the account is checked
        // before the dates.
        QTest::newRow("no account, reversed") << QStringLiteral("") << QDate(2025, 6, 1) << e << QStringLiteral("Alegeti Conts!");
        QTest::newRow("no end date, reversed start")
            << QStringLiteral("411") << QDate(2025, 6, 1) << QDate() << QStringLiteral("Alegeti Perioada Dorita!");
        QTest::newRow("start month after end month")
            << QStringLiteral("411") << QDate(2025, 6, 1) << QDate(2025, 2, 28) << QStringLiteral("Perioada incorecta!");
        // Months are compared together with their years. January 2026 after December 2025 is
        // refused, even though month 1 is less than month 12.
        QTest::newRow("across a year end")
            << QStringLiteral("411") << QDate(2026, 1, 1) << QDate(2025, 12, 31) << QStringLiteral("Perioada incorecta!");
    }

    void searchChecksInOrder()
    {
        QFETCH(QString, account);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        type(sheet->cxButtonEdit1(), account);
        sheet->cxDateEdit1()->setDate(optional(start));
        sheet->cxDateEdit2()->setDate(optional(end));
        testapp::BoxCatcher boxes;
        // Each refusal shows one critical box.
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, message);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        // Nothing else happened, and the window keeps what was typed.
        QVERIFY(!dm->dsDataList.active());
        QVERIFY(!sheet->dsFisaContAnalitic.active());
        QCOMPARE(periodRows(), QStringLiteral(""));
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->cxButtonEdit1()->text(), account);
        QCOMPARE(shown(sheet->cxDateEdit1()), start);
        QCOMPARE(shown(sheet->cxDateEdit2()), end);
    }

    // A search that reads no row says why beside the navigator, the account
    // quoted as typed (a stray blank shows): an account the chart of accounts
    // lacks does not exist; one it has did not move in the period. Where the
    // chart cannot be read, every such search reads as a quiet account.
    void searchWithoutRowsSaysWhy_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("note");
        // The note gives the period as dd.MM.yyyy from the snapped month bounds.
        const QString quiet = QStringLiteral("Niciun rand pentru contul '%1' in perioada 01.03.2025 - 31.03.2025");
        const QString missing = QStringLiteral("Contul '%1' nu exista");
        QTest::newRow("blanks") << "   " << "" << missing.arg("   ");
        QTest::newRow("not in the chart") << "4119" << "" << missing.arg("4119");
        // Matching is exact: "41" is missing even though "411" is in the chart.
        QTest::newRow("not in the chart, a longer code there") << "41" << "'411'" << missing.arg("41");
        QTest::newRow("in the chart, no movement") << "461" << "'461'" << quiet.arg("461");
        // A discontinued account still exists, so it gets the "no movement" note.
        QTest::newRow("in the chart, discontinued") << "461" << "'461', true" << quiet.arg("461");
        QTest::newRow("no chart on the server") << "4119" << "gone" << quiet.arg("4119");
        QTest::newRow("a chart the operator may not read") << "4119" << "unreadable" << quiet.arg("4119");
    }

    void searchWithoutRowsSaysWhy()
    {
        QFETCH(QString, account);
        QFETCH(QString, chart);
        QFETCH(QString, note);
        // The company has movements, but none for the accounts searched here, so every first
        // search reads no rows.
        ledgerRows();
        if (chart == QStringLiteral("gone"))
            company->exec("alter table conts rename to conts_gone");
        else if (chart == QStringLiteral("unreadable"))
            company->exec("revoke all on conts from public, ulv");
        else if (!chart.isEmpty())
            company->exec("insert into conts (conts, den_conts, discontinued) values (" + chart.section(',', 0, 0).toStdString()
                          + ", 'Cont', " + (chart.contains("true") ? "true" : "false") + ")");
        testapp::BoxCatcher boxes;
        type(sheet->cxButtonEdit1(), account);
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QVERIFY(boxes.seen.empty());
        // The period row is written even when the ledger then reads nothing.
        QCOMPARE(periodRows(), QStringLiteral("2025-03-01..2025-03-31"));
        // No rows still means an open, empty dataset. Only a failed ledger closes it.
        QVERIFY(sheet->dsFisaContAnalitic.active());
        QCOMPARE(sheet->cxGrid1()->viewState().rowCount(), 0);
        QCOMPARE(sheet->cxButtonEdit1()->text(), account);
        QCOMPARE(sheet->cxGrid1()->navigator()->noteText(), note);
        // An account with rows needs no note, in the chart or not.
        type(sheet->cxButtonEdit1(), "411");
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QVERIFY(boxes.seen.empty());
        QCOMPARE(sheet->cxGrid1()->viewState().rowCount(), 5);
        QCOMPARE(sheet->cxGrid1()->navigator()->noteText(), QString());
    }

    void searchWritesThePeriodAndShowsTheLedgerRows()
    {
        ledgerRows();
        // The logging trigger is installed after ledgerRows, so only the window's writes to
        // data_list are logged.
        company->exec(kPeriodWriteLog);

        // The cursor whenever the period row or the ledger is read.
        std::vector<QString> cursors;
        // Notes the cursor each time data_list or the ledger is opened or refreshed. It records
        // "busy" only when a wait cursor is the override at that moment.
        const auto watch = [&cursors](db::Dataset::Event event, int) {
            if (event == db::Dataset::Event::Opened || event == db::Dataset::Event::Refreshed) {
                const QCursor* c = QGuiApplication::overrideCursor();
                cursors.push_back(c && c->shape() == Qt::WaitCursor ? QStringLiteral("busy") : QStringLiteral("normal"));
            }
        };
        const int w1 = dm->dsDataList.subscribe(watch);
        const int w2 = sheet->dsFisaContAnalitic.subscribe(watch);

        testapp::BoxCatcher boxes;
        type(sheet->cxButtonEdit1(), "411");
        // "3/15/25" snaps to 3/1 and "3/3/25" to 3/31, so the search covers the whole of March
        // 2025.
        enterDate(sheet->cxDateEdit1(), "3/15/25");
        enterDate(sheet->cxDateEdit2(), "3/3/25");
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QVERIFY(boxes.seen.empty());
        // The table starts empty, so the first search inserts the period row.
        QCOMPARE(periodWrites(), QStringLiteral("INSERT 2025-03-01 2025-03-31"));
        QCOMPARE(periodRows(), QStringLiteral("2025-03-01..2025-03-31"));
        const QStringList first = gridLines();
        QCOMPARE(first.size(), 5); // per analytic account its opening row, then its movements
        QCOMPARE(first, ledgerLines("411"));
        for (const QString& line : first)
            QVERIFY2(line.section(QLatin1Char('|'), 1, 1) == QLatin1String("411"), qPrintable(line));

        // Pressed again with the same inputs: written and read again.
        company->exec("alter table data_list disable trigger log_period; update data_list set moneda_raportare = 'EUR';"
                      "alter table data_list enable trigger log_period;");
        // A new movement, added after the first search, shows up only if the second press reads
        // the ledger again rather than keeping the old rows.
        ledgertest::LedgerData(*company).line({.date = "2025-03-25", .nr = "4", .conta = "C001", .valoare = "3"});
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QVERIFY(boxes.seen.empty());
        // The second press updates the existing row rather than inserting a second one. The count
        // at the end checks that only one row is left.
        QCOMPARE(periodWrites(), QStringLiteral("INSERT 2025-03-01 2025-03-31;UPDATE 2025-03-01 2025-03-31"));
        QCOMPARE(periodRows(), QStringLiteral("2025-03-01..2025-03-31..EUR")); // one row, its other columns kept
        QCOMPARE(gridLines().size(), 6);
        QCOMPARE(gridLines(), ledgerLines("411"));

        // Several months are written as they are; a start month after the end
        // month is refused before the period row is touched.
        sheet->cxDateEdit1()->setDate(QDate(2025, 1, 15));
        sheet->cxDateEdit2()->setDate(QDate(2025, 5, 3));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(periodRows(), QStringLiteral("2025-01-01..2025-05-31..EUR"));
        QCOMPARE(gridLines(), ledgerLines("411"));
        sheet->cxDateEdit1()->setDate(QDate(2025, 6, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 2, 1));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Perioada incorecta!"));
        QCOMPARE(periodRows(), QStringLiteral("2025-01-01..2025-05-31..EUR"));
        // Two semicolons means three logged writes: the insert and two updates. The refused search
        // added none.
        QCOMPARE(periodWrites().count(QLatin1Char(';')), 2);
        QCOMPARE(gridLines(), ledgerLines("411"));
        QCOMPARE(serverText("select count(*) from data_list"), QStringLiteral("1"));

        dm->dsDataList.unsubscribe(w1);
        sheet->dsFisaContAnalitic.unsubscribe(w2);
        // Three searches went through, and each opened data_list and the ledger once: 3 × 2 = 6.
        // The refused search opened neither.
        QCOMPARE(cursors.size(), std::size_t(6)); // per search, the period row and the ledger
        for (const QString& c : cursors)
            QCOMPARE(c, QStringLiteral("busy"));
        // The wait cursor is removed once each search ends.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void failuresKeepOrEmptyTheGrid()
    {
        ledgerRows();
        testapp::BoxCatcher boxes;
        searchMarch411();
        const QStringList rows = gridLines();
        QCOMPARE(rows.size(), 5);

        // The period row is refused: the previous rows stay, the ledger is not rerun.
        company->exec("create function refuse() returns trigger language plpgsql as $$"
                      " begin raise exception 'period locked'; end $$;"
                      "create trigger t before update on data_list for each row execute function refuse();");
        int ledgerReads = 0;
        // Counts only the ledger's opens and closes. Zero after the refused write shows the ledger
        // was neither closed nor read again.
        const int w = sheet->dsFisaContAnalitic.subscribe([&ledgerReads](db::Dataset::Event e, int) {
            ledgerReads += e == db::Dataset::Event::Opened || e == db::Dataset::Event::Closed;
        });
        // Moving the end month changes the period, so the search tries to update the row, and the
        // trigger refuses the update.
        sheet->cxDateEdit2()->setDate(QDate(2025, 4, 30));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QVERIFY2(boxes.seen[0].text.contains("period locked"), qPrintable(boxes.seen[0].text));
        QCOMPARE(ledgerReads, 0);
        QCOMPARE(gridLines(), rows);
        // The refused edit was undone, so data_list is not left in an editing state.
        QCOMPARE(dm->dsDataList.state(), db::Dataset::State::Browse);
        // The refused write was rolled back, so the stored period is still March.
        QCOMPARE(periodRows(), QStringLiteral("2025-03-01..2025-03-31"));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        sheet->dsFisaContAnalitic.unsubscribe(w);

        // The ledger itself fails: the grid is empty.
        company->exec("drop trigger t on data_list; alter table doc rename column emitent to emitent_gone;");
        // The period write now succeeds (April shows in the check below), but the ledger query
        // fails on the renamed column. Its dataset closes and the grid empties.
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(2));
        QVERIFY2(boxes.seen[1].text.contains("does not exist"), qPrintable(boxes.seen[1].text));
        QCOMPARE(periodRows(), QStringLiteral("2025-03-01..2025-04-30"));
        QVERIFY(!sheet->dsFisaContAnalitic.active());
        QCOMPARE(sheet->cxGrid1()->viewState().rowCount(), 0);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // A date cleared after a search stops the next one before anything is written.
        company->exec("alter table doc rename column emitent_gone to emitent;");
        // The column is put back, so this search works again and shows the five March rows.
        searchMarch411();
        QCOMPARE(gridLines(), rows);
        enterDate(sheet->cxDateEdit2(), QString());
        // The emptied end date is caught before anything is written. The rows from the last search
        // and the typed account stay.
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(3));
        QCOMPARE(boxes.seen[2].text, QStringLiteral("Alegeti Perioada Dorita!"));
        QCOMPARE(gridLines(), rows);
        QCOMPARE(sheet->cxButtonEdit1()->text(), QStringLiteral("411"));
    }

    // Another operator's search of the company holds the period row: the
    // navigator says what the search waits for, Esc stops it with the rows
    // kept, and once the other search ends the next one goes through.
    void searchWaitingForAnotherOperatorSaysSoAndStops()
    {
        ledgerRows();
        testapp::BoxCatcher boxes;
        searchMarch411();
        const QStringList rows = gridLines();
        QCOMPARE(rows.size(), 5);

        db::Connection other("other");
        company->configure(other);
        // The other session's open transaction holds the period row's lock until rollback. That
        // makes the window's write of the row wait.
        other.exec("begin");
        // An update that changes nothing still locks the row.
        other.exec("update data_list set data_sf = data_sf");
        QString waiting;
        QTimer watch;
        watch.setInterval(50);
        // The timer fires while mouseClick has not yet returned. This shows the window keeps
        // handling events while its search waits. The Esc is sent only once, on the first
        // "Waiting" text.
        connect(&watch, &QTimer::timeout, this, [&] {
            const QString info = sheet->cxGrid1()->navigator()->infoText();
            if (waiting.isEmpty() && info.contains(QStringLiteral("Waiting"))) {
                waiting = info;
                QTest::keyClick(sheet->cxButtonEdit1(), Qt::Key_Escape);
            }
        });
        watch.start();
        sheet->cxDateEdit2()->setDate(QDate(2025, 4, 30));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        watch.stop();
        QCOMPARE(waiting, QStringLiteral("Waiting for another search of this company to end..."));
        QCOMPARE(gridLines(), rows);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // Rollback releases the row. The next search then writes April without any box and shows
        // six rows, March and April together.
        other.exec("rollback");
        const std::size_t boxesBefore = boxes.seen.size();
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), boxesBefore);
        QCOMPARE(gridLines().size(), 6);
        QCOMPARE(periodRows(), QStringLiteral("2025-03-01..2025-04-30"));
    }

    // Closing the window while the server holds the search up gives the
    // search up: the statement stops on the server, the window stays until
    // the stopped search has returned and then closes, with the rows it
    // showed before; shown again, it searches as before.
    void closingDuringASearchStopsItAndClosesTheWindow()
    {
        ledgerRows();
        testapp::BoxCatcher boxes;
        searchMarch411();
        const QStringList rows = gridLines();
        QCOMPARE(rows.size(), 5);

        // The ledger reads the documents: a lock of the test's own holds every read up.
        db::Connection locker("locker");
        // This session takes the lock on doc that every ledger read will wait for.
        company->configureAsAdministrator(locker);
        locker.exec("begin");
        // Access exclusive mode blocks even plain selects on doc, so the window's ledger read
        // stops on the server.
        locker.exec("lock table doc in access exclusive mode");
        // Counts the active sessions in this database waiting on a lock. One means the window's
        // ledger read is the one held up.
        const std::string heldUp = "select count(*) from pg_stat_activity where datname = current_database()"
                                   " and state = 'active' and wait_event_type = 'Lock'";
        // Counts the active sessions other than the checking one. The locker is idle in its
        // transaction, so zero means the window's statement is no longer running.
        const std::string running = "select count(*) from pg_stat_activity where datname = current_database()"
                                    " and state = 'active' and pid <> pg_backend_pid()";
        bool closed = false;
        bool shownAfterClose = false;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            // Closes once, only while the ledger is being read and the server shows that read
            // blocked. This way the close lands in the middle of a statement.
            if (closed || !sheet->dsFisaContAnalitic.reading() || serverText(heldUp) != QStringLiteral("1"))
                return;
            closed = true;
            sheet->close();
            // Read straight after close() returns. The window must still be visible, because
            // closing waits for the stopped search to come back.
            shownAfterClose = sheet->isVisible();
        });
        watch.start();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        watch.stop();
        QVERIFY(closed);
        // Ten seconds is the most allowed. A close that waited for the lock instead of stopping
        // the statement would not end at all while the lock is held.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(shownAfterClose);
        // The window hides later, once the search has returned, so the check waits for it.
        QTRY_VERIFY(!sheet->isVisible());
        // The lock is still held: a statement not stopped would still wait for it.
        QCOMPARE(serverText(running), QStringLiteral("0"));
        QVERIFY(boxes.seen.empty());
        // The stopped read shows no error box and does not empty the grid.
        QCOMPARE(gridLines(), rows);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        locker.exec("rollback");
        // After the lock is released, the same window, shown again, searches March–April and shows
        // six rows.
        showSheet();
        sheet->cxDateEdit2()->setDate(QDate(2025, 4, 30));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QVERIFY(boxes.seen.empty());
        QCOMPARE(gridLines().size(), 6);
    }

    // The footer and the chosen summaries stay while the window is closed
    // and shown again and through new searches, whose rows they add up.
    void summariesOutliveClosingAndNewSearches()
    {
        ledgerRows();
        searchMarch411();
        grid::GridView* g = sheet->cxGrid1();
        const int debitLei = 10; // valoare_db_lei
        // Footer and summary are set once. The checks below show that they survive a close and
        // reopen and are worked out again over new rows.
        g->setFooterVisible(true);
        g->setSummary(debitLei, grid::SummaryKind::Sum);
        const grid::CellValue before = g->viewState().footerValue(debitLei);
        QVERIFY(std::holds_alternative<double>(before));

        QVERIFY(sheet->close());
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        QVERIFY(g->footer()->isVisible());
        QCOMPARE(g->viewState().summary(debitLei), grid::SummaryKind::Sum);

        ledgertest::LedgerData data(*company);
        // Two new March debits of 0.1 and 0.2 on 411's analytic accounts bring the rows to seven
        // and the sum up by 0.3.
        data.line({.date = "2025-03-21", .nr = "10", .conta = "C001", .dbcr = "DB", .valoare = "0.1"});
        data.line({.date = "2025-03-22", .nr = "11", .conta = "C002", .dbcr = "DB", .valoare = "0.2"});
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(gridLines().size(), 7);
        QVERIFY(g->footer()->isVisible());
        const grid::CellValue after = g->viewState().footerValue(debitLei);
        QVERIFY(std::holds_alternative<double>(after));
        // The sum is compared through roundToLedger, because 0.1 + 0.2 in binary floating point is
        // not exactly 0.3.
        QVERIFY(std::get<double>(after) == grid::roundToLedger(std::get<double>(before) + 0.3));
    }

    // After the edits change, the navigator says which account and period the
    // rows are for, until a search reads rows for the edits again.
    void staleRowsAreNamedUntilTheNextSearch()
    {
        ledgerRows();
        testapp::BoxCatcher boxes;
        grid::NavigatorBar* nav = sheet->cxGrid1()->navigator();
        // The note names the account and period of the rows on show, as dd.MM.yyyy, not what the
        // edits now hold.
        const QString stale = QStringLiteral("rezultat pentru 411, 01.03.2025 - 31.03.2025");
        type(sheet->cxButtonEdit1(), "401");
        // Before any search there are no rows to name, so an edited account shows no note.
        QCOMPARE(nav->noteText(), QString()); // nothing read yet
        searchMarch411();
        QCOMPARE(nav->noteText(), QString());
        QVERIFY(!nav->findChild<QLabel*>(QStringLiteral("navNote"))->isVisible());

        // The account edited, then typed back as it was.
        type(sheet->cxButtonEdit1(), "4111");
        QCOMPARE(nav->noteText(), stale);
        QVERIFY(nav->findChild<QLabel*>(QStringLiteral("navNote"))->isVisible());
        // The rows stay while stale: the navigator still counts five records.
        QVERIFY(nav->infoText().startsWith(QStringLiteral("Record 1 of 5")));
        type(sheet->cxButtonEdit1(), "411");
        QCOMPARE(nav->noteText(), QString());

        // A date moved within its month snaps back: the same period.
        enterDate(sheet->cxDateEdit2(), "3/9/25");
        QCOMPARE(nav->noteText(), QString());
        sheet->cxButton2Click(); // the previous month of the fake's today
        QCOMPARE(nav->noteText(), stale);
        // The note still names the rows' period, even while a date edit is empty.
        enterDate(sheet->cxDateEdit1(), QString());
        QCOMPARE(nav->noteText(), stale);

        // A refused search keeps the rows and says so; a search that reads them again clears it.
        sheet->cxDateEdit1()->setDate(QDate(2025, 5, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 4, 30));
        // May to April is refused: the rows and the stale note stay.
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(nav->noteText(), stale);
        sheet->cxDateEdit1()->setDate(QDate(2025, 3, 1));
        sheet->cxDateEdit2()->setDate(QDate(2025, 4, 30));
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(nav->noteText(), QString());
        sheet->cxDateEdit2()->setDate(QDate(2025, 3, 31));
        // The note gives the period of the rows that were read (March–April), not that of the
        // edits (March).
        QCOMPARE(nav->noteText(), QStringLiteral("rezultat pentru 411, 01.03.2025 - 30.04.2025"));

        // A failed ledger empties the grid: no rows, nothing to name.
        company->exec("alter table doc rename column emitent to emitent_gone;");
        // The failed ledger empties the grid, so editing the account afterwards names nothing.
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), std::size_t(2));
        type(sheet->cxButtonEdit1(), "401");
        QCOMPARE(nav->noteText(), QString());
    }

    // Ctrl+C copies the selected rows with the captions; Ctrl+F finds rows by
    // any shown cell, going round, case and accents aside.
    void copyAndFindInTheGrid()
    {
        ledgerRows();
        // Adds a document whose partner name has an accented capital, for the accent-blind find
        // below.
        ledgertest::LedgerData(*company).doc("2025-03-07", "FACT", "3", "Ștefan Pop", "ana");
        testapp::BoxCatcher boxes;
        searchMarch411();
        grid::GridView* g = sheet->cxGrid1();
        grid::GridTable* table = g->table();
        const QStringList lines = gridLines();
        QCOMPARE(lines.size(), 5);

        // Rows 1 and 3 selected by clicks, the second with Ctrl.
        table->setFocus();
        const auto cellCentre = [&](int row, int column) { return table->visualRect(g->model()->index(row, column)).center(); };
        // A plain click selects row 1, and a Ctrl click adds row 3 without dropping row 1.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(3, 0));
        QApplication::clipboard()->clear();
        QTest::keySequence(table, QKeySequence::Copy);
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        // The copied text ends with a line break, so splitting it leaves an empty last part after
        // the captions and two rows.
        QCOMPARE(copied.size(), 4); // captions, two rows, the final line break
        QCOMPARE(copied[0].split(QLatin1Char('\t')).size(), 22);
        QVERIFY(copied[0].startsWith(QStringLiteral("conts\tconta\tdata_doc\t")));
        QVERIFY(copied[0].endsWith(QStringLiteral("\tdata_sf\tuser")));
        for (int i : {1, 3}) {
            QStringList cells;
            for (int c = 0; c < 22; ++c)
                cells << g->model()->data(g->model()->index(i, c)).toString();
            QCOMPARE(copied[i == 1 ? 1 : 2], cells.join(QLatin1Char('\t')));
        }
        QCOMPARE(copied[3], QString());

        // Find: the rows of the partner, typed without accents and in capitals.
        const auto rowsWith = [&](const QString& text) {
            QList<int> rows;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 22; ++c)
                    if (g->model()->data(g->model()->index(r, c)).toString().contains(text))
                        rows << r;
            return rows;
        };
        const QList<int> stefan = rowsWith(QStringLiteral("Ștefan"));
        QCOMPARE(stefan.size(), 1);
        // The focus is already on the only match. So one Return has to go past the end and come
        // back to the same row.
        g->setFocusedRow(stefan[0]);
        table->setFocus();
        QTest::keySequence(table, QKeySequence::Find);
        auto* find = g->findChild<grid::FindBox*>();
        QVERIFY(find && find->isVisible());
        QVERIFY(find->edit()->hasFocus());
        // Capitals and no accent still match "Ștefan": the find ignores both case and accents.
        QTest::keyClicks(find->edit(), QStringLiteral("STEFAN"));
        QTest::keyClick(find->edit(), Qt::Key_Return);
        QCOMPARE(g->focusedRow(), stefan[0]); // round past the end to the only one
        // The dataset's current record follows the row the find moved to.
        QCOMPARE(sheet->dsFisaContAnalitic.recNo(), g->viewState().datasetRow(stefan[0]));

        const QList<int> c001 = rowsWith(QStringLiteral("C001"));
        QVERIFY(c001.size() >= 2);
        g->setFocusedRow(0);
        find->edit()->clear();
        QTest::keyClicks(find->edit(), QStringLiteral("c001"));
        QList<int> found;
        // There are c001.size() + 1 presses, so the last press goes past the end and comes round
        // again. For example, if c001 were {0, 1, 2}, the focus would visit 1, 2, 0, 1.
        for (int i = 0; i <= c001.size(); ++i) {
            QTest::keyClick(find->edit(), Qt::Key_Return);
            found << g->focusedRow();
        }
        // From the focused row on, round past the end and back to the first after it.
        QCOMPARE(c001[0], 0);
        QList<int> expected;
        for (int i = 0; i <= c001.size(); ++i)
            expected << c001[(i + 1) % c001.size()];
        QCOMPARE(found, expected);

        find->edit()->clear();
        QTest::keyClicks(find->edit(), QStringLiteral("nowhere"));
        // F3 searches like Return. With no match the focus stays and the status text says so.
        QTest::keyClick(find->edit(), Qt::Key_F3);
        QCOMPARE(g->focusedRow(), expected.last()); // not found: the focus stays
        QVERIFY(!find->status()->text().isEmpty());
        // Esc closes the find box and gives the focus back to the table.
        QTest::keyClick(find->edit(), Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        QVERIFY(table->hasFocus());
        QVERIFY(boxes.seen.empty());
    }

    void closedAndShownAgainKeepsEverything()
    {
        ledgerRows();
        QTemporaryDir folder;
        testapp::BoxCatcher boxes;
        searchMarch411();
        // The fake save dialog returns this path, so the export writes into the temporary folder
        // without asking.
        saveDialog->answer = folder.filePath(QStringLiteral("sheet.xlsx"));
        QTest::mouseClick(sheet->ButtonExportExcel(), Qt::LeftButton);
        QVERIFY(boxes.seen.empty());
        const QStringList rows = gridLines();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(sheet->LabelPathSave()->text(), folder.filePath(QStringLiteral("sheet.xlsx")));

        int ledgerEvents = 0;
        // Counts every ledger dataset event while the window is closed and shown again. Zero shows
        // closing neither closes the rows nor reads them again.
        const int w = sheet->dsFisaContAnalitic.subscribe([&ledgerEvents](db::Dataset::Event, int) { ++ledgerEvents; });
        QVERIFY(sheet->close());
        QVERIFY(!sheet->isVisible());
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        sheet->dsFisaContAnalitic.unsubscribe(w);

        QCOMPARE(ledgerEvents, 0);
        QCOMPARE(sheet->cxButtonEdit1()->text(), QStringLiteral("411"));
        QCOMPARE(shown(sheet->cxDateEdit1()), QDate(2025, 3, 1));
        QCOMPARE(shown(sheet->cxDateEdit2()), QDate(2025, 3, 31));
        QCOMPARE(gridLines(), rows);
        // The exported file's path survives the close, just as the rows and edits do.
        QCOMPARE(sheet->LabelPathSave()->text(), folder.filePath(QStringLiteral("sheet.xlsx")));
        QVERIFY(boxes.seen.empty());
    }
};

int main(int argc, char** argv)
{
    // The user's short date format is read from the environment once; this
    // one ("M/d/yy") writes two-digit years and puts the month first.
    qputenv("LC_ALL", "en_US.UTF-8");
    // QApplication is built after LC_ALL is set, because the locale is read from the environment
    // at that point.
    QApplication app(argc, argv);
    TfFisaContA_MorvTest test;
    // qExec runs the private slots in the order they are declared, with init and cleanup around
    // each one. The arguments can pick which slots run.
    return QTest::qExec(&test, argc, argv);
}

#include "TfFisaContA_MorvTest.moc"
