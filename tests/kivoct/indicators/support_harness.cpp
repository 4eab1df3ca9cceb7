/*
 * Checks that a chart function fed bar by bar or tick by tick ends in the same state as one
 * calculated from scratch. TFuncEnv builds the surroundings a function needs, TakeSnapshot writes
 * the visible and internal state as text lines, and CompareSnapshots finds the first line that
 * differs. The checks change the live store and the function in step, then build a fresh
 * environment over the same bars as the reference. An empty result string means agreement;
 * otherwise it says where and how the two parted.
 */
#include "support_harness.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoSellBuySeries.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"
#include "platform/vcl/Colors.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace kivo {

namespace {

// A double as its value and its bits: equal means bit-equal.
QString Bits(double Value)
{
    // Seventeen digits identify a double for the reader. The bits also separate values that print
    // alike, such as NaNs with different payloads.
    return QString::number(Value, 'g', 17) + u'#' +
           QString::number(std::bit_cast<std::uint64_t>(Value), 16);
}

void DumpList(QStringList& Out, const QString& Tag, const TValueList* List)
{
    // A missing list and an empty one are different states: "none" against "count 0".
    if (!List) {
        Out << Tag + QStringLiteral(" none");
        return;
    }
    QString line = Tag + QStringLiteral(" count ") + QString::number(List->Count());
    for (int i = 0; i < List->Count(); ++i)
        line += u' ' + Bits(List->GetValue(i));
    Out << line;
}

void DumpMarks(QStringList& Out, const QString& Tag, const TMarkList* List)
{
    // Unlike DumpList, a missing mark list writes nothing and so compares equal to an empty one.
    if (!List)
        return;
    for (int j = 0; j < List->Count(); ++j) {
        const TMarkInfo* m = List->Item(j);
        QString line = Tag + QStringLiteral(" mark %1 side %2 image %3 text %4 pos %5")
                                 .arg(j)
                                 .arg(m->SellBuy)
                                 .arg(m->Image)
                                 .arg(m->Mark)
                                 .arg(m->Pos);
        // The two casts are tried separately, so each mark adds just the fields its own type has.
        if (const auto* sb = dynamic_cast<const TSellBuyInfo*>(m))
            line += QStringLiteral(" name ") + sb->Name + QStringLiteral(" y ") + Bits(sb->YValue);
        if (const auto* sg = dynamic_cast<const TSignalInfo*>(m))
            line += QStringLiteral(" signal ") + sg->SignalName + QStringLiteral(" price ") + Bits(sg->OrderPrice) +
                    QStringLiteral(" qty ") + QString::number(sg->OrderQty);
        Out << line;
    }
}

void DumpAxis(QStringList& Out, const QString& Tag, const ChartAxis* Axis)
{
    if (!Axis)
        return;
    for (const ChartAxis::CustomLabel& label : Axis->CustomLabels())
        Out << Tag + QStringLiteral(" label ") + Bits(label.Value) + u' ' + label.Text;
}

void DumpSeries(QStringList& Out, const QString& Tag, const ChartSeries* Series)
{
    if (!Series) {
        Out << Tag + QStringLiteral(" no series");
        return;
    }
    const auto* marks = dynamic_cast<const TMarkSeries*>(Series);
    if (marks) {
        // A mark series shows its marks: a bar whose marks were all taken
        // away again shows nothing, whether or not its point stayed.
        for (int i = 0; i < Series->Count(); ++i) {
            // The tag carries the X value and not the index i, so a leftover point without marks
            // does not renumber the lines of the points after it.
            const TMarkList* list = marks->ListAt(i);
            if (list && list->Count() > 0)
                DumpMarks(Out, Tag + QStringLiteral(" x ") + Bits(Series->XValues().Value(i)), list);
        }
        return;
    }
    Out << Tag + QStringLiteral(" count ") + QString::number(Series->Count()) + QStringLiteral(" active ") +
               QString::number(Series->Active());
    // Value lists only some kinds of series have. They are looked up by name, so one dump serves
    // all kinds and a list that is not found is left out.
    static const char* const extra[] = {"Open", "High", "Low", "Size", "Effect"};
    for (int i = 0; i < Series->Count(); ++i) {
        QString line = Tag + QStringLiteral(" %1 x ").arg(i) + Bits(Series->XValues().Value(i)) +
                       QStringLiteral(" y ") + Bits(Series->YValues().Value(i)) + QStringLiteral(" null ") +
                       QString::number(Series->IsNull(i)) + QStringLiteral(" color ") +
                       QString::number(Series->ValueColor(i)) + QStringLiteral(" label ") + Series->Label(i);
        for (const char* name : extra)
            if (const ChartValueList* list = Series->ValueList(QString::fromLatin1(name)))
                line += u' ' + QString::fromLatin1(name) + u' ' + Bits(list->Value(i));
        Out << line;
    }
    // Reached by ordinary series only; a mark series has returned above, so its axis labels are
    // not compared.
    DumpAxis(Out, Tag + QStringLiteral(" axis"), Series->GetVertAxis());
}

void DumpPlot(QStringList& Out, const QString& Tag, const TPlotItem* Plot)
{
    if (!Plot) {
        Out << Tag + QStringLiteral(" none");
        return;
    }
    Out << Tag + QStringLiteral(" ") + Plot->ChartName() + u' ' + Plot->SeriesName();
    DumpSeries(Out, Tag, Plot->ChartSeries());
}

}  // namespace

// ---- the chart of one function

TFuncEnv::TFuncEnv(const TFuncFactory& Factory, const TSetupFiller& Filler, const TFuncOptions& Options,
                   const std::vector<HarnessBar>& Bars, int Count)
    : FChart(std::make_unique<ChartWidget>()), FQuote(std::make_unique<TKivoChartQuote>())
{
    // The bars go into the store before any function exists, so Initialize runs over the complete
    // history. This is what makes a newly built environment the reference for a full calculation.
    FStore = FQuote->Add(Options.Key, Options.Period, Options.Step);
    LoadBars(*FStore, Bars, Count);
    FItems = std::make_unique<TSetupChartItems>(nullptr, ctChart, Options.Period);
    FPane = std::make_unique<TChartItem>(nullptr);
    FPane->SetQuote(FQuote.get());

    // The pane's price function: its signal series carries every mark of the pane.
    TSetupChartItem* priceItem = FItems->Add(QStringLiteral("가격 지표"), QStringLiteral("가격"));
    priceItem->SetPeriod(Options.Period);
    priceItem->SetStep(Options.Step);
    TSubChartItem* priceSub = FPane->SubChart()->Add();
    priceSub->SetStrategy(QStringLiteral("가격"));
    priceSub->SetQuote(FQuote.get());
    priceSub->SetSetupItem(priceItem);
    auto* priceHost = new ChartLineSeries(FChart.get());
    priceHost->SetParentChart(FChart.get());
    priceHost->SetOwnerItem(priceSub);
    FPrice = new TInterFunction(priceHost);
    // The pane's sub item receives both host and function here, so they go away with FPane. Add
    // does not do this for the tested functions and records their hosts in FHosts instead.
    priceSub->SetChart(priceHost);
    priceSub->SetFunc(FPrice);
    FPrice->SetQuoteValue(FStore);
    FPrice->Initialize();
    FPrice->PlotList()->GetSignal();

    // Added after the price function has been initialized and its signal plot asked for, so the
    // pane's marks have their place when the tested function first calculates.
    FFunc = Add(Factory, Filler, Options);
}

TInterFunction* TFuncEnv::Add(const TFuncFactory& Factory, const TSetupFiller& Filler, const TFuncOptions& Options)
{
    TSetupChartItem* item = FItems->Add(QStringLiteral("TEST"), QStringLiteral("TEST"));
    // The order decides who wins: the class's defaults first, then period and step from the
    // options, and Adjust last, so a test can override anything set before it. Initialize comes
    // after all of them.
    if (Filler)
        Filler(item);
    item->SetPeriod(Options.Period);
    item->SetStep(Options.Step);
    if (Options.Adjust)
        Options.Adjust(item);
    TSubChartItem* sub = FPane->SubChart()->Add();
    sub->SetStrategy(item->Strategy());
    sub->SetQuote(FQuote.get());
    sub->SetSetupItem(item);
    auto* host = new ChartLineSeries(FChart.get());
    host->SetParentChart(FChart.get());
    host->SetOwnerItem(sub);
    // Only the first function added defines the environment's main item and host; later ones share
    // the pane.
    if (FHosts.empty()) {
        FItem = item;
        FHost = host;
    }
    // Add does not attach the host to the sub item, so the destructor deletes it through this
    // list.
    FHosts.push_back(host);
    TInterFunction* func = Factory(host);
    func->SetQuoteValue(FStore);
    item->SetFunc(func);
    func->Initialize();
    return func;
}

// Puts a function into a chart, quote and pane the caller owns. Here the sub item gets the host
// and the function, as the price function does in TFuncEnv, and the caller sees to the release.
// The store must already be set up, because Initialize runs before the return.
TInterFunction* AddToPane(ChartWidget& Chart, TKivoChartQuote& Quote, TChartItem& Pane, TSetupChartItem* Item,
                          TQuoteValue* Store, const TFuncFactory& Factory)
{
    TSubChartItem* sub = Pane.SubChart()->Add();
    sub->SetStrategy(Item->Strategy());
    sub->SetQuote(&Quote);
    sub->SetSetupItem(Item);
    auto* host = new ChartLineSeries(&Chart);
    host->SetParentChart(&Chart);
    host->SetVertAxis(Chart.RightAxis());
    host->SetOwnerItem(sub);
    TInterFunction* f = Factory(host);
    sub->SetChart(host);
    sub->SetFunc(f);
    Item->SetFunc(f);
    f->SetQuoteValue(Store);
    f->Initialize();
    f->PlotList()->GetSignal();
    return f;
}

TFuncEnv::~TFuncEnv()
{
    // The functions with their hosts (their script objects and plots), newest first.
    for (auto host = FHosts.rbegin(); host != FHosts.rend(); ++host)
        delete *host;
    FPane.reset();  // the price function and its series
    // The rest goes in reverse order of construction, because functions and series point to the
    // items, the store and the chart.
    FItems.reset();
    FQuote.reset();
    FChart.reset();
}

// ---- snapshots

QStringList TakeSnapshot(TInterFunction& Func)
{
    // Lines are compared by position, so what is written and in which order must depend only on
    // the function's state. A fact added here is at once compared by every check.
    QStringList out;
    out << QStringLiteral("index %1 last %2").arg(Func.Index()).arg(Func.IsLast());
    if (ChartSeries* host = Func.ParentSeries())
        out << QStringLiteral("host count %1").arg(host->Count());
    if (TPlotList* plots = Func.PlotList()) {
        for (int i = 0; i < plots->Count(); ++i)
            DumpPlot(out, QStringLiteral("plot%1").arg(i), plots->GetItem(i));
        DumpPlot(out, QStringLiteral("signal"), plots->GetSignal());
    }
    // The marks a function sets on the pane's price series lie outside its own plots, so they are
    // dumped separately.
    if (TKivoScriptObject* script = Func.Script())
        if (TPlotItem* price = script->PriceSignal())
            DumpPlot(out, QStringLiteral("price"), price);
    if (TBaseList* bases = Func.BaseList())
        for (int i = 0; i < bases->Count(); ++i) {
            const TBaseItem* b = bases->GetItem(i);
            out << QStringLiteral("base %1 %2 value %3 color %4 width %5 style %6 label %7")
                       .arg(i)
                       .arg(b->BaseName(), Bits(b->Value()))
                       .arg(b->Color())
                       .arg(b->Width())
                       .arg(b->Style())
                       .arg(b->ValueVisible());
        }
    if (ChartWidget* chart = Func.ParentChart())
        DumpAxis(out, QStringLiteral("bottom"), chart->BottomAxis());
    // Member function pointers let one loop dump the minute, day, week, month and year lists under
    // fixed names.
    const struct {
        const char* Name;
        TValueList* (TObjectFunction::*List)() const;
    } families[] = {
        {"MINO", &TObjectFunction::MinO}, {"MINH", &TObjectFunction::MinH}, {"MINL", &TObjectFunction::MinL},
        {"MINC", &TObjectFunction::MinC}, {"DAYO", &TObjectFunction::DayO}, {"DAYH", &TObjectFunction::DayH},
        {"DAYL", &TObjectFunction::DayL}, {"DAYC", &TObjectFunction::DayC}, {"WEKO", &TObjectFunction::WekO},
        {"WEKH", &TObjectFunction::WekH}, {"WEKL", &TObjectFunction::WekL}, {"WEKC", &TObjectFunction::WekC},
        {"MONO", &TObjectFunction::MonO}, {"MONH", &TObjectFunction::MonH}, {"MONL", &TObjectFunction::MonL},
        {"MONC", &TObjectFunction::MonC}, {"YERO", &TObjectFunction::YerO}, {"YERH", &TObjectFunction::YerH},
        {"YERL", &TObjectFunction::YerL}, {"YERC", &TObjectFunction::YerC},
    };
    for (const auto& f : families)
        DumpList(out, QString::fromLatin1(f.Name), (Func.*f.List)());
    out << QStringLiteral("dates min ") + Func.DateMin().join(u',');
    out << QStringLiteral("dates day ") + Func.DateDay().join(u',');
    out << QStringLiteral("dates wek ") + Func.DateWek().join(u',');
    out << QStringLiteral("dates mon ") + Func.DateMon().join(u',');
    out << QStringLiteral("dates yer ") + Func.DateYer().join(u',');
    out << QStringLiteral("counters %1 %2 %3 %4 %5")
               .arg(Func.CntMin())
               .arg(Func.CntDay())
               .arg(Func.CntWek())
               .arg(Func.CntMon())
               .arg(Func.CntYer());
    out << QStringLiteral("keys ") + QStringList{Func.BaseMin(), Func.BaseDay(), Func.BaseWek(), Func.BaseMon(),
                                                  Func.BaseYer()}
                                         .join(u',');
    if (TQuoteValue* store = Func.QuoteValue())
        out << QStringLiteral("expiry ") + store->ExpDate() + QStringLiteral(" previous ") + store->PreExpDate();
    return out;
}

QString CompareSnapshots(const QStringList& Expected, const QStringList& Actual)
{
    // Only the common part is compared line by line; a difference in length is reported when that
    // part agrees. With 10 lines expected and 12 written, n is 10 and the first extra line is
    // Actual[10].
    const qsizetype n = std::min(Expected.size(), Actual.size());
    // The two-argument form of arg fills both places in one pass, so a percent sign and digit
    // inside a dumped label is not taken for a place marker.
    for (qsizetype i = 0; i < n; ++i)
        if (Expected[i] != Actual[i])
            return QStringLiteral("expected: %1\n  actual: %2").arg(Expected[i], Actual[i]);
    if (Expected.size() != Actual.size())
        return QStringLiteral("expected %1 lines, got %2 (first extra: %3)")
            .arg(Expected.size())
            .arg(Actual.size())
            .arg(Expected.size() > n ? Expected[n] : Actual[n]);
    return QString();
}

// ---- the harness

std::vector<HarnessBar> LiveTicks(const HarnessBar& Bar)
{
    // Four states of one bar: the open alone, a push above its final high, a push below its final
    // low, and the final bar. For open 100, high 104, low 98 and close 102 the reach is 3, so the
    // closes run 100, 107, 95, 102. The overshoot is later taken back, which exposes a function
    // that keeps an extreme or a sum from an earlier tick. The minimum of 1 keeps flat bars moving
    // too.
    const double reach = std::max(1.0, (Bar.H - Bar.L) * 0.5);
    HarnessBar open = Bar;
    open.H = open.L = open.C = Bar.O;
    open.V = Bar.V * 0.25;
    open.M = Bar.M * 0.25;
    HarnessBar up = Bar;
    up.H = Bar.H + reach;
    up.L = Bar.O;
    up.C = up.H;
    up.V = Bar.V * 1.5;
    HarnessBar down = Bar;
    down.H = Bar.H;
    down.L = Bar.L - reach;
    down.C = down.L;
    down.V = Bar.V * 0.75;
    // Callers rely on the order: the first tick opens the bar, index 2 is the low overshoot and
    // the last tick equals Bar.
    return {open, up, down, Bar};
}

void OpenBar(TFuncEnv& Env, const HarnessBar& Bar, int Index)
{
    // The store must hold the bar before the function is told of its index.
    Env.Store().AddOHLC(Bar.Date, Bar.Time, Bar.O, Bar.H, Bar.L, Bar.C, Bar.V, Bar.M, Bar.K);
    Env.Func()->LastAdd(Index);
}

void TickBar(TFuncEnv& Env, const HarnessBar& Bar, int Index)
{
    // Replaces the values of the bar opened last, so OpenBar must have come first for this Index.
    Env.Store().UpdateOHLC(Bar.Date, Bar.Time, Bar.O, Bar.H, Bar.L, Bar.C, Bar.V, Bar.M, Bar.K);
    Env.Func()->Execute(Index);
}

namespace {

// The snapshot with the facts the test adds (drawings, pictures).
QStringList Snapshot(TInterFunction& Func, const TFuncOptions& Options)
{
    QStringList out = TakeSnapshot(Func);
    if (Options.Facts)
        out << Options.Facts(Func);
    return out;
}

// "" when the live function and its Reset twin (if given) wrote what was
// expected; else which of them differs and where.
QString LiveAndTwinAgree(const QStringList& Expected, TFuncEnv& Live, const QStringList* Twin,
                         const TFuncOptions& Options)
{
    // The live function is compared first, so when both differ the live path is the one reported.
    QString diff = CompareSnapshots(Expected, Snapshot(*Live.Func(), Options));
    if (!diff.isEmpty())
        return QStringLiteral("live path differs from a full recalculation\n") + diff;
    // Twin is null when Expected is itself the twin's snapshot; comparing the two would prove
    // nothing.
    diff = Twin ? CompareSnapshots(Expected, *Twin) : QString();
    if (!diff.isEmpty())
        return QStringLiteral("a second Reset differs from a fresh function\n") + diff;
    return QString();
}

}  // namespace

QString CheckTickEqualsFull(const TFuncFactory& Factory, const TSetupFiller& Filler,
                            const std::vector<HarnessBar>& Bars, const TFuncOptions& Options)
{
    // The two environments get the same ticks, but only twin is reset after them. The live one has
    // to reach the same state by LastAdd and Execute alone, while the twin shows that repeated
    // Resets leave nothing behind.
    TFuncEnv live(Factory, Filler, Options);
    TFuncEnv twin(Factory, Filler, Options);
    std::vector<HarnessBar> seen;
    for (int i = 0; i < int(Bars.size()); ++i) {
        const std::vector<HarnessBar> ticks = LiveTicks(Bars[size_t(i)]);
        for (int t = 0; t < int(ticks.size()); ++t) {
            const HarnessBar& b = ticks[size_t(t)];
            for (TFuncEnv* env : {&live, &twin}) {
                if (t == 0)
                    OpenBar(*env, b, i);
                else
                    TickBar(*env, b, i);
            }
            // Drops the previous tick of the forming bar and puts the current one in its place, so
            // seen always matches the live store: i closed bars and one in progress.
            seen.resize(size_t(i));
            seen.push_back(b);
            // Bars before CheckFrom are still fed to both functions, since their history matters;
            // they are just not compared.
            if (i < Options.CheckFrom)
                continue;
            twin.Func()->Reset();
            const QStringList reset = Snapshot(*twin.Func(), Options);
            // A new environment is the reference on the closing tick, or on every tick when the
            // options ask for it. On the other ticks the twin's Reset result serves as the
            // reference.
            const bool fresh = Options.FreshEachTick || t + 1 == int(ticks.size());
            // The temporary environment lives to the end of the full expression, so its function
            // is still there while Snapshot reads it.
            const QStringList expected = fresh ? Snapshot(*TFuncEnv(Factory, Filler, Options, seen, i + 1).Func(), Options)
                                               : reset;
            const QString diff = LiveAndTwinAgree(expected, live, fresh ? &reset : nullptr, Options);
            if (!diff.isEmpty())
                return QStringLiteral("bar %1 (%2 %3) tick %4: ").arg(i).arg(b.Date, b.Time).arg(t) + diff;
        }
        seen.back() = Bars[size_t(i)];
    }
    return QString();
}

QString CheckBatchedEqualsFull(const TFuncFactory& Factory, const TSetupFiller& Filler,
                               const std::vector<HarnessBar>& Bars, const TFuncOptions& Options)
{
    // Here several store changes are gathered before one LastUpdate, as opposed to a function call
    // for each tick. The function must then notice by itself that the bar before has changed and a
    // new one has been added.
    TFuncEnv live(Factory, Filler, Options);
    std::vector<HarnessBar> seen;
    // Changes the store and its mirror seen together. Changing only one of them would make the
    // fresh reference describe other bars than the live function was given.
    const auto put = [&](const HarnessBar& b, bool open) {
        if (open)
            live.Store().AddOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
        else
            live.Store().UpdateOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
        if (open)
            seen.push_back(b);
        else
            seen.back() = b;
    };
    const auto update = [&] { TChartGroup::LastUpdate(live.Func(), live.Store().Count() - 1); };
    const auto differs = [&](const QString& What) {
        const QStringList expected =
            Snapshot(*TFuncEnv(Factory, Filler, Options, seen, int(seen.size())).Func(), Options);
        const QString diff = CompareSnapshots(expected, Snapshot(*live.Func(), Options));
        if (diff.isEmpty())
            return QString();
        const HarnessBar& b = seen.back();
        return QStringLiteral("bar %1 (%2 %3), %4\n").arg(seen.size() - 1).arg(b.Date, b.Time, What) + diff;
    };

    const int n = int(Bars.size());
    // Up to three bars arrive before the first update, so the function has to catch up from
    // nothing.
    const int first = std::min(n, 3);
    for (int i = 0; i < first; ++i)
        put(Bars[size_t(i)], true);
    update();
    QString failed = first > 0 ? differs(QStringLiteral("the first update brought %1 bars").arg(first)) : QString();
    // The upper bound is never below the lower one, which std::clamp requires even for very short
    // sets.
    const int from = std::clamp(Options.CheckFrom, first, std::max(first, n - 1));
    // One third and two thirds of the checked range: with 120 bars and from at 30, the resets come
    // at bars 60 and 90.
    const int applyAt = from + (n - from) / 3, fullAt = from + 2 * (n - from) / 3;
    for (int i = first; i < n && failed.isEmpty(); ++i) {
        const std::vector<HarnessBar> ticks = LiveTicks(Bars[size_t(i)]);
        // The previous bar was left on its low overshoot; its closing values and the opening of
        // this bar now reach the function in a single update. In the first round that bar already
        // has its final values, so nothing changes.
        put(Bars[size_t(i - 1)], false);
        put(ticks.front(), true);
        update();
        // A bar closed on a wrong tick keeps its marks and points: every eighth
        // bar and the end find it.
        if (i >= from && (i - from) % 8 == 0)
            failed = differs(QStringLiteral("the closing tick of the bar before and the first of this one"));
        // Only the price function recalculates here. The marks the tested function has set must
        // still match those of a fresh environment afterwards.
        if (failed.isEmpty() && i == applyAt) {
            live.PriceFunc()->Reset();
            failed = differs(QStringLiteral("after a reset of the price function"));
        }
        // Both recalculate, the tested function first, so the price function's reset must not
        // disturb marks that have just been set.
        if (failed.isEmpty() && i == fullAt) {
            live.Func()->Reset();
            live.PriceFunc()->Reset();
            failed = differs(QStringLiteral("after a full update with the function before the price function"));
        }
        // Leaves the bar on a wrong low and close until the next round, or the step after the
        // loop, corrects it.
        put(ticks[2], false);
        update();
    }
    // No later bar closes the last one, so it is done here. Without bars beyond the first batch
    // there is nothing to close: those were loaded with their final values.
    if (failed.isEmpty() && n > first) {
        put(Bars.back(), false);
        update();
        failed = differs(QStringLiteral("the last bar's closing tick"));
    }
    return failed;
}

namespace {

TFuncFactory FactoryOf(TFunctionClass Class)
{
    // Class has to create a TInterFunction or a descendant; the cast gives null for anything else,
    // and Add uses the result at once.
    return [Class](QObject* Host) { return dynamic_cast<TInterFunction*>(Class->Create(Host)); };
}

TSetupFiller FillerOf(TFunctionClass Class)
{
    return [Class](TSetupChartItem* Item) {
        Class->RegClass(Item);
        Class->RegSetup(Item);
    };
}

// The bars of a store, to load into a fresh one.
std::vector<HarnessBar> BarsOf(TQuoteValue& Store)
{
    // Reads back every field LoadBars writes, so a fresh store filled from this list holds the
    // same bars.
    std::vector<HarnessBar> bars;
    for (int i = 0; i < Store.Count(); ++i) {
        HarnessBar b;
        b.Date = Store.Date()[i];
        b.Time = Store.Time()[i];
        b.O = Store.Open()->GetValue(i);
        b.H = Store.High()->GetValue(i);
        b.L = Store.Low()->GetValue(i);
        b.C = Store.Close()->GetValue(i);
        b.V = Store.Totvol()->GetValue(i);
        b.M = Store.Money()->GetValue(i);
        b.K = Store.Lock()->GetValue(i);
        bars.push_back(b);
    }
    return bars;
}

}  // namespace

QString CheckTickEqualsFull(TFunctionClass Class, const std::vector<HarnessBar>& Bars, const TFuncOptions& Options)
{
    // An unknown class is reported as a failed check instead of being called through a null
    // pointer.
    if (!Class)
        return QStringLiteral("no class");
    return CheckTickEqualsFull(FactoryOf(Class), FillerOf(Class), Bars, Options);
}

QString CheckScriptEqualsFull(const TFuncFactory& Factory, const TSetupFiller& Filler, const HarnessScript& Script,
                              const TFuncOptions& Options)
{
    // A copy, because the script's period and step replace those of the caller's options.
    TFuncOptions options = Options;
    options.Period = Script.Period;
    options.Step = Script.Step;
    TFuncEnv live(Factory, Filler, options);
    TFuncEnv twin(Factory, Filler, options);
    for (size_t t = 0; t < Script.Ticks.size(); ++t) {
        const HarnessTick& tick = Script.Ticks[t];
        for (TFuncEnv* env : {&live, &twin}) {
            // The store itself decides whether a tick changes the last bar or adds new ones, and a
            // quiet step may add several at once. The function is told only the last index and
            // must fill in the bars between.
            env->Store().UpdatePrice(tick.Date, tick.Time, tick.P, tick.V, tick.M, 0);
            TChartGroup::LastUpdate(env->Func(), env->Store().Count() - 1);
        }
        twin.Func()->Reset();
        const QStringList reset = Snapshot(*twin.Func(), options);
        // The reference is loaded with the bars the live store has made of the ticks. The
        // comparison therefore tests the function's handling of them, not how the store forms
        // bars.
        const std::vector<HarnessBar> bars = BarsOf(live.Store());
        const QStringList expected =
            Snapshot(*TFuncEnv(Factory, Filler, options, bars, int(bars.size())).Func(), options);
        const QString diff = LiveAndTwinAgree(expected, live, &reset, options);
        if (!diff.isEmpty())
            return QStringLiteral("%1, tick %2 (%3 %4, bar %5): ")
                       .arg(QString::fromLatin1(Script.Name))
                       .arg(t)
                       .arg(tick.Date, tick.Time)
                       .arg(bars.size() - 1) +
                   diff;
    }
    return QString();
}

QString CheckScriptEqualsFull(TFunctionClass Class, const HarnessScript& Script, const TFuncOptions& Options)
{
    if (!Class)
        return QStringLiteral("no class");
    return CheckScriptEqualsFull(FactoryOf(Class), FillerOf(Class), Script, Options);
}

bool HasColour(const QImage& Image, const QRect& Rect, TColor Colour)
{
    const QColor want = ColorToQColor(Colour);
    // Keeps the pixel reads inside the image; if the two do not overlap, the loops do not run and
    // the answer is false.
    const QRect r = Rect.intersected(Image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            // Each channel may be off by up to 39, so shades softened at the edge of a line still
            // count: for a wanted red of 255, 216 passes and 215 does not.
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                std::abs(c.blue() - want.blue()) < 40)
                return true;
        }
    return false;
}

}  // namespace kivo
