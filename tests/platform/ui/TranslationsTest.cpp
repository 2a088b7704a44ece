// The Romanian face: installed for a Romanian locale, for the grid's own
// texts (navigator, group-by box, summaries, Boolean cells), the sheet's
// own controls and the Qt save dialog; any other locale keeps the English
// texts. The window's texts in Romanian are checked on the window itself by
// the sheet's layout test.
#include "gridstate/DisplayFormat.h"
#include "grid/GroupByBox.h"
#include "grid/NavigatorBar.h"
#include "gridstate/Summary.h"
#include "grid/ValueFilterModel.h"
#include "login/SignInSequence.h"
#include "ui/Translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <exception>

namespace {

// The message checkCompanyAddress refuses a directory entry with.
QString addressRefusal(const QString& ip, std::int64_t port)
{
    try {
        login::checkCompanyAddress(QStringLiteral("Alfa %2"), ip, port);
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// The libraries whose texts this test reads.
const QStringList translated = {QStringLiteral("qt"), QStringLiteral("gridstate"), QStringLiteral("grid"), QStringLiteral("login"),
                                QStringLiteral("ledger")};

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // First, before any translator is in place for the rest of the run.
    void otherLocalesKeepEnglish()
    {
        for (const char* name : {"en_US", "de_DE", "C"})
            QCOMPARE(ui::installTranslations(QLocale(QString::fromLatin1(name)), translated), 0);
        grid::NavigatorBar navigator;
        navigator.setPosition(2, 7);
        QCOMPARE(navigator.infoText(), QStringLiteral("Record 3 of 7"));
        QCOMPARE(grid::GroupByBox::hintText(), QStringLiteral("Drag a column header here to group by that column"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
        QCOMPARE(grid::summaryName(grid::SummaryKind::Count), QStringLiteral("Count"));
        QCOMPARE(grid::summaryName(grid::SummaryKind::Average), QStringLiteral("Average"));
        QCOMPARE(grid::DisplayFormat().text(grid::CellValue(true)), QStringLiteral("True"));
        QCOMPARE(QCoreApplication::translate("TfFisaContA_Morv", "Stop"), QStringLiteral("Stop"));
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Next page"), QStringLiteral("Next page"));
        QCOMPARE(addressRefusal(QStringLiteral("10.0.0.1"), 0),
                 QStringLiteral("The directory entry of company \"Alfa %2\" gives the port 0; a port is a number from 1 to 65535"));
    }

    void romanianLocaleTranslatesTheGridAndTheSaveDialog()
    {
        QCOMPARE(ui::installTranslations(QLocale(QStringLiteral("ro_RO")), translated), int(translated.size()));
        grid::NavigatorBar navigator;
        navigator.setPosition(2, 7);
        QCOMPARE(navigator.infoText(), QStringLiteral("Înregistrarea 3 din 7"));
        navigator.setHiddenCount(5700);
        QCOMPARE(navigator.infoText(), QStringLiteral("Înregistrarea 3 din 7 (5700 ascunse)"));
        QCOMPARE(grid::GroupByBox::hintText(), QStringLiteral("Trageți aici antetul unei coloane pentru a grupa după ea"));
        QCOMPARE(grid::ValueFilterModel::blanksText(), QStringLiteral("(Goale)"));
        // The footer's and the group rows' summaries, a Boolean cell.
        QCOMPARE(grid::summaryName(grid::SummaryKind::Count), QStringLiteral("Număr"));
        QCOMPARE(grid::summaryName(grid::SummaryKind::Average), QStringLiteral("Medie"));
        QCOMPARE(grid::summaryName(grid::SummaryKind::None), QStringLiteral("Fără"));
        // A balance's First and Last, beside the navigator's first and last record.
        QCOMPARE(grid::summaryName(grid::SummaryKind::First), QStringLiteral("Primul"));
        QCOMPARE(grid::summaryName(grid::SummaryKind::Last), QStringLiteral("Ultimul"));
        QCOMPARE(QCoreApplication::translate("TfFisaContA_Morv", "Account totals"), QStringLiteral("Totaluri pe cont"));
        QCOMPARE(QCoreApplication::translate("TfFisaContA_Morv", "Amounts with two decimals"), QStringLiteral("Sume cu două zecimale"));
        QCOMPARE(QCoreApplication::translate("TfFisaContA_Morv", "Reset layout"), QStringLiteral("Resetează aranjamentul"));
        QCOMPARE(grid::DisplayFormat().text(grid::CellValue(true)), QStringLiteral("Adevărat"));
        QCOMPARE(grid::DisplayFormat().text(grid::CellValue(false)), QStringLiteral("Fals"));

        // Qt's own file dialog, as the export shows it.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral("&Nume fișier:"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text(), QStringLiteral("Fișiere de tipul:"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Renunță"));
        QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Salvează"));

        // The tool bar of Qt's print preview, as the sheet shows it.
        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        QStringList texts;
        for (const QAction* a : preview.findChildren<QAction*>())
            texts << a->text();
        for (const char* text : {"Pagina următoare", "Potrivește la lățime", "Tipărește", "Configurare pagină", "Peisaj"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

        // The sign-in's own messages written in English.
        QCOMPARE(addressRefusal(QStringLiteral("@wmorv"), 5432),
                 QStringLiteral("Înregistrarea din director a companiei „Alfa %2” dă adresa de server „@wmorv”, care este un socket "
                                "local, nu un server de rețea"));

        // The program's specified messages are not among the translated texts.
        QCOMPARE(QCoreApplication::translate("TfFisaContA_Morv", "Alegeti Conts!"), QStringLiteral("Alegeti Conts!"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
