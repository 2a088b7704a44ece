#include "StyleRepository.h"

#include <stdexcept>

namespace grid {

QColor colorFromStored(quint32 stored)
{
    return QColor(static_cast<int>(stored & 0xFF), static_cast<int>((stored >> 8) & 0xFF),
                  static_cast<int>((stored >> 16) & 0xFF));
}

QFont FontSpec::toFont() const
{
    QFont font(family);
    // Points keep the designed size at 96 dpi and scale with the screen's.
    font.setPointSizeF(pixelHeight * 72.0 / designPixelsPerInch);
    font.setBold(bold);
    return font;
}

const CellStyle& StyleRepository::style(const QString& name) const
{
    for (const CellStyle& s : styles_)
        if (s.name == name)
            return s;
    throw std::out_of_range("the style repository has no style " + name.toStdString());
}

} // namespace grid
