/*
 * Assembles a one-sheet xlsx package. The constructor opens an atomic file, puts a zip package on
 * its descriptor and writes the fixed parts. The setters fill State until the first row; the first
 * row, or finish, starts the sheet part. finish then closes the sheet, appends the shared strings,
 * closes the package and commits the file. Every public call runs through guarded, which turns any
 * failure other than invalid_argument into fail: State is destroyed, a runtime_error is thrown,
 * and later calls meet a null state_ and get a logic_error.
 */
#include "xlsx/WorkbookWriter.h"

#include "xlsx/AppPropertiesXml.h"
#include "xlsx/ContentTypesXml.h"
#include "xlsx/CorePropertiesXml.h"
#include "xlsx/RelationshipsXml.h"
#include "xlsx/SharedStrings.h"
#include "xlsx/SheetName.h"
#include "xlsx/SheetXmlWriter.h"
#include "xlsx/StylesXml.h"
#include "xlsx/WorkbookXml.h"
#include "xlsx/XmlSink.h"
#include "xlsx/ZipPackage.h"

#include "storage/AtomicFile.h"
#include "storage/CannotCreate.h"
#include "storage/PathText.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace xlsx {

namespace {

constexpr std::string_view sheetPart = "xl/worksheets/sheet1.xml";

} // namespace

struct WorkbookWriter::State {
    // Declared before the package so that the package is closed before an
    // unfinished file is removed.
    storage::AtomicFile file;
    // Writes through the file's descriptor, so it must be built after file, which the member order
    // ensures.
    ZipPackage package;
    SharedStrings strings;
    // Forwards each chunk into the package's open part, so the sheet's XML streams straight into
    // compression and is never held whole.
    XmlSink sheetSink;
    SheetXmlWriter sheet;
    std::vector<Column> columns;
    DocumentProperties properties;
    // Taken when the writer is made, so core.xml, written only later, still carries this creation
    // time.
    std::chrono::system_clock::time_point created = std::chrono::system_clock::now();
    int deepestOutlineLevel = 0;
    bool sheetStarted = false;

    State(const std::filesystem::path& path, FileAccess access)
        : file(path, access),
          package(file.descriptor()),
          sheetSink([this](std::string_view chunk) { package.write(chunk); }),
          sheet(sheetSink, strings)
    {
    }
};

WorkbookWriter::WorkbookWriter(const std::filesystem::path& path, std::string_view sheetName, FileAccess access)
    : fullPath_(storage::fullPathOf(path)), sheetName_(validSheetName(sheetName))
{
    try {
        state_ = std::make_unique<State>(path, access);
    } catch (const std::system_error& e) {
        fail(e.code().message());
    } catch (const std::exception& e) {
        fail(e.what());
    }
    // core.xml is left out here and written in startSheet.
    guarded([&] {
        ZipPackage& package = state_->package;
        package.addPart("[Content_Types].xml", contentTypesXml());
        package.addPart("_rels/.rels", packageRelationshipsXml());
        package.addPart("docProps/app.xml", appPropertiesXml());
        package.addPart("xl/workbook.xml", workbookXml(sheetName_));
        package.addPart("xl/_rels/workbook.xml.rels", workbookRelationshipsXml());
        package.addPart("xl/styles.xml", stylesXml());
    });
}

WorkbookWriter::~WorkbookWriter() = default;

template <typename Action>
void WorkbookWriter::guarded(Action&& action)
{
    if (!state_)
        throw std::logic_error("The workbook \"" + fullPath_ + "\" is already finished or abandoned");
    try {
        action();
    } catch (const std::invalid_argument&) {
        throw;
    } catch (const std::system_error& e) {
        fail(e.code().message());
    } catch (const std::bad_alloc&) {
        // A bad_alloc's what() is implementation text; the ENOMEM message reads like the system
        // reasons given elsewhere.
        fail(std::generic_category().message(ENOMEM));
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void WorkbookWriter::fail(const std::string& reason)
{
    // Closing the package and removing the unfinished file.
    state_.reset();
    throw std::runtime_error(storage::cannotCreateMessage(storage::pathFromUtf8(fullPath_), reason));
}

void WorkbookWriter::setColumns(std::vector<Column> columns)
{
    // With no state_, this check is skipped and guarded throws the logic_error for a finished
    // workbook.
    if (state_ && state_->sheetStarted)
        throw std::logic_error("Columns are set before the first row");
    guarded([&] { state_->columns = std::move(columns); });
}

void WorkbookWriter::setProperties(DocumentProperties properties)
{
    if (state_ && state_->sheetStarted)
        throw std::logic_error("Document properties are set before the first row");
    guarded([&] { state_->properties = std::move(properties); });
}

void WorkbookWriter::setDeepestOutlineLevel(int level)
{
    if (state_ && state_->sheetStarted)
        throw std::logic_error("The deepest outline level is set before the first row");
    if (level < 0)
        throw std::invalid_argument("An outline level cannot be negative");
    guarded([&] { state_->deepestOutlineLevel = level; });
}

void WorkbookWriter::startSheet()
{
    // Only ever called inside guarded, so state_ is present here. The package holds one open part
    // at a time, so core.xml is complete before the sheet part begins.
    if (state_->sheetStarted)
        return;
    state_->sheetStarted = true;
    // Written here, not with the other fixed parts, so that properties given
    // after the writer was made are in it.
    state_->package.addPart("docProps/core.xml", corePropertiesXml(state_->created, state_->properties));
    state_->package.beginPart(sheetPart);
    // Columns and the deepest level are frozen here; the header row is written now.
    state_->sheet.begin(state_->columns, state_->deepestOutlineLevel);
}

void WorkbookWriter::addGroupRow(int outlineLevel, std::string_view text, std::span<const Cell> rest)
{
    guarded([&] {
        startSheet();
        state_->sheet.addGroupRow(outlineLevel, text, rest);
    });
}

void WorkbookWriter::addRow(int outlineLevel, std::span<const Cell> cells)
{
    guarded([&] {
        startSheet();
        state_->sheet.addRow(outlineLevel, cells);
    });
}

void WorkbookWriter::finish()
{
    guarded([&] {
        // A workbook with no rows still gets its sheet part with the header row.
        startSheet();
        State& s = *state_;
        s.sheet.end();
        s.package.endPart();

        // Written after the sheet because writing the rows fills the strings table.
        s.package.beginPart("xl/sharedStrings.xml");
        XmlSink stringsSink([&](std::string_view chunk) { s.package.write(chunk); });
        s.strings.write(stringsSink);
        s.package.endPart();

        // The package is closed before commit, so the file put in place is a complete zip.
        s.package.close();
        s.file.commit();
    });
    // Reached only on success, since a failure inside guarded has already reset state_; later
    // calls then get the logic_error.
    state_.reset();
}

} // namespace xlsx
