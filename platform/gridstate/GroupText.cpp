#include "GroupText.h"

#include "ViewState.h"

#include <QCoreApplication>

namespace grid {

QString blanksText()
{
    return QCoreApplication::translate("grid", "(Blanks)");
}

QString groupRowText(const ViewState& state, const GroupRow& group)
{
    const QString value = isBlank(group.value) ? blanksText() : state.text(group.value);
    // One arg() call: a value holding "%1" stays as written, where a second
    // call would put the count in its place.
    return QStringLiteral("%1: %2 (%3)").arg(state.column(group.column).caption, value, QString::number(group.count));
}

} // namespace grid
