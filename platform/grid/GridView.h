#pragma once

#include "GridMenus.h"
#include "TableViewStyleSheet.h"
#include "gridstate/ColumnDef.h"
#include "gridstate/ValueFilter.h"
#include "gridstate/ViewState.h"

#include "dataset/DataSource.h"
#include "dataset/Dataset.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace grid {

class CursorLink;
class FilterBar;
class FilterRow;
class GridFooter;
class GridHeader;
class GridIndicator;
class GridModel;
class GridTable;
class GroupByBox;
class NavigatorBar;
class ValueFilterPopup;

namespace detail {

// What the grid's parts read while they live: the view state and the style
// sheet. Held in a base built before the QWidget, so that it is destroyed
// after QWidget's destructor has deleted the parts.
struct GridViewParts {
    ViewState state_;
    std::optional<TableViewStyleSheet> sheet_;
};

// Not a Q_OBJECT of its own: the meta-object system takes a class's first
// base for its QObject, which the parts' holder cannot be.
class GridViewBase : protected GridViewParts, public QWidget {
protected:
    explicit GridViewBase(QWidget* parent) : QWidget(parent) {}
};

} // namespace detail

// A read-only data grid bound to a data source: the group-by box, the table
// of rows with its headers (and, when asked for, the filter row and the
// indicator column), the footer with the columns' summaries when the operator
// shows it, the filter bar and the navigator. What it shows is its
// ViewState; the export reads the same state through viewState().
//
// The grid keeps one focused row in step with the dataset's current row
// (its CursorLink): focusing a data row moves the dataset, moving the
// dataset focuses its row. When a filter hides the current row the grid
// focuses its first shown row and, when that is a data row, moves the
// dataset there. Its context menus are GridMenus'.
//
// A dataset destroyed while bound unbinds itself; the grid then shows no rows.
//
// The parts are the grid's children, deleted by QWidget's destructor; the
// state they read outlives them (see detail::GridViewParts).
class GridView : public detail::GridViewBase {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    // Throws the dataset's "Field '<name>' not found" error when a column
    // names a field the bound dataset does not declare; the grid is unchanged.
    void setColumns(std::vector<ColumnDef> columns);
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }

    void setTableStyleSheet(std::optional<TableViewStyleSheet> sheet);
    const std::optional<TableViewStyleSheet>& tableStyleSheet() const { return sheet_; }
    // The locale of display texts and text sorting (default: the user's).
    void setDisplayLocale(const QLocale& locale);

    void setGroupByBoxVisible(bool visible);
    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const;
    void setIndicatorVisible(bool visible);
    void setNavigatorVisible(bool visible);

    const ViewState& viewState() const { return state_; }

    // ---- What the mouse and the keyboard do, also callable directly
    // A header click: sort by the column, ascending and then descending;
    // Shift adds the column to the sort keys, Ctrl removes it.
    void sortClick(int visibleIndex, Qt::KeyboardModifiers modifiers);
    void clearSorting();
    void setValueFilter(int columnId, const ValueFilter& filter);
    void setFilterText(int columnId, const QString& text);
    void clearFilter();
    void groupBy(int columnId, int level = -1);
    void ungroup(int columnId);
    void moveColumn(int columnId, int visibleIndex);
    void expandAll();
    void collapseAll();
    bool setExpanded(int row, bool expanded);
    // The footer, and with it the summaries in the group rows.
    void setFooterVisible(bool visible);
    bool footerVisible() const { return state_.footerVisible(); }
    void setSummary(int columnId, SummaryKind kind);
    // Several changes of the view as one step (a prepared view, a restored
    // layout): the rows are rebuilt once and the focused row follows the
    // dataset's current row. What `change` throws leaves what it did so far.
    void applyView(const std::function<void(ViewState&)>& change);
    int focusedRow() const;
    void setFocusedRow(int row);
    // Opens the value filter drop-down of a visible column under its header.
    ValueFilterPopup* showValueFilter(int visibleIndex);
    // The context menus and the owner window's commands in them (see GridMenus).
    QMenu* createColumnMenu(int columnId, QWidget* parent) { return menus_.createColumnMenu(columnId, parent); }
    QMenu* createFooterMenu(int columnId, QWidget* parent) { return menus_.createFooterMenu(columnId, parent); }
    void addMenuAction(QAction* action) { menus_.addMenuAction(action); }
    QMenu* createRowMenu(QWidget* parent) { return menus_.createRowMenu(parent); }

    // ---- Parts, for the windows' layouts and for tests
    GridTable* table() const { return table_; }
    GridHeader* header() const { return header_; }
    FilterRow* filterRow() const { return filterRow_; }
    GridIndicator* indicator() const { return indicator_; }
    GridFooter* footer() const { return footer_; }
    GroupByBox* groupByBox() const { return groupBox_; }
    FilterBar* filterBar() const { return filterBar_; }
    NavigatorBar* navigator() const { return navigator_; }
    GridModel* model() const { return model_; }

private:
    void apply(const std::function<void(ViewState&)>& change);
    void afterReset(int column);
    void applyColumnWidths();
    void applyStyle();
    void updateNavigator();
    void headerDrop(int columnId, bool fromGroupBox, int insertBefore);
    void groupBoxDrop(int columnId, bool fromGroupBox, int level);
    void toggleGroupOrder(int level);

    GridModel* model_;
    GroupByBox* groupBox_;
    GridTable* table_;
    GridHeader* header_;
    FilterRow* filterRow_;
    GridIndicator* indicator_;
    GridFooter* footer_;
    FilterBar* filterBar_;
    NavigatorBar* navigator_;
    std::unique_ptr<CursorLink> link_;
    GridMenus menus_;
    db::DataSource* source_ = nullptr;
    bool applyingWidths_ = false;
};

} // namespace grid
