#include "AccountPicker.h"

#include "LedgerResources.h"

#include "ui/Anchors.h"
#include "ui/ErrorDisplay.h"
#include "ui/Guarded.h"
#include "ui/WaitScope.h"
#include "db/Connection.h"
#include "grid/GridTable.h"
#include "grid/GridView.h"
#include "gridstate/ViewState.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <string_view>

namespace ledger {

AccountPicker::AccountPicker(db::Connection* conUlv, Config config, QWidget* parent)
    : QDialog(parent), query_(config.queryName, conUlv), source_{config.sourceName, &query_}
{
    setWindowTitle(config.caption);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(485, 483);

    query_.setSql(sqlResourceLines(config.queryName));
    for (db::FieldDef& field : config.fields) {
        field.readOnly = true;
        query_.addField(std::move(field));
    }
    query_.setReadOnly(true);

    cxGrid1_ = new grid::GridView(this);
    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setGeometry(5, 4, 472, 441);
    cxGrid1_->setProperty("anchors", QStringLiteral("left,top,right,bottom"));
    cxGrid1_->setDataSource(&source_);
    cxGrid1_->setColumns(std::move(config.columns));
    cxGrid1_->setTableStyleSheet(std::move(config.styleSheet));
    cxGrid1_->setFilterRowVisible(true);
    cxGrid1_->setIndicatorVisible(true);
    cxGrid1_->setNavigatorVisible(true);

    cxButton1_ = new QPushButton(QStringLiteral("OK"), this);
    cxButton1_->setObjectName(QStringLiteral("cxButton1"));
    cxButton1_->setGeometry(402, 451, 75, 25);
    cxButton1_->setProperty("anchors", QStringLiteral("left,top"));
    // No default button: Enter in the filter row must not choose an account.
    cxButton1_->setAutoDefault(false);
    cxButton1_->setDefault(false);
    connect(cxButton1_, &QPushButton::clicked, this, &QDialog::accept);
    cxGrid1_->table()->viewport()->installEventFilter(this);

    ui::applyAnchors(this);
}

AccountPicker::~AccountPicker() = default;

void AccountPicker::FormShow()
{
    ui::WaitScope waiting([this] {
        if (query_.connection())
            query_.connection()->stop();
    });
    if (query_.active())
        query_.refresh();
    else
        query_.open();
}

void AccountPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        FormShow();
        applyPosition();
    } catch (...) {
        wanted_.reset();
        // The picker opens all the same, with the list as it was; the error
        // box follows once it is on screen.
        QTimer::singleShot(0, this, [error = std::current_exception()] { ui::ErrorDisplay::show(error); });
    }
}

void AccountPicker::positionAt(std::string field, QString value)
{
    wanted_.emplace(std::move(field), std::move(value));
}

namespace {

// Without the blanks at its end: a char(n) column arrives blank-padded to its
// length, and the server compares such values without those blanks.
std::string_view withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

void AccountPicker::applyPosition()
{
    if (!wanted_)
        return;
    const auto [field, value] = std::move(*wanted_);
    wanted_.reset();
    if (value.isEmpty() || !query_.active())
        return;
    // Among the rows the filter shows, which it keeps: the account as typed,
    // compared as the server compares it; failing that, without the blanks
    // around it. An account the filter hides leaves the current row as the
    // list's reading left it.
    const int f = query_.fieldIndex(field);
    const grid::ViewState& view = cxGrid1_->viewState();
    for (const QString& wanted : {value, value.trimmed()}) {
        const std::string text = wanted.toStdString();
        for (int shown = 0; shown < view.rowCount(); ++shown) {
            const int r = view.datasetRow(shown);
            if (r >= 0
                && withoutTrailingBlanks(db::Dataset::displayText(query_.rows().value(r, f)))
                       == withoutTrailingBlanks(text)) {
                query_.setRecNo(r);
                return;
            }
        }
    }
}

// A double click on an account chooses it, as "OK" would; on a group row it
// only opens or closes the group, and below the rows it does nothing.
bool AccountPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cxGrid1_->table()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = cxGrid1_->table()->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid()
            && cxGrid1_->viewState().datasetRow(index.row()) >= 0) {
            cxGrid1_->setFocusedRow(index.row());
            cxButton1_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AccountPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ledger
