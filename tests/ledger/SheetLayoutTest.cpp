// The account sheet's controls as a Romanian operator sees them at the
// designed geometry, in the face start-up puts in place of the design's:
// whole dates in the date edits of the "Perioada" frame, their drop-down
// arrows inside the edits, a 7-character account code clear of the picker's
// button, captions inside their buttons, and the program's own texts in
// Romanian while the specified ones stay as they are. No server is needed:
// nothing here searches.
#include "WholeText.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridView.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ledger/TfrmConts_select.h"
#include "ui/TrailingButton.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// The text's advance and the cursor's pixel within the edit's text rectangle.
bool textFits(const QLineEdit* edit)
{
    return QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 1 <= ui::lineEditTextRect(edit).width();
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The button's rectangle in its edit's coordinates.
QRect inEdit(const QToolButton* button, const QLineEdit* edit)
{
    return QRect(button->mapTo(edit, QPoint(0, 0)), button->size());
}

QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (const QAction* a : actions)
        if (!a->isSeparator())
            list << a->text();
    return list;
}

} // namespace

class SheetLayoutTest : public QObject {
    Q_OBJECT

private:
    void makeSheet()
    {
        dm = std::make_unique<TdmCon>();
        sheet = std::make_unique<TfFisaContA_Morv>(
            *dm, []() -> TfrmConts_select& { throw std::logic_error("no picker in the layout test"); }, desktop,
            saveDialog);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        // Nothing focused in the edits, so no cursor is drawn in them.
        sheet->btnCauta()->setFocus();
    }

    std::unique_ptr<TdmCon> dm;
    desktop::RecordingDesktopServices desktop;
    desktop::RecordingSaveFileDialog saveDialog;
    std::unique_ptr<TfFisaContA_Morv> sheet;

private slots:
    void initTestCase()
    {
        QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("dd.MM.yyyy"));
        // As start-up does on a desktop without the design's faces.
        for (const char* family : {"Segoe UI", "Tahoma", "MS Sans Serif"})
            QFont::insertSubstitutions(QString::fromLatin1(family),
                                       {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        const QStringList names = {QStringLiteral("qt"), QStringLiteral("gridstate"), QStringLiteral("grid"),
                                   QStringLiteral("report"), QStringLiteral("ledger")};
        QCOMPARE(ui::installTranslations(QLocale::system(), names), int(names.size()));
    }

    void init() { makeSheet(); }
    void cleanup()
    {
        sheet.reset();
        dm.reset();
    }

    void datesShowInFullInTheirFrame_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::newRow("November") << QDate(2026, 11, 1) << QDate(2026, 11, 30) << "01.11.2026" << "30.11.2026";
        QTest::newRow("wide digits") << QDate(2088, 8, 28) << QDate(2088, 8, 28) << "01.08.2088" << "31.08.2088";
    }

    // The frame's style sheet gives its children a style of their own; the
    // dates must still be drawn in a size that shows them whole.
    void datesShowInFullInTheirFrame()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        QVERIFY(!sheet->findChild<QGroupBox*>(QStringLiteral("cxGroupBox1"))->styleSheet().isEmpty());
        sheet->cxDateEdit1()->setDate(start);
        sheet->cxDateEdit2()->setDate(end);
        QCOMPARE(sheet->cxDateEdit1()->lineEdit()->text(), startText);
        QCOMPARE(sheet->cxDateEdit2()->lineEdit()->text(), endText);
        for (ledger::DateEdit* edit : {sheet->cxDateEdit1(), sheet->cxDateEdit2()}) {
            QLineEdit* line = edit->lineEdit();
            QCOMPARE(edit->size(), QSize(74, 21));
            QVERIFY(!line->hasFocus());
            QVERIFY2(textFits(line), qPrintable(line->text() + QStringLiteral(" in ") + describe(ui::lineEditTextRect(line))));
            QVERIFY2(wholeTextInView(line), qPrintable(line->text()));
            // In the window's face, not one the frame's style hands down, and
            // shrunk only as far as needed.
            QCOMPARE(QFontInfo(line->font()).family(), QFontInfo(sheet->font()).family());
            QVERIFY2(QFontInfo(line->font()).pixelSize() >= 10, qPrintable(QString::number(QFontInfo(line->font()).pixelSize())));
        }
    }

    // Each date edit is one framed control: its arrow inside the line edit's
    // frame, right of the text.
    void dropDownArrowsSitInsideTheEdits()
    {
        for (ledger::DateEdit* edit : {sheet->cxDateEdit1(), sheet->cxDateEdit2()}) {
            QLineEdit* line = edit->lineEdit();
            QToolButton* arrow = edit->dropDownButton();
            QVERIFY(arrow->isVisible());
            QCOMPARE(line->geometry(), edit->rect());
            const QRect frameInside = line->rect().adjusted(1, 1, -1, -1);
            QVERIFY2(frameInside.contains(inEdit(arrow, line)),
                     qPrintable(describe(inEdit(arrow, line)) + QStringLiteral(" outside ") + describe(frameInside)));
            QVERIFY2(!ui::lineEditTextRect(line).intersects(inEdit(arrow, line)),
                     qPrintable(describe(ui::lineEditTextRect(line))));
        }
    }

    void accountCodeStaysClearOfItsButton_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("synthetic") << "4111";
        QTest::newRow("7 characters") << "4111999";
        QTest::newRow("7 wide characters") << "5328008";
    }

    void accountCodeStaysClearOfItsButton()
    {
        QFETCH(QString, code);
        QLineEdit* edit = sheet->cxButtonEdit1();
        QCOMPARE(edit->size(), QSize(74, 21));
        QToolButton* picker = nullptr;
        for (QToolButton* b : edit->findChildren<QToolButton*>())
            if (b->defaultAction() && b->isVisible())
                picker = b;
        QVERIFY(picker);
        edit->setText(code);
        QVERIFY2(!ui::lineEditTextRect(edit).intersects(inEdit(picker, edit)),
                 qPrintable(describe(ui::lineEditTextRect(edit)) + QStringLiteral(" under ") + describe(inEdit(picker, edit))));
        QVERIFY2(edit->rect().adjusted(1, 1, -1, -1).contains(inEdit(picker, edit)), qPrintable(describe(inEdit(picker, edit))));
        QVERIFY2(textFits(edit), qPrintable(describe(ui::lineEditTextRect(edit))));
        QVERIFY(wholeTextInView(edit));
    }

    // A margin of at least 6 pixels each side, the Stop button's Romanian
    // caption included.
    void captionsStayInsideTheirButtons()
    {
        for (const char* name : {"cxButton1", "cxButton2", "btnCauta", "btnStop", "ButtonExportExcel"}) {
            const auto* b = sheet->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 12 <= b->width(), name);
        }
        QCOMPARE(sheet->ButtonExportExcel()->size(), QSize(75, 25));
    }

    void programTextsInRomanianSpecifiedOnesAsGiven()
    {
        QCOMPARE(sheet->btnStop()->text(), QStringLiteral("Oprește"));
        QCOMPARE(sheet->findChild<QAction*>(QStringLiteral("actPrintPreview"))->text(),
                 QStringLiteral("Previzualizare tipărire..."));
        std::unique_ptr<QMenu> rows(sheet->cxGrid1()->createRowMenu(sheet.get()));
        QVERIFY(texts(rows->actions()).contains(QStringLiteral("Exportă în PDF...")));

        QCOMPARE(sheet->btnCauta()->text(), QStringLiteral("Cauta"));
        QCOMPARE(sheet->ButtonExportExcel()->text(), QStringLiteral("Export Excel"));
        QCOMPARE(sheet->cxButton1()->text(), QStringLiteral("Luna curenta"));
        QCOMPARE(sheet->findChild<QGroupBox*>(QStringLiteral("cxGroupBox1"))->title(), QStringLiteral("Perioada"));
    }
};

int main(int argc, char** argv)
{
    // The user's short date format and language are read from the environment once.
    qputenv("LC_ALL", "ro_RO.UTF-8");
    QApplication app(argc, argv);
    SheetLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SheetLayoutTest.moc"
