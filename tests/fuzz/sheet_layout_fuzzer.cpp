// The account sheet's layout file: any bytes a program can leave in the
// user's config folder. Reading either succeeds or throws
// std::runtime_error; a layout that reads is applied to a view or refused
// with std::runtime_error leaving the view as it was; what was applied,
// kept again, applies to a fresh view the same way.
#include "FuzzCheck.h"

#include "gridstate/ViewLayout.h"
#include "gridstate/ViewState.h"
#include "ledger/SheetLayout.h"

#include <QByteArray>

#include <stdexcept>

namespace {

// A few of the sheet's columns; without a dataset they are texts, so only
// Count, First and Last fit them.
std::unique_ptr<grid::ViewState> sheetView()
{
    auto view = std::make_unique<grid::ViewState>();
    view->setColumns({{"conts", QStringLiteral("conts"), 0},
                      {"conta", QStringLiteral("conta"), 61},
                      {"data_doc", QStringLiteral("data_doc"), 0},
                      {"explicatie", QStringLiteral("explicatie"), 305},
                      {"valoare_db_lei", QStringLiteral("valoare_db_lei"), 91},
                      {"sold_final_lei", QStringLiteral("sold_final_lei"), 83}});
    return view;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ledger::SheetLayout layout;
    try {
        layout = ledger::parseSheetLayout(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    FUZZ_CHECK(layout.windowSize.width() > 0 && layout.windowSize.height() > 0);

    auto view = sheetView();
    const QJsonObject before = grid::viewLayout(*view);
    try {
        grid::applyViewLayout(*view, layout.view);
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(grid::viewLayout(*view) == before);
        return 0;
    }
    // Every column keeps a place, once.
    FUZZ_CHECK(static_cast<int>(view->columnOrder().size()) == view->columnCount());
    FUZZ_CHECK(view->visibleColumnCount() + static_cast<int>(view->groupColumns().size()) == view->columnCount());

    const QJsonObject kept = grid::viewLayout(*view);
    auto again = sheetView();
    FUZZ_CHECK(grid::applyViewLayout(*again, kept).isEmpty());
    FUZZ_CHECK(grid::viewLayout(*again) == kept);
    return 0;
}
