#include "DateEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "ui/TrailingButton.h"

#include <algorithm>

namespace ledger {

namespace {

// The short format with its year written in full. The edit shows dates this
// way: a two-digit year would read back a century early, and the full year
// leaves no doubt on screen.
QString fullYearFormat(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The order of day, month and year in a date format ("M/d/yy" gives "Mdy"),
// quoted text and week-day names left out; empty when one of the three is missing.
QString fieldOrder(const QString& format)
{
    QString order;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')))
            continue;
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        i += run - 1;
        if (c == QLatin1Char('d') && run > 2)
            continue; // the week day's name
        if (!order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : QString();
}

// What the edit reads, first match wins: the text it shows, the user's short
// and long formats, ISO form, then the short format's day, month and year in
// its own order with one or two digits for day and month, two or four for
// the year and any of the separators ". / -". Nothing reads the fields in
// another order than the user's, so "3/1/2025" is never 3 January for a user
// whose format puts the month first.
QStringList acceptedFormats(const QLocale& locale)
{
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QStringList formats = {fullYearFormat(shortFormat), shortFormat, locale.dateFormat(QLocale::LongFormat),
                           QStringLiteral("yyyy-M-d")};
    const QString order = fieldOrder(shortFormat);
    for (const QString& year : {QStringLiteral("yyyy"), QStringLiteral("yy")}) {
        for (const QChar separator : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char('-')}) {
            QStringList fields;
            for (const QChar field : order)
                fields << (field == QLatin1Char('y') ? year : QString(field));
            if (!fields.isEmpty())
                formats << fields.join(separator);
        }
    }
    formats.removeDuplicates();
    return formats;
}

// The widest text a date takes in `format` under `metrics`: every month
// (their names differ in width), every week day, a day and year of two-digit
// numbers.
int widestDate(const QLocale& locale, const QString& format, const QFontMetrics& metrics)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day)
            widest = std::max(widest, metrics.horizontalAdvance(locale.toString(QDate(2088, month, day), format)));
    return widest;
}

constexpr int buttonWidth = 13;
constexpr qreal smallestPointSize = 6;

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(ui::addTrailingButton(edit_, buttonWidth))
{
    // One framed edit, as a date edit looks, with the drop-down button inside
    // its frame; no inner margins but the button's, so the room left goes to
    // the digits.
    button_->setArrowType(Qt::DownArrow);
    button_->setToolTip(tr("Calendar"));
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(edit_, &QLineEdit::editingFinished, this, &DateEdit::commitText);
    connect(button_, &QToolButton::clicked, this, &DateEdit::showCalendar);
    fitFont();
}

void DateEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    edit_->setGeometry(rect());
    fitFont();
}

void DateEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitFont();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A style sheet on an ancestor gives the edit a style of its own when it
    // is polished, and with it a font and a frame other than the ones
    // measured: the fit is measured again.
    if (watched == edit_ && !fitting_
        && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange
            || event->type() == QEvent::FontChange))
        fitFont();
    return QWidget::eventFilter(watched, event);
}

int DateEdit::textRoom() const
{
    // Less the cursor's pixel, which QLineEdit keeps beside the text.
    return ui::lineEditTextRect(edit_).width() - 1;
}

void DateEdit::fitFont()
{
    const QLocale locale = QLocale::system();
    const QString format = fullYearFormat(locale.dateFormat(QLocale::ShortFormat));
    const int room = textRoom();
    QFont fitted = font();
    if (fitted.pointSizeF() > 0) {
        while (fitted.pointSizeF() > smallestPointSize && widestDate(locale, format, QFontMetrics(fitted)) > room)
            fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    } else {
        while (fitted.pixelSize() > smallestPointSize && widestDate(locale, format, QFontMetrics(fitted)) > room)
            fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    if (edit_->font() != fitted) {
        fitting_ = true;
        edit_->setFont(fitted);
        fitting_ = false;
    }
}

std::optional<QDate> DateEdit::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale = QLocale::system();
    for (const QString& format : acceptedFormats(locale)) {
        QDate d = locale.toDate(text, format);
        if (!d.isValid())
            continue;
        // Qt reads a two-digit year in the 1900s; operators mean this century.
        if (!format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")) && d.year() < 2000)
            d = d.addYears(100);
        return d;
    }
    return QDate(); // invalid: not a date
}

void DateEdit::commitText()
{
    const std::optional<QDate> typed = parse(edit_->text());
    if (typed && !typed->isValid()) {
        // Text that is not a date keeps the previous value on screen.
        showValue();
        return;
    }
    setDate(typed);
}

void DateEdit::showValue()
{
    const QLocale locale = QLocale::system();
    edit_->setText(value_ ? locale.toString(*value_, fullYearFormat(locale.dateFormat(QLocale::ShortFormat))) : QString());
    // Should the text still be wider than the edit, the day and month stay in view.
    edit_->setCursorPosition(0);
}

void DateEdit::setDate(const std::optional<QDate>& date)
{
    const std::optional<QDate> next = date && date->isValid() ? date : std::nullopt;
    if (next == value_) {
        showValue();
        return;
    }
    value_ = next;
    showValue();
    emit editValueChanged();
}

void DateEdit::showCalendar()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            calendar_->hide();
            setDate(d);
        });
        connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
            calendar_->hide();
            setDate(d);
        });
    }
    calendar_->setSelectedDate(value_.value_or(QDate::currentDate()));
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

} // namespace ledger
