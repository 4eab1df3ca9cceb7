#pragma once
// kivoct/signals/: the 23 house trading signals of the menu group "QDX 시스템"
// and their base. The chart creates one instance per signal a user adds and
// drives it like any indicator (Initialize, Reset, Execute, LastAdd); a signal
// reads the bars and the higher-period aggregates of its base and puts buy,
// sell and exit marks on the price pane's signal series. It plots nothing.
// User-interface thread only.
//
// THouseSignal is what the signals share: registration from one table, the
// candle-body rule, the mark vocabulary and the entry/exit bookkeeping.
//
// ---- Writing a signal ------------------------------------------------------
//
// One unit per class (UKivoSignalMBC.cpp holds TMBCSignal). Its registration
// row is in the table of UKivoHouseSignal.cpp (class, strategy, plot, legend
// flags, modes as the catalogue lists them; the spellings are the names).
//
//   class TMySignal final : public THouseSignal {
//   public:
//       using THouseSignal::THouseSignal;
//       KIVO_SIGNAL_REG(TMySignal)                   // RegClass and RegSetup from the row
//       void Reset() override {
//           SetUseMon(true);                         // switches first: the inherited Reset recalculates
//           THouseSignal::Reset();                   // marks cleared, state holders zeroed, every bar run
//       }
//       void Execute(int i) override {
//           THouseSignal::Execute(i);                // IsAdd, Error cleared, aggregates, live marks withdrawn
//           if (!Guard(i > 39 && GetPeriod() == 1))  // a failed guard sets Error and stops
//               return;
//           Calc();                                  // the setup item's Mode() picks among several
//       }
//   private:
//       struct TState { int FOldBC6 = 0; int FBC6 = 0; };   // creation values
//       TFuncState<TState> FState{this};
//       void Calc() {
//           TState& s = *FState;                     // starts as the state after the bar before
//           CommitBody(s.FBC6, s.FOldBC6);           // "commit on a new bar": on EVERY pass, see below
//           s.FOldBC6 = CandleBody(o, c, Ma(MonC(), m, 6), s.FBC6);
//           if (s.FOldBC6 == 2) Buy("이름", ImageArrow, BuyText());
//           else NotSellBuy("이름", -1);
//       }
//   };
//   KIVO_SIGNAL_REGISTER(TMySignal)                  // in the unit, inside namespace kivo
//
// State. Every field a signal carries from bar to bar (signal states and their
// pending twins, candle-body states, latches, positions, prices) lives in one
// TFuncState holder, never in a plain member. The engine gives every pass of a
// bar the state after the bar before; the bar's last pass is what the next bar
// starts from. So the "commit on a new bar" step of a signal (pending ->
// committed) is written unconditionally at the top of the calculation, not
// under IsAdd(): the first pass of a bar and every repeat of the live bar then
// commit the same values, and a tick equals a full recalculation. Do not use
// IsAdd() to change state. Reset needs no clearing of its own: the holders go
// back to their initial values.
//
// Marks. Buy at the bar's low, Sell at its high, NotSellBuy(name, -1) removes
// the function's marks of that name from the bar; all silent while Error is
// set. On the live bar the latest evaluation decides: the base withdraws what
// an earlier pass of the bar marked before the next pass runs, so a class
// never has to (the explicit NotSellBuy of a class stays harmless). Image
// codes and texts: ImageArrow / ImageExit / ImageSmile / ImageBigSmile,
// BuyText() "매수", SellText() "매도", ExitName() "청산" (exits: image 9, no
// text; a long position exits with a sell mark, a short one with a buy mark).
//
// Exits (step "2" modes). Keep a TSignalBook in the state; on every pass call
// CommitSignal(book) first (pending signal -> committed, entry price and exit
// threshold := the previous close, pending exit -> threshold), set
// book.FSignal_1 where a new signal is given, then CheckExit(book).
//
// Toolkit errors. Ma, MaEdge and the other averaging routines set Error when
// their window does not fit; the evaluation may go on, but its marks are
// silenced and the base drops its state changes: the next bar starts from
// the state before it. Where a guard allows a bar that the window does not,
// the window wins, for state as for marks. A class that clears Error on
// purpose (SetError(false)) keeps the pass's state.
//
// ---- Testing a signal (tests/kivoct/signals/, library kivo_signal_harness) --
//
// Link kivo_signal_harness (tests/kivoct/house/ too). support_calendar.h makes
// bars (TCalendar: trading days, weeks, months, minutes with a lunch break or
// a night session, tick bars; Path / Wiggle / WalkPath closes; PathBars);
// support_signal_env.h puts one class on a headless chart (TSignalEnv: full
// recalculation, Marks() and Plots() recorders, the live feed Open / Tick /
// Feed); support_toolkit.h forces toolkit results (TToolkitTable rows per
// routine, list, bar, Start and period; TToolkitChaos for the rules);
// support_signal_rules.h checks the rules every class keeps.
//
//   const TFunctionClass cls = SignalClass(u"TMySignal");
//   TSignalRules rules;                               // every tick == full, Reset twice,
//   rules.Serves = {TBarKind::Day};                   // guards, other period kinds
//   rules.Markable = [](const std::vector<HarnessBar>& b, int i) { return i > 39 && MonthCount(b, i) >= 8; };
//   EXPECT_EQ(CheckSignalRules(cls, rules).toStdString(), "");
//
//   TToolkitTable forced;                             // a branch without a hand-made path
//   forced.Add({.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("MonC"), .Bar = 151, .Arg = 6, .Value = 0});
//   TSignalEnv env(cls, bars, {.Toolkit = &forced});  // 1 day unless .Period says otherwise
//   EXPECT_EQ(env.Marks(), (TMarks{{"MBC", 151, "MBC", SideBuy, ImageArrow, "매수"}}));
//   EXPECT_EQ(forced.CallsAt(151), QStringList{"Ma(MonC,7,6)"});   // the calls the class made
//
// A forced value keeps the routine's own Error (the window still decides)
// unless the row sets .Error. Other period kinds and modes: TSignalOptions
// {.Period, .Step, .Mode} or ForKind(TBarKind::Minute). The rules compare
// every tick from three bars before the first markable bar (rules.CheckAll:
// from the first bar). Keep a branch table (forced results), a mode table,
// the rules, and a few end-to-end paths on real-looking bars per class.
//
// House indicators (kivoct/house/) derive from THouseFunction directly: the
// same state rules, live marks and toolkit seam; TStdFunction beneath takes
// back the plot points an earlier pass of the live bar wrote. They keep a
// registration table of their own and pass the same rules (rules.ExpectMarks
// = false for one that only plots; the snapshot compares its plots too).

#include "kivoct/signals/UKivoHouseFunction.h"
#include "kivoct/setup/UKivoFunctionClass.h"

#include <QString>
#include <QStringView>

#include <span>

namespace kivo {

class TSetupChartItem;

// ---- registration

struct TSignalMode {
    const char16_t* Title;
    const char16_t* Memo;
};

// One signal's catalogue row.
struct TSignalEntry {
    const char16_t* ClassName;
    const char16_t* Strategy;
    const char16_t* PlotName;
    int Legend;  // TLegendTypeItem bits of the plot; 0 leaves the plot's default
    std::span<const TSignalMode> Modes;
    int ModePeriod;  // the modes only in the catalogue of this period; 0 in every one
};

// The 23 rows, in the order of the menu's table.
std::span<const TSignalEntry> SignalCatalogue();
const TSignalEntry* FindSignalEntry(QStringView ClassName);
// Fill Item from ClassName's row: section "QDX 시스템", strategy, signal chart
// on the price pane, single, the class, the modes; then the one "SELLBUY" plot.
void SignalRegClass(TSetupChartItem* Item, QStringView ClassName);
void SignalRegSetup(TSetupChartItem* Item, QStringView ClassName);

// ---- the base

class THouseSignal : public THouseFunction {
public:
    using THouseFunction::THouseFunction;

    // The inherited step, after one rule: a pass whose Error a window raised
    // (an average that cannot be formed yet) leaves no state behind, as it
    // leaves no mark. Without it a hidden signal of such a bar decided the
    // side of the first visible mark; the next bar starts from the state
    // before it instead.
    void Execute(int iIndex) override
    {
        if (iIndex != Index() && WindowError()) [[unlikely]]
            States().Begin(false);
        THouseFunction::Execute(iIndex);
    }

    // The mark vocabulary.
    static constexpr int ImageArrow = 0;     // entries and ordinary signals
    static constexpr int ImageExit = 9;      // exits
    static constexpr int ImageSmile = 10;    // "5강3", "5강4", "캔"
    static constexpr int ImageBigSmile = 12; // "빅캔"
    static QString BuyText() { return QStringLiteral("매수"); }
    static QString SellText() { return QStringLiteral("매도"); }
    static QString ExitName() { return QStringLiteral("청산"); }

    // The candle-body state of a candle (Open, Close) against Average with the
    // committed state Committed: t = Open + (Close - Open) / 3; 2 when t is above
    // the average, Committed is not 2 and the candle rises; else 1 when t is
    // below, Committed is not 1 and the candle falls; else 0.
    static int CandleBody(double Open, double Close, double Average, int Committed);
    // A pending candle-body state becomes the committed one when it is above 0.
    static void CommitBody(int& Committed, int Pending)
    {
        if (Pending > 0)
            Committed = Pending;
    }
    // The side of a candle of any period (opening reference Open, Close) by
    // its averages: 1 (buy side) when it rose and the close holds the
    // five-period average A5 or the four-period average did not fall (A4
    // against A4Before, one period earlier); -1 (sell side) when it fell and
    // the close is at or under A5 or A4 did not rise; else 0.
    static int CandleSide(double Open, double Close, double A5, double A4, double A4Before);

    // A signal state with its pending twin and the prices of the entry/exit bookkeeping.
    struct TSignalBook {
        int FSignal = 0;          // committed: 1 bought, -1 sold, 0 none
        int FSignal_1 = 0;        // pending: the signal this bar gave, 0 none
        double FEnterPrice = 0;   // close before the bar the committed signal came into force
        double FClearPrice = 0;   // exit threshold
        double FClearPrice_1 = 0; // pending exit: the close of this bar's exit, 0 none
        bool operator==(const TSignalBook&) const = default;
    };
    // The commit at the start of a bar's calculation: a pending signal that is
    // not 0 and differs (with Repeats, also one that repeats the committed
    // signal: a further entry) becomes the committed one, and the entry price
    // and the exit threshold become the previous bar's close; a pending exit
    // becomes the threshold; the pending signal goes back to 0.
    void CommitSignal(TSignalBook& Book, bool Repeats = false);
    // The exits: while long (short) and no new signal on this bar, a falling
    // (rising) bar closing above (below) the entry price and the threshold puts
    // a sell (buy) "청산", image 9, and makes its close the pending exit; a bar
    // without an exit carries no "청산". ShortStep scales the short threshold
    // once an exit has moved it off the entry price (0.99: each further short
    // exit one per cent lower).
    void CheckExit(TSignalBook& Book, double ShortStep = 1);

    // The direction a wave code gives: 1 for 1, 2 and 8 (rising), -1 for 4, 5
    // and 6 (falling), 0 for 0, 3 and 7.
    static int WaveDirection(int Code)
    {
        return Code == 1 || Code == 2 || Code == 8 ? 1 : (Code == 4 || Code == 5 || Code == 6 ? -1 : 0);
    }

    // The distance of two prices for thresholds in price units ("within 0.4"):
    // rounded to 1e-8, so that a distance their hundredths make exact (300.00
    // from 299.60) compares as exact and not as the binary difference
    // 0.39999999999997726. Averages of up to 240 bars in hundredths lie 4e-5
    // apart at least: the rounding never changes any other comparison.
    static double PriceDistance(double A, double B);

protected:
    // The half-hour momentum of the intraday signals (UseMin): with n the
    // latest half-hour bucket and n at least 5, 1 when the 4- or 5-bucket
    // average of half-hour closes rose into n and Close is above their
    // 5-bucket average; -1 when one fell and Close is below it; else 0.
    // With six or seven buckets the averages raise Error.
    int HalfHourMomentum(double Close);

    // Sets Error unless Ok; returns Ok.
    bool Guard(bool Ok)
    {
        if (!Ok)
            SetError(true);
        return Ok;
    }
    // The setup item's mode index (0 without an item).
    int Mode() const { return SetupItem() ? SetupItem()->Mode() : 0; }
    // The entry of the month aggregate that holds the current bar; -1 when none.
    int MonthLast() const { return MonC() ? MonC()->Count() - 1 : -1; }
    // The entry of the week aggregate that holds the current bar; -1 when none.
    int WeekLast() const { return WekC() ? WekC()->Count() - 1 : -1; }
    // The first week of the month of week entry Week (months by the year and
    // month of the weeks' dates): going back while the week before carries the
    // same month; 0 at the first entry.
    int MonthFirstWeek(int Week) const;
};

// The class-level registration of a signal, driven by its catalogue row.
#define KIVO_SIGNAL_REG(Cls)                                                                                  \
    static void RegClass(TSetupChartItem* Item)                                                               \
    {                                                                                                         \
        TInterFunction::RegClass(Item);                                                                       \
        SignalRegClass(Item, u"" #Cls);                                                                       \
    }                                                                                                         \
    static void RegSetup(TSetupChartItem* Item)                                                               \
    {                                                                                                         \
        TInterFunction::RegSetup(Item);                                                                       \
        SignalRegSetup(Item, u"" #Cls);                                                                       \
    }

// The signal's entry in the class registry of the chart package.
#define KIVO_SIGNAL_REGISTER(Cls)                                                                             \
    namespace {                                                                                               \
    const TFunctionClass registered##Cls = RegisterFunctionClass<Cls>(QStringLiteral(#Cls));                  \
    }

}  // namespace kivo
