// The traffic-light colour rules: each rule's table on its inputs, and the
// rules over value lists with a function's own toolkit (the averages' windows,
// the remembered high, the breakouts).

#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/indicators/UKivoTrafficLight.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kivo {
namespace {

const char* Name(TColor Colour)
{
    return Colour == LightRed ? "red" : Colour == LightYellow ? "yellow" : Colour == LightBlue ? "blue" : "?";
}

TEST(TrafficLightRules, DailyCases)
{
    struct Row {
        double Close, MonthOpen, Average5;
        bool Rising;
        TColor Expected;
    };
    const Row rows[] = {
        {110, 100, 105, false, LightRed},     // above the open and the average
        {110, 100, 112, true, LightRed},      // above the open, below the average, rising
        {110, 100, 110, false, LightYellow},  // above the open, on the average, not rising
        {90, 100, 85, true, LightYellow},     // below the open, above the average, rising
        {90, 100, 90, true, LightYellow},     // on the average counts ("at least")
        {90, 100, 95, true, LightBlue},       // below the average
        {90, 100, 85, false, LightBlue},      // not rising
        {100, 100, 50, true, LightYellow},    // equal to the month's open: always yellow
        {100, 100, 150, false, LightYellow},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(Name(DayLightColor(r.Close, r.MonthOpen, r.Average5, r.Rising)), Name(r.Expected))
            << r.Close << " " << r.MonthOpen << " " << r.Average5 << " " << r.Rising;
}

TEST(TrafficLightRules, AverageCases)
{
    struct Row {
        double Value, Average;
        int Up1, Up2;
        TColor Expected;
    };
    const Row rows[] = {
        {101, 100, 1, 0, LightRed},     {101, 100, 0, 1, LightRed},   {101, 100, -1, 1, LightRed},
        {100, 100, 1, 1, LightYellow},  {101, 100, 0, 0, LightYellow}, {101, 100, -1, -1, LightYellow},
        {99, 100, -1, 0, LightBlue},    {99, 100, 1, -1, LightBlue},  {99, 100, 1, 1, LightYellow},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(Name(AverageLightColor(r.Value, r.Average, r.Up1, r.Up2)), Name(r.Expected))
            << r.Value << " " << r.Average << " " << r.Up1 << " " << r.Up2;
}

TEST(TrafficLightRules, MonthlyCases)
{
    struct Row {
        double Close, CloseBefore, Open, OpenBefore, Average6;
        int Direction;
        double High;
        TColor Expected;
    };
    const Row rows[] = {
        {110, 100, 105, 101, 105, 1, 0, LightRed},      // rising average, close above it
        {104, 100, 105, 101, 105, 1, 0, LightYellow},   // rising, close below it
        {100, 100, 105, 101, 105, -1, 0, LightBlue},    // falling, close below it
        {106, 100, 105, 101, 105, 0, 0, LightYellow},   // flat
        {110, 99, 100, 101, 105, -1, 104, LightRed},    // fell, then rose through the high above the average
        {110, 99, 100, 101, 105, 0, 104, LightRed},
        {110, 99, 100, 98, 105, -1, 104, LightYellow},  // the bar before rose
        {110, 99, 111, 101, 105, -1, 104, LightYellow}, // this bar fell
        {110, 99, 100, 101, 105, -1, 110, LightYellow}, // the close only reaches the high
        {110, 99, 100, 101, 105, -1, 99, LightYellow},  // the close before already at the high
        {104, 99, 100, 101, 105, -1, 102, LightBlue},   // through the high but below the average
    };
    for (const Row& r : rows)
        EXPECT_STREQ(Name(MonthLightColor(r.Close, r.CloseBefore, r.Open, r.OpenBefore, r.Average6, r.Direction,
                                          r.High)),
                     Name(r.Expected))
            << r.Close << " " << r.CloseBefore << " " << r.Open << " " << r.OpenBefore << " " << r.High;
}

// ---- the rules over lists, with a function's toolkit

std::unique_ptr<TValueList> List(const std::vector<double>& Values)
{
    auto list = std::make_unique<TValueList>();
    for (double v : Values)
        list->AddChartValue(v);
    return list;
}

struct ListCase {
    const char* Name;
    std::vector<double> Closes;
    std::vector<double> Opens;  // monthly only
    int Index;
    double High;                // the remembered high before
    double MonthOpen;           // daily and weekly only
    TColor Expected;
    double HighAfter;
    bool Error;
};

TEST(TrafficLightLists, Weekly)
{
    const ListCase cases[] = {
        {"above the open and the average", {10, 11, 12, 13, 14, 15, 16}, {}, 6, 0, 12, LightRed, 0, false},
        {"a peak at s - 1 is remembered", {10, 11, 12, 13, 14, 18, 15}, {}, 6, 0, 20, LightYellow, 18, false},
        {"a break above the high turns red", {20, 20, 20, 20, 20, 17, 19}, {}, 6, 18, 25, LightRed, 18, false},
        {"no break when the close before stood above it", {20, 20, 20, 20, 20, 18.5, 19}, {}, 6, 18, 25, LightBlue,
         18, false},
        {"equal to the month's open", {10, 11, 12, 13, 14, 15, 12}, {}, 6, 0, 12, LightYellow, 15, false},
        {"the 5-value average does not fit", {10, 11, 12, 13, 14}, {}, 4, 0, 12, LightRed, 0, true},
    };
    for (const ListCase& c : cases) {
        TInterFunction f;
        const auto closes = List(c.Closes);
        double high = c.High;
        EXPECT_STREQ(Name(WeeklyLight(f, closes.get(), c.Index, high, c.MonthOpen)), Name(c.Expected)) << c.Name;
        EXPECT_EQ(high, c.HighAfter) << c.Name;
        EXPECT_EQ(f.Error(), c.Error) << c.Name;
    }
}

TEST(TrafficLightLists, Monthly)
{
    const std::vector<double> falling = {10, 10, 20, 10, 10, 10, 10, 9, 12};
    const ListCase cases[] = {
        {"rising", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, 0, 0, LightRed, 0, false},
        {"falling", {9, 8, 7, 6, 5, 4, 3, 2, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, 8, 0, 0, LightBlue, 0, false},
        {"a falling then rising bar through the high", falling, {10, 10, 20, 10, 10, 10, 10, 10, 9}, 8, 11, 0,
         LightRed, 11, false},
        {"the bar before rose", falling, {10, 10, 20, 10, 10, 10, 10, 8, 9}, 8, 11, 0, LightYellow, 11, false},
        {"a peak at s - 1 is remembered", {5, 5, 5, 5, 5, 5, 5, 9, 6}, {5, 5, 5, 5, 5, 5, 5, 5, 5}, 8, 0, 0,
         LightRed, 9, false},
        {"the direction's window does not fit at 7", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 7, 0, 0,
         LightYellow, 0, true},
    };
    for (const ListCase& c : cases) {
        TInterFunction f;
        const auto closes = List(c.Closes);
        const auto opens = List(c.Opens);
        double high = c.High;
        EXPECT_STREQ(Name(MonthlyLight(f, closes.get(), opens.get(), c.Index, high)), Name(c.Expected)) << c.Name;
        EXPECT_EQ(high, c.HighAfter) << c.Name;
        EXPECT_EQ(f.Error(), c.Error) << c.Name;
    }
}

TEST(TrafficLightLists, DailyAndAverage)
{
    TInterFunction f;
    const auto closes = List({10, 11, 12, 13, 14, 15, 16, 15, 17});
    // At 8: the 4-value average rises from 15 to 15.75; the 5-value average is 15.4.
    EXPECT_STREQ(Name(DailyLight(f, closes.get(), 8, 20)), Name(LightYellow));  // below the open, above a5, rising
    EXPECT_STREQ(Name(DailyLight(f, closes.get(), 8, 10)), Name(LightRed));
    EXPECT_STREQ(Name(DailyLight(f, closes.get(), 8, 17)), Name(LightYellow));
    EXPECT_FALSE(f.Error());
    // n = 5: both the 4- and the 5-value averages rise.
    EXPECT_STREQ(Name(AverageLight(f, closes.get(), 8, 5, 16)), Name(LightRed));
    EXPECT_STREQ(Name(AverageLight(f, closes.get(), 8, 5, 15.4)), Name(LightYellow));
    EXPECT_STREQ(Name(AverageLight(f, closes.get(), 8, 5, 15)), Name(LightYellow));
    EXPECT_FALSE(f.Error());
    EXPECT_STREQ(Name(AverageLight(f, closes.get(), 5, 5, 10)), Name(LightYellow));  // 6 < 5 + 1: no direction
    EXPECT_TRUE(f.Error());
}

}  // namespace
}  // namespace kivo
