/*
 * Builds the record navigator from four arrow tool buttons, an information label and a bold red
 * note label, and relays the button clicks as signals. setPosition stores the row, count, record
 * and records, enables the buttons from row and count, and writes the record phrase unless a
 * progress text holds the label. setHiddenCount and clearProgress repaint from those stored
 * values, so positions that arrive during progress are not lost.
 */
#include "NavigatorBar.h"

#include "gridstate/Phrases.h"

#include <QCoreApplication>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace grid {

namespace {

// Arrow glyphs drawn here rather than taken from an icon theme, which a
// desktop may not have: a bar before or after the arrow marks first and last.
QIcon navigatorIcon(bool forward, bool bar)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    // The triangle points right for forward and left for back, inside a 12-pixel square.
    const QPolygon arrow = forward ? QPolygon({QPoint(3, 2), QPoint(3, 10), QPoint(8, 6)})
                                   : QPolygon({QPoint(8, 2), QPoint(8, 10), QPoint(3, 6)});
    p.drawPolygon(arrow);
    // The bar sits at the far edge the arrow points to: right for last, left for first.
    if (bar)
        p.drawRect(forward ? QRect(9, 2, 2, 9) : QRect(1, 2, 2, 9));
    return QIcon(pm);
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& tip, bool forward, bool bar)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(navigatorIcon(forward, bar));
    b->setAutoRaise(true);
    // With no focus policy, clicking a button leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

NavigatorBar::NavigatorBar(QWidget* parent)
    : QWidget(parent),
      first_(makeButton(this, QStringLiteral("navFirst"), QCoreApplication::translate("grid", "First"), false, true)),
      prior_(makeButton(this, QStringLiteral("navPrior"), QCoreApplication::translate("grid", "Prior"), false, false)),
      next_(makeButton(this, QStringLiteral("navNext"), QCoreApplication::translate("grid", "Next"), true, false)),
      last_(makeButton(this, QStringLiteral("navLast"), QCoreApplication::translate("grid", "Last"), true, true)),
      info_(new QLabel(this)),
      note_(new QLabel(this))
{
    info_->setObjectName(QStringLiteral("navInfo"));
    note_->setObjectName(QStringLiteral("navNote"));
    // The note names what the operator typed or picked: shown as written,
    // never read as markup.
    info_->setTextFormat(Qt::PlainText);
    note_->setTextFormat(Qt::PlainText);
    // The note is bold dark red so it reads as a warning next to the plain position text.
    QFont bold = note_->font();
    bold.setBold(true);
    note_->setFont(bold);
    QPalette warning = note_->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    note_->setPalette(warning);
    // Stays hidden until setNote receives a non-empty text.
    note_->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    for (QToolButton* b : {first_, prior_, next_, last_})
        layout->addWidget(b);
    layout->addSpacing(8);
    layout->addWidget(info_);
    layout->addSpacing(16);
    layout->addWidget(note_);
    // The stretch keeps the buttons and labels packed at the left.
    layout->addStretch(1);
    connect(first_, &QToolButton::clicked, this, &NavigatorBar::firstClicked);
    connect(prior_, &QToolButton::clicked, this, &NavigatorBar::priorClicked);
    connect(next_, &QToolButton::clicked, this, &NavigatorBar::nextClicked);
    connect(last_, &QToolButton::clicked, this, &NavigatorBar::lastClicked);
    // Starts with no focused row: every button is disabled and the label shows the phrase for -1
    // of 0.
    setPosition(-1, 0);
}

// Without separate data counts, the shown row and row count stand for the record and records.
void NavigatorBar::setPosition(int row, int count) { setPosition(row, count, row, count); }

void NavigatorBar::setPosition(int row, int count, int record, int records)
{
    row_ = row;
    count_ = count;
    record_ = record;
    records_ = records;
    // During progress the values and buttons still update, but the label keeps the progress text.
    if (!progress_) {
        info_->setText(recordPhrase(record, records, hidden_));
    }
    // Row 0 of 5 disables first and prior and enables next and last; row 4 of 5 disables next and
    // last because 5 < 5 fails; row -1 disables all four.
    first_->setEnabled(row > 0);
    prior_->setEnabled(row > 0);
    next_->setEnabled(row >= 0 && row + 1 < count);
    last_->setEnabled(row >= 0 && row + 1 < count);
}

void NavigatorBar::setHiddenCount(int hidden)
{
    // An unchanged count returns early, so the label is not rewritten.
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setPosition(row_, count_, record_, records_);
}

void NavigatorBar::showProgress(const QString& text)
{
    progress_ = true;
    info_->setText(text);
}

void NavigatorBar::clearProgress()
{
    progress_ = false;
    // Restores the record phrase from the last stored position.
    setPosition(row_, count_, record_, records_);
}

QString NavigatorBar::infoText() const { return info_->text(); }

void NavigatorBar::setNote(const QString& note)
{
    note_->setText(note);
    // Empty text hides the label, so an empty note leaves no gap after the position.
    note_->setVisible(!note.isEmpty());
}

QString NavigatorBar::noteText() const { return note_->text(); }

} // namespace grid
