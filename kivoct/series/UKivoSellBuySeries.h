#pragma once
// A function's own mark series (plot kind "SELLBUY"): the script object's
// PlotBuy, PlotSell and PlotNotSellBuy put buy (side 2) and sell (side 1)
// marks at a value the function chooses, or remove them (side 0). Unlike the
// signal series every mark sits at its own value instead of being stacked from
// the bar's low or high, marks are identified by name, and there are no
// smiles. Pictures, geometry, texts, recolouring and the repaint timer are
// those of UKivoMarkSeries. User-interface thread only.
//
//   auto* s = new TSellBuySeries(owner);
//   s->AddSellBuy(30, 10250, 1, "매도", 0, "S");

#include "kivoct/series/UKivoMarkSeries.h"

namespace kivo {

class TSellBuyList;

class TSellBuyInfo : public TMarkInfo {
public:
    TSellBuyList* SellBuyList() const;
    QString Name;
    double YValue = 0.0;
    // Kept for the callers' use; nothing here sets them.
    int ClientUse = 0;
    QString Date;
    QString Time;
    double XValue = 0.0;
    int OrderType = 0;
    int OrderQty = 0;
};

class TSellBuyList : public TMarkList {
public:
    TSellBuyInfo* Items(int Index) const { return static_cast<TSellBuyInfo*>(Item(Index)); }
    // Updates the value and text of the mark Find gives, or appends one.
    TSellBuyInfo* SellBuy(const QString& Name, double YValue, int SellBuy, int Image, const QString& Mark);
    // The last mark of that name and side (always compared, 0 included);
    // Image 0 matches any image.
    TSellBuyInfo* Find(const QString& Name, int SellBuy, int Image) const;
    // Removes that name's marks of side SellBuy (0: every side), whoever put them.
    int NotSellBuy(const QString& Name, int SellBuy);
    // Removes the marks whose function is csFunc (AddSellBuy's marks have none).
    void ClearSellBuy(const ChartFunction* csFunc) { ClearFunc(csFunc); }
};

class TSellBuySeries : public TMarkSeries {
public:
    explicit TSellBuySeries(QObject* AOwner = nullptr);

    TMarkPicture PictureOf(int SellBuy, int Image) const override;

    // Puts, updates or removes (side 0, every side of that name) a mark at
    // bar XValue. Returns the bar's list, or nullptr when nothing was there
    // to remove or the removal emptied the bar (its point is then deleted).
    TSellBuyList* AddSellBuy(double XValue, double YValue, int SellBuy, const QString& Name, int image,
                             const QString& Mark);
    void ClearSellBuy(const ChartFunction* csFunc);
    TSellBuyList* SellBuyList(int Index) const { return static_cast<TSellBuyList*>(ListAt(Index)); }
    // As the signal series', from the first mark's own value.
    void FindYMinMax(int XPos, int& MinPos, int& MaxPos, double& MinValue, double& MaxValue) const;

protected:
    double StackLevel(const TMarkList& List, const TMarkInfo& Info, bool Below) const override;
    bool Stacked() const override { return false; }
    bool TextHidden(const TMarkInfo& Info) const override;
    bool ChecksMarksVisible() const override { return false; }
};

}  // namespace kivo
