/*
 * Builds a group row's caption in the form caption, value and row count, with blank values shown
 * as the blanks text.
 */
#include "GroupText.h"

#include "ValueFilterModel.h"
#include "ViewState.h"

namespace grid {

QString groupRowText(const ViewState& state, const GroupRow& group)
{
    const QString value = isBlank(group.value) ? ValueFilterModel::blanksText() : state.text(group.value);
    return QStringLiteral("%1: %2 (%3)").arg(state.column(group.column).caption, value).arg(group.count);
}

} // namespace grid
