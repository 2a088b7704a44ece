#pragma once

#include <QString>

namespace grid {

struct GroupRow;
class ViewState;

// "<caption>: <value> (<count>)", the text of a group row, "(Blanks)" for a
// group of empty values. The grid paints it, the export writes it and the
// printer prints it, so a group reads the same on screen, in the workbook
// and on paper.
// "(Blanks)": how a group row and the value filter name an empty value.
QString blanksText();

QString groupRowText(const ViewState& state, const GroupRow& group);

} // namespace grid
