#include "kivoct/chart/UKivoChartItem.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoPaneLabels.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartWidget.h"

#include <QAction>
#include <QDebug>
#include <QFontMetrics>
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
    TCornerCounts corners;
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (TObjectFunction* f = takesPart(FSubChart->GetItem(i))) {
            f->FindYMinMax(startPos, endPos, minPos, maxPos, minValue, maxValue);
            f->MarkReach(startPos, endPos, reach);
        }
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (auto* f = dynamic_cast<TObjectFunction*>(FSubChart->GetItem(i)->Func()))
            if (const int rows = f->CornerRowCount(); rows > 0)
                corners.emplace_back(f, rows);
    if (corners.empty() || !chart->ChartDraw())
        FCorner.reset();
    if (minPos == -1 && maxPos == -1) {
        FCorner.reset();
        return;
    }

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
            // pane keeps room above its values for them. Kept for every row
            // of every function whatever stood under them, it took the
            // candles most of their height, and more than the pane with
            // nine rows; it is now what the rows need to stand above the
            // bars and lines in their columns, at most what the candles can
            // spare.
            if (!corners.empty() && chart->ChartDraw()) {
                const int room = KeepCornerRoom(corners, reach, minValue, maxValue);
                if (FRightAxis->Inverted())
                    FRightAxis->SetMinimumOffset(FRightAxis->MinimumOffset() + room);
                else
                    FRightAxis->SetMaximumOffset(FRightAxis->MaximumOffset() + room);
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

void TChartItem::FitToPixels()
{
    if (!FCorner || !FChart)
        return;
    FChart->CalcAxes();
    if (!(FCorner->Pixels == FitPixels()))
        FindYMinMax();
}

TChartItem::TFitPixels TChartItem::FitPixels() const
{
    TFitPixels pixels;
    TKivoChart* chart = FChart.data();
    if (!chart || !FRightAxis)
        return pixels;
    pixels.Top = FRightAxis->IStartPos();
    pixels.Bottom = FRightAxis->IEndPos();
    pixels.Left = chart->BottomAxis()->IStartPos();
    pixels.Right = chart->BottomAxis()->IEndPos();
    pixels.Font = chart->Font().Font;
    if (const TChartSetupProp* prop = chart->Prop())
        pixels.Legend = prop->LegendFont().Font;
    return pixels;
}

// The corner rows of functions of a pane where its placement stands them
// at the lowest (TPaneLabels::AddCorner): each function's from row First
// down, ending 5 pixels short of the plotting area's right on boxes 2
// pixels wider; and what is drawn in their columns. First is under the
// legend row (beside it the rows may stand higher), with 2 pixels to spare
// each way: for a word at the corner taller than the legend's (the
// direction word) and value labels that widen the axis' margin.
struct TChartItem::TCornerLayout {
    int Top = 0, Bottom = 0;  // the pane's rows
    int Row = 0, First = 0, Right = 0;
    // Each function's: the widest of its first n rows at n - 1.
    std::vector<std::vector<int>> Widths;
    std::vector<TCornerReach> Reach;

    // Whether the first N rows of function K stand CornerGap pixels clear
    // above all that is seen under them, RowOf giving the row of a value.
    template <class TRowOf>
    bool Stands(size_t K, int N, const TRowOf& RowOf) const
    {
        const int left = Right - Widths[K][size_t(N - 1)] - 3, bottom = First + N * Row - 1;
        for (const TCornerReach& r : Reach) {
            const int y = RowOf(r.Value);
            if (r.Right >= left && y >= Top && y <= Bottom &&
                std::max(Top, y - r.Rise) <= bottom + TPaneLabels::CornerGap)
                return false;
        }
        return true;
    }
    // How many of the first Most rows of function K stand so.
    template <class TRowOf>
    int Fits(size_t K, int Most, const TRowOf& RowOf) const
    {
        for (int n = std::min(Most, int(Widths[K].size())); n > 0; --n)
            if (Stands(K, n, RowOf))
                return n;
        return 0;
    }
};

TChartItem::TCornerLayout TChartItem::CornerLayout(const TCorners& Corners, int First) const
{
    TCornerLayout layout;
    TKivoChart* chart = FChart.data();
    const ChartAxis* axis = FRightAxis.data();
    if (!chart || !axis)
        return layout;
    const QFontMetrics metrics(chart->Font().Font);
    layout.Top = axis->IStartPos();
    layout.Bottom = axis->IEndPos();
    layout.Row = metrics.height();
    layout.First = First;
    layout.Right = chart->BottomAxis()->IEndPos() - 6;
    int widest = 0;
    for (const auto& [func, rows] : Corners) {
        std::vector<int>& w = layout.Widths.emplace_back();
        for (const QString& text : rows)
            w.push_back(std::max(w.empty() ? 0 : w.back(), metrics.horizontalAdvance(text)));
        widest = std::max(widest, w.empty() ? 0 : w.back());
    }
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (auto* f = dynamic_cast<TObjectFunction*>(FSubChart->GetItem(i)->Func()))
            f->CornerReach(layout.Right - widest - 3, layout.Right + 2, layout.Reach);
    return layout;
}

int TChartItem::KeepCornerRoom(const TCornerCounts& Counts, const std::vector<TMarkReach>& Marks, double MinValue,
                               double MaxValue)
{
    TCornerFit fit;
    fit.MinValue = MinValue;
    fit.MaxValue = MaxValue;
    fit.Pixels = FitPixels();  // where the axes stand (a resize is caught by FitToPixels)
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (auto* f = dynamic_cast<TObjectFunction*>(FSubChart->GetItem(i)->Func())) {
            const auto rows = std::find_if(Counts.begin(), Counts.end(), [&](const auto& c) { return c.first == f; });
            fit.Functions.emplace_back(f, f->Resets(), rows == Counts.end() ? 0 : rows->second);
        }
    // Sized again on every tick from what stood under the rows, the room
    // followed the newest bar and the level lines and moved every candle
    // with them: it is kept while the values in view and the pane are as
    // they were; rows that no longer stand clear in it are left out.
    if (FCorner && FCorner->SizedAlike(fit))
        return FCorner->Room;
    FChart->CalcAxes();
    fit.Pixels = FitPixels();
    TCorners corners;
    for (const auto& [f, rows] : Counts)
        corners.emplace_back(f, f->CornerRows());
    fit.Room = SizeCornerRoom(corners, Marks, MinValue, MaxValue, fit.Rows);
    FCorner = std::move(fit);
    return FCorner->Room;
}

int TChartItem::SizeCornerRoom(const TCorners& Corners, const std::vector<TMarkReach>& Marks, double MinValue,
                               double MaxValue, std::vector<std::pair<const TObjectFunction*, int>>& Rows) const
{
    Rows.clear();
    const TKivoChart* chart = FChart.data();
    const TChartDraw* draw = chart ? chart->ChartDraw() : nullptr;
    const ChartAxis* axis = FRightAxis.data();
    if (!draw || !axis || Corners.empty() || !(MinValue < MaxValue))
        return 0;
    const bool inverted = axis->Inverted();
    const int above = inverted ? axis->MinimumOffset() : axis->MaximumOffset();
    const int below = inverted ? axis->MaximumOffset() : axis->MinimumOffset();
    const int values = axis->IEndPos() - axis->IStartPos() - above - below;
    int budget = std::max(0, values * 3 / 20);
    // The values' range with Room more pixels above them: marks stacked on
    // a bar take their rows of what is left (FitMarkReach).
    std::vector<std::optional<std::pair<double, double>>> ranges(size_t(budget) + 1);
    const auto range = [&](int Room) {
        std::optional<std::pair<double, double>>& r = ranges[size_t(Room)];
        if (!r) {
            double low = MinValue, high = MaxValue;
            FitMarkReach(Marks, values - Room, inverted, low, high);
            r = std::pair(low, high);
        }
        return *r;
    };
    // The row of a value with Room more pixels above the values, as the axis
    // will place it.
    const auto rowOf = [&](int Room) {
        const std::pair<double, double> values = range(Room);
        const double top = axis->IStartPos() + above + Room, end = axis->IEndPos() - below;
        const double atMin = inverted ? top : end, atMax = inverted ? end : top;
        const double min = values.first, scale = (atMax - atMin) / (values.second - values.first);
        return [=](double Value) { return int(std::lrint(atMin + (Value - min) * scale)); };
    };
    // The candles keep 85 % of the height they have without corner rows:
    // 15 % of the rows for the values left them less where marks over the
    // bars keep rows of their own, and by the rounding of their ends.
    double low = MinValue, high = MaxValue;
    for (int i = 0; i < FSubChart->Count(); ++i)
        if (const auto* candle = dynamic_cast<const TCandleFunction*>(FSubChart->GetItem(i)->Func()))
            if (candle->CandlesInView(low, high))
                break;
    const auto height = [&](int Room) {
        const auto at = rowOf(Room);
        return std::abs(at(high) - at(low));
    };
    const int full = height(0);
    while (budget > 0 && height(budget) * 100 < full * 85)
        --budget;
    // For each function the least room that holds the most of its rows,
    // none where not even the first fits; with several, the least of
    // these: more rows never take the candles more. Every room is tried:
    // a line above the values comes into the pane as the room grows.
    const TCornerLayout layout = CornerLayout(Corners, draw->LegendBottom(axis) + 2);
    int room = budget;
    for (size_t k = 0; k < Corners.size(); ++k) {
        std::optional<int> need;
        for (int n = int(layout.Widths[k].size()); n > 0 && !need; --n)
            for (int r = 0; r <= budget && !need; ++r)
                if (layout.Stands(k, n, rowOf(r)))
                    need = r;
        room = std::min(room, need.value_or(0));
    }
    // The rows standing clear in it from the legend's row down: beside a
    // short legend they stand higher than sized for.
    TCornerLayout higher = layout;
    higher.First = axis->IStartPos() + TChartDraw::LegendTop;
    const auto at = rowOf(room);
    for (size_t k = 0; k < Corners.size(); ++k)
        Rows.emplace_back(Corners[k].first, higher.Fits(k, int(Corners[k].second.size()), at));
    return room;
}

int TChartItem::CornerRowsMost(const TObjectFunction* Func) const
{
    if (!FCorner)
        return -1;
    // Asked before the pane sized its room again: a function made where
    // another stood gets none of that one's rows.
    const auto func = std::find_if(FCorner->Functions.begin(), FCorner->Functions.end(),
                                   [&](const auto& f) { return std::get<0>(f) == Func; });
    if (func == FCorner->Functions.end() || std::get<1>(*func) != Func->Resets())
        return -1;
    const auto sized =
        std::find_if(FCorner->Rows.begin(), FCorner->Rows.end(), [&](const auto& r) { return r.first == Func; });
    return sized == FCorner->Rows.end() ? -1 : sized->second;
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
