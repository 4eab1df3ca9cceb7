/*
 * Pins down the behaviour of a growable list of doubles and of a named group that keeps several
 * such lists at one length. The first three tests walk through fixed cases: the multiplier, the
 * pending slot just past the count, cached statistics, and edits at bad positions. The fourth runs
 * seeded random operations on a list and on a std::vector side by side, so a rule changed in the
 * list must be changed in the model's conditions too. The last test covers the group, whose lists
 * are lengthened and cut together.
 */
#include "kivoct/quote/UKivoQuoteList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

using namespace kivo;

TEST(ValueList, NewListAndMultiplier)
{
    TValueList list("X");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Multiplier(), 1.0);
    EXPECT_FALSE(list.IsMultiStored());
    EXPECT_EQ(list.MaxValue(), 0);
    EXPECT_EQ(list.MinValue(), 0);
    EXPECT_EQ(list.Total(), 0);
    EXPECT_EQ(list.TotalABS(), 0);
    EXPECT_EQ(list.First(), 0);       // empty: 0, not a read outside the storage
    EXPECT_EQ(list.Last().toDouble(), 0);

    // The value is stored as given and scaled on reading. With multiplier 2.0, GetItem and
    // GetValue give 3.5 * 2 = 7.0, while First, Last, MaxValue and Locate keep working on the
    // stored 3.5; that is why Locate(7.0) finds nothing.
    list.AddChartValue(3.5);
    list.SetMultiplier(2.0);
    EXPECT_TRUE(list.IsMultiStored());
    EXPECT_EQ(list.GetItem(0).toDouble(), 7.0);
    EXPECT_EQ(list.GetValue(0), 7.0);
    EXPECT_EQ(list.First(), 3.5);
    EXPECT_EQ(list.Last().toDouble(), 3.5);
    EXPECT_EQ(list.MaxValue(), 3.5);
    EXPECT_EQ(list.Locate(3.5), 0);
    EXPECT_EQ(list.Locate(7.0), -1);
    EXPECT_EQ(list.GetItem(-1), QVariant(0));
    EXPECT_EQ(list.GetItem(1), QVariant(0));
    // A position outside the list answers with an integer variant and a held one with a double, so
    // the type tells a missing value from a stored zero.
    EXPECT_EQ(list.GetItem(1).typeId(), QMetaType::Int);
    EXPECT_EQ(list.GetItem(0).typeId(), QMetaType::Double);

    TValueList other("Y");
    // Assign takes over the multiplier but neither the values nor the name.
    other.Assign(&list);
    EXPECT_EQ(other.Multiplier(), 2.0);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(other.Name(), "Y");
}

TEST(ValueList, PendingValueGrowthAndStatistics)
{
    TValueList list;
    // Position 0 equals the count here, so the write lands in the pending slot and the count stays
    // 0. AddChartValue without an argument then takes the 5 over as item 0, and the pending slot
    // still holds it afterwards.
    list.SetItem(0, 5);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.AddChartValue(), 0);
    EXPECT_EQ(list.GetValue(0), 5);
    EXPECT_EQ(list.TempValue(), 5);

    TValueList big;
    for (int i = 0; i < 1000; ++i)
        big.AddChartValue(i);
    // A thousand values fill the storage exactly; the next one takes it to 2000. Reading all 1001
    // back shows that growing keeps the old contents.
    EXPECT_EQ(big.Capacity(), 1000);
    EXPECT_EQ(big.AddChartValue(1000), 1000);
    EXPECT_EQ(big.Capacity(), 2000);
    for (int i = 0; i <= 1000; ++i)
        ASSERT_EQ(big.GetValue(i), i);

    TValueList stats;
    for (double v : {3.0, -7.0, 2.0})
        stats.AddChartValue(v);
    // Worked by hand: 3 - 7 + 2 = -2, the absolute sum 3 + 7 + 2 = 12, and the range 3 - (-7) =
    // 10.
    EXPECT_EQ(stats.MaxValue(), 3);
    EXPECT_EQ(stats.MinValue(), -7);
    EXPECT_EQ(stats.Total(), -2);
    EXPECT_EQ(stats.TotalABS(), 12);
    EXPECT_EQ(stats.Range(), 10);
    EXPECT_FALSE(stats.Modified());
    stats.AddChartValue(10);
    EXPECT_TRUE(stats.Modified());
    // Starting at position 3 is enough because the first three values are already in the cached
    // results: the maximum goes from 3 to 10 and the total from -2 to -2 + 10 = 8.
    stats.RecalcStats(3);  // only the new value scanned
    EXPECT_EQ(stats.MaxValue(), 10);
    EXPECT_EQ(stats.Total(), 8);

    // written beyond the count: invisible until the count reaches it
    TValueList beyond;
    beyond.SetItem(1500, 9);
    EXPECT_EQ(beyond.Count(), 0);
    EXPECT_EQ(beyond.Capacity(), 2000);
    EXPECT_TRUE(beyond.SetCount(1501));
    EXPECT_EQ(beyond.GetValue(1500), 9);
    beyond.SetItem(-1, 4);
    beyond.SetItem(1 << 30, 4);  // refused, nothing allocated
    EXPECT_EQ(beyond.Capacity(), 2000);
    beyond.SetItem(0, QVariant(QStringLiteral("abc")));
    EXPECT_EQ(beyond.GetValue(0), 0);
}

TEST(ValueList, EditingOperations)
{
    // Copies through GetValue, so a multiplier would show in the result; the lists of this test
    // keep theirs at 1.
    auto values = [](const TValueList& l) {
        std::vector<double> r;
        for (int i = 0; i < l.Count(); ++i)
            r.push_back(l.GetValue(i));
        return r;
    };
    TValueList l;
    for (double v : {1.0, 2.0, 3.0})
        l.AddChartValue(v);
    // Called for its side effect: reading a statistic brings the cache up to date and lowers the
    // Modified flag, without which the check after Scroll would prove nothing.
    l.MaxValue();
    l.Scroll();
    EXPECT_EQ(values(l), (std::vector<double>{2, 3, 1}));
    EXPECT_FALSE(l.Modified());  // scrolling leaves the statistics alone

    TValueList d;
    for (double v : {10.0, 20.0, 30.0, 40.0})
        d.AddChartValue(v);
    d.Delete(1, 2);
    EXPECT_EQ(values(d), (std::vector<double>{10, 40}));
    d.Delete(5, 1);   // outside: nothing
    d.Delete(1, 2);   // runs past the end: refused
    d.Delete(0, 3);   // more than held: refused before anything moves
    EXPECT_EQ(values(d), (std::vector<double>{10, 40}));
    d.Delete(0);
    d.Delete(0);
    EXPECT_EQ(d.Count(), 0);
    d.Delete(0);      // an empty list: refused
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.SetCount(-1));
    EXPECT_EQ(d.Count(), 0);

    TValueList e;
    for (double v : {1.0, 2.0, 3.0})
        e.AddChartValue(v);
    // Position 3 equals the count and therefore appends, position 0 shifts everything up, and 9
    // and -1 are ignored.
    e.InsertDataValue(3, 4);
    e.InsertDataValue(0, 0);
    e.InsertDataValue(9, 9);
    e.InsertDataValue(-1, 9);
    EXPECT_EQ(values(e), (std::vector<double>{0, 1, 2, 3, 4}));
    e.Exchange(0, 4);
    // Position 5 is the count, not a held item, so the whole swap is dropped.
    e.Exchange(0, 5);
    EXPECT_EQ(values(e), (std::vector<double>{4, 1, 2, 3, 0}));
    e.SetValue(7, 1);
    e.SetValue(-1, 1);
    EXPECT_EQ(e.GetValue(7), 0);
    // The second and third arguments bound the search. A start after the end finds nothing, while
    // bounds outside the list, as in -5 to 99, still search the items held.
    EXPECT_EQ(e.Locate(3, 4, 1), -1);
    EXPECT_EQ(e.Locate(3, 1, 4), 3);
    EXPECT_EQ(e.Locate(3, -5, 99), 3);
    e.FillSequence();
    EXPECT_EQ(values(e), (std::vector<double>{0, 1, 2, 3, 4}));
    e.ClearValues();
    EXPECT_EQ(e.Count(), 0);
    EXPECT_EQ(e.Capacity(), 0);
}

// Random operations on a list and on a plain vector beside it.
TEST(ValueList, BehavesLikeAVectorUnderRandomOperations)
{
    // Fixed seeds make a failing run repeatable with the same standard library; the count check
    // below prints the seed and the step.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Quarters between -125 and 125 are exact in binary, as are their products with the
        // multipliers used below, so exact comparison is right here.
        auto value = [&] { return double(pick(-500, 500)) / 4.0; };
        TValueList list;
        std::vector<double> ref;
        // The vector holds unscaled values; the multiplier is applied only in the final
        // comparison. The pending value is tracked apart because it is no item of the list.
        double temp = 0, mult = 1;
        for (int step = 0; step < 3000; ++step) {
            const int n = int(ref.size());
            // Reaches two positions beyond either side, so refused positions and the count itself
            // are drawn too.
            const int i = pick(-2, n + 2);
            switch (pick(0, 13)) {
            case 0:
            case 1:
            case 2: {
                const double v = value();
                temp = v;
                ASSERT_EQ(list.AddChartValue(v), n);
                ref.push_back(v);
                break;
            }
            case 3:
                list.SetItem(n, value());
                temp = list.TempValue();
                ASSERT_EQ(list.AddChartValue(), n);
                ref.push_back(temp);
                break;
            case 4: {
                const double v = value();
                list.SetItem(i, v);
                // Position n changes the pending value alone. Positions n + 1 and n + 2 may change
                // neither a held item nor the pending value, so the model does nothing for them.
                if (i == n)
                    temp = v;
                else if (i >= 0 && i < n)
                    ref[size_t(i)] = v;
                break;
            }
            case 5: {
                const double v = value();
                list.SetValue(i, v);
                // Unlike SetItem, SetValue ignores position n as well, and the pending value stays
                // as it was.
                if (i >= 0 && i < n)
                    ref[size_t(i)] = v;
                break;
            }
            case 6: {
                const double v = value();
                list.InsertDataValue(i, v);
                if (i >= 0 && i <= n)
                    ref.insert(ref.begin() + i, v);
                break;
            }
            case 7:
                list.Delete(i);
                if (i >= 0 && i < n)
                    ref.erase(ref.begin() + i);
                break;
            case 8: {
                const int q = pick(-1, 4);
                list.Delete(i, q);
                // The model's form of the refusal rule: the whole range must be held, or nothing
                // is removed. A quantity of 0 passes and erases an empty range.
                if (q <= n && i >= 0 && q >= 0 && i <= n - q)
                    ref.erase(ref.begin() + i, ref.begin() + i + q);
                break;
            }
            case 9: {
                const int j = pick(-1, n);
                list.Exchange(i, j);
                if (i >= 0 && i < n && j >= 0 && j < n)
                    std::swap(ref[size_t(i)], ref[size_t(j)]);
                break;
            }
            case 10:
                list.Scroll();
                if (n > 0)
                    std::rotate(ref.begin(), ref.begin() + 1, ref.end());
                break;
            case 11:
                mult = pick(0, 3) == 0 ? 1.0 : double(pick(1, 4)) / 2.0;
                list.SetMultiplier(mult);
                break;
            case 12:
                // Clearing is kept rare, one draw in 41, so that lists get long enough to matter.
                // Neither the pending value nor the multiplier is reset in the model, so both have
                // to survive ClearValues.
                if (pick(0, 40) == 0) {
                    list.ClearValues();
                    ref.clear();
                } else if (pick(0, 10) == 0) {
                    list.FillSequence();
                    std::iota(ref.begin(), ref.end(), 0.0);
                }
                break;
            case 13: {
                // statistics read in the middle of changes
                if (!ref.empty()) {
                    // Reading here refreshes the cache in the middle of a run, so an edit that
                    // forgets to mark it stale shows up at a later read. An empty vector is
                    // skipped since max_element would return its end.
                    ASSERT_EQ(list.MaxValue(), *std::max_element(ref.begin(), ref.end()));
                    ASSERT_EQ(list.MinValue(), *std::min_element(ref.begin(), ref.end()));
                }
                break;
            }
            }
            ASSERT_EQ(list.Count(), int(ref.size())) << "seed " << seed << " step " << step;
        }
        ASSERT_EQ(list.TempValue(), temp);
        for (int k = 0; k < int(ref.size()); ++k) {
            ASSERT_EQ(list.GetValue(k), ref[size_t(k)] * mult) << k;
            ASSERT_EQ(list.GetItem(k).toDouble(), ref[size_t(k)] * mult) << k;
        }
        double total = 0, totalAbs = 0;
        for (double v : ref) {
            total += v;
            totalAbs += std::fabs(v);
        }
        if (ref.empty()) {
            EXPECT_EQ(list.MaxValue(), 0);
            EXPECT_EQ(list.Total(), 0);
            continue;
        }
        EXPECT_EQ(list.First(), ref.front());
        EXPECT_EQ(list.Last().toDouble(), ref.back());
        EXPECT_EQ(list.MaxValue(), *std::max_element(ref.begin(), ref.end()));
        EXPECT_EQ(list.MinValue(), *std::min_element(ref.begin(), ref.end()));
        EXPECT_DOUBLE_EQ(list.Total(), total);
        EXPECT_DOUBLE_EQ(list.TotalABS(), totalAbs);
        const double probe = ref[ref.size() / 2];
        // The probe may occur several times; both sides must give its first position.
        EXPECT_EQ(list.Locate(probe), int(std::find(ref.begin(), ref.end(), probe) - ref.begin()));
    }
}

TEST(ValueListGroup, NamedListsGrowTogether)
{
    TValueListGroup group;
    EXPECT_EQ(group.AddValue(), -1);
    EXPECT_EQ(group.Count(), 0);
    TValueList* a = group.Add("A");
    // A list joins with one item already in it, which is why the first AddValue below returns
    // position 1 and not 0.
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(group.Add("A"), a);
    EXPECT_EQ(a->Count(), 1);
    TValueList* b = group.Add("B");
    EXPECT_EQ(group.Find("a"), nullptr);  // exact names
    // Where Find gives nullptr for an unknown name, Field falls back to the shared list named
    // TEMP, so a write through it lands in no named list.
    EXPECT_EQ(group.Field("a"), group.Temp());
    EXPECT_EQ(group.Field("a")->Name(), "TEMP");
    EXPECT_EQ(group.Field("B"), b);
    // Position 1 is the count of both lists, so these are pending values; the one AddValue call
    // turns each into item 1 of its own list.
    a->SetItem(1, 4);
    b->SetItem(1, 6);
    EXPECT_EQ(group.AddValue(), 1);
    EXPECT_EQ(a->GetValue(1), 4);
    EXPECT_EQ(b->GetValue(1), 6);
    EXPECT_EQ(group.Count(), 2);
    group.SetCount(1);
    EXPECT_EQ(b->Count(), 1);
    EXPECT_EQ(group.GetItem(1), b);
    EXPECT_EQ(group.GetItem(2), nullptr);

    // The replaced list is handed back to the caller, so a stays valid only while back holds it.
    // With a bad position, as below, the new list itself comes back instead of being lost.
    auto back = group.SetItem(0, std::make_unique<TValueList>("C"));
    EXPECT_EQ(back.get(), a);
    EXPECT_EQ(group.GetItem(0)->Name(), "C");
    auto refused = group.SetItem(5, std::make_unique<TValueList>("D"));
    EXPECT_EQ(refused->Name(), "D");
    // Empties the values but keeps both lists in the group.
    group.Clear();
    EXPECT_EQ(group.ListCount(), 2);
    EXPECT_EQ(group.Count(), 0);
}
