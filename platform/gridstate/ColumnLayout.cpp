/*
 * Keeps the declared columns, their bound fields and two id lists: order_ holds every column in
 * screen order, and visible_ is that order without the grouping columns, rebuilt by
 * updateVisible() after each change to order_.
 */
#include "ColumnLayout.h"

#include "dataset/Dataset.h"

#include <algorithm>
#include <numeric>

namespace grid {

void ColumnLayout::setColumns(std::vector<ColumnDef> defs, const db::Dataset* dataset)
{
    std::vector<Column> columns;
    for (ColumnDef& def : defs)
        columns.push_back(Column{std::move(def), -1, db::FieldKind::WideMemo});
    // Binding works on a separate vector that replaces columns_ only afterwards, so a failing
    // field lookup leaves the layout as it was.
    bindFields(columns, dataset);
    columns_ = std::move(columns);
    order_.resize(columns_.size());
    // A new column set resets the order to the declared one and shows every column.
    std::iota(order_.begin(), order_.end(), 0);
    visible_ = order_;
}

void ColumnLayout::bind(const db::Dataset* dataset)
{
    std::vector<Column> columns = columns_;
    bindFields(columns, dataset);
    columns_ = std::move(columns);
}

void ColumnLayout::bindFields(std::vector<Column>& columns, const db::Dataset* dataset)
{
    for (Column& c : columns) {
        c.field = -1;
        if (!dataset)
            continue;
        const db::Field& f = dataset->fieldByName(c.def.field);
        c.field = f.index;
        c.kind = f.def.kind;
    }
}

int ColumnLayout::width(int id) const
{
    const int w = at(id).def.width;
    return w > 0 ? w : defaultColumnWidth;
}

int ColumnLayout::visibleIndexOf(int id) const
{
    const auto it = std::find(visible_.begin(), visible_.end(), id);
    return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

void ColumnLayout::updateVisible(const std::vector<int>& grouping)
{
    visible_.clear();
    for (int id : order_)
        if (std::find(grouping.begin(), grouping.end(), id) == grouping.end())
            visible_.push_back(id);
}

void ColumnLayout::move(int id, int visibleIndex, const std::vector<int>& grouping)
{
    if (visibleIndexOf(id) < 0)
        return;
    order_.erase(std::find(order_.begin(), order_.end(), id));
    updateVisible(grouping);
    // Example: visible [0,1,2,3] and move(0, 2) leave order_ [1,2,3]; the insert goes before
    // visible_[2] = 3, giving [1,2,0,3], so column 0 ends at visible index 2. An index past the
    // end appends.
    if (visibleIndex < 0 || visibleIndex >= static_cast<int>(visible_.size()))
        order_.push_back(id);
    else
        order_.insert(std::find(order_.begin(), order_.end(), visible_[static_cast<std::size_t>(visibleIndex)]), id);
    updateVisible(grouping);
}

void ColumnLayout::setOrder(const std::vector<int>& order, const std::vector<int>& grouping)
{
    std::vector<int> result;
    std::vector<bool> placed(columns_.size(), false);
    // Example with four columns: order [2,2,9,0] gives [2,0,1,3].
    for (int id : order)
        if (id >= 0 && id < count() && !placed[static_cast<std::size_t>(id)]) {
            placed[static_cast<std::size_t>(id)] = true;
            result.push_back(id);
        }
    for (int id = 0; id < count(); ++id)
        if (!placed[static_cast<std::size_t>(id)])
            result.push_back(id);
    order_ = std::move(result);
    updateVisible(grouping);
}

} // namespace grid
