#pragma once
// The signal series of the price pane: every signal function of a pane puts
// its marks here (through the script object's Buy, Sell and NotSellBuy) and
// the series draws them stacked away from the bar: buy-side marks below the
// bar's low, sell-side marks above its high, each with its text. One point per
// bar that has marks, labelled with the first mark's signal name; the bar's
// TSignalList keeps the marks, the low and high they stack from, and the
// stacking positions while the bar is drawn. Created by the plot list for the
// plot kind "SIGNAL". User-interface thread only.
//
//   auto* s = new TSignalSeries(owner);
//   s->Signal(func, 12, 2, low, "골든", 0, "매수");   // buy arrow under bar 12
//   s->Signal(func, 12, 0, 0, "골든", 0, "");         // removed again: nullptr

#include "kivoct/series/UKivoMarkSeries.h"

namespace kivo {

class TSignalList;

class TSignalInfo : public TMarkInfo {
public:
    TSignalList* SignalList() const;
    QString SignalName;
    double OrderPrice = 0.0;
    int OrderQty = 0;
    int ClientUse = 0;
    // Kept for the callers' use; nothing here sets them.
    int OrderType = 0;
    double High = 0.0;
    double Low = 0.0;
    QString Date;
    QString Time;
    double XValue = 0.0;
};

class TSignalList : public TMarkList {
public:
    // The price below which buy-side and above which sell-side marks stack.
    double Low = 0.0;
    double High = 0.0;
    // Screen y of the next buy-side and sell-side mark while the bar is drawn.
    int PosBuy = 0;
    int PosSell = 0;

    TSignalInfo* Items(int Index) const { return static_cast<TSignalInfo*>(Item(Index)); }
    // Updates the mark Find gives (order price, quantity, client use, text)
    // or appends a new one (client use 0).
    TSignalInfo* Signal(const ChartFunction* csFunc, const QString& SignalName, int SellBuy, int Image,
                        const QString& Mark, double OrderPrice, int OrderQty, int ClientUse);
    // The last mark of that function and name; SellBuy 0 matches any side and
    // Image 0 any image.
    TSignalInfo* Find(const ChartFunction* csFunc, const QString& SignalName, int SellBuy, int Image) const;
    // Removes the marks of that function and name of side SellBuy (0: all).
    int NotSignal(const ChartFunction* csFunc, const QString& SignalName, int SellBuy);
    void ClearSignal(const ChartFunction* csFunc) { ClearFunc(csFunc); }
};

class TSignalSeries : public TMarkSeries {
public:
    explicit TSignalSeries(QObject* AOwner = nullptr);

    TMarkPicture PictureOf(int SellBuy, int Image) const override;

    // Puts (sides 1 to 7), updates or removes (side 0) a mark at bar XValue;
    // YValue becomes the list's low (sides 2, 4) or high (others). Returns the
    // bar's list, or nullptr when nothing was there to remove or the removal
    // emptied the bar (its list is then freed and its point deleted).
    TSignalList* Signal(const ChartFunction* csFunc, int XValue, int SellBuy, double YValue,
                        const QString& SignalName, int Image, const QString& Mark);
    // Removes the function's marks from every bar; emptied bars keep their point.
    void ClearSignal(const ChartFunction* csFunc);
    // Empties the series of the function whose plot list holds it: its marks
    // and every point left without a mark (its trades' plain points among
    // them) go, the other functions' marks of the pane stay.
    void ClearOwn(const ChartFunction* csFunc);
    // A plain point (Y = SellBuy) that carries no marks and draws nothing.
    int AddValue(double XValue, double SellBuy, double High, double Low, const QString& aLabel, TColor aColor);
    // The list of point Index, or nullptr.
    TSignalList* SignalList(int Index) const { return static_cast<TSignalList*>(ListAt(Index)); }
    // Widens [MinValue, MaxValue] so that the first mark of bar XPos fits.
    void FindYMinMax(int XPos, int& MinPos, int& MaxPos, double& MinValue, double& MaxValue) const;

protected:
    double StackLevel(const TMarkList& List, const TMarkInfo& Info, bool Below) const override;
    bool Stacked() const override { return true; }
    void Placed(TMarkList& List, TMarkInfo& Info, bool Below, int Pos) override;
    bool TextHidden(const TMarkInfo& Info) const override;
    bool ChecksMarksVisible() const override { return true; }
};

}  // namespace kivo
