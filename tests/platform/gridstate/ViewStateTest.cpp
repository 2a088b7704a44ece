/*
 * Unit tests for grid::ViewState over the seven-row ledger dataset from GridTestData, checking
 * sorting, value and text filters, grouping, column moves, cut long texts and the export walk
 * against what the view shows. Each test slot gets a fresh dataset and view from init, so state
 * never carries between tests. Rows are read back through shownDataRows, shownLines and
 * exportedLines, which turn the view into row numbers or "G<level> …"/"R<row>" lines. Many checks
 * end with expectExportMatchesView, which expands every group to compare the export against the
 * screen.
 */
#include "GridTestData.h"

#include "dataset/DbError.h"
#include "gridstate/Phrases.h"
#include "gridstate/ViewState.h"

#include <QCollator>
#include <QtTest>

#include <set>

using gridtest::exportedLines;
using gridtest::shownDataRows;
using gridtest::shownLines;

// QFETCH and QTest::addColumn need these types registered with the meta-type system; without it
// the data-driven tests do not compile.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(grid::SortOrder)

namespace {

// Dataset column indices in the order the ledger columns are declared; they double as visible
// indices until a column is moved or grouped.
enum Col { Conta, Partener, Valoare, DataDoc, NrCrt };

class ViewStateTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<db::MemoryDataset> ds;
    std::unique_ptr<grid::ViewState> state;

    // Compares dataset row numbers in shown order; group lines are not part of the list.
    void expectRows(const std::vector<int>& expected)
    {
        const std::vector<int> actual = shownDataRows(*state);
        QCOMPARE(actual, expected);
    }

    // The export gives the same rows as the view once every group is open.
    void expectExportMatchesView()
    {
        // The export is taken first, while groups may still be collapsed, so the check proves the
        // export ignores collapse state. Expanding afterwards changes the view for whatever
        // follows in the same test.
        const QStringList exported = exportedLines(*state);
        state->expandAll();
        QCOMPARE(exported, shownLines(*state));
    }

private slots:
    // QtTest calls init before every test function, so each test starts from the unsorted,
    // unfiltered, ungrouped ledger view.
    void init()
    {
        ds = gridtest::ledgerDataset();
        state = gridtest::ledgerViewState(ds.get());
    }

    void showsDatasetOrderUntilToldOtherwise()
    {
        expectRows({0, 1, 2, 3, 4, 5, 6});
        QCOMPARE(state->visibleColumnCount(), 5);
        // A double prints without trailing zeros here, and a date uses the short month/day/year
        // form.
        QCOMPARE(state->text(state->value(0, Valoare)), QStringLiteral("10.5"));
        QCOMPARE(state->text(state->value(0, DataDoc)), QStringLiteral("3/2/25"));
        QVERIFY(grid::isNull(state->value(2, Partener)));
        // Conta carries its own width from the column setup, while Partener falls back to the
        // class default.
        QCOMPARE(state->columnWidth(Conta), 61);
        QCOMPARE(state->columnWidth(Partener), grid::ViewState::defaultColumnWidth);
        expectExportMatchesView();
    }

    void sortsOneColumnByItsType_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<grid::SortOrder>("order");
        QTest::addColumn<std::vector<int>>("rows");
        const auto asc = grid::SortOrder::Ascending;
        const auto desc = grid::SortOrder::Descending;
        // Collation puts "alfa" beside "Alfa"; bytes would put every capital first.
        QTest::newRow("text asc, null then empty first") << int(Partener) << asc << std::vector<int>{2, 4, 5, 1, 0, 6, 3};
        QTest::newRow("text desc") << int(Partener) << desc << std::vector<int>{3, 6, 0, 1, 5, 4, 2};
        // As numbers 9 < 10.5 < 100; equal amounts keep the dataset's order.
        QTest::newRow("number asc") << int(Valoare) << asc << std::vector<int>{2, 4, 1, 5, 6, 0, 3};
        // Descending reverses the values but the null amount of row 2 goes last; the two 2s keep
        // dataset order, row 1 before row 5.
        QTest::newRow("number desc") << int(Valoare) << desc << std::vector<int>{3, 0, 6, 1, 5, 4, 2};
        // As dates, not as the text "12/31/24" that would sort after "1/15/25".
        QTest::newRow("date asc") << int(DataDoc) << asc << std::vector<int>{2, 3, 1, 6, 5, 0, 4};
        // NrCrt holds 1..7 in dataset order, so descending simply reverses the rows.
        QTest::newRow("integer desc") << int(NrCrt) << desc << std::vector<int>{6, 5, 4, 3, 2, 1, 0};
    }

    void sortsOneColumnByItsType()
    {
        QFETCH(int, column);
        QFETCH(grid::SortOrder, order);
        QFETCH(std::vector<int>, rows);
        // sortBy replaces every existing key with this single one.
        state->sortBy(column, order);
        expectRows(rows);
        expectExportMatchesView();
    }

    void sortsByTwoColumns()
    {
        state->sortBy(Conta, grid::SortOrder::Ascending);
        state->addSortKey(Valoare, grid::SortOrder::Descending);
        // Within 401.01 the amounts 100, 2, 2 give rows 3, 1, 5; within 401.02 the amounts 10.5
        // and 9 give rows 0, 6, and null row 2 goes last.
        expectRows({3, 1, 5, 0, 6, 2, 4});
        expectExportMatchesView();

        // Changing the first key's direction keeps the second key.
        state->addSortKey(Conta, grid::SortOrder::Descending);
        // addSortKey on a column already keyed changes its direction in place; the groups flip
        // while Valoare stays the second key.
        expectRows({4, 0, 6, 2, 3, 1, 5});
        QCOMPARE(state->sortKeys().size(), std::size_t(2));

        state->removeSortKey(Conta);
        // With only Valoare descending left: 100, 10.5, 9, 2, 2, -7.25, then the null.
        expectRows({3, 0, 6, 1, 5, 4, 2});

        state->sortBy(NrCrt, grid::SortOrder::Descending);
        QCOMPARE(state->sortKeys(), (std::vector<grid::SortKey>{{NrCrt, grid::SortOrder::Descending}}));
        state->clearSorting();
        // clearSorting returns to the dataset order.
        expectRows({0, 1, 2, 3, 4, 5, 6});
    }

    void filtersByDisplayedValuesWithBlanks()
    {
        // The choices leave out the null and empty partners and are collated, so the lowercase
        // spelling precedes the capitalised one.
        QCOMPARE(state->filterChoices(Partener), (QStringList{"alfa", "Alfa", "beta", "Beta", "Gamma"}));
        // Numbers are listed in numeric order, not text order, though they are chosen by their
        // display text.
        QCOMPARE(state->filterChoices(Valoare), (QStringList{"-7.25", "2", "9", "10.5", "100"}));
        QCOMPARE(state->filterChoices(DataDoc), (QStringList{"12/31/24", "1/15/25", "2/1/25", "3/2/25"}));

        state->setValueFilter(Partener, {{"Alfa", "beta"}, false});
        expectRows({0, 1});
        QCOMPARE(state->filterDescription(), QStringLiteral("partener is one of Alfa, beta"));
        expectExportMatchesView();

        // Blanks are the null partner and the empty one.
        state->setValueFilter(Partener, {{"Alfa", "beta"}, true});
        // The blank flag adds the null partner (row 2) and the empty one (row 4) to the chosen
        // values.
        expectRows({0, 1, 2, 4});
        QCOMPARE(state->filterDescription(), QStringLiteral("partener is one of Alfa, beta or blank"));
        state->setValueFilter(Partener, {{}, true});
        expectRows({2, 4});
        QCOMPARE(state->filterDescription(), QStringLiteral("partener is blank"));

        // A number is chosen by its display text; both rows holding 2 pass.
        state->setValueFilter(Valoare, {{"2"}, false});
        // Filters on different columns combine with AND; no row has both a blank partner and the
        // amount 2.
        expectRows({});
        // An empty ValueFilter removes that column's filter.
        state->setValueFilter(Partener, {});
        expectRows({1, 5});
        QCOMPARE(state->filterDescription(), QStringLiteral("valoare is 2"));
        state->setValueFilter(DataDoc, {{"1/15/25"}, false});
        // Of rows 1 and 5 only row 1 carries the chosen date.
        expectRows({1});

        state->clearFilter();
        QVERIFY(!state->hasFilter());
        QCOMPARE(state->filterDescription(), QString());
        expectRows({0, 1, 2, 3, 4, 5, 6});
    }

    void filterRowMatchesTextIgnoringCase()
    {
        // "ALF" matches "Alfa" (row 1) and "alfa" (row 5) but not "Gamma", which holds no "alf".
        state->setFilterText(Partener, "ALF");
        expectRows({1, 5});
        QCOMPARE(state->filterDescription(), QStringLiteral("partener contains \"ALF\""));

        // Amounts match by their display text: "2" is in "2" and in "-7.25".
        state->setFilterText(Partener, QString());
        state->setFilterText(Valoare, "2");
        expectRows({1, 4, 5});
        state->setFilterText(Conta, "02");
        // Text filters also combine with AND: "02" appears only in 401.02 (rows 0, 2, 6), none of
        // which has a "2" in its amount.
        expectRows({});
        state->setFilterText(Valoare, QString());
        // Row 2 passes Conta's text filter even though its amount is null.
        expectRows({0, 2, 6});
        expectExportMatchesView();
    }

    void filterStaysInForceWhenTheRowsAreReadAgain()
    {
        state->setFilterText(Partener, "beta");
        state->sortBy(NrCrt, grid::SortOrder::Descending);
        expectRows({6, 0});
        // The new row's partner contains "beta" and its NrCrt is 8, so it must come first under
        // the kept sort.
        ds->appendRow({std::string("401.09"), std::string("Betania"), 1.0, db::Value{}, std::int64_t{8}});
        ds->refresh();
        // dataChanged makes the view reread the dataset while keeping filter text and sort keys.
        state->dataChanged();
        expectRows({7, 6, 0});
        ds->close();
        // A closed dataset gives zero rows but the filter text itself survives.
        state->dataChanged();
        QCOMPARE(state->rowCount(), 0);
        QCOMPARE(state->filterText(Partener), QStringLiteral("beta"));
    }

    void groupsOnOneLevelWithCounts()
    {
        state->sortBy(Valoare, grid::SortOrder::Descending);
        state->groupBy(Conta);
        // The grouped column leaves the visible columns; groups start collapsed.
        QCOMPARE(state->visibleColumnCount(), 4);
        QCOMPARE(state->visibleColumn(0), int(Partener));
        QCOMPARE(shownLines(*state), (QStringList{"G0 conta=401.01 (3)", "G0 conta=401.02 (3)", "G0 conta=401.03 (1)"}));

        // setExpanded returns true only when the state changes, so the second identical call gives
        // false.
        QVERIFY(state->setExpanded(1, true));
        QVERIFY(!state->setExpanded(1, true));
        QCOMPARE(shownLines(*state),
                 (QStringList{"G0 conta=401.01 (3)", "G0 conta=401.02 (3)", "R0", "R6", "R2", "G0 conta=401.03 (1)"}));
        QCOMPARE(state->shownRowOf(6), 3);
        QCOMPARE(state->shownRowOf(5), 0); // inside the collapsed first group

        // The open group stays open when the rows are sorted again.
        state->sortBy(NrCrt, grid::SortOrder::Descending);
        QCOMPARE(shownLines(*state),
                 (QStringList{"G0 conta=401.01 (3)", "G0 conta=401.02 (3)", "R6", "R2", "R0", "G0 conta=401.03 (1)"}));

        // The export writes every group open whatever is collapsed on screen, with each group's
        // rows in the current sort order.
        const QStringList exported = exportedLines(*state);
        QCOMPARE(exported, (QStringList{"G0 conta=401.01 (3)", "R5", "R3", "R1", "G0 conta=401.02 (3)", "R6", "R2", "R0",
                                        "G0 conta=401.03 (1)", "R4"}));
        state->collapseAll();
        QCOMPARE(state->rowCount(), 3);
        expectExportMatchesView();

        // The group order follows the grouping column's own sort order.
        state->addSortKey(Conta, grid::SortOrder::Descending);
        // After the descending key on Conta, 401.03 becomes the first group.
        QCOMPARE(state->groupRow(0).value, grid::CellValue(std::string_view("401.03")));

        state->ungroup(Conta);
        QCOMPARE(state->visibleColumn(0), int(Conta));
        // Ungrouping restores Conta to index 0 and the seven plain rows.
        QCOMPARE(state->rowCount(), 7);
    }

    // A long text shows its first 1000 characters and "…": in the cell, in
    // its group row and in the value list, whatever its length.
    void longTextsAreShownCut()
    {
        // A one-off dataset with the ledger's fields, used in place of the shared one.
        db::MemoryDataset one("dsOne");
        for (const db::Field& f : ds->fields())
            one.addField(f.def);
        one.open();
        // About 16 million bytes follow a two-byte UTF-8 letter, so the cut must count characters
        // rather than bytes.
        const std::string huge = "ș" + std::string(16 << 20, 'x');
        const std::string exact(1000, 'y');
        one.appendRow({std::string("401"), huge, 1.0, db::Value{}, std::int64_t{1}});
        one.appendRow({std::string("402"), exact, 1.0, db::Value{}, std::int64_t{2}});
        one.refresh();
        state->setDataset(&one);
        // The first character plus 999 x's makes 1000 characters, then the ellipsis U+2026.
        const QString cut = QStringLiteral("ș") + QString(999, 'x') + QChar(0x2026);
        QCOMPARE(state->text(state->value(0, Partener)), cut);
        // A text of exactly 1000 characters is left uncut and gets no ellipsis.
        QCOMPARE(state->text(state->value(1, Partener)), QString(1000, 'y'));
        QCOMPARE(state->filterChoices(Partener), (QStringList{cut, QString(1000, 'y')}));
        state->groupBy(Partener);
        QVERIFY(grid::groupRowText(*state, state->groupRow(0)).contains(cut));
        state->ungroup(Partener);
        // The view goes back to the shared dataset before the local one is destroyed at scope end.
        state->setDataset(ds.get());
    }

    // A grouped value is shown as it stands, markers of QString::arg included.
    void groupRowTextKeepsPercentMarkers_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("expected");
        // Each partner value holds %-markers; if the group text were built with QString::arg on
        // the value, these would be replaced or shift the count.
        QTest::newRow("%1") << "Reducere %1" << "partener: Reducere %1 (1)";
        QTest::newRow("%2 and %3") << "%2 / %3 %" << "partener: %2 / %3 % (1)";
        QTest::newRow("%L1") << "%L1%99" << "partener: %L1%99 (1)";
    }

    void groupRowTextKeepsPercentMarkers()
    {
        QFETCH(QString, partner);
        QFETCH(QString, expected);
        db::MemoryDataset one("dsOne");
        for (const db::Field& f : ds->fields())
            one.addField(f.def);
        one.open();
        one.appendRow({std::string("401"), partner.toStdString(), 1.0, db::Value{}, std::int64_t{1}});
        one.refresh();
        state->setDataset(&one);
        state->groupBy(Partener);
        QCOMPARE(grid::groupRowText(*state, state->groupRow(0)), expected);
        // Rebinding to the shared dataset before the local one goes out of scope.
        state->setDataset(ds.get());
    }

    void groupsOnTwoLevelsWithCounts()
    {
        state->groupBy(Conta);
        state->groupBy(DataDoc);
        state->setFilterText(Partener, "a"); // drops the null partner of row 2
        // Row 4 drops too, as its empty partner has no "a", so group 401.03 disappears and 401.02
        // counts 2.
        QCOMPARE(exportedLines(*state),
                 (QStringList{"G0 conta=401.01 (3)", "G1 data_doc=12/31/24 (1)", "R3", "G1 data_doc=1/15/25 (1)", "R1",
                              "G1 data_doc=2/1/25 (1)", "R5", "G0 conta=401.02 (2)", "G1 data_doc=1/15/25 (1)", "R6",
                              "G1 data_doc=3/2/25 (1)", "R0"}));
        // Only the two outer groups show while everything is collapsed.
        QCOMPARE(state->rowCount(), 2);
        QVERIFY(state->setExpanded(1, true));
        QCOMPARE(shownLines(*state),
                 (QStringList{"G0 conta=401.01 (3)", "G0 conta=401.02 (2)", "G1 data_doc=1/15/25 (1)",
                              "G1 data_doc=3/2/25 (1)"}));
        const grid::GroupRow inner = state->groupRow(3);
        QCOMPARE(inner.level, 1);
        QCOMPARE(inner.column, int(DataDoc));
        QCOMPARE(inner.value, grid::CellValue(db::dateFromCivil(2025, 3, 2)));
        QCOMPARE(inner.count, 1);

        // Moving DataDoc to the outer level regroups from scratch.
        state->groupBy(DataDoc, 0);
        // groupBy with a position inserts the column there and moves it if it was already grouped.
        QCOMPARE(state->groupColumns(), (std::vector<int>{DataDoc, Conta}));
        // Four date groups remain for rows 0, 1, 3, 5 and 6; regrouping left them all collapsed.
        QCOMPARE(state->rowCount(), 4);
        QCOMPARE(state->groupRow(1).count, 2); // 1/15/25 holds rows 1 and 6
        expectExportMatchesView();
    }

    void movesColumnsEverywhere()
    {
        // moveColumn takes a dataset column and a target visible index; the other columns shift
        // right.
        state->moveColumn(Valoare, 0);
        QCOMPARE(state->visibleColumn(0), int(Valoare));
        QCOMPARE(state->visibleColumn(1), int(Conta));
        // value() takes a visible index, so index 0 now reads Valoare: 100 for row 3.
        QCOMPARE(state->value(3, 0), grid::CellValue(100.0));
        state->moveColumn(Valoare, 4);
        QCOMPARE(state->visibleColumn(4), int(Valoare));
        QCOMPARE(state->visibleColumn(3), int(NrCrt));

        // A grouped column comes back to where it stood among the others.
        state->moveColumn(Partener, 0);
        state->groupBy(DataDoc);
        // NrCrt moves while DataDoc is hidden by grouping; DataDoc must still return between Conta
        // and Valoare.
        state->moveColumn(NrCrt, 0);
        state->ungroup(DataDoc);
        std::vector<int> order;
        for (int i = 0; i < state->visibleColumnCount(); ++i)
            order.push_back(state->visibleColumn(i));
        QCOMPARE(order, (std::vector<int>{NrCrt, Partener, Conta, DataDoc, Valoare}));
    }

    void exportGivesTypedValuesInScreenOrder()
    {
        state->moveColumn(DataDoc, 0);
        state->setValueFilter(Conta, {{"401.03"}, false});
        // A visitor that records every visible cell of each data row; any group line fails the
        // test since nothing is grouped.
        struct Cells : grid::SequenceVisitor {
            const grid::ViewState* s = nullptr;
            std::vector<grid::CellValue> cells;
            void groupRow(const grid::GroupRow&) override { QFAIL("no grouping"); }
            void dataRow(int row) override
            {
                for (int i = 0; i < s->visibleColumnCount(); ++i)
                    cells.push_back(s->value(row, i));
            }
        } v;
        v.s = state.get();
        // visitAllExpanded walks rows as the export does, with groups open.
        state->visitAllExpanded(v);
        // Only row 4 passes, giving typed values in screen order: the date first, then conta, the
        // empty partner, the amount and NrCrt.
        const std::vector<grid::CellValue> expected{db::dateFromCivil(2025, 3, 2), std::string_view("401.03"),
                                                    std::string_view(""), -7.25, std::int64_t{5}};
        QVERIFY(v.cells == expected);
    }

    void shownRowOfFilteredRowIsNone()
    {
        state->setValueFilter(Conta, {{"401.01"}, false});
        QCOMPARE(state->shownRowOf(0), -1);
        // Rows 1, 3 and 5 pass, so row 5 stands at shown index 2.
        QCOMPARE(state->shownRowOf(5), 2);
        QCOMPARE(state->filteredRowCount(), 3);
    }

    // Past a few tens of thousands of distinct values numbers are ranked by
    // sorting and texts collated on two threads; the order must not change.
    void largeColumnsSortLikeSmallOnes()
    {
        db::MemoryDataset big("dsBig");
        big.addField({"amount", db::FieldKind::Float});
        big.addField({"name", db::FieldKind::WideString, 40});
        big.open();
        const int n = 90'000;
        std::uint32_t seed = 7;
        // A fixed-seed linear congruential generator keeps the data the same on every run.
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < n; ++i) {
            const std::uint32_t r = next();
            db::Value amount;
            // About one row in 97 gets a null amount and about one in 89 a null name.
            if (r % 97 != 0)
                amount = static_cast<double>(r % 1'000'000) / 8.0 - 3000.0; // about 86,000 distinct
            const char* prefixes[] = {"Alfa", "alfa", "Beta", ("\xC8\x98" "coala"), "Scoala", "zeta"}; // "Școala"
            db::Value name;
            if (r % 89 != 0)
                name = std::string(prefixes[(r >> 8) % 6]) + " " + std::to_string(r % 40'000);
            big.appendRow({amount, name});
        }
        big.refresh();
        grid::ViewState s;
        const QLocale ro(QLocale::Romanian, QLocale::Romania);
        s.setLocale(ro);
        s.setColumns({{"amount", "amount", 0}, {"name", "name", 0}});
        s.setDataset(&big);

        std::vector<grid::CellValue> amounts(n);
        for (int row = 0; row < n; ++row)
            amounts[row] = s.columnValue(row, 0);
        // Null for a row whose amount is null.
        auto number = [&](int row) { return std::get_if<double>(&amounts[row]); };
        s.sortBy(0, grid::SortOrder::Ascending);
        std::vector<int> rows = shownDataRows(s);
        QCOMPARE(int(rows.size()), n);
        for (int i = 1; i < n; ++i) {
            const double* a = number(rows[i - 1]);
            const double* b = number(rows[i]);
            // Ascending puts nulls first in dataset order; equal amounts must also keep dataset
            // order.
            const bool inOrder = !b ? !a && rows[i - 1] < rows[i] // nulls first, in dataset order
                                    : !a || *a < *b || (*a == *b && rows[i - 1] < rows[i]);
            if (!inOrder)
                QFAIL(qPrintable(QStringLiteral("amounts out of order at %1").arg(i)));
        }
        s.groupBy(0);
        std::set<double> distinct;
        for (int row = 0; row < n; ++row)
            if (const double* v = number(row))
                distinct.insert(*v);
        // Grouping by amount gives one group per distinct value plus one for nulls; the groups
        // stay collapsed, so rowCount counts group lines.
        QCOMPARE(s.rowCount(), int(distinct.size()) + 1); // one group per amount, and the blanks

        s.clearGrouping();
        s.sortBy(1, grid::SortOrder::Descending);
        rows = shownDataRows(s);
        // The reference order comes from a QCollator using the same Romanian locale as the view.
        QCollator collator(ro);
        for (int i = 1; i < n; ++i) {
            const grid::CellValue va = s.columnValue(rows[i - 1], 1);
            const grid::CellValue vb = s.columnValue(rows[i], 1);
            const auto* a = std::get_if<std::string_view>(&va);
            const auto* b = std::get_if<std::string_view>(&vb);
            if (!b)
                continue; // nulls last when descending
            QVERIFY2(a, "a null before a text in descending order");
            const int c = collator.compare(QString::fromUtf8(a->data(), a->size()), QString::fromUtf8(b->data(), b->size()));
            // Equal collation with different bytes may come in either order; only identical texts
            // must keep the reverse of dataset order, so a lower row number must come later.
            if (c < 0 || (c == 0 && *a == *b && rows[i - 1] > rows[i]))
                QFAIL(qPrintable(QStringLiteral("names out of order at %1").arg(i)));
        }
        // Some names are null in 90,000 rows, and descending puts them at the very end.
        QVERIFY(std::holds_alternative<std::monostate>(s.columnValue(rows.back(), 1)));
    }

    void unknownFieldIsReportedByName()
    {
        grid::ViewState s;
        s.setColumns({{"conta", "conta", 0}, {"nu_exista", "x", 0}});
        try {
            // setDataset checks every declared field; the error names the dataset and the missing
            // field.
            s.setDataset(ds.get());
            QFAIL("binding an undeclared field must fail");
        } catch (const db::DbError& e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("dsTest: Field 'nu_exista' not found"));
        }
    }
};

} // namespace

// Runs the QtTest suite without a GUI application; the .moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_GUILESS_MAIN(ViewStateTest)
#include "ViewStateTest.moc"
