/*
 * Adds, updates and removes named marks, each at its own value, on the bars of a chart. AddSellBuy
 * looks up the bar's list, changes it through SellBuy or NotSellBuy, and adds the point with the
 * first mark or deletes it when a removal leaves none. The base series draws, asking back through
 * PictureOf, StackLevel and TextHidden. The series owns a returned list, which dies with its
 * point.
 */
#include "kivoct/series/UKivoSellBuySeries.h"

namespace kivo {

TSellBuyList* TSellBuyInfo::SellBuyList() const { return static_cast<TSellBuyList*>(List); }

TSellBuyInfo* TSellBuyList::Find(const QString& Name, int SellBuy, int Image) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TSellBuyInfo* m = Items(i);
        if (m->Name != Name || m->SellBuy != SellBuy) continue;
        if (Image != 0 && m->Image != Image) continue;
        return m;
    }
    return nullptr;
}

TSellBuyInfo* TSellBuyList::SellBuy(const QString& Name, double YValue, int SellBuy, int Image, const QString& Mark)
{
    // An update leaves the image alone: Image 0 finds a mark of image 2 and keeps it 2, while
    // Image 1 does not match it and appends a second mark.
    if (TSellBuyInfo* m = Find(Name, SellBuy, Image)) {
        m->YValue = YValue;
        m->Mark = Mark;
        return m;
    }
    auto m = std::make_unique<TSellBuyInfo>();
    m->Name = Name;
    m->YValue = YValue;
    m->SellBuy = SellBuy;
    m->Image = Image;
    m->Mark = Mark;
    return static_cast<TSellBuyInfo*>(Append(std::move(m)));
}

int TSellBuyList::NotSellBuy(const QString& Name, int SellBuy)
{
    const int before = Count();
    RemoveIf([&](const TMarkInfo& m) {
        const auto& s = static_cast<const TSellBuyInfo&>(m);
        return s.Name == Name && (SellBuy == 0 || s.SellBuy == SellBuy);
    });
    return before - Count();
}

TSellBuySeries::TSellBuySeries(QObject* AOwner) : TMarkSeries(AOwner)
{
    LoadPictures(false);
}

TMarkPicture TSellBuySeries::PictureOf(int SellBuy, int Image) const
{
    if (SellBuy == 2) {
        switch (Image) {
            case 1: return mpBuy2;
            case 2: return mpBuy3;
            default: return mpBuy1;
        }
    }
    // Side 4 sits below its level like side 2 but takes its picture here, so side 4 with image 0
    // shows mpSell1.
    switch (Image) {
        case 1: return mpSell2;
        case 2: return mpSell3;
        case 3: return mpLossCut;
        case 4: return mpApple;
        case 5: return mpInsurance;
        default: return mpSell1;
    }
}

TSellBuyList* TSellBuySeries::AddSellBuy(double XValue, double YValue, int SellBuy, const QString& Name, int image,
                                         const QString& Mark)
{
    const int point = FindListPoint(XValue);
    if (point < 0) {
        if (SellBuy == 0) return nullptr;
        auto owned = std::make_unique<TSellBuyList>();
        // Taken now because the move below leaves owned empty.
        TSellBuyList* list = owned.get();
        list->SellBuy(Name, YValue, SellBuy, image, Mark);
        AddListPoint(XValue, std::move(owned), Name);
        return list;
    }
    TSellBuyList* list = SellBuyList(point);
    if (SellBuy != 0) {
        list->SellBuy(Name, YValue, SellBuy, image, Mark);
        Repaint();
        return list;
    }
    list->NotSellBuy(Name, 0);
    if (list->Count() == 0) {
        // The emptied list is freed with its point; callers get no list to follow.
        DeleteListPoint(point);
        return nullptr;
    }
    Repaint();
    return list;
}

void TSellBuySeries::ClearSellBuy(const ChartFunction* csFunc)
{
    // Lists emptied here stay on their points, so the indexes hold during the loop and a later
    // AddSellBuy at that bar refills the same list.
    for (int i = 0; i < Count(); ++i) {
        if (TSellBuyList* list = SellBuyList(i)) list->ClearSellBuy(csFunc);
    }
    Repaint();
}

void TSellBuySeries::FindYMinMax(int XPos, int& MinPos, int& MaxPos, double& MinValue, double& MaxValue) const
{
    const int point = FindListPoint(XPos);
    if (point < 0) return;
    // Null for a list that ClearSellBuy emptied; the caller's values then stay as they were.
    const TSellBuyInfo* first = SellBuyList(point)->Items(0);
    if (!first || first->SellBuy <= 0 || first->SellBuy > 7) return;
    if (first->SellBuy == 2 || first->SellBuy == 4) {
        // Screen rows grow downward: a level at row 200 with a PointerHeight of 8 gives the value
        // at row 213. The caller must seed MinValue and MaxValue, since they are only ever
        // widened.
        const double v = YScreenToValue(CalcYPosValue(first->YValue) + PointerHeight() + 5);
        if (v > 0 && v < MinValue) {
            MinValue = v;
            MinPos = XPos;
        }
    } else {
        const double v = YScreenToValue(CalcYPosValue(first->YValue) - PointerHeight() - 5);
        if (v > MaxValue) {
            MaxValue = v;
            MaxPos = XPos;
        }
    }
}

double TSellBuySeries::StackLevel(const TMarkList&, const TMarkInfo& Info, bool) const
{
    return static_cast<const TSellBuyInfo&>(Info).YValue;
}

bool TSellBuySeries::TextHidden(const TMarkInfo& Info) const
{
    return (Info.SellBuy == 1 || Info.SellBuy == 3) && Info.Image >= 3;
}

}  // namespace kivo
