/*
 * Manages reference lines as items of one main line and three percentage sub-lines. The collection
 * owns the items; the lines are created with the chart as owner, so items hold them through
 * QPointer and test for lines already gone. A value set on an item goes to its main line and, from
 * there, to the sub-lines that have an offset.
 */
#include "kivoct/tools/UKivoSubLineTool.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

namespace {

TColorLineToolEx* NewLine(ChartWidget* chart, bool active)
{
    auto* line = new TColorLineToolEx(chart);
    line->Pen() = ChartPen(clBlack, 1);
    line->AllowDrag = false;
    line->SetDraw3D(false);
    line->SetStyle(clCustom);
    line->SetActive(active);
    if (chart) line->SetParentChart(chart);
    return line;
}

}  // namespace

// The chart is read here once, so the collection's Chart must be set before Add. Sub-lines start
// inactive until SetValue gives them a place.
TSubLineItem::TSubLineItem(TSubLine* Collection) : FChart(Collection ? Collection->Chart : nullptr)
{
    FColorLine = NewLine(FChart, true);
    FSubLine1 = NewLine(FChart, false);
    FSubLine2 = NewLine(FChart, false);
    FSubLine3 = NewLine(FChart, false);
}

TSubLineItem::~TSubLineItem()
{
    // The chart may have freed them already.
    delete FColorLine.data();
    delete FSubLine1.data();
    delete FSubLine2.data();
    delete FSubLine3.data();
}

void TSubLineItem::Assign(const TSubLineItem& Source)
{
    Color = Source.Color;
    LineWidth = Source.LineWidth;
    LineType = Source.LineType;
    SubValue1 = Source.SubValue1;
    SubValue2 = Source.SubValue2;
    SubValue3 = Source.SubValue3;
    // Comes last because SetValue works out the sub-lines from the offsets copied above.
    SetValue(Source.GetValue());
}

double TSubLineItem::GetValue() const
{
    return FColorLine ? FColorLine->Value() : 0.0;
}

void TSubLineItem::SetValue(double Value)
{
    if (FColorLine) FColorLine->SetValue(Value);
    const std::pair<double, TColorLineToolEx*> subs[] = {
        {SubValue1, FSubLine1.data()}, {SubValue2, FSubLine2.data()}, {SubValue3, FSubLine3.data()}};
    for (const auto& [offset, line] : subs) {
        if (offset == 0 || !line) continue;
        // Value 200 with offset 2.5 gives 200 + 200 * 2.5 / 100 = 205.
        line->SetValue(Value + Value * offset / 100);
        line->SetActive(true);
    }
}

// The owner is the host's form: the collection keeps nothing of it.
TSubLine::TSubLine(QObject* AOwner) {}

TSubLine::~TSubLine() = default;

void TSubLine::SetAxis(ChartAxis* Value)
{
    FAxis = Value;
    if (!Value) return;
    for (const auto& item : FItems) {
        if (item->ColorLine()) item->ColorLine()->SetAxis(Value);
    }
}

// The collection keeps ownership; the returned pointer stays valid as the vector grows, since
// items are held by unique_ptr.
TSubLineItem* TSubLine::Add()
{
    FItems.push_back(std::make_unique<TSubLineItem>(this));
    return FItems.back().get();
}

TSubLineItem* TSubLine::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TSubLine::SetItem(int Index, const TSubLineItem& Item)
{
    // An index out of range or an item copied onto itself is ignored.
    if (TSubLineItem* target = GetItem(Index); target && target != &Item) target->Assign(Item);
}

}  // namespace kivo
