// The separator-line dialog: "확인", "취소", the width rule, the colour panel
// and the chart's Ctrl+Alt+Shift mouse-up.

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/dialogs/UKivoSetupEasterEgg.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// A chart whose starting values all differ from what the tests below set, so that both a stored
// change and an unwanted one can be seen.
struct ChartFixture {
    TKivoChart Chart;
    ChartFixture()
    {
        Chart.Prop()->SetSeparateColor(clGray);
        Chart.Prop()->SetSeparateWidth(4);
        Chart.Prop()->SetBackColor(clSilver);
        // The chart is white while its settings say silver. Color() turns silver when the settings
        // are applied, which tells applying them apart from merely storing them.
        Chart.SetColor(clWhite);
    }
};

}  // namespace

TEST(SetupEasterEgg, ShowTakesTheChartsColourAndWidth)
{
    ChartFixture f;
    TfrmSetupEasterEgg dlg;
    dlg.SetChart(&f.Chart);
    dlg.show();
    EXPECT_EQ(dlg.PanelColor(), clGray);
    // PanelColor() is the value that will be stored and the palette is what the user sees. Both
    // are checked, since one could be updated without the other.
    EXPECT_EQ(dlg.pnlColor->palette().color(QPalette::Window), ColorToQColor(clGray));
    EXPECT_EQ(dlg.edtWidth->text(), QStringLiteral("4"));
    EXPECT_EQ(dlg.btnOk->text(), QStringLiteral("확인"));
    EXPECT_EQ(dlg.btnCancel->text(), QStringLiteral("취소"));
}

TEST(SetupEasterEgg, OkStoresColourAndWidthAndAppliesThem)
{
    ChartFixture f;
    TfrmSetupEasterEgg dlg;
    dlg.SetChart(&f.Chart);
    dlg.show();
    // Panel and field are changed in the dialog alone; the chart's settings take them over when
    // the button is clicked.
    dlg.SetPanelColor(clRed);
    dlg.edtWidth->setText(QStringLiteral("6"));
    QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(f.Chart.Prop()->SeparateColor(), clRed);
    EXPECT_EQ(f.Chart.Prop()->SeparateWidth(), 6);
    EXPECT_EQ(f.Chart.Color(), clSilver);  // the display settings were applied
}

TEST(SetupEasterEgg, CancelChangesNothing)
{
    ChartFixture f;
    TfrmSetupEasterEgg dlg;
    dlg.SetChart(&f.Chart);
    dlg.show();
    // The same edits as in the test for OK, so the button is the one difference between the two
    // outcomes.
    dlg.SetPanelColor(clRed);
    dlg.edtWidth->setText(QStringLiteral("6"));
    QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(f.Chart.Prop()->SeparateColor(), clGray);
    EXPECT_EQ(f.Chart.Prop()->SeparateWidth(), 4);
    // Still white: cancelling must not even apply the settings the chart already had, which would
    // have made it silver.
    EXPECT_EQ(f.Chart.Color(), clWhite);
}

TEST(SetupEasterEgg, WidthThatIsNotANumberStoresTwo)
{
    // Empty, blank, letters and a decimal. The text is put in with setText, which the field's
    // input limits do not stop, so the button handler has to cope with it. "3.5" is not cut to 3;
    // it ends as DefaultWidth like the others.
    for (const char* text : {"", "  ", "abc", "3.5"}) {
        SCOPED_TRACE(text);
        ChartFixture f;
        TfrmSetupEasterEgg dlg;
        dlg.SetChart(&f.Chart);
        dlg.show();
        dlg.edtWidth->setText(QString::fromLatin1(text));
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
        EXPECT_EQ(f.Chart.Prop()->SeparateWidth(), TfrmSetupEasterEgg::DefaultWidth);
    }
}

TEST(SetupEasterEgg, ArrowsStepTheWidthWithinTheirRange)
{
    ChartFixture f;
    TfrmSetupEasterEgg dlg;
    dlg.SetChart(&f.Chart);
    dlg.show();
    // The fixture's width is 4, so one step up gives 5.
    dlg.btnUp->click();
    EXPECT_EQ(dlg.edtWidth->text(), QStringLiteral("5"));
    dlg.edtWidth->setText(QStringLiteral("0"));
    dlg.btnDown->click();
    // 0 is the lower end: a step down from there leaves the text as it is instead of going to -1.
    EXPECT_EQ(dlg.edtWidth->text(), QStringLiteral("0"));
    dlg.edtWidth->clear();
    dlg.btnUp->click();
    // An empty field counts as the default width of 2 before the step, hence 2 + 1 = 3.
    EXPECT_EQ(dlg.edtWidth->text(), QStringLiteral("3"));
    // Typing is limited to whole numbers of the arrows' range.
    dlg.edtWidth->clear();
    // Sent key by key, so that each one passes the field's check. "-" and "x" are dropped while 7
    // and 1 stay, which leaves "71".
    QTest::keyClicks(dlg.edtWidth, QStringLiteral("-7x1"));
    EXPECT_EQ(dlg.edtWidth->text(), QStringLiteral("71"));
}

TEST(SetupEasterEgg, PanelClickOpensTheColourDialog)
{
    ChartFixture f;
    TfrmSetupEasterEgg dlg;
    dlg.SetChart(&f.Chart);
    dlg.show();
    // Confirmed: the panel takes the colour; cancelled: it keeps its own.
    QTimer::singleShot(0, [&] {
        // Runs inside the colour dialog's own event loop, after the click below has opened it.
        EXPECT_EQ(QApplication::activeModalWidget(), dlg.dlgColor);
        dlg.dlgColor->setCurrentColor(QColor(0, 128, 255));
        dlg.dlgColor->accept();
    });
    // The click does not return until the colour dialog is closed. The timer that closes it must
    // therefore be set beforehand, or the test would hang here.
    QTest::mouseClick(dlg.pnlColor, Qt::LeftButton);
    EXPECT_EQ(dlg.PanelColor(), RGBColor(0, 128, 255));
    QTimer::singleShot(0, [&] {
        // A colour is picked and then rejected, so the panel must still hold 0, 128, 255 from the
        // first round and not 1, 2, 3.
        dlg.dlgColor->setCurrentColor(QColor(1, 2, 3));
        dlg.dlgColor->reject();
    });
    QTest::mouseClick(dlg.pnlColor, Qt::LeftButton);
    EXPECT_EQ(dlg.PanelColor(), RGBColor(0, 128, 255));
}

TEST(SetupEasterEgg, OnlyCtrlAltShiftMouseUpOpensIt)
{
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    struct Case {
        Qt::KeyboardModifiers Keys;
        bool Opens;
    };
    // The three keys must all be down. An extra keypad flag does not matter, but an extra Meta key
    // keeps the dialog closed, and so does any two of the three.
    const Case cases[] = {
        {all, true},
        {all | Qt::KeypadModifier, true},
        {all | Qt::MetaModifier, false},
        {Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::AltModifier | Qt::ShiftModifier, false},
        {Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Keys));
        ChartFixture f;
        // A QPointer becomes null when its object is destroyed, which is how the check below sees
        // that the dialog was freed.
        QPointer<QWidget> opened;
        bool parentIsChart = false;
        QTimer::singleShot(0, [&] {
            opened = qobject_cast<TfrmSetupEasterEgg*>(QApplication::activeModalWidget());
            // Nothing modal is open in the cases where the dialog must stay closed; the callback
            // then has nothing to do.
            if (!opened)
                return;
            auto* dlg = static_cast<TfrmSetupEasterEgg*>(opened.data());
            parentIsChart = dlg->parentWidget() == &f.Chart && dlg->Chart() == &f.Chart;
            dlg->edtWidth->setText(QStringLiteral("9"));
            // Clicking OK ends the modal loop, so that ChartMouseUp can return; the 9 entered
            // above shows that the dialog was working on this chart.
            dlg->btnOk->click();
        });
        // For an opening case this call blocks until the callback has clicked OK, and everything
        // the callback recorded is ready afterwards.
        EXPECT_EQ(TfrmSetupEasterEgg::ChartMouseUp(&f.Chart, c.Keys), c.Opens);
        if (c.Opens) {
            EXPECT_TRUE(parentIsChart);
            EXPECT_TRUE(opened.isNull());  // freed on return
            EXPECT_EQ(f.Chart.Prop()->SeparateWidth(), 9);
        } else {
            // No modal loop ran in this case, so the timer is still waiting. It is run here
            // because its callback refers to locals of this round, which are gone once the round
            // ends.
            QApplication::processEvents();
            EXPECT_EQ(f.Chart.Prop()->SeparateWidth(), 4);
        }
    }
}
