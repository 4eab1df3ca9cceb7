/*
 * Assembles the chart control from its helper objects and passes data, settings and pane changes
 * between them. The host binds a quote source, a bar store and a setup, and Reset builds the
 * panes. ChartUpdate then takes in a whole history, and ChartLastUpdate a change at the last bar.
 * Both hand the data to the pane group first, then set the slider, scroll and time-axis ranges,
 * and fit the value axes last, because that fit depends on the bars in view. A snapshot of the
 * last bar links the two paths, so a tick that changes nothing can be skipped.
 */
#include "kivoct/chart/UKivoChart.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartCursor.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAxis.h"

#include <QDebug>
#include <QFileInfo>
#include <QMetaProperty>

#include <algorithm>
#include <exception>

namespace kivo {

namespace {

// A null list and an empty list both give 0.0, so callers can store or compare the result without
// checks of their own.
double LastOf(const TValueList* List)
{
    return List && List->Count() > 0 ? List->GetValue(List->Count() - 1) : 0.0;
}

}  // namespace

// The helpers receive this while the chart is still being built, so a helper's constructor finds
// the members created after it still null.
TKivoChart::TKivoChart(QWidget* AOwner) : ChartWidget(AOwner)
{
    Legend().SetVisible(false);
    Title().SetVisible(false);
    SetMarginLeft(55);
    SetMarginRight(55);
    SetMarginTop(0);
    SetMarginBottom(0);
    SetColor(TColor(0x00FFFFFF));
    TopAxis()->SetVisible(false);
    for (ChartAxis* a : {LeftAxis(), RightAxis()}) {
        a->AxisPen().Width = 1;
        a->SetPositionPixels(true);
    }
    RightAxis()->SetLabelsOnAxis(false);
    ChartAxis* bottom = BottomAxis();
    // The range of the time axis is set by hand in ChartUpdate and by zooming and scrolling, so
    // automatic scaling has to stay off or it would compete with those values.
    bottom->SetAutomatic(false);
    bottom->SetAutomaticMaximum(false);
    bottom->SetAutomaticMinimum(false);
    bottom->SetPositionPixels(true);
    bottom->AxisPen().Width = 1;
    bottom->GridPen().Style = psDot;
    bottom->GridPen().Color = TColor(0x00800080);
    bottom->SetMinorTicksVisible(false);
    bottom->SetMaximumOffset(20);
    bottom->SetMinimumOffset(0);

    FProp = new TChartSetupProp(this);
    FChartDraw = new TChartDraw(this);
    FChartFactory = new TChartFactory(this);
    FChartGroup = new TChartGroup(this);
    FChartBar = new TChartBar(this);
    // The drawing object is made before the group, so it can be given the group only here.
    FChartDraw->SetChartGroup(FChartGroup);
    FChartCursor = new TChartCursor(this);
}

TKivoChart::~TKivoChart()
{
    // The mouse controller and its tools go while the chart is whole.
    delete FChartCursor;
    // The pointers are cleared as they go, so that code still running during the teardown, such as
    // Resize with its null test, does not reach a freed object.
    FChartCursor = nullptr;
    // Panes (and their indicators) first, while everything they point to is
    // still there; then the factory with its base series, the drawing object,
    // the chart bar and the properties.
    delete FChartGroup;
    FChartGroup = nullptr;
    delete FChartFactory;
    FChartFactory = nullptr;
    delete FChartDraw;
    FChartDraw = nullptr;
    delete FChartBar;
    FChartBar = nullptr;
    delete FProp;
    FProp = nullptr;
}

void TKivoChart::Loaded()
{
    FChartFactory->Initialize();
    FChartCursor->Initialize();
}

// The source is held through a QPointer, which turns null when the source is destroyed;
// ChartUpdate then counts 0 bars.
void TKivoChart::SetQuote(TKivoChartQuote* Value)
{
    FQuote = Value;
    FChartFactory->SetQuote(Value);
}

// The store is held as a plain pointer, which nothing clears when the store is freed: bind another
// store or null first. Functions already in the panes are switched here too, but ranges and labels
// wait for the next ChartUpdate.
void TKivoChart::SetValue(TQuoteValue* Value)
{
    FQuoteValue = Value;
    FChartFactory->SetQuoteValue(Value);
    FChartGroup->ForEachFunction([Value](TSubChartItem*, TObjectFunction* f) { f->SetQuoteValue(Value); });
}

void TKivoChart::SetSetup(TKivoChartSetup* Value)
{
    FSetup = Value;
    FProp->SetSetup(Value);
    FChartFactory->SetSetup(Value);
}

void TKivoChart::SetProp(const TChartSetupProp* Value)
{
    if (!Value || Value == FProp) return;
    const QMetaObject* meta = Value->metaObject();
    // Starting at propertyOffset leaves out inherited properties such as objectName, so FProp
    // keeps its own. FProp is filled in place and not replaced, so pointers to it stay valid.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.isWritable()) p.write(FProp, p.read(Value));
    }
    FProp->SetLegendFont(Value->LegendFont());
    FProp->SetPriceFont(Value->PriceFont());
    FProp->SetGoldDeadFont(Value->GoldDeadFont());
    FProp->SetFirstAdd(Value->FirstAdd());
    FProp->SetIndexKey(Value->IndexKey());
    FProp->SetPeriod(Value->Period());
    FProp->SetStep(Value->Step());
}

void TKivoChart::SetOnChangeView(TOnChangeView Value)
{
    FProp->SetOnChangeView(std::move(Value));
}

bool TKivoChart::Load(const QString& sFileName, QString* Error)
{
    if (!QFileInfo::exists(sFileName)) return true;
    // Loading frees the bands the panes point to: the panes hold them
    // weakly until the host rebuilds them with Reset.
    return FProp->Load(sFileName, Error);
}

bool TKivoChart::Save(const QString& sFileName, QString* Error)
{
    return FProp->Save(sFileName, Error);
}

void TKivoChart::Reset()
{
    FChartGroup->Clear();
    FChartGroup->Reset();
}

TSubChartItem* TKivoChart::Add(TSetupChartItem* Item)
{
    if (!Item) return nullptr;
    // Type, name and mode are copied before AddChart, so the event below does not have to read
    // Item after the group has worked on it.
    const TChartType type = Item->ChartType();
    const QString strategy = Item->Strategy();
    const int mode = Item->Mode();
    TSubChartItem* sub = FChartGroup->AddChart(Item);
    if (FOnAddStrategy) FOnAddStrategy(this, type, strategy, mode);
    return sub;
}

TSubChartItem* TKivoChart::Add(TChartType ChartType, const QString& Strategy)
{
    if (!FSetup) return nullptr;
    TSetupChartGroup* group = FSetup->GetSetupGroup(FProp->Period());
    if (!group) return nullptr;
    // Signals are looked up in their own list, all other types in the chart list of the current
    // period. An unknown name, or a period without a group, returns null and fires no event.
    TSetupChartItems* list = ChartType == ctSignal ? group->SignalSetup() : group->ChartSetup();
    TSetupChartItem* item = list ? list->Find(Strategy) : nullptr;
    if (!item) return nullptr;
    const QString strategy = item->Strategy();
    const int mode = item->Mode();
    TSubChartItem* sub = FChartGroup->AddChart(item);
    if (FOnAddStrategy) FOnAddStrategy(this, ChartType, strategy, mode);
    return sub;
}

void TKivoChart::Delete(TSubChartItem* Item)
{
    if (!Item) return;
    // Name and type are read first because Item must not be used after DeleteSubItem. Without a
    // setup item the type is reported as ctChart.
    const QString strategy = Item->Strategy();
    const TChartType type = Item->SetupItem() ? Item->SetupItem()->ChartType() : ctChart;
    FChartGroup->DeleteSubItem(Item);
    if (FOnDelStrategy) FOnDelStrategy(this, type, strategy, 0);
}

void TKivoChart::Delete(TSetupChartItem* Item)
{
    if (Item && Item->SubItem()) Delete(static_cast<TSubChartItem*>(Item->SubItem()));
}

void TKivoChart::Delete(TChartType ChartType, const QString& Strategy)
{
    FChartGroup->DeleteSubItem(ChartType, Strategy);
    if (FOnDelStrategy) FOnDelStrategy(this, ChartType, Strategy, 0);
}

void TKivoChart::RefreshLastValue()
{
    TQuoteValue* store = FQuoteValue;
    // Resetting first means that a missing or empty store leaves an empty key and a count of 0,
    // which ChartLastUpdate does not match because it requires at least one bar.
    FLastValue = TLastValue{};
    if (!store) return;
    FLastValue.Key = store->Group() ? store->Group()->IndexKey() : QString();
    FLastValue.Count = store->Count();
    if (store->Count() > 0) {
        FLastValue.O = LastOf(store->Open());
        FLastValue.H = LastOf(store->High());
        FLastValue.L = LastOf(store->Low());
        FLastValue.C = LastOf(store->Close());
        FLastValue.V = LastOf(store->Totvol());
    }
}

// With Fields given, the group recalculates and refits for those fields and the view stays as it
// is. With Fields empty, the history counts as new: the view returns to its saved width at the
// newest bar.
void TKivoChart::ChartUpdate(const QString& IndexKey, int Period, int Step, const QStringList& Fields)
{
    // A running automatic scroll is stopped so that its ticks do not move a view that is being
    // rebuilt.
    FChartBar->Stop();
    TChartSetupPropItem* item = FProp->GetProp(FProp->Period());
    if (!FQuoteValue || !FChartBar->Track() || !FChartBar->Scrol() || !item) return;
    if (!Fields.isEmpty()) {
        FChartGroup->ReExecute(IndexKey, Period, Step, Fields);
        FChartGroup->FindYMinMax(IndexKey, Period, Step, Fields);
        Invalidate();
        return;
    }
    const int count = FQuote ? FQuote->DataCount(IndexKey, Period, Step, QStringList()) : 0;
    ChartAxis* bottom = BottomAxis();
    // ChangeTrack reads this maximum as the right edge and works out the left one. With 300 bars
    // and 120 in view, the axis ends up at 179.5 to 300.
    bottom->SetMinMax(0, count);

    TChartBar* bar = FChartBar;
    // The lower limit drops to 1 for short histories, since a limit of 20 could not hold a count
    // of 12. Limits come before the position because the slider clamps its value to them.
    bar->SetTrackMin(count >= 20 ? 20 : 1);
    bar->SetTrackMax(count);
    bar->SetTrackFrequency(count);
    bar->SetTrackPosition(std::min(count, item->ViewDefault()));

    bar->SetScrollMin(1);
    bar->SetScrollMax(count);
    bar->SetScrollPage(bar->TrackPosition());
    // Puts the newest bars in view: 300 bars with a page of 120 start at 180.
    bar->SetScrollPos(bar->ScrollMax() - bar->ScrollPage());

    // Runs before ChangeTrack, which sets bar widths on the series that are active by then.
    FChartGroup->ReExecute(IndexKey, Period, Step, Fields);
    // New history: the time-axis labels are built afresh.
    bar->InvalidateLabels();
    bar->ChangeTrack();
    // And the value ranges: a pane with nothing in view (a history without
    // bars) kept the prices of the history before on its axis.
    for (int i = 0; i < FChartGroup->Count(); ++i)
        if (ChartAxis* axis = FChartGroup->GetItem(i)->RightAxis()) axis->SetMinMax(0, 0);
    FChartGroup->FindYMinMax();
    RefreshLastValue();
    Invalidate();
}

void TKivoChart::ChartLastUpdate(const QString& IndexKey, int Period, int Step, const QStringList& Fields)
{
    TQuoteValue* store = FQuoteValue;
    // The tick is skipped only if the key, the bar count and all five last values match the
    // snapshot. Any call with Fields goes through.
    if (FProp->CandleSkip() && Fields.isEmpty() && store && store->Group() &&
        FLastValue.Key == store->Group()->IndexKey() && store->Count() == FLastValue.Count && store->Count() > 0 &&
        LastOf(store->Open()) == FLastValue.O && LastOf(store->High()) == FLastValue.H &&
        LastOf(store->Low()) == FLastValue.L && LastOf(store->Close()) == FLastValue.C &&
        // The volume too: a tick that changes only the volume is shown.
        LastOf(store->Totvol()) == FLastValue.V)
        return;
    RefreshLastValue();
    const bool added = FChartGroup->LastUpdate(IndexKey, Period, Step, Fields);
    const int count = store ? store->Count() : 0;
    if (added && Fields.isEmpty() && count > 0) {
        // A failure while following the view is logged here, so the value fit and the repaint
        // below still take place.
        try {
            TChartBar* bar = FChartBar;
            // Every bar of a history shorter than the saved view was in view
            // (none, for a listing's first day): the view grows with the new
            // bar up to the saved one, as a full update would show it.
            const bool allShown = bar->TrackPosition() >= bar->TrackMax();
            bar->SetTrackMin(count >= 20 ? 20 : 1);
            bar->SetTrackMax(count);
            bar->SetTrackFrequency(count);
            TChartSetupPropItem* item = FProp->GetProp(FProp->Period());
            if (allShown && item) bar->SetTrackPosition(std::min(count, item->ViewDefault()));
            // Tested against the old maximum, to see whether the view stood at the right end. With
            // 300 bars, a page of 100 and position 200 it did, so bar 301 moves the position to
            // 201 and the axis to 200.5 to 301. A view scrolled back stays put and only the scroll
            // range grows.
            if (bar->ScrollMax() - bar->ScrollPage() <= bar->ScrollPos()) {
                bar->SetScrollMax(count);
                bar->SetScrollPos(bar->ScrollMax() - bar->ScrollPage());
                BottomAxis()->SetMinMax(count - bar->ScrollPage() - 0.5, count);
                bar->ChangeTrack();
            } else {
                bar->SetScrollMax(count);
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "TKivoChart::ChartLastUpdate:" << e.what();
        } catch (...) {
            qWarning().noquote() << "TKivoChart::ChartLastUpdate: following the view failed";
        }
    }
    FChartGroup->FindYMinMax();
    Invalidate();
}

void TKivoChart::Resize()
{
    // The drawing object is null while the chart is being built or torn down, and a resize may
    // arrive then.
    if (FChartDraw) FChartDraw->ChangeSize();
}

void TKivoChart::resizeEvent(QResizeEvent* event)
{
    Resize();
    ChartWidget::resizeEvent(event);
}

}  // namespace kivo
