#pragma once
// The steady honey bee ("안정형 꿀벌") of the daily chart: a sell setup arms it
// only with a confirmation (a lower high of the 20-day average, a falling
// six-month average the month does not defy, or a falling month after a
// rising one under an earlier falling month's open), and a buy needs the
// six-month average rising with the month's close above it. Sell setups seen
// unarmed are remembered by their highest close; such a record arms the
// signal at the next confirmation. Every buy is named "꿀벌"
// (THoneyBeeSignal holds the shared rules). Registered in the chart package's
// class registry; user-interface thread only.

#include "kivoct/signals/UKivoSignalHoneyBee.h"

namespace kivo {

class THoneyBeeStabSignal final : public THoneyBeeSignal {
public:
    explicit THoneyBeeStabSignal(QObject* AOwner = nullptr) : THoneyBeeSignal(AOwner, true) {}
    KIVO_SIGNAL_REG(THoneyBeeStabSignal)

    // The months mCount (current) and before, by the six-month average of
    // monthly closes: Desc 2 gives 2 when it rises with the close above it;
    // Desc 1 gives 2 when it falls and the month neither closes above it with
    // the five-month average turned up nor opened above it and rose.
    int MSigCheck(int Index, int mCount, int Desc);
    // Desc 1: 2 when the month fell after a rising month and the open of the
    // latest earlier falling month (two to five back) lies above its open;
    // Desc 2 the mirror.
    int MPosCheck(int Index, int mCount, int Desc);
    // 2 when the Period-day average fell on this bar after a peak one to five
    // bars back, and the peak before that one (back to bar 10) was higher: a
    // lower high. Peaks that no later bar can change are remembered as the
    // bars pass, so the search back costs no more than a few bars.
    int DayHighPointCheck(int Index, int Period);
    // 2 when one of the three sell confirmations above gives 2.
    int SubSellCheck(int Index, int mCount);
    // 2 when the six-month average rises with the month's close above it.
    int SubBuyCheck(int Index, int mCount);

protected:
    int SellSetup(int Index, int mCount) override { return SubSellCheck(Index, mCount); }
    bool BuyConfirmed(int Index, int mCount) override { return SubBuyCheck(Index, mCount) == 2; }
    QString BuyName(int Kind) const override;

private:
    // The latest peak of the Period-day average at bar 10 or later and at
    // least seven bars back.
    struct TPeaks {
        int Period = 0;
        int Scanned = 9;  // the last bar examined
        int Peak = -1;
        double PeakValue = 0;
    };
    TFuncState<TPeaks> FPeaks{this};
};

}  // namespace kivo
