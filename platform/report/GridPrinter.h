#pragma once

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace grid {
class ViewState;
}

namespace report {

// What stands at the top of every printed page, worded by the report that
// prints: a first line with the title centred in large type, a bold text at
// its left and a text at its right; a second line of three texts, at the
// left, in the middle and at the right. The title is also the PDF's title.
struct PrintHeading {
    QString title;
    QString left;  // bold, beside the title (whose books these are)
    QString right; // beside the title, at the right (who prints)
    QString detailLeft;
    QString detailCentre;
    QString detailRight;
};

// Lays out what a grid shows on pages and paints them: the same sequence the
// workbook export writes (visible columns in their on-screen order, the rows
// after filter and sort, every group expanded with its group row, the group
// and footer summaries while the grid shows them). Every page carries the
// heading, the column captions and "Page N of M" at its foot. Column
// widths are the grid's, scaled so that the columns fill the page's width;
// a grid too wide for the page gets a smaller type and elided texts.
//
// Pages are painted one after another straight from the view state, so what
// printing holds in memory does not grow with the number of pages.
class GridPrinter {
public:
    // A line of the body as printed when the grid shows no rows.
    static QString emptyText();

    GridPrinter(const grid::ViewState& view, PrintHeading heading);

    // The page a print starts with: A4 landscape, 10 mm margins.
    static QPageLayout defaultPageLayout();

    // Pages the view takes on `device` with its current page layout.
    int pageCount(QPagedPaintDevice& device) const;
    // Paints every page on `device` and returns how many; throws when the
    // device cannot be painted on.
    int print(QPagedPaintDevice& device) const;

private:
    const grid::ViewState& view_;
    PrintHeading heading_;
};

// Writes the pages as a PDF file at `path`: under a temporary name first,
// renamed over `path` when complete, so that a failure leaves no file behind
// and an existing one as it was. Throws
//   Cannot create file "<full path>". <the system's reason>
// like the workbook export. `ownerOnly` makes the file readable and writable
// by its owner alone.
void exportGridToPdf(const grid::ViewState& view, const PrintHeading& heading, const QString& path,
                     bool ownerOnly = false);

} // namespace report
