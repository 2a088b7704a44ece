#pragma once

#include "gridstate/ColumnDef.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <vector>

class QAction;
class QStatusBar;
class QWidget;

namespace grid {
class GridView;
class ViewState;
} // namespace grid

namespace ledger {

// The account sheet's view as its operator leaves it: the two options of
// the grid's menus ("Amounts with two decimals", "Hide accounts without
// balance or movement") and the layout kept per operator and company
// (SheetLayout), read when the sheet is shown for them and written when it
// is hidden or goes. A layout that cannot be used never keeps the sheet
// from opening: it opens as designed and says why in its status line.
class SheetView : public QObject {
public:
    // `window` is resized with the layout; `columns` are the designed ones.
    SheetView(QWidget* window, grid::GridView* grid, QStatusBar* status, std::vector<grid::ColumnDef> columns);

    // Adds the options to the grid's menus, after its commands so far.
    void addOptions();
    // The window's size as designed, which a reset brings back.
    void setDesignedSize(const QSize& size) { designedSize_ = size; }

    // Shows the layout kept in `path` (empty: none kept); the same path
    // again leaves the sheet as it is.
    void restore(const QString& path);
    // Writes the shown layout to the path it was read from.
    void save();
    // The designed layout, options off and the designed size; the file at
    // `path` goes.
    void reset(const QString& path);

    QAction* amountsInTwoDecimals() const { return amountsInTwoDecimals_; }
    QAction* hideIdleAccounts() const { return hideIdleAccounts_; }

private:
    QAction* addOption(const QString& text, const QString& name, void (*apply)(grid::ViewState&, bool));
    void applyDesigned();

    QWidget* window_;
    grid::GridView* grid_;
    QStatusBar* status_;
    std::vector<grid::ColumnDef> columns_;
    QAction* amountsInTwoDecimals_ = nullptr;
    QAction* hideIdleAccounts_ = nullptr;
    QSize designedSize_;
    QString shownPath_; // the layout file of the operator and company the sheet is shown for
};

} // namespace ledger
