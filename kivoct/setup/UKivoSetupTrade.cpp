#include "kivoct/setup/UKivoSetupTrade.h"

#include "kivoct/setup/SetupIni.h"
#include "platform/vcl/IniFiles.h"


namespace kivo {

void TTradeSetup::Load(TCustomIniFile& Inf, const QString& sSect)
{
    // Missing keys give the reader's defaults below (not the constructor's);
    // a value that does not convert keeps the current one.
    auto readInt = [&](const char* key, int missing, int current) {
        return SetupReadInteger(Inf, sSect, QString::fromLatin1(key), missing, current);
    };
    auto readFloat = [&](const char* key, double current) {
        return SetupReadFloat(Inf, sSect, QString::fromLatin1(key), 0.0, current);
    };
    auto readBool = [&](const char* key, bool current) {
        return SetupReadBool(Inf, sSect, QString::fromLatin1(key), false, current);
    };
    // Written for the host; the current value stays (a damaged one is told all the same).
    SetupReadBool(Inf, sSect, QStringLiteral("SIGNAL_IS_STOCK"), IsStock);
    Duplicate = readInt("SIGNAL_DUPLICATE", 0, Duplicate);
    TradeQtyType = readInt("SIGNAL_TRADE_QTY", 0, TradeQtyType);
    EntryQty = readInt("SIGNAL_ENTRY_QTY", 1, EntryQty);
    EntryAsset = readFloat("SIGNAL_ENTRY_ASSET", EntryAsset);
    EntryAccum = readInt("SIGNAL_ENTRY_ACCUM", 0, EntryAccum);
    FeeType = readInt("SIGNAL_FEE_TYPE", 0, FeeType);
    BuyFee = readFloat("SIGNAL_BUY_FEE", BuyFee);
    SellFee = readFloat("SIGNAL_SELL_FEE", SellFee);
    ActiveLoss = readBool("SIGNAL_ACTIVE_LOSS", ActiveLoss);
    LossRate = readFloat("SIGNAL_LOSS_RATE", LossRate);
    ActiveTrail = readBool("SIGNAL_ACTIVE_TRAIL", ActiveTrail);
    TrailProfit = readFloat("SIGNAL_TRAIL_PROFIT", TrailProfit);
    TrailLoss = readFloat("SIGNAL_TRAIL_LOSS", TrailLoss);
    ActiveProfit = readBool("SIGNAL_ACTIVE_PROFIT", ActiveProfit);
    ProfitRate = readFloat("SIGNAL_PROFIT_RATE", ProfitRate);
    ActiveDayExit = readBool("SIGNAL_ACTIVE_DAYEXIT", ActiveDayExit);
    DayExitTime = readInt("SIGNAL_DAYEXIT_TIME", 0, DayExitTime);
}

void TTradeSetup::Save(TCustomIniFile& Inf, const QString& sSect) const
{
    Inf.WriteBool(sSect, QStringLiteral("SIGNAL_IS_STOCK"), IsStock);
    Inf.WriteInteger(sSect, QStringLiteral("SIGNAL_DUPLICATE"), Duplicate);
    Inf.WriteInteger(sSect, QStringLiteral("SIGNAL_TRADE_QTY"), TradeQtyType);
    Inf.WriteInteger(sSect, QStringLiteral("SIGNAL_ENTRY_QTY"), EntryQty);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_ENTRY_ASSET"), EntryAsset);
    Inf.WriteInteger(sSect, QStringLiteral("SIGNAL_ENTRY_ACCUM"), EntryAccum);
    Inf.WriteInteger(sSect, QStringLiteral("SIGNAL_FEE_TYPE"), FeeType);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_BUY_FEE"), BuyFee);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_SELL_FEE"), SellFee);
    Inf.WriteBool(sSect, QStringLiteral("SIGNAL_ACTIVE_LOSS"), ActiveLoss);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_LOSS_RATE"), LossRate);
    Inf.WriteBool(sSect, QStringLiteral("SIGNAL_ACTIVE_TRAIL"), ActiveTrail);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_TRAIL_PROFIT"), TrailProfit);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_TRAIL_LOSS"), TrailLoss);
    Inf.WriteBool(sSect, QStringLiteral("SIGNAL_ACTIVE_PROFIT"), ActiveProfit);
    Inf.WriteFloat(sSect, QStringLiteral("SIGNAL_PROFIT_RATE"), ProfitRate);
    Inf.WriteBool(sSect, QStringLiteral("SIGNAL_ACTIVE_DAYEXIT"), ActiveDayExit);
    // A float's value written as its digits: the shortest float text gives 10:00:00 as
    // "1e+05", which the integer read takes for damage and drops on the next load.
    Inf.WriteString(sSect, QStringLiteral("SIGNAL_DAYEXIT_TIME"), QString::number(DayExitTime));
}

}  // namespace kivo
