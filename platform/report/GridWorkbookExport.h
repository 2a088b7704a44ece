#pragma once

#include "xlsx/CorePropertiesXml.h"

#include <QString>

#include <functional>

namespace grid {
class ViewState;
}

namespace report {

// Writes what a grid shows to an .xlsx workbook at `path`: a header row with
// the visible columns' captions in their on-screen order, then the shown
// rows in order with every group expanded (group rows carry the column, the
// value and the row count; the rows under them an outline level), values in
// their own types. While the grid shows summaries, each group row carries its
// group's and a footer row under the rows the whole sheet's, as SUBTOTAL
// formulas with the grid's values cached in them. The worksheet is named
// after the file. Throws with the
// full path and the system's reason when the file cannot be written; an
// existing file is then left as it was. `ownerOnly` makes the file readable
// and writable by its owner alone; `properties` go into the workbook's
// document properties.
//
// onRows, when given, hears the number of rows written so far every few
// hundred rows; what it throws ends the export the same way, with nothing
// written and an existing file untouched.
void exportGridToWorkbook(const grid::ViewState& view, const QString& path, bool ownerOnly = false,
                          const std::function<void(int rowsWritten)>& onRows = {},
                          const xlsx::DocumentProperties& properties = {});

} // namespace report
