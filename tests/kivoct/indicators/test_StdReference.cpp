// The standard indicators against TA-Lib 2.0.5 (its C sources, compiled by
// scripts/reference/build.sh) on the shared daily and minute bars: wherever
// the definitions agree the values agree within 1e-9 relative (absolute near
// zero); seeded averages from the bar where the different seed has decayed
// below that. TA-Lib's deviation and bands use a one-pass variance, so the
// bands are held to a two-pass computation and to TA-Lib within its error
// bound. Every member is either compared here or listed with the reason its
// definition differs.

#include "kivoct/indicators/UKivoFuncStd.h"
#include "support_std.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>

namespace kivo {
namespace {

// Members whose definition differs from every TA-Lib function, and why.
const struct {
    const char16_t* Class;
    const char* Why;
} differing[] = {
    {u"TMACDSTOCfunction", "stochastic of the MACD: no TA-Lib counterpart"},
    {u"TMACDRSIfunction", "ratio of MACD rises over simple sums: no TA-Lib counterpart"},
    {u"TFomulafunction", "slope of the average in pseudo-degrees (180 / 3.14): house formula"},
    {u"TVHFfunction", "vertical horizontal filter: not in TA-Lib"},
    {u"TDMIfunction", "EMA smoothing of span P (TA-Lib: Wilder's) and +DM cleared on a tie (TA-Lib: both)"},
    {u"TADXfunction", "as DMI, and DX smoothed by an EMA (TA-Lib: Wilder's, seeded by the mean)"},
    {u"TParabolicfunction", "starts from the close's direction and keeps no stop inside the last two bars"},
    {u"TRSIfunction", "Cutler's simple sums (TA-Lib RSI: Wilder's smoothing)"},
    {u"TRMIfunction", "relative momentum index over simple sums: not in TA-Lib"},
    {u"TSPR_Jfunction", "EMAs begun at bar 61 (TA-Lib: seeded by the first SMA at bar P - 1)"},
    {u"TCCIFunction", "average of the N typical prices before the bar; deviation of each bar from its own average"},
    {u"TNVIfunction", "adds percent moves (the original compounds); TA-Lib has no NVI"},
    {u"TPVIfunction", "adds percent moves (the original compounds); TA-Lib has no PVI"},
    {u"TADLINEfunction", "close against the open over the range (Chaikin's AD: against the range's middle)"},
    {u"TVOLUMRTOFunction", "volume ratio: not in TA-Lib"},
    {u"TVOLUMOCIFunction", "relative to the short average (TA-Lib PPO: to the long one), EMAs seeded at bar 0"},
    {u"TPivotfunction", "from the bar's own prices; no TA-Lib counterpart"},
    {u"TDeMarkfunction", "from the bar's own prices; no TA-Lib counterpart"},
    {u"TMACDOCIFunction", "the MACD less its signal: compared through TMACDFunction's two lines"},
    {u"TERBEARFunction", "the low less the EMA: compared through TERBULLFunction's EMA"},
    {u"TBand_Bfunction", "BBand with its multiplier: compared through TBBandfunction"},
    {u"TSTOC_SLWfunction", "compared: TA-Lib STOCH with EMA smoothing, where every window has a range"},
};

std::vector<HarnessBar> ReadBars(const QString& Set)
{
    std::vector<HarnessBar> bars;
    QFile file(QStringLiteral(KIVO_STD_REFERENCE_DIR "/bars_%1.csv").arg(Set));
    if (!file.open(QIODevice::ReadOnly))
        return bars;
    file.readLine();
    while (!file.atEnd()) {
        const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(u',');
        if (f.size() != 7)
            break;
        HarnessBar b;
        b.Date = f[0];
        b.Time = f[1];
        b.O = f[2].toDouble();
        b.H = f[3].toDouble();
        b.L = f[4].toDouble();
        b.C = f[5].toDouble();
        b.V = f[6].toDouble();
        bars.push_back(b);
    }
    return bars;
}

// Column name -> values by bar (NaN where TA-Lib gives none).
std::map<QString, std::vector<double>> ReadTalib(const QString& Set)
{
    std::map<QString, std::vector<double>> out;
    QFile file(QStringLiteral(KIVO_STD_REFERENCE_DIR "/talib_%1.csv").arg(Set));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QStringList names = QString::fromLatin1(file.readLine()).trimmed().split(u',');
    while (!file.atEnd()) {
        const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(u',');
        for (int c = 1; c < names.size(); ++c)
            out[names[c]].push_back(c < f.size() && !f[c].isEmpty() ? f[c].toDouble() : NAN);
    }
    return out;
}

class StdReference : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        FBars = ReadBars(QString::fromLatin1(GetParam()));
        FRef = ReadTalib(QString::fromLatin1(GetParam()));
        ASSERT_GT(FBars.size(), 2000u);
        ASSERT_FALSE(FRef.empty());
    }

    // Compares ours (bar -> value) with Expected(bar) from bar From on; returns the bars compared.
    int Compare(const std::map<int, double>& Ours, const std::function<double(int)>& Expected, int From,
                double Rel = 1e-9, const std::function<bool(int)>& Skip = {})
    {
        double scale = 0;
        for (int i = From; i < int(FBars.size()); ++i)
            if (std::isfinite(Expected(i)))
                scale = std::max(scale, std::fabs(Expected(i)));
        int compared = 0;
        for (int i = From; i < int(FBars.size()); ++i) {
            const double want = Expected(i);
            const auto it = Ours.find(i);
            if (!std::isfinite(want) || it == Ours.end() || (Skip && Skip(i)))
                continue;
            // Relative, and absolute near zero (against the column's scale).
            const double tol = Rel * std::max({std::fabs(want), std::fabs(it->second), scale * 1e-3});
            EXPECT_NEAR(it->second, want, tol) << "bar " << i;
            if (std::fabs(it->second - want) > tol)
                return compared;
            ++compared;
        }
        return compared;
    }

    const std::vector<double>& Ref(const char* Name) { return FRef[QString::fromLatin1(Name)]; }

    std::vector<HarnessBar> FBars;
    std::map<QString, std::vector<double>> FRef;
};

TEST_P(StdReference, SimpleAveragesAgreeExactly)
{
    TStdRun spr(QStringLiteral("TSPR_Sfunction"), FBars);
    const char16_t* plots[4] = {u"단순이격1", u"이격2", u"이격3", u"이격4"};
    const char* smas[4] = {"sma5", "sma10", "sma20", "sma60"};
    for (int k = 0; k < 4; ++k) {
        const std::vector<double>& sma = Ref(smas[k]);
        EXPECT_GT(Compare(spr.Values(QString::fromUtf16(plots[k])),
                          [&](int i) { return FBars[size_t(i)].C / sma[size_t(i)] * 100; }, 61),
                  2000);
    }
    TStdRun env(QStringLiteral("TEnvelopfunction"), FBars);
    const std::vector<double>& sma13 = Ref("sma13");
    EXPECT_GT(Compare(env.Values(QStringLiteral("ENV_M")), [&](int i) { return sma13[size_t(i)]; }, 14), 2000);
    // Price oscillator: (short - long) / short, TA-Lib's PPO: (short - long) / long.
    TStdRun osc(QStringLiteral("TPRI_OSCfunction"), FBars);
    const std::vector<double>& ppo = Ref("ppo5_20");
    EXPECT_GT(Compare(osc.Values(QStringLiteral("PRI_OSC")),
                      [&](int i) { return 100 * (1 - 1 / (1 + ppo[size_t(i)] / 100)); }, 61),
              2000);
}

TEST_P(StdReference, BandsAndDeviationWithinTheOnePassBound)
{
    TStdRun bands(QStringLiteral("TBBandfunction"), FBars);
    TStdRun dev(QStringLiteral("TStdDevFunction"), FBars);
    // Two-pass deviation of the n closes ending at i.
    auto twoPass = [&](int i, int n) {
        double sum = 0;
        for (int k = i - n + 1; k <= i; ++k)
            sum += FBars[size_t(k)].C;
        const double m = sum / n;
        double sq = 0;
        for (int k = i - n + 1; k <= i; ++k)
            sq += (FBars[size_t(k)].C - m) * (FBars[size_t(k)].C - m);
        return std::sqrt(sq / n);
    };
    // TA-Lib's E[x^2] - E[x]^2 loses about n ulp of E[x^2]; its square root that much more.
    auto bound = [&](int i, int n) {
        double sq = 0;
        for (int k = i - n + 1; k <= i; ++k)
            sq += FBars[size_t(k)].C * FBars[size_t(k)].C;
        return std::sqrt(4.0 * n * DBL_EPSILON * sq / n);
    };
    const auto mid = bands.Values(QStringLiteral("BBAND_M"));
    const auto high = bands.Values(QStringLiteral("BBAND_H"));
    const auto low = bands.Values(QStringLiteral("BBAND_L"));
    const auto sd = dev.Values(QStringLiteral("STDDEV"));
    const std::vector<double>& up = Ref("bbupper20");
    const std::vector<double>& dn = Ref("bblower20");
    const std::vector<double>& sd11 = Ref("stddev11");
    int compared = 0;
    for (int i = 21; i < int(FBars.size()); ++i) {
        ASSERT_EQ(high.count(i), 1u) << i;
        const double two = twoPass(i, 20);
        EXPECT_NEAR(high.at(i) - mid.at(i), 2 * two, 1e-9 * std::max(mid.at(i), 1.0)) << i;
        EXPECT_NEAR(mid.at(i) - low.at(i), 2 * two, 1e-9 * std::max(mid.at(i), 1.0)) << i;
        EXPECT_NEAR(high.at(i), up[size_t(i)], 2 * bound(i, 20) + 1e-9 * mid.at(i)) << i;
        EXPECT_NEAR(low.at(i), dn[size_t(i)], 2 * bound(i, 20) + 1e-9 * mid.at(i)) << i;
        if (i >= 16) {
            EXPECT_NEAR(sd.at(i), twoPass(i, 11), 1e-9 * std::max(twoPass(i, 11), 1.0)) << i;
            EXPECT_NEAR(sd.at(i), sd11[size_t(i)], bound(i, 11) + 1e-9 * twoPass(i, 11)) << i;
        }
        if (HasFailure())
            return;
        ++compared;
    }
    EXPECT_GT(compared, 2000);
}

TEST_P(StdReference, MoneyFlowWhereTheTypicalPricesDoNotTie)
{
    TStdRun mfi(QStringLiteral("TMFIfunction"), FBars);
    const std::vector<double>& ref = Ref("mfi14");
    // Windows where (C + H + L) / 3 and TA-Lib's (H + L + C) / 3 order two
    // neighbours differently are left out (none with whole-won prices), and
    // so are windows without a falling typical price, which have no value here
    // (the line carries the next value over them) and 100 or a running-sum
    // residue in TA-Lib.
    int tiesLeftOut = 0;
    auto tieDiffers = [&](int i) {
        bool falling = false;
        for (int k = i - 13; k <= i; ++k) {
            const HarnessBar &a = FBars[size_t(k)], &b = FBars[size_t(k - 1)];
            const double ours = (a.C + a.H + a.L) / 3 - (b.C + b.H + b.L) / 3;
            const double theirs = (a.H + a.L + a.C) / 3 - (b.H + b.L + b.C) / 3;
            if ((ours > 0) != (theirs > 0) || (ours < 0) != (theirs < 0))
                return ++tiesLeftOut, true;
            falling = falling || ours < 0;
        }
        return !falling;
    };
    EXPECT_GT(Compare(mfi.Values(QStringLiteral("MFI")), [&](int i) { return ref[size_t(i)]; }, 19, 1e-9,
                      tieDiffers),
              1900);
    RecordProperty("mfi_windows_left_out", tiesLeftOut);
}

TEST_P(StdReference, OnBalanceVolumeUpToItsStart)
{
    TStdRun obv(QStringLiteral("TOBVfunction"), FBars);
    const auto ours = obv.Values(QStringLiteral("OBV"));
    const std::vector<double>& ref = Ref("obv");
    std::map<int, double> shifted;
    for (const auto& [i, v] : ours)
        shifted[i] = v - ours.at(1);
    EXPECT_GT(Compare(shifted, [&](int i) { return ref[size_t(i)] - ref[1]; }, 1), 2000);
}

TEST_P(StdReference, StochasticsWhereEveryWindowHasARange)
{
    // A window without range gives us no value and TA-Lib a 0, which its
    // smoothing then carries: compare raw %K where defined, and the smoothed
    // lines 100 bars after the last such window.
    std::vector<int> flat(FBars.size(), 0);
    for (int i = 4; i < int(FBars.size()); ++i) {
        double hh = FBars[size_t(i)].H, ll = FBars[size_t(i)].L;
        for (int k = i - 4; k < i; ++k) {
            hh = std::max(hh, FBars[size_t(k)].H);
            ll = std::min(ll, FBars[size_t(k)].L);
        }
        flat[size_t(i)] = hh <= ll;
    }
    auto nearFlat = [&](int i) {
        for (int k = std::max(0, i - 100); k <= i; ++k)
            if (flat[size_t(k)])
                return true;
        return false;
    };
    TStdRun fast(QStringLiteral("TSTOC_FSTfunction"), FBars);
    const std::vector<double>& fastk = Ref("fastk5");
    EXPECT_GT(Compare(fast.Values(QStringLiteral("STOC_FST")), [&](int i) { return fastk[size_t(i)]; }, 4, 1e-9,
                      [&](int i) { return flat[size_t(i)] != 0; }),
              2000);
    TStdRun slow(QStringLiteral("TSTOC_SLWfunction"), FBars);
    const std::vector<double>& k = Ref("slowk");
    const std::vector<double>& d = Ref("slowd");
    EXPECT_GT(Compare(slow.Values(QStringLiteral("STOC_KSLW")), [&](int i) { return k[size_t(i)]; }, 200, 1e-9,
                      nearFlat),
              500);
    EXPECT_GT(Compare(slow.Values(QStringLiteral("STOC_DSLW")), [&](int i) { return d[size_t(i)]; }, 200, 1e-9,
                      nearFlat),
              500);
}

TEST_P(StdReference, ExponentialAveragesOnceTheSeedHasDecayed)
{
    // The seeds differ (ours the first close, TA-Lib's the first SMA); from
    // bar 600 the difference is below 1e-12 of the value for spans up to 26.
    TStdRun macd(QStringLiteral("TMACDFunction"), FBars);
    const std::vector<double>& m = Ref("macd");
    const std::vector<double>& s = Ref("macdsignal");
    EXPECT_GT(Compare(macd.Values(QStringLiteral("MACD")), [&](int i) { return m[size_t(i)]; }, 600), 2000);
    EXPECT_GT(Compare(macd.Values(QStringLiteral("SIGNAL")), [&](int i) { return s[size_t(i)]; }, 600), 2000);
    TStdRun bull(QStringLiteral("TERBULLFunction"), FBars);
    const std::vector<double>& ema = Ref("ema13");
    EXPECT_GT(Compare(bull.Values(QStringLiteral("Elder Ray Bull")),
                      [&](int i) { return FBars[size_t(i)].H - ema[size_t(i)]; }, 600),
              2000);
    // TRIX: three chained averages from bar 12 against TA-Lib's from bar 33.
    TStdRun trix(QStringLiteral("TTRIXfunction"), FBars);
    const std::vector<double>& t = Ref("trix12");
    EXPECT_GT(Compare(trix.Values(QStringLiteral("TRIX")), [&](int i) { return t[size_t(i)]; }, 1000), 1900);
}

INSTANTIATE_TEST_SUITE_P(Sets, StdReference, testing::Values("daily", "minute"));

// Every member is compared above or listed with the reason it is not.
TEST(StdReferenceTable, EveryMemberIsComparedOrListed)
{
    const std::set<QString> compared = {
        QStringLiteral("TSPR_Sfunction"), QStringLiteral("TEnvelopfunction"), QStringLiteral("TPRI_OSCfunction"),
        QStringLiteral("TBBandfunction"), QStringLiteral("TStdDevFunction"), QStringLiteral("TMFIfunction"),
        QStringLiteral("TOBVfunction"),   QStringLiteral("TSTOC_FSTfunction"), QStringLiteral("TMACDFunction"),
        QStringLiteral("TERBULLFunction"), QStringLiteral("TTRIXfunction"),
    };
    std::set<QString> listed;
    for (const auto& row : differing)
        listed.insert(QString::fromUtf16(row.Class));
    for (const TStdEntry& e : StdCatalogue()) {
        const QString name = QString::fromUtf16(e.ClassName);
        EXPECT_TRUE(compared.count(name) || listed.count(name)) << name.toStdString();
    }
}

}  // namespace
}  // namespace kivo
