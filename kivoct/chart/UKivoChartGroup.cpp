/*
 * Keeps three things in step: the collection of panes, the bands that store the pane layout of the
 * current period, and the chart's series. An indicator is added by finding a pane through the
 * bands' candle or volume position, or by making a pane and band together; the factory then builds
 * the sub item, and the pane is refitted to its values. Removal runs the other way: setup entry,
 * sub item, then an emptied pane with its band, after which the stored positions are corrected.
 * Data updates pass through ForEachFunction, which reaches the functions pane by pane and filters
 * them by data key or execution key. Layout code must set a pane's candle flag before its axis
 * offsets, and read a band's index before deleting the band.
 */
#include "kivoct/chart/UKivoChartGroup.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/util/UKivoCTLog.h"
#include "kivoct/util/AsciiCase.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartCandleSeries.h"

#include <QTimer>

#include <vector>

namespace kivo {

namespace {

// The strategy name that the code treats specially: PriceToFront looks it up, AddChart restarts
// its neighbours for it, and Reset uses it to locate the candle pane.
const QString kPrice = QStringLiteral("가격");
// Limits how many indicators ChangeMA copies into a list; UpdateMA goes by the list's own length
// instead.
constexpr int kMaxMA = 20;

// False for a null series as well, since dynamic_cast of a null pointer yields null.
bool IsCandleSeries(const ChartSeries* s)
{
    return dynamic_cast<const ChartCandleSeries*>(s) != nullptr;
}

}  // namespace

// The execution key with the field appended, so both keys always share one prefix: "A", 1, 5 and
// "close" give "A.1.5.close".
QString ChartDataKey(const QString& IndexKey, int Period, int Step, const QString& Field)
{
    return ChartExecuteKey(IndexKey, Period, Step) + u'.' + Field;
}

QString ChartExecuteKey(const QString& IndexKey, int Period, int Step)
{
    return IndexKey + u'.' + QString::number(Period) + u'.' + QString::number(Step);
}

// The chart is held by a QPointer, so Setup, ChartFactory and Prop return null once it is
// destroyed, and callers have to check their results.
TChartGroup::TChartGroup(TKivoChart* AChart) : TCollection(nullptr), FChart(AChart) {}

// Clearing cannot be left to the base destructor: FChart is already destroyed by the time that one
// runs.
TChartGroup::~TChartGroup()
{
    // Panes first, while the chart and its factory are still there.
    TCollection::Clear();
}

TCollectionItem* TChartGroup::NewItem()
{
    return new TChartItem(this);
}

TKivoChartSetup* TChartGroup::Setup() const
{
    return FChart ? FChart->Setup() : nullptr;
}

TChartFactory* TChartGroup::ChartFactory() const
{
    return FChart ? FChart->ChartFactory() : nullptr;
}

TChartSetupProp* TChartGroup::Prop() const
{
    return FChart ? FChart->Prop() : nullptr;
}

// Null when there is no chart, no properties or no current bands. Fetched anew by each operation
// and not kept, because the bands depend on the current period.
TChartSetupBands* TChartGroup::CurrentBands() const
{
    TChartSetupProp* prop = Prop();
    return prop ? prop->CurrentBands() : nullptr;
}

// Reorders only; nothing is replaced or freed. An item of another collection is ignored.
void TChartGroup::SetItem(int Index, TChartItem* Item)
{
    if (Item && Item->Collection() == this) Item->SetIndex(Index);
}

// Step is not part of the comparison, so a store with the chart's index key and period counts as
// its own whatever its step.
bool TChartGroup::IsOwn(const QString& IndexKey, int Period) const
{
    TChartSetupProp* prop = Prop();
    return prop && IndexKey == prop->IndexKey() && Period == prop->Period();
}

// Sub items without a function are passed over. The callback must not add or delete panes or
// indicators, since the loops hold raw pointers to the sub group while it runs; code that deletes
// collects its targets first, as ClearSignal does.
void TChartGroup::ForEachFunction(const std::function<void(TSubChartItem*, TObjectFunction*)>& f) const
{
    for (int i = 0; i < Count(); ++i) {
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j) {
            TSubChartItem* sub = subs->GetItem(j);
            if (auto* func = dynamic_cast<TObjectFunction*>(sub->Func())) f(sub, func);
        }
    }
}

// ---- panes and indicators

TChartItem* TChartGroup::Add(bool FirstAdd)
{
    auto* pane = static_cast<TChartItem*>(NewItem());
    if (FirstAdd) pane->SetIndex(0);
    TKivoChart* chart = FChart.data();
    pane->SetChart(chart);
    if (chart) {
        auto* button = new ChartAnnotationTool(chart);
        button->SetParentChart(chart);
        button->SetCursor(crHandPoint);
        button->Shape().Pen().Visible = false;
        button->Shape().SetShadowSize(0);
        button->Shape().SetTransparent(true);
        button->Shape().SetCustomPosition(true);
        button->Shape().SetVisible(false);  // the bitmap is drawn with the legends
        button->SetAutoSize(false);
        // Binding the reference to the result of the conditional keeps a temporary image alive to
        // the end of the block. Without properties the image is empty and the button gets size 0
        // by 0.
        const QImage& bmp = chart->Prop() ? chart->Prop()->CloseButton() : QImage();
        button->Shape().SetWidth(bmp.width());
        button->Shape().SetHeight(bmp.height());
        button->setProperty("kivoPane", QVariant::fromValue<QObject*>(pane));
        // The click may come long after this call, so the handler holds a guarded pointer; for a
        // pane already gone it passes null, which DeleteItemLater ignores.
        QPointer<TChartItem> target(pane);
        button->SetOnClick([this, target](ChartAnnotationTool*, ChartButton, ChartShift, int, int) {
            DeleteItemLater(target.data());
        });
        pane->SetCloseButton(button);
        if (TChartFactory* factory = ChartFactory()) pane->SetRightAxis(factory->AddAxis());
    }
    pane->SetPos(Count() - 1);
    return pane;
}

void TChartGroup::DeleteItemLater(TChartItem* Item)
{
    // The click handler runs inside the close button, which the deletion
    // frees: the pane goes once the click has returned.
    if (!Item) return;
    QPointer<TChartItem> target(Item);
    // Both group and pane may be destroyed before the timer fires, so both are checked again. Two
    // quick clicks queue two calls, and the second finds the pane gone.
    QPointer<TChartGroup> self(this);
    QTimer::singleShot(0, this, [self, target] {
        if (self && target) self->DeleteItem(target.data());
    });
}

// Pane and band are created with the same firstAdd flag so that both go to the same end of their
// lists. The candle or volume position is recorded only while it is negative, so the pane that
// already holds the role keeps it.
TChartItem* TChartGroup::NewPaneFor(TBandType csType)
{
    TChartSetupProp* prop = Prop();
    TChartSetupBands* bands = CurrentBands();
    const bool firstAdd = prop && prop->FirstAdd();
    TChartItem* pane = Add(firstAdd);
    if (bands) {
        TChartSetupBand* band = bands->Add(firstAdd);
        pane->SetSetupBand(band);
        if (csType == csCandle && bands->CandlePos() < 0) bands->SetCandlePos(band->BandIndex());
        if (csType == csVolume && bands->VolumePos() < 0) bands->SetVolumePos(band->BandIndex());
    }
    return pane;
}

// Depends on IsCandle, so the flag has to be set before this runs; a candle pane gets wider
// margins above and below its values.
void TChartGroup::SetAxisOffsets(TChartItem* Pane)
{
    ChartAxis* axis = Pane->RightAxis();
    if (!axis) return;
    if (Pane->IsCandle()) {
        axis->SetMaximumOffset(45);
        axis->SetMinimumOffset(30);
    } else {
        axis->SetMaximumOffset(20);
        axis->SetMinimumOffset(10);
    }
}

void TChartGroup::FinishNewPane(TChartItem* Pane)
{
    // A pane that already has its separator line keeps it, so a repeated call adds no second one.
    if (!Pane->ColorLine()) {
        if (TChartFactory* factory = ChartFactory()) {
            if (TColorLineToolEx* line = factory->AddColorLine(Pane)) {
                line->SetStyle(clStart);
                line->SetAxis(Pane->RightAxis());
            }
        }
    }
    SetAxisOffsets(Pane);
}

void TChartGroup::PriceToFront()
{
    TKivoChart* chart = FChart.data();
    TSubChartItem* price = Find(ctChart, kPrice);
    if (!chart || !price || !price->Chart()) return;
    const int at = chart->SeriesIndexOf(price->Chart());
    // A series that the chart does not list is left alone; the loop below would otherwise start
    // from a negative index.
    if (at < 0) return;
    // Moved to the end, the others keeping their order.
    for (int i = at; i < chart->SeriesCount() - 1; ++i) chart->ExchangeSeries(i, i + 1);
}

// Returns null and leaves the layout as it was when the indicator cannot be made. An existing pane
// is only refitted, while a new one also gets its candle flag, separator line and a new size
// distribution.
TSubChartItem* TChartGroup::AddChart(TSetupChartItem* SetupItem)
{
    TChartSetupProp* prop = Prop();
    TChartSetupBands* bands = CurrentBands();
    TChartFactory* factory = ChartFactory();
    if (!SetupItem || !prop || !bands || !factory) return nullptr;
    // A setup item marked single is refused while the bands already hold it, before any pane is
    // created.
    if (SetupItem->Single() && bands->Find(SetupItem)) return nullptr;

    const TBandType csType = SetupItem->BandType();
    // Only csCandle and csVolume can match an existing pane; an indicator of another band type
    // therefore opens a pane of its own.
    TChartItem* pane = FindChartItem(csType);
    const bool newPane = pane == nullptr;
    if (newPane) pane = NewPaneFor(csType);
    TChartSetupBand* band = pane->SetupBand();
    TSetupChartItem* entry = band ? band->Add(SetupItem) : nullptr;
    TSubChartItem* sub = entry ? factory->AddChart(pane, entry) : nullptr;
    if (!sub) {
        // Undone in reverse order: the band's entry first (delete accepts null), then the pane if
        // it was made here. DeleteItem also takes back the candle or volume position that
        // NewPaneFor may have recorded.
        delete entry;
        if (newPane) DeleteItem(pane);
        return nullptr;
    }
    if (prop->CandleFront() && csType == csCandle) PriceToFront();
    if (!newPane) {
        sub->Reset();
        if (entry->ChartType() == ctChart && entry->Strategy() == kPrice) {
            // The marks of every function of the pane live on the price
            // function's series: a deleted one took them along, and the one
            // added back showed none of them until the next full update. The
            // others run again to put theirs on it.
            std::vector<QPointer<TSubChartItem>> others;
            for (int i = 0; i < pane->SubChart()->Count(); ++i)
                if (TSubChartItem* other = pane->SubChart()->GetItem(i); other != sub) others.emplace_back(other);
            for (const auto& other : others)
                if (other) other->Reset();
        }
        pane->FindYMinMax();
        return sub;
    }
    // Has to come before FinishNewPane, which picks the axis offsets by this flag.
    pane->SetIsCandle(IsCandleSeries(sub->Chart()));
    FinishNewPane(pane);
    sub->Reset();
    pane->FindYMinMax();
    bands->ResetSize();
    return sub;
}

// The indicator is rebuilt in the target pane and the old sub item deleted; callers must go on
// with the returned pointer, because the one they held before is freed unless the pane was already
// the right one.
TSubChartItem* TChartGroup::MovChart(TBandType csType, TSetupChartItem* SetupItem)
{
    TChartSetupBands* bands = CurrentBands();
    if (!SetupItem || !bands) return nullptr;
    auto* sub = static_cast<TSubChartItem*>(SetupItem->SubItem());
    if (!sub) return nullptr;
    TChartItem* pane = FindChartItem(csType);
    const bool newPane = pane == nullptr;
    if (newPane) pane = NewPaneFor(SetupItem->BandType());
    // Moving within the same pane changes nothing; going on would rebuild the indicator for no
    // gain.
    if (sub->ChartItem() == pane) return sub;

    SetupItem->SetBandType(csType);
    TSubChartItem* moved = pane->MovSubItem(sub);
    sub->Clear();
    // May also remove the source pane if this was its last indicator, so the source pane must not
    // be used afterwards.
    DeleteSubItem(sub);
    pane->FindYMinMax();
    if (newPane) {
        pane->SetIsCandle(moved && IsCandleSeries(moved->Chart()));
        FinishNewPane(pane);
        bands->ResetSize();
    }
    return moved;
}

// An emptied pane goes through DeleteItem, but by then it has no sub items, so the chart's
// OnDelStrategy handler is not called for this indicator.
void TChartGroup::DeleteSubItem(TSubChartItem* SubItem)
{
    if (!SubItem) return;
    // Read before the sub item is deleted; the emptiness check at the end needs the pane.
    TChartItem* pane = SubItem->ChartItem();
    if (TChartSetupBands* bands = CurrentBands(); bands && SubItem->SetupItem()) {
        // The band's own entry goes; Delete by strategy would pick the first
        // of equal names, which may be another pane's entry.
        delete SubItem->SetupItem();
    }
    delete SubItem;
    if (pane && pane->SubChart()->Count() == 0) DeleteItem(pane);
}

void TChartGroup::DeleteSubItem(TChartType ChartType, const QString& Strategy)
{
    // Both loops run backwards so that a deletion does not shift entries still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count()) continue;
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = subs->Count() - 1; j >= 0; --j) {
            TSubChartItem* sub = subs->GetItem(j);
            TSetupChartItem* item = sub->SetupItem();
            if (item && item->ChartType() == ChartType && item->Strategy() == Strategy) {
                // Taken before the deletion, since the sub group may be freed with its pane and
                // can no longer be asked.
                const bool last = subs->Count() == 1;
                DeleteSubItem(sub);
                if (last) break;  // the pane went with it
            }
        }
    }
}

// Handlers are told first, while the pane is still complete. Then the stored positions are
// corrected, and band and pane are freed, before the remaining bands share out the height again.
void TChartGroup::DeleteItem(TChartItem* Item)
{
    if (!Item || Item->Collection() != this) return;
    TKivoChart* chart = FChart.data();
    if (chart && chart->OnDelStrategy()) {
        // From a copy taken first: a handler that adds or deletes indicators
        // cannot pull the pane from under the loop.
        struct Entry {
            TChartType Type;
            QString Strategy;
            int Mode;
        };
        std::vector<Entry> entries;
        for (int j = 0; j < Item->SubChart()->Count(); ++j)
            if (TSetupChartItem* s = Item->SubChart()->GetItem(j)->SetupItem())
                entries.push_back({s->ChartType(), s->Strategy(), s->Mode()});
        QPointer<TChartItem> guard(Item);
        // A copy, so a handler that replaces the chart's OnDelStrategy does not destroy the
        // function being run.
        const auto handler = chart->OnDelStrategy();
        for (const Entry& e : entries) handler(this, e.Type, e.Strategy, e.Mode);
        // A handler may itself have deleted the pane or moved it out of this group; then nothing
        // is left to do here.
        if (!guard || guard->Collection() != this) return;
    }
    TChartSetupBands* bands = CurrentBands();
    TChartSetupBand* band = Item->SetupBand();
    if (bands && band) {
        // Positions above the removed band move down by one. With candle at 0 and volume at 2,
        // deleting band 1 leaves 0 and 1; deleting band 2 leaves 0 and -1, meaning no volume pane.
        const int at = band->BandIndex();
        if (bands->CandlePos() >= 0) {
            if (bands->CandlePos() == at)
                bands->SetCandlePos(-1);
            else if (bands->CandlePos() > at)
                bands->SetCandlePos(bands->CandlePos() - 1);
        }
        if (bands->VolumePos() >= 0) {
            if (bands->VolumePos() == at)
                bands->SetVolumePos(-1);
            else if (bands->VolumePos() > at)
                bands->SetVolumePos(bands->VolumePos() - 1);
        }
    }
    delete band;
    delete Item;
    if (bands) bands->ResetSize();
}

// Works in the opposite direction to AddChart: the bands exist already and panes are appended to
// match, so no setup entries are created. Panes already present are not removed here.
void TChartGroup::Reset()
{
    TChartSetupBands* bands = CurrentBands();
    TChartFactory* factory = ChartFactory();
    if (!bands || !Setup() || !factory) return;
    TChartSetupProp* prop = Prop();
    for (int b = 0; b < bands->Count(); ++b) {
        TChartSetupBand* band = bands->GetItem(b);
        TSetupChartItems* charts = band->ChartSetup();
        // A band without chart entries gets no pane, and its signal entries are not built either.
        if (charts->Count() == 0) continue;
        TChartItem* pane = Add(false);
        pane->SetSetupBand(band);
        for (int i = 0; i < charts->Count(); ++i) {
            TSetupChartItem* item = charts->GetItem(i);
            TSubChartItem* sub = factory->AddChart(pane, item);
            // An entry the factory cannot build stays in the band, and the rest of the pane is
            // still made.
            if (!sub) continue;
            if (IsCandleSeries(sub->Chart())) pane->SetIsCandle(true);
            if (item->BandType() == csCandle) bands->SetCandlePos(pane->Index());
            if (item->BandType() == csVolume) bands->SetVolumePos(pane->Index());
        }
        TSetupChartItems* signalItems = band->SignalSetup();
        for (int i = 0; i < signalItems->Count(); ++i) {
            TSetupChartItem* item = signalItems->GetItem(i);
            TSubChartItem* sub = factory->AddChart(pane, item);
            // Fallback only: a price entry among the signals marks the candle pane if no chart
            // entry has done so.
            if (sub && bands->CandlePos() < 0 && item->Strategy() == kPrice) bands->SetCandlePos(pane->Index());
        }
        pane->SetVertStart(band->VertStart());
        pane->SetVertEnd(band->VertEnd());
        SetAxisOffsets(pane);
        if (pane->SubChart()->Count() > 0) {
            if (TColorLineToolEx* line = factory->AddColorLine(pane)) {
                line->SetStyle(clStart);
                line->SetAxis(pane->RightAxis());
                // The line is switched off for a pane whose axis starts at the very top, where
                // there is no pane above to separate it from. The small tolerance allows for
                // rounding; without an axis the line stays on.
                line->SetActive(!(pane->RightAxis() && pane->RightAxis()->StartPosition() < 0.0001));
            }
        }
    }
    if (prop && prop->CandleFront()) PriceToFront();
}

void TChartGroup::ClearSignal()
{
    TChartSetupBands* bands = CurrentBands();
    if (!bands) return;
    // Gathered before deleting, because each deletion removes an entry from the lists being walked
    // and may remove a whole band. The guarded pointers turn null if an earlier deletion took a
    // later item along.
    std::vector<QPointer<TSubChartItem>> subs;
    for (int b = 0; b < bands->Count(); ++b) {
        TSetupChartItems* signalItems = bands->GetItem(b)->SignalSetup();
        for (int i = 0; i < signalItems->Count(); ++i)
            if (auto* sub = static_cast<TSubChartItem*>(signalItems->GetItem(i)->SubItem())) subs.emplace_back(sub);
    }
    for (const auto& sub : subs)
        if (sub) DeleteSubItem(sub.data());
}

// Compares addresses and never reads through SubItem, so it can be asked about a pointer that may
// be stale.
bool TChartGroup::Holds(const TSubChartItem* SubItem) const
{
    for (int i = 0; i < Count(); ++i) {
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j)
            if (subs->GetItem(j) == SubItem) return true;
    }
    return false;
}

TSubChartItem* TChartGroup::Find(TChartType ChartType) const
{
    for (int i = 0; i < Count(); ++i) {
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j) {
            TSubChartItem* sub = subs->GetItem(j);
            if (sub->SetupItem() && sub->SetupItem()->ChartType() == ChartType) return sub;
        }
    }
    return nullptr;
}

TSubChartItem* TChartGroup::Find(TChartType ChartType, const QString& Strategy) const
{
    const QString wanted = AsciiUpper(Strategy);
    for (int i = 0; i < Count(); ++i) {
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j) {
            TSubChartItem* sub = subs->GetItem(j);
            // Only the strategy name ignores ASCII case; the chart type must also match, and a sub
            // item without a setup entry is never found.
            if (AsciiUpper(sub->Strategy()) == wanted && sub->SetupItem() &&
                sub->SetupItem()->ChartType() == ChartType)
                return sub;
        }
    }
    return nullptr;
}

TChartItem* TChartGroup::FindChartItem(TBandType csType) const
{
    TChartSetupBands* bands = CurrentBands();
    if (!bands) return nullptr;
    int at = -1;
    if (csType == csCandle) at = bands->CandlePos();
    if (csType == csVolume) at = bands->VolumePos();
    // The position is checked against the pane count because it comes from the bands, which can
    // hold a value before the panes are built.
    return at >= 0 && at < Count() ? GetItem(at) : nullptr;
}

TChartItem* TChartGroup::FindChartItem(const TSetupChartItem* SetupItem) const
{
    if (!SetupItem) return nullptr;
    for (int i = 0; i < Count(); ++i) {
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j)
            if (subs->GetItem(j)->SetupItem() == SetupItem) return GetItem(i);
    }
    return nullptr;
}

// Toggles, so a second call restores the original direction. Without a candle pane or axis nothing
// happens.
void TChartGroup::Invert()
{
    if (TChartItem* pane = FindChartItem(csCandle))
        if (ChartAxis* axis = pane->RightAxis()) axis->SetInverted(!axis->Inverted());
}

// ---- recalculation

void TChartGroup::ReExecute(const QString& IndexKey, int Period, int Step, const QStringList& Fields)
{
    // An empty field list means the bars of the chart's own store changed, so every function that
    // has a quote value runs again. With fields, or for another store, only functions that read a
    // matching key do.
    if (IsOwn(IndexKey, Period) && Fields.isEmpty()) {
        ForEachFunction([Step](TSubChartItem*, TObjectFunction* f) {
            if (!f->QuoteValue()) {
                UKivoCTLog::cmLog(QStringLiteral("NO QUTEVALE ^^;"));
                return;
            }
            // The pane's items know their period from the band; the step
            // (minutes a bar) only the chart's own store gives them.
            if (TSetupChartItem* item = f->SetupItem())
                item->SetStep(Step);
            f->Reset();
        });
        return;
    }
    // Another store without named fields gives no keys to match, so no function is recalculated.
    if (Fields.isEmpty()) return;
    QStringList keys;
    for (const QString& field : Fields) keys << ChartDataKey(IndexKey, Period, Step, field);
    ForEachFunction([&keys](TSubChartItem*, TObjectFunction* f) {
        int at = 0;
        for (const QString& key : keys)
            if (f->QuoteList().Find(key, at)) {
                f->Reset();
                // Leaves at the first match, so a function that read several of the changed fields
                // is reset once.
                return;
            }
    });
}

void TChartGroup::ReExecute()
{
    ForEachFunction([](TSubChartItem*, TObjectFunction* f) { f->Reset(); });
}

// True only when a function on the chart's own bars was given appended bars; updates of other
// stores run their functions but still return false.
bool TChartGroup::LastUpdate(const QString& IndexKey, int Period, int Step, const QStringList& Fields)
{
    TKivoChart* chart = FChart.data();
    TKivoChartQuote* quote = chart ? chart->Quote() : nullptr;
    TQuoteValue* store = quote ? quote->Find(IndexKey, Period, Step) : nullptr;
    if (!store) return false;
    bool result = false;
    if (IsOwn(IndexKey, Period) && Fields.isEmpty()) {
        const int last = store->Count() - 1;
        if (last < 0) return false;
        ForEachFunction([&](TSubChartItem*, TObjectFunction* f) {
            // Functions with an execution key follow another store and are skipped here. The
            // result only ever turns true, so each remaining function still gets its step.
            if (f->ExecuteKey().isEmpty() && LastUpdate(f, last)) result = true;
        });
        return result;
    }
    // The last bar is taken from the first named field alone: if it holds 120 values, the
    // functions run on index 119.
    const int last = (Fields.isEmpty() ? store->Count() : store->DataCount(Fields.first())) - 1;
    if (last < 0) return false;
    const QString key = ChartExecuteKey(IndexKey, Period, Step);
    ForEachFunction([&](TSubChartItem*, TObjectFunction* f) {
        if (f->ExecuteKey() == key) f->Execute(last);
    });
    return false;
}

// With the function at bar 5 and Last 5, bar 5 runs again and the result is false. With Last 8,
// bar 5 runs again, then 6, 7 and 8 are added, and the result is true.
bool TChartGroup::LastUpdate(TObjectFunction* Func, int Last)
{
    if (!Func || Last < 0) return false;
    const int ran = Func->Index();
    if (ran == Last) {
        Func->Execute(Last);
        return false;
    }
    // The function stands beyond the end of the store, as when the store has become shorter; only
    // bar Last is handed over.
    if (ran > Last) {
        Func->LastAdd(Last, QStringList());
        return true;
    }
    // One update may bring the closing tick of the bar evaluated last with
    // the next bar's first: that bar runs again on its final values before
    // the new ones run in turn, and a function that ran no bar yet starts at
    // the first, so that any batching of ticks ends where a full
    // recalculation ends.
    if (ran >= 0) Func->Execute(ran);
    for (int i = ran + 1; i <= Last; ++i) Func->LastAdd(i, QStringList());
    return true;
}

// The platform function's own recalculation of an indicator only empties its
// series (the marks with it) and computes nothing: each one recalculates in
// full instead.
void TChartGroup::ReCalculate()
{
    ForEachFunction([](TSubChartItem*, TObjectFunction* f) { f->Reset(); });
}

void TChartGroup::ReCalculate(const QStringList& Fields)
{
    ForEachFunction([&Fields](TSubChartItem*, TObjectFunction* f) {
        int at = 0;
        for (const QString& key : Fields)
            if (f->QuoteList().Find(key, at)) {
                f->Reset();
                return;
            }
    });
}

void TChartGroup::FindYMinMax()
{
    for (int i = 0; i < Count(); ++i) GetItem(i)->FindYMinMax();
}

void TChartGroup::FindYMinMax(const QString& IndexKey, int Period, int Step, const QStringList& Fields)
{
    FindYMinMax(ChartExecuteKey(IndexKey, Period, Step), Fields);
}

void TChartGroup::FindYMinMax(const QString& KeyEx, const QStringList& Fields)
{
    QStringList keys;
    // With an empty KeyEx the fields are taken as complete data keys; otherwise KeyEx "A.1.5" and
    // field "close" give "A.1.5.close".
    for (const QString& field : Fields) keys << (KeyEx.isEmpty() ? field : KeyEx + u'.' + field);
    for (int i = 0; i < Count(); ++i) {
        TChartItem* pane = GetItem(i);
        bool reads = false;
        // Stops at the first function that read one of the keys, so a pane is refitted at most
        // once however many of its indicators match.
        for (int j = 0; j < pane->SubChart()->Count() && !reads; ++j) {
            auto* f = dynamic_cast<TObjectFunction*>(pane->SubChart()->GetItem(j)->Func());
            if (!f) continue;
            int at = 0;
            for (const QString& key : keys)
                if (f->QuoteList().Find(key, at)) {
                    reads = true;
                    break;
                }
        }
        if (reads) pane->FindYMinMax();
    }
}

// ---- moving averages

void TChartGroup::ChangeCandleMA()
{
    ChangeMA(QStringLiteral("MA"), false);
}

void TChartGroup::ChangeVolumeMA()
{
    ChangeMA(QStringLiteral("VMA"), true);
}

// Copies from the chart to the list. Entries are filled in pane and sub item order across the
// whole chart, so an entry's place says nothing about which pane its indicator is in.
void TChartGroup::ChangeMA(const QString& Strategy, bool Volume)
{
    TChartSetupProp* prop = Prop();
    TChartSetupPropItem* period = prop ? prop->CurrentProp() : nullptr;
    if (!period) return;
    TSetupChartItems* list = Volume ? period->VolumeMA() : period->CandleMA();
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        TSubChartGroup* subs = GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j) {
            TSubChartItem* sub = subs->GetItem(j);
            TSetupChartItem* item = sub->SetupItem();
            if (!item || item->ChartType() != ctChart || item->Strategy() != Strategy) continue;
            if (n >= kMaxMA || n >= list->Count()) {
                // A further volume average past the full list ends the copy,
                // leaving the remaining entries as they were.
                if (Volume && n >= kMaxMA) return;
                continue;
            }
            // Settings are copied by value into the list, and the entry also remembers its sub
            // item, which lets UpdateMA change that indicator instead of adding another.
            TSetupChartItem* entry = list->GetItem(n++);
            entry->SetActive(true);
            entry->Vars()->Assign(item->Vars());
            entry->Plots()->Assign(item->Plots());
            entry->SetSubItem(sub);
        }
    }
    // Entries left over are switched off and lose their reference: with two averages on the chart
    // and a list of five, entries 2 to 4 end up inactive.
    for (int k = n; k < list->Count(); ++k) {
        list->GetItem(k)->SetActive(false);
        list->GetItem(k)->SetSubItem(nullptr);
    }
}

void TChartGroup::UpdateCandleMA()
{
    UpdateMA(QStringLiteral("MA"), false);
}

void TChartGroup::UpdateVolumeMA()
{
    UpdateMA(QStringLiteral("VMA"), true);
}

// The opposite direction to ChangeMA: active entries create or update their indicator, inactive
// ones remove it.
void TChartGroup::UpdateMA(const QString& Strategy, bool Volume)
{
    TChartSetupProp* prop = Prop();
    TChartSetupPropItem* period = prop ? prop->CurrentProp() : nullptr;
    TKivoChart* chart = FChart.data();
    if (!period || !chart) return;
    TSetupChartItems* list = Volume ? period->VolumeMA() : period->CandleMA();
    for (int k = 0; k < list->Count(); ++k) {
        TSetupChartItem* entry = list->GetItem(k);
        auto* sub = static_cast<TSubChartItem*>(entry->SubItem());
        // The entry's reference is only trusted while the chart still holds it.
        if (sub && !Holds(sub)) sub = nullptr;
        if (entry->Active()) {
            if (!sub) sub = chart->Add(ctChart, Strategy);
            // An indicator that could not be added is passed over, and the later entries are still
            // applied.
            if (!sub) continue;
            // The settings go in before the Reset below, so that the recalculation already uses
            // them.
            if (TSetupChartItem* item = sub->SetupItem()) {
                item->Vars()->Assign(entry->Vars());
                item->Plots()->Assign(entry->Plots());
            }
            sub->Reset();
        } else if (sub) {
            // The reference is dropped first, so the entry does not keep a pointer to the freed
            // sub item. The deletion may take the pane along if this was its last indicator.
            entry->SetSubItem(nullptr);
            DeleteSubItem(sub);
        }
    }
}

}  // namespace kivo
