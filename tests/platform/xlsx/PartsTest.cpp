// The parts of the package: the fixed ones against their schemas, the ones
// built from data against their expected XML.
#include "TestTools.h"

#include "xlsx/AppPropertiesXml.h"
#include "xlsx/ContentTypesXml.h"
#include "xlsx/CorePropertiesXml.h"
#include "xlsx/RelationshipsXml.h"
#include "xlsx/SharedStrings.h"
#include "xlsx/SheetXmlWriter.h"
#include "xlsx/StylesXml.h"
#include "xlsx/WorkbookXml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace xlsx;
using namespace xlsxtest;

namespace {

// Every part is expected to open with this declaration, newline included; the expected texts of
// the shared strings and sheet tests are built on it.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The parts whose content does not depend on the data, and the two that do
// only through a name or a time, against the ECMA-376 schemas of their kinds.
// Whether the parts lead to one another (relationship targets, content types,
// style indexes) shows when openpyxl reads a whole workbook back.
TEST(PartsTest, PartsValidateAgainstTheirSchemas)
{
    using namespace std::chrono;
    // A fixed time keeps the core properties part the same on every run.
    const system_clock::time_point created{sys_days{year{2025} / 11 / 17} + hours{8} + minutes{5} + seconds{9}};
    const auto schemas = schemaDir();
    struct Case {
        const char* part;
        std::string xml;
        std::filesystem::path schema;
    };
    // Each case pairs a generated part with the schema of its kind. The workbook gets a sheet name
    // full of markup characters so that its escaped form is what gets validated. The core
    // properties schema comes from the support folder, the others from the ECMA-376 set.
    const Case cases[] = {
        {"[Content_Types].xml", contentTypesXml(), schemas / "opc-xsd/opc-contentTypes.xsd"},
        {"_rels/.rels", packageRelationshipsXml(), schemas / "opc-xsd/opc-relationships.xsd"},
        {"xl/_rels/workbook.xml.rels", workbookRelationshipsXml(), schemas / "opc-xsd/opc-relationships.xsd"},
        {"docProps/core.xml", corePropertiesXml(created), schemaSupportDir() / "core-properties.xsd"},
        {"docProps/app.xml", appPropertiesXml(), schemas / "shared-documentPropertiesExtended.xsd"},
        {"xl/workbook.xml", workbookXml(R"(A&B <"x">)"), schemas / "sml.xsd"},
        {"xl/styles.xml", stylesXml(), schemas / "sml.xsd"},
    };
    // One folder serves all cases: each part overwrites part.xml before xmllint reads it, so the
    // cases must run one after another.
    TempFolder folder;
    for (const Case& c : cases) {
        EXPECT_TRUE(c.xml.starts_with(declaration)) << c.part;
        const auto file = folder.path() / "part.xml";
        writeFile(file, c.xml);
        const CommandResult result = validate(file, c.schema);
        // On failure the message carries the part's name, xmllint's report and the whole XML.
        EXPECT_EQ(result.exitCode, 0) << c.part << ":\n" << result.output << "\n" << c.xml;
    }
}

TEST(PartsTest, WorkbookNamesItsSheetWithMarkupEscaped)
{
    // Each of &, <, " and > in the name becomes its entity inside the name attribute; the single
    // sheet is sheetId 1, bound to rId1.
    EXPECT_NE(workbookXml(R"(A&B <"x">)").find(R"(<sheet name="A&amp;B &lt;&quot;x&quot;&gt;" sheetId="1" r:id="rId1"/>)"),
              std::string::npos);
}

TEST(PartsTest, CorePropertiesCarryCreationTimeInUtc)
{
    using namespace std::chrono;
    // 2025-11-17 08:05:09 UTC
    const system_clock::time_point created{sys_days{year{2025} / 11 / 17} + hours{8} + minutes{5} + seconds{9}};
    // The one time given is written as both the created and the modified value, in W3CDTF form
    // with a Z suffix.
    const std::string xml = corePropertiesXml(created);
    EXPECT_NE(xml.find(R"(<dcterms:created xsi:type="dcterms:W3CDTF">2025-11-17T08:05:09Z</dcterms:created>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<dcterms:modified xsi:type="dcterms:W3CDTF">2025-11-17T08:05:09Z</dcterms:modified>)"),
              std::string::npos)
        << xml;
}

TEST(PartsTest, CorePropertiesCarryTitleSubjectAndKeywordsEscaped)
{
    using namespace std::chrono;
    const system_clock::time_point created{sys_days{year{2026} / 1 / 2}};
    // The title's markup is escaped, the subject's control character \x01 is dropped while the
    // space after it stays, and the UTF-8 keywords pass unchanged. After the namespace
    // declarations the elements come in the order title, subject, keywords, created, and a time at
    // midnight gives 00:00:00Z.
    const std::string xml = corePropertiesXml(
        created, {.title = "Fisa <4111> & \"co\"", .subject = "Perioada\x01 01.11.2026", .keywords = "Ştefan; 4111"});
    EXPECT_NE(xml.find(R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
                       R"(<dc:title>Fisa &lt;4111&gt; &amp; &quot;co&quot;</dc:title>)"
                       R"(<dc:subject>Perioada 01.11.2026</dc:subject>)"
                       R"(<cp:keywords>Ştefan; 4111</cp:keywords>)"
                       R"(<dcterms:created xsi:type="dcterms:W3CDTF">2026-01-02T00:00:00Z</dcterms:created>)"),
              std::string::npos)
        << xml;
    // Only what is given is written.
    EXPECT_EQ(corePropertiesXml(created, {.title = {}, .subject = "s", .keywords = {}}).find("dc:title"), std::string::npos);
}

// Collects what a writer hands to its sink, in chunks as small as one byte
// so that the test also sees that nothing is lost between chunks.
struct CollectingSink {
    // Everything the sink has handed over so far, in order.
    std::string text;
    // How many times the callback ran; a count above one shows that a part arrived in pieces.
    int chunks = 0;
    // The lambda holds this, so a CollectingSink must stay where it was made: a copy's sink would
    // still append to the original. The second argument, 1, gives the one-byte chunks the comment
    // above speaks of.
    XmlSink sink{[this](std::string_view chunk) {
                     text.append(chunk);
                     ++chunks;
                 },
                 1};
};

TEST(PartsTest, SharedStringsKeepEachTextOnceInOrderOfFirstUse)
{
    SharedStrings strings;
    // An index is given at first use and handed back for the same text again, so b stays 0 while
    // later texts get 1, 2 and 3.
    EXPECT_EQ(strings.indexOf("b"), 0u);
    EXPECT_EQ(strings.indexOf(" padded"), 1u);
    EXPECT_EQ(strings.indexOf("b"), 0u);
    EXPECT_EQ(strings.indexOf("x<y & _x0041_"), 2u);
    // The empty text is kept as an entry of its own.
    EXPECT_EQ(strings.indexOf(""), 3u);
    // The unique count is the number of distinct texts (4) and the reference count the number of
    // indexOf calls (5); both go into the sst element.
    EXPECT_EQ(strings.uniqueCount(), 4u);
    EXPECT_EQ(strings.referenceCount(), 5u);

    CollectingSink out;
    // Entries are written in index order. The leading space brings xml:space="preserve", < and &
    // become entities, and the underscore of _x0041_ is escaped as _x005F_ so that readers do not
    // take the text for an escape.
    strings.write(out.sink);
    EXPECT_EQ(out.text, declaration +
                            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="4">)"
                            R"(<si><t>b</t></si>)"
                            R"(<si><t xml:space="preserve"> padded</t></si>)"
                            R"(<si><t>x&lt;y &amp; _x005F_x0041_</t></si>)"
                            R"(<si><t></t></si>)"
                            R"(</sst>)");
}

// Compares streamed worksheet XML with exact expected text, using one fresh writer, sink and
// shared strings per test.
class SheetXmlWriterTest : public ::testing::Test {
protected:
    // The fixed start of every sheet: outline summaries above their details, the first row frozen
    // with A2 as the active cell, then the sheet format and columns a test expects, up to the
    // opening of sheetData.
    static std::string head(const std::string& formatAndColumns)
    {
        return declaration +
               R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
               R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
               R"(<sheetPr><outlinePr summaryBelow="0"/></sheetPr>)"
               R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
               R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
               R"(<selection pane="bottomLeft" activeCell="A2" sqref="A2"/>)"
               R"(</sheetView></sheetViews>)" +
               formatAndColumns + "<sheetData>";
    }

    SharedStrings strings;
    CollectingSink out;
    // Declared after strings and out, so both are built before the writer that holds them and
    // destroyed after it.
    SheetXmlWriter sheet{out.sink, strings};
};

TEST_F(SheetXmlWriterTest, HeaderOnlySheetHasBoldCaptionsAndWidths)
{
    // Width 0 leaves a column at the default, so only columns 1 and 3 get a col element; 64 and
    // 100 pixels become 9.140625 and 14.28515625. Deepest level 0 leaves outlineLevelRow out. The
    // header is row 1, each caption a shared string in style 1.
    sheet.begin({{"Cont", 64}, {"Default width", 0}, {"Suma", 100}}, 0);
    sheet.end();
    EXPECT_EQ(out.text, head(R"(<sheetFormatPr defaultRowHeight="15"/>)"
                             R"(<cols><col min="1" max="1" width="9.140625" customWidth="1"/>)"
                             R"(<col min="3" max="3" width="14.28515625" customWidth="1"/></cols>)") +
                            R"(<row r="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="1" t="s"><v>1</v></c>)"
                            R"(<c r="C1" s="1" t="s"><v>2</v></c></row>)"
                            R"(</sheetData></worksheet>)");
    // With one-byte chunks even this short sheet reaches the sink in more than one call.
    EXPECT_GT(out.chunks, 1);
}

TEST_F(SheetXmlWriterTest, RowsCarryNativeTypesOutlineLevelsAndSharedTexts)
{
    // Deepest level 2 shows as outlineLevelRow="2" in the sheet format.
    sheet.begin({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}}, 2);
    // Group rows put their caption in column A with style 1; level 0 writes no outlineLevel, level
    // 1 writes outlineLevel="1".
    sheet.addGroupRow(0, "Cont : 401 (2)");
    sheet.addGroupRow(1, "Tip : FA (2)");
    // Data texts take no style, and "A" reuses index 0 because a header caption was the same text.
    // The number stays as given, day 20409 becomes serial 45978 in style 2, dateTime 0.75 becomes
    // 25569.75 in style 3, true becomes t="b" with 1, and the null cell is not written.
    const std::vector<Cell> first{Cell::text("A"),      Cell::number(1234.5), Cell::date(20409),
                                  Cell::dateTime(0.75), Cell::boolean(true),  Cell::null()};
    sheet.addRow(2, first);
    // The leading null leaves A5 out, -0.1 is written as is, day -25509 (1900-02-28) becomes
    // serial 59, and NaN writes no cell, so D5 is absent.
    const std::vector<Cell> second{Cell::null(), Cell::number(-0.1), Cell::date(-25509),
                                   Cell::number(std::numeric_limits<double>::quiet_NaN()),
                                   Cell::boolean(false)};
    sheet.addRow(2, second);
    sheet.end();
    // Five rows: the header, two group rows and two data rows.
    EXPECT_EQ(sheet.rowCount(), 5u);
    EXPECT_EQ(out.text,
              head(R"(<sheetFormatPr defaultRowHeight="15" outlineLevelRow="2"/>)") +
                  R"(<row r="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="1" t="s"><v>1</v></c>)"
                  R"(<c r="C1" s="1" t="s"><v>2</v></c><c r="D1" s="1" t="s"><v>3</v></c>)"
                  R"(<c r="E1" s="1" t="s"><v>4</v></c><c r="F1" s="1" t="s"><v>5</v></c></row>)"
                  R"(<row r="2"><c r="A2" s="1" t="s"><v>6</v></c></row>)"
                  R"(<row r="3" outlineLevel="1"><c r="A3" s="1" t="s"><v>7</v></c></row>)"
                  R"(<row r="4" outlineLevel="2"><c r="A4" t="s"><v>0</v></c><c r="B4"><v>1234.5</v></c>)"
                  R"(<c r="C4" s="2"><v>45978</v></c><c r="D4" s="3"><v>25569.75</v></c>)"
                  R"(<c r="E4" t="b"><v>1</v></c></row>)"
                  R"(<row r="5" outlineLevel="2"><c r="B5"><v>-0.1</v></c><c r="C5" s="2"><v>59</v></c>)"
                  R"(<c r="E5" t="b"><v>0</v></c></row>)"
                  R"(</sheetData></worksheet>)");
}

// Totals as formulas with their values cached: numbers plain, dates in the
// date style, a value the format cannot hold left for the program to compute.
TEST_F(SheetXmlWriterTest, FormulaCellsCarryTheirCachedValues)
{
    sheet.begin({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}}, 1);
    // A group row's totals fill the columns after its caption: B gets 19.5 with its formula, C the
    // date serial 45978 in the date style, and D, being null, only its formula.
    const std::vector<Cell> totals{Cell::number(19.5).withFormula("SUBTOTAL(9,B3:B4)"),
                                   Cell::date(20409).withFormula("SUBTOTAL(4,C3:C4)"),
                                   Cell::null().withFormula("SUBTOTAL(1,D3:D4)")};
    // The caption takes shared index 4, after the four header captions.
    sheet.addGroupRow(0, "Cont : 401 (2)", totals);
    // A plain row of formulas starts at column A. The null B3 is skipped, infinity keeps only its
    // formula, and a text with a formula is written inline as t="str", with both formula and value
    // escaped.
    const std::vector<Cell> footer{Cell::number(2).withFormula("SUBTOTAL(3,A3:A4)"), Cell::null(),
                                   Cell::number(std::numeric_limits<double>::infinity()).withFormula("1/0"),
                                   Cell::text("a<b").withFormula("\"a<\"&\"b\"")};
    sheet.addRow(0, footer);
    // Four cells plus the caption would need five columns of four, so the group row is refused.
    EXPECT_THROW(sheet.addGroupRow(0, "too wide", footer), std::invalid_argument);
    sheet.end();
    // Only the rows after the header are compared; the head is checked by the tests above.
    const std::string rows = out.text.substr(out.text.find(R"(<row r="2")"));
    EXPECT_EQ(rows, R"(<row r="2"><c r="A2" s="1" t="s"><v>4</v></c>)"
                    R"(<c r="B2"><f>SUBTOTAL(9,B3:B4)</f><v>19.5</v></c>)"
                    R"(<c r="C2" s="2"><f>SUBTOTAL(4,C3:C4)</f><v>45978</v></c>)"
                    R"(<c r="D2"><f>SUBTOTAL(1,D3:D4)</f></c></row>)"
                    R"(<row r="3"><c r="A3"><f>SUBTOTAL(3,A3:A4)</f><v>2</v></c>)"
                    R"(<c r="C3"><f>1/0</f></c>)"
                    R"(<c r="D3" t="str"><f>"a&lt;"&amp;"b"</f><v>a&lt;b</v></c></row>)"
                    R"(</sheetData></worksheet>)");
}

TEST(SheetValuesTest, ColumnLettersNameColumnsBeyondZ)
{
    // Indexes are zero-based, named in bijective base 26: after Z (25) comes AA (26), and 701 = 26
    // + 26 * 26 - 1 is the last two-letter name, ZZ.
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(701), "ZZ");
    EXPECT_EQ(columnLetters(702), "AAA");
}

TEST_F(SheetXmlWriterTest, RowsOutsideTheDeclaredShapeAreRefusedWithoutWritingAnything)
{
    // One column and deepest level 1 define the shape each row is held to.
    sheet.begin({{"A", 0}}, 1);
    // The text so far, header included, to which nothing more may be added.
    const std::string before = out.text;
    const std::vector<Cell> two{Cell::number(1), Cell::number(2)};
    const std::vector<Cell> one{Cell::number(1)};
    // Too many cells, a level beyond the deepest, a negative level and a group row too deep are
    // each refused with invalid_argument.
    EXPECT_THROW(sheet.addRow(0, two), std::invalid_argument);
    EXPECT_THROW(sheet.addRow(2, one), std::invalid_argument);
    EXPECT_THROW(sheet.addRow(-1, one), std::invalid_argument);
    EXPECT_THROW(sheet.addGroupRow(3, "x"), std::invalid_argument);
    // Only the header counts; no refused row advanced the row number.
    EXPECT_EQ(sheet.rowCount(), 1u);
    // Flushing pushes out anything still buffered, so that a partly written row, if any, would
    // show in the comparison.
    out.sink.flush();
    EXPECT_EQ(out.text, before);
}

TEST_F(SheetXmlWriterTest, LevelsDeeperThanSpreadsheetsFoldAreWrittenAtSeven)
{
    // Level 9 is accepted, but both the sheet's outlineLevelRow and the row's outlineLevel are
    // written as 7.
    sheet.begin({{"A", 0}}, 9);
    sheet.addGroupRow(9, "deep");
    sheet.end();
    EXPECT_NE(out.text.find(R"(outlineLevelRow="7")"), std::string::npos);
    EXPECT_NE(out.text.find(R"(<row r="2" outlineLevel="7">)"), std::string::npos);
}

TEST(SheetValuesTest, DaysBecomeSerialNumbersOfThe1900DateSystem)
{
    struct Case {
        std::int64_t days;
        bool held;
        std::int64_t serial;
    };
    // Days count from 1970-01-01. From 1900-03-01 on the serial is days + 25569 (0 gives 25569,
    // -25508 gives 61); before it, days + 25568 (-25509 gives 59, -25567 gives 1), so serial 60 is
    // never produced. Days before serial 1 or after 9999-12-31 are not held.
    const Case cases[] = {
        {0, true, 25569},          // 1970-01-01
        {20409, true, 45978},      // 2025-11-17
        {-25508, true, 61},        // 1900-03-01: after the 29 February that never was
        {-25509, true, 59},        // 1900-02-28
        {-25567, true, 1},         // 1900-01-01
        {-25568, false, 0},        // 1899-12-31
        {2932896, true, 2958465},  // 9999-12-31
        {2932897, false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t serial = 0;
        // The return value says whether the day fits; serial is compared only for days that are
        // held.
        EXPECT_EQ(excelSerialOfDay(c.days, serial), c.held) << c.days;
        if (c.held) {
            EXPECT_EQ(serial, c.serial) << c.days;
        }
    }
}

TEST(SheetValuesTest, DaysOutsideTheWorkbookCalendarAreWrittenAsIsoText)
{
    SharedStrings strings;
    CollectingSink out;
    SheetXmlWriter sheet{out.sink, strings};
    // The two captions take shared indexes 0 and 1, so the dates written as text get 2 and 3.
    sheet.begin({{"D", 0}, {"T", 0}}, 0);
    // Day -25568 is one before the first serial, so neither the date nor the datetime at noon can
    // be written as a number.
    const std::vector<Cell> row{Cell::date(-25568), Cell::dateTime(-25568 + 0.5)};
    sheet.addRow(0, row);
    sheet.end();
    // Both cells become shared-string texts with no date style.
    EXPECT_NE(out.text.find(R"(<c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c>)"), std::string::npos);
    CollectingSink stringsOut;
    strings.write(stringsOut.sink);
    // The date alone is written as YYYY-MM-DD, the datetime with its time as HH:MM:SS after a
    // space.
    EXPECT_NE(stringsOut.text.find("<si><t>1899-12-31</t></si><si><t>1899-12-31 12:00:00</t></si>"),
              std::string::npos);
}

TEST(SheetValuesTest, PixelWidthsBecomeCharacterWidthsWithPadding)
{
    // Excel's own default column: 64 pixels, 8.43 characters, stored as 9.140625.
    EXPECT_EQ(columnWidthOfPixels(64), 9.140625);
    EXPECT_EQ(columnWidthOfPixels(7), 1.0);
    // The expected values agree with pixels divided by 7 and rounded down to a multiple of 1/256:
    // 100 / 7 = 14.2857..., times 256 is 3657.1, and 3657 / 256 = 14.28515625. A width past the
    // limit is held at 255.
    EXPECT_EQ(columnWidthOfPixels(100), 14.28515625);
    EXPECT_EQ(columnWidthOfPixels(100000), 255.0);
}

} // namespace
