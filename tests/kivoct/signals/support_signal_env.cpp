/*
 * Runs a signal class on given bars and reads back its marks and plot points as plain records that
 * tests can compare. HouseFactory and ClassFiller supply the callbacks from which TSignalEnv
 * builds its inner environment, and the Record functions walk the series of the resulting
 * function. Live bars go through Open and Tick, which take their position from the store's current
 * count, so they must arrive in order.
 */
#include "support_signal_env.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"

#include <ostream>

namespace kivo {

// GoogleTest finds this overload by argument type when it prints a failed comparison, so it has to
// stay in the namespace of TMarkRecord.
void PrintTo(const TMarkRecord& Mark, std::ostream* Out)
{
    *Out << "{" << Mark.Func.toStdString() << " bar " << Mark.Bar << " " << Mark.Name.toStdString()
         << (Mark.Side == SideBuy ? " buy" : Mark.Side == SideSell ? " sell" : " side?") << " image " << Mark.Image
         << " \"" << Mark.Text.toStdString() << "\"}";
}

std::vector<int> BarsOf(const TMarks& Marks)
{
    std::vector<int> out;
    for (const TMarkRecord& m : Marks)
        out.push_back(m.Bar);
    return out;
}

void PrintTo(const TPlotRecord& Point, std::ostream* Out)
{
    *Out << "{" << Point.Plot.toStdString() << " x " << Point.X << " y " << Point.Y << "}";
}

TMarks RecordMarks(TInterFunction& Func)
{
    TMarks out;
    TKivoScriptObject* script = Func.Script();
    TPlotItem* price = script ? script->PriceSignal() : nullptr;
    auto* series = price ? dynamic_cast<TSignalSeries*>(price->ChartSeries()) : nullptr;
    // A missing script, a missing price signal and a series of another type all end here, so the
    // caller sees them as no marks.
    if (!series)
        return out;
    const QString own = Func.SetupItem() ? Func.SetupItem()->Strategy() : QString();
    for (int i = 0; i < series->Count(); ++i) {
        const TSignalList* list = series->SignalList(i);
        // A point may have no list, and one with several marks gives a record for each, in list
        // order.
        for (int j = 0; list && j < list->Count(); ++j) {
            const TSignalInfo* m = list->Items(j);
            // Bar is the point's X value rather than the index i. Marks set by another function on
            // the same series are kept under the name "other", which OwnMarks filters out.
            out.push_back({m->Func == &Func ? own : QStringLiteral("other"), int(series->XValues().Value(i)),
                           m->SignalName, m->SellBuy, m->Image, m->Mark});
        }
    }
    return out;
}

std::vector<TPlotRecord> RecordPlots(TInterFunction& Func)
{
    std::vector<TPlotRecord> out;
    TPlotList* plots = Func.PlotList();
    for (int p = 0; plots && p < plots->Count(); ++p) {
        const TPlotItem* plot = plots->GetItem(p);
        const ChartSeries* s = plot ? plot->ChartSeries() : nullptr;
        // Null points are left out, so a gap in a plot shows only as a jump in X.
        for (int i = 0; s && i < s->Count(); ++i)
            if (!s->IsNull(i))
                out.push_back({plot->ChartName(), s->XValues().Value(i), s->YValues().Value(i)});
    }
    return out;
}

TFunctionClass SignalClass(QStringView Name)
{
    return TFunctionClassRegistry::Global().FindClass(Name);
}

TSignalOptions ForKind(TBarKind Kind, TSignalOptions Base)
{
    // Base is a copy and only these two fields change, so its mode and toolkit carry over.
    Base.Period = PeriodOf(Kind);
    Base.Step = Kind == TBarKind::Minute ? 5 : Kind == TBarKind::Tick ? 1 : 0;
    return Base;
}

TFuncFactory HouseFactory(TFunctionClass Class, TToolkitOverride* Toolkit)
{
    return [Class, Toolkit](QObject* Host) -> TInterFunction* {
        QObject* made = Class ? Class->Create(Host) : nullptr;
        if (auto* house = dynamic_cast<THouseFunction*>(made)) {
            // The override is set before the function is handed over, so it is in place from first
            // use. The pointer is only passed on; the toolkit must outlive the function.
            house->SetToolkitOverride(Toolkit);
            return house;
        }
        return dynamic_cast<TInterFunction*>(made);
    };
}

TSetupFiller ClassFiller(TFunctionClass Class, int Period)
{
    return [Class, Period](TSetupChartItem* Item) {
        if (!Class)
            return;
        // As the catalogue's period groups register: some classes register by period.
        Item->SetPeriod(Period);
        Class->RegClass(Item);
        Class->RegSetup(Item);
    };
}

TFuncOptions FuncOptions(const TSignalOptions& Options)
{
    TFuncOptions out;
    out.Period = Options.Period;
    out.Step = Options.Step;
    const int mode = Options.Mode;
    // The mode is captured by value, so the callback does not depend on Options still existing
    // when it runs.
    out.Adjust = [mode](TSetupChartItem* Item) { Item->SetMode(mode); };
    return out;
}

TSignalEnv::TSignalEnv(TFunctionClass Class, const std::vector<HarnessBar>& Bars, const TSignalOptions& Options)
    : FEnv(std::make_unique<TFuncEnv>(HouseFactory(Class, Options.Toolkit), ClassFiller(Class, Options.Period),
                                      FuncOptions(Options), Bars, int(Bars.size())))
{
}

TSignalEnv::~TSignalEnv() = default;

THouseFunction& TSignalEnv::Func() const
{
    // The cast is unchecked: the class under test must create a THouseFunction, although
    // HouseFactory passes on other TInterFunction objects too.
    return *static_cast<THouseFunction*>(FEnv->Func());
}

int TSignalEnv::Count() const
{
    return FEnv->Store().Count();
}

QStringList TSignalEnv::Snapshot() const
{
    return TakeSnapshot(Func());
}

void TSignalEnv::Open(const HarnessBar& Bar)
{
    OpenBar(*FEnv, Bar, Count());
}

void TSignalEnv::Tick(const HarnessBar& Bar)
{
    // Targets the newest bar, so the store must already hold one.
    TickBar(*FEnv, Bar, Count() - 1);
}

void TSignalEnv::Feed(const HarnessBar& Bar)
{
    const std::vector<HarnessBar> ticks = LiveTicks(Bar);
    // The first tick opens the bar and the rest update it in place; LiveTicks has to return at
    // least one.
    Open(ticks.front());
    for (size_t t = 1; t < ticks.size(); ++t)
        Tick(ticks[t]);
}

void TSignalEnv::Reset()
{
    Func().Reset();
}

}  // namespace kivo
