#pragma once

#include "ColumnDef.h"

#include "dataset/FieldKind.h"

#include <cstddef>
#include <vector>

namespace db {
class Dataset;
}

namespace grid {

// The grid's declared columns bound to the dataset's fields, in their
// on-screen order. Columns are named by their id, the position in the
// declared list; a visible index counts the columns on screen, left to
// right. A grouped column leaves the screen and keeps its place in the
// order, to come back to it when ungrouped: so the calls that change the
// order are given the grouping columns.
class ColumnLayout {
public:
    struct Column {
        ColumnDef def;
        int field = -1;
        db::FieldKind kind = db::FieldKind::WideMemo;
    };
    static constexpr int defaultColumnWidth = 80;

    // New columns in their declared order, bound to the dataset's fields;
    // throws the dataset's "Field '<name>' not found" error before anything
    // changes.
    void setColumns(std::vector<ColumnDef> defs, const db::Dataset* dataset);
    // The same columns bound to another dataset, with the same guarantee.
    void bind(const db::Dataset* dataset);

    int count() const { return static_cast<int>(columns_.size()); }
    const Column& at(int id) const { return columns_[static_cast<std::size_t>(id)]; }
    int width(int id) const;
    void setWidth(int id, int width) { columns_[static_cast<std::size_t>(id)].def.width = width; }

    int visibleCount() const { return static_cast<int>(visible_.size()); }
    int visible(int visibleIndex) const { return visible_[static_cast<std::size_t>(visibleIndex)]; }
    int visibleIndexOf(int id) const; // -1 while the column is grouped
    const std::vector<int>& order() const { return order_; }

    // Moves a visible column so that it ends at `visibleIndex`.
    void move(int id, int visibleIndex, const std::vector<int>& grouping);
    // A restored order: ids left out, repeated or unknown are dropped, the
    // missing ones follow in their declared order.
    void setOrder(const std::vector<int>& order, const std::vector<int>& grouping);
    // The grouping changed: the grouped columns leave the screen.
    void updateVisible(const std::vector<int>& grouping);

private:
    static void bindFields(std::vector<Column>& columns, const db::Dataset* dataset);

    std::vector<Column> columns_;
    std::vector<int> order_;   // every column id, on-screen order
    std::vector<int> visible_; // order_ without the grouped columns
};

} // namespace grid
