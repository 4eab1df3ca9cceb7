// The chart assembled: pane group routing with recording functions, panes and
// their ranges, factory, drawing texts, chart updates and the view.

#include "support_ChartFixture.h"
#include "support_InteractionChart.h"

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartPointSeries.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::ChartFixture;
using test::kKey;
using test::kPrice;
using test::RecordingFunction;

// ---- execution routing

TEST(ChartGroupExecution, ReExecuteResetsOwnInstrumentOrTheReadersOfNamedFields)
{
    // The key, period and fields go to ReExecute and reads becomes the function's Reads. An empty
    // fields list asks for a full recalculation, which depends only on instrument, period and
    // step. A non-empty list reaches only functions that recorded one of those fields during their
    // last Reset.
    struct Case {
        const char* what;
        QString key;
        int period;
        QStringList fields;
        QStringList reads;
        int resets;
    };
    const QString other = QStringLiteral("1.F.201");
    // Field names are compared without regard to case, so "c" reaches a function that read "C".
    // Instrument and period must both match: the same key with period 2 resets nothing, and
    // neither does another instrument, even when the function reads a field of that name.
    const Case cases[] = {
        {"own, full", kKey, 1, {}, {}, 1},
        {"own key, other period, full", kKey, 2, {}, {QStringLiteral("C")}, 0},
        {"other instrument, full", other, 1, {}, {QStringLiteral("C")}, 0},
        {"own, field read", kKey, 1, {QStringLiteral("C")}, {QStringLiteral("C")}, 1},
        {"own, field read, other case", kKey, 1, {QStringLiteral("c")}, {QStringLiteral("C")}, 1},
        {"own, field not read", kKey, 1, {QStringLiteral("V")}, {QStringLiteral("C")}, 0},
        {"other instrument, field read there", other, 1, {QStringLiteral("C")}, {QStringLiteral("C")}, 0},
    };
    for (const Case& c : cases) {
        ChartFixture fx;
        TSubChartItem* sub = fx.add(QStringLiteral("심리선"));
        ASSERT_TRUE(sub) << c.what;
        RecordingFunction* f = ChartFixture::func(sub);
        // The item was added before Reads was filled, so nothing is recorded yet. The explicit
        // Reset makes the function fetch its fields, and clearing the log afterwards keeps that
        // Reset out of the count checked below.
        f->Reads = c.reads;
        f->Reset();
        f->Log.clear();
        fx.group()->ReExecute(c.key, c.period, 0, c.fields);
        EXPECT_EQ(f->Count(QStringLiteral("Reset")), c.resets) << c.what;
    }
}

TEST(ChartGroupExecution, LastUpdateExecutesTheLastBarOrAppendsIt)
{
    const QString other = QStringLiteral("1.F.201");
    // LastUpdate returns true when it appended at least one bar and false when it only ran the
    // last bar again or skipped the function. The expected log holds exactly the calls made, in
    // order, so an extra or repeated execution fails as well.
    struct Case {
        const char* what;
        QString key;
        QStringList fields;
        int index;  // the function's last executed bar, relative to the last bar (-100: none)
        QString executeKey;
        QStringList log;
        bool result;
        // Only one row passes a step other than 0. It still expects the last bar to run, because
        // for the chart's own instrument LastUpdate does not compare the step.
        int step = 0;
    };
    // An execution key is the instrument, period and step joined by dots: "1.F.201.1.0" is key
    // 1.F.201, period 1, step 0. The far store has 50 bars, so a function bound to it runs bar 49,
    // while one on the chart's own 100 bars runs bar 99.
    const Case cases[] = {
        {"own, last bar again", kKey, {}, 0, {}, {QStringLiteral("Execute 99")}, false},
        // The bar run last again (its closing tick may have come with the new bar), then the new ones.
        {"own, new bar", kKey, {}, -1, {}, {QStringLiteral("Execute 98"), QStringLiteral("LastAdd 99")}, true},
        {"own, three new bars after a quiet step", kKey, {}, -3, {},
         {QStringLiteral("Execute 96"), QStringLiteral("LastAdd 97"), QStringLiteral("LastAdd 98"),
          QStringLiteral("LastAdd 99")},
         true},
        // A function that ran no bar yet (its first update after an empty store) runs every bar.
        {"own, no bar run yet", kKey, {}, -100, {}, {}, true},
        {"own, another step (not compared)", kKey, {}, 0, {}, {QStringLiteral("Execute 99")}, false, 5},
        {"own, function of another instrument skipped", kKey, {}, 0, QStringLiteral("1.F.201.1.0"), {}, false},
        {"other instrument, its function", other, {QStringLiteral("C")}, 0, QStringLiteral("1.F.201.1.0"),
         {QStringLiteral("Execute 49")}, false},
        {"other instrument, not its function", other, {QStringLiteral("C")}, 0, {}, {}, false},
        {"own with fields, no execution key", kKey, {QStringLiteral("C")}, 0, {}, {}, false},
        {"unknown instrument", QStringLiteral("9.9.9"), {}, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        ChartFixture fx;
        TQuoteValue* far = fx.quote.Add(other, 1, 0);
        for (int i = 0; i < 50; ++i)
            far->AddOHLC(QStringLiteral("20240101"), QStringLiteral("00000000"), 1, 1, 1, 1, 1, 0, 0);
        RecordingFunction* f = ChartFixture::func(fx.add(QStringLiteral("심리선")));
        ASSERT_TRUE(f);
        // The key decides which store the function belongs to, so it has to be in place before
        // LastUpdate chooses the functions to run.
        f->SetExecuteKey(c.executeKey);
        QStringList log = c.log;
        // Clear makes the function forget the bars it ran, so LastUpdate must append bars 0 to 99
        // one after another. These hundred entries are built here instead of being written out in
        // the table.
        if (c.index == -100) {
            f->Clear();
            for (int i = 0; i < 100; ++i) log << QStringLiteral("LastAdd %1").arg(i);
        } else {
            // Running one bar by hand sets the last executed bar. An index of -3 runs bar 96, so
            // the update must run 96 again and then append 97, 98 and 99.
            f->Execute(99 + c.index);
        }
        // Drops the entries of the add and of the Execute above, leaving only what LastUpdate
        // itself causes.
        f->Log.clear();
        EXPECT_EQ(fx.group()->LastUpdate(c.key, 1, c.step, c.fields), c.result) << c.what;
        EXPECT_EQ(f->Log, log) << c.what;
    }
}

TEST(ChartGroupExecution, TickAfterAQuietMinuteRunsEveryBarItAdded)
{
    // No daily bars are made: this case works on a minute store of the same instrument, registered
    // under period 5 and step 1. The chart's period, step and value must be switched to it
    // together, since updates are matched by key, period and step.
    ChartFixture fx(0);
    TQuoteValue* m1 = fx.quote.Add(kKey, 5, 1);
    // Thirty one-minute bars from 09:00 to 09:29, which take indices 0 to 29.
    for (int i = 0; i < 30; ++i)
        m1->AddOHLC(QStringLiteral("20240102"), QTime(9, 0).addSecs(60 * i).toString(QStringLiteral("HHmmss")) + "00",
                    100, 101, 99, 100, 10, 0, 0);
    fx.chart->Prop()->SetPeriod(5);
    fx.chart->Prop()->SetStep(1);
    fx.chart->SetValue(m1);
    RecordingFunction* f = ChartFixture::func(fx.add(QStringLiteral("심리선")));
    ASSERT_TRUE(f);
    // The full update brings the function up to bar 29, so whatever runs after the log is cleared
    // comes from the tick alone.
    fx.chart->ChartUpdate(kKey, 5, 1, {});
    f->Log.clear();
    // Nothing traded from 09:29 to 09:33: the tick brings four bars.
    ASSERT_EQ(m1->UpdatePrice(QStringLiteral("20240102"), QStringLiteral("09330000"), 101, 500, 0, 0), 1);
    // The store fills the gap itself: 30 bars plus 09:30, 09:31, 09:32 and 09:33 make 34. The
    // chart has to run four new bars although it is told of one tick.
    ASSERT_EQ(m1->Count(), 34);
    fx.chart->ChartLastUpdate(kKey, 5, 1, {});
    // The chart also fits the value range after an update, which logs Find and Set entries. They
    // are filtered out because only the execution order matters here.
    QStringList runs;
    for (const QString& line : f->Log)
        if (line.startsWith(QStringLiteral("LastAdd")) || line.startsWith(QStringLiteral("Execute"))) runs << line;
    EXPECT_EQ(runs, (QStringList{"Execute 29", "LastAdd 30", "LastAdd 31", "LastAdd 32", "LastAdd 33"}));
    EXPECT_EQ(fx.chart->ChartBar()->ScrollMax(), 34);
}

// ---- panes

TEST(ChartGroupPanes, DeletingPanesKeepsCandleAndVolumeIndices)
{
    struct Case {
        const char* what;
        int deleted;  // pane index: 0 above the candle pane, 1 candle, 2 below
        int candle;
        int volume;
    };
    // Candle and volume start at 1 and 2. Deleting pane 0 shifts them to 0 and 1. Deleting the
    // candle pane leaves -1 for the candle and moves the volume to 1. Deleting pane 3, which lies
    // under both, changes neither.
    const Case cases[] = {{"above", 0, 0, 1}, {"candle pane", 1, -1, 1}, {"below", 3, 1, 2}};
    for (const Case& c : cases) {
        ChartFixture fx;
        ASSERT_TRUE(fx.add(QStringLiteral("심리선")));       // 0
        ASSERT_TRUE(fx.add(kPrice));                          // 1 candle
        ASSERT_TRUE(fx.add(QStringLiteral("거래량")));       // 2 volume
        ASSERT_TRUE(fx.add(QStringLiteral("TrendFollow")));  // 3
        ASSERT_EQ(fx.bands()->CandlePos(), 1);
        ASSERT_EQ(fx.bands()->VolumePos(), 2);
        // Panes and setup bands are parallel lists, so deleting a pane must take its band along.
        // Both counts fall from 4 to 3, and the stored positions are adjusted in the same step.
        fx.group()->DeleteItem(fx.group()->GetItem(c.deleted));
        EXPECT_EQ(fx.group()->Count(), 3) << c.what;
        EXPECT_EQ(fx.bands()->Count(), 3) << c.what;
        EXPECT_EQ(fx.bands()->CandlePos(), c.candle) << c.what;
        EXPECT_EQ(fx.bands()->VolumePos(), c.volume) << c.what;
    }
}

TEST(ChartGroupPanes, SingleItemAddedOnceAndSharedPanesByBandType)
{
    ChartFixture fx;
    // The price class is registered as single, so a second add returns null. The average is not
    // single and may be added repeatedly. Both averages belong to the candle pane and therefore
    // share the price's pane instead of opening new ones.
    TSubChartItem* price = fx.add(kPrice);
    ASSERT_TRUE(price);
    EXPECT_EQ(fx.add(kPrice), nullptr);
    TSubChartItem* ma = fx.add(QStringLiteral("MA"));
    TSubChartItem* ma2 = fx.add(QStringLiteral("MA"));
    ASSERT_TRUE(ma && ma2);
    EXPECT_EQ(ma->ChartItem(), price->ChartItem());
    EXPECT_EQ(fx.group()->Count(), 1);
    // One full calculation when added, one more as the pane takes it.
    EXPECT_EQ(ChartFixture::func(ma)->Count(QStringLiteral("Init")), 1);
    EXPECT_EQ(ChartFixture::func(ma)->Count(QStringLiteral("Reset")), 2);
    EXPECT_EQ(ma->Chart()->Title(), ma->SetupItem()->DespSection());
}

TEST(ChartGroupPanes, ClearSignalRemovesSignalsOfEveryPane)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    ASSERT_TRUE(fx.add(QStringLiteral("음포선"), ctSignal));
    // A second band holding a signal too.
    TChartItem* pane = fx.group()->Add(false);
    TChartSetupBand* band = fx.bands()->Add(false);
    pane->SetSetupBand(band);
    TSetupChartItem* sig = band->Add(fx.setup.GetSetupGroup(1)->Find(ctSignal, QStringLiteral("음포선")));
    ASSERT_TRUE(fx.chart->ChartFactory()->AddChart(pane, sig));
    // This pane comes after the one that holds only a signal. When that middle pane is removed the
    // later one moves down an index, so ClearSignal must cope with the list shrinking while it
    // walks through it.
    ASSERT_TRUE(fx.add(QStringLiteral("심리선")));
    ASSERT_EQ(fx.group()->Count(), 3);
    fx.group()->ClearSignal();
    EXPECT_EQ(fx.group()->Find(ctSignal), nullptr);
    EXPECT_EQ(fx.group()->Count(), 2);  // the pane that held only a signal went
    EXPECT_TRUE(fx.group()->Find(ctChart, kPrice));
}

TEST(ChartGroupPanes, DeleteByNameIsExactWhileFindIgnoresCase)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    TSubChartItem* ma = fx.add(QStringLiteral("MA"));
    // Find and DeleteSubItem differ on purpose in this check: "ma" finds the item but deletes
    // nothing, and only the exact "MA" removes it. Code that finds an item by typed text must pass
    // the item's own name on when deleting.
    EXPECT_EQ(fx.group()->Find(ctChart, QStringLiteral("ma")), ma);
    fx.group()->DeleteSubItem(ctChart, QStringLiteral("ma"));
    EXPECT_TRUE(fx.group()->Find(ctChart, QStringLiteral("MA")));
    fx.group()->DeleteSubItem(ctChart, QStringLiteral("MA"));
    EXPECT_EQ(fx.group()->Find(ctChart, QStringLiteral("MA")), nullptr);
}

TEST(ChartGroupPanes, DelStrategyHandlerMayChangeIndicatorsWhileAPaneGoes)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(QStringLiteral("심리선")));
    ASSERT_TRUE(fx.add(kPrice));
    ASSERT_TRUE(fx.add(QStringLiteral("MA")));
    // Deleting the candle pane fires the event for its entries while the pane is being taken
    // apart. The handler removes another entry of the same pane at that moment, so the deletion
    // must not rely on a count or pointer taken before the event.
    QStringList fired;
    fx.chart->SetOnDelStrategy([&](QObject*, TChartType, const QString& s, int) {
        fired << s;
        // Delete fires this same event again. Acting only on the first call keeps the handler from
        // calling itself without end.
        if (fired.size() == 1) fx.chart->Delete(ctChart, QStringLiteral("MA"));  // pulls an entry of the pane being deleted
    });
    fx.group()->DeleteItem(fx.group()->GetItem(1));
    EXPECT_TRUE(fired.contains(kPrice));
    EXPECT_EQ(fx.group()->Count(), 1);
    EXPECT_EQ(fx.bands()->CandlePos(), -1);
}

TEST(ChartGroupPanes, CloseButtonDeletesItsPaneAfterTheClick)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(QStringLiteral("심리선")));
    ASSERT_TRUE(fx.add(kPrice));
    TChartItem* pane = fx.group()->GetItem(0);
    // A QPointer turns null when its object is destroyed, so the last check can tell that the
    // button went with its pane without touching freed memory.
    QPointer<ChartAnnotationTool> button = pane->CloseButton();
    ASSERT_TRUE(button);
    fx.chart->RenderToImage();  // places the button
    const QRect r = button->Bounds();
    ASSERT_FALSE(r.isEmpty());
    // Press and release at the button's centre make a full click. The pane owns the button that is
    // handling the click, so deleting it at once would destroy an object still in use. The
    // deletion waits for the event loop, and the count stays 2 until processEvents runs.
    fx.chart->DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ChartShift{}, r.center().x(), r.center().y());
    fx.chart->DispatchMouse(ChartMouseKind::Up, ChartButton::Left, ChartShift{}, r.center().x(), r.center().y());
    EXPECT_EQ(fx.group()->Count(), 2);  // still there inside the click
    QCoreApplication::processEvents();
    EXPECT_EQ(fx.group()->Count(), 1);
    EXPECT_FALSE(button);
}

TEST(ChartGroupPanes, LoadingASetupFileLeavesNoPaneOnAFreedBand)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.inf"));
    fx.chart->Save(file);
    fx.chart->Load(file);
    // Loading replaces the bands the panes pointed to, so each pane must drop its pointer. Until
    // Reset builds the panes again they have no band, and range fitting and painting must both
    // work in that state.
    EXPECT_EQ(fx.group()->GetItem(0)->SetupBand(), nullptr);
    fx.group()->FindYMinMax();
    fx.chart->RenderToImage();
    fx.chart->Reset();
    ASSERT_EQ(fx.group()->Count(), 1);
    EXPECT_TRUE(fx.group()->GetItem(0)->SetupBand());
    EXPECT_TRUE(fx.group()->Find(ctChart, kPrice));
    // A file that does not exist leaves the settings as they are: the period is still 1.
    fx.chart->Load(dir.filePath(QStringLiteral("missing.inf")));
    EXPECT_EQ(fx.chart->Prop()->Period(), 1);
}

// ---- pane ranges

TEST(ChartItemRange, AxisRangeGivesBarRange)
{
    struct Case {
        double min, max;
        int start, end;
    };
    // The start is rounded up and the end down to whole bars, so 49.5 to 149.5 gives bars 50 to
    // 149. A negative start becomes 0. An axis lying wholly before the first bar, -3.5 to -2,
    // still gives the small range 0 to 1, never an end below the start.
    const Case cases[] = {{-0.5, 99.5, 0, 99}, {49.5, 149.5, 50, 149}, {-3.5, -2, 0, 1}, {1.5, 10.5, 2, 10}};
    ChartFixture fx;
    TSubChartItem* sub = fx.add(QStringLiteral("심리선"));
    for (const Case& c : cases) {
        fx.chart->BottomAxis()->SetMinMax(c.min, c.max);
        int s = 0, e = 0;
        sub->ChartItem()->ViewRange(s, e);
        EXPECT_EQ(s, c.start) << c.min;
        EXPECT_EQ(e, c.end) << c.max;
    }
}

TEST(ChartItemRange, OffsetsByPaneAndInversionAndCandleHighLow)
{
    ChartFixture fx;
    TSubChartItem* price = fx.add(kPrice);
    TSubChartItem* ma = fx.add(QStringLiteral("MA"));
    TSubChartItem* other = fx.add(QStringLiteral("심리선"));
    auto* pf = ChartFixture::func(price);
    auto* mf = ChartFixture::func(ma);
    auto* of = ChartFixture::func(other);
    // With HasRange set the recorder widens the range it is handed to Lo..Hi. The candle pane then
    // has to merge 90..110 from the price with 95..130 from the average, which makes 90..130.
    pf->HasRange = mf->HasRange = of->HasRange = true;
    pf->Lo = 90, pf->Hi = 110;
    mf->Lo = 95, mf->Hi = 130;
    of->Lo = -5, of->Hi = 5;
    fx.chart->BottomAxis()->SetMinMax(-0.5, 99.5);

    TChartItem* candle = price->ChartItem();
    ChartAxis* axis = candle->RightAxis();
    fx.group()->FindYMinMax();
    // The candle pane keeps more room at one end of the axis than at the other, 36 against 18. The
    // other pane uses 18 and 5. The offsets are extra space and leave the axis minimum and maximum
    // at the plain values.
    EXPECT_EQ(axis->MaximumOffset(), 36);
    EXPECT_EQ(axis->MinimumOffset(), 18);
    EXPECT_EQ(axis->Maximum(), 130);
    // SetYMinMax hands each function the merged range of its pane: the average is told 90 to 130,
    // not its own 95 to 130.
    EXPECT_EQ(mf->Log.last(), QStringLiteral("Set 90 130"));
    EXPECT_EQ(other->ChartItem()->RightAxis()->MaximumOffset(), 18);
    EXPECT_EQ(other->ChartItem()->RightAxis()->MinimumOffset(), 5);
    EXPECT_EQ(other->ChartItem()->RightAxis()->Minimum(), -5);

    // Inverting turns the axis over, so the two offsets change places to keep the larger room on
    // the same side of the drawing. Invert only sets the state; FindYMinMax has to run again
    // before the axis shows it.
    fx.group()->Invert();
    fx.group()->FindYMinMax();
    EXPECT_EQ(axis->MaximumOffset(), 18);
    EXPECT_EQ(axis->MinimumOffset(), 36);
    EXPECT_TRUE(fx.chart->Prop()->IsInvert());

    fx.chart->Prop()->SetCandleHighLow(true);
    fx.group()->FindYMinMax();
    EXPECT_EQ(axis->Maximum(), 110);  // the average above the highs does not widen it

    // Nothing in view: the range stays.
    pf->HasRange = mf->HasRange = false;
    // A recognisable range of 1 to 2 is set first. With no function reporting values, FindYMinMax
    // must return without touching it, as there is nothing to fit.
    axis->SetMinMax(1, 2);
    candle->FindYMinMax();
    EXPECT_EQ(axis->Maximum(), 2);
}

TEST(ChartItemPanes, TopPaneHasNoSeparatorAndNoPaneAbove)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    ASSERT_TRUE(fx.add(QStringLiteral("심리선")));
    TChartItem* top = fx.group()->GetItem(0);
    TChartItem* below = fx.group()->GetItem(1);
    EXPECT_EQ(top->BeforeItem(), nullptr);
    EXPECT_EQ(below->BeforeItem(), top);
    // The line belongs to the lower of two neighbouring panes. The top pane has the object too,
    // but it is switched off, so the active state and not the pointer tells whether a line is
    // drawn.
    ASSERT_TRUE(top->ColorLine() && below->ColorLine());
    EXPECT_FALSE(top->ColorLine()->Active());
    EXPECT_TRUE(below->ColorLine()->Active());
    EXPECT_EQ(below->ColorLine()->Pen().Color, fx.chart->Prop()->SeparateColor());
}

TEST(ChartItemPanes, MenuShowsStrategyAndTagsAndAMoveKeepsFunctionMenuAndSettings)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    TSubChartItem* sub = fx.add(QStringLiteral("심리선"));
    QMenu* menu = sub->Menu();
    ASSERT_TRUE(menu);
    // Sends the signal a real popup sends before it opens, so the entries are checked as a user
    // would see them.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("심리선 설정"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("삭제"));
    // The number in the action's data identifies the command, 1 for settings and 2 for delete. The
    // visible text carries the strategy name and cannot serve for that.
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 1);
    EXPECT_EQ(menu->actions()[1]->data().toInt(), 2);
    EXPECT_EQ(TSubChartItem::FromAction(menu->actions()[1]), sub);

    // These pointers turn null if a move destroys and rebuilds the objects. They prove below that
    // the function, its host series and its menu survive the change of pane.
    QPointer<ChartFunction> func = sub->Func();
    QPointer<ChartSeries> host = sub->Chart();
    QPointer<QMenu> keptMenu = menu;
    sub->SetupItem()->SetVar(QStringLiteral("기간"), 42);
    // From here on only the returned item is used, since the move may leave sub without meaning.
    // The setup entry is also reached through the result, because the entry in the new band holds
    // the settings.
    TSubChartItem* moved = fx.group()->MovChart(csCandle, sub->SetupItem());
    ASSERT_TRUE(moved);
    // The user's settings move with it.
    auto* period = static_cast<TSetupChartVar*>(moved->SetupItem()->Vars()->Find(u"기간"));
    ASSERT_TRUE(period);
    EXPECT_EQ(period->Value().Variant().toInt(), 42);
    EXPECT_EQ(moved->SetupItem()->BandType(), csCandle);
    // The setup entry, the chart item and the function refer to one another. After a move all
    // these links must lead to the new entry, or a later settings change would act on the old one.
    EXPECT_EQ(moved->SetupItem()->SubItem(), moved);
    EXPECT_EQ(static_cast<TObjectFunction*>(moved->Func())->SetupItem(), moved->SetupItem());
    EXPECT_EQ(fx.group()->Count(), 1);
    EXPECT_TRUE(func && host && keptMenu);
    EXPECT_EQ(moved->Func(), func.data());
    EXPECT_EQ(moved->Chart()->GetVertAxis(), moved->ChartItem()->RightAxis());
    // The menu is the same object as before, but its actions must now resolve to the moved item,
    // otherwise choosing delete would aim at the item of the old pane.
    EXPECT_EQ(TSubChartItem::FromAction(keptMenu->actions()[1]), moved);
}

TEST(ChartGroupPanes, FirstAddPutsNewPanesOnTop)
{
    ChartFixture fx;
    fx.chart->Prop()->SetFirstAdd(true);
    TSubChartItem* price = fx.add(kPrice);
    TSubChartItem* osc = fx.add(QStringLiteral("심리선"));
    ASSERT_TRUE(price && osc);
    EXPECT_EQ(fx.group()->GetItem(0), osc->ChartItem());
    // The oscillator's pane is at group index 0 while Pos reads 1, so Pos must not be used as an
    // index into the group.
    EXPECT_EQ(osc->ChartItem()->Pos(), 1);
    // The new pane goes in front of the candle pane, so the stored candle position has to move
    // from 0 to 1, and lookups by band type or setup entry still reach the price pane.
    EXPECT_EQ(fx.bands()->CandlePos(), 1);
    EXPECT_EQ(fx.group()->FindChartItem(csCandle), price->ChartItem());
    EXPECT_EQ(fx.group()->FindChartItem(price->SetupItem()), price->ChartItem());
}

TEST(ChartGroupPanes, MovingAveragesCopiedToAndFromTheProperties)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    TSubChartItem* ma1 = fx.add(QStringLiteral("MA"));
    TSubChartItem* ma2 = fx.add(QStringLiteral("MA"));
    ma2->SetupItem()->SetVar(QStringLiteral("기간"), 60);
    TSetupChartItems* list = fx.chart->Prop()->CurrentProp()->CandleMA();
    ASSERT_GE(list->Count(), 3);
    // Copies the averages on the chart into the property list in order: entry 0 stands for the
    // first, entry 1 for the second with its period of 60, and entry 2 is left inactive. Each used
    // entry also remembers its chart item, which the way back relies on.
    fx.group()->ChangeCandleMA();
    EXPECT_TRUE(list->GetItem(0)->Active());
    EXPECT_TRUE(list->GetItem(1)->Active());
    EXPECT_FALSE(list->GetItem(2)->Active());
    EXPECT_EQ(list->GetItem(1)->SubItem(), ma2);
    auto* copied = static_cast<TSetupChartVar*>(list->GetItem(1)->Vars()->Find(u"기간"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Value().Variant().toInt(), 60);

    // The first entry switched off, a third switched on: one goes, one comes.
    list->GetItem(0)->SetActive(false);
    list->GetItem(2)->SetActive(true);
    auto* f2 = ChartFixture::func(ma2);
    f2->Log.clear();
    // Watches the first average, which must be destroyed, not just hidden, once its entry is
    // switched off.
    QPointer<TSubChartItem> gone = ma1;
    // Applies the list to the chart: an inactive entry with an item loses it, an active entry with
    // an item is recalculated, and an active entry without one gets a new average. Two averages
    // minus one plus one leaves two.
    fx.group()->UpdateCandleMA();
    EXPECT_FALSE(gone);
    EXPECT_EQ(f2->Count(QStringLiteral("Reset")), 1);
    EXPECT_EQ(list->GetItem(2)->SubItem(), nullptr);  // the new one is not the entry's until copied back
    int mas = 0;
    // Adding the comparison result to the counter adds 1 for an average and 0 for anything else.
    fx.group()->ForEachFunction([&](TSubChartItem* sub, TObjectFunction*) { mas += sub->Strategy() == QStringLiteral("MA"); });
    EXPECT_EQ(mas, 2);
}

TEST(ChartGroupPanes, LegendsDrawnInOrderThenReversed)
{
    ChartFixture fx;
    QStringList log;
    TSubChartItem* price = fx.add(kPrice);
    TSubChartItem* ma = fx.add(QStringLiteral("MA"));
    ChartFixture::func(price)->DrawLog = &log;
    ChartFixture::func(price)->Name = QStringLiteral("P");
    ChartFixture::func(ma)->DrawLog = &log;
    ChartFixture::func(ma)->Name = QStringLiteral("M");
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    fx.chart->RenderToImage();
    ChartAxis* axis = price->ChartItem()->RightAxis();
    const int right = fx.chart->BottomAxis()->IEndPos();
    // The area the legends get is the pane's axis range, 3 pixels in at the top and 15 at the
    // bottom, from x = 58 to the end of the bottom axis.
    const QString box =
        QStringLiteral("%1 %2 %3 %4").arg(axis->IStartPos() + 3).arg(axis->IEndPos() - 15).arg(58).arg(right);
    // The recorder's Draw moves both x cursors by 10, yet the reverse pass logs 58 and the right
    // edge. The second pass therefore starts from the edges again and does not carry on from where
    // the first one stopped.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Draw P ") + box, QStringLiteral("Draw M ") + box,
                                QStringLiteral("Reverse M 58 %1").arg(right),
                                QStringLiteral("Reverse P 58 %1").arg(right)}));
}

TEST(ChartGroupPanes, SeriesOfALowerPaneStayInsideIt)
{
    ChartFixture fx;
    ASSERT_TRUE(fx.add(kPrice));
    TSubChartItem* osc = fx.add(QStringLiteral("심리선"));
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    // The function's own series, drawn for once (its line is hidden: it holds
    // no values), as a series of the pane that runs far out of it.
    ChartSeries* host = osc->Chart();
    // A pure lime, thick line makes the series' pixels easy to tell apart when they are counted by
    // exact colour.
    host->SetSeriesColor(clLime);
    host->Pen().Width = 3;
    host->Pen().Visible = true;
    host->Clear();
    for (int i = 0; i < 100; ++i) host->AddXY(i, i % 2 ? 1e6 : -1e6);  // far beyond the pane both ways
    // Set after the update, which would otherwise fit the axis to the data. Against a range of 0
    // to 10 the values of plus and minus a million leave the pane at both ends, so only clipping
    // can keep the line inside.
    osc->ChartItem()->RightAxis()->SetMinMax(0, 10);
    const QImage img = fx.chart->RenderToImage();
    ChartAxis* axis = osc->ChartItem()->RightAxis();
    // Two counts are needed: none above the pane shows that the line is clipped, and some from the
    // pane's top on shows that it was drawn at all.
    int above = 0, inside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == ColorToQColor(clLime).rgb()) (y < axis->IStartPos() ? above : inside)++;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(above, 0);
}

TEST(KivoChartUpdate, PartialUpdateRecalculatesOnlyTheReaders)
{
    ChartFixture fx;
    TSubChartItem* a = fx.add(QStringLiteral("심리선"));
    TSubChartItem* b = fx.add(QStringLiteral("TrendFollow"));
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    auto* fa = ChartFixture::func(a);
    auto* fb = ChartFixture::func(b);
    fa->Reads = QStringList{QStringLiteral("FOREIGN")};
    // Reads is consulted only in Reset, so this call is what makes the function count as a reader
    // of the field.
    fa->Reset();
    fa->Log.clear();
    fb->Log.clear();
    const int scrollPos = fx.chart->ChartBar()->ScrollPos();
    fx.chart->ChartUpdate(kKey, 1, 0, {QStringLiteral("FOREIGN")});
    EXPECT_EQ(fa->Count(QStringLiteral("Reset")), 1);
    // The reader is recalculated first and its pane fitted afterwards, so its last entry is a
    // range call. The other function's log stays empty, which means its pane was not even fitted.
    EXPECT_TRUE(fa->Log.last().startsWith(QStringLiteral("Set")) || fa->Log.last().startsWith(QStringLiteral("Find")));
    EXPECT_TRUE(fb->Log.isEmpty());
    // A partial update must not move the user's view, unlike a full one, which places the scroll
    // bar anew.
    EXPECT_EQ(fx.chart->ChartBar()->ScrollPos(), scrollPos);

    TQuoteValue* other = fx.quote.Add(QStringLiteral("1.F.102"), 1, 0);
    fx.chart->SetValue(other);
    // Giving the chart another store passes it on to the functions already present; they need not
    // be created again.
    EXPECT_EQ(fa->QuoteValue(), other);
    EXPECT_EQ(fb->QuoteValue(), other);
}

// The highest close of the bars lo..hi.
double MaxClose(const TQuoteValue* bars, int lo, int hi)
{
    // Starting from bar lo instead of zero keeps the result right for values below zero. The index
    // lo must exist in the store.
    double m = bars->Close()->GetValue(lo);
    for (int i = lo; i <= hi; ++i) m = std::max(m, bars->Close()->GetValue(i));
    return m;
}

TEST(ChartItemRange, EveryDrawnBarIsInsideItsPanesRange)
{
    // A spike on the rightmost bar drawn: at the end with an odd and an even
    // bar count, and with the view scrolled back.
    struct Case {
        const char* what;
        int bars;
        int scrollTo;  // 0: at the end
    };
    const Case cases[] = {{"odd count at the end", 121, 0}, {"even count at the end", 120, 0},
                          {"scrolled back", 121, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InteractionChart fx(c.bars);
        fx.slider.setValue(60);  // sixty bars in view
        // With sixty bars in view the last one is scrollTo + 59: scrolling to 30 shows bars 30 to
        // 89. At the end it is the last bar of the store, 120 for 121 bars and 119 for 120.
        const int right = c.scrollTo ? c.scrollTo + 59 : c.bars - 1;
        // The two spikes differ so that the panes can be told apart: the candles reach the high of
        // 5000, the volume plots the close times 10, which is 40000, and the third pane plots half
        // the close, 2000.
        fx.bars->High()->SetValue(right, 5000);
        fx.bars->Close()->SetValue(right, 4000);
        fx.chart->ChartUpdate(test::kKey, 1, 0, {});
        // A full update places the view itself, so zoom and scroll are set once more after it,
        // zoom first because the scroll range depends on the number of bars in view.
        fx.slider.setValue(60);
        if (c.scrollTo) fx.scroll.setValue(c.scrollTo);
        const ChartAxis* bottom = fx.chart->BottomAxis();
        ASSERT_LT(right, bottom->Maximum());
        // The axis has to end within one bar of the spike. Otherwise the spike would not be the
        // last bar drawn and the check would miss an error at the edge of the range.
        ASSERT_LE(bottom->Maximum(), right + 1) << "the spike's bar is the rightmost drawn";
        EXPECT_DOUBLE_EQ(fx.price->ChartItem()->RightAxis()->Maximum(), 5000);
        EXPECT_DOUBLE_EQ(fx.volume->ChartItem()->RightAxis()->Maximum(), 40000);
        EXPECT_DOUBLE_EQ(fx.simrido->ChartItem()->RightAxis()->Maximum(), 2000);
    }
}

TEST(ChartItemRange, EachLowerPaneFitsItsOwnValues)
{
    test::InteractionChart fx(200);
    fx.slider.setValue(50);
    fx.scroll.setValue(100);  // bars 100 ... 149 in view
    // The close of bar i is 101 + i, so the view runs from 201 to 250. The volume pane must then
    // span 2010 to 2500 and the third pane 100.5 to 125, each without regard to the bars out of
    // view.
    const double lo = fx.bars->Close()->GetValue(100), hi = MaxClose(fx.bars, 100, 149);
    const struct {
        TSubChartItem* sub;
        double factor;
    } panes[] = {{fx.volume, 10}, {fx.simrido, 0.5}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.sub->Strategy().toStdString());
        const ChartAxis* axis = p.sub->ChartItem()->RightAxis();
        EXPECT_DOUBLE_EQ(axis->Minimum(), lo * p.factor);
        EXPECT_DOUBLE_EQ(axis->Maximum(), hi * p.factor);
    }
}

// ---- factory

TEST(ChartFactory, RefusesWithoutCatalogueOrFunctionClass)
{
    ChartFixture fx;
    TChartItem* pane = fx.group()->Add(false);
    // This entry has a strategy name but was never registered, so it has no function class. The
    // factory must return null and leave the pane without a half-built item.
    TSetupChartItem loose;
    loose.SetStrategy(QStringLiteral("X"));
    EXPECT_EQ(fx.chart->ChartFactory()->AddChart(pane, &loose), nullptr);
    EXPECT_EQ(pane->SubChart()->Count(), 0);
    // Even a valid catalogue entry is refused once the factory has no catalogue.
    fx.chart->ChartFactory()->SetSetup(nullptr);
    TSetupChartItem* ma = fx.setup.GetSetupGroup(1)->Find(ctChart, QStringLiteral("MA"));
    EXPECT_EQ(fx.chart->ChartFactory()->AddChart(pane, ma), nullptr);
}

TEST(ChartFactory, SeriesClassOfAKindWord)
{
    const struct {
        const char* word;
        bool candle;
    } cases[] = {{"CANDLE", true}, {"LINE", false}, {"candle", false}, {"", false}, {"VOLUME", false}};
    ChartWidget chart;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const TSeriesClass cls = TChartFactory::StrToSeriesClass(QString::fromLatin1(c.word));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls, TChartFactory::StrToSeriesClass(QString::fromLatin1(c.candle ? "CANDLE" : "LINE")));
        std::unique_ptr<ChartSeries> made(cls->Create(&chart));
        ASSERT_TRUE(made);
        EXPECT_EQ(dynamic_cast<ChartCandleSeries*>(made.get()) != nullptr, c.candle);
        EXPECT_EQ(dynamic_cast<ChartLineSeries*>(made.get()) != nullptr, !c.candle);
    }
}

// ---- drawing texts

TEST(ChartDrawPointer, CandleGetPointerStyleOutlinesEachPointInItsColour)
{
    ChartFixture fx;
    ChartWidget plain;
    plain.resize(300, 200);
    auto* points = new ChartPointSeries(&plain);
    points->SetParentChart(&plain);
    points->AddXY(0, 1, QString(), clRed);
    points->AddXY(1, 2, QString(), clBlue);
    TChartDraw* draw = fx.chart->ChartDraw();
    // The call sets the series' pointer pen to the colour of the asked point as a side effect.
    // Going from point 1 to point 0 shows that the pen follows each call and does not keep an
    // earlier colour.
    for (int i : {1, 0}) {
        EXPECT_EQ(draw->CandleGetPointerStyle(points, i), ChartPointerStyle::Rectangle);
        EXPECT_EQ(points->PointerPen().Color, points->ValueColor(i));
    }
    EXPECT_EQ(draw->CandleGetPointerStyle(nullptr, 0), ChartPointerStyle::Rectangle);
    // As a series' handler: every pointer is outlined in its own colour, not
    // in the pointer pen's.
    points->SetPointerWidth(9);
    points->SetPointerHeight(9);
    points->PointerPen().Color = clBlack;
    // Counts the pixels in the point's own colour within its rectangle, grown by one pixel on each
    // side so that the outline is included.
    auto inColour = [&](int i) {
        const QImage frame = plain.RenderToImage();
        const QRect r = points->PointerRect(i).adjusted(-1, -1, 1, 1);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += frame.pixelColor(x, y) == ColorToQColor(points->ValueColor(i));
        return n;
    };
    // Measured with the black pen and no handler, this is the filled area alone. With the handler
    // the outline takes the same colour, so the count must rise for both points.
    const int outlined[2] = {inColour(0), inColour(1)};
    points->SetOnGetPointerStyle(
        [draw](ChartPointSeries* s, int i) { return draw->CandleGetPointerStyle(s, i); });
    for (int i : {0, 1}) EXPECT_GT(inColour(i), outlined[i]) << i;
}

TEST(ChartDrawText, ValueLabelsKeepTheSign)
{
    struct Case {
        QString text;
        bool pane;
        int digits;
        QString shown;
        double unit = 1;  // the multiplier the pane's legends take off
    };
    // The text is read as a number, divided by the unit and then shortened: 900,000 stays whole,
    // 1,500,000 becomes 1500K and 123,456,789 becomes 123M. With unit 100000, 516,500,000 is 5165,
    // too small to shorten. Text that is no number counts as 0, and a unit of 0 means no division.
    const Case cases[] = {
        {QStringLiteral("123,456,789"), false, 0, QStringLiteral("123M  ")},
        {QStringLiteral("1,500,000"), false, 0, QStringLiteral("1500K  ")},
        {QStringLiteral("900,000"), false, 2, QStringLiteral("900000.00  ")},
        {QStringLiteral("-2,000,000"), false, 0, QStringLiteral("-2000K  ")},
        {QStringLiteral("-2,000,000"), true, 0, QStringLiteral("-2000K  ")},
        {QStringLiteral("1,234"), true, 2, QStringLiteral("      1234  ")},
        {QStringLiteral("abc"), false, 1, QStringLiteral("0.0  ")},
        // In the legend's numbers, abbreviated as those would be.
        {QStringLiteral("516,500,000"), true, 0, QStringLiteral("      5165  "), 100000},
        {QStringLiteral("-500,000,000"), false, 2, QStringLiteral("-5000.00  "), 100000},
        {QStringLiteral("-50,000"), true, 0, QStringLiteral("      -0.5  "), 100000},
        {QStringLiteral("9,000,000,000,000"), true, 0, QStringLiteral("90M  "), 100000},
        {QStringLiteral("500,000,000"), true, 0, QStringLiteral("500M  "), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TChartDraw::VertLabelText(c.text, c.pane, c.digits, c.unit), c.shown) << c.text.toStdString();
}

TEST(ChartDrawText, BarWidthAndAlarmText)
{
    // The margins leave 600 - 55 - 55 = 490 pixels for a span of 49, which is 10 per bar, and the
    // result is one less, 9. A span of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(TChartDraw::BarWidth(600, 55, 55, 49), 9);
    EXPECT_EQ(TChartDraw::BarWidth(600, 55, 55, 0), 0);
    // Without a caption the label shows the alarm's hour and minute; a caption replaces the time.
    EXPECT_EQ(TChartDraw::AlarmLabelText(QString(), QStringLiteral("140000")), QStringLiteral("14:00"));
    EXPECT_EQ(TChartDraw::AlarmLabelText(QStringLiteral("점심"), QStringLiteral("140000")), QStringLiteral("점심"));

    ChartFixture fx;
    TSubChartItem* price = fx.add(kPrice);
    fx.chart->BottomAxis()->SetMinMax(0, 49);
    fx.chart->ChartDraw()->ChangeSize();
    // ChangeSize leaves the computed bar width in the chart's Tag and gives the candles a width
    // one smaller, 8 for a bar of 9.
    EXPECT_EQ(fx.chart->Tag(), 9);
    auto* candles = static_cast<test::RecordingPrice*>(ChartFixture::func(price))->Candles;
    EXPECT_EQ(candles->CandleWidth(), 8);
}

// ---- chart updates

TEST(KivoChartUpdate, FullUpdateSetsSliderAndScrollBar)
{
    struct Case {
        int bars;
        int trackMin, trackPos, scrollPos, page;
    };
    // With 500 bars and a view of 200 the scroll position is 500 - 200 = 300. With 10 bars the
    // whole history is in view: the page shrinks to 10, the position is 1, and the slider's
    // minimum drops from 20 to 1 so that 10 is a legal value.
    const Case cases[] = {{10, 1, 10, 1, 10}, {500, 20, 200, 300, 200}};
    for (const Case& c : cases) {
        ChartFixture fx(c.bars);
        fx.chart->Prop()->CurrentProp()->SetViewDefault(200);
        RecordingFunction* f = ChartFixture::func(fx.add(QStringLiteral("심리선")));
        f->Log.clear();
        fx.chart->ChartUpdate(kKey, 1, 0, {});
        TChartBar* bar = fx.chart->ChartBar();
        EXPECT_EQ(bar->TrackMin(), c.trackMin) << c.bars;
        EXPECT_EQ(bar->TrackMax(), c.bars) << c.bars;
        EXPECT_EQ(bar->TrackPosition(), c.trackPos) << c.bars;
        EXPECT_EQ(bar->ScrollMin(), 1);
        EXPECT_EQ(bar->ScrollMax(), c.bars);
        EXPECT_EQ(bar->ScrollPage(), c.page) << c.bars;
        EXPECT_EQ(bar->ScrollPos(), c.scrollPos) << c.bars;
        EXPECT_EQ(fx.scroll.value(), c.scrollPos) << c.bars;
        // The scroll bar's range ends one page before the last bar. For 10 bars that would be 0,
        // below the minimum of 1, hence the lower bound.
        EXPECT_EQ(fx.scroll.maximum(), std::max(1, c.bars - c.page)) << c.bars;
        // The short history narrows what is shown but must not overwrite the stored view of 200.
        EXPECT_EQ(fx.chart->Prop()->CurrentProp()->ViewDefault(), 200);
        EXPECT_EQ(f->Count(QStringLiteral("Reset")), 1);
        EXPECT_EQ(fx.chart->LastValue().Count, c.bars);
    }
}

// A history without bars (a new instrument not traded yet, a request that
// found nothing): every pane's value range is that of a chart that never had
// bars, not the prices of the history before.
TEST(KivoChartUpdate, AHistoryWithoutBarsLeavesNoValueRangeOfTheOneBefore)
{
    test::InteractionChart shown(121);
    // The highs reach 222 with 121 bars. Without a range clearly set by data, the comparison with
    // an empty chart would prove nothing.
    ASSERT_GT(shown.price->ChartItem()->RightAxis()->Maximum(), 200);
    shown.bars->Clear();
    shown.chart->SetValue(shown.bars);
    shown.chart->ChartUpdate(test::kKey, 1, 0, {});
    // A chart that never had bars supplies the expected ranges, so the test does not fix what the
    // default range is.
    test::InteractionChart never(0);
    for (const auto& [was, fresh] : {std::pair{shown.price, never.price}, std::pair{shown.volume, never.volume},
                                     std::pair{shown.simrido, never.simrido}}) {
        SCOPED_TRACE(was->Strategy().toStdString());
        const ChartAxis* axis = was->ChartItem()->RightAxis();
        EXPECT_EQ(axis->Minimum(), fresh->ChartItem()->RightAxis()->Minimum());
        EXPECT_EQ(axis->Maximum(), fresh->ChartItem()->RightAxis()->Maximum());
    }
}

TEST(KivoChartUpdate, CandleSkipSkipsARepeatButNotAVolumeChange)
{
    ChartFixture fx;
    fx.chart->Prop()->SetCandleSkip(true);
    RecordingFunction* f = ChartFixture::func(fx.add(QStringLiteral("심리선")));
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    f->Log.clear();
    // The first update after the full one has nothing new to execute but may still fit ranges, so
    // its log size is the base for the repeat that follows.
    fx.chart->ChartLastUpdate(kKey, 1, 0, {});
    const int once = int(f->Log.size());
    EXPECT_EQ(f->Count(QStringLiteral("Execute 99")), 0);  // the full update left nothing new
    fx.chart->ChartLastUpdate(kKey, 1, 0, {});
    EXPECT_EQ(int(f->Log.size()), once);  // not even a range fitting
    // Only the total volume changes while the prices stay the same. The skip must compare volume
    // too, or a trade at an unchanged price would be lost.
    fx.bars->Totvol()->SetValue(99, 5555);
    fx.chart->ChartLastUpdate(kKey, 1, 0, {});
    EXPECT_EQ(f->Count(QStringLiteral("Execute 99")), 1);
}

TEST(KivoChartUpdate, NewBarFollowedOnlyAtTheEnd)
{
    for (bool atEnd : {true, false}) {
        ChartFixture fx(500);
        fx.chart->Prop()->CurrentProp()->SetViewDefault(200);
        fx.add(QStringLiteral("심리선"));
        fx.chart->ChartUpdate(kKey, 1, 0, {});
        TChartBar* bar = fx.chart->ChartBar();
        // Bars 100 onward come into view, away from the newest bar, so the view must stay put when
        // a bar is added.
        if (!atEnd) fx.scroll.setValue(100);  // the user scrolls back
        const double min = fx.chart->BottomAxis()->Minimum();
        const double max = fx.chart->BottomAxis()->Maximum();
        fx.AddBars(1);
        fx.chart->ChartLastUpdate(kKey, 1, 0, {});
        // The ranges of scroll bar and slider grow in both cases; only the position depends on
        // where the user was. At the end it moves from 300 to 301, and the axis from 299.5..500 to
        // 300.5..501.
        EXPECT_EQ(bar->ScrollMax(), 501);
        EXPECT_EQ(bar->TrackMax(), 501);
        if (atEnd) {
            EXPECT_EQ(bar->ScrollPos(), 301);
            EXPECT_EQ(fx.chart->BottomAxis()->Maximum(), 501);
            EXPECT_EQ(fx.chart->BottomAxis()->Minimum(), 300.5);
        } else {
            EXPECT_EQ(bar->ScrollPos(), 100);
            EXPECT_EQ(fx.chart->BottomAxis()->Minimum(), min);
            EXPECT_EQ(fx.chart->BottomAxis()->Maximum(), max);
        }
    }
}

// A history as the host shows one: the store filled afresh, a full update.
void ShowHistory(ChartFixture& fx, int Bars)
{
    // AddBars derives dates and prices from the store's count, so clearing first makes the new
    // history start at 2024-01-01 again.
    fx.bars->Clear();
    fx.AddBars(Bars);
    fx.chart->SetValue(fx.bars);
    fx.chart->ChartUpdate(kKey, 1, 0, {});
}

// The next day's bar as the host adds it, then the chart told.
void NextDay(ChartFixture& fx)
{
    // The bar must be in the store before the chart is told, because the update compares the
    // functions with the store's last bar.
    fx.AddBars(1);
    fx.chart->ChartLastUpdate(kKey, 1, 0, {});
}

// A tick of the day as the host's feed brings it: the last bar's, or the
// first bar of a store without any.
void Tick(ChartFixture& fx)
{
    fx.bars->UpdatePrice(QStringLiteral("20240301"), QStringLiteral("10000000"), 150, 5000, 0, 0);
    fx.chart->ChartLastUpdate(kKey, 1, 0, {});
}

// VIEW_CNT of [PROP_1] in a saved layout.
QString SavedView(const QString& File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("no file");
    const QString text = QString::fromLatin1(f.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("[PROP_1]"));
    // The search starts at the section, so a VIEW_CNT of an earlier section is passed over. The 9
    // below is the length of "VIEW_CNT=", and trimming removes a carriage return at the end of the
    // line.
    const qsizetype key = text.indexOf(QStringLiteral("VIEW_CNT="), section);
    if (section < 0 || key < 0) return QStringLiteral("no VIEW_CNT");
    return text.mid(key + 9, text.indexOf(QLatin1Char('\n'), key) - key - 9).trimmed();
}

// A new listing's short history, or none, leaves the view the trader chose
// (120 bars) as it was: the next instrument shows 120 bars, and the layout
// saves them. The bars a short history has are all in view, the next day's
// bar among them; the first bar of a chart without history is drawn.
TEST(KivoChartUpdate, AShortHistoryLeavesTheTradersViewAsItWas)
{
    enum TThen { Nothing, ATick, TheNextDay };
    const struct {
        const char* Name;
        int Bars;
        TThen Then;
    } cases[] = {{"a listing of 50 days and the next day's bar", 50, TheNextDay},
                 {"a history of 3 bars", 3, Nothing},
                 {"a history of 3 bars and a tick", 3, ATick},
                 {"a history of 3 bars and the next day's bar", 3, TheNextDay},
                 {"no history, then the first bar", 0, TheNextDay},
                 {"no history, then the first tick", 0, ATick}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ChartFixture fx(0);
        fx.chart->Prop()->CurrentProp()->SetViewDefault(120);
        fx.add(kPrice);
        ShowHistory(fx, c.Bars);
        if (c.Then == ATick) Tick(fx);
        if (c.Then == TheNextDay) NextDay(fx);
        // The bars expected in view: 50 days and the next make 51, a tick on 3 bars leaves 3, and
        // a tick on an empty store creates the first bar, which gives 1.
        const int count = std::max(c.Bars + (c.Then == TheNextDay ? 1 : 0), c.Then == ATick ? 1 : 0);
        TChartBar* bar = fx.chart->ChartBar();
        // Every bar the history has is in view, the new one too.
        EXPECT_EQ(bar->TrackPosition(), count);
        // A short history starts at its left edge, half a bar before bar 0, and ends at the count.
        // Three bars give an axis from -0.5 to 3.
        EXPECT_EQ(fx.chart->BottomAxis()->Minimum(), -0.5);
        EXPECT_EQ(fx.chart->BottomAxis()->Maximum(), count);
        EXPECT_EQ(fx.chart->Prop()->CurrentProp()->ViewDefault(), 120);
        if (c.Then != Nothing) {
            // Drawn as a full update of the same bars draws them.
            ChartFixture full(0);
            full.chart->Prop()->CurrentProp()->SetViewDefault(120);
            full.add(kPrice);
            ShowHistory(full, c.Bars);
            if (c.Then == ATick) Tick(full);
            if (c.Then == TheNextDay) full.AddBars(1);
            full.chart->ChartUpdate(kKey, 1, 0, {});
            EXPECT_TRUE(fx.chart->RenderToImage() == full.chart->RenderToImage());
        }

        ShowHistory(fx, 250);
        EXPECT_EQ(bar->TrackPosition(), 120);
        EXPECT_EQ(bar->ScrollPage(), 120);
        // With 250 bars and the kept view of 120, the first bar shown is 250 - 120 = 130, so the
        // axis starts at 129.5. Had the short history replaced the view, fewer bars would show.
        EXPECT_EQ(fx.chart->BottomAxis()->Minimum(), 129.5);
        EXPECT_EQ(fx.chart->BottomAxis()->Maximum(), 250);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("CHART.INF"));
        ASSERT_TRUE(fx.chart->Save(file));
        EXPECT_EQ(SavedView(file), QStringLiteral("120"));
    }
    // The trader's own zoom is the view saved.
    ChartFixture fx(250);
    fx.chart->Prop()->CurrentProp()->SetViewDefault(120);
    fx.add(kPrice);
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    // Moving the slider is the trader's own choice and is stored as the view, unlike the narrowing
    // a short history causes. The next day's bar must leave it at 80.
    fx.slider.setValue(80);
    EXPECT_EQ(fx.chart->Prop()->CurrentProp()->ViewDefault(), 80);
    NextDay(fx);
    EXPECT_EQ(fx.chart->ChartBar()->TrackPosition(), 80);
    EXPECT_EQ(fx.chart->Prop()->CurrentProp()->ViewDefault(), 80);
}

TEST(KivoChartUpdate, AddAndDeleteFireStrategyEvents)
{
    ChartFixture fx;
    QStringList added, deleted;
    fx.chart->SetOnAddStrategy([&](QObject*, TChartType, const QString& s, int) { added << s; });
    fx.chart->SetOnDelStrategy([&](QObject*, TChartType, const QString& s, int) { deleted << s; });
    ASSERT_TRUE(fx.add(kPrice));
    EXPECT_EQ(fx.add(kPrice), nullptr);
    // Both adds of the price fired the event, though the second returned null. A handler must not
    // take the event as proof that something was added.
    EXPECT_EQ(added, (QStringList{kPrice, kPrice}));  // also when nothing was added
    EXPECT_EQ(fx.add(QStringLiteral("없음")), nullptr);
    // The delete event likewise fires for a name that is not on the chart.
    fx.chart->Delete(ctSignal, QStringLiteral("X"));
    EXPECT_EQ(deleted, QStringList{QStringLiteral("X")});
}

TEST(KivoChartUpdate, AssignedPropertiesAreCopiedIntoTheChartsOwn)
{
    ChartFixture fx;
    TChartSetupProp* own = fx.chart->Prop();
    TChartSetupProp other;
    other.SetCandleSkip(true);
    other.SetRightMargin(33);
    other.SetAlarmTime(2, QStringLiteral("101500"));
    other.SetIndexKey(QStringLiteral("1.F.301"));
    other.SetPeriod(5);
    fx.chart->SetProp(&other);
    // The chart keeps its own object and copies the values. The assigned one is a local here and
    // dies before the chart, so holding its address would leave the chart with a dangling pointer.
    EXPECT_EQ(fx.chart->Prop(), own);
    EXPECT_TRUE(own->CandleSkip());
    EXPECT_EQ(own->RightMargin(), 33);
    EXPECT_EQ(own->AlarmTime(2), QStringLiteral("101500"));
    EXPECT_EQ(own->IndexKey(), QStringLiteral("1.F.301"));
    EXPECT_EQ(own->Period(), 5);
}

TEST(KivoChartUpdate, ChartWithMarksDestroyedCleanly)
{
    ChartFixture fx;
    TSubChartItem* price = fx.add(kPrice);
    fx.add(QStringLiteral("음포선"), ctSignal);
    fx.add(QStringLiteral("심리선"));
    TSubChartItem* sig = fx.group()->Find(ctSignal, QStringLiteral("음포선"));
    ASSERT_TRUE(sig);
    // Signals share one series per pane, reached through this plot. It has to use the pane's right
    // axis for a mark's price to line up with the candles.
    TPlotItem* signal = price->ChartItem()->GetSignal();
    ASSERT_TRUE(signal && signal->ChartSeries());
    EXPECT_EQ(signal->ChartSeries()->GetVertAxis(), price->ChartItem()->RightAxis());
    auto* marks = dynamic_cast<TSignalSeries*>(signal->ChartSeries());
    ASSERT_TRUE(marks);
    // The two marks name different functions as their source, so the series holds pointers to more
    // than one object when the chart is destroyed.
    marks->Signal(sig->Func(), 50, 2, 97, QStringLiteral("음포선"), 1, QStringLiteral("B"));
    marks->Signal(price->Func(), 60, 1, 163, QStringLiteral("가격"), 0, QStringLiteral("S"));
    ASSERT_EQ(marks->Count(), 2);
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    const QImage frame = fx.chart->RenderToImage();
    EXPECT_EQ(fx.chart->ChartDraw()->ChartBmp().size(), frame.size());
    // Destroys the chart while the quote store, catalogue, slider and scroll bar still exist, with
    // marks placed and a frame painted. The order inside the chart is what is tested.
    fx.chart.reset();
}

// ---- chart bar

TEST(ChartBarZoom, ButtonsAndClamps)
{
    ChartFixture fx(3000);
    int views = 0, lastView = 0;
    fx.chart->SetOnChangeView([&](QObject*, int, int view) {
        ++views;
        lastView = view;
    });
    fx.chart->Prop()->CurrentProp()->SetViewDefault(200);
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    EXPECT_GT(views, 0);
    EXPECT_EQ(lastView, 200);
    TChartBar* bar = fx.chart->ChartBar();
    struct Step {
        int from, tag, max, to;
    };
    // Tag 5 multiplies the view by 0.7 (200 to 140 to 98) and tag 6 divides by it (140 to 200).
    // Tag 7 switches between all bars and the former view. The result stays within 20 and 2000: 25
    // times 0.7 would be 17.5 and gives 20, and 1990 enlarged gives 2000.
    const Step steps[] = {{200, 5, 3000, 140}, {140, 5, 3000, 98}, {140, 6, 3000, 200}, {1990, 6, 2000, 2000},
                          {150, 7, 800, 800},   {800, 7, 800, 150}, {25, 5, 3000, 20}};
    for (const Step& s : steps) {
        bar->SetTrackMax(s.max);
        // The second press of tag 7 must find the state the first one left. Setting the position
        // again would spoil the remembered 150, so that step skips it.
        if (s.tag != 7 || s.from != 800) bar->SetTrackPosition(s.from);
        bar->ButtonClick(s.tag);
        EXPECT_EQ(bar->TrackPosition(), s.to) << s.from << " tag " << s.tag;
    }
    bar->SetTrackMax(3000);
    fx.slider.setValue(2500);  // as the user drags it
    // Dragging obeys the same upper limit of 2000 as the buttons, even though the slider's range
    // goes to 3000.
    EXPECT_EQ(bar->TrackPosition(), 2000);
    EXPECT_EQ(bar->ScrollPage(), 2000);

    ChartFixture few(12);
    few.chart->ChartUpdate(kKey, 1, 0, {});
    // Lowers the minimum so that the slider can reach 5 at all. A history of 12 bars is under the
    // smallest view of 20, so the bar goes back to showing all 12.
    few.chart->ChartBar()->SetTrackMin(1);
    few.slider.setValue(5);
    EXPECT_EQ(few.chart->ChartBar()->TrackPosition(), 12);
}

TEST(ChartBarScroll, ScrollHandlerAndAutoScroll)
{
    ChartFixture fx(500);
    fx.chart->Prop()->CurrentProp()->SetViewDefault(200);
    fx.chart->ChartUpdate(kKey, 1, 0, {});
    TChartBar* bar = fx.chart->ChartBar();
    fx.scroll.setValue(100);
    EXPECT_EQ(bar->ScrollPos(), 100);
    EXPECT_EQ(fx.chart->BottomAxis()->Minimum(), 99.5);
    EXPECT_EQ(fx.chart->BottomAxis()->Maximum(), 299.5);
    int pos = 450;  // a page beyond the end
    // The position is passed by reference and corrected in place: with 500 bars and 200 in view
    // the last valid position is 300, so 450 comes back as 300.
    bar->OnScrolChange(pos);
    EXPECT_EQ(pos, 300);
    EXPECT_EQ(fx.chart->BottomAxis()->Maximum(), 500);

    bar->SetScrollPos(298);
    bar->SetMoveDirect(1);
    bar->Move();
    EXPECT_TRUE(bar->MoveTimer()->isActive());
    // The ticks are called by hand, so the test need not wait for the timer. Two steps go from 298
    // to 300, and the third finds the end, stops the timer and leaves the position alone. The left
    // end at 1 works the same way.
    bar->MoveTick();
    bar->MoveTick();
    EXPECT_EQ(bar->ScrollPos(), 300);
    bar->MoveTick();
    EXPECT_FALSE(bar->MoveTimer()->isActive());
    EXPECT_EQ(bar->ScrollPos(), 300);
    bar->SetScrollPos(2);
    bar->SetMoveDirect(-1);
    bar->Move();
    bar->MoveTick();
    EXPECT_EQ(bar->ScrollPos(), 1);
    bar->MoveTick();
    EXPECT_FALSE(bar->MoveTimer()->isActive());

    // A chart without a scroll bar has nothing to move, so the timer must not start.
    TKivoChart lone;
    lone.ChartBar()->Move();
    EXPECT_FALSE(lone.ChartBar()->MoveTimer()->isActive());
}

TEST(ChartBarLabels, MinuteChartOfTwoDays)
{
    ChartFixture fx(0);
    TQuoteValue* m1 = fx.quote.Add(kKey, 5, 1);
    // Both ends count, so 9:00 to 15:30 gives 391 bars a day, and the second day starts at bar
    // 391.
    for (const QString& day : {QStringLiteral("20240102"), QStringLiteral("20240103")})
        for (QTime t(9, 0); t <= QTime(15, 30); t = t.addSecs(60))
            m1->AddOHLC(day, t.toString(QStringLiteral("HHmmss")) + QStringLiteral("00"), 1, 1, 1, 1, 1, 0, 0);
    fx.chart->SetValue(m1);
    fx.chart->Prop()->SetPeriod(5);
    fx.chart->Prop()->SetStep(1);
    TChartBar* bar = fx.chart->ChartBar();
    bar->SetTrackPosition(100);
    bar->ChangeBottomAxis();
    QStringList texts;
    for (const auto& l : fx.chart->BottomAxis()->CustomLabels()) texts << l.Text;
    // The first bar of a day shows the date in place of its hour, and 15 o'clock gets no label.
    EXPECT_EQ(texts, (QStringList{"1/2", "10", "11", "12", "13", "14", "1/3", "10", "11", "12", "13", "14"}));
    // Labels sit on the left edge of their bar, half a bar before its index.
    EXPECT_EQ(fx.chart->BottomAxis()->CustomLabels()[6].Value, 391 - 0.5);
    bar->SetTrackPosition(400);
    bar->ChangeBottomAxis();
    EXPECT_EQ(bar->LabelKind(), 52);
    EXPECT_EQ(TChartBar::ChooseLabelKind(6, 61, 800, 0), 52);
}

QStringList Labels(const ChartAxis* axis)
{
    QStringList out;
    // Position and text go into one string, so a label at the wrong bar fails the comparison as
    // well as a wrong text.
    for (const auto& l : axis->CustomLabels()) out << QStringLiteral("%1:%2").arg(l.Value).arg(l.Text);
    return out;
}

// Bar k of a label case: one-minute bars from 14:00 of the day before today
// into today, or days from 2023-11-20.
void LabelBar(int period, const QString& today, int k, QString& date, QString& time)
{
    if (period == 1) {
        date = QDate(2023, 11, 20).addDays(k).toString(QStringLiteral("yyyyMMdd"));
        time = QStringLiteral("00000000");
        return;
    }
    const QDate day = QDate::fromString(today, QStringLiteral("yyyyMMdd"));
    // 14:00 to 15:30 is 91 bars, k = 0 to 90. Bar 91 is 9:00 of today, which puts the change of
    // day inside the range the tests add bar by bar.
    const bool first = k < 91;  // 14:00 ... 15:30
    date = (first ? day.addDays(-1) : day).toString(QStringLiteral("yyyyMMdd"));
    time = (first ? QTime(14, 0).addSecs(60 * k) : QTime(9, 0).addSecs(60 * (k - 91))).toString(QStringLiteral("HHmmss")) +
           QStringLiteral("00");
}

void PrepareLabels(ChartFixture& fx, TQuoteValue* store, int period, int step, int bars)
{
    // The date comes from the chart's own notion of today, so the minute bars always run into the
    // day for which the alarm counts.
    const QString today = fx.chart->Prop()->Today();
    for (int k = 0; k < bars; ++k) {
        QString date, time;
        LabelBar(period, today, k, date, time);
        store->AddOHLC(date, time, 1, 1, 1, 1, 1, 0, 0);
    }
    fx.chart->Prop()->SetPeriod(period);
    fx.chart->Prop()->SetStep(step);
    fx.chart->Prop()->SetAlarmCheck(1, true);
    // The alarm at 9:05 falls on bar 91 + 5 = 96. That is after the first 80 bars, so the live
    // chart must add its label while bars arrive.
    fx.chart->Prop()->SetAlarmTime(1, QStringLiteral("090500"));
    fx.chart->SetValue(store);
    fx.add(kPrice);  // a chart shows at least its price
}

TEST(ChartBarLabels, NewBarsGiveTheLabelsOfAFreshBuild)
{
    const struct {
        const char* what;
        int period, step, view;
    } cases[] = {{"minutes into today with an alarm", 5, 1, 150}, {"days over months", 1, 0, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartFixture live(0);
        TQuoteValue* store = live.quote.Add(kKey, c.period, c.step);
        PrepareLabels(live, store, c.period, c.step, 80);
        live.chart->Prop()->CurrentProp()->SetViewDefault(c.view);
        live.chart->ChartUpdate(kKey, c.period, c.step, {});
        const QString today = live.chart->Prop()->Today();
        // Bars 80 to 129 arrive singly. On the minute chart they pass into today at bar 91; on the
        // daily chart they pass into March at bar 102.
        for (int k = 80; k < 130; ++k) {
            QString date, time;
            LabelBar(c.period, today, k, date, time);
            store->AddOHLC(date, time, 1, 1, 1, 1, 1, 0, 0);
            live.chart->ChartLastUpdate(kKey, c.period, c.step, {});
            // Building a fresh chart for each bar would be slow, so only each eighth bar and the
            // last are compared. Bar 96, where the alarm falls, is one of them.
            if (k % 8 != 0 && k != 129) continue;
            ChartFixture fresh(0);
            PrepareLabels(fresh, fresh.quote.Add(kKey, c.period, c.step), c.period, c.step, k + 1);
            // The choice of labels depends on how many bars are in view, so the fresh chart takes
            // over the live chart's view before its labels are built.
            fresh.chart->ChartBar()->SetTrackPosition(live.chart->ChartBar()->TrackPosition());
            fresh.chart->ChartBar()->ChangeBottomAxis();
            EXPECT_EQ(Labels(live.chart->BottomAxis()), Labels(fresh.chart->BottomAxis())) << k;
        }
        const QStringList all = Labels(live.chart->BottomAxis());
        // The alarm label must appear once: updating bar by bar must neither miss it nor add it
        // again with each later bar.
        if (c.period == 5) EXPECT_EQ(all.filter(QStringLiteral("경보1")).size(), 1) << all.join(u',').toStdString();
    }
}

TEST(ChartBarLabels, DailyMinuteAndAlarmSequences)
{
    ChartFixture fx(0);
    TChartBar* bar = fx.chart->ChartBar();
    // Daily, November 2023 to February 2024.
    for (QDate d(2023, 11, 1); d <= QDate(2024, 2, 29); d = d.addDays(1))
        fx.bars->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), 1, 1, 1, 1, 1, 0, 0);
    bar->SetTrackPosition(200);
    bar->ChangeBottomAxis();
    EXPECT_EQ(bar->LabelKind(), 11);
    // The months start at bars 0, 30, 61 and 92, each label half a bar before. The year is written
    // on the first label and again when it changes in January.
    EXPECT_EQ(Labels(fx.chart->BottomAxis()),
              (QStringList{"-0.5:2023/11", "29.5:12", "60.5:2024/1", "91.5:2"}));

    // Fifteen-minute bars of one day from 9 o'clock.
    TQuoteValue* m15 = fx.quote.Add(kKey, 5, 15);
    for (int i = 0; i < 12; ++i) {
        const QTime t = QTime(9, 0).addSecs(i * 900);
        m15->AddOHLC(QStringLiteral("20240102"), t.toString(QStringLiteral("HHmmss")) + QStringLiteral("00"), 1, 1, 1,
                     1, 1, 0, 0);
    }
    fx.chart->SetValue(m15);
    fx.chart->Prop()->SetPeriod(5);
    fx.chart->Prop()->SetStep(15);
    bar->SetTrackPosition(100);
    bar->ChangeBottomAxis();
    EXPECT_EQ(bar->LabelKind(), 51);
    // Twelve bars run from 9:00 to 11:45. Bar 8 is 11:00, which gives 7.5; 10:00 at bar 4 gets no
    // label at this spacing.
    EXPECT_EQ(Labels(fx.chart->BottomAxis()), (QStringList{"-0.5:1/2", "7.5:11"}));

    // One-minute bars over 13:58 ... 14:03 of today with alarm 1 at 14:00:00.
    TQuoteValue* m1 = fx.quote.Add(kKey, 5, 1);
    const QString today = fx.chart->Prop()->Today();
    for (int i = 0; i < 6; ++i)
        m1->AddOHLC(today, QTime(13, 58).addSecs(60 * i).toString(QStringLiteral("HHmmss")) + QStringLiteral("01"),
                    1, 1, 1, 1, 1, 0, 0);
    fx.chart->SetValue(m1);
    fx.chart->Prop()->SetStep(1);
    fx.chart->Prop()->SetAlarmCheck(1, true);
    // The bars carry one second past the minute, so none matches 14:00:00 exactly. The alarm goes
    // to the first bar at or after its time, 14:00:01 at bar 2, and its label to 1.5.
    fx.chart->Prop()->SetAlarmTime(1, QStringLiteral("140000"));
    bar->ChangeBottomAxis();
    const QStringList labels = Labels(fx.chart->BottomAxis());
    EXPECT_EQ(labels.count(QStringLiteral("1.5:경보1")), 1) << labels.join(u',').toStdString();
    EXPECT_FALSE(labels.join(u',').contains(QStringLiteral(":14")));  // the alarm took the hour's place
}

}  // namespace
}  // namespace kivo
