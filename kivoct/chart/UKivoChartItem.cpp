#include "kivoct/chart/UKivoChartItem.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartWidget.h"

#include <QAction>
#include <QDebug>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kivo {

namespace {

const char* const kSubItemProperty = "kivoSubItem";

// Rounding to the nearest integer, halves to the even neighbour.
int RoundEven(double x)
{
    return int(std::nearbyint(x));
}

}  // namespace

// ---- TChartItem

TChartItem::TChartItem(TCollection* Collection)
    : TCollectionItem(Collection), FSubChart(new TSubChartGroup(this)), FSignal(new TPlotItem(nullptr))
{
    if (auto* group = dynamic_cast<TChartGroup*>(Collection)) FChart = group->Chart();
}

TChartItem::~TChartItem()
{
    delete FSignal;
    FSignal = nullptr;
    // A drag in progress must not report to a freed pane.
    if (FColorLine) {
        FColorLine->OnBeginDragLine = nullptr;
        FColorLine->OnDragLine = nullptr;
        FColorLine->OnEndDragLine = nullptr;
    }
    delete FCloseButton.data();
    delete FSubChart;
    FSubChart = nullptr;
    delete FColorLine.data();
    delete FRightAxis.data();
}

TChartGroup* TChartItem::ChartGroup() const
{
    return dynamic_cast<TChartGroup*>(Collection());
}

void TChartItem::SetChart(TKivoChart* Value)
{
    FChart = Value;
}

void TChartItem::SetQuote(TKivoChartQuote* Value)
{
    FQuote = Value;
}

void TChartItem::SetSetupBand(TChartSetupBand* Value)
{
    FSetupBand = Value;
    if (Value) Value->SetChartItem(this);
}

void TChartItem::SetRightAxis(ChartAxis* Value)
{
    FRightAxis = Value;
    if (FSignalMade && FSignal && FSignal->ChartSeries()) FSignal->ChartSeries()->SetVertAxis(Value);
}

void TChartItem::SetCloseButton(ChartAnnotationTool* Value)
{
    FCloseButton = Value;
}

void TChartItem::SetColorLine(TColorLineToolEx* Value)
{
    FColorLine = Value;
}

TPlotItem* TChartItem::GetSignal()
{
    if (!FSignalMade) {
        FSignalMade = true;
        TKivoChart* chart = FChart.data();
        if (TChartFactory* factory = chart ? chart->ChartFactory() : nullptr) {
            factory->Initialize();
            FSignal->SetParentSeries(factory->ParentSeries());
        }
        FSignal->SetSeriesName(QStringLiteral("SIGNAL"));
        if (ChartSeries* s = FSignal->ChartSeries()) s->SetVertAxis(FRightAxis.data());
    }
    return FSignal;
}

bool TChartItem::Inverted() const
{
    return FRightAxis && FRightAxis->Inverted();
}

double TChartItem::GetVertStart() const
{
    if (!FRightAxis || FSubChart->Count() == 0) return 0;
    return FRightAxis->StartPosition();
}

double TChartItem::GetVertEnd() const
{
    if (!FRightAxis || FSubChart->Count() == 0) return 0;
    return FRightAxis->EndPosition();
}

void TChartItem::SetVertStart(double x)
{
    if (FRightAxis) FRightAxis->SetStartPosition(x);
    if (FColorLine) FColorLine->SetActive(x >= 0.0001);
}

void TChartItem::SetVertEnd(double x)
{
    if (FRightAxis) FRightAxis->SetEndPosition(x);
    for (int i = 0; i < FSubChart->Count(); ++i) {
        ChartSeries* s = FSubChart->GetItem(i)->Chart();
        if (s && s->UsesCustomHorizAxis()) s->GetHorizAxis()->SetPositionPercent(x);
    }
}

TChartItem* TChartItem::BeforeItem() const
{
    if (RoundEven(GetVertStart()) <= 0) return nullptr;
    TChartGroup* group = ChartGroup();
    if (!group) return nullptr;
    const int start = RoundEven(GetVertStart());
    for (int i = 0; i < group->Count(); ++i) {
        TChartItem* pane = group->GetItem(i);
        if (RoundEven(pane->GetVertEnd()) == start) return pane;
    }
    return nullptr;
}

TSubChartItem* TChartItem::MovSubItem(TSubChartItem* SubItem)
{
    if (!SubItem) return nullptr;
    TSubChartItem* item = FSubChart->Add();
    TSetupChartItem* old = SubItem->SetupItem();
    if (FSetupBand && old) {
        TSetupChartItem* entry = FSetupBand->Add(old);
        // The band's entry starts from the catalogue; the moved indicator keeps
        // the user's settings (parameters, plots, mode, band type).
        if (entry) entry->Assign(old);
        item->SetSetupItem(entry);
    }
    item->Assign(SubItem);
    return item;
}

void TChartItem::ViewRange(int& StartPos, int& EndPos) const
{
    StartPos = 0;
    EndPos = 1;
    TKivoChart* chart = FChart.data();
    if (!chart) return;
    const ChartAxis* bottom = chart->BottomAxis();
    StartPos = RoundEven(bottom->Minimum() - 0.5) + 1;
    EndPos = RoundEven(bottom->Maximum() - 0.5);
    if (StartPos < 0) StartPos = 0;
    if (EndPos < 0) EndPos = 1;
}

void TChartItem::FindYMinMax()
{
    TKivoChart* chart = FChart.data();
    if (!chart) return;
    int startPos = 0;
    int endPos = 0;
    ViewRange(startPos, endPos);
    double minValue = 99999999999999.0;
    double maxValue = -99999999999999.0;
    int minPos = -1;
    int maxPos = -1;

    TChartSetupProp* prop = chart->Prop();
    TChartSetupBands* bands = prop ? prop->CurrentBands() : nullptr;
    const bool candlePane = FSetupBand && bands && FSetupBand->BandIndex() == bands->CandlePos();
    const bool priceOnly = candlePane && prop->CandleHighLow();

    auto takesPart = [&](TSubChartItem* sub) -> TObjectFunction* {
        auto* f = dynamic_cast<TObjectFunction*>(sub->Func());
        if (!f) return nullptr;
        if (priceOnly && (!sub->SetupItem() || sub->SetupItem()->Strategy() != QStringLiteral("가격"))) return nullptr;
        return f;
    };
    std::vector<TMarkReach> reach;
    int corner = 0;
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (TObjectFunction* f = takesPart(FSubChart->GetItem(i))) {
            f->FindYMinMax(startPos, endPos, minPos, maxPos, minValue, maxValue);
            f->MarkReach(startPos, endPos, reach);
        }
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (auto* f = dynamic_cast<TObjectFunction*>(FSubChart->GetItem(i)->Func())) corner += f->CornerHeight();
    if (minPos == -1 && maxPos == -1) return;

    try {
        if (FRightAxis) {
            if (candlePane) {
                const bool inverted = FRightAxis->Inverted();
                FRightAxis->SetMaximumOffset(inverted ? 18 : 36);
                FRightAxis->SetMinimumOffset(inverted ? 36 : 18);
            } else {
                FRightAxis->SetMaximumOffset(18);
                FRightAxis->SetMinimumOffset(5);
            }
            // Rows in the top right corner (the average's turn-and-cross
            // levels) went down into the bars and covered the newest: the
            // pane keeps the legend row and the rows under it above its
            // values, and the highest price label's rise (8 pixels over its
            // bar) under them.
            if (corner > 0 && chart->ChartDraw()) {
                const int top = chart->ChartDraw()->LegendBottom(FRightAxis) - FRightAxis->IStartPos() + corner + 9;
                if (FRightAxis->Inverted())
                    FRightAxis->SetMinimumOffset(std::max(FRightAxis->MinimumOffset(), top));
                else
                    FRightAxis->SetMaximumOffset(std::max(FRightAxis->MaximumOffset(), top));
            }
            if (!reach.empty()) {
                // Marks stacked on a bar reach rows past its high and low: a
                // range of prices alone let them run over the legend and below
                // the pane. The range grows until every stack fits in the rows
                // the pane gives its values.
                chart->CalcAxes();
                const int rows = FRightAxis->IEndPos() - FRightAxis->IStartPos() - FRightAxis->MinimumOffset() -
                                 FRightAxis->MaximumOffset();
                FitMarkReach(reach, rows, FRightAxis->Inverted(), minValue, maxValue);
            }
            FRightAxis->SetMinMax(minValue, maxValue);
        }
        for (int i = 0; i < FSubChart->Count(); ++i)
            if (auto* f = dynamic_cast<TObjectFunction*>(FSubChart->GetItem(i)->Func()))
                f->SetYMinMax(minPos, maxPos, minValue, maxValue);
    } catch (const std::exception& e) {
        // Logged rather than swallowed: a pane that stops fitting must show up.
        qWarning().noquote() << "FINDXY 2 ERROR" << e.what();
    } catch (...) {
        qWarning().noquote() << "FINDXY 2 ERROR";
    }
}

// ---- TSubChartGroup

TSubChartGroup::TSubChartGroup(TChartItem* AOwner) : TCollection(AOwner), FChartItem(AOwner) {}

TChartGroup* TSubChartGroup::ChartGroup() const
{
    return FChartItem ? FChartItem->ChartGroup() : nullptr;
}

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
    if (FOwner) {
        FChartItem = FOwner->ChartItem();
        FChartGroup = FOwner->ChartGroup();
    }
    MakeMenu();
}

TSubChartItem::~TSubChartItem()
{
    // The setup item must not keep pointing at a freed sub item.
    if (FSetupItem && FSetupItem->SubItem() == this) FSetupItem->SetSubItem(nullptr);
    delete FMenu.data();
    delete FFunc.data();
    delete FChart.data();
}

void TSubChartItem::MakeMenu()
{
    QWidget* parent = FChartItem ? FChartItem->Chart() : nullptr;
    auto* menu = new QMenu(parent);
    FMenu = menu;
    auto* setup = menu->addAction(QStringLiteral("설정"));
    setup->setData(MenuSetup);
    auto* del = menu->addAction(QStringLiteral("삭제"));
    del->setData(MenuDelete);
    BindMenu();
}

void TSubChartItem::BindMenu()
{
    QMenu* menu = FMenu.data();
    if (!menu) return;
    QObject::disconnect(menu, nullptr, this, nullptr);
    for (QAction* a : menu->actions()) {
        a->setProperty(kSubItemProperty, QVariant::fromValue<QObject*>(this));
        QObject::disconnect(a, nullptr, this, nullptr);
        connect(a, &QAction::triggered, this, [this, a] {
            if (FOnMenuClick) FOnMenuClick(a);
        });
    }
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (FMenu && !FMenu->actions().isEmpty()) FMenu->actions().first()->setText(FStrategy + QStringLiteral(" 설정"));
    });
}

TSubChartItem* TSubChartItem::FromAction(const QAction* Action)
{
    if (!Action) return nullptr;
    return qobject_cast<TSubChartItem*>(Action->property(kSubItemProperty).value<QObject*>());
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

void TSubChartItem::SetOnMenuClick(TNotifyEvent Value)
{
    FOnMenuClick = std::move(Value);
}

void TSubChartItem::Clear()
{
    FMenu = nullptr;
    FFunc = nullptr;
    FChart = nullptr;
}

void TSubChartItem::Reset()
{
    if (auto* f = dynamic_cast<TObjectFunction*>(FFunc.data())) f->Reset();
}

void TSubChartItem::RemoveBand()
{
    delete FSetupItem.data();
}

void TSubChartItem::Assign(TSubChartItem* Source)
{
    if (!Source) return;
    FChartGroup = Source->FChartGroup;
    FQuote = Source->FQuote;
    FStrategy = Source->FStrategy;
    FOnMenuClick = Source->FOnMenuClick;
    delete FMenu.data();
    FMenu = Source->FMenu;
    BindMenu();
    FFunc = Source->FFunc;
    FChart = Source->FChart;
    if (ChartSeries* s = FChart.data()) {
        if (FChartItem) s->SetVertAxis(FChartItem->RightAxis());
        s->SetOwnerItem(this);
    }
    if (FSetupItem) FSetupItem->SetFunc(FFunc.data());
    if (auto* f = dynamic_cast<TObjectFunction*>(FFunc.data())) {
        f->SetSubItem(this);
        if (FSetupItem) f->SetSetupItem(FSetupItem.data());
        f->ChangeVertAxis();
    }
}

}  // namespace kivo
