/*
 * Builds a fresh QMenu on each request from the grid's current ViewState: entries are enabled and
 * checked by the state at that moment, and each runs one of GridView's public commands through a
 * lambda with the grid as context object, so the connection ends when the grid is destroyed. The
 * show functions parent the menu to the grid and let it delete itself on close, so each pop-up is
 * used once. Owner actions are kept as QPointers, pruned of destroyed ones before each menu, and
 * added as they are, so the owner's own QAction is the one triggered.
 */
#include "GridMenus.h"

#include "GridView.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace grid {

GridMenus::GridMenus(GridView& grid) : grid_(grid) {}

QMenu* GridMenus::createColumnMenu(int columnId, QWidget* parent)
{
    const ViewState& state = grid_.viewState();
    GridView* grid = &grid_;
    auto* menu = new QMenu(parent);
    const std::vector<int>& grouping = state.groupColumns();
    // Only a real column can be grouped; with -1 both grouping entries are disabled.
    const bool grouped = columnId >= 0 && std::find(grouping.begin(), grouping.end(), columnId) != grouping.end();
    menu->addAction(QCoreApplication::translate("grid", "Group by this column"), grid,
                    [grid, columnId] { grid->groupBy(columnId); })
        ->setEnabled(columnId >= 0 && !grouped);
    menu->addAction(QCoreApplication::translate("grid", "Remove from grouping"), grid,
                    [grid, columnId] { grid->ungroup(columnId); })
        ->setEnabled(grouped);
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("grid", "Expand all"), grid, [grid] { grid->expandAll(); })
        ->setEnabled(!grouping.empty());
    menu->addAction(QCoreApplication::translate("grid", "Collapse all"), grid, [grid] { grid->collapseAll(); })
        ->setEnabled(!grouping.empty());
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("grid", "Clear sorting"), grid, [grid] { grid->clearSorting(); })
        ->setEnabled(!state.sortKeys().empty());
    menu->addAction(QCoreApplication::translate("grid", "Clear filter"), grid, [grid] { grid->clearFilter(); })
        ->setEnabled(state.hasFilter());
    menu->addSeparator();
    QAction* footer = menu->addAction(QCoreApplication::translate("grid", "Footer"));
    footer->setCheckable(true);
    footer->setChecked(state.footerVisible());
    // Connected to toggled, so the footer follows the entry's checked state.
    QObject::connect(footer, &QAction::toggled, grid, [grid](bool on) { grid->setFooterVisible(on); });
    addOwnerActions(*menu);
    return menu;
}

void GridMenus::addMenuAction(QAction* action) { ownerActions_.emplace_back(action); }

void GridMenus::addOwnerActions(QMenu& menu)
{
    // Destroyed owner actions are dropped from the list before the menu is filled.
    std::erase_if(ownerActions_, [](const QPointer<QAction>& a) { return a.isNull(); });
    if (ownerActions_.empty())
        return;
    // The separator only follows existing entries, so the rows' menu does not open with one.
    if (!menu.isEmpty())
        menu.addSeparator();
    for (const QPointer<QAction>& action : ownerActions_)
        menu.addAction(action);
}

QMenu* GridMenus::createRowMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    addOwnerActions(*menu);
    // An empty menu is deleted and null returned, so showRowMenu pops nothing up.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

QMenu* GridMenus::createFooterMenu(int columnId, QWidget* parent)
{
    const ViewState& state = grid_.viewState();
    GridView* grid = &grid_;
    auto* menu = new QMenu(parent);
    auto* choices = new QActionGroup(menu);
    // The group is exclusive, one tick at a time, unless the column already has several summaries,
    // which all stay ticked.
    if (state.summaries(columnId).size() > 1)
        choices->setExclusionPolicy(QActionGroup::ExclusionPolicy::None); // a balance's First and Last both ticked
    const db::FieldKind kind = state.columnKind(columnId);
    for (SummaryKind summary : summaryKinds) {
        QAction* action = menu->addAction(summaryName(summary));
        action->setCheckable(true);
        action->setActionGroup(choices);
        const std::vector<SummaryKind> kinds = state.summaries(columnId);
        // The None entry is ticked when the column has no summary at all.
        action->setChecked(summary == SummaryKind::None
                               ? kinds.empty()
                               : std::find(kinds.begin(), kinds.end(), summary) != kinds.end());
        // A kind that does not apply to the column's field kind stays listed but disabled.
        action->setEnabled(summaryApplies(summary, kind));
        QObject::connect(action, &QAction::triggered, grid,
                         [grid, columnId, summary] { grid->setSummary(columnId, summary); });
    }
    return menu;
}

void GridMenus::popup(QMenu* menu, const QPoint& globalPos)
{
    // popup does not block, so the menu frees itself when closed instead of being deleted here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void GridMenus::showColumnMenu(int columnId, const QPoint& globalPos)
{
    popup(createColumnMenu(columnId, &grid_), globalPos);
}

void GridMenus::showFooterMenu(int columnId, const QPoint& globalPos)
{
    popup(createFooterMenu(columnId, &grid_), globalPos);
}

void GridMenus::showRowMenu(const QPoint& globalPos)
{
    if (QMenu* menu = createRowMenu(&grid_))
        popup(menu, globalPos);
}

} // namespace grid
