/*
 * Streams one worksheet's XML into a sink's buffer in a fixed order: begin, then any number of
 * rows, then end. begin writes the sheet header, frozen top row, column widths and a bold header
 * row. It also caches each column's letters, which every cell reference reuses. addRow and
 * addGroupRow validate a row before writing any of it. Texts go into the shared-string table and
 * cells hold their index. Dates become 1900-system serials with their styles. The sink is flushed
 * whenever its buffer is full, and end flushes it unconditionally.
 */
#include "xlsx/SheetXmlWriter.h"

#include "xlsx/StylesXml.h"
#include "xlsx/XmlText.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace xlsx {

namespace {

// Serial 60 is the nonexistent 29 February 1900, so days before 1900-03-01 map one serial lower
// than days from it on.
constexpr std::int64_t firstDayOf1900 = -25567;     // 1900-01-01, serial 1
constexpr std::int64_t firstDayAfterLeapBug = -25508; // 1900-03-01, serial 61
constexpr std::int64_t serialOfEpoch = 25569;        // 1970-01-01
constexpr std::int64_t lastDay = 2932896;            // 9999-12-31, the last day a workbook holds
constexpr double farthestDay = 1e7;                  // beyond any calendar year we can name
// Pixels per character unit when pixels are turned into a column width.
constexpr int digitWidthPixels = 7;
constexpr double maxColumnWidth = 255;

// 24 characters hold any 64-bit integer with its sign.
template <typename Number>
void appendInteger(std::string& out, Number value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// A day the 1900 date system cannot hold, as ISO text so that it is not lost.
std::string isoDateText(double days, bool withTime)
{
    // Example: days -25568.5 floors to -25568 (1899-12-31), and the fraction 0.5 is 43200 seconds,
    // giving "1899-12-31 12:00:00".
    const double whole = std::floor(days);
    const std::chrono::sys_days day{std::chrono::days{static_cast<std::int64_t>(whole)}};
    const std::chrono::year_month_day ymd{day};
    char text[80];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                               static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    if (withTime) {
        const auto seconds = static_cast<long>(std::floor((days - whole) * 86400.0));
        std::snprintf(text + length, sizeof text - length, " %02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    }
    return text;
}

// Style indices into the styles part; the static_assert ties them to CellStyle.
constexpr const char* boldText = R"( s="1" t="s")";
constexpr const char* dateStyle = R"( s="2")";
constexpr const char* dateTimeStyle = R"( s="3")";
constexpr const char* amountStyle = R"( s="4")";
static_assert(static_cast<int>(CellStyle::Bold) == 1 && static_cast<int>(CellStyle::Date) == 2 &&
              static_cast<int>(CellStyle::DateTime) == 3 && static_cast<int>(CellStyle::Amount) == 4);

} // namespace

// Bijective base 26, built from the last letter. Index 27: n = 28 gives 'B', then n = 1 gives 'A',
// so "AB".
std::string columnLetters(std::size_t index)
{
    std::string letters;
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

bool excelSerialOfDay(std::int64_t days, std::int64_t& serial)
{
    if (days < firstDayOf1900 || days > lastDay)
        return false;
    // Example: day 0 (1970-01-01) gives 25569, and 1900-02-28 (day -25509) gives -25509 + 25568 =
    // 59.
    serial = days + (days >= firstDayAfterLeapBug ? serialOfEpoch : serialOfEpoch - 1);
    return true;
}

double columnWidthOfPixels(int pixels)
{
    // Truncated to 1/256 of a character. For 100 pixels: floor(100 * 256 / 7) = 3657, and 3657 /
    // 256 = 14.28515625.
    const double width = std::floor(pixels * 256.0 / digitWidthPixels) / 256.0;
    return std::min(width, maxColumnWidth);
}

SheetXmlWriter::SheetXmlWriter(XmlSink& sink, SharedStrings& strings) : sink_(sink), strings_(strings) {}

void SheetXmlWriter::begin(const std::vector<Column>& columns, int deepestOutlineLevel)
{
    // A negative level is rejected; level 0 means the sheet has no outline.
    if (deepestOutlineLevel < 0)
        throw std::invalid_argument("An outline level cannot be negative");
    deepestOutlineLevel_ = deepestOutlineLevel;
    columnLetters_.clear();
    for (std::size_t i = 0; i < columns.size(); ++i)
        columnLetters_.push_back(columnLetters(i));

    std::string& out = sink_.buffer();
    // The group row stands above its rows, hence summaryBelow="0"; the
    // header row stays in view when scrolling.
    out += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<sheetPr><outlinePr summaryBelow="0"/></sheetPr>)"
           R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
           R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
           R"(<selection pane="bottomLeft" activeCell="A2" sqref="A2"/>)"
           R"(</sheetView></sheetViews>)"
           R"(<sheetFormatPr defaultRowHeight="15")";
    if (deepestOutlineLevel_ > 0) {
        out += R"( outlineLevelRow=")";
        // Rows declare at most maxOutlineLevels, whatever deeper level the caller uses.
        appendInteger(out, std::min(deepestOutlineLevel_, maxOutlineLevels));
        out += '"';
    }
    out += "/>";

    // The cols element is written only when some width is positive; columns with zero or negative
    // width get the default width.
    const bool anyWidth =
        std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.widthPixels > 0; });
    if (anyWidth) {
        out += "<cols>";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].widthPixels <= 0)
                continue;
            out += R"(<col min=")";
            appendInteger(out, i + 1);
            out += R"(" max=")";
            appendInteger(out, i + 1);
            out += R"(" width=")";
            appendNumber(columnWidthOfPixels(columns[i].widthPixels));
            out += R"(" customWidth="1"/>)";
        }
        out += "</cols>";
    }
    out += "<sheetData>";

    if (!columns.empty()) {
        // The header row skips checkRow and is always level 0; with no columns there is no header
        // row.
        openRow(0);
        for (std::size_t i = 0; i < columns.size(); ++i)
            addTextCell(i, columns[i].caption, boldText);
        out += "</row>";
    }
    sink_.flushIfFull();
}

// Runs before any output, so a rejected row leaves no partial XML. Rows may have fewer cells than
// there are columns, and the columns at the end stay empty.
void SheetXmlWriter::checkRow(int outlineLevel, std::size_t cellCount) const
{
    if (outlineLevel < 0 || outlineLevel > deepestOutlineLevel_)
        throw std::invalid_argument("Outline level " + std::to_string(outlineLevel) + " is outside 0.." +
                                    std::to_string(deepestOutlineLevel_));
    if (cellCount > columnLetters_.size())
        throw std::invalid_argument("A row has " + std::to_string(cellCount) + " cells for " +
                                    std::to_string(columnLetters_.size()) + " columns");
    if (rowCount_ >= maxRows)
        throw std::length_error("A worksheet holds at most 1,048,576 rows");
}

void SheetXmlWriter::openRow(int outlineLevel)
{
    // Incremented first, so rows are numbered from 1. rowNumber_ keeps the text, so the second
    // cell of row 3 is referenced as "B3".
    ++rowCount_;
    rowNumber_.clear();
    appendInteger(rowNumber_, rowCount_);
    std::string& out = sink_.buffer();
    out += R"(<row r=")";
    out += rowNumber_;
    if (outlineLevel > 0) {
        out += R"(" outlineLevel=")";
        appendInteger(out, std::min(outlineLevel, maxOutlineLevels));
    }
    out += R"(">)";
}

void SheetXmlWriter::openCellTag(std::size_t column, const char* attributes)
{
    std::string& out = sink_.buffer();
    out += R"(<c r=")";
    out += columnLetters_[column];
    out += rowNumber_;
    out += '"';
    out += attributes;
    out += '>';
}

void SheetXmlWriter::openCell(std::size_t column, const char* attributes)
{
    openCellTag(column, attributes);
    sink_.buffer() += "<v>";
}

void SheetXmlWriter::addTextCell(std::size_t column, std::string_view text, const char* attributes)
{
    // The text is looked up in the shared-string table first; the cell stores only its index.
    const std::uint32_t index = strings_.indexOf(text);
    openCell(column, attributes);
    appendInteger(sink_.buffer(), index);
    sink_.buffer() += "</v></c>";
}

void SheetXmlWriter::addRow(int outlineLevel, std::span<const Cell> cells)
{
    checkRow(outlineLevel, cells.size());
    openRow(outlineLevel);
    for (std::size_t i = 0; i < cells.size(); ++i)
        addCell(i, cells[i]);
    sink_.buffer() += "</row>";
    sink_.flushIfFull();
}

void SheetXmlWriter::addGroupRow(int outlineLevel, std::string_view text, std::span<const Cell> rest)
{
    // The group text takes column 0 in bold, and the other cells shift one column right, so the
    // count includes the text.
    checkRow(outlineLevel, rest.size() + 1);
    openRow(outlineLevel);
    addTextCell(0, text, boldText);
    for (std::size_t i = 0; i < rest.size(); ++i)
        addCell(i + 1, rest[i]);
    sink_.buffer() += "</row>";
    sink_.flushIfFull();
}

void SheetXmlWriter::addCell(std::size_t column, const Cell& cell)
{
    // A formula takes precedence over the plain encoding of every kind.
    if (!cell.formula().empty()) {
        addFormulaCell(column, cell);
        return;
    }
    switch (cell.kind()) {
    // A null writes no cell element at all.
    case Cell::Kind::Null: return;
    case Cell::Kind::Number:
        // A workbook has no NaN or infinity; such a value stays empty.
        if (!std::isfinite(cell.value()))
            return;
        // The amount style applies only to numbers.
        openCell(column, cell.amountFormat() ? amountStyle : "");
        appendNumber(cell.value());
        break;
    case Cell::Kind::Date:
    // Dates and texts close their own cells, so these cases return; numbers and booleans fall
    // through to the shared closing tags.
    case Cell::Kind::DateTime: addDateCell(column, cell); return;
    case Cell::Kind::Text: addTextCell(column, cell.text(), R"( t="s")"); return;
    case Cell::Kind::Boolean:
        openCell(column, R"( t="b")");
        sink_.buffer() += cell.value() != 0 ? '1' : '0';
        break;
    }
    sink_.buffer() += "</v></c>";
}

void SheetXmlWriter::addFormulaCell(std::size_t column, const Cell& cell)
{
    // The cached value in the cell's own type; one the format cannot hold
    // (not finite, a day outside the 1900 calendar) is left for the
    // spreadsheet program to compute.
    const char* attributes = "";
    std::string cached;
    std::int64_t serial = 0;
    switch (cell.kind()) {
    case Cell::Kind::Null: break;
    case Cell::Kind::Number:
        if (cell.amountFormat())
            attributes = amountStyle;
        if (std::isfinite(cell.value())) {
            char text[32];
            cached.assign(text, std::to_chars(text, text + sizeof text, cell.value()).ptr);
        }
        break;
    case Cell::Kind::Date:
    case Cell::Kind::DateTime: {
        const double days = cell.value();
        // Same limits as addDateCell, but a day that cannot be stored leaves only the formula,
        // with no date style and no ISO text.
        if (!std::isfinite(days) || std::abs(days) > farthestDay)
            break;
        const double whole = std::floor(days);
        if (!excelSerialOfDay(static_cast<std::int64_t>(whole), serial))
            break;
        const bool withTime = cell.kind() == Cell::Kind::DateTime;
        attributes = withTime ? dateTimeStyle : dateStyle;
        char text[32];
        const auto end = withTime
            ? std::to_chars(text, text + sizeof text, static_cast<double>(serial) + (days - whole)).ptr
            : std::to_chars(text, text + sizeof text, serial).ptr;
        cached.assign(text, end);
        break;
    }
    case Cell::Kind::Text:
        // An inline formula-string result is written escaped, not as a shared string.
        attributes = R"( t="str")";
        appendCellText(cached, cell.text());
        break;
    case Cell::Kind::Boolean:
        attributes = R"( t="b")";
        cached = cell.value() != 0 ? "1" : "0";
        break;
    }
    openCellTag(column, attributes);
    std::string& out = sink_.buffer();
    out += "<f>";
    // The formula is element content, so only &, < and > are escaped.
    for (const char c : cell.formula()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    out += "</f>";
    // Without a cached value there is no v element and the program computes the result.
    if (!cached.empty()) {
        out += "<v>";
        out += cached;
        out += "</v>";
    }
    out += "</c>";
}

void SheetXmlWriter::addDateCell(std::size_t column, const Cell& cell)
{
    const double days = cell.value();
    // A day of magnitude beyond 1e7 is left empty; a day that is within it but outside the 1900
    // calendar becomes ISO text.
    if (!std::isfinite(days) || std::abs(days) > farthestDay)
        return;
    const bool withTime = cell.kind() == Cell::Kind::DateTime;
    const double whole = std::floor(days);
    std::int64_t serial = 0;
    if (!excelSerialOfDay(static_cast<std::int64_t>(whole), serial)) {
        addTextCell(column, isoDateText(days, withTime), R"( t="s")");
        return;
    }
    openCell(column, withTime ? dateTimeStyle : dateStyle);
    // Example: DateTime 0.25 gives serial 25569 plus 0.25, written as 25569.25.
    if (withTime)
        appendNumber(static_cast<double>(serial) + (days - whole));
    else
        appendInteger(sink_.buffer(), serial);
    sink_.buffer() += "</v></c>";
}

void SheetXmlWriter::appendNumber(double value)
{
    // The shortest text that reads back as the same double.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    sink_.buffer().append(text, result.ptr);
}

void SheetXmlWriter::end()
{
    sink_.buffer() += "</sheetData></worksheet>";
    // Flushes unconditionally, so the last rows reach the sink even when the buffer is not full.
    sink_.flush();
}

} // namespace xlsx
