/*
 * Draws and adjusts the horizontal reference lines of an indicator. An item creates its line tool
 * on the chart of its parent series and then passes value, colour, width and style on to it, with
 * the tool itself holding most of that state. The list owns the items and hands its series to each
 * one. The series therefore has to be set before lines are added, as an item without a tool drops
 * most of what is written to it.
 */
#include "kivoct/script/UKivoScriptBase.h"

#include "kivoct/util/UKivoChartDef.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

namespace {

// The chart pen's style number for a setup style (the two numberings differ
// in dotted and dashed).
int ChartPenStyleOf(int SetupStyle)
{
    // Solid and anything not listed end in psSolid, so an unexpected style still draws a line.
    switch (cmIntToPenStyle(SetupStyle)) {
    case Qt::DashLine: return psDash;
    case Qt::DotLine: return psDot;
    case Qt::DashDotLine: return psDashDot;
    case Qt::DashDotDotLine: return psDashDotDot;
    case Qt::NoPen: return psClear;
    default: return psSolid;
    }
}

}  // namespace

TBaseItem::TBaseItem() = default;

TBaseItem::~TBaseItem()
{
    // The guarded pointer turns null when the chart has already freed the tool, and deleting null
    // does nothing, so the tool is not freed twice.
    delete FBase.data();
}

void TBaseItem::CreateBase()
{
    ChartSeries* series = FParentSeries.data();
    // Makes repeated calls harmless: an item that has its tool keeps it, and one without a series
    // waits for a later call.
    if (!series || FBase) return;
    ChartWidget* chart = series->ParentChart();
    auto* tool = new TColorLineToolEx(chart);
    FBase = tool;
    tool->SetParentChart(chart);
    tool->SetDrawBehind(true);
    ChartPen pen = tool->Pen();
    pen.Width = 1;
    tool->SetPen(pen);
    tool->AllowDrag = false;
    tool->DragRepaint = false;
    tool->SetDraw3D(false);
    tool->SetStyle(clCustom);
    tool->NoLimitDrag = false;
    tool->SetActive(true);
    tool->ValueVisible = false;
    tool->SetAxis(series->GetVertAxis());
    // A blink setting written before the tool existed was kept in FBlink and takes effect here.
    tool->SetBlink(FBlink);
}

double TBaseItem::GetValue() const
{
    return FBase ? FBase->Value() : 0.0;
}

void TBaseItem::SetValue(double Value)
{
    if (FBase) FBase->SetValue(Value);
}

TColor TBaseItem::GetColor() const
{
    return FBase ? FBase->Pen().Color : 0;
}

void TBaseItem::SetColor(TColor Value)
{
    if (!FBase) return;
    // The pen is edited as a local copy and handed back whole, so width and style survive a colour
    // change; without SetPen the tool would not see the edit.
    ChartPen pen = FBase->Pen();
    pen.Color = Value;
    FBase->SetPen(pen);
    FBase->Color = pen.Color;
}

int TBaseItem::GetWidth() const
{
    return FBase ? FBase->Pen().Width : 0;
}

void TBaseItem::SetWidth(int Value)
{
    if (!FBase) return;
    ChartPen pen = FBase->Pen();
    pen.Width = Value;
    FBase->SetPen(pen);
}

bool TBaseItem::GetValueVisible() const
{
    return FBase ? FBase->ValueVisible : false;
}

void TBaseItem::SetValueVisible(bool Value)
{
    if (FBase) FBase->ValueVisible = Value;
}

void TBaseItem::SetStyle(int Value)
{
    FStyle = Value;
    if (!FBase) return;
    ChartPen pen = FBase->Pen();
    pen.Style = ChartPenStyleOf(Value);
    FBase->SetPen(pen);
}

void TBaseItem::SetBlink(bool Value)
{
    FBlink = Value;
    if (FBase) FBase->SetBlink(Value);
}

void TBaseItem::SetYMinMax(double dMin, double dMax)
{
    if (!FBase) return;
    const double v = FBase->Value();
    // Judged afresh on each call, so a line at 70 goes off for 0 to 50 and comes back for 0 to
    // 100. Both limits count as inside.
    FBase->SetActive(dMin <= v && v <= dMax);
}

TBaseList::TBaseList() = default;

TBaseList::~TBaseList() = default;

void TBaseList::SetParentSeries(ChartSeries* Value)
{
    FParentSeries = Value;
    // An item that already has a tool stays on its old chart, since CreateBase skips it.
    for (auto& item : FList) item->SetParentSeries(Value);
}

TBaseItem* TBaseList::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

TBaseItem* TBaseList::Add(const QString& BaseName, double Value, TColor Color, int LineWidth, int LineStyle,
                          bool ValueVisible)
{
    auto item = std::make_unique<TBaseItem>();
    item->SetBaseName(BaseName);
    item->SetParentSeries(FParentSeries.data());
    // Has to precede the setters below, which do nothing without a tool. If the list has no series
    // yet, the item is still appended, but its value, colour and width are lost.
    item->CreateBase();
    item->SetValue(Value);
    item->SetColor(Color);
    item->SetWidth(LineWidth);
    // The pen only: Style keeps reading what was last written through it.
    if (TColorLineToolEx* tool = item->Base()) {
        ChartPen pen = tool->Pen();
        pen.Style = ChartPenStyleOf(LineStyle);
        tool->SetPen(pen);
    }
    item->SetValueVisible(ValueVisible);
    FList.push_back(std::move(item));
    return FList.back().get();
}

TBaseItem* TBaseList::Find(const QString& BaseName) const
{
    for (const auto& item : FList)
        if (item->BaseName() == BaseName) return item.get();
    return nullptr;
}

void TBaseList::CreateBase()
{
    for (auto& item : FList) {
        item->SetParentSeries(FParentSeries.data());
        item->CreateBase();
    }
}

void TBaseList::SetYMinMax(double dMin, double dMax)
{
    for (auto& item : FList) item->SetYMinMax(dMin, dMax);
}

void TBaseList::Clear()
{
    // Pointers obtained from Add, Find or GetItem dangle after this.
    FList.clear();
}

}  // namespace kivo
