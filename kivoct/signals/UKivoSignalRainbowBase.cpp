/*
 * Judges each bar against a fixed list of moving-average patterns and turns the matches into
 * marks. Both calculation modes start with Begin, which first moves what the previous evaluation
 * left pending into the committed state and then takes one snapshot of averages, turns and
 * crosses. Holds tests a single pattern and side against that snapshot and the committed state,
 * without changing either. The results are written back as pending, so a mark or a 60/240 cross
 * influences the tests from the next bar on.
 */
#include "kivoct/signals/UKivoSignalRainbowBase.h"

#include "kivoct/setup/UKivoSetupItem.h"

#include <algorithm>
#include <array>

namespace kivo {

namespace {

const QString& RainbowName()
{
    static const QString name = QStringLiteral("레인보우");
    return name;
}

// The mark of pattern n (1 .. 8) in mode "3": "레인보우1" .. "레인보우8", made once.
const QString& PatternName(int n)
{
    // Slot 0 stays empty so that the pattern number is the index; there is no range check, so
    // callers must pass 1 to 8.
    static const std::array<QString, TRainBowBase::PatternCount + 1> names = [] {
        std::array<QString, TRainBowBase::PatternCount + 1> made;
        for (int k = 1; k <= TRainBowBase::PatternCount; ++k)
            made[size_t(k)] = RainbowName() + QString::number(k);
        return made;
    }();
    return names[size_t(n)];
}

// A past B on Side: above for a buy, below for a sell.
bool OnSide(double A, double B, int Side)
{
    // Strict on both sides: a close exactly on an average passes neither the buy nor the sell
    // test.
    return Side > 0 ? A > B : A < B;
}

}  // namespace

QString TRainBowBase::PatternText(int Pattern)
{
    static const std::array<QString, PatternCount> texts = {
        QStringLiteral("60-02"), QStringLiteral("60-01"), QStringLiteral("60-2"), QStringLiteral("20-4"),
        QStringLiteral("20-2"),  QStringLiteral("20-3"),  QStringLiteral("5"),    QStringLiteral("2")};
    return Pattern >= 1 && Pattern <= PatternCount ? texts[size_t(Pattern) - 1] : QString();
}

// CalcVip1 stops at the first match, so the order decides which text the mark carries: with 7 and
// 1 both holding, the aggressive variant shows "5". CalcVip2 uses the list only for membership.
std::span<const int> TRainBowBase::Order() const
{
    static constexpr int safe[] = {1, 2, 7, 8};
    static constexpr int aggressive[] = {7, 1, 2, 3, 4, 5, 6, 8};
    return FAggressive ? std::span<const int>(aggressive) : std::span<const int>(safe);
}

void TRainBowBase::Execute(int Index)
{
    THouseSignal::Execute(Index);
    // Bar 240 is the first one judged, so the 240-bar average has a full window there and on the
    // bar before.
    if (!Guard(Index > 239 && (GetPeriod() == 1 || GetPeriod() == 5)))
        return;
    if (SetupItem() && SetupItem()->Mode() == 2)
        CalcVip2();
    else
        CalcVip1();
}

TRainBowBase::TRainbow TRainBowBase::Begin(bool Entries)
{
    TState& s = *FState;
    const int i = Index();
    CommitBody(s.FBC20, s.FOldBC20);
    if (Entries)
        CommitSignal(s.Book, FAggressive);  // the aggressive variant's further entries move the entry price
    else if (s.Book.FClearPrice_1 != 0)
        s.Book.FClearPrice = s.Book.FClearPrice_1;
    // Must run before the pending states are cleared below; the "20-3" mark found there was set on
    // the bar before, hence i - 1.
    if (FAggressive && s.FSignal_1[6] != 0)
        s.FPos1 = i - 1;
    if (s.FOldMD60240 != 0)
        s.FMD60240 = s.FOldMD60240;
    // Checked after the cross is taken over, so a 60-bar turn on the same bar wins. A cross seen
    // on bar 300 counts from bar 301; a turn on bar 310 ends it from bar 311.
    if (s.FUpLow60240 != 0)
        s.FMD60240 = 0;

    TRainbow q;
    TValueList* c = C();
    q.c = Cv(i);
    q.o = Ov(i);
    q.A5 = Ma(c, 5);
    q.A20 = Ma(c, 20);
    q.A60 = Ma(c, 60);
    q.A240 = Ma(c, 240);
    q.E20 = MaEdge(c, i, 20, 0, 3);
    q.E60 = MaEdge(c, i, 60, 0, 3);
    q.D20 = WaveDirection(q.E20);
    q.D60 = WaveDirection(q.E60);
    q.T = MaTwinEx(c, i, 60, 5, 3, 3, 0.3);
    q.U5 = MaUpLowerEx(c, i, 20, 5, 2, 0, 0.3);
    q.U20 = MaUpLowerEx(c, i, 60, 20, 2, 2, 0.3);
    q.U60 = MaUpLowerEx(c, i, 240, 60, 2, 0, 0.3);
    q.U20L = MaUpLowerEx(c, i, 240, 20, 2, 0, 0.3);
    q.M = MaMiddle(c, i, 60, 240, 1);
    q.K = CandleBody(q.o, q.c, q.A20, s.FBC20);
    s.FUpLow60240 = q.U60;
    s.FOldMD60240 = q.M;
    s.FOldBC20 = q.K;
    // Pattern 1 maps to Book.FSignal_1, so this also clears the pending side of the single-mark
    // mode.
    for (int n = 1; n <= PatternCount; ++n)
        Pending(s, n) = 0;
    return q;
}

bool TRainBowBase::Holds(int Pattern, int Side, const TRainbow& q, const TState& s) const
{
    const bool buy = Side > 0;
    switch (Pattern) {
    case 1:  // "60-02": a double bottom of the 60-bar average with the 5-bar one turning
        return q.T == Side && q.U5 == Side && OnSide(q.c, q.A5, Side);
    case 2:  // "60-01"
        return q.T == Side && OnSide(q.c, q.A60, Side);
    case 3:  // "60-2"
        return q.U60 == Side && OnSide(q.c, q.A60, Side);
    case 4:  // "20-4"
        return q.U20L == Side && OnSide(q.c, q.A20, Side) && OnSide(q.A20, q.A60, Side);
    case 5:  // "20-2"
        return OnSide(q.A60, q.A240, Side) && OnSide(q.c, q.A20, Side) &&
               (buy ? q.E20 == 2 || q.E20 == 8 || q.K == 2 : q.E20 == 4 || q.E20 == 6 || q.K == 1);
    case 6:  // "20-3": against the 60/240 order, not within two bars of the last
        // After a mark on bar 300, bars 301 and 302 fail (differences 1 and 2) and 303 is the
        // first that can pass.
        return OnSide(q.A240, q.A60, Side) && q.U20 == Side && OnSide(q.c, q.A20, Side) && Index() - s.FPos1 > 2;
    case 7:  // "5"
        return q.U5 == Side && OnSide(q.c, q.A5, Side) && OnSide(q.c, q.A20, Side) && OnSide(q.A60, q.A5, Side) &&
               (FAggressive || s.FMD60240 != 0);
    case 8:  // "2"
        // The cross may have gone either way; the side comes from the two averages' directions,
        // and at least one of them must show the turn code itself.
        return s.FMD60240 != 0 && q.D20 == Side && q.D60 == Side &&
               (buy ? q.E20 == 8 || q.E60 == 8 : q.E20 == 4 || q.E60 == 4);
    default:
        return false;
    }
}

void TRainBowBase::CalcVip1()
{
    const TRainbow q = Begin(true);
    TState& s = *FState;
    TSignalBook& book = s.Book;
    // The safe variant strictly alternates; the aggressive one enters again
    // beyond its entry price.
    const bool buys = book.FSignal != 1 || (FAggressive && book.FEnterPrice > q.c);
    // For example, after a sell entered at 100 the aggressive variant may sell again at 102 but
    // not at 98.
    const bool sells = book.FSignal != -1 || (FAggressive && book.FEnterPrice < q.c);
    bool marked = false;
    // Buy is tried first, so when both sides are open and both have a matching pattern, the bar
    // gets the buy.
    for (int side : {1, -1}) {
        if (marked || !(side > 0 ? buys : sells))
            continue;
        for (int n : Order()) {
            if (!Holds(n, side, q, s))
                continue;
            if (side > 0)
                Buy(RainbowName(), ImageArrow, PatternText(n));
            else
                Sell(RainbowName(), ImageArrow, PatternText(n));
            book.FSignal_1 = side;
            // The book records only the side, so "20-3" is noted separately for the spacing rule.
            if (n == 6)
                s.FSignal_1[6] = side;
            marked = true;
            break;
        }
    }
    if (!marked)
        NotSellBuy(RainbowName(), -1);
    if (SetupItem() && SetupItem()->Mode() == 1)
        CheckExit(book, 0.99);
}

void TRainBowBase::CalcVip2()
{
    const TRainbow q = Begin(false);
    TState& s = *FState;
    for (int n = 1; n <= PatternCount; ++n) {
        const std::span<const int> order = Order();
        if (std::find(order.begin(), order.end(), n) == order.end())
            continue;
        const QString& name = PatternName(n);
        if (Holds(n, 1, q, s)) {
            Buy(name, ImageArrow, PatternText(n));
            Pending(s, n) = 1;
        } else if (Holds(n, -1, q, s)) {
            Sell(name, ImageArrow, PatternText(n));
            Pending(s, n) = -1;
        }
    }
    // Also covers the patterns outside the variant's list, which stay at 0 because the loop above
    // skips them.
    for (int n = 1; n <= PatternCount; ++n)
        if (Pending(s, n) == 0)
            NotSellBuy(PatternName(n), -1);
}

}  // namespace kivo
