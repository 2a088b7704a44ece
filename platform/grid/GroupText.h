#pragma once

#include <QString>

namespace grid {

struct GroupRow;
class ViewState;

// "<caption>: <value> (<count>)", the text of a group row, "(Blanks)" for a
// group of empty values. The grid paints it and the export writes it, so a
// group reads the same on screen and in the workbook.
QString groupRowText(const ViewState& state, const GroupRow& group);

} // namespace grid
