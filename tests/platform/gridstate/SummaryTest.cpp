// Footer and group summaries of the view state: what they add up (the rows
// the grid shows, never its group rows), in which type, and how exactly.
#include "GridTestData.h"

#include "dataset/MemoryDataset.h"
#include "gridstate/Summary.h"
#include "gridstate/ViewState.h"

#include <QtTest>

#include <cmath>
#include <stdexcept>

// Registers the summary kind, and on the next line the vector of doubles, so that both can be
// columns of the QTest data tables.
Q_DECLARE_METATYPE(grid::SummaryKind)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// These are column indexes in the order ledgerColumns lists them, from conta at 0 to nr_crt at 4.
enum Col { Conta, Partener, Valoare, DataDoc, NrCrt };

// A typed value as a line a failure message can show.
QString describe(const grid::CellValue& v)
{
    // There is one overload per alternative of the cell variant, and each text names its type. An
    // integer 28 ("int:28") and a double 28 ("double:28") therefore never compare equal.
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(bool b) const { return QStringLiteral("bool:%1").arg(b); }
        QString operator()(std::int64_t i) const { return QStringLiteral("int:%1").arg(i); }
        // Printing 17 significant digits shows any binary drift that a rounded form would hide,
        // yet 116.25 still prints as "double:116.25".
        QString operator()(double d) const { return QStringLiteral("double:%1").arg(d, 0, 'g', 17); }
        QString operator()(db::Date d) const
        {
            // A Date holds days counted from 1970-01-01, printed in ISO form, such as
            // "date:2024-12-31".
            return QStringLiteral("date:") + QDate(1970, 1, 1).addDays(d.days).toString(Qt::ISODate);
        }
        QString operator()(db::DateTime t) const { return QStringLiteral("datetime:%1").arg(t.micros); }
        QString operator()(std::string_view s) const
        {
            // A string_view need not end in a zero byte, so its data and size are passed together.
            return QStringLiteral("text:") + QString::fromUtf8(s.data(), qsizetype(s.size()));
        }
    };
    return std::visit(Visitor{}, v);
}

// One Float column "suma" holding `values` (NaN: null).
std::unique_ptr<db::MemoryDataset> amounts(const std::vector<double>& values)
{
    // Builds a dataset with one Float column, and each NaN in values becomes a null cell. For
    // example, {NAN, 1.25} gives a null row followed by 1.25.
    auto ds = std::make_unique<db::MemoryDataset>("dsSume");
    ds->addField({"suma", db::FieldKind::Float});
    ds->open();
    for (double v : values)
        ds->appendRow({std::isnan(v) ? db::Value{} : db::Value{v}});
    ds->refresh();
    return ds;
}

class SummaryTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<db::MemoryDataset> ds;
    // state views ds in the en-US locale with the five ledger columns. init rebuilds both before
    // each test function and each data row, so no choice carries over between tests.
    std::unique_ptr<grid::ViewState> state;

    // The summary of the group row at `shownRow`.
    QString groupValue(int shownRow, int column) const
    {
        // groupRow(shownRow).index turns a shown row into the group index that groupValue takes.
        // The result is described so it can be compared as text.
        return describe(state->groupValue(state->groupRow(shownRow).index, column));
    }

private slots:
    void init()
    {
        ds = gridtest::ledgerDataset();
        state = gridtest::ledgerViewState(ds.get());
    }

    // valoare holds 10.5, 2, null, 100, -7.25, 2, 9; nr_crt 1..7; partener
    // one null and one empty text; data_doc one null.
    void footerOverTheFilteredRows_data()
    {
        QTest::addColumn<int>("filter"); // 0 none, 1 conta = 401.02, 2 filter row partener ~ "alfa", 3 nothing passes
        QTest::addColumn<int>("column");
        QTest::addColumn<grid::SummaryKind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("text");
        using K = grid::SummaryKind;
        // The plain sum is 10.5 + 2 + 100 - 7.25 + 2 + 9 = 116.25, with the null left out. A Sum
        // text has no prefix, while other kinds start with their name. Amounts show two to four
        // decimals, as in 100.00, -7.25 and 19.375.
        QTest::newRow("sum of amounts") << 0 << int(Valoare) << K::Sum << "double:116.25" << "116.25";
        QTest::newRow("count leaves nulls out") << 0 << int(Valoare) << K::Count << "int:6" << "Count: 6";
        QTest::newRow("min") << 0 << int(Valoare) << K::Min << "double:-7.25" << "Min: -7.25";
        QTest::newRow("max") << 0 << int(Valoare) << K::Max << "double:100" << "Max: 100.00";
        // The average divides by the 6 non-null amounts, 116.25 / 6 = 19.375, not by the 7 rows.
        QTest::newRow("average of the values, not the rows") << 0 << int(Valoare) << K::Average << "double:19.375"
                                                             << "Average: 19.375";
        // nr_crt sums 1 + 2 + … + 7 = 28 and stays an int64. Its average, 28 / 7 = 4, is a double
        // shown as "4.00".
        QTest::newRow("sum of integers stays an integer") << 0 << int(NrCrt) << K::Sum << "int:28" << "28";
        QTest::newRow("average of integers") << 0 << int(NrCrt) << K::Average << "double:4" << "Average: 4.00";
        // Dates compare by day, and the results are shown in en-US short form. Row 3's 2024-12-31
        // is the earliest, and the 2025-03-02 of rows 0 and 4 is the latest.
        QTest::newRow("earliest date") << 0 << int(DataDoc) << K::Min << "date:2024-12-31" << "Min: 12/31/24";
        QTest::newRow("latest date") << 0 << int(DataDoc) << K::Max << "date:2025-03-02" << "Max: 3/2/25";
        QTest::newRow("count of texts: the empty one counts, the null not") << 0 << int(Partener) << K::Count
                                                                            << "int:6" << "Count: 6";
        // Filter 1 keeps rows 0, 2 and 6, whose amounts are 10.5, null and 9. That gives a sum of
        // 19.5 and an average of 19.5 / 2 = 9.75. Partener holds beta, null and Beta there, which
        // counts 2.
        QTest::newRow("value filter: sum") << 1 << int(Valoare) << K::Sum << "double:19.5" << "19.50";
        QTest::newRow("value filter: average") << 1 << int(Valoare) << K::Average << "double:9.75" << "Average: 9.75";
        QTest::newRow("value filter: count of texts") << 1 << int(Partener) << K::Count << "int:2" << "Count: 2";
        // Filter 2 keeps rows 1 and 5, "Alfa" and "alfa". Their amounts give 2 + 2 = 4, and their
        // latest date is 2025-02-01.
        QTest::newRow("filter row: sum") << 2 << int(Valoare) << K::Sum << "double:4" << "4.00";
        QTest::newRow("filter row: latest date") << 2 << int(DataDoc) << K::Max << "date:2025-02-01" << "Max: 2/1/25";
        // Filter 3 leaves no rows. Sum and Count give zero, while Min and Average give null and a
        // text with nothing after the prefix.
        QTest::newRow("no rows: sum is zero") << 3 << int(Valoare) << K::Sum << "double:0" << "0.00";
        QTest::newRow("no rows: count is zero") << 3 << int(Partener) << K::Count << "int:0" << "Count: 0";
        QTest::newRow("no rows: no min") << 3 << int(Valoare) << K::Min << "null" << "Min: ";
        QTest::newRow("no rows: no average") << 3 << int(NrCrt) << K::Average << "null" << "Average: ";
        // With no sort, First and Last are dataset rows 0 and 6. Row 0 holds 10.5 and "beta"; row
        // 6 holds 9 and 2025-01-15.
        QTest::newRow("first amount") << 0 << int(Valoare) << K::First << "double:10.5" << "First: 10.50";
        QTest::newRow("last amount") << 0 << int(Valoare) << K::Last << "double:9" << "Last: 9.00";
        QTest::newRow("first text") << 0 << int(Partener) << K::First << "text:beta" << "First: beta";
        QTest::newRow("last date") << 0 << int(DataDoc) << K::Last << "date:2025-01-15" << "Last: 1/15/25";
        // Under filter 1 the last row left is row 6, holding 9. Under filter 2 the first row left
        // is row 1, with nr_crt 2.
        QTest::newRow("value filter: last of the rows left") << 1 << int(Valoare) << K::Last << "double:9" << "Last: 9.00";
        QTest::newRow("filter row: first of the rows left") << 2 << int(NrCrt) << K::First << "int:2" << "First: 2";
        QTest::newRow("no rows: no first") << 3 << int(Valoare) << K::First << "null" << "First: ";
    }

    // Each data row sets one filter and picks one kind on one column. It then checks both the
    // typed footer value and its footer text.
    void footerOverTheFilteredRows()
    {
        QFETCH(int, filter);
        QFETCH(int, column);
        QFETCH(grid::SummaryKind, kind);
        QFETCH(QString, expected);
        QFETCH(QString, text);
        if (filter == 1)
            state->setValueFilter(Conta, {{QStringLiteral("401.02")}, false});
        else if (filter == 2)
            state->setFilterText(Partener, QStringLiteral("alfa"));
        else if (filter == 3)
            state->setValueFilter(Conta, {{QStringLiteral("999")}, false});
        state->setSummary(column, kind);
        QCOMPARE(describe(state->footerValue(column)), expected);
        QCOMPARE(state->footerText(column), text);
    }

    void kindsThatDoNotApplyAreRefused()
    {
        // Sum on a text column and Min on a text column both throw std::invalid_argument, and a
        // refused call leaves the column at None. Count on text is accepted.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, state->setSummary(Partener, grid::SummaryKind::Sum));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, state->setSummary(Conta, grid::SummaryKind::Min));
        QCOMPARE(state->summary(Partener), grid::SummaryKind::None);
        state->setSummary(Partener, grid::SummaryKind::Count);
        // Setting None takes the column out of the summary columns, and its footer value becomes
        // null.
        state->setSummary(Partener, grid::SummaryKind::None);
        QVERIFY(state->summaryColumns().empty());
        QVERIFY(grid::isNull(state->footerValue(Partener)));
    }

    // Groups nest data_doc inside conta and are all expanded, with Sum on valoare and Count on
    // nr_crt.
    void groupsAddUpTheirOwnRowsAtEveryLevel()
    {
        state->setSummary(Valoare, grid::SummaryKind::Sum);
        state->setSummary(NrCrt, grid::SummaryKind::Count);
        state->groupBy(Conta);
        state->groupBy(DataDoc);
        state->expandAll();
        // Nested groups: each outer group is the sum of its inner groups;
        // group rows themselves are never counted.
        const QStringList expected = {
            "G0 conta=401.01 (3) | double:104 | int:3",
            "G1 data_doc=12/31/24 (1) | double:100 | int:1",
            "G1 data_doc=1/15/25 (1) | double:2 | int:1",
            "G1 data_doc=2/1/25 (1) | double:2 | int:1",
            "G0 conta=401.02 (3) | double:19.5 | int:3",
            "G1 data_doc=(null) (1) | double:0 | int:1",
            "G1 data_doc=1/15/25 (1) | double:9 | int:1",
            "G1 data_doc=3/2/25 (1) | double:10.5 | int:1",
            "G0 conta=401.03 (1) | double:-7.25 | int:1",
            "G1 data_doc=3/2/25 (1) | double:-7.25 | int:1",
        };
        // Only group rows are collected. Each line holds the level, caption, value, row count and
        // both group summaries.
        QStringList actual;
        for (int row = 0; row < state->rowCount(); ++row) {
            if (!state->isGroupRow(row))
                continue;
            const grid::GroupRow g = state->groupRow(row);
            // A null group value reads "(null)" here instead of going through text().
            const QString value = grid::isNull(g.value) ? QStringLiteral("(null)") : state->text(g.value);
            actual.push_back(QStringLiteral("G%1 %2=%3 (%4) | %5 | %6")
                                 .arg(g.level)
                                 .arg(state->column(g.column).caption, value)
                                 .arg(g.count)
                                 .arg(groupValue(row, Valoare), groupValue(row, NrCrt)));
        }
        // 401.01 holds rows 1, 3 and 5, so its sum is 2 + 100 + 2 = 104. In 401.02, row 2 has a
        // null date and a null amount, so its inner group comes first. That group sums to 0 but
        // counts 1, because nr_crt 3 is not null.
        QCOMPARE(actual, expected);
        // Grouping leaves the footer as it was: a sum of 116.25 and all 7 nr_crt values counted.
        QCOMPARE(describe(state->footerValue(Valoare)), QStringLiteral("double:116.25"));
        QCOMPARE(describe(state->footerValue(NrCrt)), QStringLiteral("int:7"));

        // Collapsing changes what is shown, not what the groups hold.
        state->collapseAll();
        // Once collapsed, only the three top-level groups are rows.
        QCOMPARE(state->rowCount(), 3);
        QCOMPARE(groupValue(0, Valoare), QStringLiteral("double:104"));

        // A filter takes rows out of their groups' summaries and the footer's.
        state->setValueFilter(Valoare, {{QStringLiteral("100"), QStringLiteral("2")}, false});
        // Amounts of 100 or 2 pass only rows 1, 3 and 5, all of which are in 401.01. Its sum
        // therefore stays 104, and a single collapsed group row remains.
        QCOMPARE(groupValue(0, Valoare), QStringLiteral("double:104"));
        QCOMPARE(state->rowCount(), 1);
        state->setValueFilter(Valoare, {{QStringLiteral("2")}, false});
        // An amount of 2 alone keeps rows 1 and 5. The group sums 2 + 2 = 4, and the footer counts
        // 2.
        QCOMPARE(groupValue(0, Valoare), QStringLiteral("double:4"));
        QCOMPARE(describe(state->footerValue(NrCrt)), QStringLiteral("int:2"));
    }

    void groupRowsNameTheirSummariesWhileTheFooterIsShown()
    {
        state->setSummary(Valoare, grid::SummaryKind::Sum);
        state->setSummary(Partener, grid::SummaryKind::Count);
        state->groupBy(Conta);
        const int first = state->groupRow(0).index;
        QVERIFY(!state->summariesShown());
        // Before setFooterVisible(true), the group text is empty even though summaries are chosen.
        QCOMPARE(state->groupSummaryText(first), QString());
        state->setFooterVisible(true);
        QVERIFY(state->summariesShown());
        QCOMPARE(state->summaryColumns(), (std::vector<int>{0, 1})); // visible indexes: conta is grouped
        // Group 401.01 holds rows 1, 3 and 5, and partener reads Alfa, Gamma and alfa, giving a
        // Count of 3. A Sum entry carries no kind name, and entries are separated by three spaces.
        QCOMPARE(state->groupSummaryText(first), QStringLiteral("Count of partener: 3   valoare: 104.00"));

        // A grouped column leaves the footer with its header; its choice stays.
        state->setSummary(Conta, grid::SummaryKind::Count);
        // While conta is grouped, its Count footer is null. After ungroup it counts all 7 rows.
        QVERIFY(grid::isNull(state->footerValue(Conta)));
        state->ungroup(Conta);
        QCOMPARE(describe(state->footerValue(Conta)), QStringLiteral("int:7"));
    }

    void choicesOutliveNewRowsButNotNewColumns()
    {
        state->setFooterVisible(true);
        state->setSummary(Valoare, grid::SummaryKind::Sum);
        // A row is added to the open dataset, followed by refresh and dataChanged. The sum becomes
        // 116.25 + 0.75 = 117.
        ds->appendRow({std::string("401.04"), std::string("Delta"), 0.75, db::Value{}, std::int64_t{8}});
        ds->refresh();
        state->dataChanged();
        QCOMPARE(describe(state->footerValue(Valoare)), QStringLiteral("double:117"));
        // Closing the dataset keeps the chosen kind but makes the footer null.
        ds->close();
        state->dataChanged();
        QCOMPARE(state->summary(Valoare), grid::SummaryKind::Sum);
        QCOMPARE(describe(state->footerValue(Valoare)), QStringLiteral("null"));

        // Setting the columns again, even the same ones, clears every summary and hides the
        // footer.
        state->setColumns(gridtest::ledgerColumns());
        QCOMPARE(state->summary(Valoare), grid::SummaryKind::None);
        QVERIFY(!state->footerVisible());
    }

    // First and Last are the ends of the order shown: a sort turns them
    // round, each group has its own, an empty cell at an end is passed over.
    void firstAndLastFollowTheOrderShown()
    {
        state->setFooterVisible(true);
        state->setSummary(NrCrt, grid::SummaryKind::Last);
        // addSummary appends a kind to the column's list, and adding First a second time changes
        // nothing.
        state->addSummary(NrCrt, grid::SummaryKind::First);
        state->addSummary(NrCrt, grid::SummaryKind::First); // once only
        state->addSummary(Valoare, grid::SummaryKind::Sum);
        QCOMPARE(state->summaries(NrCrt), (std::vector<grid::SummaryKind>{grid::SummaryKind::Last, grid::SummaryKind::First}));
        // The footer has two lines because nr_crt holds two kinds and valoare one. The text stacks
        // the kinds in the order chosen, Last then First, with a newline between them.
        QCOMPARE(state->footerLineCount(), 2);
        QCOMPARE(state->footerText(NrCrt), QStringLiteral("Last: 7\nFirst: 1"));

        // Sorting nr_crt in descending order swaps the ends, so First becomes 7 and Last becomes
        // 1.
        state->sortBy(NrCrt, grid::SortOrder::Descending);
        QCOMPARE(describe(state->footerValue(NrCrt, grid::SummaryKind::First)), QStringLiteral("int:7"));
        QCOMPARE(describe(state->footerValue(NrCrt, grid::SummaryKind::Last)), QStringLiteral("int:1"));

        // 401.01 holds rows 1, 3 and 5: nr_crt 2, 4, 6 and amounts 2, 100, 2.
        state->clearSorting();
        state->groupBy(Conta);
        const int group = state->groupRow(0).index;
        // In dataset order, group 401.01's First nr_crt is 2 (row 1) and its Last is 6 (row 5).
        QCOMPARE(describe(state->groupValue(group, NrCrt, grid::SummaryKind::First)), QStringLiteral("int:2"));
        QCOMPARE(describe(state->groupValue(group, NrCrt, grid::SummaryKind::Last)), QStringLiteral("int:6"));
        // Opening figures lead the group row, closing ones end it.
        QCOMPARE(state->groupSummaryText(group), QStringLiteral("First of nr_crt: 2   valoare: 104.00   Last of nr_crt: 6"));
        // firstRow and lastRow are the dataset rows at the group's two ends, here 1 and 5.
        QCOMPARE(state->groupRow(0).firstRow, 1);
        QCOMPARE(state->groupRow(0).lastRow, 5);

        // One kind chosen again replaces them all.
        state->setSummary(NrCrt, grid::SummaryKind::Count);
        // setSummary replaces the whole list with Count alone, so the footer drops to one line.
        QCOMPARE(state->summaries(NrCrt), std::vector<grid::SummaryKind>{grid::SummaryKind::Count});
        QCOMPARE(state->footerLineCount(), 1);

        // Both ends of this data are null, so First skips forward to 1.25 and Last skips back to
        // 2.5.
        auto gaps = amounts({NAN, 1.25, 2.5, NAN});
        grid::ViewState view;
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.setColumns({{"suma", "suma", 0}});
        view.setDataset(gaps.get());
        view.setSummary(0, grid::SummaryKind::First);
        view.addSummary(0, grid::SummaryKind::Last);
        QCOMPARE(describe(view.footerValue(0, grid::SummaryKind::First)), QStringLiteral("double:1.25"));
        QCOMPARE(describe(view.footerValue(0, grid::SummaryKind::Last)), QStringLiteral("double:2.5"));
    }

    // Sums a double cannot hold exactly: the ledger's 4 decimals come out as
    // written, not as the binary fractions' drift.
    void sumsAreExactToFourDecimals_data()
    {
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<grid::SummaryKind>("kind");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("text");
        using K = grid::SummaryKind;
        // Plain double addition of 0.1 + 0.2 gives 0.30000000000000004, but the summary must give
        // exactly the double nearest 0.3.
        QTest::newRow("0.1 + 0.2") << std::vector<double>{0.1, 0.2} << K::Sum << 0.3 << "0.30";
        QTest::newRow("ten dimes") << std::vector<double>(10, 0.1) << K::Sum << 1.0 << "1.00";
        // A hundred thousand cents sum to exactly 1000, shown with a thousands separator.
        QTest::newRow("a hundred thousand cents") << std::vector<double>(100'000, 0.01) << K::Sum << 1000.0 << "1,000.00";
        std::vector<double> small(100'001, 0.0001);
        small.front() = 1e8; // beside a large amount, each plain addition rounds away a little of the 4th decimal
        // Adding 100,000 × 0.0001 = 10 to 1e8 must give exactly 100,000,010.
        QTest::newRow("ten-thousandths beside a large amount") << small << K::Sum << 100'000'010.0 << "100,000,010.00";
        QTest::newRow("cancelling amounts leave no negative zero")
            << std::vector<double>{0.1, 0.2, -0.3} << K::Sum << 0.0 << "0.00";
        // A sum keeps four decimals in its text: 1234.5678 + 0.0001 reads "1,234.5679", not a
        // two-decimal form.
        QTest::newRow("balances keep four decimals") << std::vector<double>{1234.5678, 0.0001} << K::Sum << 1234.5679
                                                     << "1,234.5679";
        // (1 + 2 + 2) / 3 = 1.6666… is rounded to four decimals, giving 1.6667. The rounding
        // applies to the value, not only to its text.
        QTest::newRow("average rounded like the amounts") << std::vector<double>{1, 2, 2} << K::Average << 1.6667
                                                         << "Average: 1.6667";
        // The NaN row is null and is left out, so the average is (0.1 + 0.2) / 2 = 0.15.
        QTest::newRow("nulls ignored by the average") << std::vector<double>{0.1, NAN, 0.2} << K::Average << 0.15
                                                      << "Average: 0.15";
    }

    void sumsAreExactToFourDecimals()
    {
        QFETCH(std::vector<double>, values);
        QFETCH(grid::SummaryKind, kind);
        QFETCH(double, expected);
        QFETCH(QString, text);
        auto sums = amounts(values);
        grid::ViewState view;
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.setColumns({{"suma", "suma", 0}});
        view.setDataset(sums.get());
        view.setSummary(0, kind);
        const grid::CellValue v = view.footerValue(0);
        QVERIFY(std::holds_alternative<double>(v));
        // Exactly the double nearest the decimal (QCOMPARE would forgive a drift).
        QVERIFY2(std::get<double>(v) == expected, qPrintable(describe(v)));
        // A negative zero compares equal to 0.0, so its sign bit is checked on its own.
        QVERIFY(!std::signbit(std::get<double>(v)));
        QCOMPARE(view.footerText(0), text);
    }

    // Amounts in each row's own currency: a Sum or an Average over rows of
    // one currency is added up; over rows of several it is not, in the
    // footer and in every group that holds them, and says why. The lei
    // column beside them adds up as always.
    void noSumAcrossCurrencies_data()
    {
        // valoare holds A RON 10 and 5, B EUR 2 and 1, and C with RON 3, EUR 4 and a null for USD.
        // valoare_lei holds 10, 5, 9.9, 5, 3, 20 and null, which sum to 52.9.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("groupTexts"); // the currency column's Sum per shown group row
        QTest::addColumn<QString>("footer");         // its Sum in the footer
        QTest::addColumn<QString>("footerLei");
        QTest::addColumn<QString>("footerAverage");
        QTest::newRow("as read") << "" << QStringList{} << "not added: several currencies" << "52.90"
                                 << "Average: not added: several currencies";
        // The RON filter keeps the two A rows and the RON row of C. They give 10 + 5 + 3 = 18, an
        // average of 6, and 18 in lei as well.
        QTest::newRow("lei rows only") << "RON" << QStringList{} << "18.00" << "18.00" << "Average: 6.00";
        // By account, A (15) and B (3) each hold one currency. C mixes RON and EUR, so it is not
        // added; its USD row, having no amount, adds no currency.
        QTest::newRow("by account") << "conta"
                                    << QStringList{"15.00", "3.00", "not added: several currencies"}
                                    << "not added: several currencies" << "52.90"
                                    << "Average: not added: several currencies";
        // Outer groups come in currency order EUR, RON, USD. EUR sums to 7 (B 3, C 4) and RON to
        // 18 (A 15, C 3). USD sums to 0 from its single null amount.
        QTest::newRow("by currency, then account")
            << "moneda,conta" << QStringList{"7.00", "3.00", "4.00", "18.00", "15.00", "3.00", "0.00", "0.00"}
            << "not added: several currencies" << "52.90" << "Average: not added: several currencies";
        // C's outer group mixes currencies, yet each of its inner currency groups adds up: EUR 4,
        // RON 3 and USD 0.
        QTest::newRow("by account, then currency")
            << "conta,moneda" << QStringList{"15.00", "15.00", "3.00", "3.00", "not added: several currencies", "4.00", "3.00", "0.00"}
            << "not added: several currencies" << "52.90" << "Average: not added: several currencies";
    }

    void noSumAcrossCurrencies()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, groupTexts);
        QFETCH(QString, footer);
        QFETCH(QString, footerLei);
        QFETCH(QString, footerAverage);
        // The dataset is a local declared before state, so the view is destroyed first.
        db::MemoryDataset ds("dsCurrencies");
        ds.addField({"conta", db::FieldKind::WideString, 25});
        ds.addField({"moneda", db::FieldKind::WideString, 3});
        ds.addField({"valoare", db::FieldKind::Float});
        ds.addField({"valoare_lei", db::FieldKind::Float});
        ds.open();
        using S = std::string;
        const db::Value null;
        ds.appendRow({S("A"), S("RON"), 10.0, 10.0});
        ds.appendRow({S("A"), S("RON"), 5.0, 5.0});
        ds.appendRow({S("B"), S("EUR"), 2.0, 9.9});
        ds.appendRow({S("B"), S("EUR"), 1.0, 5.0});
        ds.appendRow({S("C"), S("RON"), 3.0, 3.0});
        ds.appendRow({S("C"), S("EUR"), 4.0, 20.0});
        ds.appendRow({S("C"), S("USD"), null, null}); // no amount: no currency of its own to add
        ds.refresh();
        grid::ViewState state;
        state.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        state.setColumns({{"conta", "conta", 0}, {"moneda", "moneda", 0}, {"valoare", "valoare", 0}, {"valoare_lei", "valoare_lei", 0}});
        state.setDataset(&ds);
        // setCurrencyField ties the valoare amounts to the currency in moneda. valoare_lei gets no
        // such tie and is summed like any amount.
        state.setCurrencyField("valoare", "moneda");
        state.setAmountsInTwoDecimals(true);
        state.setSummary(2, grid::SummaryKind::Sum);
        state.addSummary(2, grid::SummaryKind::Average);
        state.setSummary(3, grid::SummaryKind::Sum);
        state.setFooterVisible(true);
        // "RON" stands for a value filter on moneda. Any other non-empty text lists the fields to
        // group by, outer group first.
        if (view == QLatin1String("RON"))
            state.setValueFilter(1, {{QStringLiteral("RON")}, false});
        else if (!view.isEmpty())
            for (const QString& field : view.split(QLatin1Char(',')))
                state.groupBy(field == QLatin1String("conta") ? 0 : 1);
        // Expanding everything makes every group row appear in the loop below.
        state.expandAll();

        QStringList groups;
        for (int r = 0; r < state.rowCount(); ++r)
            if (state.isGroupRow(r)) {
                const int g = state.groupRow(r).index;
                // A group's expected text is the several-currencies marker when its rows span
                // several currencies, and otherwise the summary form of its Sum.
                groups << (state.severalCurrencies(2, grid::SummaryKind::Sum, g)
                               ? QStringLiteral("not added: several currencies")
                               : state.format().summaryText(state.groupValue(g, 2, grid::SummaryKind::Sum)));
                // A group's Sum must be null exactly when it spans several currencies, and only
                // then does its summary text carry the marker.
                QCOMPARE(grid::isNull(state.groupValue(g, 2, grid::SummaryKind::Sum)),
                         state.severalCurrencies(2, grid::SummaryKind::Sum, g));
                QCOMPARE(state.groupSummaryText(g).contains(QStringLiteral("valoare: not added: several currencies")),
                         state.severalCurrencies(2, grid::SummaryKind::Sum, g));
            }
        QCOMPARE(groups, groupTexts);
        QCOMPARE(state.footerText(2, grid::SummaryKind::Sum), footer);
        QCOMPARE(state.footerText(2, grid::SummaryKind::Average), footerAverage);
        QCOMPARE(state.footerText(3), footerLei);
        // The lei column has no currency field, so it never reports several currencies.
        QVERIFY(!state.severalCurrencies(3, grid::SummaryKind::Sum));
    }

    // In the Romanian locale, summaries group thousands with '.' and use ',' for decimals, and
    // integers are grouped too (1411 reads "1.411"). Up to four decimals are kept, as in -0,1235.
    // text() keeps the plain cell form, with no grouping or padding.
    void summaryTextFollowsTheLocale()
    {
        const grid::DisplayFormat ro(QLocale(QLocale::Romanian, QLocale::Romania));
        QCOMPARE(ro.summaryText(1234567.5), QStringLiteral("1.234.567,50"));
        QCOMPARE(ro.summaryText(std::int64_t{1411}), QStringLiteral("1.411"));
        QCOMPARE(ro.summaryText(-0.1235), QStringLiteral("-0,1235"));
        QCOMPARE(ro.text(1234567.5), QStringLiteral("1234567,5")); // the cells keep their own form
    }
};

} // namespace

// QTEST_MAIN generates main(), which creates the application object and runs each private slot as
// a test, calling init before each one.
QTEST_MAIN(SummaryTest)
#include "SummaryTest.moc"
