/*
 * Ties the account sheet's grid to its two checkable menu options and to the saved-layout file.
 * addOptions has to run before restore, save or reset, since those use the two actions. restore
 * applies a layout once per path and otherwise falls back to the designed columns and size. save
 * writes the current state to the path last shown, and reset returns to the design and deletes the
 * file. shownPath_ is the shared state that decides which file save writes and whether restore
 * does anything.
 */
#include "SheetView.h"

#include "IdleAccounts.h"
#include "SheetLayout.h"

#include "grid/GridView.h"
#include "gridstate/ViewLayout.h"
#include "ui/Guarded.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QWidget>

#include <exception>

namespace ledger {

using ui::guarded;

namespace {

// The sheet's words, in its window's translation context, where the
// operator's translations of the window's menus are.
QString sheetText(const char* text) { return QCoreApplication::translate("TfFisaContA_Morv", text); }

} // namespace

SheetView::SheetView(QWidget* window, grid::GridView* grid, QStatusBar* status, std::vector<grid::ColumnDef> columns)
    : QObject(window), window_(window), grid_(grid), status_(status), columns_(std::move(columns))
{
}

void SheetView::addOptions()
{
    // Off until the operator turns them on.
    amountsInTwoDecimals_ = addOption(sheetText("Amounts with two decimals"), QStringLiteral("actAmountsInTwoDecimals"),
                                      [](grid::ViewState& view, bool on) { view.setAmountsInTwoDecimals(on); });
    hideIdleAccounts_ = addOption(
        sheetText("Hide accounts without balance or movement"), QStringLiteral("actHideIdleAccounts"),
        [](grid::ViewState& view, bool on) {
            // Turning the option on installs idleAccountRows as the view's row exclusion; turning
            // it off clears it with nullptr.
            view.setRowExclusion(on ? grid::ViewState::RowExclusion(idleAccountRows) : nullptr);
        });
}

// apply is a plain function pointer, so only captureless lambdas can be passed. Each toggle reads
// the check state and reapplies the view through the grid, wrapped in guarded.
QAction* SheetView::addOption(const QString& text, const QString& name, void (*apply)(grid::ViewState&, bool))
{
    auto* option = new QAction(text, window_);
    option->setObjectName(name);
    option->setCheckable(true);
    grid_->addMenuAction(option);
    connect(option, &QAction::toggled, this, guarded([this, option, apply] {
        const bool on = option->isChecked();
        grid_->applyView([apply, on](grid::ViewState& view) { apply(view, on); });
    }));
    return option;
}

void SheetView::restore(const QString& path)
{
    // The same path again changes nothing, so a reshowing for the same operator and company keeps
    // the changes made since.
    if (path == shownPath_)
        return; // still the operator and company it was shown for: the sheet is as they left it
    const bool hadLayout = !shownPath_.isEmpty();
    shownPath_ = path;
    // With no path or no file, a sheet that showed another layout goes back to the design; the
    // first showing keeps what it already has.
    if (path.isEmpty() || !QFile::exists(path)) {
        if (hadLayout) {
            applyDesigned();
            window_->resize(designedSize_);
        }
        return;
    }
    try {
        const SheetLayout layout = loadSheetLayout(path);
        QStringList unknown;
        // Starting from the design gives any setting the file lacks its designed value, and the
        // checks are cleared without signals.
        applyDesigned();
        grid_->applyView([&](grid::ViewState& view) { unknown = grid::applyViewLayout(view, layout.view); });
        // A change of check state emits toggled, and the option's handler then applies or clears
        // the exclusion.
        hideIdleAccounts_->setChecked(layout.hideIdleAccounts);
        // Read back from the view that applyViewLayout just set, so the menu check matches it.
        amountsInTwoDecimals_->setChecked(grid_->viewState().amountsInTwoDecimals());
        window_->resize(layout.windowSize);
        if (!unknown.isEmpty())
            status_->showMessage(sheetText("The saved layout names columns this sheet does not have; they were left out: %1")
                                     .arg(unknown.join(QStringLiteral(", "))));
    } catch (const std::exception& e) {
        // shownPath_ is already the new path, so a later save overwrites the refused file with the
        // current layout.
        applyDesigned();
        status_->showMessage(sheetText("The saved layout was not used: %1").arg(QString::fromUtf8(e.what())));
    }
}

void SheetView::save()
{
    // Nothing has been shown yet, so there is no operator or company to save for.
    if (shownPath_.isEmpty())
        return;
    SheetLayout layout;
    layout.view = grid::viewLayout(grid_->viewState());
    layout.hideIdleAccounts = hideIdleAccounts_->isChecked();
    layout.windowSize = window_->size();
    try {
        saveSheetLayout(shownPath_, layout);
    } catch (const std::exception& e) {
        // Never a box over a closing window: the next showing says it.
        status_->showMessage(sheetText("The layout could not be saved: %1").arg(QString::fromUtf8(e.what())));
    }
}

void SheetView::reset(const QString& path)
{
    applyDesigned();
    window_->resize(designedSize_);
    // A missing file is not an error; shownPath_ stays as it is, so a later save writes the file
    // again.
    if (!path.isEmpty() && QFile::exists(path) && !QFile::remove(path))
        status_->showMessage(sheetText("The saved layout \"%1\" could not be removed").arg(path));
}

void SheetView::applyDesigned()
{
    {
        // The blockers keep toggled from reaching the option handlers, since the view is set once
        // below; they go out of scope first, so later toggles still apply.
        const QSignalBlocker amounts(amountsInTwoDecimals_);
        const QSignalBlocker idle(hideIdleAccounts_);
        amountsInTwoDecimals_->setChecked(false);
        hideIdleAccounts_->setChecked(false);
    }
    grid_->applyView([this](grid::ViewState& view) {
        view.setColumns(columns_);
        view.setAmountsInTwoDecimals(false);
        view.setRowExclusion(nullptr);
    });
}

} // namespace ledger
