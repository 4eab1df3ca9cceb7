// The standard indicators at their edges: the smoothing step and the two
// shared routines, the first bar each member writes, the worked examples of
// each calculation, and one row per mended fault (bars without trades, closes
// of 0, flat windows, periods from a damaged setup file, long charts).

#include "kivoct/indicators/UKivoFuncStd.h"
#include "support_std.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace kivo {
namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// Bars from closes: high close + 1, low close - 1, open the close before.
std::vector<HarnessBar> FromCloses(const std::vector<double>& Closes, double Volume = 1000)
{
    std::vector<HarnessBar> bars;
    QDate date(2020, 1, 1);
    for (size_t i = 0; i < Closes.size(); ++i) {
        HarnessBar b;
        b.Date = date.addDays(qint64(i)).toString(QStringLiteral("yyyyMMdd"));
        b.C = Closes[i];
        b.O = i ? Closes[i - 1] : Closes[i];
        b.H = std::max(b.O, b.C) + 1;
        b.L = std::min(b.O, b.C) - 1;
        b.V = Volume;
        bars.push_back(b);
    }
    return bars;
}

TEST(StdFrame, IdxMaStartsAtItsInputAndSmoothsByTwoOverPeriodPlusOne)
{
    EXPECT_EQ(IdxMa(0, 9, 5.0, 123.0), 5.0);
    EXPECT_EQ(IdxMa(1, 9, 6.0, 123.0), 6.0);
    EXPECT_DOUBLE_EQ(IdxMa(2, 9, 10.0, 20.0), 10.0 * 0.2 + 0.8 * 20.0);
    // No overflow for the largest period from a setup file.
    EXPECT_DOUBLE_EQ(IdxMa(5, INT_MAX, 10.0, 20.0), 20.0 - 10.0 * 2.0 / (double(INT_MAX) + 1));
    // A chain begun after bar 1 starts at its first input, then smooths.
    TEma chain;
    EXPECT_EQ(IdxMa(61, 9, 3050.0, chain), 3050.0);
    EXPECT_DOUBLE_EQ(IdxMa(62, 9, 3060.0, chain), 3060.0 * 0.2 + 0.8 * 3050.0);
}

TEST(StdFrame, MaxTrAndCalStd)
{
    const double tr[3] = {2.0, 5.0, 3.0};
    EXPECT_EQ(MaxTr(3, tr), 5.0);
    EXPECT_EQ(MaxTr(0, tr), 0.0);
    const double v[4] = {2, 4, 4, 6};
    EXPECT_DOUBLE_EQ(CalStd(4, v, 4.0), std::sqrt(2.0));
}

// The first bar each member writes with its default parameters.
TEST(StdEdges, FirstBarWithAValue)
{
    const std::vector<HarnessBar> bars = WalkBars(200, 7);
    const struct {
        const char* Class;
        const char16_t* Plot;
        int First;
        TParams Params;
    } rows[] = {
        {"TMACDFunction", u"MACD", 3, {}},
        {"TMACDOCIFunction", u"MACDOCI", 3, {}},
        {"TMACDSTOCfunction", u"STOC_KSLW", 15, {}},  // the 14-value window needs bars 2 to 15
        {"TMACDRSIfunction", u"MACDRSI", 37, {}},
        {"TTRIXfunction", u"TRIX", 16, {}},
        {"TPRI_OSCfunction", u"PRI_OSC", 61, {}},
        {"TPRI_OSCfunction", u"PRI_OSC", 61, {{QStringLiteral("장기"), 5}}},
        {"TFomulafunction", u"FOMULA", 7, {}},
        {"TERBULLFunction", u"Elder Ray Bull", 3, {}},
        {"TVHFfunction", u"VHF", 14, {}},
        {"TDMIfunction", u"PDI", 18, {}},
        {"TADXfunction", u"ADX", 18, {}},
        {"TRSIfunction", u"RSI", 18, {}},
        {"TRMIfunction", u"RMI", 20, {}},
        {"TSTOC_SLWfunction", u"STOC_KSLW", 4, {}},
        {"TSTOC_SLWfunction", u"STOC_KSLW", 9, {{QStringLiteral("기간"), 10}}},
        {"TSTOC_FSTfunction", u"STOC_FST", 4, {}},
        {"TSPR_Sfunction", u"단순이격1", 61, {}},
        {"TSPR_Jfunction", u"지수이격1", 61, {}},
        {"TCCIFunction", u"CCI", 31, {}},
        {"TOBVfunction", u"OBV", 1, {}},
        {"TNVIfunction", u"NVI", 1, {}},
        {"TMFIfunction", u"MFI", 19, {}},
        {"TADLINEfunction", u"ADLINE", 1, {}},
        {"TVOLUMRTOFunction", u"VOLUMRTO", 21, {}},
        {"TVOLUMOCIFunction", u"VOLUMOCI", 3, {}},
        {"TBBandfunction", u"BBAND_H", 21, {}},
        {"TEnvelopfunction", u"ENV_H", 14, {}},
        {"TStdDevFunction", u"STDDEV", 16, {}},
        {"TPivotfunction", u"PIVOT", 0, {}},
        {"TDeMarkfunction", u"TG_HIGH", 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Class);
        TStdRun run(QString::fromLatin1(row.Class), bars, row.Params);
        EXPECT_EQ(FirstBar(run.Values(QString::fromUtf16(row.Plot))), row.First);
    }
}

TEST(StdEdges, WorkedExamples)
{
    // Pivot on high 110, low 90, close 100; DeMark on a falling bar 110 / 90 / 95.
    std::vector<HarnessBar> bar(1);
    bar[0] = {QStringLiteral("20240102"), QString(), 100, 110, 90, 100, 1000};
    TStdRun pivot(QStringLiteral("TPivotfunction"), bar);
    const double pivots[5] = {100, 110, 120, 90, 80};
    const char16_t* names[5] = {u"PIVOT", u"RST_01", u"RST_02", u"SPO_01", u"SPO_02"};
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(pivot.Values(QString::fromUtf16(names[k]))[0], pivots[k]) << k;
    bar[0].C = 95;
    TStdRun demark(QStringLiteral("TDeMarkfunction"), bar);
    EXPECT_DOUBLE_EQ(demark.Values(QStringLiteral("TG_HIGH"))[0], 102.5);
    EXPECT_DOUBLE_EQ(demark.Values(QStringLiteral("TG_LOW"))[0], 82.5);

    // FOMULAR: an average rising by 3.14 a bar gives 180.
    std::vector<double> rising;
    for (int i = 0; i < 12; ++i)
        rising.push_back(1000 + 3.14 * i);
    TStdRun slope(QStringLiteral("TFomulafunction"), FromCloses(rising));
    EXPECT_NEAR(slope.Values(QStringLiteral("FOMULA"))[11], 180.0, 1e-9);

    // Envelope 108 % and 92 % of the 13-bar average; bands one and two deviations out.
    const std::vector<HarnessBar> walk = WalkBars(60, 3);
    TStdRun env(QStringLiteral("TEnvelopfunction"), walk);
    const double m = env.Values(QStringLiteral("ENV_M"))[40];
    EXPECT_NEAR(env.Values(QStringLiteral("ENV_H"))[40], m * 1.08, 1e-9 * m);
    EXPECT_NEAR(env.Values(QStringLiteral("ENV_L"))[40], m * 0.92, 1e-9 * m);
    TStdRun two(QStringLiteral("TBBandfunction"), walk);
    TStdRun one(QStringLiteral("TBand_Bfunction"), walk, {{QStringLiteral("승수"), 1}});
    const double sd = one.Values(QStringLiteral("BBAND_H"))[40] - one.Values(QStringLiteral("BBAND_M"))[40];
    EXPECT_GT(sd, 0);
    EXPECT_NEAR(two.Values(QStringLiteral("BBAND_H"))[40] - two.Values(QStringLiteral("BBAND_M"))[40], 2 * sd, 1e-9);
    EXPECT_NEAR(one.Values(QStringLiteral("BBAND_M"))[40] - one.Values(QStringLiteral("BBAND_L"))[40], sd, 1e-9);
}

TEST(StdEdges, EqualClosesGiveBandsOnTheMiddleWithinAFewUlp)
{
    const std::vector<HarnessBar> flat = FromCloses(std::vector<double>(30, 1234.56));
    TStdRun bands(QStringLiteral("TBBandfunction"), flat);
    const double mid = bands.Values(QStringLiteral("BBAND_M"))[29];
    EXPECT_NEAR(bands.Values(QStringLiteral("BBAND_H"))[29], mid, 4 * std::nextafter(mid, 2 * mid) - 4 * mid);
    EXPECT_NEAR(bands.Values(QStringLiteral("BBAND_L"))[29], mid, 4 * std::nextafter(mid, 2 * mid) - 4 * mid);
}

// The last bar of each row gets no value (a full calculation ending there).
TEST(StdEdges, NoValueRows)
{
    std::vector<HarnessBar> flat = FromCloses(std::vector<double>(40, 500));
    for (HarnessBar& b : flat)
        b.H = b.L = b.O = b.C;
    std::vector<HarnessBar> risingOnly = FromCloses([] {
        std::vector<double> c;
        for (int i = 0; i < 40; ++i)
            c.push_back(100 + i);
        return c;
    }());
    // Prices equal but for rounding: 0.1 + 0.2 against 0.3.
    std::vector<HarnessBar> rounding = flat;
    for (size_t i = 0; i < rounding.size(); ++i) {
        HarnessBar& b = rounding[i];
        b.C = b.H = b.L = b.O = (i % 2) ? 0.1 + 0.2 : 0.3;
    }
    const struct {
        const char* Why;
        const char* Class;
        const char16_t* Plot;
        const std::vector<HarnessBar>* Bars;
    } rows[] = {
        {"VHF without change", "TVHFfunction", u"VHF", &flat},
        {"slow stochastic, equal highs and lows", "TSTOC_SLWfunction", u"STOC_KSLW", &flat},
        {"fast stochastic, equal highs and lows", "TSTOC_FSTfunction", u"STOC_FST", &flat},
        {"RSI of unchanged closes", "TRSIfunction", u"RSI", &flat},
        {"CCI with mean deviation 0", "TCCIFunction", u"CCI", &flat},
        {"CCI with a deviation of rounding only", "TCCIFunction", u"CCI", &rounding},
        {"MFI without a falling typical price", "TMFIfunction", u"MFI", &risingOnly},
        {"volume ratio without a falling close", "TVOLUMRTOFunction", u"VOLUMRTO", &risingOnly},
        {"parabolic on unchanged closes", "TParabolicfunction", u"PSAR", &flat},
        {"AD line on bars without range", "TADLINEfunction", u"ADLINE", &flat},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Why);
        TStdRun run(QString::fromLatin1(row.Class), *row.Bars);
        EXPECT_TRUE(run.Values(QString::fromUtf16(row.Plot)).empty());
    }
    // Volume oscillator with a short volume average of 0.
    std::vector<HarnessBar> noVolume = FromCloses(std::vector<double>(10, 100), 0);
    TStdRun osc(QStringLiteral("TVOLUMOCIFunction"), noVolume);
    EXPECT_TRUE(osc.Values(QStringLiteral("VOLUMOCI")).empty());
}

TEST(StdEdges, RunningTotals)
{
    // OBV: an unchanged close leaves the total; NVI and PVI start at 100 and
    // keep it on equal volume.
    std::vector<HarnessBar> bars = FromCloses({100, 101, 101, 99});
    bars[1].V = 500;
    bars[3].V = 200;
    TStdRun obv(QStringLiteral("TOBVfunction"), bars);
    const auto o = obv.Values(QStringLiteral("OBV"));
    EXPECT_EQ(o.count(0), 0u);
    EXPECT_EQ(o.at(1), 500);
    EXPECT_EQ(o.at(2), 500);
    EXPECT_EQ(o.at(3), 300);
    std::vector<HarnessBar> same = FromCloses({100, 110, 120});
    TStdRun nvi(QStringLiteral("TNVIfunction"), same);
    TStdRun pvi(QStringLiteral("TPVIfunction"), same);
    EXPECT_EQ(nvi.Values(QStringLiteral("NVI")).at(2), 100);
    EXPECT_EQ(pvi.Values(QStringLiteral("PVI")).at(2), 100);

    // A close of 0: no value on the bar after it; the index carries over.
    std::vector<HarnessBar> zero = FromCloses({100, 90, 0, 50, 60});
    zero[1].V = 900;
    zero[2].V = 800;
    zero[3].V = 700;
    zero[4].V = 600;
    {
        std::vector<HarnessBar> upTo3(zero.begin(), zero.begin() + 4);
        TStdRun n3(QStringLiteral("TNVIfunction"), upTo3);
        EXPECT_EQ(n3.Values(QStringLiteral("NVI")).count(3), 0u);
        for (const auto& [bar, value] : n3.Values(QStringLiteral("NVI")))
            EXPECT_TRUE(std::isfinite(value)) << bar;
    }
    TStdRun n4(QStringLiteral("TNVIfunction"), zero);
    // 100 - 10 % - 100 % on bars 1 and 2, bar 3 skipped, then + 20 %.
    EXPECT_DOUBLE_EQ(n4.Values(QStringLiteral("NVI")).at(4), 100 - 10 - 100 + 20);

    // AD line: a bar with high equal to low writes nothing; the next continues.
    std::vector<HarnessBar> ad = FromCloses({100, 102, 102, 104});
    ad[2].H = ad[2].L = ad[2].O = ad[2].C;
    TStdRun adl(QStringLiteral("TADLINEfunction"), ad);
    const auto a = adl.Values(QStringLiteral("ADLINE"));
    const double step1 = (102.0 - 100) / (103 - 99) * 1000;
    const double step3 = (104.0 - 102) / (105 - 101) * 1000;
    EXPECT_DOUBLE_EQ(a.at(1), step1);
    EXPECT_DOUBLE_EQ(a.at(3), step1 + step3);

    // Volume ratio: unchanged closes split their volume half and half.
    std::vector<double> closes(23, 100);
    closes[21] = 101;  // one rise, the rest unchanged; then one fall
    closes[22] = 100;
    TStdRun vr(QStringLiteral("TVOLUMRTOFunction"), FromCloses(closes));
    // Over bars 3..22: 18 unchanged (half each), one rise, one fall.
    EXPECT_DOUBLE_EQ(vr.Values(QStringLiteral("VOLUMRTO")).at(22), (9000.0 + 1000) / (9000.0 + 1000) * 100);
}

TEST(StdEdges, MoneyFlowSumsItsWindowNewestBarFirst)
{
    const std::vector<HarnessBar> bars = WalkBars(400, 7);
    const TStdRun run(QStringLiteral("TMFIfunction"), bars);
    const std::map<int, double> mfi = run.Values(QStringLiteral("MFI"));
    const int n = 14;
    auto typical = [&](int i) {
        const HarnessBar& b = bars[size_t(i)];
        return (b.C + b.H + b.L) / 3;
    };
    // The flows of bar i - k for k = 0 ... N - 1, added in that order (or the other).
    auto flowIndex = [&](int i, bool newestFirst) {
        double pos = 0, neg = 0;
        for (int j = 0; j < n; ++j) {
            const int k = newestFirst ? j : n - 1 - j;
            const double tp = typical(i - k), before = typical(i - k - 1);
            if (tp > before) pos += tp * bars[size_t(i - k)].V;
            else if (tp < before) neg += tp * bars[size_t(i - k)].V;
        }
        return neg > 0 ? 100 - 100 / (pos / neg + 1) : std::nan("");
    };
    int orderShows = 0, compared = 0, differ = 0, first = -1;
    for (const auto& [i, v] : mfi) {
        const double listed = flowIndex(i, true);
        if (std::isnan(listed)) continue;  // no falling price: the line carries the next value over
        if (v != listed && differ++ == 0) first = i;
        orderShows += listed != flowIndex(i, false);
        ++compared;
    }
    EXPECT_EQ(differ, 0) << "first at bar " << first;
    EXPECT_GT(compared, 300);
    EXPECT_GT(orderShows, 0) << "the bars must tell the two orders apart";
}

TEST(StdEdges, DirectionalMovementTieClearsPlusDM)
{
    // Period 1 shows each bar's own +DM and -DM over the true range.
    std::vector<HarnessBar> bars = FromCloses({100, 100, 100, 100, 100, 100});
    for (HarnessBar& b : bars) {
        b.H = 101;
        b.L = 99;
    }
    bars[5].H = 103;  // high up 2
    bars[5].L = 97;   // low down 2: a tie
    TStdRun dmi(QStringLiteral("TDMIfunction"), bars, {{QStringLiteral("기간"), 1}});
    EXPECT_EQ(dmi.Values(QStringLiteral("PDI")).at(5), 0);
    EXPECT_DOUBLE_EQ(dmi.Values(QStringLiteral("MDI")).at(5), 2.0 / 6 * 100);
}

TEST(StdEdges, ParabolicStopsAndAcceleration)
{
    // Rising closes, then a fall: the first stop is the highest high so far, blue.
    std::vector<double> closes = {100, 101, 102, 103, 102};
    for (int k = 0; k < 20; ++k)
        closes.push_back(100 - 2 * k);
    const std::vector<HarnessBar> bars = FromCloses(closes);
    TStdRun sar(QStringLiteral("TParabolicfunction"), bars);
    const auto stops = sar.Values(QStringLiteral("PSAR"));
    const auto colors = sar.Colors(QStringLiteral("PSAR"));
    EXPECT_EQ(FirstBar(stops), 4);
    EXPECT_EQ(stops.at(4), 104);
    EXPECT_EQ(colors.at(4), 0xFF0000);
    // Each new low raises the acceleration by 0.02, up to 0.2, where it stays.
    for (int i = 6; i + 1 < int(bars.size()); ++i) {
        const double acce = (stops.at(i + 1) - stops.at(i)) / (bars[size_t(i)].L - stops.at(i));
        EXPECT_NEAR(acce, std::min(0.02 * (i - 4), 0.2), 1e-12) << i;  // bar 5 matches the low of bar 1
    }
    // A bar without trades (high and low 0) writes nothing and changes nothing.
    std::vector<HarnessBar> gap = bars;
    HarnessBar none = gap[8];
    none.O = none.H = none.L = none.C = 0;
    gap.insert(gap.begin() + 8, none);
    TStdRun withGap(QStringLiteral("TParabolicfunction"), gap);
    const auto g = withGap.Values(QStringLiteral("PSAR"));
    EXPECT_EQ(g.at(9), stops.at(8));
    EXPECT_EQ(g.at(12), stops.at(11));
}

// Periods 0, -1 and 2147483647 from a damaged setup file: no value for a period
// below 1, no overflow, no runaway loop, nothing infinite.
TEST(StdEdges, DamagedPeriodsFromASetupFile)
{
    const std::vector<HarnessBar> bars = WalkBars(120, 11);
    for (int bad : {0, -1, INT_MAX}) {
        for (const TStdEntry& e : StdCatalogue()) {
            if (e.Vars.empty())
                continue;
            const QString cls = QString::fromUtf16(e.ClassName);
            SCOPED_TRACE(S(cls) + " " + std::to_string(bad));
            TParams params;
            for (const TStdVar& v : e.Vars)
                params.emplace_back(QString::fromUtf16(v.Name), bad);
            TStdRun run(cls, bars, params);
            for (const TStdPlot& p : e.Plots)
                for (const auto& [bar, value] : run.Values(QString::fromUtf16(p.Name))) {
                    EXPECT_TRUE(std::isfinite(value)) << bar;
                    if (bad < 1)
                        ADD_FAILURE() << "value at bar " << bar;
                }
        }
    }
}

TEST(StdEdges, LongChartsThroughTheMacdLists)
{
    const std::vector<HarnessBar> bars = WalkBars(5000, 5);
    TStdRun stoc(QStringLiteral("TMACDSTOCfunction"), bars);
    TStdRun rsi(QStringLiteral("TMACDRSIfunction"), bars);
    const auto k = stoc.Values(QStringLiteral("STOC_KSLW"));
    const auto r = rsi.Values(QStringLiteral("MACDRSI"));
    ASSERT_EQ(k.count(4999), 1u);
    ASSERT_EQ(r.count(4999), 1u);
    for (const auto& [bar, value] : k)
        EXPECT_TRUE(value >= 0 && value <= 100) << bar;
    for (const auto& [bar, value] : r)
        EXPECT_TRUE(value >= 0 && value <= 100) << bar;
    // A change window longer than the warm-up starts only where it fits.
    TStdRun wide(QStringLiteral("TMACDRSIfunction"), WalkBars(200, 5), {{QStringLiteral("RSI기간"), 50}});
    EXPECT_EQ(FirstBar(wide.Values(QStringLiteral("MACDRSI"))), 61);
}

}  // namespace
}  // namespace kivo
