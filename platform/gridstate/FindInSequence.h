#pragma once

#include <QString>

namespace grid {

class ViewState;

// Where a find lands: a data row (its dataset row) or a group row (its
// GroupRow::index); `wrapped` when the search went round past the end.
struct FindHit {
    int datasetRow = -1;
    int groupIndex = -1;
    int groupFirstRow = -1; // a group hit's first dataset row
    bool wrapped = false;
};

// Looks for `text` (case and accents aside) in the sequence as if every
// group were expanded, in the order shown, from the entry after the one
// given (a dataset row, or a group by its index; neither: from the top):
// data rows by their cells' shown texts, group rows by their caption and
// value. A row inside a collapsed group is found all the same. Null
// datasetRow and groupIndex in the result: nothing holds the text.
FindHit findInSequence(const ViewState& state, const QString& text, int fromDatasetRow, int fromGroupIndex);

} // namespace grid
