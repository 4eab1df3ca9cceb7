#include "kivoct/house/UKivoTraderIntraday.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/util/UKivoChartDef.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>
#include <vector>

namespace kivo {

namespace {

const QString FirstLabel = QStringLiteral("9:00");
// Least pixels between two hour labels drawn.
constexpr int HourLabelGap = 6;

// The store of the composite index.
const QString CompositeKey = QStringLiteral("2..001");

}  // namespace

// The lines of the investor groups, in the order of Lines.
const QString TTraderIntraday::FLineNames[3] = {QString::fromUtf16(Lines[0]), QString::fromUtf16(Lines[1]),
                                                QString::fromUtf16(Lines[2])};
const QString TTraderIntraday::PlotNames[5] = {FLineNames[0], FLineNames[1], FLineNames[2],
                                               QStringLiteral("신호등"), QStringLiteral("투자자물결")};

TTraderIntraday::TTraderIntraday(QObject* AOwner, const TTraderKind& Kind) : THouseIndicator(AOwner), FKind(Kind) {}

TTraderIntraday::~TTraderIntraday()
{
    delete FHorizAxis.data();  // the axis takes itself off its chart
}

void TTraderIntraday::Initialize()
{
    ChartSeries* host = ParentSeries();
    ChartWidget* chart = host ? host->ParentChart() : nullptr;
    if (chart && !FHorizAxis) {
        // At the pane's lower edge: the pane keeps it there when it is resized.
        ChartAxis* axis = chart->AddCustomAxis(true);
        axis->SetOtherSide(true);
        axis->SetVisible(true);
        axis->SetAutomatic(false);
        axis->SetAutomaticMinimum(false);
        axis->SetAutomaticMaximum(false);
        axis->ClearCustomLabels();
        axis->AddCustomLabel(0, FirstLabel);
        // Records every few minutes bring the hours closer than a label is
        // wide, and the labels ran into one another: one that would touch
        // the last label drawn is left out, its tick kept.
        axis->SetLabelsSeparation(HourLabelGap);
        // The labels lie inside the pane, where the lines crossed them ("9:0").
        axis->SetLabelsInFront(true);
        if (const ChartAxis* vert = host->GetVertAxis())
            axis->SetPositionPercent(vert->EndPosition());
        host->SetHorizAxis(axis);
        FHorizAxis = axis;
    }
    // Makes the plots and recalculates, with the axis already there.
    THouseIndicator::Initialize();
    if (ChartAxis* axis = FHorizAxis.data()) {
        for (const QString& name : PlotNames) {
            TPlotItem* plot = PlotList() ? PlotList()->Find(name) : nullptr;
            if (plot && plot->ChartSeries())
                plot->ChartSeries()->SetHorizAxis(axis);
        }
        if (FKind.HideInstitutions)
            if (TPlotItem* plot = PlotList() ? PlotList()->Find(LineName(1)) : nullptr)
                if (plot->ChartSeries())
                    plot->ChartSeries()->SetActive(false);
    }
}

void TTraderIntraday::Reset()
{
    QString key;
    if (TQuoteGroup* group = QuoteValue() ? QuoteValue()->Group() : nullptr) {
        if (FKind.Composite && (FKind.KeyWithoutCode || !group->Code().isEmpty()))
            key = cmEnIndexKeyEx(CompositeKey, 0, 0);
        else if (!FKind.Composite && !group->Code().isEmpty())
            key = cmEnIndexKeyEx(group->Market() + QStringLiteral("..") + group->Code(), 0, 0);
    }
    SetExecuteKey(key);
    if (ChartAxis* axis = FHorizAxis.data()) {
        axis->SetMinMax(0, 800);
        axis->ClearCustomLabels();
        axis->AddCustomLabel(0, FirstLabel);
    }
    THouseIndicator::Reset();
}

void TTraderIntraday::ReExecute()
{
    // The lists are asked for (and their data keys recorded) before the
    // records run: a store the host has not filled yet is filled on request.
    if (!ExecuteKey().isEmpty())
        for (const char16_t* field : Fields)
            GetList(ExecuteKey(), QString::fromUtf16(field));
    // One look-up of the store and its lists for the whole pass: nothing
    // changes them meanwhile.
    struct TPass {
        TTraderIntraday& Func;
        ~TPass() { Func.FPass = {}; }
    } pass{*this};
    TPassLookup lookup;
    lookup.Active = true;
    lookup.Store = NetStore();
    ReadLists(lookup.Lists, lookup.ListMissing, lookup.Scale);
    for (size_t p = 0; p < lookup.Plots.size(); ++p)
        lookup.Plots[p] = PlotList() ? PlotList()->Find(PlotNames[p]) : nullptr;
    lookup.Keyed = QuoteValue() && !ExecuteKey().isEmpty();
    FPass = lookup;
    THouseIndicator::ReExecute();
}

void TTraderIntraday::ReadLists(std::array<TValueList*, 3>& Lists, bool& Missing, double& Multiplier) const
{
    for (int w = 0; w < 3; ++w)
        Lists[size_t(w)] = List(w);
    Missing = std::find(Lists.begin(), Lists.end(), nullptr) != Lists.end();
    Multiplier = Scale();
}

TQuoteValue* TTraderIntraday::NetStore() const
{
    if (FPass.Store)
        return FPass.Store;
    QString key;
    int period = 0, step = 0;
    if (!Quote() || !cmDeIndexKeyEx(ExecuteKey(), key, period, step))
        return nullptr;
    return Quote()->Find(key, period, step);
}

TValueList* TTraderIntraday::FindList(int Which) const
{
    static const QString names[] = {QString::fromUtf16(Fields[0]), QString::fromUtf16(Fields[1]),
                                    QString::fromUtf16(Fields[2])};
    TQuoteValue* store = NetStore();
    return store ? store->Find(names[Which]) : nullptr;
}

double TTraderIntraday::Scale() const
{
    const int multiplier = SetupItem() ? SetupItem()->Multiplier() : 0;
    return multiplier > 0 ? double(multiplier) : 1.0;
}

// Inline in Execute, its only caller: it runs on every record.
inline void TTraderIntraday::HourLabels(int Index)
{
    ChartAxis* axis = FHorizAxis.data();
    if (!axis)
        return;
    TState& s = *FState;
    if (Index == 0 || int(axis->CustomLabels().size()) > s.Labels) [[unlikely]]
        RestartLabels(*axis, Index, s.Labels);
    const TQuoteValue* store = FPass.Store ? FPass.Store : NetStore();
    if (store && Index < store->Time().size()) {
        const QString& time = store->Time().at(Index);
        // Each time text lies in a block of its own: a full pass reads the
        // next record's next, so it is fetched while this one is worked on.
        if (Index + 1 < store->Time().size())
            __builtin_prefetch(store->Time()[Index + 1].constData());
        const int hour = HourOf(time);
        if (FKind.EveryHour ? hour != s.Hour : hour > s.Hour) [[unlikely]] {
            s.Hour = hour;
            AddHourLabel(*axis, FKind.EveryHour ? Index + 1 : Index, time);
        }
    }
    s.Labels = int(axis->CustomLabels().size());
}

void TTraderIntraday::Execute(int Index)
{
    THouseIndicator::Execute(Index);
    ChartAxis* axis = FHorizAxis.data();
    if (axis && !FKind.KeepAxis && (axis->Minimum() != 0 || axis->Maximum() != 800))
        axis->SetMinMax(0, 800);
    // A full pass found the key, the lists and the multiplier when it began.
    const bool pass = FPass.Active;
    if (pass ? !FPass.Keyed : (!QuoteValue() || ExecuteKey().isEmpty())) {
        if (FKind.Composite)
            SetError(true);
        return;
    }
    // The record's placeholder point, as a full recalculation gives it: the
    // chart executes a new record without adding one.
    if (ChartSeries* host = ParentSeries(); host && host->Count() <= Index)
        host->AddXY(Index, 0.0);
    HourLabels(Index);
    TNet net;
    std::array<TValueList*, 3>& lists = net.Lists;
    bool missing = false;
    if (pass) {
        lists = FPass.Lists;
        net.Scale = FPass.Scale;
        missing = FPass.ListMissing;
    } else {
        ReadLists(lists, missing, net.Scale);
    }
    if (FKind.Composite && missing)
        SetError(true);
    if (FKind.RawLines) {
        std::optional<double>* values[3] = {&net.F, &net.I, &net.P};
        for (int w = 0; w < 3; ++w) {
            TValueList* list = lists[size_t(w)];
            const int x = list ? std::min(Index, list->Count() - 1) : -1;
            if (x < 0)
                continue;
            const double value = list->GetValue(x) * net.Scale;
            *values[w] = value;
            PlotLine(w, value, x);
        }
    }
    Calc(net);
}

void TTraderIntraday::RestartLabels(ChartAxis& Axis, int Index, int Labels)
{
    if (Index == 0) {
        Axis.ClearCustomLabels();
        Axis.AddCustomLabel(0, FirstLabel);
        return;
    }
    // An earlier pass of this record labelled it: decide again.
    std::vector<ChartAxis::CustomLabel> kept(Axis.CustomLabels().begin(), Axis.CustomLabels().begin() + Labels);
    Axis.ClearCustomLabels();
    for (const ChartAxis::CustomLabel& label : kept)
        Axis.AddCustomLabel(label.Value, label.Text);
}

void TTraderIntraday::AddHourLabel(ChartAxis& Axis, int At, const QString& Time)
{
    Axis.AddCustomLabel(At, Time.left(2) + u':' + Time.mid(2, 2));
}

int TTraderIntraday::HourOf(const QString& Time)
{
    // Two digits, as the records carry them, read in line; anything else as toInt reads it.
    const auto digit = [&](int k) { return Time[k] >= u'0' && Time[k] <= u'9'; };
    if (Time.size() >= 2 && digit(0) && digit(1)) [[likely]]
        return (Time[0].unicode() - '0') * 10 + (Time[1].unicode() - '0');
    return HourByToInt(Time);
}

int TTraderIntraday::HourByToInt(const QString& Time)
{
    bool ok = false;
    const int hour = QStringView(Time).left(2).toInt(&ok);
    return ok ? hour : 0;
}

int TTraderIntraday::ReadCycle(int Default)
{
    static const QString name = QStringLiteral("주기");
    const int value = GetVarToInt(name, Default);
    if (FPass.Active) {
        FPass.CycleRead = true;
        FPass.CycleDefault = Default;
        FPass.Cycle = value;
    }
    return value;
}

bool TTraderIntraday::LastRecord() const
{
    const TQuoteValue* store = NetStore();
    return store && Index() >= store->Count() - 1;
}

QStringList TTraderIntraday::Drawing() const
{
    QStringList out;
    if (const ChartAxis* axis = FHorizAxis.data()) {
        out << QStringLiteral("axis %1 .. %2").arg(axis->Minimum()).arg(axis->Maximum());
        for (const ChartAxis::CustomLabel& label : axis->CustomLabels())
            out << QStringLiteral("label %1 %2").arg(label.Value).arg(label.Text);
    }
    return out;
}

}  // namespace kivo
