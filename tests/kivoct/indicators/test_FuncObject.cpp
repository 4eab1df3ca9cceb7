// The indicator object base: data keys, the cycle, the aggregation families
// and the expiry days, on a real bar store.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/util/ChartClock.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartLineSeries.h"
#include "support_bars.h"

#include <QDate>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Drives the indicator base by hand against a real bar store and checks what each step leaves
// behind. ProbeEnv ties a quote, one store, a line series and a counting probe together; a test
// adds bars, then runs Full for a complete pass, or LastAdd and Execute for a live bar and its
// repeats. Bars must be in the store before the call that computes them, and the family and expiry
// switches are set before the full pass. Results are read from the probe, from its host series, or
// from the store, which holds the expiry dates.
class TProbe : public TObjectFunction {
public:
    using TObjectFunction::TObjectFunction;
    void Execute(int aIndex) override
    {
        TObjectFunction::Execute(aIndex);
        ++Runs;
    }
    int Runs = 0;
};

// A probe bound to its own store in its own series.
struct ProbeEnv {
    // The defaults yield the key prefix 2..001.1.0 that the key tests spell out. The half-hour
    // tests pass 5, 5 instead.
    explicit ProbeEnv(int Period = 1, int Step = 0)
    {
        store = quote.Add(QStringLiteral("2..001"), Period, Step);
        func = new TProbe(&host);
        func->SetQuote(&quote);
        func->SetQuoteValue(store);
    }
    void Add(const QString& Date, const QString& Time, double H = 10, double L = 5, double C = 7)
    {
        // The open stays at 6 and the last three values are fixed, so a test varies only high, low
        // and close.
        store->AddOHLC(Date, Time, 6, H, L, C, 100, 700, 0);
    }
    void Full()
    {
        // Reset comes first because it empties the recorded keys and puts state holders back to
        // their initial value; ReExecute then runs over the stored bars from the start.
        func->Reset();
        func->ReExecute();
    }
    // Members are destroyed in reverse order, so host goes first and takes the probe it owns with
    // it while the quote still exists. Keep quote declared before host.
    TKivoChartQuote quote;
    TQuoteValue* store = nullptr;
    ChartLineSeries host;
    TProbe* func = nullptr;
};

TEST(FuncObject, CycleSetsNewBarLastBarAndClearsTheErrorFlag)
{
    ProbeEnv env;
    env.Add("20240102", "");
    env.Add("20240103", "");
    env.Full();
    EXPECT_EQ(env.func->Index(), 1);
    EXPECT_TRUE(env.func->IsAdd());
    EXPECT_TRUE(env.func->IsLast());
    EXPECT_EQ(env.host.Count(), 2);  // one placeholder point per bar
    env.func->SetError(true);
    // Bar 1 was the last one computed, so this call is a repeat: no new bar, and the error flag
    // set above is cleared. Going back to bar 0 below counts as a new bar again, because the index
    // differs from the previous call.
    env.func->Execute(1);
    EXPECT_FALSE(env.func->IsAdd());
    EXPECT_FALSE(env.func->Error());
    env.func->Execute(0);
    EXPECT_TRUE(env.func->IsAdd());
    EXPECT_FALSE(env.func->IsLast());
}

TEST(FuncObject, EveryBarOfAFullPassReadsItsPlaceholderPoint)
{
    // A function that reads its series' point at its bar, and one that also
    // recalculates itself from within its third bar (once).
    class TReader : public TObjectFunction {
    public:
        using TObjectFunction::TObjectFunction;
        void Execute(int aIndex) override
        {
            TObjectFunction::Execute(aIndex);
            const ChartSeries* s = ParentSeries();
            // The count is tested first, so a missing point is recorded as false and its values
            // are never read. A placeholder has the bar index as x and 0 as y.
            Seen.push_back(s->Count() > aIndex && s->XValues().Value(aIndex) == aIndex &&
                           s->YValues().Value(aIndex) == 0);
            if (ResetAt == aIndex) {
                // Cleared before the nested pass; otherwise that pass would reach the same bar,
                // start another one and never end.
                ResetAt = -1;
                ReExecute();
            }
        }
        int ResetAt = -1;
        std::vector<bool> Seen;
    };
    // The value -1 matches no bar and gives a plain pass; 2 starts the nested pass while the outer
    // one stands on the third of four bars.
    for (int resetAt : {-1, 2}) {
        SCOPED_TRACE(resetAt);
        ProbeEnv env;
        for (const char* date : {"20240102", "20240103", "20240104", "20240105"})
            env.Add(date, "");
        ChartLineSeries host;
        auto* reader = new TReader(&host);  // owned by host
        reader->SetQuote(&env.quote);
        reader->SetQuoteValue(env.store);
        reader->ResetAt = resetAt;
        reader->ReExecute();
        // Counts the failed reads instead of comparing the whole list, because the nested pass
        // adds entries of its own.
        EXPECT_EQ(std::count(reader->Seen.begin(), reader->Seen.end(), false), 0);
        ASSERT_EQ(host.Count(), 4) << "one point a bar, also after a pass within the pass";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(host.XValues().Value(i), i);
        EXPECT_TRUE(host.XSorted());
    }
}

TEST(FuncObject, WithoutAStoreNothingRuns)
{
    ChartLineSeries host;
    auto* f = new TProbe(&host);
    f->SetError(true);
    // Without a store, Execute leaves everything as it was: the index stays 0 and not 3, and the
    // error flag, which a bound function clears here, stays set.
    f->Execute(3);
    f->ReExecute();
    EXPECT_EQ(f->Index(), 0);
    EXPECT_FALSE(f->IsAdd());
    EXPECT_TRUE(f->Error());
    EXPECT_EQ(f->GetList(QStringLiteral("C")), nullptr);
}

// A key is the store's code, period and step followed by the field. The list is sorted, not kept
// in order of request: A is asked for after C yet comes before it.
TEST(FuncObject, QuoteListRecordsEachKeyOnceInOrder)
{
    ProbeEnv env;
    EXPECT_NE(env.func->GetList(QStringLiteral("C")), nullptr);
    env.func->GetList(QStringLiteral("C"));
    env.func->GetList(QStringLiteral("c"));  // field names ignore case
    env.func->GetList(QStringLiteral("A"));
    EXPECT_NE(env.func->GetList(QStringLiteral("1..101.5.1"), QStringLiteral("TFV")), nullptr);
    // A name with a period but no step yields no list and leaves no key, so the count below stays
    // at 3.
    EXPECT_EQ(env.func->GetList(QStringLiteral("1..101.5"), QStringLiteral("TFV")), nullptr);
    const TStringList& keys = env.func->QuoteList();
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys[0], "1..101.5.1.TFV");
    EXPECT_EQ(keys[1], "2..001.1.0.A");
    EXPECT_EQ(keys[2], "2..001.1.0.C");
    // The other store was created; time lists are only found, never created.
    EXPECT_NE(env.func->GetTime(QStringLiteral("1..101.5.1")), nullptr);
    EXPECT_EQ(env.func->GetTime(QStringLiteral("1..999.5.1")), nullptr);
    // Shows that the failed time lookup above did not create the store as a side effect.
    EXPECT_EQ(env.quote.Find(QStringLiteral("1..999")), nullptr);
    EXPECT_EQ(env.func->GetTime(QStringLiteral("bad")), nullptr);
    // Passing period and step as numbers reaches the same list as writing them into the name.
    EXPECT_EQ(env.func->GetTime(QStringLiteral("1..101"), 5, 1), env.func->GetTime(QStringLiteral("1..101.5.1")));
    // A date list is found or created for the function's own period and step.
    ASSERT_NE(env.func->GetDate(QStringLiteral("3..555")), nullptr);
    EXPECT_NE(env.quote.Find(QStringLiteral("3..555"), env.func->Period(), env.func->Step()), nullptr);
    env.func->Reset();
    EXPECT_EQ(env.func->QuoteList().Count(), 0);
}

TEST(FuncObject, LastAddWithKeysRunsOnlyForKeysTheFunctionRead)
{
    ProbeEnv env;
    env.Add("20240102", "");
    env.Add("20240103", "");
    env.Full();
    // Read after Full, since the Reset in Full empties the recorded keys. From here on the
    // function depends on field C of its own store only.
    env.func->GetList(QStringLiteral("C"));
    const int runs = env.func->Runs;
    // One key has the right store but another field, the other the right field but another store.
    // Both parts must match, so the run count stays the same.
    env.func->LastAdd(1, {QStringLiteral("2..001.1.0.TFV"), QStringLiteral("1..101.1.0.C")});
    EXPECT_EQ(env.func->Runs, runs);
    // The lower-case field still matches the recorded key 2..001.1.0.C.
    env.func->LastAdd(1, {QStringLiteral("2..001.1.0.c")});
    EXPECT_EQ(env.func->Runs, runs + 1);
    EXPECT_EQ(env.host.Count(), 2);  // no placeholder point for a keyed update
    env.Add("20240104", "");
    // Without keys the call is an ordinary new bar: it runs unconditionally and adds the
    // placeholder point that the keyed update left out.
    env.func->LastAdd(2);
    EXPECT_EQ(env.host.Count(), 3);
    EXPECT_TRUE(env.func->IsAdd());
}

TEST(FuncObject, AddPointsEmptiesAndDeactivatesTheSeries)
{
    ProbeEnv env;
    env.Add("20240102", "");
    env.Full();
    ASSERT_EQ(env.host.Count(), 1);
    env.func->AddPoints(nullptr);
    EXPECT_EQ(env.host.Count(), 0);
    EXPECT_FALSE(env.host.Active());
    // A function that was never bound to a store reports 0 instead, as the test without a store
    // shows.
    EXPECT_EQ(env.func->Index(), -1);  // the series' emptying cleared the function
}

// Expected state after a full pass: Buckets is how many half hours were opened, LastCounter how
// many bars the last of them holds. Bars at 09:25 and 09:30 give 1 and 2; a further bar at 09:35
// gives 2 and 1.
struct BucketCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Bars;  // date, time
    int Buckets;
    int LastCounter;
};

TEST(FuncObject, HalfHourBuckets)
{
    // A bar on a boundary closes the half hour before it, but only if that half hour is the
    // running one. After 09:10 a bar at 11:00 finds no bucket to close and starts its own, which
    // 11:05 then joins: two buckets, the last with two bars. Midnight follows the same rule with
    // the date moved on by one day.
    const BucketCase cases[] = {
        {"boundary bar joins the running bucket, the next starts one",
         {{"20240112", "09250000"}, {"20240112", "09300000"}}, 1, 2},
        {"after the boundary bar",
         {{"20240112", "09250000"}, {"20240112", "09300000"}, {"20240112", "09350000"}}, 2, 1},
        {"first bar on a boundary starts a bucket", {{"20240112", "09000000"}, {"20240112", "09050000"}}, 1, 2},
        {"a gap from 09:10 to 10:15 ends the bucket", {{"20240112", "09100000"}, {"20240112", "10150000"}}, 2, 1},
        {"a boundary bar after a gap starts its own bucket",
         {{"20240112", "09100000"}, {"20240112", "11000000"}, {"20240112", "11050000"}}, 2, 2},
        {"the same half hour of another day", {{"20240112", "09100000"}, {"20240212", "09150000"}}, 2, 1},
        // A night session: the bar at 00:00 carries the next date and closes 23:30.
        {"the midnight bar closes the half hour from 23:30",
         {{"20240112", "23350000"}, {"20240112", "23550000"}, {"20240113", "00000000"}}, 1, 3},
        {"after the midnight bar",
         {{"20240112", "23550000"}, {"20240113", "00000000"}, {"20240113", "00050000"}}, 2, 1},
        {"across a month's end", {{"20240131", "23500000"}, {"20240201", "00000000"}}, 1, 2},
        {"a midnight bar after a gap starts its own bucket",
         {{"20240112", "23100000"}, {"20240113", "00000000"}}, 2, 1},
        {"a midnight bar two days on starts its own bucket",
         {{"20240112", "23500000"}, {"20240114", "00000000"}}, 2, 1},
        {"six-digit times give one bucket per day",
         {{"20240112", "091000"}, {"20240112", "101500"}, {"20240112", "143000"}}, 1, 3},
        {"times that are no number count as 0", {{"20240112", "abc"}, {"20240112", "xyz"}}, 1, 2},
    };
    for (const BucketCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeEnv env(5, 5);
        for (const auto& [date, time] : c.Bars)
            env.Add(QString::fromLatin1(date), QString::fromLatin1(time));
        env.func->SetUseMin(true);
        env.Full();
        EXPECT_EQ(env.func->MinO()->Count(), c.Buckets);
        // The dates are kept in a list of their own, which must grow in step with the price lists.
        EXPECT_EQ(env.func->DateMin().size(), c.Buckets);
        EXPECT_EQ(env.func->CntMin(), c.LastCounter);
    }
}

TEST(FuncObject, DayAndMonthBucketsEndWhenTheDateOrYearMovesOn)
{
    ProbeEnv env(5, 5);
    // All three bars fall on the 15th and the last two in February. Comparing only the day number
    // or only the month number would merge them, so three buckets of each kind are expected.
    env.Add("20240115", "09100000");
    env.Add("20240215", "09100000");  // the 15th of the next month: another day
    env.Add("20250215", "09100000");  // February of the next year: another month
    env.func->SetUseDay(true);
    env.func->SetUseMon(true);
    env.Full();
    EXPECT_EQ(env.func->DayO()->Count(), 3);
    EXPECT_EQ(env.func->MonO()->Count(), 3);
}

TEST(FuncObject, RepeatingTheLiveBarKeepsCountersANewBarAdvancesThem)
{
    ProbeEnv env(5, 5);
    env.Add("20240112", "09050000", 10, 5, 7);
    env.func->SetUseMin(true);
    env.func->SetUseDay(true);
    env.Full();
    env.Add("20240112", "09100000", 12, 6, 8);
    // The second bar arrives live and joins the running half hour and day, so both counters go
    // from 1 to 2. The repeats below must leave them there.
    env.func->LastAdd(1);
    EXPECT_EQ(env.func->CntMin(), 2);
    EXPECT_EQ(env.func->CntDay(), 2);
    // The first tick lifts the high to 15, the second takes it back to 11. Each repeat has to
    // start from the bucket as bar 0 left it (high 10, low 5), which gives high 11, low 4 and
    // close 9. Building on the previous tick would keep 15.
    env.store->UpdateOHLC("20240112", "09100000", 6, 15, 6, 14, 100, 0, 0);
    env.func->Execute(1);
    env.store->UpdateOHLC("20240112", "09100000", 6, 11, 4, 9, 100, 0, 0);
    env.func->Execute(1);
    EXPECT_EQ(env.func->CntMin(), 2);
    EXPECT_EQ(env.func->CntDay(), 2);
    // The spike of the earlier tick is gone, as a full recalculation has it.
    EXPECT_EQ(env.func->MinH()->GetValue(0), 11);
    EXPECT_EQ(env.func->MinL()->GetValue(0), 4);
    EXPECT_EQ(env.func->MinC()->GetValue(0), 9);
    env.Add("20240112", "09150000");
    env.func->LastAdd(2);
    EXPECT_EQ(env.func->CntMin(), 3);
}

TEST(FuncObject, DateListsKeepLatestDateForWeekMonthYearAndFirstForHalfHourAndDay)
{
    ProbeEnv env;
    for (const HarnessBar& b : DailyBars())
        env.Add(b.Date, b.Time, b.H, b.L, b.C);
    env.func->SetUseDay(true);
    env.func->SetUseWek(true);
    env.func->SetUseMon(true);
    env.func->SetUseYer(true);
    env.func->SetUseMin(true);
    env.Full();
    // Daily bars: one day bucket per bar; half-hour keys (no times) per day.
    EXPECT_EQ(env.func->DateDay().size(), env.store->Count());
    EXPECT_EQ(env.func->DateMin().size(), env.store->Count());
    EXPECT_EQ(env.func->DateMon(),
              (QStringList{"20231130", "20231229", "20240131", "20240229", "20240320"}));
    EXPECT_EQ(env.func->DateYer(), (QStringList{"20231229", "20240320"}));
    EXPECT_EQ(env.func->DateWek().first(), "20231103");  // Wed 1 .. Fri 3 November
    EXPECT_EQ(env.func->DateWek().last(), "20240320");
    // The feed gap of 19 .. 23 February leaves that week out.
    EXPECT_FALSE(env.func->DateWek().contains("20240223"));
    // The highest high of 2023 is worked out here from the raw bars, independently of the
    // function, and must match the first year bucket.
    double high2023 = 0;
    for (const HarnessBar& b : DailyBars())
        if (b.Date.startsWith("2023"))
            high2023 = std::max(high2023, b.H);
    EXPECT_EQ(env.func->YerH()->GetValue(0), high2023);
}

// ExpDate is the latest expiry day found and PreExpDate the one before it; an empty text means
// none was found.
struct ExpiryCase {
    const char* Name;
    std::vector<const char*> Dates;
    const char* ExpDate;
    const char* PreExpDate;
};

TEST(FuncObject, ExpiryDays)
{
    // The cases mark the edges of the rule. A Thursday counts on days 8 to 14, so the 7th and the
    // 15th fail although both are Thursdays here. A Wednesday in that range counts only once the
    // next bar exists and is not the Thursday, which makes the decision wait for one more bar.
    const ExpiryCase cases[] = {
        {"day 15 is never one", {"20240215", "20240216"}, "", ""},
        {"a Thursday on day 8", {"20240207", "20240208"}, "20240208", ""},
        {"a Wednesday on day 13 followed by a Friday", {"20240313", "20240315"}, "20240313", ""},
        {"a Wednesday followed by its Thursday is not", {"20240313", "20240314"}, "20240314", ""},
        {"a Wednesday that is the last bar is not yet", {"20240313"}, "", ""},
        {"the last two expiry days stay", {"20231109", "20231214", "20240110", "20240112"}, "20240110", "20231214"},
        {"a Thursday on day 7 is not", {"20231207"}, "", ""},
        {"a short date reads as day 0", {"2024021"}, "", ""},
    };
    for (const ExpiryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeEnv env;
        for (const char* d : c.Dates)
            env.Add(QString::fromLatin1(d), QString());
        env.func->SetUseExpDate(true);
        env.Full();
        // Both dates are kept on the store, not on the function, so functions bound to the same
        // store share them.
        EXPECT_EQ(env.store->ExpDate(), c.ExpDate);
        EXPECT_EQ(env.store->PreExpDate(), c.PreExpDate);
    }
}

TEST(FuncObject, WednesdayLastBarBecomesExpiryWhenItsFridayArrivesLive)
{
    ProbeEnv env;
    env.Add("20231214", "");
    env.Add("20240110", "");  // Wednesday; Thursday 11 January is a holiday
    env.func->SetUseExpDate(true);
    env.Full();
    // Wednesday 10 January is still the last bar, so nothing yet tells whether a Thursday follows
    // and the December date stands.
    EXPECT_EQ(env.store->ExpDate(), "20231214");
    env.Add("20240112", "");
    env.func->LastAdd(2);
    EXPECT_EQ(env.store->ExpDate(), "20240110");
    EXPECT_EQ(env.store->PreExpDate(), "20231214");
    // A repeat must not record the same day twice: shifting again would put 20240110 into the
    // previous date as well.
    env.func->Execute(2);  // a tick changes nothing
    EXPECT_EQ(env.store->ExpDate(), "20240110");
    EXPECT_EQ(env.store->PreExpDate(), "20231214");
}

TEST(FuncObject, TwoExpiryFunctionsOnOneStoreKeepThePreviousExpiry)
{
    ProbeEnv env;
    auto* second = new TProbe(&env.host);  // replaces the first as the series' function
    ChartLineSeries host2;
    auto* first = new TProbe(&host2);
    for (TProbe* f : {first, second}) {
        f->SetQuote(&env.quote);
        f->SetQuoteValue(env.store);
        f->SetUseExpDate(true);
    }
    env.Add("20231109", "");
    env.Add("20231113", "");
    // Both functions make a full pass over the same two bars, so the store already sees 9 November
    // reported twice before any live bar.
    for (TProbe* f : {first, second}) {
        f->Reset();
        f->ReExecute();
    }
    env.Add("20231214", "");  // a new expiry bar reaches both functions live
    first->LastAdd(2);
    // The second function finds the expiry that the first has just stored. Were it taken as a new
    // one, the previous date would become 20231214 and 9 November would be lost.
    second->LastAdd(2);
    EXPECT_EQ(env.store->ExpDate(), "20231214");
    EXPECT_EQ(env.store->PreExpDate(), "20231109");
}

TEST(FuncObject, UndecodableDateMeansNow)
{
    // Nine characters: day 10 by position, but no date, so "now" decides the weekday.
    for (const auto& [now, expected] : {std::pair{QDate(2024, 1, 11), "202401101"},  // a Thursday
                                        std::pair{QDate(2024, 1, 12), ""}}) {         // a Friday
        // A plain copy for the lambda to capture, because structured bindings cannot be captured
        // by a lambda before C++20.
        const QDate day = now;
        // The override must be in place before Full runs and must last until it is done, so it is
        // declared ahead of the environment.
        ChartClockOverride clock([day] { return QDateToDateTime(day); });
        ProbeEnv env;
        env.Add("202401101", "");
        env.func->SetUseExpDate(true);
        env.Full();
        EXPECT_EQ(env.store->ExpDate(), expected);
    }
}

TEST(FuncObject, ResetKeepsAModeInRange)
{
    ProbeEnv env;
    TSetupChartItem item;
    item.AddMode(QStringLiteral("1"), QStringLiteral("one"));
    item.AddMode(QStringLiteral("2"), QStringLiteral("two"));
    item.AddMode(QStringLiteral("3"), QStringLiteral("three"));
    item.SetMode(2);
    env.func->SetSetupItem(&item);
    env.func->Reset();
    EXPECT_EQ(item.Mode(), 2);
    // Modes count from 0, so mode 2 is the third one added and its legend is "3".
    EXPECT_EQ(item.Legend(), "3");
    TSetupChartItem bare;  // no modes: stays at mode 0
    env.func->SetSetupItem(&bare);
    env.func->Reset();
    EXPECT_EQ(bare.Mode(), 0);
    // Both items are destroyed before env, so the function lets go of the pointer first.
    env.func->SetSetupItem(nullptr);
}

TEST(FuncObject, ResetClearsStateHoldersToTheirInitialValue)
{
    struct TCount {
        int Bars = 0;
    };
    ProbeEnv env;
    // The initial value 5 differs from the type's own default of 0, so a reset to a default-built
    // value would show.
    TFuncState<TCount> count(env.func, TCount{5});
    env.Add("20240102", "");
    env.Add("20240103", "");
    env.Full();
    for (int i = 0; i < 2; ++i) {
        count->Bars += 1;
        // The working copy is 6 at this point, and repeating bar 1 puts it back to 5. If the
        // change were carried over, the two rounds would end at 7.
        env.func->Execute(1);  // a repeat starts from the committed copy
    }
    EXPECT_EQ(count->Bars, 5);
    count->Bars = 9;
    // Reset has to restore both copies. Restoring only the committed one would leave 9 in the
    // working copy.
    env.func->Reset();
    EXPECT_EQ(count.Committed().Bars, 5);
    EXPECT_EQ(count->Bars, 5);
}

TEST(FuncObject, AHolderJoinedLateKeepsWhatOneEnrolledFromTheStartKeeps)
{
    struct TCount {
        double Sum = 0;
    };
    ProbeEnv env;
    TFuncState<TCount> early(env.func);
    // Built without a function, so it takes part in no commit or reset until Join.
    TFuncState<TCount> late;
    for (const char* date : {"20240102", "20240103", "20240104"})
        env.Add(date, "");
    env.Full();
    // Bars 0 .. 2 again, then the live bar after a Reset: the late holder
    // joins on bar 1, before its first write.
    const int bars[] = {0, 1, 2, 2};
    for (int k = 0; k < 4; ++k) {
        if (k == 1)
            late.Join(env.func->States());
        // Up to here the sums were 10 on bar 1 and 10 + 20 = 30 on bar 2. Reset drops both holders
        // to 0, so the next write gives 0 + 30 = 30, not 60.
        if (k == 3)
            env.func->Reset();  // both back to their initial value
        env.func->Execute(bars[k]);
        if (k >= 1) {
            early->Sum = early.Committed().Sum + 10 * k;
            late->Sum = late.Committed().Sum + 10 * k;
        }
        EXPECT_EQ(late.Committed().Sum, early.Committed().Sum) << k;
        EXPECT_EQ(late->Sum, early->Sum) << k;
    }
    env.func->Execute(2);  // a repeat starts from the committed copy in both
    EXPECT_EQ(late->Sum, early->Sum);
    // Joining again must not enroll the holder twice; the count stays at two, one for each holder.
    late.Join(env.func->States());  // once only
    EXPECT_EQ(env.func->States().Count(), 2);
}

}  // namespace
}  // namespace kivo
