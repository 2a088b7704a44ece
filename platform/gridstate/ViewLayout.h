#pragma once

#include <QJsonObject>
#include <QStringList>

namespace grid {

class ViewState;

// What the operator arranged in a view and expects back at the next start:
// the column order, widths, grouping, sort keys, summaries, whether the
// footer shows and the amounts option. Columns are named by their field, so
// a layout outlives a change of the declared columns. Filters and which
// groups are open belong to one question and are not kept.
QJsonObject viewLayout(const ViewState& state);

// Puts a layout made by viewLayout back. The whole layout is read before
// anything changes: a value of the wrong shape throws std::runtime_error
// (naming what is wrong) and leaves the view as it was. Columns the view
// does not declare, and summaries that do not fit their column, are
// skipped; their names come back.
QStringList applyViewLayout(ViewState& state, const QJsonObject& layout);

} // namespace grid
