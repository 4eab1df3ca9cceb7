#include "kivoct/series/UKivoMarkSeries.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kivo {

TMarkInfo* TMarkList::Item(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TMarkList::SetItem(int Index, std::unique_ptr<TMarkInfo> Info)
{
    if (Index < 0 || Index >= Count() || !Info) return;
    Info->List = this;
    FItems[size_t(Index)] = std::move(Info);
}

void TMarkList::ClearFunc(const ChartFunction* Func)
{
    RemoveIf([Func](const TMarkInfo& m) { return m.Func == Func; });
}

TMarkInfo* TMarkList::Append(std::unique_ptr<TMarkInfo> Info)
{
    Info->List = this;
    FItems.push_back(std::move(Info));
    return FItems.back().get();
}

TMarkSeries::TMarkSeries(QObject* AOwner) : ChartImagePointSeries(AOwner)
{
    FIds = AddValueList(QStringLiteral("MarkList"));
    SetImageTransparent(true);
    Marks().Visible = true;
    Marks().Transparent = true;
    Marks().Style = ChartMarksStyle::PointLabel;
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

TMarkSeries::~TMarkSeries()
{
    FTimer->stop();
}

QString TMarkSeries::PictureName(TMarkPicture Slot)
{
    static const char* const names[mpCount] = {
        "BUY1_ARROW",   "BUY2_ARROW", "BUY3_ARROW",     "SELL1_ARROW", "SELL2_ARROW",
        "SELL3_ARROW",  "SELL_LOSSCUT", "SELL_APPLE",   "SELL_INSURANCE", "SMILE1",
        "SMILE2",       "SMILE3",     "BIGSMILE1",      "BIGSMILE2",   "BIGSMILE3",
    };
    return Slot >= 0 && Slot < mpCount ? QString::fromLatin1(names[Slot]) : QString();
}

void TMarkSeries::LoadPictures(bool Smiles)
{
    const int last = Smiles ? mpBigSmile3 : mpInsurance;
    for (int s = 0; s <= last; ++s) {
        FPictures[s] = ChartResources::Picture(PictureName(TMarkPicture(s))).convertToFormat(QImage::Format_RGB32);
    }
}

void TMarkSeries::SetPicture(TMarkPicture Slot, const QImage& Image)
{
    if (Slot < 0 || Slot >= mpCount) return;
    FPictures[Slot] = Image.copy();
    FTransparent[Slot] = QImage();
    Repaint();
}

void TMarkSeries::Recolour(TMarkPicture A, TMarkPicture B, TColor From, TColor To)
{
    const QRgb from = ColorToQColor(From).rgb() & 0xFFFFFFu;
    const QRgb to = ColorToQColor(To).rgb();
    for (TMarkPicture slot : {A, B}) {
        if (FPictures[slot].isNull()) continue;
        // On a copy, which then replaces the picture.
        QImage copy = FPictures[slot].convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < copy.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x) {
                if ((line[x] & 0xFFFFFFu) == from) line[x] = to;
            }
        }
        FPictures[slot] = copy;
        FTransparent[slot] = QImage();
    }
}

void TMarkSeries::SetBuyColor(TColor Value)
{
    if (Value == FBuyColor) return;
    Recolour(mpBuy1, mpBuy2, FBuyColor, Value);
    FBuyColor = Value;
    Repaint();
}

void TMarkSeries::SetSellColor(TColor Value)
{
    if (Value == FSellColor) return;
    Recolour(mpSell1, mpSell2, FSellColor, Value);
    FSellColor = Value;
    Repaint();
}

void TMarkSeries::SetBlink(bool Value)
{
    FBlink = Value;
    if (Value) FTimer->start();
    else FTimer->stop();
}

void TMarkSeries::OnTimer()
{
    FTimer->stop();
    if (FBlink && Count() > 0) {
        if (ParentChart()) ParentChart()->Repaint();
        FTimer->start();
    }
}

TMarkList* TMarkSeries::ListAt(int Index) const
{
    // A point without an id (a plain AddValue point) has no list: its Y value is never read as one.
    const double id = FIds->Value(Index);
    if (id <= 0) return nullptr;
    const auto it = FLists.find(qint64(id));
    return it == FLists.end() ? nullptr : it->second.get();
}

int TMarkSeries::FindListPoint(double XValue) const
{
    const std::vector<double>& xs = XValues().Values();
    size_t i = 0;
    if (XSorted()) i = size_t(std::lower_bound(xs.begin(), xs.end(), XValue) - xs.begin());
    for (; i < xs.size(); ++i) {
        if (xs[i] == XValue) {
            if (ListAt(int(i))) return int(i);
        } else if (XSorted() && xs[i] > XValue) {
            break;
        }
    }
    return -1;
}

int TMarkSeries::AddListPoint(double XValue, std::unique_ptr<TMarkList> List, const QString& Name)
{
    const qint64 id = FNextId++;
    FLists[id] = std::move(List);
    FIds->SetPending(double(id));
    // A bar marked again after its marks were withdrawn goes back to its place.
    const std::vector<double>& xs = XValues().Values();
    const int at = XSorted() ? int(std::upper_bound(xs.begin(), xs.end(), XValue) - xs.begin()) : Count();
    const int index = InsertXY(at, XValue, 0.0, Name);
    FIds->SetPending(0.0);
    Repaint();
    return index;
}

void TMarkSeries::DeleteListPoint(int Index)
{
    const double id = FIds->Value(Index);
    if (id > 0) FLists.erase(qint64(id));
    Delete(Index);
}

void TMarkSeries::ClearLists()
{
    ChartImagePointSeries::ClearLists();
}

void TMarkSeries::Clear()
{
    FLists.clear();
    ChartImagePointSeries::Clear();
}

bool TMarkSeries::MinMaxY(int, int, double*, double*) const { return false; }

const QImage& TMarkSeries::TransparentPicture(TMarkPicture Slot)
{
    if (FTransparent[Slot].isNull() && !FPictures[Slot].isNull()) {
        FTransparent[Slot] =
            ChartCanvas::MakeTransparent(FPictures[Slot]).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return FTransparent[Slot];
}

QString TMarkSeries::MarkText(int) const { return QString(); }

void TMarkSeries::Placed(TMarkList&, TMarkInfo&, bool, int) {}

TMarkSeries::TMarkPlace TMarkSeries::PlaceMark(int Y, int Height, bool Below)
{
    // Drawn 5 rows below the box the stacking works with.
    if (Below) {
        const int top = Y - Height / 2 + 10;
        return {top + 5, top + Height + 5, top + Height + 5};
    }
    const int bottom = Y - Height / 2;
    const int top = bottom - Height;
    return {top + 5, bottom + 5, top - 10};
}

ChartFont TMarkSeries::MarkFont() const
{
    ChartFont font = ParentChart() ? ParentChart()->Font() : ChartFont();
    font.Font.setBold(true);
    font.Font.setPointSize(10);
    font.Color = Marks().Font.Color;
    return font;
}

void TMarkSeries::MarkReach(int Index, std::vector<TMarkReach>& Out) const
{
    const TMarkList* list = ListAt(Index);
    if (!list) return;
    const int textHeight = Marks().Visible ? QFontMetrics(MarkFont().Font).height() : 0;
    // Rows relative to the level of the stack: where its next mark starts and
    // the farthest rows reached either way.
    struct TStack {
        bool Started = false;
        double Level = 0.0;
        int Next = 0, Up = 0, Down = 0;
    };
    TStack stacks[2];
    for (int k = 0; k < list->Count(); ++k) {
        const TMarkInfo& info = *list->Item(k);
        const int side = info.SellBuy;
        if (side <= 0 || side > 7) break;
        const bool below = side == 2 || side == 4;
        TStack own;
        TStack& s = Stacked() ? stacks[below ? 1 : 0] : own;
        if (!s.Started) {
            s.Started = true;
            s.Level = StackLevel(*list, info, below);
        }
        const QImage& picture = FPictures[PictureOf(side, info.Image)];
        if (picture.isNull()) continue;
        const TMarkPlace place = PlaceMark(s.Next, picture.height(), below);
        s.Next = place.Pos;
        s.Up = std::max(s.Up, -place.Top);
        s.Down = std::max(s.Down, place.Bottom);
        if (textHeight > 0 && !info.Mark.isEmpty() && !TextHidden(info)) {
            s.Up = std::max(s.Up, -place.Pos);
            s.Down = std::max(s.Down, place.Pos + textHeight);
        }
        if (&s == &own) Out.push_back({own.Level, own.Up, own.Down});
    }
    for (const TStack& s : stacks)
        if (s.Started) Out.push_back({s.Level, s.Up, s.Down});
}

void FitMarkReach(const std::vector<TMarkReach>& Reach, int Pixels, bool Inverted, double& Min, double& Max)
{
    if (Reach.empty() || Pixels <= 0 || !(Min < Max) || !std::isfinite(Max - Min)) return;
    const double limit = Pixels * 0.4;
    // The rows a reach needs give values at the scale of the range found so
    // far; the range grows with them until it holds still. With every reach
    // at most two fifths of the rows it grows by less each time.
    const double min0 = Min, max0 = Max;
    double lo = Min, hi = Max;
    for (int pass = 0; pass < 200; ++pass) {
        const double perPixel = (hi - lo) / Pixels;
        double newLo = min0, newHi = max0;
        for (const TMarkReach& r : Reach) {
            // One row more for the rounding of the value's own row.
            const double up = r.Above > 0 ? (std::min<double>(r.Above, limit) + 1) * perPixel : 0.0;
            const double down = r.Below > 0 ? (std::min<double>(r.Below, limit) + 1) * perPixel : 0.0;
            newHi = std::max(newHi, Inverted ? r.Value + down : r.Value + up);
            newLo = std::min(newLo, Inverted ? r.Value - up : r.Value - down);
        }
        const bool still = newHi - hi <= (hi - lo) * 1e-9 && lo - newLo <= (hi - lo) * 1e-9;
        lo = newLo;
        hi = newHi;
        if (still) break;
    }
    Min = lo;
    Max = hi;
}

void TMarkSeries::DrawValue(int ValueIndex)
{
    ChartCanvas* c = Canvas();
    TMarkList* list = ListAt(ValueIndex);
    if (!c || !list) return;
    bool firstBelow = true, firstAbove = true;
    for (int k = 0; k < list->Count(); ++k) {
        TMarkInfo& info = *list->Item(k);
        const int side = info.SellBuy;
        if (side <= 0 || side > 7) break;
        const bool below = side == 2 || side == 4;
        bool& first = below ? firstBelow : firstAbove;
        const int y = StartY(*list, info, below, first);
        first = false;
        const TMarkPicture slot = PictureOf(side, info.Image);
        const QImage& picture = FPictures[slot];
        SetImagePoint(picture);
        const int h = picture.height(), w = picture.width();
        SetPointerWidth(w);
        SetPointerHeight(h);
        if (picture.isNull()) continue;
        const int x = CalcXPos(ValueIndex) - w / 2;
        const TMarkPlace place = PlaceMark(y, h, below);
        info.Pos = place.Pos;
        Placed(*list, info, below, info.Pos);
        c->Draw(x, place.Top, ImageTransparent() ? TransparentPicture(slot) : picture, false);
    }
}

void TMarkSeries::DrawMark(int ValueIndex, const QString&, ChartMarkPosition& Position)
{
    TMarkList* list = ListAt(ValueIndex);
    if (!list) return;
    if (ChecksMarksVisible() && !Marks().Visible) {
        for (int k = 0; k < list->Count(); ++k) list->Item(k)->Pos = 0;
        return;
    }
    ChartCanvas* c = Canvas();
    if (!c) return;
    bool anyText = false;
    for (int k = 0; k < list->Count() && !anyText; ++k) {
        anyText = !list->Item(k)->Mark.isEmpty() && !TextHidden(*list->Item(k));
    }
    if (!anyText) return;
    const ChartFont saved = c->Font();
    c->SetFont(MarkFont());
    c->SetBackTransparent(true);
    // The label box keeps its left edge; its top moves to each mark's Pos.
    const int centre = Position.Rect.left() + Position.Rect.width() / 2;
    for (int k = 0; k < list->Count(); ++k) {
        const TMarkInfo& info = *list->Item(k);
        if (info.Mark.isEmpty() || TextHidden(info)) continue;
        c->TextOut(centre, info.Pos, info.Mark, ChartTextAlign::Center);
    }
    c->SetFont(saved);
}

}  // namespace kivo
