#pragma once

#include "CellValue.h"
#include "Summary.h"

#include <QString>

namespace grid {

struct GroupRow;
class ViewState;

// What the grid says to the operator about its rows, in the words the
// screen, the workbook and the printed pages share. The texts are in the
// translation context "gridstate", apart from the widgets' "grid": the two
// libraries' translations are installed one by one, and a word such as
// "First" (a summary here, a record on the navigator) must find its own.

// "(Blanks)": how a group row and the value filter name an empty value.
QString blanksText();

// "<caption>: <value> (<count>)", the text of a group row, "(Blanks)" for a
// group of empty values. The grid paints it, the export writes it and the
// printer prints it, so a group reads the same on screen, in the workbook
// and on paper.
QString groupRowText(const ViewState& state, const GroupRow& group);

// The active filter in words, for the filter bar.
QString filterPhrase(const ViewState& state);

// A summary's value as the footer (or, `inGroupRow`, a group row) shows it:
// named by its kind unless a sum; in a group row named by the column too.
// With severalCurrencies the figure is not added up, and the phrase says why.
QString summaryPhrase(const ViewState& state, int id, SummaryKind kind, const CellValue& value, bool inGroupRow,
                      bool severalCurrencies = false);
// What a figure left out for holding several currencies shows.
QString severalCurrenciesText();

// The footer cell's text of one summary.
QString footerPhrase(const ViewState& state, int id, SummaryKind kind);

// The navigator's "Record <n> of <count>", with " (<n> hidden)" when the
// owner's rule leaves rows out; `record` counts from 0, -1 for none.
QString recordPhrase(int record, int records, int hidden);

// What a group row shows after its count while the footer is shown: First
// values lead and Last values close, as a statement reads.
QString groupSummaryPhrase(const ViewState& state, int groupIndex);

} // namespace grid
