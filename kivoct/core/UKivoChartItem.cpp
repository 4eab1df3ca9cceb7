/*
 * Builds chart panes and the indicators listed in them. A pane creates its indicator list and
 * deletes it with itself, and an indicator takes its pane from the list it is created for. Linking
 * an indicator to a setup item sets both directions; on destruction the indicator clears the
 * setup's side before it deletes its function and series.
 */
#include "kivoct/core/UKivoChartItem.h"

#include "kivoct/Source/quote/UKivoQuoteChart.h"
#include "kivoct/core/UKivoChart.h"
#include "kivoct/core/UKivoSetupItem.h"

namespace kivo {

// ---- TChartItem

TChartItem::TChartItem(TCollection* Collection) : TCollectionItem(Collection), FSubChart(new TSubChartGroup(this)) {}

TChartItem::~TChartItem()
{
    delete FSubChart;
}

void TChartItem::SetChart(TKivoChart* Value)
{
    FChart = Value;
}

void TChartItem::SetQuote(TKivoChartQuote* Value)
{
    FQuote = Value;
}

// ---- TSubChartGroup

TSubChartGroup::TSubChartGroup(TChartItem* AOwner) : TCollection(AOwner), FChartItem(AOwner) {}

TCollectionItem* TSubChartGroup::NewItem()
{
    return new TSubChartItem(this);
}

TSubChartItem* TSubChartGroup::Add()
{
    return static_cast<TSubChartItem*>(NewItem());
}

TSubChartItem* TSubChartGroup::GetItem(int Index) const
{
    return static_cast<TSubChartItem*>(Item(Index));
}

TSubChartItem* TSubChartGroup::Find(const QString& Strategy) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->Strategy() == Strategy) return GetItem(i);
    return nullptr;
}

// ---- TSubChartItem

TSubChartItem::TSubChartItem(TCollection* Collection)
    : TCollectionItem(Collection), FOwner(dynamic_cast<TSubChartGroup*>(Collection))
{
    if (FOwner) FChartItem = FOwner->ChartItem();
}

TSubChartItem::~TSubChartItem()
{
    // The setup item must not keep pointing at a freed sub item.
    if (FSetupItem && FSetupItem->SubItem() == this) FSetupItem->SetSubItem(nullptr);
    // Guarded pointers: an object already deleted elsewhere reads as null, and deleting null does
    // nothing.
    delete FFunc.data();
    delete FChart.data();
}

void TSubChartItem::SetQuote(TKivoChartQuote* Value)
{
    FQuote = Value;
}

void TSubChartItem::SetSetupItem(TSetupChartItem* Value)
{
    FSetupItem = Value;
    if (Value) Value->SetSubItem(this);
}

// The destructor then finds null and deletes neither, so ownership must be passed on before the
// call.
void TSubChartItem::Clear()
{
    FFunc = nullptr;
    FChart = nullptr;
}

}  // namespace kivo
