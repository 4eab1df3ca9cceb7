#include "kivoct/series/UKivoMarkSeries.h"

#include "platform/chart/ChartAxis.h"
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

ChartFont TMarkSeries::MarkFont() const
{
    ChartFont font = ParentChart() ? ParentChart()->Font() : ChartFont();
    font.Font.setBold(true);
    font.Font.setPointSize(10);
    font.Color = Marks().Font.Color;
    return font;
}

int TMarkSeries::MarkTextHeight() const
{
    return Marks().Visible ? QFontMetrics(MarkFont().Font).height() : 0;
}

void TMarkSeries::Layout(const TMarkList& List, int TextHeight) const
{
    FSlots.clear();
    FStacks.clear();
    // The stacks of the bar: a picture starts where the one before it on its
    // side left its text (a series that does not stack: a stack per mark).
    int stackOf[2] = {-1, -1};
    for (int k = 0; k < List.Count(); ++k) {
        TMarkInfo& info = *List.Item(k);
        const int side = info.SellBuy;
        if (side <= 0 || side > 7) break;
        const bool below = side == 2 || side == 4;
        int& stack = stackOf[below ? 1 : 0];
        if (stack < 0 || !Stacked()) {
            stack = int(FStacks.size());
            FStacks.push_back({StackLevel(List, info, below), below, 0});
        }
        const TMarkPicture picture = PictureOf(side, info.Image);
        const int h = FPictures[picture].height();
        if (FPictures[picture].isNull()) continue;
        TMarkSlot slot;
        slot.Info = &info;
        slot.Picture = picture;
        slot.Stack = stack;
        slot.Below = below;
        // Drawn 5 rows below the box the stacking works with.
        const int y = FStacks[size_t(stack)].Next;
        if (below) {
            slot.Top = y - h / 2 + 15;
            slot.Pos = slot.Top + h;
        } else {
            slot.Top = y - h / 2 - h + 5;
            slot.Pos = slot.Top - 15;
        }
        slot.Bottom = slot.Top + h;
        slot.TextHeight = !info.Mark.isEmpty() && !TextHidden(info) ? TextHeight : 0;
        FStacks[size_t(stack)].Next = slot.Pos;
        FSlots.push_back(slot);
    }
}

void TMarkSeries::MarkReach(int Index, std::vector<TMarkReach>& Out) const
{
    const TMarkList* list = ListAt(Index);
    if (!list) return;
    Layout(*list, MarkTextHeight());
    const size_t first = Out.size();
    for (const TMarkStack& s : FStacks) Out.push_back({s.Level, 0, 0});
    for (const TMarkSlot& m : FSlots) {
        // The farthest rows either way from the stack's level.
        TMarkReach& r = Out[first + size_t(m.Stack)];
        r.Above = std::max(r.Above, -m.Top);
        r.Below = std::max(r.Below, m.Bottom);
        if (m.TextHeight > 0) {
            r.Above = std::max(r.Above, -m.Pos);
            r.Below = std::max(r.Below, m.Pos + m.TextHeight);
        }
    }
}

void FitMarkReach(const std::vector<TMarkReach>& Reach, int Pixels, bool Inverted, double& Min, double& Max)
{
    if (Reach.empty() || Pixels <= 0 || !(Min < Max) || !std::isfinite(Max - Min)) return;
    const double range = Max - Min;
    // Rows the marks may take beyond the maximum and beyond the minimum,
    // together at most two fifths of the rows: the values keep the rest.
    const double room = Pixels * 0.4;
    // Values that never go below zero keep an axis that does not either.
    const bool floor = Min >= 0;
    double pastMax = 0.0, pastMin = 0.0;
    // The rows a reach needs depend on the scale, the scale on the rows the
    // marks take; the rows grow until they hold still.
    for (int pass = 0; pass < 200; ++pass) {
        const double perPixel = range / (Pixels - pastMax - pastMin);
        double needMax = 0.0, needMin = 0.0;
        for (const TMarkReach& r : Reach) {
            // One row more for the rounding of the value's own row.
            const int towardMax = Inverted ? r.Below : r.Above;
            const int towardMin = Inverted ? r.Above : r.Below;
            if (towardMax > 0) needMax = std::max(needMax, towardMax + 1 - (Max - r.Value) / perPixel);
            if (towardMin > 0) needMin = std::max(needMin, towardMin + 1 - (r.Value - Min) / perPixel);
        }
        double newMax = needMax, newMin = needMin;
        if (newMax + newMin > room) {
            // Short of rows: each side gets its share of what both need.
            const double k = room / (newMax + newMin);
            newMax *= k;
            newMin *= k;
        }
        if (floor && newMin > Min / perPixel) {
            // Down to zero at most; the other side may use what is left.
            newMin = Min / perPixel;
            newMax = std::min(needMax, room - newMin);
        }
        const bool still = std::abs(newMax - pastMax) < 1e-9 && std::abs(newMin - pastMin) < 1e-9;
        pastMax = newMax;
        pastMin = newMin;
        if (still) break;
    }
    const double perPixel = range / (Pixels - pastMax - pastMin);
    Max += pastMax * perPixel;
    Min -= pastMin * perPixel;
    if (floor) Min = std::max(Min, 0.0);
}

QRect TMarkSeries::MarkRoom() const
{
    const ChartAxis* h = GetHorizAxis();
    const ChartAxis* v = GetVertAxis();
    QRect room = Canvas() ? Canvas()->ClipRect() : QRect();
    if (h && v) room &= QRect(QPoint(h->IStartPos(), v->IStartPos()), QPoint(h->IEndPos(), v->IEndPos()));
    return room;
}

const std::vector<TMarkSeries::TMarkSlot>& TMarkSeries::Place(int ValueIndex)
{
    FSlots.clear();
    const TMarkList* list = ListAt(ValueIndex);
    if (!list) return FSlots;
    Layout(*list, FPass.TextHeight);
    const QRect& room = FPass.Room;
    for (int k = 0; k < int(FStacks.size()); ++k) {
        const bool below = FStacks[size_t(k)].Below;
        const int level = CalcYPosValue(FStacks[size_t(k)].Level);
        // Rows from the level to the room's edge; a stack longer than that
        // comes closer to its level, every picture and text keeping its size.
        const int rows = below ? room.bottom() + 1 - level : level - room.top();
        // An item's near edge, counted from the level away from the bar.
        auto nearOf = [below](int Top, int Height) { return below ? Top : -(Top + Height); };
        double scale = 1.0;
        for (const TMarkSlot& m : FSlots) {
            if (m.Stack != k) continue;
            const int size = m.Bottom - m.Top;
            for (const auto& [nearEdge, height] :
                 {std::pair(nearOf(m.Top, size), size), std::pair(nearOf(m.Pos, m.TextHeight), m.TextHeight)}) {
                if (height > 0 && nearEdge > 0 && nearEdge + height > rows)
                    scale = std::min(scale, double(rows - height) / nearEdge);
            }
        }
        scale = std::max(scale, 0.0);
        auto moved = [&](int Top, int Height) {
            const int nearEdge = nearOf(Top, Height);
            const int n = nearEdge > 0 ? int(std::floor(nearEdge * scale)) : nearEdge;
            return level + (below ? n : -n - Height);
        };
        // Rows still past the edge when even that is not enough (a level
        // next to the edge): the whole stack moves back over its bar.
        int over = 0;
        for (TMarkSlot& m : FSlots) {
            if (m.Stack != k) continue;
            const int size = m.Bottom - m.Top;
            m.Top = moved(m.Top, size);
            m.Bottom = m.Top + size;
            m.Pos = moved(m.Pos, m.TextHeight);
            over = std::max(over, below ? m.Bottom - (room.bottom() + 1) : room.top() - m.Top);
            if (m.TextHeight > 0)
                over = std::max(over, below ? m.Pos + m.TextHeight - (room.bottom() + 1) : room.top() - m.Pos);
        }
        const int shift = below ? -over : over;
        for (TMarkSlot& m : FSlots) {
            if (m.Stack != k) continue;
            m.Top += shift;
            m.Bottom += shift;
            m.Pos += shift;
        }
    }
    return FSlots;
}

void TMarkSeries::DrawAllValues()
{
    // What every bar's marks are placed with, the same all through a drawing.
    FPass.Room = MarkRoom();
    FPass.TextHeight = MarkTextHeight();
    const QFontMetrics metrics(MarkFont().Font);
    FPass.CharWidth = metrics.maxWidth();
    ChartImagePointSeries::DrawAllValues();
}

void TMarkSeries::DrawValue(int ValueIndex)
{
    ChartCanvas* c = Canvas();
    TMarkList* list = ListAt(ValueIndex);
    if (!c || !list) return;
    const std::vector<TMarkSlot>& items = Place(ValueIndex);
    const QRect& room = FPass.Room;
    for (const TMarkSlot& m : items) {
        const QImage& picture = FPictures[m.Picture];
        SetImagePoint(picture);
        const int w = picture.width();
        SetPointerWidth(w);
        SetPointerHeight(picture.height());
        // Inside the pane's columns, on the first and last bar in view too.
        const int x = std::max(room.left(), std::min(CalcXPos(ValueIndex) - w / 2, room.right() + 1 - w));
        m.Info->Pos = m.Pos;
        Placed(*list, *m.Info, m.Below, m.Pos);
        c->Draw(x, m.Top, ImageTransparent() ? TransparentPicture(m.Picture) : picture, false);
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
    for (int k = 0; k < list->Count() && !anyText; ++k)
        anyText = !list->Item(k)->Mark.isEmpty() && !TextHidden(*list->Item(k));
    if (!anyText) return;
    const std::vector<TMarkSlot>& items = Place(ValueIndex);
    const ChartFont saved = c->Font();
    c->SetFont(MarkFont());
    c->SetBackTransparent(true);
    const QRect& room = FPass.Room;
    // The label box keeps its left edge; its top moves to each mark's Pos.
    const int centre = Position.Rect.left() + Position.Rect.width() / 2;
    for (const TMarkSlot& m : items) {
        if (m.TextHeight == 0) continue;
        // A word wider than the room left beside its bar moves in whole
        // (measured only where it may be).
        int x = centre;
        const int widest = int(m.Info->Mark.size()) * FPass.CharWidth;
        if (centre - widest / 2 < room.left() || centre + widest / 2 > room.right()) {
            const int w = c->TextWidth(m.Info->Mark);
            x = std::max(room.left() + w / 2, std::min(centre, room.right() + 1 - (w - w / 2)));
        }
        c->TextOut(x, m.Pos, m.Info->Mark, ChartTextAlign::Center);
    }
    c->SetFont(saved);
}

}  // namespace kivo
