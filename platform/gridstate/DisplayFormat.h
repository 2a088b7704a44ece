#pragma once

#include "CellValue.h"

#include <QLocale>
#include <QString>

namespace grid {

// Turns typed values into the text the grid paints and the value filter lists.
// Numbers keep up to 15 significant digits without thousands separators, so
// they read the same in every column; dates use the locale's short format.
// With amounts in two decimals, fractional numbers (the Float fields: the
// amounts and balances) read as an accountant writes them, with two
// decimals and the locale's thousands separators; whole numbers (ids,
// counts) and dates are left as they are.
class DisplayFormat {
public:
    explicit DisplayFormat(const QLocale& locale = QLocale::system());

    void setAmountsInTwoDecimals(bool on) { twoDecimals_ = on; }
    bool amountsInTwoDecimals() const { return twoDecimals_; }

    const QLocale& locale() const { return locale_; }
    // A text of any length comes from the server (a long-text field holds
    // as much as it is given), but no cell, group row, printed page or
    // value list shows more than kShownCharacters of it: text() cuts it
    // there with "…", so that painting, copying, printing, filtering and
    // finding take time for what can be seen, not for the value's length.
    static constexpr std::size_t kShownCharacters = 1000;
    QString text(const CellValue& value) const;
    // A total as the footer and the group rows show it: numbers with the
    // locale's thousands separators, fractions with 2 to 4 decimals (the
    // ledger's amounts have 2, its balances 4); other values as text() does.
    // (With amounts in two decimals, fractions get exactly two.)
    QString summaryText(const CellValue& value) const;

private:
    QString amountText(double value) const;

    QLocale locale_;
    QLocale grouped_; // locale_ with its thousands separators
    bool twoDecimals_ = false;
    QString dateFormat_;
    QString dateTimeFormat_;
};

} // namespace grid
