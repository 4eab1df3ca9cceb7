/*
 * Checks how the trade settings pass through an ini section, starting from a set of fields that
 * all differ from their defaults. Saving and loading are not symmetrical: the stock flag is
 * written but not read back, and the sleep fields stay as they were on a load. For the fields that
 * are read, an absent key gives a fixed default, whereas a key whose text does not convert leaves
 * the current value alone.
 */
#include "kivoct/setup/UKivoSetupTrade.h"
#include "platform/vcl/IniFiles.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Every field with a value unlike its default.
TTradeSetup Changed()
{
    // A new field of the struct needs a value here too; left at its default, it would pass the
    // round trip even if Load ignored it.
    TTradeSetup t;
    t.IsStock = false;
    t.Duplicate = 2;
    t.FeeType = 1;
    t.SleepType = 3;
    t.TradeQtyType = 1;
    t.EntryQty = 7;
    t.EntryAccum = 4;
    t.EntryAsset = 2.5e7;
    t.BuyFee = 0.015;
    t.SellFee = 0.3;
    t.BuySleep = 1.5;
    t.SellSleep = 2.5;
    t.ActiveLoss = true;
    t.ActiveTrail = true;
    t.ActiveProfit = true;
    t.ActiveDayExit = false;
    t.LossRate = 3;
    t.TrailProfit = 4.5;
    t.TrailLoss = 1.25;
    t.ProfitRate = 10;
    // The digits are hours, minutes and seconds in one number: 143000 is 14:30:00.
    t.DayExitTime = 143000;
    return t;
}

}  // namespace

TEST(TradeSetup, SaveThenLoadIntoAnotherGivesTheStoredFields)
{
    TMemIniFile ini{QString()};
    const TTradeSetup saved = Changed();
    saved.Save(ini, "S");
    // Changed sets 21 fields, three more than the section has keys.
    EXPECT_EQ(ini.ReadSection("S").size(), 18);
    EXPECT_EQ(ini.ReadString("S", "SIGNAL_DAYEXIT_TIME", ""), "143000");
    EXPECT_EQ(ini.ReadString("S", "SIGNAL_IS_STOCK", ""), "0");

    TTradeSetup loaded;  // defaults: IsStock true, no allowances
    loaded.Load(ini, "S");
    EXPECT_TRUE(loaded.IsStock);  // written, not read back
    // The saved object holds 3 here, so 0 shows that Load left the field untouched.
    EXPECT_EQ(loaded.SleepType, 0);
    EXPECT_EQ(loaded.BuySleep, 0);
    EXPECT_EQ(loaded.SellSleep, 0);
    EXPECT_EQ(loaded.Duplicate, saved.Duplicate);
    EXPECT_EQ(loaded.FeeType, saved.FeeType);
    EXPECT_EQ(loaded.TradeQtyType, saved.TradeQtyType);
    EXPECT_EQ(loaded.EntryQty, saved.EntryQty);
    EXPECT_EQ(loaded.EntryAccum, saved.EntryAccum);
    // Compared exactly, so the text in the ini must carry enough digits to give the same double
    // again.
    EXPECT_EQ(loaded.EntryAsset, saved.EntryAsset);
    EXPECT_EQ(loaded.BuyFee, saved.BuyFee);
    EXPECT_EQ(loaded.SellFee, saved.SellFee);
    EXPECT_EQ(loaded.ActiveLoss, saved.ActiveLoss);
    EXPECT_EQ(loaded.ActiveTrail, saved.ActiveTrail);
    EXPECT_EQ(loaded.ActiveProfit, true);
    EXPECT_EQ(loaded.ActiveDayExit, false);
    EXPECT_EQ(loaded.LossRate, saved.LossRate);
    EXPECT_EQ(loaded.TrailProfit, saved.TrailProfit);
    EXPECT_EQ(loaded.TrailLoss, saved.TrailLoss);
    EXPECT_EQ(loaded.ProfitRate, saved.ProfitRate);
    EXPECT_EQ(loaded.DayExitTime, saved.DayExitTime);
}

TEST(TradeSetup, EveryDayExitTimeIsWrittenAsItsDigitsAndReadBack)
{
    // Midnight is plain 0, and 90000 has five digits: a morning time is written without a leading
    // zero.
    for (const int time : {0, 90000, 100000, 120000, 143000, 153000}) {
        TMemIniFile ini{QString()};
        TTradeSetup saved;
        saved.DayExitTime = time;
        saved.Save(ini, "S");
        EXPECT_EQ(ini.ReadString("S", "SIGNAL_DAYEXIT_TIME", ""), QString::number(time));
        TTradeSetup loaded;
        // A value outside the list, so a Load that skipped the field is noticed for the time 0 as
        // well.
        loaded.DayExitTime = 1;
        loaded.Load(ini, "S");
        EXPECT_EQ(loaded.DayExitTime, time);
    }
}

TEST(TradeSetup, EmptySectionGivesTheReaderDefaults)
{
    TMemIniFile ini{QString()};
    // Starting from changed values separates a default set by the reader from a field it does not
    // touch: EntryQty falls from 7 to 1, while SleepType stays at 3.
    TTradeSetup t = Changed();
    t.Load(ini, "NONE");
    // The quantity falls back to 1, unlike the other numbers checked here, which become 0.
    EXPECT_EQ(t.EntryQty, 1);
    EXPECT_EQ(t.EntryAsset, 0);
    EXPECT_EQ(t.EntryAccum, 0);
    EXPECT_EQ(t.BuyFee, 0);
    EXPECT_EQ(t.SellFee, 0);
    EXPECT_EQ(t.Duplicate, 0);
    EXPECT_FALSE(t.ActiveLoss || t.ActiveTrail || t.ActiveProfit || t.ActiveDayExit);
    EXPECT_EQ(t.DayExitTime, 0);
    EXPECT_FALSE(t.IsStock);       // as it was
    EXPECT_EQ(t.SleepType, 3);     // as it was
    EXPECT_EQ(t.BuySleep, 1.5);
}

TEST(TradeSetup, DamagedValuesKeepTheCurrentOne)
{
    TMemIniFile ini{QString()};
    // A number, yet not a whole one; it is refused and not rounded to 153000.
    ini.WriteString("S", "SIGNAL_DAYEXIT_TIME", "153000.5");
    ini.WriteString("S", "SIGNAL_LOSS_RATE", "x");
    ini.WriteString("S", "SIGNAL_ACTIVE_LOSS", "on");
    TTradeSetup t = Changed();
    t.Load(ini, "S");
    EXPECT_EQ(t.DayExitTime, 143000);
    EXPECT_EQ(t.LossRate, 3);
    // An absent key would have made this false, so true shows that the unreadable text was treated
    // differently.
    EXPECT_TRUE(t.ActiveLoss);
}
