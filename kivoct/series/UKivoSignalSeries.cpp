/*
 * Keeps the signal marks that chart functions put on bars, identified by function, name, side and
 * image. Signal finds or creates the bar's list, sets the level its marks stack from and changes
 * the marks; removing the last one deletes the point. While drawing, the base series asks for
 * pictures, levels and hidden texts, and reports positions back through Placed. The level is
 * shared by all marks on one side of a bar, whichever function put them there.
 */
#include "kivoct/series/UKivoSignalSeries.h"

namespace kivo {

TSignalList* TSignalInfo::SignalList() const { return static_cast<TSignalList*>(List); }

TSignalInfo* TSignalList::Find(const ChartFunction* csFunc, const QString& SignalName, int SellBuy, int Image) const
{
    // Searching from the end makes the newest match win. Side 0 and image 0 act as wildcards,
    // while function and name must always match.
    for (int i = Count() - 1; i >= 0; --i) {
        TSignalInfo* m = Items(i);
        if (m->Func != csFunc || m->SignalName != SignalName) continue;
        if (SellBuy != 0 && m->SellBuy != SellBuy) continue;
        if (Image != 0 && m->Image != Image) continue;
        return m;
    }
    return nullptr;
}

TSignalInfo* TSignalList::Signal(const ChartFunction* csFunc, const QString& SignalName, int SellBuy, int Image,
                                 const QString& Mark, double OrderPrice, int OrderQty, int ClientUse)
{
    // Side and image of a found mark stay as they are: a call with Image 0 that finds a mark of
    // image 9 keeps showing image 9.
    if (TSignalInfo* m = Find(csFunc, SignalName, SellBuy, Image)) {
        m->OrderPrice = OrderPrice;
        m->OrderQty = OrderQty;
        m->ClientUse = ClientUse;
        m->Mark = Mark;
        return m;
    }
    auto m = std::make_unique<TSignalInfo>();
    m->Func = csFunc;
    m->SignalName = SignalName;
    m->SellBuy = SellBuy;
    m->Image = Image;
    m->OrderPrice = OrderPrice;
    m->OrderQty = OrderQty;
    m->Mark = Mark;
    return static_cast<TSignalInfo*>(Append(std::move(m)));
}

int TSignalList::NotSignal(const ChartFunction* csFunc, const QString& SignalName, int SellBuy)
{
    const int before = Count();
    RemoveIf([&](const TMarkInfo& m) {
        const auto& s = static_cast<const TSignalInfo&>(m);
        return s.Func == csFunc && s.SignalName == SignalName && (SellBuy == 0 || s.SellBuy == SellBuy);
    });
    return before - Count();
}

TSignalSeries::TSignalSeries(QObject* AOwner) : TMarkSeries(AOwner)
{
    LoadPictures(true);
}

TMarkPicture TSignalSeries::PictureOf(int SellBuy, int Image) const
{
    if (SellBuy == 2) {
        switch (Image) {
            case 1: return mpBuy2;
            case 2: return mpBuy3;
            case 9: return mpSmile1;
            case 10: return mpSmile2;
            case 11: return mpBigSmile1;
            case 12: return mpBigSmile2;
            default: return mpBuy1;
        }
    }
    // Every side but 2 ends up here, side 4 included. Images 9 and 11 give the same picture on
    // both branches; 10 and 12 differ, so image 10 is mpSmile2 for side 2 and mpSmile3 otherwise.
    switch (Image) {
        case 1: return mpSell2;
        case 2: return mpSell3;
        case 3: return mpLossCut;
        case 4: return mpApple;
        case 5: return mpInsurance;
        case 9: return mpSmile1;
        case 10: return mpSmile3;
        case 11: return mpBigSmile1;
        case 12: return mpBigSmile3;
        default: return mpSell1;
    }
}

TSignalList* TSignalSeries::Signal(const ChartFunction* csFunc, int XValue, int SellBuy, double YValue,
                                   const QString& SignalName, int Image, const QString& Mark)
{
    const int point = FindListPoint(XValue);
    if (point >= 0) {
        TSignalList* list = SignalList(point);
        if (SellBuy == 0) {
            list->NotSignal(csFunc, SignalName, 0);
            if (list->Count() == 0) {
                // The emptied list is freed with its point; callers get no list to follow.
                DeleteListPoint(point);
                return nullptr;
            }
            Repaint();
            return list;
        }
        // Low and High belong to the whole list, so the latest call moves the bar's entire stack
        // on that side: a buy at 100 followed by another function's buy at 98 puts both at 98.
        if (SellBuy == 2 || SellBuy == 4) list->Low = YValue;
        else list->High = YValue;
        // The zeros also reset the order price and quantity of a mark that is updated rather than
        // added.
        list->Signal(csFunc, SignalName, SellBuy, Image, Mark, 0, 0, 0);
        Repaint();
        return list;
    }
    if (SellBuy == 0) return nullptr;
    auto owned = std::make_unique<TSignalList>();
    TSignalList* list = owned.get();
    list->Signal(csFunc, SignalName, SellBuy, Image, Mark, 0, 0, 0);
    if (SellBuy == 2 || SellBuy == 4) list->Low = YValue;
    else list->High = YValue;
    AddListPoint(XValue, std::move(owned), SignalName);
    return list;
}

void TSignalSeries::ClearSignal(const ChartFunction* csFunc)
{
    // Emptied lists keep their points, so a bar may hold a list with no marks; ClearOwn is the
    // variant that deletes such points.
    for (int i = 0; i < Count(); ++i) {
        if (TSignalList* list = SignalList(i)) list->ClearSignal(csFunc);
    }
    Repaint();
}

void TSignalSeries::ClearOwn(const ChartFunction* csFunc)
{
    if (Count() == 0)
        return;
    // Runs downward because deleting a point shifts the later ones: removing point 3 of 5 turns
    // point 4 into 3, which has already been visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TSignalList* list = SignalList(i);
        if (list)
            list->ClearSignal(csFunc);
        // Tested after the clearing above. Points without a list go too, as do lists an earlier
        // ClearSignal emptied; a bar that still holds another function's marks stays.
        if (!list || list->Count() == 0)
            DeleteListPoint(i);
    }
    Repaint();
}

int TSignalSeries::AddValue(double XValue, double SellBuy, double, double, const QString& aLabel, TColor aColor)
{
    // The side becomes the point's plain value and the two unnamed arguments are ignored. Such a
    // point carries no list, so FindListPoint passes over it and Signal at the same bar adds a
    // point of its own.
    return AddXY(XValue, SellBuy, aLabel, aColor);
}

void TSignalSeries::FindYMinMax(int XPos, int& MinPos, int& MaxPos, double& MinValue, double& MaxValue) const
{
    const int point = FindListPoint(XPos);
    if (point < 0) return;
    const TSignalList* list = SignalList(point);
    const TSignalInfo* first = list->Items(0);
    // An empty list or a side outside 1 to 7 leaves the caller's range untouched. Only the first
    // mark picks the end to widen, even when the bar has marks on both sides.
    if (!first || first->SellBuy <= 0 || first->SellBuy > 7) return;
    if (first->SellBuy == 2 || first->SellBuy == 4) {
        // Leaves room for one pointer plus 5 rows below the low: with the low at row 300 and a
        // PointerHeight of 10, the value at row 315 is taken. Values at or below zero never become
        // the minimum.
        const double v = YScreenToValue(CalcYPosValue(list->Low) + PointerHeight() + 5);
        if (v > 0 && v < MinValue) {
            MinValue = v;
            MinPos = XPos;
        }
    } else {
        const double v = YScreenToValue(CalcYPosValue(list->High) - PointerHeight() - 5);
        if (v > MaxValue) {
            MaxValue = v;
            MaxPos = XPos;
        }
    }
}

double TSignalSeries::StackLevel(const TMarkList& List, const TMarkInfo&, bool Below) const
{
    const auto& l = static_cast<const TSignalList&>(List);
    return Below ? l.Low : l.High;
}

void TSignalSeries::Placed(TMarkList& List, TMarkInfo&, bool Below, int Pos)
{
    auto& l = static_cast<TSignalList&>(List);
    // Each drawn picture overwrites the one before, so after a drawing these hold the place of the
    // last picture on each side.
    if (Below) l.PosBuy = Pos;
    else l.PosSell = Pos;
}

bool TSignalSeries::TextHidden(const TMarkInfo& Info) const
{
    // Images 3 to 8 lose their text on sides 1 and 3, while the smiles from 9 up keep it: side 1
    // with image 5 is hidden, with image 9 shown.
    return (Info.SellBuy == 1 || Info.SellBuy == 3) && Info.Image >= 3 && Info.Image <= 8;
}

}  // namespace kivo
