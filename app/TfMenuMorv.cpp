/*
 * Main window that first shows only its sign-in panel and, after an accepted sign-in, replaces it
 * with the menu panel naming the database and user. It reaches the sign-in dialog, the data module
 * and the account sheet only through the Links callbacks given to its constructor, which are
 * called at click time, so those objects may be created after this window.
 */
#include "TfMenuMorv.h"

#include "ui_TfMenuMorv.h"

#include "ui/Anchors.h"
#include "ui/Guarded.h"
#include "data/TdmCon.h"

#include <QDialog>

TfMenuMorv::TfMenuMorv(Links links, QWidget* parent) : QWidget(parent), ui(new Ui::TfMenuMorv), links_(std::move(links))
{
    ui->setupUi(this);
    // Give the panels their designed sizes before the anchors take their
    // distances from the panels' edges.
    layout()->activate();
    fitLabels();
    ui::applyAnchors(this);

    connect(ui->ButtonLogin, &QPushButton::clicked, this, ui::guarded(this, &TfMenuMorv::ButtonLoginClick));
    connect(ui->Button1, &QPushButton::clicked, this, ui::guarded(this, &TfMenuMorv::Button1Click));
    FormCreate();
}

TfMenuMorv::~TfMenuMorv() = default;

void TfMenuMorv::fitLabels()
{
    for (QLabel* label : {ui->Label1, ui->Label2, ui->LabelUser})
        ui::fitLabelToText(label);
    ui::fitWrappedLabel(ui->LabelDataBase);
}

void TfMenuMorv::FormCreate() { ui->PanelMenu->setVisible(false); }

void TfMenuMorv::ButtonLoginClick()
{
    // A sign-in that is cancelled or rejected leaves the login panel shown and the menu hidden.
    if (links_.runSignIn() != QDialog::Accepted)
        return;
    ui->PanelLogin->setVisible(false);
    ui->PanelMenu->setVisible(true);
    const TdmCon& dm = links_.dataModule();
    ui->LabelDataBase->setText(dm.glDataBase);
    ui->LabelUser->setText(QStringLiteral("User ") + dm.glUser);
    // The label texts have just changed, so both labels are fitted again to the new texts.
    ui::fitWrappedLabel(ui->LabelDataBase);
    ui::fitLabelToText(ui->LabelUser);
}

void TfMenuMorv::Button1Click()
{
    QWidget* sheet = links_.accountSheet();
    // show() keeps a minimised window minimised; raise() puts it above the others.
    sheet->show();
    sheet->raise();
    if (!sheet->isMinimized())
        sheet->activateWindow();
}
