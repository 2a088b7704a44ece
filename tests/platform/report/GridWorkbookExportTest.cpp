// The workbook holds what the grid shows: read back with openpyxl after
// sorting, filtering, grouping and moving columns.
#include "../gridstate/GridTestData.h"
#include "../xlsx/TestTools.h"

#include "gridstate/ViewState.h"
#include "report/GridWorkbookExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>

#include <map>
#include <sstream>

namespace {

class Export : public testing::Test {
protected:
    void SetUp() override
    {
        python = xlsxtest::pythonWithOpenpyxl();
        ASSERT_FALSE(python.empty()) << "No python3 with openpyxl: install the Debian package python3-openpyxl";
        view.setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
        view.setColumns(gridtest::ledgerColumns());
        view.setDataset(ds.get());
    }

    // The dumped rows, one line each: "row N [level]: cell | cell ...".
    std::vector<std::string> exportAndRead(const std::string& name = "FisaContAnalitic_17.11.2025.xlsx")
    {
        return exportAndReport("dump", name);
    }

    // Each formula with its cached value: "B2 [0]: =SUBTOTAL(9,B3:B8) -> 104".
    std::vector<std::string> exportFormulas(const std::string& name) { return exportAndReport("formulas", name); }

    // Exports the grid to `name` and returns the lines the reader prints for it
    // with `command`.
    std::vector<std::string> exportAndReport(const char* command, const std::string& name)
    {
        const std::string path = (folder.path() / name).string();
        report::exportGridToWorkbook(view, QString::fromStdString(path));
        const auto result = xlsxtest::run({python, script(), command, path});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> lines;
        std::istringstream in(result.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The package's parts as written, but for the creation time.
    std::map<std::string, std::string> exportParts(const std::string& name)
    {
        const std::string path = (folder.path() / name).string();
        report::exportGridToWorkbook(view, QString::fromStdString(path));
        const auto parts = folder.path() / (name + ".parts");
        const auto result = xlsxtest::run({python, script(), "extract", path, parts.string()});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::map<std::string, std::string> contents;
        std::istringstream in(result.output);
        for (std::string part; std::getline(in, part);)
            if (part != "docProps/core.xml")
                contents[part] = xlsxtest::readFile(parts / part);
        return contents;
    }

    static std::string script()
    {
        return (xlsxtest::sourceDir() / "tests/platform/xlsx/read_workbook.py").string();
    }

    static std::vector<std::string> rowsOnly(const std::vector<std::string>& lines)
    {
        std::vector<std::string> rows;
        for (const auto& l : lines)
            if (l.rfind("row ", 0) == 0)
                rows.push_back(l.substr(l.find(':') + 2));
        return rows;
    }

    static std::string lineStarting(const std::vector<std::string>& lines, const std::string& prefix)
    {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0)
                return l.substr(prefix.size());
        return "(missing " + prefix + ")";
    }

    std::string python;
    xlsxtest::TempFolder folder;
    std::unique_ptr<db::MemoryDataset> ds = gridtest::ledgerDataset();
    grid::ViewState view;
};

TEST_F(Export, PlainRowsInDatasetOrderWithTypedCells)
{
    const auto lines = exportAndRead();
    EXPECT_EQ(lineStarting(lines, "sheets: "), "['FisaContAnalitic_17.11.2025']");
    EXPECT_EQ(lineStarting(lines, "freeze: "), "A2");
    EXPECT_EQ(lineStarting(lines, "sums: "), "C=116.25 E=28") << "amounts and numbers arrive as numbers";
    const std::vector<std::string> expected = {
        "b'conta' | b'partener' | b'valoare' | b'data_doc' | b'nr_crt'",
        "'401.02' | 'beta' | 10.5 | date(2025-03-02) | 1",
        "'401.01' | 'Alfa' | 2 | date(2025-01-15) | 2",
        "'401.02' | None | None | None | 3",
        "'401.01' | 'Gamma' | 100 | date(2024-12-31) | 4",
        "'401.03' | '' | -7.25 | date(2025-03-02) | 5",
        "'401.01' | 'alfa' | 2 | date(2025-02-01) | 6",
        "'401.02' | 'Beta' | 9 | date(2025-01-15) | 7",
    };
    EXPECT_EQ(rowsOnly(lines), expected);
}

TEST_F(Export, FollowsSortFilterAndMovedColumns)
{
    view.sortBy(2, grid::SortOrder::Descending);         // valoare
    view.setValueFilter(0, grid::ValueFilter{{QStringLiteral("401.01"), QStringLiteral("401.02")}, false});
    view.moveColumn(4, 0);                                // nr_crt first
    const std::vector<std::string> expected = {
        "b'nr_crt' | b'conta' | b'partener' | b'valoare' | b'data_doc'",
        "4 | '401.01' | 'Gamma' | 100 | date(2024-12-31)",
        "1 | '401.02' | 'beta' | 10.5 | date(2025-03-02)",
        "7 | '401.02' | 'Beta' | 9 | date(2025-01-15)",
        "2 | '401.01' | 'Alfa' | 2 | date(2025-01-15)",
        "6 | '401.01' | 'alfa' | 2 | date(2025-02-01)",
        "3 | '401.02' | None | None | None",
    };
    EXPECT_EQ(rowsOnly(exportAndRead()), expected);
}

TEST_F(Export, GroupsAreWrittenExpandedWithOutlineLevels)
{
    view.groupBy(0); // conta
    view.sortBy(4, grid::SortOrder::Descending);
    view.collapseAll(); // collapsed on screen, expanded in the workbook
    const auto lines = exportAndRead("Grouped.xlsx");
    EXPECT_EQ(lineStarting(lines, "outlineLevelRow: "), "1");
    EXPECT_EQ(lineStarting(lines, "summaryBelow: "), "False");
    std::vector<std::string> rows;
    for (const auto& l : lines)
        if (l.rfind("row ", 0) == 0)
            rows.push_back(l.substr(l.find('[')));
    const std::vector<std::string> expected = {
        "[0]: b'partener' | b'valoare' | b'data_doc' | b'nr_crt'",
        "[0]: b'conta: 401.01 (3)' | None | None | None",
        "[1]: 'alfa' | 2 | date(2025-02-01) | 6",
        "[1]: 'Gamma' | 100 | date(2024-12-31) | 4",
        "[1]: 'Alfa' | 2 | date(2025-01-15) | 2",
        "[0]: b'conta: 401.02 (3)' | None | None | None",
        "[1]: 'Beta' | 9 | date(2025-01-15) | 7",
        "[1]: None | None | None | 3",
        "[1]: 'beta' | 10.5 | date(2025-03-02) | 1",
        "[0]: b'conta: 401.03 (1)' | None | None | None",
        "[1]: '' | -7.25 | date(2025-03-02) | 5",
    };
    EXPECT_EQ(rows, expected);
}

// Group rows carry their groups' totals and a footer row the sheet's, as
// SUBTOTAL formulas over the rows under them (inner group rows included,
// whose own SUBTOTALs the function skips), with the grid's values cached.
TEST_F(Export, ShownSummariesBecomeSubtotalsOfEachGroupAndTheFooter)
{
    enum { Conta, Partener, Valoare, DataDoc, NrCrt };
    view.setFooterVisible(true);
    view.setSummary(Partener, grid::SummaryKind::Count);
    view.setSummary(Valoare, grid::SummaryKind::Sum);
    view.setSummary(NrCrt, grid::SummaryKind::Average);
    view.groupBy(Conta);
    view.groupBy(DataDoc);
    view.collapseAll(); // collapsed on screen, expanded in the workbook
    const std::vector<std::string> expected = {
        "B2 [0]: =SUBTOTAL(9,B3:B8) -> 104",     "C2 [0]: =SUBTOTAL(1,C3:C8) -> 4",
        "B3 [1]: =SUBTOTAL(9,B4:B4) -> 100",     "C3 [1]: =SUBTOTAL(1,C4:C4) -> 4",
        "B5 [1]: =SUBTOTAL(9,B6:B6) -> 2",       "C5 [1]: =SUBTOTAL(1,C6:C6) -> 2",
        "B7 [1]: =SUBTOTAL(9,B8:B8) -> 2",       "C7 [1]: =SUBTOTAL(1,C8:C8) -> 6",
        "B9 [0]: =SUBTOTAL(9,B10:B15) -> 19.5",  "C9 [0]: =SUBTOTAL(1,C10:C15) -> 3.6667",
        "B10 [1]: =SUBTOTAL(9,B11:B11) -> 0",    "C10 [1]: =SUBTOTAL(1,C11:C11) -> 3",
        "B12 [1]: =SUBTOTAL(9,B13:B13) -> 9",    "C12 [1]: =SUBTOTAL(1,C13:C13) -> 7",
        "B14 [1]: =SUBTOTAL(9,B15:B15) -> 10.5", "C14 [1]: =SUBTOTAL(1,C15:C15) -> 1",
        "B16 [0]: =SUBTOTAL(9,B17:B18) -> -7.25", "C16 [0]: =SUBTOTAL(1,C17:C18) -> 5",
        "B17 [1]: =SUBTOTAL(9,B18:B18) -> -7.25", "C17 [1]: =SUBTOTAL(1,C18:C18) -> 5",
        "B19 [0]: =SUBTOTAL(9,B2:B18) -> 116.25", "C19 [0]: =SUBTOTAL(1,C2:C18) -> 4",
    };
    EXPECT_EQ(exportFormulas("Totals.xlsx"), expected);

    // The cached values are the grid's own, group by group.
    struct Totals : grid::SequenceVisitor {
        const grid::ViewState& view;
        std::vector<std::string> values;
        explicit Totals(const grid::ViewState& v) : view(v) {}
        void groupRow(const grid::GroupRow& g) override
        {
            values.push_back(view.format().summaryText(view.groupValue(g.index, Valoare)).toStdString());
        }
        void dataRow(int) override {}
    } totals(view);
    view.visitAllExpanded(totals);
    EXPECT_EQ(totals.values, (std::vector<std::string>{"104,00", "100,00", "2,00", "2,00", "19,50", "0,00", "9,00",
                                                        "10,50", "-7,25", "-7,25"}));
    EXPECT_EQ(view.format().summaryText(view.footerValue(NrCrt)), "4,00");

    // The first column holds the group rows' texts, which a count would
    // take for values: its footer is the grid's value alone.
    const auto lines = exportAndRead("Totals.xlsx");
    EXPECT_EQ(lines.back(), "row 19 [0]: 6 | '=SUBTOTAL(9,B2:B18)' | '=SUBTOTAL(1,C2:C18)'");
    EXPECT_EQ(lines[lines.size() - 2], "row 18 [2]: '' | -7.25 | 5");
}

// First and Last refer to the cells they were read from. A column with both
// keeps its first in the group row and writes its second in a closing row
// after the group's last row (inner groups' closing rows included), so the
// SUBTOTAL ranges grow by those rows; the footer takes a row per summary.
TEST_F(Export, FirstAndLastReferToTheirRowsAndCloseEachGroup)
{
    enum { Conta, Partener, Valoare, DataDoc, NrCrt };
    view.setFooterVisible(true);
    view.setSummary(Valoare, grid::SummaryKind::Sum);
    view.setSummary(NrCrt, grid::SummaryKind::First);
    view.addSummary(NrCrt, grid::SummaryKind::Last);
    view.groupBy(Conta);
    view.groupBy(DataDoc);
    const std::vector<std::string> expected = {
        "B2 [0]: =SUBTOTAL(9,B3:B11) -> 104", "C2 [0]: =C4 -> 4",
        "B3 [1]: =SUBTOTAL(9,B4:B4) -> 100", "C3 [1]: =C4 -> 4", "C5 [2]: =C4 -> 4",
        "B6 [1]: =SUBTOTAL(9,B7:B7) -> 2", "C6 [1]: =C7 -> 2", "C8 [2]: =C7 -> 2",
        "B9 [1]: =SUBTOTAL(9,B10:B10) -> 2", "C9 [1]: =C10 -> 6", "C11 [2]: =C10 -> 6",
        "C12 [1]: =C10 -> 6",
        "B13 [0]: =SUBTOTAL(9,B14:B22) -> 19.5", "C13 [0]: =C15 -> 3",
        "B14 [1]: =SUBTOTAL(9,B15:B15) -> 0", "C14 [1]: =C15 -> 3", "C16 [2]: =C15 -> 3",
        "B17 [1]: =SUBTOTAL(9,B18:B18) -> 9", "C17 [1]: =C18 -> 7", "C19 [2]: =C18 -> 7",
        "B20 [1]: =SUBTOTAL(9,B21:B21) -> 10.5", "C20 [1]: =C21 -> 1", "C22 [2]: =C21 -> 1",
        "C23 [1]: =C21 -> 1",
        "B24 [0]: =SUBTOTAL(9,B25:B27) -> -7.25", "C24 [0]: =C26 -> 5",
        "B25 [1]: =SUBTOTAL(9,B26:B26) -> -7.25", "C25 [1]: =C26 -> 5", "C27 [2]: =C26 -> 5",
        "C28 [1]: =C26 -> 5",
        "B29 [0]: =SUBTOTAL(9,B2:B28) -> 116.25", "C29 [0]: =C4 -> 4",
        "C30 [0]: =C26 -> 5",
    };
    EXPECT_EQ(exportFormulas("Edges.xlsx"), expected);

    // A closing row names what it holds where its first column is free.
    const auto rows = rowsOnly(exportAndRead("Edges.xlsx"));
    EXPECT_EQ(rows[11], "'Last' | None | '=C10'"); // row 12
    EXPECT_EQ(rows.back(), "'Last' | None | '=C26'");
}

TEST_F(Export, FooterOfAnUngroupedSheetFollowsTheFilter)
{
    enum { Conta, Partener, Valoare, DataDoc, NrCrt };
    view.setFooterVisible(true);
    view.setSummary(Conta, grid::SummaryKind::Count);
    view.setSummary(Valoare, grid::SummaryKind::Sum);
    view.setSummary(DataDoc, grid::SummaryKind::Max);
    view.setSummary(NrCrt, grid::SummaryKind::Min);
    view.setValueFilter(Conta, grid::ValueFilter{{QStringLiteral("401.02")}, false});
    EXPECT_EQ(exportFormulas("Filtered.xlsx"), (std::vector<std::string>{
                                                   "A5 [0]: =SUBTOTAL(3,A2:A4) -> 3",
                                                   "C5 [0]: =SUBTOTAL(9,C2:C4) -> 19.5",
                                                   "D5 [0]: =SUBTOTAL(4,D2:D4) -> date(2025-03-02)",
                                                   "E5 [0]: =SUBTOTAL(5,E2:E4) -> 1",
                                               }));

    // No rows, no range: the footer holds the grid's values.
    view.setValueFilter(Conta, grid::ValueFilter{{QStringLiteral("999")}, false});
    const auto rows = rowsOnly(exportAndRead("Empty.xlsx"));
    EXPECT_EQ(rows, (std::vector<std::string>{"b'conta' | b'partener' | b'valoare' | b'data_doc' | b'nr_crt'",
                                              "0 | None | 0 | None | None"}));
}

// Summaries chosen but not shown, or a footer without summaries, leave the
// workbook exactly as it is without them.
TEST_F(Export, WithoutShownSummariesTheWorkbookIsUnchanged)
{
    view.groupBy(0);
    const auto plain = exportParts("Plain.xlsx");
    ASSERT_TRUE(plain.contains("xl/worksheets/sheet1.xml"));

    view.setFooterVisible(true);
    EXPECT_EQ(exportParts("Plain.xlsx"), plain) << "a footer without summaries";
    view.setSummary(2, grid::SummaryKind::Sum);
    view.setFooterVisible(false);
    EXPECT_EQ(exportParts("Plain.xlsx"), plain) << "summaries while the footer is hidden";
    view.setFooterVisible(true);
    EXPECT_NE(exportParts("Plain.xlsx"), plain);
}

// A group of empty values is named as the grid names it, not by an empty text.
TEST_F(Export, BlankGroupReadsAsInTheGrid)
{
    view.groupBy(1); // partener: a null and an empty text
    std::vector<std::string> groups;
    for (const auto& l : exportAndRead("Blanks.xlsx"))
        if (l.rfind("row ", 0) == 0 && l.find(": b'partener") != std::string::npos)
            groups.push_back(l.substr(l.find("b'")));
    // The null and the empty text group apart, each named as a blank.
    ASSERT_GE(groups.size(), std::size_t(3));
    EXPECT_EQ(groups[0], "b'partener: (Blanks) (1)' | None | None | None");
    EXPECT_EQ(groups[1], "b'partener: (Blanks) (1)' | None | None | None");
    EXPECT_EQ(groups[2], "b'partener: alfa (1)' | None | None | None");
}

TEST_F(Export, EmptyGridWritesTheHeaderAlone)
{
    ds->close();
    view.dataChanged();
    EXPECT_EQ(rowsOnly(exportAndRead()), std::vector<std::string>{"b'conta' | b'partener' | b'valoare' | b'data_doc' | b'nr_crt'"});
}

TEST_F(Export, UnwritableTargetNamesThePathAndLeavesNothing)
{
    const QString path = QString::fromStdString((folder.path() / "missing" / "x.xlsx").string());
    try {
        report::exportGridToWorkbook(view, path);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path.toStdString() + "\". No such file or directory");
    }
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
