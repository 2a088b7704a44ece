/*
 * Resolves the colours and font a row or part is painted with by stacking sheet styles and filling
 * anything none of them set from the palette and the given font. A data row layers content, then
 * the even or odd style by row index, then the selection or inactive style when it is the focused
 * row. A group row layers group and then the same focus style. Through overlay, a later layer wins
 * attribute by attribute.
 */
#include "RowLook.h"

namespace grid {

namespace {

RowLook resolve(const CellStyle& s, const QColor& background, const QColor& text, const QFont& font)
{
    return RowLook{s.color.value_or(background), s.textColor.value_or(text), s.font ? s.font->toFont() : font};
}

CellStyle currentStyle(const TableViewStyleSheet& sheet, const CellStyle& under, bool gridHasFocus)
{
    return overlay(under, gridHasFocus ? sheet.selection : sheet.inactive);
}

} // namespace

RowLook dataRowLook(const TableViewStyleSheet& sheet, const QPalette& palette, const QFont& font, int row, bool current,
                    bool gridHasFocus)
{
    CellStyle s = overlay(CellStyle{}, sheet.content);
    // Parity of the row index picks the style: row 3 takes contentOdd and row 4 takes contentEven.
    s = overlay(s, row % 2 == 0 ? sheet.contentEven : sheet.contentOdd);
    if (current)
        s = currentStyle(sheet, s, gridHasFocus);
    return resolve(s, palette.color(QPalette::Base), palette.color(QPalette::Text), font);
}

RowLook groupRowLook(const TableViewStyleSheet& sheet, const QPalette& palette, const QFont& font, bool current,
                     bool gridHasFocus)
{
    CellStyle s = overlay(CellStyle{}, sheet.group);
    if (current)
        s = currentStyle(sheet, s, gridHasFocus);
    return resolve(s, palette.color(QPalette::Window), palette.color(QPalette::WindowText), font);
}

RowLook partLook(const std::optional<CellStyle>& style, const QColor& background, const QColor& text, const QFont& font)
{
    return resolve(overlay(CellStyle{}, style), background, text, font);
}

} // namespace grid
