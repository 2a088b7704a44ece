// The view's options: amounts in two decimals with the locale's thousands
// separators, and rows left out by a rule of the owner's, counted and
// followed by the groups, the summaries and the export.
#include "../gridstate/GridTestData.h"

#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "grid/NavigatorBar.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QtTest>

// Registers the variant cell type with Qt's meta-type system, so it can be a column of the data
// table below and be read back through QFETCH.
Q_DECLARE_METATYPE(grid::CellValue)

class ViewOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a value with its text before and after the option, and only doubles change.
    // In en-US 9619.5 becomes "9,619.50", while ro-RO swaps the separators to give "9.619,50". The
    // value -0.001 rounds to 0.00 and loses its minus sign. Integers, dates and text read the same
    // either way.
    void amountsInTwoDecimals_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<grid::CellValue>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("twoDecimals");
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        const QLocale ro(QLocale::Romanian, QLocale::Romania);
        using V = grid::CellValue;
        QTest::newRow("thousands, en") << en << V{9619.5} << "9619.5" << "9,619.50";
        QTest::newRow("thousands, ro") << ro << V{9619.5} << "9619,5" << "9.619,50";
        QTest::newRow("whole amount") << en << V{199.0} << "199" << "199.00";
        QTest::newRow("millions") << ro << V{-1234567.891} << "-1234567,891" << "-1.234.567,89";
        QTest::newRow("rounds to zero, no minus") << en << V{-0.001} << "-0.001" << "0.00";
        QTest::newRow("integer id untouched") << en << V{std::int64_t{12345}} << "12345" << "12345";
        QTest::newRow("date untouched") << en << V{db::dateFromCivil(2025, 3, 1)} << "3/1/25" << "3/1/25";
        QTest::newRow("text untouched") << en << V{std::string_view("1000.5")} << "1000.5" << "1000.5";
    }

    // Switching the option on changes text() for the same value, and setting the locale again
    // afterwards must not reset it. For doubles, the summary form is checked against the same
    // two-decimal text.
    void amountsInTwoDecimals()
    {
        QFETCH(QLocale, locale);
        QFETCH(grid::CellValue, value);
        QFETCH(QString, plain);
        QFETCH(QString, twoDecimals);
        grid::ViewState state;
        state.setLocale(locale);
        QVERIFY(!state.amountsInTwoDecimals()); // off by default
        QCOMPARE(state.text(value), plain);
        state.setAmountsInTwoDecimals(true);
        QCOMPARE(state.text(value), twoDecimals);
        // A change of locale keeps the option.
        state.setLocale(locale);
        QCOMPARE(state.text(value), twoDecimals);
        // Totals read the same way: two decimals, not two to four.
        if (std::holds_alternative<double>(value))
            QCOMPARE(state.format().summaryText(value), twoDecimals);
    }

    // A value filter on an amount keeps its rows when the amounts change
    // their look; a filter on another column is left as it is.
    void valueFiltersFollowTheAmountsTexts()
    {
        auto ds = gridtest::ledgerDataset();
        auto state = gridtest::ledgerViewState(ds.get());
        state->setValueFilter(2, grid::ValueFilter{{QStringLiteral("10.5"), QStringLiteral("2")}, false});
        state->setValueFilter(0, grid::ValueFilter{{QStringLiteral("401.01"), QStringLiteral("401.02")}, false});
        QCOMPARE(state->filteredRowCount(), 3); // rows 0, 1 and 5
        // Switching the option on rewrites the amount filter's chosen texts into their new form,
        // so "10.5" becomes "10.50" and "2" becomes "2.00". Rows 0, 1 and 5 therefore still pass.
        state->setAmountsInTwoDecimals(true);
        QCOMPARE(state->filteredRowCount(), 3);
        QCOMPARE(state->valueFilter(2)->values, (QSet<QString>{"10.50", "2.00"}));
        QCOMPARE(state->valueFilter(0)->values, (QSet<QString>{"401.01", "401.02"}));
        // The choices are the distinct non-null amounts in numeric order, not text order. The 2.0
        // of rows 1 and 5 is listed once, and row 2's null is absent.
        QCOMPARE(state->filterChoices(2), (QStringList{"-7.25", "2.00", "9.00", "10.50", "100.00"}));
        // Switching off maps the chosen texts back to their plain form, and the same three rows
        // still pass.
        state->setAmountsInTwoDecimals(false);
        QCOMPARE(state->filteredRowCount(), 3);
        QCOMPARE(state->valueFilter(2)->values, (QSet<QString>{"10.5", "2"}));
    }

    // The rule returns one byte per dataset record, and 1 leaves that row out. A left-out row must
    // drop out of the row count, the footer sums, the groups and the expanded walk.
    void excludedRowsLeaveEveryPartOfTheView()
    {
        auto ds = gridtest::ledgerDataset();
        auto state = gridtest::ledgerViewState(ds.get());
        int asked = 0;
        // Leaves out rows 2 and 4 (401.02 with nulls, 401.03).
        state->setRowExclusion([&asked](const db::Dataset& d) {
            // asked counts each call the view makes to the rule, so the test can check when the
            // rule is asked again.
            ++asked;
            std::vector<std::uint8_t> out(static_cast<std::size_t>(d.recordCount()), 0);
            out[2] = out[4] = 1;
            return out;
        });
        QCOMPARE(state->rowCount(), 5);
        QCOMPARE(state->filteredRowCount(), 5);
        QCOMPARE(state->excludedRowCount(), 2);
        state->setSummary(2, grid::SummaryKind::Sum);
        state->setSummary(4, grid::SummaryKind::Count);
        // The sum covers rows 0, 1, 3, 5 and 6 only, giving 123.5. Row 2's null and row 4's -7.25
        // both sit in excluded rows.
        QCOMPARE(std::get<double>(state->footerValue(2)), 10.5 + 2.0 + 100.0 + 2.0 + 9.0);
        QCOMPARE(std::get<std::int64_t>(state->footerValue(4)), std::int64_t{5});

        // Row 4 was 401.03's only row, so that group is gone. 401.02 counts 2 because row 2 is
        // left out.
        state->groupBy(0);
        state->expandAll();
        gridtest::LinesVisitor visitor(*state);
        state->visitAllExpanded(visitor);
        QCOMPARE(visitor.lines, QStringList({"G0 conta=401.01 (3)", "R1", "R3", "R5", "G0 conta=401.02 (2)", "R0", "R6"}));

        // Sorting and grouping do not ask the rule again; new rows do.
        const int before = asked;
        state->sortBy(2, grid::SortOrder::Descending);
        // asked is compared only after rowCount has been read, so a rule call made while reading
        // the sorted rows would be counted.
        state->rowCount();
        QCOMPARE(asked, before);
        // Refreshing the dataset and telling the view with dataChanged is the change that asks the
        // rule again, exactly once.
        ds->refresh();
        state->dataChanged();
        state->rowCount();
        QCOMPARE(asked, before + 1);

        // Without a rule every row is back.
        state->setRowExclusion(nullptr);
        QCOMPARE(state->excludedRowCount(), 0);
        QCOMPARE(state->filteredRowCount(), 7);
    }

    // The navigator text ends with the shown row count and, while a rule hides rows, how many it
    // hides. Hiding rows 0, 1 and 6 of 7 gives " of 4 (3 hidden)".
    void navigatorSaysHowManyAreHidden()
    {
        auto ds = gridtest::ledgerDataset();
        db::DataSource source{"dsouTest", ds.get()};
        grid::GridView grid;
        // The model tester checks the grid's model on each change the model signals. It fails this
        // test through QtTest when the model breaks an item-model rule.
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setDisplayLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        grid.setColumns(gridtest::ledgerColumns());
        grid.setDataSource(&source);
        QVERIFY2(grid.navigator()->infoText().endsWith(QStringLiteral(" of 7")), qPrintable(grid.navigator()->infoText()));
        // applyView hands the grid's view state to the lambda, and the navigator text is read
        // right after applyView returns.
        grid.applyView([](grid::ViewState& s) {
            s.setRowExclusion([](const db::Dataset& d) {
                std::vector<std::uint8_t> out(static_cast<std::size_t>(d.recordCount()), 0);
                out[0] = out[1] = out[6] = 1;
                return out;
            });
        });
        QVERIFY2(grid.navigator()->infoText().endsWith(QStringLiteral(" of 4 (3 hidden)")),
                 qPrintable(grid.navigator()->infoText()));
        grid.applyView([](grid::ViewState& s) { s.setRowExclusion(nullptr); });
        QVERIFY2(grid.navigator()->infoText().endsWith(QStringLiteral(" of 7")), qPrintable(grid.navigator()->infoText()));
    }
};

// QTEST_MAIN generates main(), which creates the application object and runs each private slot of
// the class as a test.
QTEST_MAIN(ViewOptionsTest)
#include "ViewOptionsTest.moc"
