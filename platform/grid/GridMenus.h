#pragma once

#include <QPointer>

#include <vector>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace grid {

class GridView;

// The grid's context menus: a column's (from its header or its group-by
// button), a footer cell's and the rows'. Their entries change the grid
// through its public commands. The owner window's own commands (printing,
// say), which the grid knows nothing of, close the column menu after a
// separator and make up the rows' menu; the grid does not own them, and a
// destroyed action drops out.
class GridMenus {
public:
    explicit GridMenus(GridView& grid);
    GridMenus(const GridMenus&) = delete;
    GridMenus& operator=(const GridMenus&) = delete;

    // The header and group-by box context menu for a column (-1: none).
    QMenu* createColumnMenu(int columnId, QWidget* parent);
    // The footer cell's menu: the summaries that apply to the column.
    QMenu* createFooterMenu(int columnId, QWidget* parent);
    // The rows' context menu: the owner's commands; nullptr when there are none.
    QMenu* createRowMenu(QWidget* parent);
    void addMenuAction(QAction* action);

    // Pop a menu up at a screen position, as the grid's child; it deletes
    // itself when closed.
    void showColumnMenu(int columnId, const QPoint& globalPos);
    void showFooterMenu(int columnId, const QPoint& globalPos);
    void showRowMenu(const QPoint& globalPos);

private:
    void addOwnerActions(QMenu& menu);
    void popup(QMenu* menu, const QPoint& globalPos);

    GridView& grid_;
    std::vector<QPointer<QAction>> ownerActions_;
};

} // namespace grid
