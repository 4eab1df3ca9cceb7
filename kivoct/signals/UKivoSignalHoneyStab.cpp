/*
 * Works out the confirmations that the base asks for through SellSetup and BuyConfirmed, each
 * check answering 2 for yes and 0 for no. The monthly checks read the running month and those
 * before it afresh on every call. The daily one keeps its older peaks in FPeaks and forms only the
 * latest averages anew.
 */
#include "kivoct/signals/UKivoSignalHoneyStab.h"

#include <algorithm>

namespace kivo {

int THoneyBeeStabSignal::MSigCheck(int /*Index*/, int mCount, int Desc)
{
    const int m = mCount;
    double a5[3], a6[3];
    for (int k = 0; k < 3; ++k) {
        a5[k] = Ma(MonC(), m - k, 5);
        a6[k] = Ma(MonC(), m - k, 6);
    }
    const double mc = MonC()->GetValue(m);
    const double mo = MonO()->GetValue(m);
    if (Desc == 2)
        return a6[0] > a6[1] && mc > a6[0] ? 2 : 0;
    if (Desc != 1)
        return 0;
    // The five-month average turns up when last month's value is the low of three, as in 104, 103,
    // 104 from the current month back.
    const bool turnedUp = mc > a6[0] && a5[0] > a5[1] && a5[1] < a5[2];
    const bool openAbove = mc > a6[0] && mo > a6[0] && mo < mc;
    return a6[0] < a6[1] && !turnedUp && !openAbove ? 2 : 0;
}

int THoneyBeeStabSignal::MPosCheck(int /*Index*/, int mCount, int Desc)
{
    if (Desc != 1 && Desc != 2)
        return 0;
    double mc[6], mo[6];
    for (int k = 0; k < 6; ++k) {
        mc[k] = MonC()->GetValue(mCount - k);
        mo[k] = MonO()->GetValue(mCount - k);
    }
    const int way = Desc == 1 ? -1 : 1;
    auto moved = [&](int k, int Way) { return Way < 0 ? mc[k] < mo[k] : mc[k] > mo[k]; };
    if (!moved(0, way) || !moved(1, -way))
        return 0;
    double p = 0;
    // Only the nearest month that moved the same way counts. For Desc 1 with the current open at
    // 100, a falling month that opened at 108 gives 2; one at 99 gives 0, and older ones are not
    // tried.
    for (int k = 2; k <= 5; ++k)
        if (moved(k, way)) {
            p = mo[k];
            break;
        }
    return p > 0 && (Desc == 1 ? p > mo[0] : p < mo[0]) ? 2 : 0;
}

int THoneyBeeStabSignal::DayHighPointCheck(int Index, int Period)
{
    TPeaks& p = *FPeaks;
    if (p.Period != Period)
        p = TPeaks{.Period = Period};
    // Stops at Index - 7, whose right neighbour is Index - 6, so the running bar's close cannot
    // alter a remembered peak. Nearer peaks are searched below.
    while (p.Scanned < Index - 7) {
        const int q = ++p.Scanned;
        if (q < 10)
            continue;
        const double at = Ma(C(), q, Period);
        const double before = Ma(C(), q - 1, Period);
        if (at > before && at > Ma(C(), q + 1, Period)) {
            p.Peak = q;
            p.PeakValue = at;
        }
    }
    // The averages at Index - 7 .. Index, each formed once.
    double a[8];
    bool formed[8] = {};
    auto avg = [&](int j) {
        const size_t d = size_t(Index - j);
        if (!formed[d]) {
            a[d] = Ma(C(), j, Period);
            formed[d] = true;
        }
        return a[d];
    };
    auto peak = [&](int j) { return avg(j) > avg(j - 1) && avg(j) > avg(j + 1); };
    if (!(avg(Index) < avg(Index - 1)))
        return 0;
    int recent = -1;
    for (int k = 2; k <= 6 && recent < 0; ++k)
        if (peak(Index - k + 1))
            recent = Index - k + 1;
    if (recent < 0)
        return 0;
    // The nearest older peak decides even when it is lower; the remembered one is asked only if
    // this stretch has none. At Index 100 with recent 97, bars 96 to 94 are searched here and
    // FPeaks covers 93 and earlier.
    for (int q = recent - 1; q >= std::max(10, Index - 6); --q)
        if (peak(q))
            return avg(q) > avg(recent) ? 2 : 0;
    return p.Peak >= 0 && p.PeakValue > avg(recent) ? 2 : 0;
}

int THoneyBeeStabSignal::SubSellCheck(int Index, int mCount)
{
    // The monthly checks run only while no check before them gave 2.
    return DayHighPointCheck(Index, 20) == 2 || MSigCheck(Index, mCount, 1) == 2 || MPosCheck(Index, mCount, 1) == 2
               ? 2
               : 0;
}

int THoneyBeeStabSignal::SubBuyCheck(int Index, int mCount)
{
    return MSigCheck(Index, mCount, 2) == 2 ? 2 : 0;
}

QString THoneyBeeStabSignal::BuyName(int /*Kind*/) const
{
    return QStringLiteral("꿀벌");
}

KIVO_SIGNAL_REGISTER(THoneyBeeStabSignal)

}  // namespace kivo
