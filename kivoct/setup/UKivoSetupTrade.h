#pragma once
// The simulated-trading settings of a trading signal: entry size and charges,
// repeated entries, and the automatic exits (loss cut, profit target, trailing
// stop, exit at a time of day). The virtual trades of the script object read
// them, the strategy dialog edits them, a signal's setup item stores them in
// its INF section under keys beginning "SIGNAL_". User-interface thread only.

#include <QString>

namespace kivo {

class TCustomIniFile;

// States of a virtual trade.
enum TTradeState { ssNone, ssEntry, ssExit, ssLoss, ssProfit, ssTrail, ssDayExit };

class TTradeSetup {
public:
    TTradeSetup() = default;

    // Copies every field.
    void Assign(const TTradeSetup& Source) { *this = Source; }
    // The "SIGNAL_" keys of sSect. IsStock is written but not taken back (its
    // value is checked); SleepType, BuySleep and SellSleep are not stored.
    // Missing keys give 0 (EntryQty 1) and switches off; a value that does not
    // convert (an empty one too) keeps the current one and is noted (SetupIni.h).
    void Load(TCustomIniFile& Inf, const QString& sSect);
    void Save(TCustomIniFile& Inf, const QString& sSect) const;

    // A sell signal only closes open buy quantity and never opens a sell entry.
    bool IsStock = true;
    // 0 no second open entry in a direction; 1 none of the same name; 2 any number.
    int Duplicate = 0;
    int FeeType = 0;
    int SleepType = 0;
    int TradeQtyType = 0;
    int EntryQty = 1;
    int EntryAccum = 1;
    double EntryAsset = 1000000000.0;
    double BuyFee = 0.1;
    double SellFee = 0.1;
    double BuySleep = 0;
    double SellSleep = 0;
    bool ActiveLoss = false;
    bool ActiveTrail = false;
    bool ActiveProfit = false;
    bool ActiveDayExit = false;
    // Percent of the entry price.
    double LossRate = 0;
    double TrailProfit = 0;
    // Retreat from the best price, percent.
    double TrailLoss = 0;
    double ProfitRate = 0;
    // HHMMSS as a number: from a bar at or after this time entries exit and none open.
    int DayExitTime = 153000;
};

}  // namespace kivo
