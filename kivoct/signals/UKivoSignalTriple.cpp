/*
 * Turns each bar of a chart of period 6 into buy, sell, cluster and exit marks, through CalcVip3
 * in mode 2 and CalcVip1 otherwise. Both first commit what the bar before left pending, then let
 * Measure gather the bar's figures, Direction propose a side, Filter drop or weaken it, and Attack
 * add one where FAttack is set. What the bar decides goes into the pending fields of TState and
 * counts from the next bar on. The commits therefore have to come before Measure, which overwrites
 * two of those fields.
 */
#include "kivoct/signals/UKivoSignalTriple.h"

#include <array>

namespace kivo {

namespace {

bool Turned(int Code)
{
    return Code == 4 || Code == 8;
}

// Declared ahead because MarkText takes the addresses of these strings before their definitions;
// each returns a static, so the addresses stay valid.
const QString& Three();
const QString& Two();
const QString& AttackName();
const QString& Cluster();

QString BuildMarkText(int U, const QString& Kind, const QString& G)
{
    return (U == 1 ? QStringLiteral("매수(") : QStringLiteral("매도(")) + Kind + u')' + G;
}

// "매수(3)", "매도(뭉)G", ...: the side, the kind of signal and the distance
// suffix. The texts of the four kinds are made once: marks come on many bars.
QString MarkText(int U, const QString& Kind, const QString& G)
{
    static const QString* const kinds[] = {&Three(), &Two(), &AttackName(), &Cluster()};
    // The index is k * 4 + side * 2 + far, so "매도(뭉)G" has k 3, side 1 and far 1 and sits at 15.
    // The lookup below must use the same formula and the same order of kinds.
    static const std::array<QString, 16> texts = [] {
        std::array<QString, 16> t;
        for (int k = 0; k < 4; ++k)
            for (int side = 0; side < 2; ++side)
                for (int far = 0; far < 2; ++far)
                    t[size_t(k * 4 + side * 2 + far)] =
                        BuildMarkText(side == 0 ? 1 : -1, *kinds[k], far ? QStringLiteral("G") : QString());
        return t;
    }();
    const bool far = G == u"G";
    if (!far && !G.isEmpty())
        return BuildMarkText(U, Kind, G);
    for (int k = 0; k < 4; ++k)
        if (Kind == *kinds[k])
            return texts[size_t(k * 4 + (U == 1 ? 0 : 2) + (far ? 1 : 0))];
    return BuildMarkText(U, Kind, G);
}

const QString& Three()
{
    static const QString name = QStringLiteral("3");
    return name;
}
const QString& Two()
{
    static const QString name = QStringLiteral("2");
    return name;
}
const QString& AttackName()
{
    static const QString name = QStringLiteral("공");
    return name;
}
const QString& Cluster()
{
    static const QString name = QStringLiteral("뭉");
    return name;
}

}  // namespace

void TTripleSignal::Reset()
{
    SetUseMin(true);
    THouseSignal::Reset();
}

void TTripleSignal::Execute(int Index)
{
    THouseSignal::Execute(Index);
    // Index 240 leaves room for the longest average, the one over 240 bars.
    if (!Guard(Index >= 240 && GetPeriod() == 6))
        return;
    if (Mode() == 2)
        CalcVip3();
    else
        CalcVip1();
}

// Besides filling B it stores this bar's 20-bar direction and candle state as pending in TState,
// so it belongs once in a bar, after the commits.
TTripleSignal::TBar TTripleSignal::Measure()
{
    TState& s = *FState;
    const int i = Index();
    TBar b;
    b.Close = Cv(i);
    b.Open = Ov(i);
    b.M = HalfHourMomentum(b.Close);
    const int e20 = MaEdge(C(), i, 20, 3, 3);
    const int e60 = MaEdge(C(), i, 60, 3, 3);
    // Its window keeps bars 240 and 241 silent.
    const int e240 = MaEdge(C(), i, 240, 0, 3);
    b.W60 = MaWave(C(), i, 60);
    b.A20 = Ma(C(), 20);
    b.A60 = Ma(C(), 60);
    b.A240 = Ma(C(), 240);
    b.E20 = e20;
    b.T20 = Turned(e20);
    b.T60 = Turned(e60);
    b.T240 = Turned(e240);
    b.D20 = WaveDirection(e20);
    b.D60 = WaveDirection(e60);
    b.D240 = WaveDirection(e240);
    s.FMa20UD_1 = b.D20;
    s.FOldBC20 = CandleBody(b.Open, b.Close, b.A20, s.FBC20);
    // K counts this bar too: the first bar of a new direction has 1, the next commits a count of 1
    // and gets 2. A flat bar after a direction reads 1 itself.
    b.K = s.FMa20UD == b.D20 ? s.FMa20UDCnt + 1 : 1;
    static const QString g = QStringLiteral("G");
    if (PriceDistance(b.Close, b.A20) >= 0.5)
        b.G = g;
    return b;
}

// The cases run from strict to loose. Strong needs a turn, three equal directions and K of at most
// 9; later, the same bar can still pass as plain. With all three up, K 12 and only the 240-bar
// average turned, the third case gives a plain buy if A60 is above A240. Without Twosided, S plays
// no part.
TTripleSignal::TSignalDir TTripleSignal::Direction(const TBar& B, int S, bool Twosided)
{
    TSignalDir d;
    const bool against = !Twosided || B.D20 != S;
    if (against && (B.T20 || B.T60 || B.T240) && B.K < 10 && B.D60 == B.D20 && B.D60 == B.D240) {
        d.U = B.D20;
        d.Strong = true;
    } else if (against && (B.T20 || B.T60) && B.D60 == B.D20) {
        d.U = B.D20;
    } else if (against && (B.T20 || B.T240) && B.D20 == B.D240 &&
               ((B.D20 == 1 && B.A60 > B.A240) || (B.D20 == -1 && B.A60 < B.A240))) {
        d.U = B.D20;
    }
    // Three flat directions also count as equal, so the first case can set Strong with U 0; that
    // is no signal.
    if (d.U == 0)
        d.Strong = false;
    return d;
}

// A close on the wrong side of A20 ends the signal; on the wrong side of A60 it survives only with
// momentum its way, and then as plain. With A20 100, A60 105 and a close of 103, a buy is kept as
// plain when M is 1 and dropped when M is 0.
void TTripleSignal::Filter(const TBar& B, TSignalDir& D)
{
    if (D.U == 1) {
        if (B.Close < B.A20 || (B.Close < B.A60 && B.M != 1))
            D = {};
        else if (B.Close < B.A20 || B.Close < B.A60)
            D.Strong = false;
    } else if (D.U == -1) {
        if (B.Close > B.A20 || (B.Close > B.A60 && B.M != -1))
            D = {};
        else if (B.Close > B.A20 || B.Close > B.A60)
            D.Strong = false;
    }
}

// The attack reads "a bullish break, or the 20-bar wave rising with the close
// above a20" (mirrored for the sell); since a bullish break already closes
// above a20, binding the close test to both gives the same marks.
void TTripleSignal::Attack(const TBar& B, int S, TSignalDir& D) const
{
    const TState& s = *FState;
    // FOldBC20 is already this bar's candle state here, since Measure has just written it. S keeps
    // the rule from repeating the committed side.
    if (S != 1 && B.D240 == 1 && (s.FOldBC20 == 2 || ((B.E20 == 2 || B.E20 == 8) && B.Close > B.A20))) {
        D.U = 1;
        D.Attack = true;
    } else if (S != -1 && B.D240 == -1 && (s.FOldBC20 == 1 || ((B.E20 == 4 || B.E20 == 6) && B.Close < B.A20))) {
        D.U = -1;
        D.Attack = true;
    }
}

void TTripleSignal::CommitDirection()
{
    TState& s = *FState;
    // A flat bar does not restart the count: after a bar with K 4, a flat bar and then the old
    // direction again, K is 6.
    if (s.FMa20UD_1 != 0 && s.FMa20UD_1 != s.FMa20UD) {
        s.FMa20UD = s.FMa20UD_1;
        s.FMa20UDCnt = 1;
    } else {
        s.FMa20UDCnt += 1;
    }
}

void TTripleSignal::CalcVip1()
{
    TState& s = *FState;
    const int i = Index();
    if (s.FClearPrice1_1 != 0)
        s.FClearPrice1 = s.FClearPrice1_1;
    if (s.FClearPrice2_1 != 0)
        s.FClearPrice2 = s.FClearPrice2_1;
    // A new side restarts the entry price and both exit levels at the close of the bar that gave
    // the signal, which is the one before this.
    if (s.FSignal2_1 != 0 && s.FSignal2_1 != s.FSignal2) {
        s.FSignal2 = s.FSignal2_1;
        s.FEnterPrice = s.FClearPrice1 = s.FClearPrice2 = Cv(i - 1);
    }
    CommitDirection();
    // Has to run before Measure, which replaces FOldBC20 with this bar's state.
    CommitBody(s.FBC20, s.FOldBC20);

    const TBar b = Measure();
    const int sig = s.FSignal2;
    TSignalDir d = Direction(b, sig, true);
    Filter(b, d);
    if (FAttack && d.U == 0)
        Attack(b, sig, d);

    s.FSignal2_1 = 0;
    if (d.U != 0) {
        // In these modes every direction mark goes under the one name Three(); only the text tells
        // strong, plain and attack apart.
        const QString text = MarkText(d.U, d.Attack ? AttackName() : d.Strong ? Three() : Two(), b.G);
        if (d.U == 1)
            Buy(Three(), ImageArrow, text);
        else
            Sell(Three(), ImageArrow, text);
        s.FSignal2_1 = d.U;
    } else {
        NotSellBuy(Three(), -1);
    }

    // The cluster is tested against both the committed side and this bar's own signal, so it
    // doesn't double a mark of the same side. It sets the pending side last, so its side is the
    // one kept.
    if (sig != 1 && d.U != 1 && b.A60 > b.A240 && b.W60 == 8 && b.Close > b.A60) {
        Buy(Cluster(), ImageArrow, MarkText(1, Cluster(), b.G));
        s.FSignal2_1 = 1;
    } else if (sig != -1 && d.U != -1 && b.A60 < b.A240 && b.W60 == 4 && b.Close < b.A60) {
        Sell(Cluster(), ImageArrow, MarkText(-1, Cluster(), b.G));
        s.FSignal2_1 = -1;
    } else {
        NotSellBuy(Cluster(), -1);
    }
    // Exits reads the pending side, so it has to follow both assignments above.
    if (Mode() == 1)
        Exits(b);
}

// Exits come only while the close is in profit and the bar gave no new signal. Each one moves its
// level to the close, so the next must go further: after a buy at 100, a falling bar closing at
// 104 exits, a later one at 103 does not, one at 105 does. The committed side stays as it is.
void TTripleSignal::Exits(const TBar& B)
{
    TState& s = *FState;
    s.FClearPrice1_1 = 0;
    s.FClearPrice2_1 = 0;
    const double c = B.Close;
    const bool calm = s.FSignal2_1 == 0;
    if (calm && s.FSignal2 == 1 && s.FEnterPrice < c) {
        // A bearish break above the level raises it and gives no exit.
        if (s.FOldBC20 == 1 && c > s.FClearPrice1) {
            s.FClearPrice1_1 = c;
        } else if (c < B.Open && c > s.FClearPrice2) {
            Sell(ExitName(), ImageExit, QString());
            s.FClearPrice2_1 = c;
        } else {
            NotSellBuy(ExitName(), -1);
        }
    } else if (calm && s.FSignal2 == -1 && s.FEnterPrice > c) {
        if (s.FOldBC20 == 2 && c < s.FClearPrice1) {
            s.FClearPrice1_1 = c;
        } else if (c > B.Open && c < s.FClearPrice2) {
            Buy(ExitName(), ImageExit, QString());
            s.FClearPrice2_1 = c;
        } else {
            NotSellBuy(ExitName(), -1);
        }
    } else {
        NotSellBuy(ExitName(), -1);
    }
}

void TTripleSignal::CalcVip3()
{
    TState& s = *FState;
    const int i = Index();
    // The position is the bar that gave the signal. One from bar 500 is committed on 501 and
    // blocks repeats up to 503; 504 is free again.
    if (s.FSignal2_1 != 0) {
        s.FSignal2 = s.FSignal2_1;
        s.FPos2 = i - 1;
    }
    if (s.FSignal3_1 != 0) {
        s.FSignal3 = s.FSignal3_1;
        s.FPos3 = i - 1;
    }
    CommitDirection();

    const TBar b = Measure();
    TSignalDir d = Direction(b, s.FSignal2, false);
    Filter(b, d);
    // A repeat of the same direction within three bars of the last one is dropped.
    if (d.U != 0 && (d.Strong ? d.U == s.FSignal3 && i - s.FPos3 < 4 : d.U == s.FSignal2 && i - s.FPos2 < 4))
        d = {};
    // Runs even when a signal stands, and then adds the attack mark to it. A strong repeat dropped
    // above can come back here as a plain attack signal if the last plain signal was not on that
    // side.
    if (FAttack)
        Attack(b, s.FSignal2, d);

    s.FSignal2_1 = 0;
    s.FSignal3_1 = 0;
    if (d.U != 0) {
        auto mark = [&](const QString& Name) {
            if (d.U == 1)
                Buy(Name, ImageArrow, MarkText(d.U, Name, b.G));
            else
                Sell(Name, ImageArrow, MarkText(d.U, Name, b.G));
        };
        if (FAttack) {
            if (d.Attack)
                mark(AttackName());
            else
                NotSellBuy(AttackName(), -1);
        }
        // Strong and plain signals keep separate sides and positions, so one kind does not hold
        // back repeats of the other.
        if (d.Strong) {
            NotSellBuy(Two(), -1);
            mark(Three());
            s.FSignal3_1 = d.U;
        } else {
            NotSellBuy(Three(), -1);
            mark(Two());
            s.FSignal2_1 = d.U;
        }
    } else {
        NotSellBuy(Two(), -1);
        NotSellBuy(Three(), -1);
        if (FAttack)
            NotSellBuy(AttackName(), -1);
    }

    // Unlike in CalcVip1, the cluster here ignores the committed side and leaves the pending ones
    // alone, so it can mark bar after bar.
    if (b.A60 > b.A240 && b.W60 == 8 && b.Close > b.A60)
        Buy(Cluster(), ImageArrow, MarkText(1, Cluster(), b.G));
    else if (b.A60 < b.A240 && b.W60 == 4 && b.Close < b.A60)
        Sell(Cluster(), ImageArrow, MarkText(-1, Cluster(), b.G));
    else
        NotSellBuy(Cluster(), -1);
}

KIVO_SIGNAL_REGISTER(TTripleSignal)

}  // namespace kivo
