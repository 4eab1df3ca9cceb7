// The limit lines ("HIGHLOW") of the daily price pane: a high and a low line
// from the turning points of the closes ("종가선") and of their 5-bar average
// ("5일선"), each labelled with its price. The low line runs from the oldest
// trough of the current run of rising troughs to the last bar, at the lowest
// low of that span; the high line mirrors it with peaks and the highest high.
// Only the last bar computes; the registered plot stays empty. Registered in
// the chart package's class registry; user-interface thread only.
//
// A trough is a bar whose value is below the bar before and whose next
// differing value within 199 bars is higher. Whether a bar is one depends on
// the bars after it only up to 199 bars on, so the turning points older than
// 200 bars are kept as they become final, with where a chain reaching each of
// them stops; a tick on the last bar scans only the last 200 bars and reads
// the rest from what was kept, so its cost does not grow with the history.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/house/UKivoHouseLevel.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kivo {

namespace {

// Bars after a candidate that decide whether it turns.
constexpr int Window = 199;

// The lowest (or highest) value over a range of an append-only list.
class TExtremes {
public:
    explicit TExtremes(bool Highest) : FHighest(Highest) {}
    int Count() const { return FCount; }
    void Clear()
    {
        FCount = 0;
        FSize = 0;
        FTree.clear();
    }
    void Append(double Value)
    {
        if (FCount == FSize) {
            // Double the leaves and rebuild: amortized O(log n) an append.
            const int size = std::max(64, FSize * 2);
            std::vector<double> tree(size_t(2 * size), Neutral());
            std::copy_n(FTree.begin() + FSize, FCount, tree.begin() + size);
            FTree.swap(tree);
            FSize = size;
            for (int k = FSize - 1; k >= 1; --k)
                FTree[size_t(k)] = Pick(FTree[size_t(2 * k)], FTree[size_t(2 * k + 1)]);
        }
        int k = FSize + FCount++;
        FTree[size_t(k)] = Value;
        for (k /= 2; k >= 1; k /= 2)
            FTree[size_t(k)] = Pick(FTree[size_t(2 * k)], FTree[size_t(2 * k + 1)]);
    }
    // Appends the values of List from Count() up to To - 1: the tree Append
    // would build, its inner nodes worked out once for a long run.
    void AppendUpTo(const TValueList& List, int To)
    {
        if (To - FCount < 64) {
            for (int k = FCount; k < To; ++k)
                Append(List.GetValue(k));
            return;
        }
        int size = FSize;
        while (size < To)
            size = std::max(64, size * 2);
        if (size != FSize && FCount == 0) {
            // Nothing to carry over: the room the last pass left is reused
            // as it stands, since every node that matters is written below.
            FTree.resize(size_t(2 * size));
            FSize = size;
        } else if (size != FSize) {
            std::vector<double> tree(size_t(2 * size), Neutral());
            std::copy_n(FTree.begin() + FSize, FCount, tree.begin() + size);
            FTree.swap(tree);
            FSize = size;
        }
        // The leaves, as GetValue reads them (all within the list).
        const int stored = std::min(To, List.Count());
        const double* data = List.Data();
        const double multiplier = List.Multiplier();
        double* leaves = FTree.data() + FSize;
        for (; FCount < stored; ++FCount)
            leaves[FCount] = data[FCount] * multiplier;
        for (; FCount < To; ++FCount)
            leaves[FCount] = 0.0;
        std::fill(leaves + To, leaves + FSize, Neutral());
        // Level by level: the nodes over appended leaves picked, the rest neutral.
        for (int first = FSize / 2, last = (FSize + To - 1) / 2; first >= 1; first /= 2, last /= 2) {
            for (int k = last; k >= first; --k)
                FTree[size_t(k)] = Pick(FTree[size_t(2 * k)], FTree[size_t(2 * k + 1)]);
            std::fill(FTree.begin() + last + 1, FTree.begin() + 2 * first, Neutral());
        }
    }
    // Over From .. To, both appended.
    double Query(int From, int To) const
    {
        double r = Neutral();
        for (int a = From + FSize, b = To + FSize + 1; a < b; a /= 2, b /= 2) {
            if (a & 1)
                r = Pick(r, FTree[size_t(a++)]);
            if (b & 1)
                r = Pick(r, FTree[size_t(--b)]);
        }
        return r;
    }

private:
    double Neutral() const { return FHighest ? -1e300 : 1e300; }
    double Pick(double a, double b) const { return FHighest ? std::max(a, b) : std::min(a, b); }

    bool FHighest;
    int FCount = 0;
    int FSize = 0;
    std::vector<double> FTree;
};

// The turning points of one kind (troughs or peaks) of one value series.
class TTurns {
public:
    // The value series (a bar list, or the kept averages) read as
    // TValueList::GetValue reads: 0 outside, the stored value times the
    // multiplier inside (the averages' multiplier is 1).
    struct TValue {
        const double* Data = nullptr;
        int Count = 0;
        double Multiplier = 1;
        double operator()(int k) const { return k >= 0 && k < Count ? Data[k] * Multiplier : 0.0; }
    };

    explicit TTurns(bool Troughs) : FTroughs(Troughs) {}
    void Clear()
    {
        FFinal.clear();
        FNext = 2;
    }
    // Keeps the troughs and the peaks of series v among the bars up to
    // Last - 200 (whose windows lie before Last). Both kinds settle together:
    // a bar is at most one of them, and both look for the same next value
    // that differs.
    static void Settle(TTurns& Troughs, TTurns& Peaks, int Last, const TValue& v)
    {
        // The scan reads bars 1 .. Last - 1 only: within a series that reaches
        // Last, each read is the stored value (times a multiplier of 1: itself).
        if (v.Count > Last && v.Multiplier == 1.0)
            SettleBy(Troughs, Peaks, Last, [Data = v.Data](int k) { return Data[k]; });
        else
            SettleBy(Troughs, Peaks, Last, v);
    }

private:
    template <class TRead>
    static void SettleBy(TTurns& Troughs, TTurns& Peaks, int Last, const TRead& v)
    {
        for (int t = Troughs.FNext; t <= Last - Window - 1; ++t) {
            const double value = v(t), before = v(t - 1);
            const bool down = before > value, up = before < value;
            if (!down && !up)
                continue;
            for (int k = t + 1; k <= t + Window; ++k) {
                const double next = v(k);
                if (next == value)
                    continue;
                if (down && next > value)
                    Troughs.Keep(t, value);
                else if (up && next < value)
                    Peaks.Keep(t, value);
                break;
            }
        }
        Troughs.FNext = Peaks.FNext = std::max(Troughs.FNext, Last - Window);
    }

public:
    // The span (oldest, newest turning point) of the chain from the newest
    // turning point before Last back to where a turning point breaks the run;
    // (0, 0) when there is none.
    std::pair<int, int> Chain(int Last, const TValue& v) const
    {
        int newest = -1, oldest = -1;
        double before = 0;
        for (int t = Last - 1; t >= FNext; --t) {
            if (!IsTurn(v, t, std::min(t + Window, Last)))
                continue;
            const double value = v(t);
            oldest = t;
            if (newest < 0)
                newest = t;
            else if (Breaks(value, before))
                return {oldest, newest};
            before = value;
        }
        if (FFinal.empty())
            return newest < 0 ? std::pair{0, 0} : std::pair{oldest, newest};
        const int m = int(FFinal.size()) - 1;
        const TTurn& last = FFinal[size_t(m)];
        if (newest < 0)
            newest = last.Bar;
        else if (Breaks(last.Value, before))
            return {last.Bar, newest};
        return {FFinal[size_t(last.Stop >= 0 ? last.Stop : 0)].Bar, newest};
    }

private:
    struct TTurn {
        int Bar;
        double Value;
        int Stop;  // where a chain that passed this point stops: the entry whose value breaks the run, -1 none
    };
    // Turning point Bar of Value, final, with where a chain reaching it stops.
    void Keep(int Bar, double Value)
    {
        const int m = int(FFinal.size());
        int stop = -1;
        if (m > 0)
            stop = Breaks(FFinal[size_t(m - 1)].Value, Value) ? m - 1 : FFinal[size_t(m - 1)].Stop;
        FFinal.push_back({Bar, Value, stop});
    }
    // An older turning point of Value ends a run whose newer point has Newer.
    bool Breaks(double Value, double Newer) const { return FTroughs ? Value > Newer : Value < Newer; }
    bool IsTurn(const TValue& v, int t, int Last) const
    {
        const double value = v(t);
        const double before = v(t - 1);
        if (FTroughs ? !(before > value) : !(before < value))
            return false;
        for (int k = t + 1; k <= Last; ++k) {
            const double next = v(k);
            if (next != value)
                return FTroughs ? next > value : next < value;
        }
        return false;
    }

    bool FTroughs;
    int FNext = 2;  // the first bar not yet settled
    std::vector<TTurn> FFinal;
};

// In this file's namespace with the types of its members: compiled in a batch,
// a class outside it would be one that other files could see (GCC's subobject-linkage).
class THighLowFunction final : public THouseIndicator {
public:
    explicit THighLowFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(THighLowFunction)

    void Initialize() override
    {
        for (TLine& line : FLines)
            line.Level.Bind(ParentSeries());
        THouseIndicator::Initialize();
    }

    void Reset() override
    {
        for (TLine& line : FLines) {
            line.Level.Hide();
            line.Turns.Clear();
        }
        FMa5.clear();
        FLows.Clear();
        FHighs.Clear();
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (GetPeriod() != 1 || !C())
            return;
        Keep(Index);
        if (!Guard(IsLast() && Index >= 21))
            return;
        Settle(Index);
        // The average's lines first, then the closes'.
        for (TLine& line : FLines) {
            const auto v = line.Average ? Ma5() : Closes();
            const auto [from, to] = line.Turns.Chain(Index, v);
            const double level = line.High ? FHighs.Query(from, to) : FLows.Query(from, to);
            line.Level.Place(from + 0.5, Index + 0.5, level);
        }
    }

    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override
    {
        THouseIndicator::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
        // Lines of both pairs may share their start and level: the labels keep
        // clear of one another and of the price's own labels.
        TLevelLabels labels(*this);
        for (int pair = 0; pair < 2; ++pair) {
            const TLine& high = FLines[size_t(2 * pair + 1)];
            const TLine& low = FLines[size_t(2 * pair)];
            if (!high.Level.Shown() || !low.Level.Shown())
                continue;
            labels.Write(high.Level.Rect(), -1, {Label(high)}, clRed);
            labels.Write(low.Level.Rect(), 1, {Label(low)}, clBlue, high.Level.Rect().left());
        }
    }

    void CornerReach(int Left, int Right, std::vector<TCornerReach>& Reach) const override
    {
        for (const TLine& line : FLines)
            line.Level.Reach(Left, Right, Reach);
    }

    QStringList Drawing() const override
    {
        QStringList out;
        for (const TLine& line : FLines) {
            out << line.Level.Describe(QString::fromUtf16(line.Name));
            if (line.Level.Shown())
                out << Label(line);
        }
        return out;
    }

private:
    struct TLine {
        const char16_t* Name;
        bool Average;  // the 5-bar average's line, else the closes'
        bool High;
        THouseLevel Level;
        TTurns Turns;
    };

    // The 5-bar average of bar Index, kept for the scans.
    void Keep(int Index)
    {
        if (int(FMa5.size()) > Index + 1)
            FMa5.resize(size_t(Index + 1));
        for (int k = int(FMa5.size()); k <= Index; ++k)
            FMa5.push_back(0);
        // Up to bar 5 the average has no window: 0.
        FMa5[size_t(Index)] = Index > 5 ? Ma(C(), Index, 5) : 0;
    }
    // The lows and highs of the bars before Index and the turning points that
    // became final, caught up when a bar is drawn: both read only bars before
    // Index, which no longer change, so catching up once at the end of a full
    // recalculation keeps what catching up at every bar would.
    void Settle(int Index)
    {
        FLows.AppendUpTo(*L(), Index);
        FHighs.AppendUpTo(*H(), Index);
        // The lines in pairs of one series: troughs, then peaks.
        TTurns::Settle(FLines[0].Turns, FLines[1].Turns, Index, Ma5());
        TTurns::Settle(FLines[2].Turns, FLines[3].Turns, Index, Closes());
    }
    TTurns::TValue Closes() const { return {C()->Data(), C()->Count(), C()->Multiplier()}; }
    TTurns::TValue Ma5() const { return {FMa5.data(), int(FMa5.size()), 1.0}; }
    int Decimals() const { return QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->Float() : 0; }
    QString Label(const TLine& Line) const
    {
        static const QString words[2][2] = {{QStringLiteral("종가선 Low "), QStringLiteral("종가선  High ")},
                                            {QStringLiteral("5일선 Low "), QStringLiteral("5일선 High ")}};
        return words[Line.Average][Line.High] + LevelText(Line.Level.Level(), Decimals());
    }

    std::vector<double> FMa5;
    TExtremes FLows{false};
    TExtremes FHighs{true};
    std::array<TLine, 4> FLines{{{u"ILow_5D", true, false, {this, clBlue}, TTurns(true)},
                                 {u"IHigh_5D", true, true, {this, clRed}, TTurns(false)},
                                 {u"ILow_Close", false, false, {this, clBlue}, TTurns(true)},
                                 {u"IHigh_Close", false, true, {this, clRed}, TTurns(false)}}};
};

}  // namespace

KIVO_HOUSE_REGISTER(THighLowFunction)

}  // namespace kivo
