/*
 * Sets up a complete chart around one bar store, draws it offscreen and counts pixels by colour,
 * and feeds net-trading records to functions that depend on them. The chart works on a quote
 * store, setup and scroll controls that the same object holds, so these must outlive it. The
 * net-trading check replays records tick by tick and compares the incremental result with a full
 * calculation after each tick.
 */
#include "support_house_chart.h"

#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseFunction.h"
#include "platform/chart/ChartWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QResizeEvent>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {

namespace {

// The catalogue warns once per period that the properties name averages of
// classes it has not loaded; nothing a test reads.
QtMessageHandler previousHandler = nullptr;

void QuietAboutAverages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtWarningMsg && Text.startsWith(QStringLiteral("TChartSetupPropItem:")))
        return;
    if (previousHandler)
        previousHandler(Type, Context, Text);
}

// The records all carry this one date, so only Time tells them apart.
const QString kNetDate = QStringLiteral("20240129");

QStringList NetFieldNames()
{
    // The order is tied to the value lists {F, I, P} in AppendNet and UpdateNet; change all three
    // together.
    return {QStringLiteral("TFV"), QStringLiteral("TIV"), QStringLiteral("TPV")};
}

// The close of the last bar of the day before the last bar's day (the
// previous bar's close on a daily chart), 0 when all the bars are of one day.
double PreviousClose(const std::vector<HarnessBar>& Bars)
{
    // Walks back from the newest bar to the first one with another date. With no bars the body is
    // not entered, so back() is not called on an empty vector.
    for (auto b = Bars.rbegin(); b != Bars.rend(); ++b)
        if (b->Date != Bars.back().Date)
            return b->C;
    return 0;
}

}  // namespace

THouseChart::THouseChart(const std::vector<HarnessBar>& Bars, int Period, int Step, QSize Size)
    : FPeriod(Period), FStep(Step)
{
    // The key, period and step given here must equal those set on the chart's Prop below and
    // passed by Update.
    FStore = FQuote.Add(Key, Period, Step);
    FStore->Group()->SetFloat(0);
    LoadBars(*FStore, Bars);
    // As the feed gives it: the price label's change is against it, and
    // without it the change read the whole price.
    FStore->Group()->SetPrePrice(PreviousClose(Bars));
    // The filter is in place only while the chart is constructed; the handler found before it is
    // put back at once.
    previousHandler = qInstallMessageHandler(QuietAboutAverages);
    FChart = std::make_unique<TKivoChart>();
    qInstallMessageHandler(previousHandler);
    ChartFont font = FChart->Font();
    font.Font = QFont(QStringLiteral("NanumGothic"), 8);
    FChart->Font() = font;
    FChart->resize(Size);
    FChart->Prop()->SetIndexKey(Key);
    FChart->Prop()->SetPeriod(Period);
    FChart->Prop()->SetStep(Step);
    FChart->Prop()->SetFirstAdd(false);
    FChart->SetQuote(&FQuote);
    FChart->SetSetup(&FSetup);
    FChart->SetValue(FStore);
    FChart->ChartBar()->SetTrack(&FSlider);
    FChart->ChartBar()->SetScrol(&FScroll);
    FChart->Loaded();
    // Asks for a view of all the bars, and at least 1 when there are none.
    FChart->Prop()->CurrentProp()->SetViewDefault(std::max(1, int(Bars.size())));
    Add(u"가격");
}

THouseChart::~THouseChart()
{
    // The chart holds pointers to the quote store, setup, slider and scroll bar, so it goes first,
    // while they still exist.
    FChart.reset();
}

TSubChartItem* THouseChart::Add(QStringView Strategy, TChartType Type)
{
    return FChart->Add(Type, Strategy.toString());
}

void THouseChart::Update()
{
    FChart->ChartUpdate(Key, FPeriod, FStep, {});
}

QImage THouseChart::Render(const QString& Name)
{
    const QImage image = FChart->RenderToImage();
    if (!Name.isEmpty()) {
        const QString dir = QStringLiteral(KIVO_PNG_DIR);
        // QImage::save does not create folders, so the path has to exist before the save.
        QDir().mkpath(dir);
        image.save(dir + QStringLiteral("/house_") + Name + QStringLiteral(".png"));
    }
    return image;
}

void AddLevelsAndAverages(THouseChart& Chart)
{
    for (const char16_t* level : {u"HIGHLOW", u"2N", u"FORECASTING"})
        EXPECT_NE(Chart.Add(level), nullptr);
    for (const int period : {5, 20, 60}) {
        TSubChartItem* ma = Chart.Add(u"MA");
        EXPECT_NE(ma, nullptr);
        // EXPECT_NE records a failure but lets the function run on, so a null item must be skipped
        // here.
        if (!ma)
            continue;
        ma->SetupItem()->SetVar(QStringLiteral("PERIOD"), period);
        ma->SetupItem()->SetVar(QStringLiteral("TC"), period == 20);
    }
}

void ResizeAsAWindow(TKivoChart& Chart, QSize Size)
{
    // Built before the resize, because it takes the old size from the chart. Qt holds back the
    // resize event of a widget that is not shown, hence the explicit send.
    QResizeEvent resized(Size, Chart.size());
    Chart.resize(Size);
    QCoreApplication::sendEvent(&Chart, &resized);
}

bool HasColour(const QImage& Image, const QRect& Rect, TColor Colour, int Tolerance)
{
    return CountColour(Image, Rect, Colour, Tolerance) > 0;
}

int CountColour(const QImage& Image, const QRect& Rect, TColor Colour, int Tolerance)
{
    const QColor want = ColorToQColor(Colour);
    // Clipping keeps pixelColor within the image; a rectangle wholly outside it gives 0.
    const QRect r = Rect.intersected(Image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            // Each channel is compared by itself and strictly: with a tolerance of 40 a difference
            // of 39 counts and 40 does not, and a tolerance of 0 matches nothing.
            n += std::abs(c.red() - want.red()) < Tolerance && std::abs(c.green() - want.green()) < Tolerance &&
                 std::abs(c.blue() - want.blue()) < Tolerance;
        }
    return n;
}

// ---- net-trading stores

std::vector<TNetRecord> NetRecords(int Count, unsigned Seed, int Minutes)
{
    std::vector<TNetRecord> out;
    // The three walks take consecutive seeds, so the values move differently but repeat from run
    // to run.
    const std::vector<double> f = Wiggle(WalkPath(500, Count, 0.0, Seed), 40, 17);
    const std::vector<double> p = Wiggle(WalkPath(500, Count, 0.0, Seed + 1), 40, 23);
    const std::vector<double> i = Wiggle(WalkPath(500, Count, 0.0, Seed + 2), 30, 11);
    for (int k = 0; k < Count; ++k) {
        // Record 13 at 5 minutes is 540 + 65 = 605, written "10050000". Hours do not wrap: record
        // 179 is 23:55, and the next would read 24.
        const int minutes = 9 * 60 + Minutes * k;
        TNetRecord r;
        r.Time = QStringLiteral("%1%2%3").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10,
                                                                                          QLatin1Char('0')).arg(QStringLiteral("0000"));
        // Around 0, both signs.
        r.F = std::round(f[size_t(k)] - 500);
        r.I = std::round(i[size_t(k)] - 500);
        r.P = std::round(p[size_t(k)] - 500);
        out.push_back(r);
    }
    return out;
}

void AppendNet(TKivoChartQuote& Quote, const QString& Key, const TNetRecord& Record)
{
    Quote.Add(Key, 0, 0)->AddValue(kNetDate, Record.Time, NetFieldNames(), {Record.F, Record.I, Record.P});
}

void UpdateNet(TKivoChartQuote& Quote, const QString& Key, const TNetRecord& Record)
{
    Quote.Add(Key, 0, 0)->UpdateValue(kNetDate, Record.Time, NetFieldNames(), {Record.F, Record.I, Record.P});
}

// Three functions are compared: live takes the ticks without ever being reset, twin is reset after
// each tick, and fresh is built anew from the records so far. The return value names the first
// difference found.
QString CheckNetTickEqualsFull(TFunctionClass Class, const QString& Key, const std::vector<TNetRecord>& Records,
                               const TSignalOptions& Options)
{
    TSignalEnv live(Class, {}, Options);
    TSignalEnv twin(Class, {}, Options);
    // Without an execute key the class is reported at once, before anything is fed.
    if (live.Func().ExecuteKey().isEmpty())
        return QStringLiteral("no execute key");
    std::vector<TNetRecord> seen;
    for (int r = 0; r < int(Records.size()); ++r) {
        // The record opens on the values before, moves, and settles on its own.
        const TNetRecord& final = Records[size_t(r)];
        // Copies keep final's Time, so the updates address the record the first tick appended.
        // With a final F of 100 the ticks carry 0, 400, -150 and 100; ending on final leaves the
        // settled record for the next round.
        TNetRecord open = final, up = final, down = final;
        open.F = open.I = open.P = 0;
        up.F = final.F + 300, up.P = final.P - 200, up.I = final.I + 50;
        down.F = final.F - 250, down.P = final.P + 350;
        const TNetRecord ticks[] = {open, up, down, final};
        for (int t = 0; t < 4; ++t) {
            for (TSignalEnv* env : {&live, &twin}) {
                if (t == 0)
                    AppendNet(env->Env().Quote(), Key, ticks[t]);
                else
                    UpdateNet(env->Env().Quote(), Key, ticks[t]);
                env->Func().Execute(r);
            }
            // Drops this record's earlier tick before adding the current one, so seen holds r
            // settled records and one in its present state.
            seen.resize(size_t(r));
            seen.push_back(ticks[t]);
            TSignalEnv fresh(Class, {}, Options);
            for (const TNetRecord& s : seen)
                AppendNet(fresh.Env().Quote(), Key, s);
            // The function was made while its store was empty, so it has to recalculate once the
            // records are in.
            fresh.Reset();
            const QString where = QStringLiteral("record %1 (%2) tick %3: ").arg(r).arg(final.Time).arg(t);
            const QStringList expected = fresh.Snapshot();
            QString diff = CompareSnapshots(expected, live.Snapshot());
            if (!diff.isEmpty())
                return where + QStringLiteral("live path differs from a full recalculation\n") + diff;
            // The twin took this tick right after a full recalculation.
            diff = CompareSnapshots(expected, twin.Snapshot());
            if (!diff.isEmpty())
                return where + QStringLiteral("a tick after a full recalculation differs\n") + diff;
            // Resetting after the comparison makes the twin's next tick start from a full
            // recalculation, while live carries its state on.
            twin.Reset();
            diff = CompareSnapshots(expected, twin.Snapshot());
            if (!diff.isEmpty())
                return where + QStringLiteral("a second Reset differs from a fresh function\n") + diff;
        }
    }
    return QString();
}

}  // namespace kivo
