// The strategy setup dialog on offscreen widgets with real setup items and a
// function that counts its recalculations.

#include "support_Dialogs.h"

#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/dialogs/UKivoSetupPlot.h"
#include "kivoct/dialogs/UKivoSetupStrategy.h"
#include "platform/widgets/ColorCombo.h"
#include "platform/widgets/LineStyleCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::FakeFunction;
using kivo::test::IndicatorFixture;
using kivo::test::TypeIntoCell;

namespace {

// The captions of the tabs the user can see, from left to right. Hidden tabs still count in
// count(), so each index is asked for its visibility.
QStringList VisibleTabs(const TfrmSetupStrategy& dlg)
{
    QStringList tabs;
    for (int i = 0; i < dlg.pgcSetup->count(); ++i)
        if (dlg.pgcSetup->isTabVisible(i))
            tabs << dlg.pgcSetup->tabText(i);
    return tabs;
}

}  // namespace

TEST(SetupStrategy, ShowFillsTheGridsModesAndFirstPage)
{
    IndicatorFixture f;
    // A mode's button reads "name - description". The next mode has an empty description, and its
    // button must then show the name alone, without the dash.
    f.Item.AddMode(QStringLiteral("단순"), QStringLiteral("단순 이동평균"));
    f.Item.AddMode(QStringLiteral("지수"), QString());
    f.Item.SetMode(1);
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("MACD"));
    EXPECT_EQ(VisibleTabs(dlg), (QStringList{QStringLiteral("변수 설정"), QStringLiteral("차트 설정"),
                                             QStringLiteral("기준선 설정"), QStringLiteral("조건설정")}));
    ASSERT_EQ(dlg.mdVars->rowCount(), 2);
    EXPECT_EQ(dlg.mdVars->item(1, 0)->text(), QStringLiteral("장기"));
    // Read through EditRole as a number, so the check does not depend on how the cell formats its
    // text.
    EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), 20.0);
    EXPECT_EQ(dlg.mdVars->item(1, 2)->data(Qt::EditRole).toDouble(), 20.0);
    EXPECT_FALSE(dlg.mdVars->item(1, 0)->isEditable());
    EXPECT_TRUE(dlg.mdVars->item(1, 1)->isEditable());
    EXPECT_FALSE(dlg.mdVars->item(1, 2)->isEditable());
    EXPECT_EQ(dlg.mdVars->headerData(1, Qt::Horizontal).toString(), QStringLiteral("변수값"));
    // Rows go back by position: the grids never sort.
    for (QTableView* grid : {dlg.grdVars, dlg.grdPlots, dlg.grdBases}) {
        EXPECT_FALSE(grid->isSortingEnabled());
        EXPECT_FALSE(grid->horizontalHeader()->sectionsClickable());
    }

    ASSERT_EQ(dlg.mdPlots->rowCount(), 2);
    EXPECT_EQ(dlg.mdPlots->item(1, 1)->data(Qt::EditRole).toInt(), 3);  // AREA
    EXPECT_FALSE(dlg.mdPlots->item(1, 0)->isEditable());
    // Showing the dialog makes the first plot current, which is why a page is there without any
    // click.
    EXPECT_EQ(dlg.grdPlots->currentIndex().row(), 0);
    ASSERT_NE(qobject_cast<TfrmSetupLine*>(dlg.PlotPage()), nullptr);
    EXPECT_EQ(dlg.PlotPage()->PlotName(), QStringLiteral("MACD"));
    EXPECT_EQ(dlg.PlotPage()->parentWidget(), dlg.pnlPlot);
    // The page edits the working copy, not the item.
    EXPECT_EQ(dlg.PlotPage()->Plot(), dlg.WorkPlots()->Items(0));
    // Edits on the page go to the dialog's own plots and reach the item on apply; this separation
    // is what lets the dialog close without changing anything.
    EXPECT_NE(dlg.PlotPage()->Plot(), f.Item.Plots()->Items(0));

    ASSERT_EQ(dlg.mdBases->rowCount(), 2);
    EXPECT_EQ(dlg.cbBaseColor->Color(), clBlack);
    // Moving to another row loads that base line into the controls beside the grid; the checks
    // below read the second line's values.
    dlg.grdBases->setCurrentIndex(dlg.mdBases->index(1, 0));
    EXPECT_EQ(dlg.cbBaseColor->Color(), clRed);
    EXPECT_EQ(dlg.cbBaseStyle->Style(), 1);
    EXPECT_TRUE(dlg.chkBaseValue->isChecked());

    const QList<QAbstractButton*> modes = dlg.FModeGroup->buttons();
    ASSERT_EQ(modes.size(), 2);
    EXPECT_EQ(modes[0]->text(), QStringLiteral("단순 - 단순 이동평균"));
    EXPECT_EQ(modes[1]->text(), QStringLiteral("지수"));
    // The button ids are the mode numbers, so the checked id can be compared with what SetMode was
    // given.
    EXPECT_EQ(dlg.FModeGroup->checkedId(), 1);
}

TEST(SetupStrategy, SignalShowsOnlyVariablesAndConditions)
{
    TSetupChartItem item;
    item.SetStrategy(QStringLiteral("3중2필"));
    item.SetChartType(ctSignal);
    item.AddVar(QStringLiteral("기간"), 20);
    // The signal does have a plot, yet the plot grid must stay empty and no page may be made: the
    // chart type decides, not whether there is something to list.
    item.AddPlot(QStringLiteral("삼중"), QStringLiteral("SELLBUY"), 1);
    item.AddMode(QStringLiteral("1"), QStringLiteral("3중2필 1번 신호"));
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&item);
    dlg.show();
    EXPECT_EQ(VisibleTabs(dlg), (QStringList{QStringLiteral("변수 설정"), QStringLiteral("조건설정")}));
    EXPECT_EQ(dlg.mdPlots->rowCount(), 0);
    EXPECT_EQ(dlg.PlotPage(), nullptr);
    EXPECT_EQ(dlg.FModeGroup->buttons().value(0)->text(), QStringLiteral("1 - 3중2필 1번 신호"));
}

TEST(SetupStrategy, AppliedParameterIsStoredAsFloatAndRecalculatesOncePerPress)
{
    IndicatorFixture f;
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    // Makes sure the value does not start out as a double; otherwise the type check after the
    // click would prove nothing.
    ASSERT_NE(f.Item.Vars()->Items(0)->ValueType(), TSetupValue::varDouble);

    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("12"));
    EXPECT_EQ(f.Item.Vars()->Items(0)->AsInteger(), 5);  // nothing before "적용"
    // The click takes every value cell over into the item, whether it was edited or not, and has
    // the function recalculated afterwards.
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);

    const TSetupChartVar* v = f.Item.Vars()->Items(0);
    EXPECT_EQ(v->ValueType(), TSetupValue::varDouble);
    EXPECT_EQ(v->AsDouble(), 12.0);
    EXPECT_EQ(f.Item.Vars()->Items(1)->ValueType(), TSetupValue::varDouble);  // untouched, still rewritten
    EXPECT_EQ(f.Item.Vars()->Items(1)->AsDouble(), 20.0);
    // One recalculation although two parameters were written: it comes once after all of them, not
    // once for each.
    EXPECT_EQ(f.Func.Resets, 1);
    EXPECT_EQ(f.Func.Seen, std::vector<double>{12.0});
    EXPECT_TRUE(dlg.isVisible());

    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("7"));
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_EQ(f.Func.Resets, 2);
    // The second press adds one entry, 7, to the values the function saw, so the new value was
    // already stored when the recalculation ran.
    EXPECT_EQ(f.Func.Seen, (std::vector<double>{12.0, 7.0}));
    EXPECT_TRUE(dlg.isVisible());
}

TEST(SetupStrategy, AnOpenCellEditorIsCommittedByApply)
{
    IndicatorFixture f;
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    // The editor is left open with its text not yet in the model, as when a user types and goes
    // straight for the button.
    const QModelIndex cell = dlg.mdVars->index(1, 1);
    dlg.grdVars->setCurrentIndex(cell);
    dlg.grdVars->edit(cell);
    auto* edit = kivo::test::OpenEditor(dlg.grdVars);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(QStringLiteral("60"));
    // Called directly instead of clicking, so no change of focus closes the editor on the way.
    // Apply itself has to commit the open editor before it reads the cells, or 20 would be stored
    // instead of 60.
    dlg.Apply();
    EXPECT_EQ(f.Item.Vars()->Items(1)->AsDouble(), 60.0);
}

TEST(SetupStrategy, ValueCellTakesNumbersOnlyInTheLocalesNotation)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // The dialog lives in an inner block, so it is created after the German locale is set and
        // destroyed before the old one returns.
        IndicatorFixture f;
        f.Item.AddVar(QStringLiteral("간격"), 0.3);  // registered with decimals
        TfrmSetupStrategy dlg;
        dlg.SetSetupItem(&f.Item);
        dlg.show();
        // Letters cannot be typed; a text put in by other means is refused.
        TypeIntoCell(dlg.grdVars, dlg.mdVars->index(2, 1), QStringLiteral("4x"));
        // This cell takes decimals and drops the "x" as it is typed, so 4 remains. The
        // whole-number cell below treats the same keys differently and stays at 20.
        EXPECT_EQ(dlg.mdVars->item(2, 1)->data(Qt::EditRole).toDouble(), 4.0);
        TypeIntoCell(dlg.grdVars, dlg.mdVars->index(2, 1), QStringLiteral("2,5"));
        // The comma is the decimal sign in German, so "2,5" is read as two and a half.
        EXPECT_EQ(dlg.mdVars->item(2, 1)->data(Qt::EditRole).toDouble(), 2.5);
        // A whole number's cell refuses the text whole, with its reason.
        TypeIntoCell(dlg.grdVars, dlg.mdVars->index(1, 1), QStringLiteral("4x"));
        EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), 20.0);
        TypeIntoCell(dlg.grdVars, dlg.mdVars->index(1, 1), QStringLiteral("4"));
        EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), 4.0);
        const QModelIndex cell = dlg.mdVars->index(1, 1);
        dlg.grdVars->edit(cell);
        auto* edit = kivo::test::OpenEditor(dlg.grdVars);
        ASSERT_NE(edit, nullptr);
        // setText goes around the check on typed keys, so it is the commit on Return that has to
        // refuse this text.
        edit->setText(QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Qt's item delegate puts off the commit after Return until the key has been handled, so
        // the events must run before the cell is read.
        QApplication::processEvents();
        EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), 4.0);

        QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
        EXPECT_EQ(f.Item.Vars()->Items(2)->AsDouble(), 2.5);
        EXPECT_EQ(f.Item.Vars()->Items(1)->AsDouble(), 4.0);
    }
    QLocale::setDefault(old);
}

// A period saved below 0 would make the next load refuse the catalogue: its
// cell takes no minus. A parameter that may be below 0 takes one.
TEST(SetupStrategy, AParameterRegisteredAsAWholeNumberTakesNoMinus)
{
    IndicatorFixture f;
    // Given as 0.3, so this third parameter is one that takes decimals and a minus, unlike the two
    // whole-number ones of the fixture.
    f.Item.AddVar(QStringLiteral("간격"), 0.3);
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("-7"));
    EXPECT_EQ(dlg.mdVars->item(0, 1)->data(Qt::EditRole).toDouble(), 5.0);  // refused whole, not taken as 7
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("7"));
    const QModelIndex cell = dlg.mdVars->index(1, 1);
    dlg.grdVars->setCurrentIndex(cell);
    dlg.grdVars->edit(cell);
    auto* edit = kivo::test::OpenEditor(dlg.grdVars);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("-26"));  // put in by other means: refused
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), 20.0);
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(2, 1), QStringLiteral("-0.5"));

    // One press stores all three: the 7 that followed the refused -7, the untouched 20, and the
    // negative decimal.
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_EQ(f.Item.Vars()->Items(0)->AsDouble(), 7.0);
    EXPECT_EQ(f.Item.Vars()->Items(1)->AsDouble(), 20.0);
    EXPECT_EQ(f.Item.Vars()->Items(2)->AsDouble(), -0.5);
}

// A period saved as 2.6 or beyond what an int holds would make the next load
// refuse the catalogue: its cell takes whole numbers only. A parameter
// registered with decimals takes them.
TEST(SetupStrategy, AParameterRegisteredAsAWholeNumberTakesNoDecimals)
{
    IndicatorFixture f;
    f.Item.AddVar(QStringLiteral("간격"), 0.3);
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("2.6"));
    EXPECT_EQ(dlg.mdVars->item(0, 1)->data(Qt::EditRole).toDouble(), 5.0);  // refused, not cut to 2
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("2"));
    // Put in by other means: refused, the cell as it was.
    for (const char* text : {"26.5", "3000000000", "2e1"}) {
        SCOPED_TRACE(text);
        const QModelIndex cell = dlg.mdVars->index(1, 1);
        dlg.grdVars->setCurrentIndex(cell);
        dlg.grdVars->edit(cell);
        auto* edit = kivo::test::OpenEditor(dlg.grdVars);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), 20.0);
    }
    // The upper limit itself is allowed; one more is refused.
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(1, 1), QStringLiteral("2147483647"));
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(2, 1), QStringLiteral("0.45"));

    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_EQ(f.Item.Vars()->Items(0)->AsDouble(), 2.0);
    // A double holds every int exactly, so the limit can be compared without a tolerance.
    EXPECT_EQ(f.Item.Vars()->Items(1)->AsDouble(), 2147483647.0);
    EXPECT_EQ(f.Item.Vars()->Items(2)->AsDouble(), 0.45);
}

// The line under the parameters that says why a value was refused; "<none>" without one.
QString RefusedLine(const TfrmSetupStrategy& Dialog)
{
    const auto* line = Dialog.findChild<QLabel*>(QStringLiteral("lblVarRefused"));
    return !line ? QStringLiteral("<none>") : line->isVisible() ? line->text() : QString();
}

// What a whole number's cell cannot hold is refused as the file's load
// refuses it, typed key by key as a user types it: the cell stays as it was
// and the line under the parameters says why, as the load's report does; a
// value it takes clears the line.
TEST(SetupStrategy, AWholeNumbersCellRefusesWhatItCannotHoldWithTheLoadsReason)
{
    IndicatorFixture f;
    f.Item.AddVar(QStringLiteral("간격"), 0.3);
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    // The rows run in this order on one dialog, and each starts from the cell the row before it
    // left. That is why the second "1e3" expects 2147483647 and not 20. A text that is not plain
    // digits gets the reason "0 or more"; digits beyond the largest int get the one that names the
    // limit.
    const struct {
        const char* Typed;
        const char* Why;  // "" when taken
        double Cell;
    } rows[] = {
        {"1e3", "장기=1e3 is not a whole number of 0 or more: the value stays", 20},
        {"2.5", "장기=2.5 is not a whole number of 0 or more: the value stays", 20},
        {"2.", "장기=2. is not a whole number of 0 or more: the value stays", 20},
        {"2147483648", "장기=2147483648 is not a whole number of 0 to 2147483647: the value stays", 20},
        {"99999999999", "장기=99999999999 is not a whole number of 0 to 2147483647: the value stays", 20},
        {"-3", "장기=-3 is not a whole number of 0 or more: the value stays", 20},
        {"0x1A", "장기=0x1A is not a whole number of 0 or more: the value stays", 20},
        {"12a", "장기=12a is not a whole number of 0 or more: the value stays", 20},
        {"2147483647", "", 2147483647},
        {"1e3", "장기=1e3 is not a whole number of 0 or more: the value stays", 2147483647},
        {"0", "", 0},
        {"60", "", 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Typed);
        TypeIntoCell(dlg.grdVars, dlg.mdVars->index(1, 1), QString::fromLatin1(row.Typed));
        EXPECT_EQ(dlg.mdVars->item(1, 1)->data(Qt::EditRole).toDouble(), row.Cell);
        // Every row checks the line, including those that are taken, so a reason left over from
        // the row before would fail here.
        EXPECT_EQ(RefusedLine(dlg).toStdString(), row.Why);
    }
    // The largest int is shown and edited as the whole number it is.
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(1, 1), QStringLiteral("2147483647"));
    const QModelIndex cell = dlg.mdVars->index(1, 1);
    dlg.grdVars->edit(cell);
    auto* edit = kivo::test::OpenEditor(dlg.grdVars);
    ASSERT_NE(edit, nullptr);
    // The cell's value is a double; shown with the usual six digits it would read 2.14748e+09,
    // which this cell would then refuse when the editor closes.
    EXPECT_EQ(edit->text(), QStringLiteral("2147483647"));
    // Committing the unchanged text has to leave the value as it is.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_EQ(f.Item.Vars()->Items(1)->AsInteger(), 2147483647);
}

TEST(SetupStrategy, CloseWithoutApplyChangesNothing)
{
    IndicatorFixture f;
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    // One edit in each part follows: a parameter, a base line's value and colour, and a plot's
    // legend. Each lives in the dialog until it is applied, and closing must drop them all.
    TypeIntoCell(dlg.grdVars, dlg.mdVars->index(0, 1), QStringLiteral("99"));
    TypeIntoCell(dlg.grdBases, dlg.mdBases->index(0, 1), QStringLiteral("3"));
    dlg.cbBaseColor->SetColor(clBlue);
    dlg.PlotPage()->TitleBox()->setChecked(false);
    QTest::mouseClick(dlg.btnClose, Qt::LeftButton);

    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Not even the type may change: the conversion to a double belongs to applying, not to opening
    // or closing the dialog.
    EXPECT_NE(f.Item.Vars()->Items(0)->ValueType(), TSetupValue::varDouble);
    EXPECT_EQ(f.Item.Vars()->Items(0)->AsInteger(), 5);
    EXPECT_EQ(f.Item.Bases()->Items(0)->Value(), 0.0);
    EXPECT_EQ(f.Item.Bases()->Items(0)->Color(), clBlack);
    EXPECT_TRUE(f.Item.Plots()->Items(0)->LegendType().testFlag(ltTitle));
    // No recalculation either, since the item was left as it was.
    EXPECT_EQ(f.Func.Resets, 0);
}

TEST(SetupStrategy, KindChangeSwitchesThePageAtOnceAndRenamesTheSeriesOnApply)
{
    IndicatorFixture f;
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    ASSERT_NE(qobject_cast<TfrmSetupLine*>(dlg.PlotPage()), nullptr);
    // Kind 0 is LINE. The cell holds the number, while the combo opened below shows the captions.
    EXPECT_EQ(dlg.mdPlots->item(0, 1)->data(Qt::DisplayRole).toInt(), 0);

    // The kind cell's combo, as the user drops it down and picks "캔들 차트".
    const QModelIndex cell = dlg.mdPlots->index(0, 1);
    dlg.grdPlots->setCurrentIndex(cell);
    dlg.grdPlots->edit(cell);
    auto* combo = kivo::test::OpenEditor<QComboBox>(dlg.grdPlots);
    ASSERT_NE(combo, nullptr);
    // One entry for each kind the dialog knows; the entry's position is the number kept in the
    // cell, so changing the order changes what a cell means.
    ASSERT_EQ(combo->count(), TfrmSetupStrategy::KindCount);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("캔들 차트"));
    EXPECT_EQ(combo->itemText(6), QStringLiteral("점 차트"));
    // This alone changes just the combo. Return then makes the delegate write 2 into the cell, and
    // that change switches the page.
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();

    ASSERT_NE(qobject_cast<TfrmSetupCandle*>(dlg.PlotPage()), nullptr);
    EXPECT_TRUE(dlg.PlotPage()->Control(u"EFFECT_TIME")->isVisibleTo(dlg.PlotPage()));
    // The page is already the candle one, but the item still has LINE until the button is pressed.
    EXPECT_EQ(f.Item.Plots()->Items(0)->SeriesName(), QStringLiteral("LINE"));
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_EQ(f.Item.Plots()->Items(0)->SeriesName(), QStringLiteral("CANDLE"));
    // The renamed plot must also have the settings of its new kind, as the candle page edits
    // EFFECT_KEEP.
    EXPECT_NE(f.Item.Plots()->Items(0)->PlotVars()->Find(u"EFFECT_KEEP"), nullptr);

    // A kind without a page ("상하 신호등") leaves the panel empty.
    dlg.mdPlots->item(0, 1)->setData(5, Qt::EditRole);
    EXPECT_EQ(dlg.PlotPage(), nullptr);
    EXPECT_EQ(dlg.WorkPlots()->Items(0)->SeriesName(), QStringLiteral("UDAREA"));
}

TEST(SetupStrategy, SecondOfTheBoxModesGivesModeOneAndTheTrimmedTitle)
{
    TSetupChartItem item;
    item.SetStrategy(QStringLiteral("가격 이동평균"));
    item.AddVar(QStringLiteral("기간1"), 5);
    item.AddPlot(QStringLiteral("MA1"), QStringLiteral("LINE"), 1);
    kivo::test::AddBoxModes(item);
    item.SetMode(0);
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&item);
    dlg.show();
    const QList<QAbstractButton*> modes = dlg.FModeGroup->buttons();
    ASSERT_EQ(modes.size(), 4);
    // The button shows the title with its trailing spaces as registered; they are cut off when the
    // title becomes the legend on apply.
    EXPECT_EQ(modes[1]->text(), QStringLiteral("박스1        "));
    EXPECT_TRUE(modes[0]->isChecked());
    // Choosing the mode is one step and applying it another; the item's mode and legend are read
    // after both.
    QTest::mouseClick(modes[1], Qt::LeftButton);
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_EQ(item.Mode(), 1);
    EXPECT_EQ(item.Legend(), QStringLiteral("박스1"));
}

TEST(SetupStrategy, ItemWithoutModesGetsModeZeroAndKeepsItsLegend)
{
    IndicatorFixture f;
    f.Item.SetLegend(QStringLiteral("그대로"));
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    // A button group without a checked button reports -1 as its id. Apply must turn that into mode
    // 0 instead of storing -1.
    EXPECT_TRUE(dlg.FModeGroup->buttons().isEmpty());
    dlg.Apply();
    EXPECT_EQ(f.Item.Mode(), 0);
    // With no mode chosen there is no title to take, so the legend set before must not be emptied.
    EXPECT_EQ(f.Item.Legend(), QStringLiteral("그대로"));
}

TEST(SetupStrategy, EditsOnTwoBaseLinesAreBothKept)
{
    IndicatorFixture f;
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();

    // The value is edited in the grid and the rest in the controls beside it. Both belong to the
    // current row, here the first line.
    TypeIntoCell(dlg.grdBases, dlg.mdBases->index(0, 1), QStringLiteral("5"));
    dlg.cbBaseColor->SetColor(clGreen);
    dlg.edBaseWidth->setValue(3);
    dlg.chkBaseValue->setChecked(true);

    // Typing here makes the second row current. The controls must be saved into the first line
    // before they are loaded with the second, or the green and the width of 3 would be lost.
    TypeIntoCell(dlg.grdBases, dlg.mdBases->index(1, 1), QStringLiteral("120"));
    EXPECT_EQ(dlg.cbBaseColor->Color(), clRed);  // the second line's own controls
    dlg.cbBaseInvert->SetColor(clBlue);
    dlg.cbBaseStyle->SetStyle(4);

    // Back on the first line its edits are still there.
    dlg.grdBases->setCurrentIndex(dlg.mdBases->index(0, 0));
    EXPECT_EQ(dlg.cbBaseColor->Color(), clGreen);
    EXPECT_EQ(dlg.edBaseWidth->value(), 3);
    // Leaves the second line current for the click, so the first line's edits must come from what
    // was kept and the second's from the controls on screen.
    dlg.grdBases->setCurrentIndex(dlg.mdBases->index(1, 0));

    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    const TSetupChartBaseLine* first = f.Item.Bases()->Find(u"기준");
    const TSetupChartBaseLine* second = f.Item.Bases()->Find(u"상단");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Value(), 5.0);
    EXPECT_EQ(first->Color(), clGreen);
    EXPECT_EQ(first->Width(), 3);
    EXPECT_TRUE(first->ValueVisible());
    EXPECT_EQ(second->Value(), 120.0);
    // Still its own red: the first line's green must not leak over when the controls change rows.
    EXPECT_EQ(second->Color(), clRed);
    EXPECT_EQ(second->InvertColor(), clBlue);
    EXPECT_EQ(second->Style(), 4);
    // Applying updates the two lines in place; it must not add copies of them.
    EXPECT_EQ(f.Item.Bases()->Count(), 2);
}

TEST(SetupStrategy, EditsOnAPlotPageNoLongerShownAreKept)
{
    IndicatorFixture f;
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    // Edits the page of the first plot, which is replaced as soon as another row becomes current.
    // PlotPage() is asked anew after each move for that reason; an old pointer would not be the
    // page on show.
    static_cast<ColorCombo*>(dlg.PlotPage()->Control(u"COLOR"))->SetColor(clPurple);
    dlg.PlotPage()->StrategyBox()->setChecked(true);

    // Changing the row has to save the old page into the working copy before the new page takes
    // its place.
    dlg.grdPlots->setCurrentIndex(dlg.mdPlots->index(1, 0));
    ASSERT_NE(qobject_cast<TfrmSetupArea*>(dlg.PlotPage()), nullptr);
    static_cast<QSpinBox*>(dlg.PlotPage()->Control(u"TRANSPARENT"))->setValue(40);

    // The tab going away and back keeps the shown page's edits as well.
    dlg.pgcSetup->setCurrentWidget(dlg.tabBases);
    dlg.pgcSetup->setCurrentWidget(dlg.tabPlots);
    EXPECT_EQ(static_cast<QSpinBox*>(dlg.PlotPage()->Control(u"TRANSPARENT"))->value(), 40);

    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    // The first plot's colour comes from a page closed before the click, the second plot's 40 from
    // the page still open.
    EXPECT_EQ(f.Item.Plots()->GetPlotVarInt(u"MACD", u"COLOR"), clPurple);
    EXPECT_TRUE(f.Item.Plots()->Find(u"MACD")->LegendType().testFlag(ltStrategy));
    EXPECT_EQ(f.Item.Plots()->GetPlotVarInt(u"신호", u"TRANSPARENT"), 40);
}

TEST(SetupStrategy, SubItemGivesCaptionAndItem)
{
    IndicatorFixture f;
    TSubChartItem sub;
    sub.SetStrategy(QStringLiteral("MACD 12,26"));
    sub.SetSetupItem(&f.Item);
    TfrmSetupStrategy dlg;
    dlg.SetSubItem(&sub);
    // The title comes from the sub item, "MACD 12,26", and not from the setup item, whose own name
    // gives "MACD" in the first test. The dialog need not be shown for that.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("MACD 12,26"));
    EXPECT_EQ(dlg.SetupItem(), &f.Item);
}

TEST(SetupStrategy, ExecuteIsModalAndFreesTheDialog)
{
    IndicatorFixture f;
    TSubChartItem sub;
    sub.SetStrategy(QStringLiteral("MACD"));
    sub.SetSetupItem(&f.Item);
    QPointer<QWidget> seen;
    // Set before Execute, which blocks until the dialog closes. The callback runs in the dialog's
    // event loop and has to close it, or the test would not go on.
    QTimer::singleShot(0, [&] {
        seen = QApplication::activeModalWidget();
        auto* dlg = qobject_cast<TfrmSetupStrategy*>(seen.data());
        ASSERT_NE(dlg, nullptr);
        dlg->Apply();
        dlg->btnClose->click();
    });
    // Rejected although something was applied: the result tells how the dialog was closed, so a
    // caller cannot learn from it whether the item changed.
    EXPECT_EQ(TfrmSetupStrategy::Execute(nullptr, &sub), QDialog::Rejected);
    EXPECT_TRUE(seen.isNull());  // freed on return
    // One recalculation from the Apply in the callback; closing adds none.
    EXPECT_EQ(f.Func.Resets, 1);
}

TEST(SetupStrategy, EmptyGridSaysThereIsNoData)
{
    TSetupChartItem item;
    item.SetStrategy(QStringLiteral("빈"));
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&item);
    dlg.show();
    QWidget* vp = dlg.grdVars->viewport();
    QImage img(vp->size(), QImage::Format_ARGB32);
    vp->render(&img);
    // A pixel near the corner stands for the background, as the message is drawn in the middle.
    const QRgb back = img.pixel(1, 1);
    int ink = 0;
    // Looks at the 16 rows around the middle of the viewport, where the message must be, and
    // counts the pixels that differ from the background. A blank grid gives 0 and fails the limit
    // of 20. The wording itself is not checked.
    for (int y = img.height() / 2 - 8; y < img.height() / 2 + 8; ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += img.pixel(x, y) != back;
    EXPECT_GT(ink, 20);
}
