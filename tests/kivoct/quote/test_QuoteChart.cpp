/*
 * Exercises the chart quote store by feeding bars and ticks through its public calls and comparing
 * the lists it holds afterwards. A chart quote keeps one group per instrument key, a group keeps
 * one value store per period and step, and a store keeps parallel lists of dates, times and named
 * fields. Ticks carry running day totals, so a group's earlier volume and money decide what
 * increment the next tick adds to a bar. A table of scripts covers the bar-building rules; the
 * separate tests cover keys, counts, extra fields, requests to the host and list ownership.
 */
#include "kivoct/quote/UKivoQuoteChart.h"
#include "platform/vcl/StringList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kivo;

namespace {

// One expected or supplied bar. The prices and amounts are small numbers that a double holds
// exactly, which is why the tests can compare them with plain equality instead of a tolerance.
struct Bar {
    const char* date;
    const char* time;
    double o, h, l, c, v, m;
};

// One call to UpdatePrice with the answers expected right after it. v and m are the day's running
// totals, not the size of the trade: with a day volume of 1000 beforehand, a v of 1300 means an
// increment of 300.
struct Tick {
    const char* date;
    const char* time;
    double p, v, m;
    // 0 where the tick went into an existing bar, 1 where it opened one. A 1 doesn't prove that a
    // bar was added, though: a minute tick at 0859 after a 0903 bar also gives 1 and leaves the
    // bars as they were, and period 7 gives 0 without touching its bar.
    int result;     // UpdatePrice's answer
    // The tick's v less the day volume before it, so ticks of 1300 and then 1310 give 300 and 10.
    // It is 0 when the earlier day volume was 0, because there is nothing yet to measure an
    // increment from.
    double gap;     // the instrument's gap volume afterwards
};

struct Script {
    const char* name;
    // The period selects the rule for bars: 1 takes over the day totals, 2 adds increments to its
    // bar, 5 groups by clock minutes and 6 by number of ticks, while 7 leaves its bars alone. The
    // step is the minutes or ticks per bar for 5 and 6; a step of 0 there behaves like 1.
    int period, step;
    double todayVolume;       // the instrument's day volume before the ticks
    std::vector<Bar> before;  // bars fed with AddOHLC first
    std::vector<Tick> ticks;
    // The complete contents of the store after the last tick, including the bars from before, so
    // an unwanted extra bar fails the test as surely as a wrong value.
    std::vector<Bar> after;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// Copies the numeric lists into bars so the test can walk them by index. Date and time stay null
// because a Bar holds bare pointers and can't own the store's strings; the test compares those two
// directly against the store.
std::vector<Bar> Bars(const TQuoteValue& q)
{
    std::vector<Bar> r;
    for (int i = 0; i < q.Count(); ++i)
        r.push_back({nullptr, nullptr, q.Open()->GetValue(i), q.High()->GetValue(i), q.Low()->GetValue(i),
                     q.Close()->GetValue(i), q.Totvol()->GetValue(i), q.Money()->GetValue(i)});
    return r;
}

class TickScript : public ::testing::TestWithParam<Script> {};

}  // namespace

// Runs one script: history first, then the day totals, then the ticks, with the instrument's
// figures checked after each tick and the bars only at the end. In the week script, a bar of
// volume 5000 and money 50000 meets a tick of 1300 and 13500 after totals of 1000 and 10000, so it
// ends at 5300 and 53500.
TEST_P(TickScript, BarsResultsAndGaps)
{
    const Script& s = GetParam();
    TKivoChartQuote quote;
    TQuoteValue* q = quote.Add("1..005930", s.period, s.step);
    TQuoteGroup* g = q->Group();
    for (const Bar& b : s.before)
        q->AddOHLC(b.date, b.time, b.o, b.h, b.l, b.c, b.v, b.m, 0);
    g->SetTodayVolume(s.todayVolume);
    // Money starts at ten times the volume, which gives each script a known base for the money
    // increment: from 1000 and 10000, a tick with m at 13500 adds 3500.
    g->SetTodayMoney(s.todayVolume * 10);
    for (const Tick& t : s.ticks) {
        EXPECT_EQ(q->UpdatePrice(t.date, t.time, t.p, t.v, t.m, 0), t.result) << t.time;
        EXPECT_EQ(g->GapVolume(), t.gap) << t.time;
        // Close price and last time follow the tick even when no bar changes, as with a tick
        // earlier than the last minute bar or a period that ignores ticks.
        EXPECT_EQ(g->ClosePrice(), t.p);
        EXPECT_EQ(q->LastTime(), t.time);
    }
    const std::vector<Bar> got = Bars(*q);
    // Has to stop the test on a mismatch, since the loop below indexes both the store and the
    // expected bars up to this size.
    ASSERT_EQ(got.size(), s.after.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(q->Date()[int(i)], s.after[i].date) << "bar " << i;
        EXPECT_EQ(q->Time()[int(i)], s.after[i].time) << "bar " << i;
        EXPECT_EQ(got[i].o, s.after[i].o) << "bar " << i;
        EXPECT_EQ(got[i].h, s.after[i].h) << "bar " << i;
        EXPECT_EQ(got[i].l, s.after[i].l) << "bar " << i;
        EXPECT_EQ(got[i].c, s.after[i].c) << "bar " << i;
        EXPECT_EQ(got[i].v, s.after[i].v) << "bar " << i;
        EXPECT_EQ(got[i].m, s.after[i].m) << "bar " << i;
    }
}

// Hours and minutes are turned into a minute count before comparing, so 0959 to 1000 is one step
// and not 41. With step 3, 0902 still belongs to the 0900 bar and 0903 opens the next. For tick
// bars, a bar loaded from history isn't continued: the first tick opens a new one, ticks two and
// three join it, and the fourth opens another. In an empty tick store the first bar takes the day
// totals, 1001 and not 1, and the second tick starts a fresh bar. Script names become test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TickScript,
    ::testing::Values(
        Script{"DayTakesTheDayTotals", 1, 15, 1000,
               {{"20240105", "000000", 100, 100, 100, 100, 1000, 10000}},
               {{"20240105", "0901", 104, 1300, 13500, 0, 300}, {"20240105", "0902", 97, 1400, 14000, 0, 100}},
               {{"20240105", "000000", 100, 104, 97, 97, 1400, 14000}}},
        Script{"WeekAddsTheIncrements", 2, 0, 1000,
               {{"20240101", "000000", 100, 100, 100, 100, 5000, 50000}},
               {{"20240105", "0901", 101, 1300, 13500, 0, 300}},
               {{"20240101", "000000", 100, 101, 100, 101, 5300, 53500}}},
        Script{"MinuteGapMakesABarPerStep", 5, 1, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0903", 101, 1300, 13500, 1, 300},
                {"20240105", "0903", 102, 1310, 13600, 0, 10},
                {"20240105", "0859", 99, 1320, 13700, 1, 10}},
               // three bars, each with the tick's time and increments, as stored charts expect
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100},
                {"20240105", "0903", 101, 101, 101, 101, 300, 3500},
                {"20240105", "0903", 101, 101, 101, 101, 300, 3500},
                {"20240105", "0903", 101, 102, 101, 102, 310, 3600}}},
        Script{"MinuteSameMinuteUpdates", 5, 1, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "090059", 98, 1005, 10050, 0, 5}},
               {{"20240105", "0900", 100, 100, 98, 98, 15, 150}}},
        Script{"MinuteNewDateStartsABar", 5, 1, 1000,
               {{"20240104", "1500", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0900", 99, 1200, 12000, 1, 200}},
               {{"20240104", "1500", 100, 100, 100, 100, 10, 100}, {"20240105", "0900", 99, 99, 99, 99, 200, 2000}}},
        Script{"MinuteStepThree", 5, 3, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0902", 101, 1100, 11000, 0, 100}, {"20240105", "0903", 102, 1200, 12000, 1, 100}},
               {{"20240105", "0900", 100, 101, 100, 101, 110, 1100}, {"20240105", "0903", 102, 102, 102, 102, 100, 1000}}},
        Script{"MinuteBarsAcrossAnHour", 5, 1, 1000,
               {{"20240105", "0958", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0959", 101, 1100, 11000, 1, 100}, {"20240105", "095930", 102, 1200, 12000, 0, 100},
                {"20240105", "1000", 103, 1300, 13000, 1, 100}, {"20240105", "100059", 104, 1400, 14000, 0, 100}},
               {{"20240105", "0958", 100, 100, 100, 100, 10, 100},
                {"20240105", "0959", 101, 102, 101, 102, 200, 2000},
                {"20240105", "1000", 103, 104, 103, 104, 200, 2000}}},
        Script{"MinuteStepFiveAcrossAnHour", 5, 5, 1000,
               {{"20240105", "0955", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0959", 101, 1100, 11000, 0, 100}, {"20240105", "1000", 102, 1200, 12000, 1, 100},
                {"20240105", "1004", 103, 1300, 13000, 0, 100}, {"20240105", "1005", 104, 1400, 14000, 1, 100}},
               {{"20240105", "0955", 100, 101, 100, 101, 110, 1100},
                {"20240105", "1000", 102, 103, 102, 103, 200, 2000},
                {"20240105", "1005", 104, 104, 104, 104, 100, 1000}}},
        Script{"MinuteStepZeroActsAsOne", 5, 0, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0902", 101, 1100, 11000, 1, 100}},
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100},
                {"20240105", "0902", 101, 101, 101, 101, 100, 1000},
                {"20240105", "0902", 101, 101, 101, 101, 100, 1000}}},
        Script{"MinuteShortTimeReadsAsZero", 5, 1, 1000,
               {{"20240105", "0002", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "9", 101, 1100, 11000, 1, 100}, {"20240105", "xx01", 102, 1200, 12000, 1, 100},
                {"20240105", "", 103, 1300, 13000, 1, 100}},
               {{"20240105", "0002", 100, 100, 100, 100, 10, 100}}},
        Script{"FirstTickWithoutDayVolumeCarriesNoIncrement", 5, 1, 0,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0901", 101, 5000, 50000, 1, 0}},
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}, {"20240105", "0901", 101, 101, 101, 101, 0, 0}}},
        Script{"TickStepThree", 6, 3, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0901", 1, 1001, 10010, 1, 1}, {"20240105", "0902", 2, 1002, 10020, 0, 1},
                {"20240105", "0903", 3, 1003, 10030, 0, 1}, {"20240105", "0904", 4, 1004, 10040, 1, 1},
                {"20240105", "0905", 5, 1005, 10050, 0, 1}},
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100},
                {"20240105", "0901", 1, 3, 1, 3, 3, 30},
                {"20240105", "0904", 4, 5, 4, 5, 2, 20}}},
        Script{"EmptyTickStoreFirstTickDoesNotCount", 6, 3, 1000,
               {},
               {{"20240105", "0901", 1, 1001, 10010, 1, 1}, {"20240105", "0902", 2, 1002, 10020, 1, 1},
                {"20240105", "0903", 3, 1003, 10030, 0, 1}},
               {{"20240105", "0901", 1, 1, 1, 1, 1001, 10010}, {"20240105", "0902", 2, 3, 2, 3, 2, 20}}},
        Script{"TickStepZeroMakesEveryTickABar", 6, 0, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0901", 1, 1001, 10010, 1, 1}, {"20240105", "0902", 2, 1002, 10020, 1, 1}},
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100},
                {"20240105", "0901", 1, 1, 1, 1, 1, 10},
                {"20240105", "0902", 2, 2, 2, 2, 1, 10}}},
        Script{"OtherKindsLeaveTheirBars", 7, 4, 1000,
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}},
               {{"20240105", "0901", 1, 1001, 10010, 0, 1}},
               {{"20240105", "0900", 100, 100, 100, 100, 10, 100}}}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST(Quote, InstrumentFiguresFollowTheTicks)
{
    TKivoChartQuote quote;
    TQuoteValue* q = quote.Add("1..005930", 1, 0);
    TQuoteGroup* g = q->Group();
    // Preset above the first tick, so 990 has to pull the low down and the later 1020 must leave
    // it there while raising the high.
    g->SetLowPrice(1000);
    // The store is empty here, so this tick creates the bar that UpdateOHLC overwrites further
    // down.
    q->UpdatePrice("20240105", "0900", 990, 10, 100, 0);
    q->UpdatePrice("20240105", "0901", 1020, 20, 200, 0);
    EXPECT_EQ(g->HighPrice(), 1020);
    EXPECT_EQ(g->LowPrice(), 990);
    EXPECT_EQ(g->TodayVolume(), 20);
    EXPECT_EQ(g->GapMoney(), 100);
    EXPECT_EQ(q->LastDate(), "20240105");
    // UpdatePrice called on the group itself, not on one of its stores, answers -1.
    EXPECT_EQ(g->UpdatePrice("20240105", "0902", 1, 1, 1, 1), -1);

    EXPECT_EQ(q->UpdateOHLC("20240106", "1530", 1, 2, 0.5, 1.5, 30, 300, 7), 0);
    EXPECT_EQ(q->Time()[0], "1530");
    EXPECT_EQ(q->Date()[0], "20240105");  // the bar's date stays
    EXPECT_EQ(q->LastDate(), "20240106");
    EXPECT_EQ(q->Lock()->GetValue(0), 7);
    TQuoteValue* empty = quote.Add("1..005930", 2, 0);
    // With no bar to overwrite, UpdateOHLC answers -1 and doesn't create one, unlike UpdatePrice,
    // which starts a bar in an empty store.
    EXPECT_EQ(empty->UpdateOHLC("20240106", "1530", 1, 2, 0.5, 1.5, 30, 300, 7), -1);
    EXPECT_EQ(empty->Count(), 0);
}

TEST(Quote, StoresAndKeys)
{
    TKivoChartQuote quote;
    // A step given for period 1 is dropped to 0, so the store asked for with 15 is found again
    // with 0. For period 5 the step stays part of the identity, and 3 and 1 give separate stores.
    TQuoteValue* day = quote.Add("2..001", 1, 15);
    EXPECT_EQ(quote.Find("2..001", 1, 0), day);
    EXPECT_EQ(day->Step(), 0);
    TQuoteValue* m3 = quote.Add("2..001", 5, 3);
    TQuoteValue* m1 = quote.Add("2..001", 5, 1);
    EXPECT_NE(m3, m1);
    EXPECT_EQ(quote.Add("2..001", 5, 3), m3);
    EXPECT_EQ(quote.Find("2..001")->StoreCount(), 3);
    EXPECT_EQ(quote.Find("2..001", 7, 0), nullptr);
    EXPECT_EQ(quote.Find("2..002"), nullptr);

    TQuoteGroup* g = quote.Find("2..001");
    EXPECT_EQ(g->Market(), "2");
    EXPECT_EQ(g->Category(), "");
    EXPECT_EQ(g->Code(), "001");
    EXPECT_EQ(day->Close()->Name(), "2..001.C");

    // keys differing in case are two instruments, kept in character-code order
    quote.Add("1..abc", 1, 0);
    quote.Add("1..ABC", 1, 0);
    EXPECT_NE(quote.Find("1..abc"), quote.Find("1..ABC"));
    EXPECT_EQ(quote.Count(), 3);
    // The order comes from the characters and not from the order of adding: 1 sorts before 2 and A
    // before a, so the instrument added first is listed last.
    EXPECT_EQ(quote.Key(0), "1..ABC");
    EXPECT_EQ(quote.Key(1), "1..abc");
    EXPECT_EQ(quote.Key(2), "2..001");
    EXPECT_EQ(quote.Group(3), nullptr);

    TQuoteValue* odd = quote.Add("001", 1, 0);  // not three parts: no index key
    EXPECT_EQ(odd->Group()->IndexKey(), "");
    EXPECT_EQ(quote.Find("001"), odd->Group());

    g->SetCode("002");
    EXPECT_EQ(g->IndexKey(), "2..002");
    EXPECT_EQ(quote.Find("2..001"), g);  // listed under its first key
    // Text that doesn't split into three parts is ignored, and market, category and code keep
    // their earlier values.
    g->SetIndexKey("bad");
    EXPECT_EQ(g->IndexKey(), "2..002");
    g->SetIndexKey("4.x.101");
    EXPECT_EQ(g->Market(), "4");
    EXPECT_EQ(g->Category(), "x");

    quote.Clear();
    EXPECT_EQ(quote.Count(), 0);
}

TEST(Quote, FieldsAndCounts)
{
    TKivoChartQuote quote;
    TQuoteValue* q = quote.Add("2..001", 1, 0);
    // The dates are just consecutive numbers, running past the end of a calendar month; the store
    // takes them as text.
    for (int i = 0; i < 120; ++i)
        q->AddOHLC(QString::number(20240101 + i), "000000", 1, 2, 0, 1, 10, 100, 0);
    EXPECT_EQ(q->Find("c"), q->Close());  // a-z ignore case
    EXPECT_EQ(q->Fields(), QStringList({"C", "H", "K", "L", "M", "O", "V"}));
    EXPECT_EQ(q->DataCount(""), 120);
    EXPECT_EQ(q->DataCount("TFV"), 0);
    EXPECT_EQ(quote.DataCount("2..001", 1, 0, {}), 120);
    // A field that doesn't exist adds nothing to the count and doesn't spoil the result for the
    // others.
    EXPECT_EQ(quote.DataCount("2..001", 1, 0, {"C", "NONE"}), 120);
    EXPECT_EQ(quote.DataCount("2..001", 2, 0, {}), 0);
    EXPECT_EQ(quote.DataCount("2..001.1.0"), 120);
    EXPECT_EQ(quote.DataCount("2..001.1"), 0);

    TQuoteValue* small = quote.Add("2..001", 5, 1);
    for (int i = 0; i < 50; ++i)
        small->AddOHLC("20240105", "0900", 1, 1, 1, 1, 1, 1, 0);
    q->Add("TFV")->AddChartValue(1);
    TStringList keys;
    keys.Add("2..001.5.1.C");
    keys.Add("2..001.1.0.c");
    keys.Add("2..001.1.0.TFV");
    keys.Add("2..001.3.0.C");  // missing store: skipped
    keys.Add("bad.key");
    // The answer is the longest list named, not the sum: the lists hold 50, 120 and 1 values and
    // the result is 120. Deleting the key of the 120-value list below leaves 50 as the longest.
    EXPECT_EQ(quote.DataCount(keys), 120);
    keys.Delete(1);
    EXPECT_EQ(quote.DataCount(keys), 50);
    EXPECT_EQ(quote.Find("2..001", "tfv", 1, 0), q->Find("TFV"));
    EXPECT_EQ(quote.Find("2..001", "X", 1, 0), nullptr);
}

TEST(Quote, AddValueInsertValueUpdateValue)
{
    TKivoChartQuote quote;
    TQuoteValue* q = quote.Add("2..001", 1, 0);
    for (int i = 0; i < 10; ++i)
        q->AddOHLC(QString::number(20240101 + i), "000000", 1, 1, 1, 1, 1, 1, 0);
    // When the store already has bars, the value goes to the end of its own list and no bar is
    // added for the new date. The answer of 10 is the number of bars, while the new list holds one
    // value.
    EXPECT_EQ(q->AddValue("20240111", "000000", {"TFV"}, {5}), 10);
    EXPECT_EQ(q->Find("TFV")->Count(), 1);
    EXPECT_EQ(q->Count(), 10);
    EXPECT_EQ(q->AddValue("x", "y", {"TFV", "TIV"}, {1}), -1);  // lengths differ

    // The date is looked up among the bars and found at index 5, so the new list is filled with
    // five zeros first to put the 7 beside its bar. A date that isn't found gives -1 and leaves
    // the list as it is.
    EXPECT_EQ(q->InsertValue("20240106", "", {"TPV"}, {7}), 5);
    TValueList* tpv = q->Find("TPV");
    ASSERT_EQ(tpv->Count(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tpv->GetValue(i), 0);
    EXPECT_EQ(tpv->GetValue(5), 7);
    EXPECT_EQ(q->InsertValue("20250101", "", {"TPV"}, {7}), -1);
    EXPECT_EQ(tpv->Count(), 6);

    // Overwrites the last value of each field that exists and answers with the list length, here
    // 6. Unknown fields are skipped rather than created, and -1 means that none was found.
    EXPECT_EQ(q->UpdateValue("", "", {"TPV", "NONE"}, {9, 1}), 6);
    EXPECT_EQ(tpv->GetValue(5), 9);
    EXPECT_EQ(q->UpdateValue("", "", {"NONE"}, {1}), -1);
    EXPECT_EQ(q->Find("NONE"), nullptr);

    TQuoteValue* empty = quote.Add("2..001", 2, 0);
    // In a store without bars the date is recorded along with the value, but the standard price
    // lists stay empty, so dates and prices can differ in length.
    EXPECT_EQ(empty->AddValue("20240105", "0900", {"TFV"}, {1}), 1);
    EXPECT_EQ(empty->Date(), QStringList({"20240105"}));
    EXPECT_EQ(empty->Open()->Count(), 0);
    TQuoteValue* fresh = quote.Add("2..001", 3, 0);
    EXPECT_EQ(fresh->Update("20240105", "0900", 5, 1, 1, 0), 0);  // a first bar from one price
    EXPECT_EQ(fresh->Close()->Count(), 1);
    EXPECT_EQ(fresh->High()->GetValue(0), 5);
    // dates without standard values (AddValue only): an update finds no bar to change
    EXPECT_EQ(empty->Update("20240105", "0900", 5, 1, 1, 0), 0);
    EXPECT_EQ(empty->Close()->Count(), 0);
}

TEST(Quote, RequestsFieldsFromTheHost)
{
    struct Call {
        QString market, category, code, field;
        int period, step;
    };
    // Declared before the quote so that it outlives the handler, which holds it by reference.
    std::vector<Call> calls;
    TKivoChartQuote quote;
    quote.OnRequest = [&](QObject* sender, const QString& market, const QString& category, const QString& code,
                          const QString& field, int period, int step) {
        EXPECT_EQ(sender, &quote);
        calls.push_back({market, category, code, field, period, step});
    };
    TQuoteValue* q = quote.Add("2..001", 5, 3);
    // Asking for a missing field creates an empty list, calls the host once with the split key and
    // the store's period and step, and returns the list whether or not the host filled it.
    TValueList* tfv = q->Get("TFV");
    ASSERT_NE(tfv, nullptr);
    EXPECT_EQ(tfv->Count(), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].market, "2");
    EXPECT_EQ(calls[0].category, "");
    EXPECT_EQ(calls[0].code, "001");
    EXPECT_EQ(calls[0].field, "TFV");
    EXPECT_EQ(calls[0].period, 5);
    EXPECT_EQ(calls[0].step, 3);
    EXPECT_EQ(q->Get("tfv"), tfv);  // there now: no second request
    EXPECT_EQ(calls.size(), 1u);

    // A key without three parts can't be split into market, category and code, so the host isn't
    // called, either directly or through Get.
    quote.Request("001", 1, 0, "C");
    EXPECT_EQ(calls.size(), 1u);
    TQuoteValue* odd = quote.Add("001", 1, 0);
    odd->Get("X");
    EXPECT_EQ(calls.size(), 1u);

    // a host that fills the list while asked
    quote.OnRequest = [&](QObject*, const QString&, const QString&, const QString&, const QString& field, int, int) {
        // Works only because the new list is already in the store when the host is called;
        // otherwise this Find would return null.
        quote.Find("2..001", 5, 3)->Find(field)->AddChartValue(42);
    };
    EXPECT_EQ(q->Get("TIV")->GetValue(0), 42);

    // a host that clears the store while asked: the list handed out is the store's own
    quote.OnRequest = [&](QObject*, const QString&, const QString&, const QString&, const QString&, int, int) {
        // Clear drops extra fields, including the one being requested, so a pointer taken before
        // the call would no longer be the store's list when Get returns.
        quote.Find("2..001", 5, 3)->Clear();
    };
    TValueList* after = q->Get("TXV");
    EXPECT_EQ(after, q->Find("TXV"));

    quote.OnRequest = nullptr;
    EXPECT_EQ(q->Get("NEW")->Count(), 0);
}

TEST(Quote, ClearKeepsListsHeldElsewhereAlive)
{
    TKivoChartQuote quote;
    TQuoteValue* q = quote.Add("2..001", 6, 3);
    q->AddOHLC("20240105", "0900", 1, 2, 0, 1, 10, 100, 0);
    q->UpdatePrice("20240105", "0901", 1, 10, 100, 0);
    q->Add("TFV")->AddChartValue(3);
    q->SetExpDate("20240111");
    // Shared ownership is what lets a holder go on reading a list after the store has let go of
    // it; the plain pointers from Find and Close give no such hold.
    std::shared_ptr<TValueList> heldClose = q->FindShared("C");
    std::shared_ptr<TValueList> heldTfv = q->GetShared("TFV");
    TValueList* oldClose = q->Close();
    q->Clear();
    EXPECT_EQ(q->Count(), 0);
    EXPECT_EQ(q->LastStep(), 0);
    EXPECT_EQ(q->ExpDate(), "");
    EXPECT_EQ(q->LastDate(), "20240105");  // kept
    EXPECT_EQ(q->Find("TFV"), nullptr);
    // Clear puts new lists in place instead of emptying the old ones. The comparison is reliable
    // because heldClose keeps the old list alive, so the new one can't land at the same address.
    EXPECT_NE(q->Close(), oldClose);
    EXPECT_EQ(q->Close()->Count(), 0);
    EXPECT_EQ(q->Close()->Name(), "2..001.C");
    // the holders' lists are whole, with their values
    EXPECT_EQ(heldClose->Count(), 2);
    EXPECT_EQ(heldTfv->GetValue(0), 3);
    // New bars go to the replacement list only, so the held one stays at two values: the loaded
    // bar and the one opened by the tick.
    q->AddOHLC("20240106", "0900", 5, 5, 5, 5, 1, 1, 0);
    EXPECT_EQ(heldClose->Count(), 2);
}
