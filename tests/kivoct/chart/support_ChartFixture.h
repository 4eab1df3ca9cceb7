#pragma once
// A whole chart component for the tests of the pane group, panes, factory,
// drawing, chart bar and chart: a TKivoChart with its slider and scroll bar,
// a quote store with one daily bar store, and a catalogue whose classes are
// recording functions (derived from the indicator base) that log every call
// the chart makes. UI thread only.

#include "tests/kivoct/support/support_FakeClasses.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartCandleSeries.h"

#include <QScrollBar>
#include <QSlider>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace kivo::test {

// Logs every call of the chart: "Reset", "Execute 7", "LastAdd 8", "Init".
// Reads the fields in Reads during Reset (recording their data keys) and
// reports the value range Lo..Hi for the bars in view.
class RecordingFunction : public TObjectFunction {
public:
    explicit RecordingFunction(QObject* owner) : TObjectFunction(owner) {}

    QStringList Log;
    QStringList Reads;
    double Lo = 0, Hi = 0;
    bool HasRange = false;
    bool Quiet = false;

    void Initialize() override
    {
        TObjectFunction::Initialize();
        Log << QStringLiteral("Init");
        Reset();
    }
    void Reset() override
    {
        Log << QStringLiteral("Reset");
        const QString key = ExecuteKey();
        TObjectFunction::Reset();
        SetExecuteKey(key);
        for (const QString& f : Reads) GetList(f);
        Quiet = true;
        ReExecute();
        Quiet = false;
    }
    void Execute(int i) override
    {
        TObjectFunction::Execute(i);
        if (!Quiet) Log << QStringLiteral("Execute %1").arg(i);
    }
    void LastAdd(int i, const QStringList& fields) override
    {
        Log << QStringLiteral("LastAdd %1").arg(i);
        Quiet = true;
        TObjectFunction::LastAdd(i, fields);
        Quiet = false;
    }
    void FindYMinMax(int s, int e, int& minPos, int& maxPos, double& minV, double& maxV) override
    {
        Log << QStringLiteral("Find %1 %2").arg(s).arg(e);
        if (!HasRange) return;
        if (Lo < minV) {
            minV = Lo;
            minPos = s;
        }
        if (Hi > maxV) {
            maxV = Hi;
            maxPos = e;
        }
    }
    void SetYMinMax(int, int, double minV, double maxV) override
    {
        Log << QStringLiteral("Set %1 %2").arg(minV).arg(maxV);
    }
    void Draw(int top, int bottom, int left, int right, QPoint& tl, QPoint&, QPoint& rt, QPoint&) override
    {
        if (DrawLog) *DrawLog << QStringLiteral("Draw %1 %2 %3 %4 %5").arg(Name).arg(top).arg(bottom).arg(left).arg(right);
        tl.rx() += 10;  // as a legend advances its cursor
        rt.rx() -= 10;
    }
    void DrawReverse(int, int, int, int, QPoint& tl, QPoint&, QPoint& rt, QPoint&) override
    {
        if (DrawLog) *DrawLog << QStringLiteral("Reverse %1 %2 %3").arg(Name).arg(tl.x()).arg(rt.x());
    }
    int Count(const QString& entry) const { return int(Log.count(entry)); }
    QStringList* DrawLog = nullptr;
    QString Name;
};

// A price function: a candle series on its pane, range from the lows and highs.
class RecordingPrice : public RecordingFunction {
public:
    explicit RecordingPrice(QObject* owner) : RecordingFunction(owner) {}
    void Initialize() override
    {
        if (ChartSeries* host = ParentSeries()) {
            Candles = new ChartCandleSeries(host);
            Candles->SetParentChart(host->ParentChart());
            Candles->SetVertAxis(host->GetVertAxis());
            Candles->SetOwnerItem(host->OwnerItem());
        }
        RecordingFunction::Initialize();
    }
    ChartCandleSeries* Candles = nullptr;
};

inline int CatalogueRow(const char16_t* className)
{
    for (int row = 0; row < CatalogueClassCount; ++row)
        if (QStringView(CatalogueOrder[size_t(row)].ClassName) == QStringView(className)) return row;
    return -1;
}

// Registers the catalogue class of that name with a recording function.
template <class F>
void RegisterRecording(TFunctionClassRegistry& registry, const char16_t* className)
{
    const int row = CatalogueRow(className);
    TFunctionClassRegistry* r = &registry;
    registry.Register(
        QString::fromUtf16(className), [](QObject* owner) -> QObject* { return new F(owner); },
        [r, row](TSetupChartItem* item) { FakeRegClass(r, row, item); },
        [row](TSetupChartItem* item) { FakeRegSetup(row, item); });
}

inline std::unique_ptr<TFunctionClassRegistry> RecordingRegistry()
{
    auto registry = std::make_unique<TFunctionClassRegistry>();
    RegisterRecording<RecordingPrice>(*registry, u"TCandleFunction");        // "가격", candle pane, single
    RegisterRecording<RecordingFunction>(*registry, u"TMovAvgFunction");     // "MA", candle pane
    RegisterRecording<RecordingFunction>(*registry, u"TVolumeFunction");     // "거래량", volume pane
    RegisterRecording<RecordingFunction>(*registry, u"TVolMovAvgFunction");  // "VMA", volume pane
    RegisterRecording<RecordingFunction>(*registry, u"TSimridoFunction");    // "심리선", own pane
    RegisterRecording<RecordingFunction>(*registry, u"TTrendFollowFunction");// "TrendFollow", own pane, single
    RegisterRecording<RecordingFunction>(*registry, u"TMinusParaSignal");    // "음포선", a signal
    return registry;
}

inline const QString kKey = QStringLiteral("1.F.101");
inline const QString kPrice = QStringLiteral("가격");

struct ChartFixture {
    std::unique_ptr<TFunctionClassRegistry> registry = RecordingRegistry();
    TKivoChartSetup setup{nullptr, registry.get()};
    TKivoChartQuote quote;
    TQuoteValue* bars = nullptr;
    QSlider slider;
    QScrollBar scroll;
    std::unique_ptr<TKivoChart> chart = std::make_unique<TKivoChart>();

    explicit ChartFixture(int count = 100)
    {
        bars = quote.Add(kKey, 1, 0);
        AddBars(count);
        chart->resize(600, 400);
        chart->Prop()->SetIndexKey(kKey);
        chart->Prop()->SetPeriod(1);
        chart->Prop()->SetStep(0);
        chart->Prop()->SetFirstAdd(false);
        chart->SetQuote(&quote);
        chart->SetSetup(&setup);
        chart->SetValue(bars);
        chart->ChartBar()->SetTrack(&slider);
        chart->ChartBar()->SetScrol(&scroll);
    }

    // Bar i of a daily series from 2024-01-01 on: open 100 + i, high +2, low -3, close +1.
    void AddBars(int n)
    {
        for (int k = 0; k < n; ++k) {
            const int i = bars->Count();
            const QDate d = QDate(2024, 1, 1).addDays(i);
            const double o = 100 + i;
            bars->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), o, o + 2, o - 3, o + 1,
                          1000 + i, 0, 0);
        }
    }

    TChartGroup* group() const { return chart->ChartGroup(); }
    TChartSetupBands* bands() const { return chart->Prop()->CurrentBands(); }
    TSubChartItem* add(const QString& name, TChartType type = ctChart) { return chart->Add(type, name); }
    static RecordingFunction* func(TSubChartItem* sub)
    {
        return sub ? dynamic_cast<RecordingFunction*>(sub->Func()) : nullptr;
    }
};

}  // namespace kivo::test
