/*
 * Formats cell values for display with two copies of one locale: locale_ without thousands
 * separators for cells and grouped_ with them for amounts and totals. text() is the formatter for
 * every value kind. summaryText() formats integers and finite doubles itself and hands the rest to
 * text().
 */
#include "DisplayFormat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace grid {

namespace {

// A db::Date counts days from 1970-01-01.
QDate toQDate(db::Date d) { return QDate(1970, 1, 1).addDays(d.days); }

QDateTime toQDateTime(db::DateTime t)
{
    constexpr std::int64_t microsPerDay = 86'400'000'000LL;
    std::int64_t days = t.micros / microsPerDay;
    std::int64_t rest = t.micros % microsPerDay;
    // % truncates toward zero, so a negative remainder moves into the previous day: micros = -1
    // gives 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += microsPerDay;
        --days;
    }
    return QDateTime(QDate(1970, 1, 1).addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest / 1000)));
}

} // namespace

DisplayFormat::DisplayFormat(const QLocale& locale)
    : locale_(locale),
      dateFormat_(locale.dateFormat(QLocale::ShortFormat)),
      dateTimeFormat_(locale.dateTimeFormat(QLocale::ShortFormat))
{
    locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
    grouped_ = locale_;
    // Clears only the separator flag, so the locale's other number options carry over to grouped_.
    grouped_.setNumberOptions(locale_.numberOptions() & ~QLocale::OmitGroupSeparator);
}

QString DisplayFormat::amountText(double d) const
{
    // A value that rounds to zero reads 0.00, never -0.00.
    return grouped_.toString(std::abs(d) < 0.005 ? 0.0 : d, 'f', 2);
}

QString DisplayFormat::text(const CellValue& value) const
{
    struct Visitor {
        const DisplayFormat& f;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const
        {
            return b ? QCoreApplication::translate("gridstate", "True") : QCoreApplication::translate("gridstate", "False");
        }
        QString operator()(std::int64_t i) const { return f.locale_.toString(static_cast<qlonglong>(i)); }
        QString operator()(double d) const
        {
            // Infinities, NaN and magnitudes of 1e15 or more keep the general format below.
            if (f.twoDecimals_ && std::isfinite(d) && std::abs(d) < 1e15)
                return f.amountText(d);
            // 'g' with 15 significant digits; the d == 0 test turns -0 into 0.
            return f.locale_.toString(d == 0 ? 0.0 : d, 'g', 15);
        }
        QString operator()(db::Date d) const { return f.locale_.toString(toQDate(d), f.dateFormat_); }
        QString operator()(db::DateTime t) const { return f.locale_.toString(toQDateTime(t), f.dateTimeFormat_); }
        QString operator()(std::string_view s) const
        {
            // Only the first characters are decoded: the rest is never looked at.
            std::size_t end = 0, chars = 0;
            for (; end < s.size(); ++end) {
                // Counts a character at each byte that is not a UTF-8 continuation byte
                // (10xxxxxx); the loop stops at the first byte of character 1001, so the cut never
                // splits a character.
                if ((static_cast<unsigned char>(s[end]) & 0xC0) != 0x80 && chars++ == kShownCharacters)
                    break;
            }
            QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(end));
            if (end < s.size())
                text += QChar(0x2026);
            return text;
        }
    };
    return std::visit(Visitor{*this}, value);
}

QString DisplayFormat::summaryText(const CellValue& value) const
{
    const QLocale& grouped = grouped_;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return grouped.toString(static_cast<qlonglong>(*i));
    if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d) || std::abs(*d) >= 1e15)
            return text(value);
        if (twoDecimals_)
            return amountText(*d);
        // Four decimals, then the zeros beyond the second dropped.
        QString s = grouped.toString(*d == 0 ? 0.0 : *d, 'f', 4);
        const QString zero = grouped.zeroDigit();
        // Example in an English locale: 1234.5 formats as 1,234.5000 and loses two zeros, giving
        // 1,234.50; 1234.567 gives 1,234.5670 and then 1,234.567.
        for (int dropped = 0; dropped < 2 && s.endsWith(zero); ++dropped)
            s.chop(zero.size());
        return s;
    }
    return text(value);
}

} // namespace grid
