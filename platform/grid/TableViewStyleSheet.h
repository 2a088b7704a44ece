#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>
#include <variant>

namespace grid {

// A colour as style repositories store it: a number whose low byte is red,
// then green, then blue.
QColor colorFromStored(quint32 stored);

// The colour a style gives its font: fixed, or a role of the system palette
// that is looked up when painting.
using FontColor = std::variant<QColor, QPalette::ColorRole>;

// A font kept as plain values, so that styles can exist before (and without)
// a GUI application; toFont() makes the QFont when painting.
struct FontSpec {
    QString family;
    int pixelHeight = 0; // character height at 96 pixels per inch
    bool bold = false;
    std::optional<FontColor> color;

    static constexpr int designPixelsPerInch = 96;
    QFont toFont() const;
};

// One style: it sets only what it lists; what it leaves out comes from the
// style below it (content under even and odd rows, rows under the selection)
// or from the platform's look. The text is painted in textColor: a style
// that sets a font and wants its text coloured sets textColor too.
struct CellStyle {
    QString name;
    std::optional<QColor> color; // background
    std::optional<QColor> textColor;
    std::optional<FontSpec> font;
};

// The styles a table view paints its parts with. A view without a sheet
// paints with the platform's native look. The incremental-search and preview
// styles are kept for sheets that name them; this grid has no preview row or
// incremental search to paint with them.
struct TableViewStyleSheet {
    QString caption;
    std::optional<CellStyle> background;  // the area without rows
    std::optional<CellStyle> content;     // data cells
    std::optional<CellStyle> contentEven; // data cells of rows 0, 2, 4, ...
    std::optional<CellStyle> contentOdd;  // data cells of rows 1, 3, 5, ...
    std::optional<CellStyle> filterBox;   // the filter bar under the rows
    std::optional<CellStyle> incSearch;
    std::optional<CellStyle> footer;      // the footer under the rows
    std::optional<CellStyle> group;       // group rows
    std::optional<CellStyle> groupByBox;
    std::optional<CellStyle> header;      // column headers
    std::optional<CellStyle> inactive;    // the focused row while the grid has no focus
    std::optional<CellStyle> indicator;
    std::optional<CellStyle> preview;
    std::optional<CellStyle> selection;   // the focused row while the grid has focus
};

// `over`'s attributes where it has them, `under`'s elsewhere.
inline CellStyle overlay(const CellStyle& under, const std::optional<CellStyle>& over)
{
    if (!over)
        return under;
    return CellStyle{over->name, over->color ? over->color : under.color,
                     over->textColor ? over->textColor : under.textColor, over->font ? over->font : under.font};
}

// The font a style paints with, or `fallback` where it sets none.
inline QFont fontOf(const std::optional<CellStyle>& style, const QFont& fallback)
{
    return style && style->font ? style->font->toFont() : fallback;
}

} // namespace grid
