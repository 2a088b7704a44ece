/*
 * Builds fourteen named grid styles from stored colour numbers and maps them onto the elements of
 * a table view's style sheet. devExpressStyleSheet finds each style by name in the repository that
 * cxStyleRepository returns, so the names used in the two functions must match.
 */
#include "GridStyles.h"

namespace datamod {

namespace {

using grid::colorFromStored;
using grid::FontColor;
using grid::FontSpec;

// Named colours of the platform, as stored numbers.
constexpr quint32 clBlack = 0x000000;
constexpr quint32 clWhite = 0xFFFFFF;
constexpr quint32 clNavy = 0x800000;
constexpr quint32 clCream = 0xF0FBFF;

// Every font the repository sets uses this face at size 11; only the weight and the colour differ
// between styles.
FontSpec sansSerif(bool bold, FontColor color)
{
    return FontSpec{QStringLiteral("MS Sans Serif"), 11, bold, color};
}

} // namespace

grid::StyleRepository cxStyleRepository()
{
    // c is a short alias for colorFromStored, which turns a stored colour number into a QColor; an
    // entry given {} passes an empty colour or font for that slot.
    const auto c = colorFromStored;
    const QColor black = c(clBlack), white = c(clWhite), navy = c(clNavy);
    // A font colour taken from the palette's window-text role rather than a fixed colour; cxStyle6
    // and cxStyle9 use it.
    const FontColor windowText = QPalette::WindowText;
    return grid::StyleRepository({
        {QStringLiteral("cxStyle1"), c(clCream), {}, {}},
        {QStringLiteral("cxStyle2"), c(16247513), black, sansSerif(false, black)},
        {QStringLiteral("cxStyle3"), c(16247513), black, {}},
        {QStringLiteral("cxStyle4"), c(16511978), black, {}},
        {QStringLiteral("cxStyle5"), c(14811135), black, {}},
        {QStringLiteral("cxStyle6"), c(14811135), navy, sansSerif(true, windowText)},
        {QStringLiteral("cxStyle7"), c(14872561), {}, {}},
        {QStringLiteral("cxStyle8"), c(4707838), black, {}},
        {QStringLiteral("cxStyle9"), c(12937777), white, sansSerif(true, windowText)},
        {QStringLiteral("cxStyle10"), c(15451300), {}, {}},
        {QStringLiteral("cxStyle11"), c(4707838), black, {}},
        {QStringLiteral("cxStyle12"), c(15451300), {}, {}},
        {QStringLiteral("cxStyle13"), c(14811135), navy, sansSerif(true, navy)},
        {QStringLiteral("cxStyle14"), c(12937777), white, {}},
    });
}

grid::TableViewStyleSheet devExpressStyleSheet(const grid::StyleRepository& repository)
{
    // Looks a style up by its Latin-1 name, so every name used below must be one that
    // cxStyleRepository declares.
    const auto s = [&](const char* name) { return repository.style(QString::fromLatin1(name)); };
    grid::TableViewStyleSheet sheet;
    sheet.caption = QStringLiteral("DevExpress");
    sheet.background = s("cxStyle1");
    sheet.content = s("cxStyle2");
    sheet.contentEven = s("cxStyle3");
    sheet.contentOdd = s("cxStyle4");
    sheet.filterBox = s("cxStyle5");
    // incSearch uses cxStyle11, a separate entry whose colours match those of cxStyle8.
    sheet.incSearch = s("cxStyle11");
    sheet.footer = s("cxStyle6");
    sheet.group = s("cxStyle7");
    sheet.groupByBox = s("cxStyle8");
    sheet.header = s("cxStyle9");
    sheet.inactive = s("cxStyle10");
    sheet.indicator = s("cxStyle12");
    sheet.preview = s("cxStyle13");
    sheet.selection = s("cxStyle14");
    return sheet;
}

} // namespace datamod
