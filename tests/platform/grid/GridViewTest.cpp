/*
 * Drives a shown grid::GridView, bound to the gridtest ledger dataset, through Qt Test with
 * clicks, key presses, sent drag-and-drop and context-menu events and menu choices, and checks
 * what its model, header, footer, navigator, filter bar and popups then show. Before each slot,
 * init() builds a fresh dataset, DataSource and view, and a QAbstractItemModelTester that watches
 * the view's model through every change. After each slot, cleanup() destroys the tester, then the
 * view, then the dataset. The helpers read the model back as text lines: "G" lines for group rows
 * and "R" lines for data rows. ExportLines writes the sequence from ViewState::visitAllExpanded in
 * the same format, so sorting, filtering, grouping and moving columns are each checked to agree in
 * the view and the export.
 */
#include "../gridstate/GridTestData.h"

#include "dataset/DbError.h"
#include "grid/ColumnDrag.h"
#include "grid/FilterBar.h"
#include "grid/FindAndCopy.h"
#include "grid/GridFooter.h"
#include "grid/GridHeader.h"
#include "grid/GridIndicator.h"
#include "grid/GridModel.h"
#include "grid/GridTable.h"
#include "grid/GridView.h"
#include "grid/GroupByBox.h"
#include "grid/NavigatorBar.h"
#include "grid/ValueFilterModel.h"
#include "grid/ValueFilterPopup.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QLabel>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

// Ids of the ledger columns, in the order the fixture's columns are first shown: conta, partener,
// valoare, data_doc, nr_crt. The tests also pass them as visible indices, which holds only while
// no column has been moved or grouped away.
enum Col { Conta, Partener, Valoare, DataDoc, NrCrt };

// What the grid shows, read from its model: group rows by their label, data
// rows by their dataset row and displayed cells.
QStringList viewLines(const grid::GridView& view)
{
    // A group row is written "G<level> <its label>", for example "G0 conta: 401.01 (3)". A data
    // row is written "R<dataset row>:<every cell's display text joined by |>", for example
    // "R3:Gamma|100|4" when conta and data_doc are grouped away.
    const grid::GridModel& m = *view.model();
    QStringList lines;
    for (int r = 0; r < m.rowCount(); ++r) {
        // RowKindRole 1 marks a group row. A data row reports 0.
        if (m.data(m.index(r, 0), grid::GridModel::RowKindRole).toInt() == 1) {
            lines.push_back(QStringLiteral("G%1 %2").arg(m.data(m.index(r, 0), grid::GridModel::GroupLevelRole).toInt())
                                .arg(m.data(m.index(r, 0)).toString()));
            continue;
        }
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells.push_back(m.data(m.index(r, c)).toString());
        // DatasetRowRole gives the dataset's row and not the model's row. Once the view is sorted
        // the two differ, and the "R" number follows the record.
        lines.push_back(QStringLiteral("R%1:%2").arg(m.data(m.index(r, 0), grid::GridModel::DatasetRowRole).toInt())
                            .arg(cells.join(QLatin1Char('|'))));
    }
    return lines;
}

// Reads the horizontal header text of every model column in visible order. Grouped columns are not
// model columns, so their captions are absent.
QStringList viewCaptions(const grid::GridView& view)
{
    QStringList captions;
    for (int c = 0; c < view.model()->columnCount(); ++c)
        captions.push_back(view.model()->headerData(c, Qt::Horizontal).toString());
    return captions;
}

// The export's sequence, written the way the grid labels its rows.
class ExportLines : public grid::SequenceVisitor {
public:
    // Takes the captions of the visible columns in visible order, the same order in which
    // viewCaptions reads the model's header.
    explicit ExportLines(const grid::ViewState& s) : s_(s)
    {
        for (int i = 0; i < s.visibleColumnCount(); ++i)
            captions.push_back(s.column(s.visibleColumn(i)).caption);
    }
    // Writes "G<level> <caption>: <value> (<count>)", the same text the model gives a group row
    // that carries no summaries. A blank value is written "(Blanks)", as the value-filter list
    // names it.
    void groupRow(const grid::GroupRow& g) override
    {
        const QString value = grid::isBlank(g.value) ? QStringLiteral("(Blanks)") : s_.text(g.value);
        lines.push_back(QStringLiteral("G%1 %2: %3 (%4)").arg(g.level).arg(s_.column(g.column).caption, value).arg(g.count));
    }
    // Gets a dataset row and takes each visible column's value through ViewState::value, formatted
    // with ViewState::text. The result is comparable cell by cell with the model's display text.
    void dataRow(int row) override
    {
        QStringList cells;
        for (int i = 0; i < s_.visibleColumnCount(); ++i)
            cells.push_back(s_.text(s_.value(row, i)));
        lines.push_back(QStringLiteral("R%1:%2").arg(row).arg(cells.join(QLatin1Char('|'))));
    }
    QStringList captions;
    QStringList lines;

private:
    // A reference to the view's state. The visitor must not outlive the ViewState it was built
    // from.
    const grid::ViewState& s_;
};

// Gets the dataset rows of the data lines in display order, skipping group rows. Group rows report
// a negative DatasetRowRole, and the row >= 0 test drops them.
std::vector<int> viewDataRows(const grid::GridView& view)
{
    std::vector<int> rows;
    const grid::GridModel& m = *view.model();
    for (int r = 0; r < m.rowCount(); ++r) {
        const int row = m.data(m.index(r, 0), grid::GridModel::DatasetRowRole).toInt();
        if (row >= 0)
            rows.push_back(row);
    }
    return rows;
}

// Gives every region of the grid a colour of its own, so a pixel grabbed from a painted widget
// tells which style painted it. Even and odd rows differ, and content shares contentEven's colour.
grid::TableViewStyleSheet testSheet()
{
    grid::TableViewStyleSheet s;
    s.caption = "Test";
    s.background = grid::CellStyle{"", QColor(255, 251, 240), {}, {}};
    s.content = grid::CellStyle{"", QColor(217, 234, 247), QColor(Qt::black), {}};
    s.contentEven = grid::CellStyle{"", QColor(217, 234, 247), QColor(Qt::black), {}};
    s.contentOdd = grid::CellStyle{"", QColor(234, 243, 251), QColor(Qt::black), {}};
    s.filterBox = grid::CellStyle{"", QColor(255, 255, 225), QColor(Qt::black), {}};
    s.group = grid::CellStyle{"", QColor(241, 239, 226), {}, {}};
    s.groupByBox = grid::CellStyle{"", QColor(254, 213, 71), QColor(Qt::black), {}};
    grid::FontSpec bold{QFont().family(), 11, true, {}};
    s.header = grid::CellStyle{"", QColor(49, 106, 197), QColor(Qt::white), bold};
    s.inactive = grid::CellStyle{"", QColor(164, 196, 235), {}, {}};
    s.indicator = grid::CellStyle{"", QColor(164, 196, 235), {}, {}};
    s.selection = grid::CellStyle{"", QColor(49, 106, 197), QColor(Qt::white), {}};
    return s;
}

// Qt Test runs each private slot in declaration order, between init() and cleanup(). A slot with a
// matching _data slot runs once for each of its rows.
class GridViewTest : public QObject {
    Q_OBJECT

private:
    // Owned here so that a test can destroy the dataset while the grid is still bound to it.
    std::unique_ptr<db::MemoryDataset> ds;
    db::DataSource source;
    // The grid under test. Every slot gets a new one from init().
    std::unique_ptr<grid::GridView> view;
    // Checks the model's signals and structure on each change, and reports any breach as a Qt Test
    // failure in the running slot.
    std::unique_ptr<QAbstractItemModelTester> tester;

    grid::GridHeader* header() const { return view->header(); }
    // Gets a point on a column's label by visible index. Sorting, menu and drag tests use it for
    // clicks and right clicks.
    QPoint headerPoint(int visibleIndex) const { return header()->labelRect(visibleIndex).center() - QPoint(10, 0); }

    // The export holds what the grid shows, in order, with every group open.
    void expectExportMatchesView()
    {
        // visitAllExpanded yields every group open, whatever the view shows. The captions are
        // compared first, while the view is unchanged.
        ExportLines exported(view->viewState());
        view->viewState().visitAllExpanded(exported);
        QCOMPARE(exported.captions, viewCaptions(*view));
        // Expands the view's groups so that it shows the same lines the export visited. This
        // leaves the groups open for the rest of the calling slot. A failing QCOMPARE here returns
        // from this helper only, and Qt Test still records the failure.
        if (!view->viewState().groupColumns().empty())
            view->expandAll();
        QCOMPARE(exported.lines, viewLines(*view));
    }

    // Sends a drag-enter and then a drop straight to the target, with no real drag, carrying the
    // mime data a drag of this column would carry. pos is in the target's coordinates.
    // fromGroupBox marks the drag as started from a group button, which a drop on the headers
    // reads as taking the column out of grouping.
    void dropOn(QWidget* target, int columnId, bool fromGroupBox, QPoint pos)
    {
        std::unique_ptr<QMimeData> mime(grid::ColumnDrag{view.get(), columnId, fromGroupBox}.toMime());
        QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
    }

    // Gets the first action whose text matches exactly, or nullptr. Callers that call trigger() on
    // the result rely on the entry existing.
    QAction* menuAction(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // The menu a right click at `pos` of `target` pops up.
    QMenu* rightClickMenu(QWidget* target, QPoint pos)
    {
        // The menu may not be up when the send returns, so the active popup widget is polled with
        // qWaitFor's default time-out. The result is nullptr if no menu appeared in time.
        QContextMenuEvent context(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &context);
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Clicks a menu's entry the way the operator does.
    void choose(QMenu* menu, const QString& text)
    {
        // Clicks at the centre of the entry's geometry, as a user would. Waiting until the menu is
        // no longer visible shows that the click reached the entry and ended the menu.
        QAction* action = menuAction(menu, text);
        QVERIFY2(action, qPrintable(text));
        QVERIFY(action->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // Gets the centre of a footer cell by visible index. The footer lays its cells out by the
    // visible columns, like the header.
    QPoint footerPoint(int visibleIndex) const { return view->footer()->cellRect(visibleIndex).center(); }

private slots:
    void init()
    {
        // The fixture has 7 records, numbered 0 to 6 in dataset order. Many expectations below are
        // lists of these numbers.
        ds = gridtest::ledgerDataset();
        source = db::DataSource{"dsouTest", ds.get()};
        view = std::make_unique<grid::GridView>();
        // Attached before columns and a data source are set, so the tester also watches the model
        // through those first resets.
        tester = std::make_unique<QAbstractItemModelTester>(view->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An English (United States) locale fixes the date and number texts checked later, such as
        // "12/31/24" and "116.25".
        view->setDisplayLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view->setColumns(gridtest::ledgerColumns());
        view->setDataSource(&source);
        view->setNavigatorVisible(true);
        view->resize(640, 360);
        // The view is shown and exposed so that geometry, hit-testing and grab() work for the
        // clicks and pixel checks.
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    void cleanup()
    {
        // The tester goes first, since it points at the view's model. The view then goes before
        // its dataset. teardownWithEverythingOpen covers the opposite order.
        tester.reset();
        view.reset();
        ds.reset();
    }

    void datasetDestroyedWhileBoundLeavesAnEmptyGrid()
    {
        // On destruction of a bound dataset, the view unbinds: dataSource() reads null and the
        // model is emptied. A sort click and a repaint on the empty model must then run without
        // reading the old rows.
        QVERIFY(view->model()->rowCount() > 0);
        ds.reset();
        QCOMPARE(view->dataSource(), nullptr);
        QCOMPARE(view->model()->rowCount(), 0);
        view->sortClick(0, Qt::NoModifier); // nothing left to read: no crash
        view->repaint();
    }

    // A grid torn down with everything open: its parts go with it and
    // nothing reads what is already gone, whether the dataset goes first or
    // the grid does (the sanitized build checks the reading).
    void teardownWithEverythingOpen_data()
    {
        // One row per order of destruction, so both orders run with the same widgets open.
        QTest::addColumn<bool>("datasetFirst");
        QTest::newRow("grid first") << false;
        QTest::newRow("dataset first") << true;
    }

    void teardownWithEverythingOpen()
    {
        QFETCH(bool, datasetFirst);
        // Opens every part that keeps state or holds pointers into the view: the find box, the
        // group-by box, the filter row, the indicator, the footer, a grouping, a typed filter, the
        // header's menu and a value-filter popup.
        grid::addFindAndCopy(*view)->open();
        view->setGroupByBoxVisible(true);
        view->setFilterRowVisible(true);
        view->setIndicatorVisible(true);
        view->setFooterVisible(true);
        view->groupBy(Conta);
        header()->filterEditor(Partener)->setFocus();
        QTest::keyClick(header()->filterEditor(Partener), Qt::Key_A);
        // QPointer reads null once the menu or popup is destroyed. The checks after the view goes
        // rely on this.
        QPointer<QMenu> menu = rightClickMenu(header()->viewport(), headerPoint(1));
        QVERIFY(menu);
        QPointer<grid::ValueFilterPopup> popup = view->showValueFilter(2);
        QVERIFY(popup && popup->isVisible());
        if (datasetFirst) {
            ds.reset();
            QCOMPARE(view->dataSource(), nullptr);
            QCOMPARE(view->model()->rowCount(), 0);
        }
        tester.reset();
        view.reset();
        // The view's destruction must take its open menu and popup with it.
        QVERIFY(menu.isNull());
        QVERIFY(popup.isNull());
        // Delivers posted events, then deferred deletions, after the teardown. Any deleteLater the
        // widgets queued therefore runs inside this slot, where a read of freed memory would be
        // caught.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void headerClicksSortAndModifiersAddOrRemove()
    {
        // A first click sorts valoare ascending. Rows 1 and 5 hold equal values and keep their
        // dataset order, 1 before 5, in both directions.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, headerPoint(Valoare));
        QCOMPARE(viewDataRows(*view), (std::vector<int>{2, 4, 1, 5, 6, 0, 3}));
        expectExportMatchesView();
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, headerPoint(Valoare));
        // A second click on the same label turns the order round.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{3, 0, 6, 1, 5, 4, 2}));

        // A plain click on another column sorts by it alone; Shift adds a key.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, headerPoint(Conta));
        // Sorted by conta, then valoare, the groups are 401.01 = {1, 3, 5}, 401.02 = {0, 2, 6} and
        // 401.03 = {4}, each ordered by value.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::ShiftModifier, headerPoint(Valoare));
        QCOMPARE(view->viewState().sortKeys().size(), std::size_t(2));
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 5, 3, 2, 6, 0, 4}));
        expectExportMatchesView();
        // Shift+click on a sorted column turns it round in place.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::ShiftModifier, headerPoint(Valoare));
        // Only valoare turns round inside each conta group. Rows 1 and 5 stay tied in dataset
        // order: {3, 1, 5 | 0, 6, 2 | 4}.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{3, 1, 5, 0, 6, 2, 4}));
        // Ctrl+click removes the column from the sort.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::ControlModifier, headerPoint(Conta));
        // With conta removed, only the descending valoare key is left, which gives the earlier
        // descending order again.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{3, 0, 6, 1, 5, 4, 2}));
        expectExportMatchesView();

        // The header's context menu, opened by a right click.
        const QPoint at = headerPoint(Conta);
        // Sent directly here, and the active popup is read at once without the wait that
        // rightClickMenu makes.
        QContextMenuEvent context(QContextMenuEvent::Mouse, at, header()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header()->viewport(), &context);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        // Separators carry no text, so they are left out of the compared list.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts.push_back(a->text());
        QCOMPARE(texts, (QStringList{"Group by this column", "Remove from grouping", "Expand all", "Collapse all",
                                     "Clear sorting", "Clear filter", "Footer"}));
        menuAction(menu, "Clear sorting")->trigger();
        menu->close();
        // With no sort keys the rows fall back to dataset order.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    }

    void sortKeepsTheFocusedRecord()
    {
        ds->setRecNo(3);
        // The first click sorts nr_crt ascending and the second descending. The focus follows
        // record 3 to its new place, and the dataset's current record does not change.
        view->sortClick(NrCrt, Qt::NoModifier);
        view->sortClick(NrCrt, Qt::NoModifier);
        QCOMPARE(view->focusedRow(), 3); // rows 6..0: row 3 is the fourth
        QCOMPARE(ds->recNo(), 3);
    }

    // Sorting and clearing a sort keep the columns in view and bring the
    // focused record into view; the footer and a summary move nothing;
    // grouping shows the captions at the left edge.
    void sortingAndGroupingKeepTheUsersPlace()
    {
        // Adds 300 records, making 307 in all. Their values repeat in cycles of 17, 23 and 41,
        // with a blank date and distinct nr_crt from 100 on, so there are enough rows and distinct
        // groups to scroll.
        for (int i = 0; i < 300; ++i)
            ds->appendRow({std::string("402.") + std::to_string(i % 17), std::string("p") + std::to_string(i % 23),
                           double(i % 41), db::Value{}, std::int64_t{100 + i}});
        ds->refresh();
        std::vector<grid::ColumnDef> wide = gridtest::ledgerColumns();
        // Widening every column to 300 pixels forces a horizontal scroll bar in the 640-pixel
        // view.
        for (auto& c : wide)
            c.width = 300;
        view->setColumns(wide);
        ds->setRecNo(2);
        QScrollBar* h = view->table()->horizontalScrollBar();
        QScrollBar* v = view->table()->verticalScrollBar();
        // Lets the table lay itself out, so the scroll-bar ranges are set before they are checked.
        QCoreApplication::processEvents();
        QVERIFY2(h->maximum() > 0 && v->maximum() > 100, qPrintable(QStringLiteral("%1 %2").arg(h->maximum()).arg(v->maximum())));
        h->setValue(h->maximum());
        // Scrolling to row 100 puts the focused record, row 2, above the viewport. Each later
        // check can then show that an action brought it back.
        v->setValue(100);
        const auto focusedInView = [&] {
            const QRect cell = view->table()->visualRect(view->table()->currentIndex());
            // visualRect is in viewport coordinates: a row scrolled above has a negative top, and
            // one below ends past the viewport's height.
            return cell.top() >= 0 && cell.bottom() <= view->table()->viewport()->height();
        };
        QVERIFY(!focusedInView());

        // The footer and a summary: nothing moves.
        view->setFooterVisible(true);
        // Showing the footer and adding a summary must keep both scroll positions.
        view->setSummary(Valoare, grid::SummaryKind::Sum);
        QCOMPARE(h->value(), h->maximum());
        QCOMPARE(v->value(), 100);

        // Sorting keeps the horizontal position and scrolls only vertically, to the focused
        // record.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, headerPoint(NrCrt));
        QCOMPARE(view->viewState().sortKeys().size(), std::size_t(1));
        QCOMPARE(h->value(), h->maximum());
        QVERIFY(focusedInView());
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, headerPoint(NrCrt)); // descending
        QCOMPARE(h->value(), h->maximum());
        QVERIFY(focusedInView());
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(view->viewState().datasetRow(view->focusedRow()), 2);

        // Scrolls away again first, so that clearing the sort has to bring the focus back on its
        // own.
        v->setValue(0);
        view->clearSorting();
        QCOMPARE(h->value(), h->maximum());
        QVERIFY(focusedInView());
        QCOMPARE(ds->recNo(), 2);

        view->groupBy(Partener);
        // Grouping scrolls back to the left edge, where the group captions start.
        QCOMPARE(h->value(), 0);
        // The navigator counts the records, not the group lines among them.
        QCOMPARE(view->navigator()->infoText(), QStringLiteral("Record %1 of 307").arg(view->viewState().dataPosition(view->focusedRow()) + 1));
        view->collapseAll();
        // With all groups collapsed, row 1 is the second group's line. The navigator places that
        // group at its first record, so it reads one past the first group's record count: a first
        // group of k records makes it record k + 1.
        view->setFocusedRow(1);
        QVERIFY(view->viewState().isGroupRow(1));
        QCOMPARE(view->navigator()->infoText(),
                 QStringLiteral("Record %1 of 307").arg(view->viewState().groupRow(0).count + 1));
    }

    void valueFilterDropDownWithBlanks()
    {
        // The partener column's filter button opens the drop-down as the application's active
        // popup.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, header()->filterButtonRect(Partener).center());
        auto* popup = qobject_cast<grid::ValueFilterPopup*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        // A second tester watches the popup's own list model for the rest of this slot.
        QAbstractItemModelTester popupTester(popup->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The six entries are (Blanks) first, then each distinct value. alfa and Alfa stay apart,
        // as do beta and Beta, and the blanks of rows 2 and 4 share one entry.
        QCOMPARE(popup->model()->rowCount(), 6);
        QCOMPARE(popup->model()->index(0).data().toString(), QStringLiteral("(Blanks)"));
        QCOMPARE(popup->model()->index(1).data().toString(), QStringLiteral("alfa"));

        // A click anywhere on an entry ticks it and filters at once.
        const QRect alfa = popup->list()->visualRect(popup->listIndex(popup->model()->rowOf("Alfa")));
        QTest::mouseClick(popup->list()->viewport(), Qt::LeftButton, {}, alfa.center());
        // Ticking "Alfa" matches its case exactly, so row 5's "alfa" is left out.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1}));
        QVERIFY(view->filterBar()->isVisible());
        QCOMPARE(view->filterBar()->description(), QStringLiteral("partener is Alfa"));
        QCOMPARE(view->navigator()->infoText(), QStringLiteral("Record 1 of 1"));
        QCOMPARE(ds->recNo(), 1); // the current row moved onto the one shown

        const QRect blanks = popup->list()->visualRect(popup->listIndex(0));
        QTest::mouseClick(popup->list()->viewport(), Qt::LeftButton, {}, blanks.center());
        // Ticking (Blanks) as well adds the blank rows 2 and 4 to row 1.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 2, 4}));
        QCOMPARE(view->filterBar()->description(), QStringLiteral("partener is Alfa or blank"));
        expectExportMatchesView();

        // Clearing may close and delete the popup, so it is read through a QPointer afterwards.
        const QPointer<grid::ValueFilterPopup> guard(popup);
        QTest::mouseClick(popup->clearButton(), Qt::LeftButton);
        QVERIFY(!guard || !guard->isVisible());
        QCOMPARE(viewDataRows(*view).size(), std::size_t(7));
        QVERIFY(!view->filterBar()->isVisible());

        // The filter bar's button clears as well, and the drop-down shows the ticks in force.
        view->setValueFilter(Valoare, {{"2"}, false});
        grid::ValueFilterPopup* again = view->showValueFilter(Valoare);
        QCOMPARE(again->model()->index(again->model()->rowOf("2")).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        again->close();
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 5}));
        QTest::mouseClick(view->filterBar()->clearButton(), Qt::LeftButton);
        QCOMPARE(viewDataRows(*view).size(), std::size_t(7));
    }

    // The search line narrows the list as one types, case and accents aside;
    // ticks of values it hides stay and stay in force.
    void valueFilterSearchNarrowsAndKeepsTicks()
    {
        // Gives a seventh partener entry, with accents, for the search to fold.
        ds->appendRow({std::string("401.04"), std::string("Ștefănescu SRL"), 1.0, db::Value{}, std::int64_t{8}});
        ds->refresh();
        grid::ValueFilterPopup* popup = view->showValueFilter(Partener);
        QVERIFY(popup->searchEdit()->isVisible());
        const auto listed = [popup] {
            QStringList texts;
            for (int r = 0; r < popup->list()->model()->rowCount(); ++r)
                texts << popup->list()->model()->index(r, 0).data().toString();
            return texts;
        };
        const QStringList all = listed();
        QCOMPARE(all.size(), 7);

        // Tick Gamma, then search: it is hidden and still ticked.
        QTest::mouseClick(popup->list()->viewport(), Qt::LeftButton, {},
                          popup->list()->visualRect(popup->listIndex(popup->model()->rowOf("Gamma"))).center());
        // The search ignores case: "ALF" keeps alfa and Alfa. The hidden Gamma keeps its tick, so
        // ticking Alfa filters to rows 1 and 3.
        QTest::keyClicks(popup->searchEdit(), QStringLiteral("ALF"));
        QCOMPARE(listed(), (QStringList{"alfa", "Alfa"}));
        QTest::mouseClick(popup->list()->viewport(), Qt::LeftButton, {},
                          popup->list()->visualRect(popup->listIndex(popup->model()->rowOf("Alfa"))).center());
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 3}));
        QCOMPARE(view->filterBar()->description(), QStringLiteral("partener is one of Alfa, Gamma"));

        // Accents and case aside; Down and Space from the search tick the first found.
        popup->searchEdit()->clear();
        // "stefan" finds "Ștefănescu SRL", so the search also ignores accents.
        QTest::keyClicks(popup->searchEdit(), QStringLiteral("stefan"));
        QCOMPARE(listed(), QStringList{"Ștefănescu SRL"});
        // Down moves from the search line into the list. Space then ticks the first entry found,
        // and the new record, row 7, joins the filter.
        QTest::keyClick(popup->searchEdit(), Qt::Key_Down);
        QTest::keyClick(popup->list(), Qt::Key_Space);
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 3, 7}));

        // keyClicks appends, so the search is now "stefanx", which matches nothing.
        QTest::keyClicks(popup->searchEdit(), QStringLiteral("x"));
        QCOMPARE(listed(), QStringList{});
        popup->searchEdit()->clear();
        // Clearing the search shows all seven entries again, with every earlier tick still set.
        QCOMPARE(listed(), all);
        for (const char* ticked : {"Alfa", "Gamma", "Ștefănescu SRL"})
            QCOMPARE(popup->model()->index(popup->model()->rowOf(QString::fromUtf8(ticked))).data(Qt::CheckStateRole)
                         .value<Qt::CheckState>(),
                     Qt::Checked);
        popup->close();
    }

    void filterRowAppliesAtEveryKeystrokeAndStaysWhenShownAgain()
    {
        view->setFilterRowVisible(true);
        QLineEdit* editor = header()->filterEditor(Partener);
        QVERIFY(editor && editor->isVisible());
        // The editors sit in a band under the labels, not over them.
        QVERIFY(editor->geometry().top() >= header()->labelRect(Partener).bottom());
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A);
        // The row filter matches text contained anywhere and ignores case: "a" keeps five rows and
        // "al" keeps alfa and Alfa.
        QCOMPARE(viewDataRows(*view), (std::vector<int>{0, 1, 3, 5, 6})); // "a" in beta, Alfa, Gamma, alfa, Beta
        QTest::keyClick(editor, Qt::Key_L);
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 5}));
        QVERIFY(editor->hasFocus()); // typing goes on in the same editor
        QCOMPARE(view->filterBar()->description(), QStringLiteral("partener contains \"al\""));
        expectExportMatchesView();

        // A dataset refresh while hidden must keep the editor's text and keep applying it once
        // shown again.
        view->hide();
        ds->refresh();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QCOMPARE(header()->filterEditor(Partener)->text(), QStringLiteral("al"));
        QCOMPARE(viewDataRows(*view), (std::vector<int>{1, 5}));
        QCOMPARE(view->navigator()->infoText(), QStringLiteral("Record 1 of 2"));

        view->clearFilter();
        // clearFilter empties the editors as well as the filtering.
        QCOMPARE(header()->filterEditor(Partener)->text(), QString());
        QCOMPARE(viewDataRows(*view).size(), std::size_t(7));
    }

    void groupingFromTheGroupByBoxAndTheMenu()
    {
        view->sortClick(Valoare, Qt::NoModifier);
        // Sorting valoare first makes the rows inside each group come out by value once expanded.
        dropOn(view->groupByBox(), Conta, false, QPoint(20, 10));
        QCOMPARE(view->viewState().groupColumns(), (std::vector<int>{Conta}));
        QCOMPARE(viewCaptions(*view), (QStringList{"partener", "valoare", "data_doc", "nr_crt"}));
        QCOMPARE(viewLines(*view),
                 (QStringList{"G0 conta: 401.01 (3)", "G0 conta: 401.02 (3)", "G0 conta: 401.03 (1)"}));

        // Open the second group with its glyph, close it with the keyboard.
        grid::GridTable* table = view->table();
        // The glyph expands the second group and moves the focus onto its line, so the rows below
        // it read {2, 6, 0} by value.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->glyphRect(1).center());
        QCOMPARE(view->model()->rowCount(), 6);
        QCOMPARE(view->focusedRow(), 1);
        QCOMPARE(viewDataRows(*view), (std::vector<int>{2, 6, 0}));
        table->setFocus();
        // Minus collapses the focused group and Right expands it again.
        QTest::keyClick(table, Qt::Key_Minus);
        QCOMPARE(view->model()->rowCount(), 3);
        QTest::keyClick(table, Qt::Key_Right);
        QCOMPARE(view->model()->rowCount(), 6);
        // Down moves to the group's first record, row 2, which the dataset follows.
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(ds->recNo(), 2);
        // Left on a data row goes to its group's line, and Left on an expanded group's line
        // collapses it.
        QTest::keyClick(table, Qt::Key_Left); // from a data row to its group
        QCOMPARE(view->focusedRow(), 1);
        QTest::keyClick(table, Qt::Key_Left);
        QCOMPARE(view->model()->rowCount(), 3);
        QTest::keyClick(table, Qt::Key_Plus);
        QCOMPARE(view->model()->rowCount(), 6);
        expectExportMatchesView();

        // A click on the group button turns the group order round.
        QTest::mouseClick(view->groupByBox(), Qt::LeftButton, {}, view->groupByBox()->buttonRect(0).center());
        QCOMPARE(viewLines(*view).first(), QStringLiteral("G0 conta: 401.03 (1)"));
        QTest::mouseClick(view->groupByBox(), Qt::LeftButton, {}, view->groupByBox()->buttonRect(0).center());
        QCOMPARE(viewLines(*view).first(), QStringLiteral("G0 conta: 401.01 (3)"));

        // A second level from the header's menu.
        QMenu* menu = view->createColumnMenu(DataDoc, view.get());
        // The menu is built for data_doc, which is not grouped yet, so "Remove from grouping" is
        // offered but disabled.
        QVERIFY(!menuAction(menu, "Remove from grouping")->isEnabled());
        menuAction(menu, "Group by this column")->trigger();
        // The caller owns each menu createColumnMenu returns and deletes it once done.
        delete menu;
        QCOMPARE(view->viewState().groupColumns(), (std::vector<int>{Conta, DataDoc}));
        QCOMPARE(view->model()->rowCount(), 3); // regrouped: collapsed again
        menu = view->createColumnMenu(DataDoc, view.get());
        menuAction(menu, "Expand all")->trigger();
        delete menu;
        QCOMPARE(viewLines(*view).mid(0, 3),
                 (QStringList{"G0 conta: 401.01 (3)", "G1 data_doc: 12/31/24 (1)", "R3:Gamma|100|4"}));
        // Expanded, there are 3 conta lines, 7 data_doc lines and 7 records. Every data_doc group
        // holds one record here.
        QCOMPARE(view->model()->rowCount(), 3 + 7 + 7);
        expectExportMatchesView();

        // Dragging a group button onto the box's front makes it the outer level.
        dropOn(view->groupByBox(), DataDoc, true, QPoint(1, 10));
        QCOMPARE(view->viewState().groupColumns(), (std::vector<int>{DataDoc, Conta}));

        // Dragged back onto the headers, before the first one, it is ungrouped there.
        dropOn(header()->viewport(), DataDoc, true, QPoint(2, 5));
        QCOMPARE(view->viewState().groupColumns(), (std::vector<int>{Conta}));
        QCOMPARE(viewCaptions(*view), (QStringList{"data_doc", "partener", "valoare", "nr_crt"}));

        menu = view->createColumnMenu(Conta, view.get());
        menuAction(menu, "Remove from grouping")->trigger();
        delete menu;
        QVERIFY(view->viewState().groupColumns().empty());
        QCOMPARE(view->model()->rowCount(), 7);
        expectExportMatchesView();
    }

    void movingColumnsByDraggingHeaders()
    {
        // Dropped before the first header, valoare becomes the first column.
        dropOn(header()->viewport(), Valoare, false, QPoint(2, 5));
        QCOMPARE(viewCaptions(*view), (QStringList{"valoare", "conta", "partener", "data_doc", "nr_crt"}));
        // Each column keeps its own width in its new place, as the column definitions set it.
        QCOMPARE(header()->sectionSize(0), 91); // the width goes with the column
        QCOMPARE(header()->sectionSize(1), 61);
        expectExportMatchesView();

        // Dropped after the last header, conta goes to the end.
        const QRect last = header()->labelRect(4);
        // A drop near the right end of the last label moves conta after it.
        dropOn(header()->viewport(), Conta, false, QPoint(last.right() - 2, 5));
        QCOMPARE(viewCaptions(*view), (QStringList{"valoare", "partener", "data_doc", "nr_crt", "conta"}));
        // Model row 0 is dataset row 0, whose conta "401.02" is now in the last column.
        QCOMPARE(view->model()->index(0, 4).data().toString(), QStringLiteral("401.02"));
        expectExportMatchesView();

        // A drop from another grid is refused.
        int other = 0;
        // A drag whose source is another object is refused as soon as it enters.
        std::unique_ptr<QMimeData> mime(grid::ColumnDrag{&other, Conta, false}.toMime());
        QDragEnterEvent enter(QPoint(2, 5), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header()->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Payloads that did not come from this grid in this process, or that name
    // no column of it, are refused by the header and the group-by box alike,
    // and leave the view as it was.
    void foreignOrForgedDropsAreRefused_data()
    {
        // Builds each payload in the format of the mime data a drag of this grid carries, with
        // colon-separated fields. The first field is this process's token, taken from a real drag.
        // The row names say which field each payload breaks: a column outside 0 to 4, a
        // non-number, another token, no token, or no data at all.
        const QByteArray self = QByteArray::number(reinterpret_cast<quintptr>(view.get()));
        const QByteArray token = [&] {
            std::unique_ptr<QMimeData> own(grid::ColumnDrag{view.get(), Conta, false}.toMime());
            return own->data(grid::ColumnDrag::mimeType).split(':').front();
        }();
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("column past the last") << token + ":" + self + ":5:0";
        QTest::newRow("column far out") << token + ":" + self + ":2147483647:1";
        QTest::newRow("negative column") << token + ":" + self + ":-1:0";
        QTest::newRow("column not a number") << token + ":" + self + ":x:0";
        QTest::newRow("another process's token") << QByteArray(32, 'a') + ":" + self + ":0:0";
        QTest::newRow("no token") << self + ":0:0";
        QTest::newRow("empty") << QByteArray();
    }

    void foreignOrForgedDropsAreRefused()
    {
        QFETCH(QByteArray, payload);
        // Groups by partener first, so the refused drops are checked against a view with both a
        // moved column set and a group level.
        dropOn(view->groupByBox(), Partener, false, QPoint(20, 10));
        const QStringList captions = viewCaptions(*view);
        QMimeData mime;
        mime.setData(grid::ColumnDrag::mimeType, payload);
        // The header and the group-by box both refuse the drag at entry and at drop.
        for (QWidget* target : {static_cast<QWidget*>(header()->viewport()), static_cast<QWidget*>(view->groupByBox())}) {
            QDragEnterEvent enter(QPoint(2, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QVERIFY(!enter.isAccepted());
            QDropEvent drop(QPoint(2, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QVERIFY(!drop.isAccepted());
        }
        // Neither refused drop may change the captions or the grouping.
        QCOMPARE(viewCaptions(*view), captions);
        QCOMPARE(view->viewState().groupColumns(), std::vector<int>{Partener});
    }

    void navigatorAndKeyboardMoveTheFocusedRow()
    {
        grid::NavigatorBar* nav = view->navigator();
        QCOMPARE(nav->infoText(), QStringLiteral("Record 1 of 7"));
        // First and Prior are disabled on the first record, and Next and Last on the last.
        QVERIFY(!nav->firstButton()->isEnabled());
        QTest::mouseClick(nav->nextButton(), Qt::LeftButton);
        QCOMPARE(nav->infoText(), QStringLiteral("Record 2 of 7"));
        QCOMPARE(ds->recNo(), 1);
        QTest::mouseClick(nav->lastButton(), Qt::LeftButton);
        QCOMPARE(nav->infoText(), QStringLiteral("Record 7 of 7"));
        QVERIFY(!nav->nextButton()->isEnabled());
        QTest::mouseClick(nav->priorButton(), Qt::LeftButton);
        // Prior from the last record, 6, goes to 5.
        QCOMPARE(ds->recNo(), 5);
        QTest::mouseClick(nav->firstButton(), Qt::LeftButton);
        QCOMPARE(ds->recNo(), 0);

        view->setIndicatorVisible(true);
        grid::GridTable* table = view->table();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(ds->recNo(), 1);
        // The indicator column follows the same focused row.
        QCOMPARE(view->indicator()->focusedRow(), 1);
        QTest::keyClick(table, Qt::Key_End);
        QCOMPARE(ds->recNo(), 6);
        QTest::keyClick(table, Qt::Key_Home);
        QCOMPARE(ds->recNo(), 0);
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(ds->recNo(), 6);
        QTest::keyClick(table, Qt::Key_Up);
        QCOMPARE(ds->recNo(), 5);
        // All 7 rows fit in one page, so PageUp and PageDown reach the first and last records.
        QTest::keyClick(table, Qt::Key_PageUp);
        QCOMPARE(ds->recNo(), 0);
        QTest::keyClick(table, Qt::Key_PageDown);
        QCOMPARE(ds->recNo(), 6);
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(nav->infoText(), QStringLiteral("Record 1 of 7"));

        // The dataset moving on its own moves the focus.
        ds->setRecNo(4);
        QCOMPARE(view->focusedRow(), 4);
        QCOMPARE(view->indicator()->focusedRow(), 4);
        QCOMPARE(nav->infoText(), QStringLiteral("Record 5 of 7"));

        // With groups the navigator still counts the records, not the group
        // lines: the collapsed group of row 4 (401.03) stands at its record's place.
        view->groupBy(Conta);
        // Row 4 is the only record of 401.03, the last of three groups, which places it at 7 of 7.
        QCOMPARE(nav->infoText(), QStringLiteral("Record 7 of 7"));
        ds->close();
        // A closed dataset leaves no records, and the navigator shows zero of zero.
        QCOMPARE(nav->infoText(), QStringLiteral("Record 0 of 0"));
    }

    void styleSheetReachesThePaintedRows()
    {
        grid::GridTable* table = view->table();
        view->setIndicatorVisible(true);
        ds->setRecNo(2);
        // Native look first: rows on the palette's base colour.
        QImage image = table->viewport()->grab().toImage();
        // Samples a point 4 pixels in from the cell's right edge, halfway down the row. The checks
        // below expect the cell's background colour there.
        auto cellPoint = [&](int row, int column) {
            const QRect r = table->visualRect(view->model()->index(row, column));
            return QPoint(r.right() - 4, r.center().y());
        };
        // With no sheet, the rows use the palette's base colour.
        QCOMPARE(image.pixelColor(cellPoint(0, Partener)), table->palette().color(QPalette::Base));

        view->setTableStyleSheet(testSheet());
        view->setFocus();
        // The selection colour is used only when the window is active and the table has focus, so
        // both are made true before grabbing.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        table->setFocus();
        QVERIFY(table->hasFocus());
        image = table->viewport()->grab().toImage();
        // Row colours alternate by model row: row 0 takes contentEven, and rows 1 and 3 take
        // contentOdd.
        QCOMPARE(image.pixelColor(cellPoint(0, Partener)), QColor(217, 234, 247)); // even
        QCOMPARE(image.pixelColor(cellPoint(1, Partener)), QColor(234, 243, 251)); // odd
        QCOMPARE(image.pixelColor(cellPoint(3, Partener)), QColor(234, 243, 251));
        QCOMPARE(image.pixelColor(cellPoint(2, Partener)), QColor(49, 106, 197)); // focused row, grid focused
        // Below the last row the viewport shows the sheet's background.
        QCOMPARE(image.pixelColor(QPoint(20, table->viewport()->height() - 3)), QColor(255, 251, 240)); // no rows there

        // Focus elsewhere: the focused row takes the inactive style.
        view->navigator()->setFocusPolicy(Qt::StrongFocus);
        view->navigator()->setFocus();
        QVERIFY(!table->hasFocus());
        image = table->viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(cellPoint(2, Partener)), QColor(164, 196, 235));

        const QImage head = header()->viewport()->grab().toImage();
        QCOMPARE(head.pixelColor(header()->labelRect(Partener).topLeft() + QPoint(2, 2)), QColor(49, 106, 197));
        const QImage indicator = view->indicator()->viewport()->grab().toImage();
        QCOMPARE(indicator.pixelColor(QPoint(2, table->rowViewportPosition(0) + 3)), QColor(164, 196, 235));
        const QImage box = view->groupByBox()->grab().toImage();
        QCOMPARE(box.pixelColor(QPoint(box.width() - 5, 3)), QColor(254, 213, 71));

        // Grouping by conta puts the focus on the 401.02 line, so model row 0 (the 401.01 line) is
        // painted in the group colour and not selected.
        view->groupBy(Conta); // row 2 is in the second group, which is focused
        image = table->viewport()->grab().toImage();
        const QRect firstGroup = table->visualRect(view->model()->index(0, 2));
        QCOMPARE(image.pixelColor(QPoint(firstGroup.right() - 4, firstGroup.center().y())), QColor(241, 239, 226));

        // A value filter shows the filter bar, painted in the filterBox style.
        view->setValueFilter(Valoare, {{"2"}, false});
        const QImage bar = view->filterBar()->grab().toImage();
        QCOMPARE(bar.pixelColor(QPoint(bar.width() - 3, 2)), QColor(255, 255, 225));
    }

    void footerAndSummariesFromTheMenus()
    {
        grid::GridFooter* footer = view->footer();
        QVERIFY(!footer->isVisible());

        // The header's menu shows the footer.
        QMenu* menu = rightClickMenu(header()->viewport(), headerPoint(Valoare));
        QVERIFY(menu);
        // "Footer" is a checkable entry that shows whether the footer is on.
        QVERIFY(!menuAction(menu, "Footer")->isChecked());
        choose(menu, "Footer");
        QVERIFY(view->footerVisible());
        QVERIFY(footer->isVisible());
        // A shown footer has no summaries until one is chosen.
        QCOMPARE(view->viewState().footerText(Valoare), QString());

        // A footer cell's menu offers the summaries that fit its column.
        menu = rightClickMenu(footer, footerPoint(Valoare));
        QVERIFY(menu);
        QStringList offered;
        for (QAction* a : menu->actions())
            offered.push_back(a->text() + (a->isEnabled() ? "" : " (off)") + (a->isChecked() ? " *" : ""));
        // On the numeric column every kind is enabled, and None is checked while no summary is
        // set.
        QCOMPARE(offered, (QStringList{"Sum", "Min", "Max", "Count", "Average", "First", "Last", "None *"}));
        choose(menu, "Sum");
        QCOMPARE(view->viewState().summary(Valoare), grid::SummaryKind::Sum);
        // The sum of the group sums below: 104.00 + 19.50 - 7.25 = 116.25.
        QCOMPARE(view->viewState().footerText(Valoare), QStringLiteral("116.25"));

        menu = rightClickMenu(footer, footerPoint(Partener));
        QVERIFY(menu);
        // The text column disables the numeric kinds and still allows Count.
        QVERIFY(!menuAction(menu, "Sum")->isEnabled());
        QVERIFY(!menuAction(menu, "Average")->isEnabled());
        QVERIFY(!menuAction(menu, "Min")->isEnabled());
        choose(menu, "Count");
        QCOMPARE(view->viewState().footerText(Partener), QStringLiteral("Count: 6"));

        // Group rows carry their groups' summaries after the count.
        view->groupBy(Conta);
        // Each group line appends each summarised column's value for that group after the record
        // count.
        QCOMPARE(viewLines(*view),
                 (QStringList{"G0 conta: 401.01 (3)   Count of partener: 3   valoare: 104.00",
                              "G0 conta: 401.02 (3)   Count of partener: 2   valoare: 19.50",
                              "G0 conta: 401.03 (1)   Count of partener: 1   valoare: -7.25"}));
        // The filter row narrows them and the footer alike.
        view->setFilterRowVisible(true);
        QLineEdit* filter = header()->filterEditor(Partener);
        QTest::keyClicks(filter, "alfa");
        // "alfa" keeps rows 1 and 5, both in 401.01 with valoare 2 each, so the group and the
        // footer both show 4.00.
        QCOMPARE(viewLines(*view), (QStringList{"G0 conta: 401.01 (2)   Count of partener: 2   valoare: 4.00"}));
        QCOMPARE(view->viewState().footerText(Valoare), QStringLiteral("4.00"));

        // Hiding the footer hides every summary; the choices wait for it.
        menu = rightClickMenu(header()->viewport(), headerPoint(0));
        QVERIFY(menu);
        QVERIFY(menuAction(menu, "Footer")->isChecked());
        choose(menu, "Footer");
        QVERIFY(!footer->isVisible());
        // Without the footer, group lines carry no summaries.
        QCOMPARE(viewLines(*view), (QStringList{"G0 conta: 401.01 (2)"}));
        view->setFooterVisible(true);
        // The chosen summaries come back with the footer, still narrowed by the filter.
        QCOMPARE(view->viewState().footerText(Partener), QStringLiteral("Count: 2"));

        // None takes a column's summary away.
        menu = rightClickMenu(footer, footerPoint(0)); // partener, now the first column
        QVERIFY(menu);
        QVERIFY(menuAction(menu, "Count")->isChecked());
        choose(menu, "None");
        // With partener's summary gone, only the valoare summary stays on the group line.
        QCOMPARE(viewLines(*view), (QStringList{"G0 conta: 401.01 (2)   valoare: 4.00"}));
    }

    void footerCellsStayUnderTheirColumns()
    {
        view->setTableStyleSheet([] {
            grid::TableViewStyleSheet sheet = testSheet();
            // A footer colour of its own, so the cell's background can be told from the rest of
            // the sheet.
            sheet.footer = grid::CellStyle{"", QColor(255, 204, 153), QColor(Qt::black), {}};
            return sheet;
        }());
        view->setFooterVisible(true);
        view->setSummary(NrCrt, grid::SummaryKind::Sum);
        grid::GridFooter* footer = view->footer();
        // Both edges are compared in global coordinates, since the header viewport and the footer
        // are different widgets.
        auto headerLeft = [&](int v) {
            return header()->viewport()->mapToGlobal(QPoint(header()->sectionViewportPosition(v), 0)).x();
        };
        auto footerLeft = [&](int v) { return footer->mapToGlobal(footer->cellRect(v).topLeft()).x(); };
        QCOMPARE(footerLeft(NrCrt), headerLeft(NrCrt));
        // cellAt maps a point back to the visible index whose cell covers it.
        QCOMPARE(footer->cellAt(footerPoint(NrCrt)), int(NrCrt));

        // Painted in the sheet's footer style, the sum right-aligned in its cell.
        const QImage image = footer->grab().toImage();
        const QRect cell = footer->cellRect(NrCrt);
        QCOMPARE(image.pixelColor(QPoint(cell.left() + 3, cell.center().y())), QColor(255, 204, 153));
        bool inkRight = false;
        // Looks for dark pixels (lightness under 96) in a strip 2 to 12 pixels in from the cell's
        // right edge. Ink there shows the sum is drawn against the right side.
        for (int x = cell.right() - 12; x < cell.right() - 2 && !inkRight; ++x)
            for (int y = 2; y < cell.height() - 2; ++y)
                inkRight = inkRight || image.pixelColor(QPoint(x, y)).lightness() < 96;
        QVERIFY(inkRight);

        // Scrolled sideways and with a column widened, they follow.
        view->resize(300, 360);
        QTRY_VERIFY(view->table()->horizontalScrollBar()->maximum() > 0);
        view->table()->horizontalScrollBar()->setValue(view->table()->horizontalScrollBar()->maximum());
        // Scrolled to the far right and with partener widened, the footer cell must still start
        // where its header section starts.
        header()->resizeSection(Partener, 150);
        QCOMPARE(footerLeft(NrCrt), headerLeft(NrCrt));
    }

    // A footer summary or a group line cut to the room it has shows whole on
    // hover; one that fits shows no tip.
    void cutSummariesShowWholeOnHover()
    {
        // Hides any tip and waits up to 3 seconds for it to go, so an earlier tip is not read as
        // this one. It then sends a ToolTip help event at the point and returns the shown text, or
        // an empty string if none is shown.
        const auto tipAt = [](QWidget* widget, const QPoint& pos) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
                return QStringLiteral("(the last tip stayed)");
            QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
            QApplication::sendEvent(widget, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        view->setFooterVisible(true);
        view->setSummary(Valoare, grid::SummaryKind::Sum);
        view->setSummary(Partener, grid::SummaryKind::Count);
        grid::GridFooter* footer = view->footer();
        QCOMPARE(tipAt(footer, footerPoint(Valoare)), QString());
        // Sections of 24 and 30 pixels are too narrow for "116.25" and "Count: 6", so both are cut
        // and get a tip.
        header()->resizeSection(Valoare, 24);
        header()->resizeSection(Partener, 30);
        QCOMPARE(footer->cutTextAt(footerPoint(Valoare)), QStringLiteral("116.25"));
        QCOMPARE(tipAt(footer, footerPoint(Valoare)), QStringLiteral("116.25"));
        QCOMPARE(tipAt(footer, footerPoint(Partener)), QStringLiteral("Count: 6"));
        QCOMPARE(tipAt(footer, footerPoint(Conta)), QString()); // no summary there

        // Group lines: whole on hover when the rows are narrower than the line.
        view->groupBy(Conta);
        grid::GridTable* table = view->table();
        const QString line = QStringLiteral("conta: 401.01 (3)   Count of partener: 3   valoare: 104.00");
        QCOMPARE(view->model()->data(view->model()->index(0, 0)).toString(), line);
        // The point sits on the first group line, 40 pixels from the left, halfway down the row.
        const QPoint onGroup(40, table->rowViewportPosition(0) + table->rowHeight(0) / 2);
        view->resize(900, 360);
        QTRY_VERIFY(table->viewport()->width() > 600);
        QCOMPARE(tipAt(table->viewport(), onGroup), QString());
        view->resize(160, 360);
        const int lineWidth = QFontMetrics(table->font()).horizontalAdvance(line);
        // QTRY waits for the narrower layout. Only then is the viewport narrower than the line's
        // text in the table's font.
        QTRY_VERIFY2(table->viewport()->width() < lineWidth,
                     qPrintable(QStringLiteral("%1 %2").arg(table->viewport()->width()).arg(lineWidth)));
        QCOMPARE(tipAt(table->viewport(), onGroup), line);
        // A data row keeps the table's own tips (none here).
        view->expandAll();
        const QPoint onData(40, table->rowViewportPosition(1) + table->rowHeight(1) / 2);
        // After expanding, model row 1 is a data row. The group tip must not reach it.
        QCOMPARE(view->model()->data(view->model()->index(1, 0), grid::GridModel::RowKindRole).toInt(), 0);
        QCOMPARE(tipAt(table->viewport(), onData), QString());
    }

    // Values come from servers: markup in them is shown as written, in the
    // cells, the group rows, the filter bar and its tooltip, and the
    // navigator's note, never read as rich text (an <img> would load a file).
    void markupInValuesIsShownAsWritten()
    {
        // A partener value holding HTML tags, an image tag and an ampersand, added as row 7.
        const QString markup = QStringLiteral("<b>Alfa</b> <img src=/dev/zero> & co");
        ds->appendRow({std::string("401.09"), markup.toStdString(), 1.0, db::Value{}, std::int64_t{8}});
        ds->refresh();
        // What a label or a tooltip shows for a text in a format: automatic
        // reads markup as rich text wherever Qt::mightBeRichText finds it.
        const auto shown = [](const QString& text, Qt::TextFormat format) {
            // Shown as written for PlainText, or for AutoText when Qt::mightBeRichText finds no
            // markup. Otherwise the text is parsed as HTML and read back as plain text, which
            // drops the tags, so a label that read the value as rich text fails the comparisons
            // below.
            if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
                return text;
            QTextDocument document;
            document.setHtml(text);
            return document.toPlainText();
        };

        // A value filter on the exact text keeps row 7 alone.
        view->setValueFilter(Partener, {{markup}, false});
        QCOMPARE(viewDataRows(*view), (std::vector<int>{7}));
        QCOMPARE(view->model()->index(0, Partener).data().toString(), markup);
        const QString description = QStringLiteral("partener is ") + markup;
        QCOMPARE(view->filterBar()->description(), description);
        // The filter bar's label is found by its object name, "filterText".
        auto* filterText = view->filterBar()->findChild<QLabel*>(QStringLiteral("filterText"));
        QVERIFY(filterText);
        QCOMPARE(shown(filterText->text(), filterText->textFormat()), description);
        // simplified() evens out the whitespace of the tooltip's text before the comparison.
        QCOMPARE(shown(filterText->toolTip(), Qt::AutoText).simplified(), description);

        view->groupBy(Partener);
        QCOMPARE(viewLines(*view), (QStringList{"G0 partener: " + markup + " (1)"}));

        view->navigator()->setNote(markup);
        auto* note = view->navigator()->findChild<QLabel*>(QStringLiteral("navNote"));
        QVERIFY(note);
        QCOMPARE(shown(note->text(), note->textFormat()), markup);
        auto* info = view->navigator()->findChild<QLabel*>(QStringLiteral("navInfo"));
        QVERIFY(info);
        // The record counter must use the plain-text format outright.
        QCOMPARE(info->textFormat(), Qt::PlainText);

        // A cell pasted into the find box comes back in its message as written.
        grid::FindBox* find = grid::addFindAndCopy(*view);
        find->open();
        find->edit()->setText(markup + QStringLiteral(" nowhere"));
        // The text is in no row, so the search fails and the status echoes it.
        QVERIFY(!find->findNext());
        const QString message = QStringLiteral("No row holds \"") + markup + QStringLiteral(" nowhere\"");
        QCOMPARE(find->status()->text(), message);
        QCOMPARE(shown(find->status()->text(), find->status()->textFormat()), message);
    }

    // The find box sits over the rows, never over the column headers: every
    // filter button stays uncovered and within reach; its text box keeps a
    // usable width in a wide grid and a narrow one; what it says after a
    // find is shown whole, on lines of its own under the text box (and on
    // hover), however long the text searched for.
    void findBoxLeavesTheHeadersFreeAndSaysItAllWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1000;
        QTest::newRow("designed") << 640;
        QTest::newRow("narrow") << 260;
        // A view narrower than the find box itself.
        QTest::newRow("narrower than the box") << 190;
    }

    void findBoxLeavesTheHeadersFreeAndSaysItAllWhole()
    {
        QFETCH(int, width);
        view->resize(width, 360);
        // The filter row puts editors in the header band, which the box must not cover either.
        view->setFilterRowVisible(true);
        grid::FindBox* find = grid::addFindAndCopy(*view);
        find->open();
        QTRY_VERIFY(find->isVisible());
        // Lets the box take its place and size before its geometry is read.
        QCoreApplication::processEvents();

        // A failing check in this lambda returns from the lambda only, and Qt Test still records
        // the failure for the row.
        const auto checkPlace = [&] {
            const QRect box = find->geometry();
            QVERIFY2(view->rect().contains(box), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.x()).arg(box.y())
                                                                .arg(box.width()).arg(box.height())));
            for (int v = 0; v < header()->count(); ++v) {
                const QRect button = header()->filterButtonRect(v);
                // The filter buttons are in the header viewport's coordinates. Each is mapped into
                // the view's coordinates to compare with the box's geometry.
                const QRect onGrid(header()->viewport()->mapTo(view.get(), button.topLeft()), button.size());
                QVERIFY2(!box.intersects(onGrid), qPrintable(QString::number(v)));
            }
            // Nor does it cover the filter row's editors.
            for (int id = 0; id < view->viewState().columnCount(); ++id)
                if (QLineEdit* editor = header()->filterEditor(id); editor && editor->isVisible()) {
                    const QRect onGrid(editor->mapTo(view.get(), QPoint(0, 0)), editor->size());
                    QVERIFY2(!box.intersects(onGrid), qPrintable(QString::number(id)));
                }
            // Holds the text box to at least 120 pixels at every width in the table, and wholly
            // inside the box.
            QVERIFY2(find->edit()->width() >= 120, qPrintable(QString::number(find->edit()->width())));
            QVERIFY(find->rect().contains(QRect(find->edit()->mapTo(find, QPoint(0, 0)), find->edit()->size())));
        };
        checkPlace();

        // A long text in words: the message takes lines of its own, every one shown.
        const QString sought = QStringLiteral("a text of several words that no row of this grid holds anywhere");
        find->edit()->setText(sought);
        const int editWidth = find->edit()->width();
        QVERIFY(!find->findNext());
        QCoreApplication::processEvents();
        const QString message = QStringLiteral("No row holds \"") + sought + QStringLiteral("\"");
        QLabel* status = find->status();
        QCOMPARE(status->text(), message);
        QCOMPARE(status->toolTip(), message);
        QVERIFY(status->isVisible());
        QVERIFY(status->wordWrap());
        QVERIFY(find->rect().contains(QRect(status->mapTo(find, QPoint(0, 0)), status->size())));
        // heightForWidth gives the height the wrapped message needs. A label at least that tall
        // shows every line.
        QVERIFY2(status->heightForWidth(status->width()) <= status->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(status->heightForWidth(status->width())).arg(status->height())));
        // The message grows the box downward without narrowing the text box.
        QCOMPARE(find->edit()->width(), editWidth);
        checkPlace();

        // One word longer than the box: whole on hover, the box no wider.
        const QString word(200, QLatin1Char('x'));
        find->edit()->setText(word);
        QVERIFY(!find->findNext());
        QCoreApplication::processEvents();
        QCOMPARE(status->toolTip(), QStringLiteral("No row holds \"") + word + QStringLiteral("\""));
        checkPlace();

        // Found again: nothing more to say, the box back to its one line.
        find->edit()->setText(QStringLiteral("401.02"));
        // "401.02" is the conta of records 0, 2 and 6, so the search succeeds and the status line
        // goes away.
        QVERIFY(find->findNext());
        QCoreApplication::processEvents();
        QVERIFY(!status->isVisible());
        checkPlace();
    }

    void unknownFieldLeavesTheGridAsItWas()
    {
        std::vector<grid::ColumnDef> columns = gridtest::ledgerColumns();
        // A column bound to a field the dataset lacks.
        columns.push_back({"lipsa", "lipsa", 0});
        QVERIFY_THROWS_EXCEPTION(db::DbError, view->setColumns(columns));
        // The throw must leave the earlier 5 columns and 7 rows in place.
        QCOMPARE(view->model()->columnCount(), 5);
        QCOMPARE(view->model()->rowCount(), 7);
    }

    // The owner's commands end the column menu and make up the rows' menu,
    // which a right click opens; a command the owner destroys drops out.
    void ownerCommandsInTheMenus()
    {
        // No commands, no menu.
        QVERIFY(!std::unique_ptr<QMenu>(view->createRowMenu(view.get())));
        // The tests keep ownership of the actions, so destroying one here removes it from menus
        // built later.
        auto print = std::make_unique<QAction>(QStringLiteral("Print preview..."));
        auto pdf = std::make_unique<QAction>(QStringLiteral("Export PDF..."));
        view->addMenuAction(print.get());
        view->addMenuAction(pdf.get());

        std::unique_ptr<QMenu> column(view->createColumnMenu(Conta, view.get()));
        const QList<QAction*> items = column->actions();
        QVERIFY(items.size() >= 3);
        // The column menu ends with a separator followed by the owner's commands, in the order
        // they were added.
        QVERIFY(items[items.size() - 3]->isSeparator());
        QCOMPARE(items[items.size() - 2], print.get());
        QCOMPARE(items.last(), pdf.get());

        int triggered = 0;
        connect(pdf.get(), &QAction::triggered, this, [&] { ++triggered; });
        grid::GridTable* table = view->table();
        const QPoint cell = table->visualRect(view->model()->index(2, 1)).center();
        // Queued before the event is sent, this check runs from the event loop once the menu is
        // up. It finds the menu, compares its entries, triggers one and closes it.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->actions(), (QList<QAction*>{print.get(), pdf.get()}));
            pdf->trigger();
            menu->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, cell, table->viewport()->mapToGlobal(cell));
        QApplication::sendEvent(table->viewport(), &click);
        // QTRY waits until the queued check has triggered the command once.
        QTRY_COMPARE(triggered, 1);

        print.reset();
        std::unique_ptr<QMenu> rows(view->createRowMenu(view.get()));
        // The destroyed action is gone from the rows' menu, and the remaining one still makes a
        // menu.
        QCOMPARE(rows->actions(), QList<QAction*>{pdf.get()});
    }
};

} // namespace

// Builds the application object and runs every private slot of GridViewTest, each row of a
// data-driven slot separately.
QTEST_MAIN(GridViewTest)
#include "GridViewTest.moc"
