// The tick-equals-full harness proves itself: a smoothing that reads what the
// bar's own first pass wrote fails it, the same smoothing on the state holder
// passes, and the base's families, expiry days and toolkit routines pass it on
// daily and minute bars.

#include "platform/chart/ChartSeries.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "support_harness.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// The exponential smoothing step of the standard indicators.
double HarnessIdxMa(int Index, int Period, double Value, double Prev)
{
    if (Index <= 1)
        return Value;
    const double k = 2.0 / (Period + 1);
    return Value * k + (1 - k) * Prev;
}

// Smoothing as the standard indicators are written: the state advances on the
// first pass of a bar, and a repeat reads what that first pass wrote.
class TEmaAsWritten : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    void Reset() override
    {
        FEma = 0;
        TInterFunction::Reset();
    }
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        const double close = C()->GetValue(iIndex);
        double value;
        if (IsAdd()) {
            FEma = HarnessIdxMa(iIndex, 5, close, FEma);
            value = FEma;
        } else {
            value = HarnessIdxMa(iIndex, 5, close, FEma);
        }
        Plot(value, QStringLiteral("EMA"));
    }

private:
    double FEma = 0;
};

// The same smoothing on the state holder.
class TEmaOnHolder : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        *FEma = HarnessIdxMa(iIndex, 5, C()->GetValue(iIndex), FEma.Committed());
        Plot(*FEma, QStringLiteral("EMA"));
    }

private:
    TFuncState<double> FEma{this};
};

// Every family, the expiry days and the toolkit routines, written out.
class TEverything : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    void Reset() override
    {
        SetUseMin(true);
        SetUseDay(true);
        SetUseWek(true);
        SetUseMon(true);
        SetUseYer(true);
        SetUseExpDate(true);
        TInterFunction::Reset();
    }
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        // A candle plot has a point on every bar from the first.
        Plot(O()->GetValue(iIndex), H()->GetValue(iIndex), L()->GetValue(iIndex), C()->GetValue(iIndex),
             QStringLiteral("BAR"));
        Plot(WekH()->GetValue(WekH()->Count() - 1), QStringLiteral("WEEKHIGH"));
        Plot(MinL()->GetValue(MinL()->Count() - 1), QStringLiteral("HALFLOW"));
        const int way = MaUpDown(C(), iIndex, 3);
        PlotEx(MonC()->GetValue(MonC()->Count() - 1), QStringLiteral("MONTH"), way > 0 ? 255 : 0xFF0000);
        PlotBaseLine(DayH()->GetValue(DayH()->Count() - 1), QStringLiteral("DAYHIGH"));
        PlotBaseLine(CalcRate(iIndex), QStringLiteral("RATE"));
        const double psy = Simrido(V(), iIndex, 4);
        Plot(psy, QStringLiteral("PSY"));
        *FCross = Ma(C(), 3) > Ma(C(), 5) ? 1 : -1;
        if (*FCross != FCross.Committed() && FCross.Committed() != 0) {
            if (*FCross > 0) {
                PlotBuy(QStringLiteral("MARKS"), L()->GetValue(iIndex), 0, QStringLiteral("up"));
                Buy(QStringLiteral("CROSS"), 1, QStringLiteral("매수"));
            } else {
                PlotSell(QStringLiteral("MARKS"), H()->GetValue(iIndex), 0, QStringLiteral("down"));
                Sell(QStringLiteral("CROSS"), 1, QStringLiteral("매도"));
            }
        } else {
            PlotNotSellBuy(QStringLiteral("MARKS"));
            NotSellBuy(QStringLiteral("CROSS"));
        }
    }
    static void Fill(TSetupChartItem* Item)
    {
        Item->AddPlot(QStringLiteral("MARKS"), QStringLiteral("SELLBUY"), 1);
        Item->AddPlot(QStringLiteral("BAR"), QStringLiteral("CANDLE"), 1);
    }

private:
    TFuncState<int> FCross{this};
};

template <class T>
TFuncFactory Factory()
{
    return [](QObject* Host) -> TInterFunction* { return new T(Host); };
}

TEST(Harness, FailsASmoothingThatReadsItsOwnFirstPass)
{
    const QString result = CheckTickEqualsFull(Factory<TEmaAsWritten>(), nullptr, DailyBars());
    EXPECT_TRUE(result.contains(QStringLiteral("live path differs"))) << result.toStdString();
}

TEST(Harness, PassesTheSameSmoothingOnTheStateHolder)
{
    const QString result = CheckTickEqualsFull(Factory<TEmaOnHolder>(), nullptr, DailyBars());
    EXPECT_EQ(result.toStdString(), "");
}

TEST(Harness, FamiliesExpiryDaysAndRoutinesAgreeOnDailyBars)
{
    const QString result = CheckTickEqualsFull(Factory<TEverything>(), &TEverything::Fill, DailyBars());
    EXPECT_EQ(result.toStdString(), "");
}

TEST(Harness, FamiliesExpiryDaysAndRoutinesAgreeOnMinuteBars)
{
    TFuncOptions options;
    options.Period = 5;
    options.Step = 5;
    const QString result = CheckTickEqualsFull(Factory<TEverything>(), &TEverything::Fill, MinuteBars(), options);
    EXPECT_EQ(result.toStdString(), "");
}

TEST(Harness, SeesWhatTheFunctionWrote)
{
    TFuncEnv env(Factory<TEverything>(), &TEverything::Fill, {}, DailyBars(), 60);
    const QStringList snapshot = TakeSnapshot(*env.Func());
    const QString text = snapshot.join(u'\n');
    for (const char* piece : {"WEEKHIGH LINE", "MARKS SELLBUY", "BAR CANDLE", "base 0 DAYHIGH", "base 1 RATE",
                              "expiry 20240110 previous 20231214", "mark 0 side", "signal CROSS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece;
    // A changed value anywhere is a difference.
    QStringList changed = snapshot;
    changed[changed.size() / 2] += QStringLiteral("x");
    EXPECT_NE(CompareSnapshots(snapshot, changed), QString());
    EXPECT_EQ(CompareSnapshots(snapshot, snapshot), QString());
}

}  // namespace
}  // namespace kivo
