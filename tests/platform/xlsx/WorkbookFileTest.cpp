// Whole workbooks written to disk and read back by an independent reader
// (openpyxl), and their parts checked against the ECMA-376 schemas.
#include "TestTools.h"

#include "xlsx/Workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace xlsx;
using namespace xlsxtest;

namespace {

class WorkbookFileTest : public ::testing::Test {
protected:
    // A missing interpreter fails each test here at once, naming the package to install.
    void SetUp() override
    {
        python = pythonWithOpenpyxl();
        ASSERT_FALSE(python.empty()) << "No python3 with openpyxl: install the Debian package python3-openpyxl";
    }

    // Runs the reader script's dump on the file, adding --summary when asked. A failing exit is
    // reported but the output is still returned, so the comparison shows what was read.
    std::string readBack(const std::filesystem::path& file, bool summary = false)
    {
        std::vector<std::string> command{python, script(), "dump", file.string()};
        if (summary)
            command.push_back("--summary");
        const CommandResult result = run(command);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.output;
    }

    static std::string script() { return (sourceDir() / "tests/platform/xlsx/read_workbook.py").string(); }

    std::string python;
    TempFolder folder;
};

// The parts every workbook here must hold, as the dump lists them, and that they are compressed.
const std::string allParts =
    "parts: [Content_Types].xml _rels/.rels docProps/app.xml docProps/core.xml xl/_rels/workbook.xml.rels "
    "xl/sharedStrings.xml xl/styles.xml xl/workbook.xml xl/worksheets/sheet1.xml\n"
    "deflated: True\n";

// A ledger grouped by account and then by document type, as the grid shows it.
void writeGroupedLedger(WorkbookWriter& w)
{
    // Widths of 64, 80, 100, 100 and 50 pixels read back as 9.140625, 11.42578125, 14.28515625
    // twice and 7.140625; Document, at 0, keeps the default and is absent from the widths.
    w.setColumns({{"Cont", 64}, {"Data", 80}, {"Document", 0}, {"Debit", 100}, {"Credit", 100}, {"Storno", 50}});
    w.setDeepestOutlineLevel(2);
    w.addGroupRow(0, "Cont : 401 (3)");
    w.addGroupRow(1, "Tip : FA (2)");
    // Data rows sit at level 2 under group rows at levels 0 and 1; two of them give five cells of
    // six, leaving Storno empty.
    w.addRow(2, {Cell::text("401"), Cell::date(20409), Cell::text("FA 12"), Cell::number(1234.56), Cell::null(),
                 Cell::boolean(false)});
    w.addRow(2, {Cell::text("401"), Cell::date(20410), Cell::text("FA 13"), Cell::number(0.1), Cell::null(),
                 Cell::boolean(true)});
    w.addGroupRow(1, "Tip : OP (1)");
    // Day 20411 plus a quarter reads back as 2025-11-19 06:00:00.
    w.addRow(2, {Cell::text("401"), Cell::dateTime(20411.25), Cell::text("OP 7"), Cell::null(), Cell::number(0.2)});
    w.addGroupRow(0, "Cont : 5121 (1)");
    w.addGroupRow(1, "Tip : OP (1)");
    w.addRow(2, {Cell::text("5121"), Cell::date(20411), Cell::null(), Cell::number(-7), Cell::number(1e-3)});
}

TEST_F(WorkbookFileTest, GroupedLedgerReadsBackWithTypesLevelsAndLayout)
{
    const auto file = folder.path() / "FisaContAnalitic_17.11.2025.xlsx";
    WorkbookWriter w(file, "FisaContAnalitic_17.11.2025");
    writeGroupedLedger(w);
    w.finish();

    // Ten rows: the header, five group rows and four data rows. Debit sums 1234.56 + 0.1 - 7 =
    // 1227.66, printed with its binary rounding, and Credit 0.2 + 0.001 = 0.201; dates and
    // booleans come back as their own types.
    EXPECT_EQ(readBack(file),
              allParts +
                  "sheets: ['FisaContAnalitic_17.11.2025']\n"
                  "freeze: A2\n"
                  "summaryBelow: False\n"
                  "outlineLevelRow: 2\n"
                  "widths: A=9.140625 B=11.42578125 D=14.28515625 E=14.28515625 F=7.140625\n"
                  "rows: 10\n"
                  "sums: D=1227.6599999999999 E=0.201\n"
                  "row 1 [0]: b'Cont' | b'Data' | b'Document' | b'Debit' | b'Credit' | b'Storno'\n"
                  "row 2 [0]: b'Cont : 401 (3)' | None | None | None | None | None\n"
                  "row 3 [1]: b'Tip : FA (2)' | None | None | None | None | None\n"
                  "row 4 [2]: '401' | date(2025-11-17) | 'FA 12' | 1234.56 | None | False\n"
                  "row 5 [2]: '401' | date(2025-11-18) | 'FA 13' | 0.1 | None | True\n"
                  "row 6 [1]: b'Tip : OP (1)' | None | None | None | None | None\n"
                  "row 7 [2]: '401' | datetime(2025-11-19 06:00:00) | 'OP 7' | None | 0.2 | None\n"
                  "row 8 [0]: b'Cont : 5121 (1)' | None | None | None | None | None\n"
                  "row 9 [1]: b'Tip : OP (1)' | None | None | None | None | None\n"
                  "row 10 [2]: '5121' | date(2025-11-19) | None | -7 | 0.001 | None\n");
    // The folder holds the workbook alone, so no temporary file is left beside it.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
}

TEST_F(WorkbookFileTest, EmptyGridGivesHeaderRowAloneUnderAValidSheetName)
{
    const auto file = folder.path() / "out.xlsx";
    // The enclosing apostrophes are dropped and each of [ ] : / ? becomes an underscore, giving
    // Fisa _2025__ final_v2_.
    WorkbookWriter w(file, "'Fisa [2025]: final/v2?'");
    w.setColumns({{"Cont", 0}, {"Suma", 0}});
    w.finish();

    // With no rows added the header is the only row, no outline level is set and both default
    // widths write no entry.
    EXPECT_EQ(readBack(file), allParts +
                                  "sheets: ['Fisa _2025__ final_v2_']\n"
                                  "freeze: A2\n"
                                  "summaryBelow: False\n"
                                  "outlineLevelRow: None\n"
                                  "widths: \n"
                                  "rows: 1\n"
                                  "sums: \n"
                                  "row 1 [0]: b'Cont' | b'Suma'\n");
}

TEST_F(WorkbookFileTest, TextsXmlCannotCarryAndOverlongTextsStillOpen)
{
    const auto file = folder.path() / "texts.xlsx";
    WorkbookWriter w(file, "texts");
    w.setColumns({{"Text", 0}});
    // The bell and the carriage return come back as _x0007_ and _x000D_, while the line feed is
    // kept as is.
    w.addRow(0, {Cell::text("bell\x07 and\r\nbreak")});
    // A text that looks like an escape comes back as typed, so its underscore was itself escaped.
    w.addRow(0, {Cell::text(" _x0041_ ")});
    // 40001 characters come back cut to 32767.
    w.addRow(0, {Cell::text("x" + std::string(40000, 'y'))});
    // The literal is split so that b is not read as a third hex digit of \xFF; the invalid byte
    // reads back as U+FFFD.
    w.addRow(0, {Cell::text("a\xFF" "b")});
    w.finish();

    // openpyxl hands the OOXML escapes back undecoded (except _x005F_), which
    // shows that the file holds them.
    EXPECT_EQ(readBack(file), allParts +
                                  "sheets: ['texts']\n"
                                  "freeze: A2\n"
                                  "summaryBelow: False\n"
                                  "outlineLevelRow: None\n"
                                  "widths: \n"
                                  "rows: 5\n"
                                  "sums: \n"
                                  "row 1 [0]: b'Text'\n"
                                  "row 2 [0]: 'bell_x0007_ and_x000D_\\nbreak'\n"
                                  "row 3 [0]: ' _x0041_ '\n"
                                  "row 4 [0]: 'xyyyyyyyyy'...'yyyyyyyyyy' (32767 characters)\n"
                                  "row 5 [0]: 'a\\ufffdb'\n");
}

TEST_F(WorkbookFileTest, ManyRowsArriveAsNumbersThatSum)
{
    const auto file = folder.path() / "many.xlsx";
    WorkbookWriter w(file, "many");
    w.setColumns({{"Nr", 0}, {"Suma", 0}, {"Data", 0}, {"Tip", 0}});
    constexpr int rows = 30000;
    // One vector is reused; every iteration overwrites all four cells before handing it over.
    std::vector<Cell> cells(4);
    for (int i = 0; i < rows; ++i) {
        cells[0] = Cell::number(i);
        // Each value 0 to 99 occurs 300 times, so B sums 4950 * 0.25 * 300 = 371250; A sums 29999
        // * 30000 / 2 = 449985000.
        cells[1] = Cell::number(i % 100 * 0.25);
        cells[2] = Cell::date(20000 + i % 365);
        cells[3] = Cell::text(i % 3 == 0 ? "FA" : "OP");
        w.addRow(0, cells);
    }
    w.finish();

    const std::string summary = readBack(file, true);
    // 30000 data rows plus the header.
    EXPECT_NE(summary.find("rows: 30001\n"), std::string::npos) << summary;
    // 0 + 1 + ... + 29999, and 300 times 0.25 * (0 + ... + 99); no date sums:
    // dates are read as dates, not numbers.
    EXPECT_NE(summary.find("sums: A=449985000 B=371250.0\n"), std::string::npos) << summary;
}

TEST_F(WorkbookFileTest, RefusedRowLeavesTheWriterUsable)
{
    const auto file = folder.path() / "refused.xlsx";
    WorkbookWriter w(file, "refused");
    w.setColumns({{"A", 0}});
    w.addRow(0, {Cell::number(1)});
    // Too wide a row and a level above any set through setDeepestOutlineLevel, which this test
    // never calls, are both refused.
    EXPECT_THROW(w.addRow(0, {Cell::number(2), Cell::number(3)}), std::invalid_argument);
    EXPECT_THROW(w.addRow(1, {Cell::number(2)}), std::invalid_argument);
    w.addRow(0, {Cell::number(4)});
    w.finish();
    // The refused rows leave no trace: the header plus 1 and 4, summing to 5.
    EXPECT_NE(readBack(file, true).find("rows: 3\nsums: A=5\n"), std::string::npos);
}

TEST_F(WorkbookFileTest, ExistingFileIsReplaced)
{
    const auto file = folder.path() / "again.xlsx";
    // A file that is not a workbook stands where the export goes.
    writeFile(file, "an older export");
    WorkbookWriter w(file, "again");
    w.setColumns({{"A", 0}});
    w.addRow(0, {Cell::number(42)});
    w.finish();
    EXPECT_NE(readBack(file, true).find("rows: 2\nsums: A=42\n"), std::string::npos);
    // The old content is gone and no other file remains.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"again.xlsx"});
}

// Each part of the package against the ECMA-376 schema of its kind.
TEST_F(WorkbookFileTest, PartsValidateAgainstTheEcmaSchemas)
{
    const auto schemas = schemaDir();

    const auto file = folder.path() / "valid.xlsx";
    {
        WorkbookWriter w(file, "valid");
        writeGroupedLedger(w);
        // One more level 2 row brings a padded text, a day before the 1900 calendar, a control
        // character and NaN, each taking a path of its own.
        w.addRow(2, {Cell::text(" padded "), Cell::date(-30000), Cell::text("ctrl\x01"), Cell::number(NAN)});
        // Totals: a group row and a footer row of formulas with cached values.
        const std::vector<Cell> groupTotals{Cell::date(20409).withFormula("SUBTOTAL(5,B2:B11)"), Cell::null(),
                                            Cell::number(1227.66).withFormula("SUBTOTAL(9,D2:D11)"),
                                            Cell::null().withFormula("SUBTOTAL(1,E2:E2)")};
        // The caption plus four totals fits in the six columns.
        w.addGroupRow(0, "Cont : 5124 (0)", groupTotals);
        w.addRow(0, {Cell::number(9).withFormula("SUBTOTAL(3,A2:A11)"), Cell::null(), Cell::null(),
                     Cell::number(1227.66).withFormula("SUBTOTAL(9,D2:D11)")});
        w.finish();
    }
    const auto parts = folder.path() / "parts";
    // extract writes each part under parts and prints one name per line.
    const CommandResult extracted = run({python, script(), "extract", file.string(), parts.string()});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;

    const auto support = schemaSupportDir();
    struct Check {
        std::string part;
        std::filesystem::path schema;
    };
    const std::vector<Check> checks{
        {"[Content_Types].xml", schemas / "opc-xsd/opc-contentTypes.xsd"},
        {"_rels/.rels", schemas / "opc-xsd/opc-relationships.xsd"},
        {"xl/_rels/workbook.xml.rels", schemas / "opc-xsd/opc-relationships.xsd"},
        {"docProps/core.xml", support / "core-properties.xsd"},
        {"docProps/app.xml", schemas / "shared-documentPropertiesExtended.xsd"},
        {"xl/workbook.xml", schemas / "sml.xsd"},
        {"xl/styles.xml", schemas / "sml.xsd"},
        {"xl/sharedStrings.xml", schemas / "sml.xsd"},
        {"xl/worksheets/sheet1.xml", schemas / "sml.xsd"},
    };
    // Every part of the package is checked, none is left out.
    std::vector<std::string> checked, extractedNames;
    for (const Check& check : checks)
        checked.push_back(check.part);
    // Splits the listing at each newline; text after the last newline, if any, is not taken as a
    // name.
    for (std::size_t start = 0, end; (end = extracted.output.find('\n', start)) != std::string::npos; start = end + 1)
        extractedNames.push_back(extracted.output.substr(start, end - start));
    std::sort(checked.begin(), checked.end());
    std::sort(extractedNames.begin(), extractedNames.end());
    // Both sides are sorted, so a part present but not checked, or checked but absent, fails here.
    EXPECT_EQ(extractedNames, checked);

    for (const Check& check : checks) {
        auto path = parts / check.part;
        if (check.part == "xl/sharedStrings.xml") {
            // Texts with white space at an end carry xml:space="preserve",
            // which spreadsheet programs need to keep that space and which
            // Excel itself writes, but the schema's text type does not
            // declare the XML namespace's attributes. Everything else of the
            // part is validated.
            std::string xml = readFile(path);
            const std::string preserve = R"( xml:space="preserve")";
            // At least one text must carry the attribute, or this test would not cover it.
            ASSERT_NE(xml.find(preserve), std::string::npos);
            // Each search starts again from the beginning, since erasing shifts what follows.
            for (auto at = xml.find(preserve); at != std::string::npos; at = xml.find(preserve))
                xml.erase(at, preserve.size());
            // The edited copy is validated under a new name, leaving the extracted part as it was.
            path += ".checked";
            writeFile(path, xml);
        }
        const CommandResult result = validate(path, check.schema);
        // Names the failing part along with xmllint's report.
        EXPECT_EQ(result.exitCode, 0) << check.part << ":\n" << result.output;
    }
}

} // namespace
