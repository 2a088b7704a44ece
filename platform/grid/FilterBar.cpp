/*
 * A strip showing the active filter's description beside a clear button, hidden while there is no
 * description. setDescription sets the text and the visibility, a click on the button is passed on
 * as clearRequested, and applyStyle takes colours and font from the style sheet's filter box part,
 * if there is one.
 */
#include "FilterBar.h"

#include <QCoreApplication>

#include "RowLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>

namespace grid {

FilterBar::FilterBar(const std::optional<TableViewStyleSheet>& sheet, QWidget* parent)
    : QWidget(parent), sheet_(sheet), text_(new QLabel(this)), clear_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 4, 1);
    clear_->setObjectName(QStringLiteral("clearFilterButton"));
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setToolTip(QCoreApplication::translate("grid", "Clear filter"));
    clear_->setAutoRaise(true);
    text_->setObjectName(QStringLiteral("filterText"));
    // Plain text, since the description quotes cell values that must not be read as markup.
    text_->setTextFormat(Qt::PlainText);
    layout->addWidget(clear_);
    layout->addWidget(text_, 1);
    connect(clear_, &QToolButton::clicked, this, &FilterBar::clearRequested);
    // Hidden until a non-empty description arrives.
    setVisible(false);
}

void FilterBar::setDescription(const QString& text)
{
    text_->setText(text);
    // The description quotes cell values; a tooltip reads markup unless it
    // is given as escaped rich text.
    text_->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    setVisible(!text.isEmpty());
}

QString FilterBar::description() const { return text_->text(); }

void FilterBar::applyStyle()
{
    // A fresh palette and font carry the application's defaults. Without a filter box style they
    // are set back and the background is not filled, which undoes an earlier style.
    QPalette pal;
    QFont f;
    if (sheet_ && sheet_->filterBox) {
        const RowLook look = partLook(sheet_->filterBox, pal.color(QPalette::Window), pal.color(QPalette::WindowText), f);
        pal.setColor(QPalette::Window, look.background);
        pal.setColor(QPalette::WindowText, look.text);
        f = look.font;
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    setPalette(pal);
    text_->setFont(f);
}

} // namespace grid
