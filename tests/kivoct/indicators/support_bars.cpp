/*
 * Generates repeatable market data and loads it into a bar store. The bar makers walk a calendar,
 * choose a percent step for each bar and let Walk turn it into prices, while the tick maker runs
 * its own seeded sequence. The accessors build their set on the first call and hand out the same
 * constant object afterwards, so tests share one copy and its order is fixed.
 */
#include "support_bars.h"

#include "kivoct/quote/UKivoQuoteChart.h"

#include <QDate>

#include <cmath>

namespace kivo {

namespace {

// A small deterministic walk: the same prices on every run and platform.
class Walk {
public:
    explicit Walk(double Start) : FPrice(Start) {}
    // The next bar's (open, high, low, close) from a step in percent.
    HarnessBar Next(double StepPercent, double Volume)
    {
        // Unsigned arithmetic wraps by definition, so the sequence of seeds is the same wherever
        // unsigned has the same width.
        FSeed = FSeed * 1103515245u + 12345u;
        const double spread = double((FSeed >> 8) % 200) / 100.0;  // 0 .. 2
        HarnessBar bar;
        bar.O = FPrice;
        // FPrice times (100 + step) is the new price in hundredths; rounding it keeps closes to
        // two decimals. 250 with a step of 1 gives 25250, so 252.5.
        bar.C = std::round(FPrice * (100.0 + StepPercent)) / 100.0;
        // The spread is added outside the body, so the high never falls below, nor the low rises
        // above, the open and the close.
        bar.H = std::max(bar.O, bar.C) + spread;
        bar.L = std::min(bar.O, bar.C) - spread / 2;
        bar.V = Volume + double(FSeed % 1000);
        bar.M = bar.V * bar.C;
        // The next bar opens where this one closed; gaps between bars are gaps in time, not in
        // price.
        FPrice = bar.C;
        return bar;
    }
    double Price() const { return FPrice; }

private:
    double FPrice;
    unsigned FSeed = 7;
};

QString Text(const QDate& Date)
{
    return Date.toString(QStringLiteral("yyyyMMdd"));
}

std::vector<HarnessBar> MakeDaily()
{
    // Market holidays of the span (weekends are skipped anyway).
    const QList<QDate> closed = {QDate(2023, 12, 25), QDate(2024, 1, 1),  QDate(2024, 1, 11),
                                 QDate(2024, 2, 9),   QDate(2024, 2, 12), QDate(2024, 3, 1)};
    std::vector<HarnessBar> bars;
    Walk walk(250.0);
    int n = 0;
    for (QDate d(2023, 11, 1); d <= QDate(2024, 3, 20); d = d.addDays(1)) {
        // Skipped days do not advance n, so the special bars below are counted in trading bars and
        // stay put relative to each other.
        if (d.dayOfWeek() > 5 || closed.contains(d))
            continue;
        // A week without data (a feed gap).
        if (d >= QDate(2024, 2, 19) && d <= QDate(2024, 2, 23))
            continue;
        double step = std::sin(n * 0.7) * 1.5 + (n % 7 == 3 ? -0.8 : 0.4);
        if (n >= 20 && n < 26)
            step = 0.0;  // a flat run of closes
        if (n == 40)
            step = 30.0;  // upper limit
        // Thirty percent down from the raised close: 100 goes to 130 and then to 91, not back to
        // 100.
        if (n == 41)
            step = -30.0;  // lower limit
        HarnessBar bar = walk.Next(step, 10000.0 + n * 37);
        // A zero step still gets a random spread from Walk, so the high and low are flattened by
        // hand.
        if (n >= 20 && n < 26)
            bar.H = bar.L = bar.O = bar.C;  // flat bars
        bar.Date = Text(d);
        bars.push_back(bar);
        ++n;
    }
    return bars;
}

std::vector<HarnessBar> MakeMinute()
{
    std::vector<HarnessBar> bars;
    Walk walk(330.0);
    int n = 0;
    const QList<QDate> days = {QDate(2024, 1, 12), QDate(2024, 1, 15), QDate(2024, 2, 15)};
    for (const QDate& day : days) {
        for (int minutes = 9 * 60 + 5; minutes <= 11 * 60; minutes += 5) {
            // The feed misses 09:15 .. 10:10 of the first session.
            if (day == days[0] && minutes > 9 * 60 + 10 && minutes < 10 * 60 + 15)
                continue;
            double step = std::cos(n * 0.9) * 0.6;
            // With twelve bars in the first session, the equal closes cover its last two bars and
            // the first two of the next session. Highs and lows still vary.
            if (n >= 10 && n < 14)
                step = 0.0;
            HarnessBar bar = walk.Next(step, 500.0 + n * 3);
            bar.Date = Text(day);
            bar.Time = QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0'))
                           .arg(minutes % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("0000");
            bars.push_back(bar);
            ++n;
        }
    }
    return bars;
}

std::vector<HarnessTick> MakeTicks()
{
    std::vector<HarnessTick> ticks;
    unsigned seed = 11;
    double price = 5120, volume = 0;
    for (const QDate& day : {QDate(2024, 1, 12), QDate(2024, 1, 15)}) {
        int second = 9 * 3600 + 58 * 60;  // 09:58, so the first session crosses 10:00
        for (int n = 0; n < 36; ++n) {
            seed = seed * 1103515245u + 12345u;
            // Ticks lie 12 to 41 seconds apart; the quiet steps below are added on top of that.
            second += 12 + int((seed >> 8) % 30);
            if (n == 8) second += 3 * 60;  // quiet steps
            if (n == 16) second += 7 * 60;
            if (n == 24) second += 12 * 60;
            // Division drops the minutes: 10:25:00 is 37500 seconds, so the tick moves to 11 *
            // 3600, exactly 11:00:00.
            if (n == 30) second = (second / 3600 + 1) * 3600;  // on the hour
            price += 5.0 * (int((seed >> 12) % 5) - 2);
            volume += 10 + double((seed >> 4) % 90);
            HarnessTick t;
            t.Date = Text(day);
            t.Time = QStringLiteral("%1%2%3").arg(second / 3600, 2, 10, QLatin1Char('0'))
                         .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(second % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
            t.P = price;
            t.V = volume;
            t.M = volume * price;
            ticks.push_back(t);
        }
    }
    return ticks;
}

}  // namespace

const std::vector<HarnessScript>& GapScripts()
{
    static const std::vector<HarnessScript> scripts = {
        {"one-minute chart", 5, 1, MakeTicks()},
        {"tick chart of step 3", 6, 3, MakeTicks()},
    };
    return scripts;
}

const std::vector<HarnessBar>& DailyBars()
{
    static const std::vector<HarnessBar> bars = MakeDaily();
    return bars;
}

const std::vector<HarnessBar>& MinuteBars()
{
    static const std::vector<HarnessBar> bars = MakeMinute();
    return bars;
}

void LoadBars(TQuoteValue& Store, const std::vector<HarnessBar>& Bars, int Count)
{
    // A Count beyond the set is cut to its size.
    const int n = Count < 0 ? int(Bars.size()) : std::min(Count, int(Bars.size()));
    for (int i = 0; i < n; ++i) {
        const HarnessBar& b = Bars[size_t(i)];
        Store.AddOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
    }
}

}  // namespace kivo
