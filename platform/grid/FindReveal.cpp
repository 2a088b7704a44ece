#include "FindReveal.h"

#include "GridView.h"
#include "gridstate/ViewState.h"

namespace grid {

namespace {

// Focuses the group row `groupIndex` at or above the shown row `from`.
void focusGroupAbove(GridView& grid, int from, int groupIndex)
{
    const ViewState& state = grid.viewState();
    for (int r = from; r >= 0; --r)
        if (state.isGroupRow(r) && state.groupRow(r).index == groupIndex) {
            grid.setFocusedRow(r);
            return;
        }
}

} // namespace

void revealHit(GridView& grid, const FindHit& hit)
{
    const ViewState& state = grid.viewState();
    const int row = hit.datasetRow >= 0 ? hit.datasetRow : hit.groupFirstRow;
    // The row, or the innermost shown group around it: collapsed groups
    // open one level at a time until the hit shows.
    for (;;) {
        const int shown = state.shownRowOf(row);
        if (shown < 0)
            return;
        if (state.isGroupRow(shown)) {
            if (hit.datasetRow < 0 && state.groupRow(shown).index >= hit.groupIndex) {
                focusGroupAbove(grid, shown, hit.groupIndex);
                return;
            }
            if (!grid.setExpanded(shown, true))
                return;
            continue;
        }
        if (hit.datasetRow >= 0)
            grid.setFocusedRow(shown);
        else
            focusGroupAbove(grid, shown, hit.groupIndex);
        return;
    }
}

} // namespace grid
