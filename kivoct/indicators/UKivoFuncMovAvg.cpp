/*
 * Plots a moving average of the closes, marks the bars where price and average change sides,
 * frames the bars the average rests on, and writes the price levels at which it would turn. Reset
 * reads the setup into fields and names the plots; Execute then runs bar by bar and, on the newest
 * bar, computes the levels and places the box. Draw and DrawReverse write out the levels Execute
 * left behind. The marks depend on the bar before through FMarks, so bars must be calculated in
 * ascending order after a Reset.
 */
#include "kivoct/indicators/UKivoFuncMovAvg.h"

#include "kivoct/chart/UKivoLevelLabels.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/util/UCommSrc.h"
#include "kivoct/tools/UKivoAnnotationTool.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/series/UKivoLineSeries.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncLabels.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>

#include <algorithm>

namespace kivo {

namespace {

const TFunctionClass RegisteredMovAvg = RegisterFunctionClass<TMovAvgFunction>(QStringLiteral("TMovAvgFunction"));

constexpr TColor Black = 0;
// Stands for a colour not set: Reset writes its own COLOR_INVERT only where the plot still holds
// this value.
constexpr TColor NoColour = 0x1FFFFFFF;
constexpr TColor CVUp = 0x000A0AFF;
constexpr TColor CVDown = 0x00FF0101;

QString MovAvgNumber(double Value, int Decimals)
{
    return QString::fromLatin1(UCommSrc::cmFloatToStrEx(Value, Decimals));
}

// "%.*n(%.*n)"
QString Pair(double Value, double Diff, int Decimals)
{
    return MovAvgNumber(Value, Decimals) + u'(' + MovAvgNumber(Diff, Decimals) + u')';
}

}  // namespace

TMovAvgFunction::TMovAvgFunction(QObject* AOwner) : TInterFunction(AOwner)
{
    FBox = new ChartShapeSeries(this);
    FBox->SetActive(false);
    FBoxLabel = new TAnnotationExTool(this);
}

// The label and the box are created in the constructor and deleted here, so other code must not
// keep these pointers beyond the function's life.
TMovAvgFunction::~TMovAvgFunction()
{
    delete FBoxLabel;
    FBoxLabel = nullptr;
    delete FBox;
    FBox = nullptr;
}

void TMovAvgFunction::RegClass(TSetupChartItem* Item)
{
    TInterFunction::RegClass(Item);
    Item->SetSection(QStringLiteral("가격 지표"));
    Item->SetStrategy(QStringLiteral("MA"));
    Item->SetChartType(ctChart);
    Item->SetBandType(csCandle);
    Item->SetFuncClass(RegisteredMovAvg);
    // The order counts: DrawBox and DrawBoxGap test the mode by number, 0 for no box, 1 and 2 for
    // a box, 3 for a level line.
    Item->AddMode(QStringLiteral("박스 표시없음"), QString());
    Item->AddMode(QStringLiteral("박스1        "), QString());
    Item->AddMode(QStringLiteral("박스2        "), QString());
    Item->AddMode(QStringLiteral("박스선       "), QString());
}

void TMovAvgFunction::RegSetup(TSetupChartItem* Item)
{
    TInterFunction::RegSetup(Item);
    // Reset fetches the three plots by position (0, 1, 2) and renames them with the period, so
    // their order here must stay.
    Item->AddPlot(QStringLiteral("MA1"), QStringLiteral("LINE"), 1)->SetLegendType(ltTitle);
    Item->AddPlot(QStringLiteral("MA2"), QStringLiteral("LINE"), 1)->SetLegendType(TLegendType());
    Item->AddPlot(QStringLiteral("TP"), QStringLiteral("SELLBUY"), 1)->SetLegendType(TLegendType());
    Item->AddBase(QStringLiteral("MA"), 0, 0, 2, 0, false);
    Item->AddVar(QStringLiteral("PERIOD"), 5);
    Item->AddVar(QStringLiteral("TC"), false);
    Item->AddVar(QStringLiteral("GD"), false);
    Item->AddVar(QStringLiteral("UD"), false);
    Item->AddVar(QStringLiteral("BX_WIDTH"), 2);
    Item->AddVar(QStringLiteral("UD_BLINK"), 0);
    Item->AddVar(QStringLiteral("CV_BLINK"), 0);
    // For TP_CHECK and BC_CHECK, 1 places marks on both sides, 2 only buys, 3 only sells, and 0
    // none.
    Item->AddVar(QStringLiteral("TP_CHECK"), 0);
    Item->AddVar(QStringLiteral("BC_CHECK"), 0);
}

// Prepares the box and its label once. Without a parent series or chart both are still styled but
// stay unattached, which DrawBoxGap allows for.
void TMovAvgFunction::Initialize()
{
    ChartSeries* series = ParentSeries();
    FBox->SetOwnerItem(this);
    if (series && series->ParentChart()) {
        FBox->SetParentChart(series->ParentChart());
        FBox->SetVertAxis(series->GetVertAxis());
    }
    FBox->Pen().Width = 2;
    FBox->SetStyle(ChartShapeStyle::Rectangle);
    FBox->SetTransparent(true);
    // DrawBox can therefore give the corners as bar positions and prices instead of pixels.
    FBox->SetXYStyle(ChartShapeXYStyle::AxisValues);
    if (series && series->ParentChart()) {
        ChartWidget* chart = series->ParentChart();
        FBoxLabel->SetParentChart(chart);
        FBoxLabel->Shape().Font() = chart->Font();
    }
    FBoxLabel->SetCursor(-21);
    FBoxLabel->SetActive(true);
    FBoxLabel->SetAutoSize(true);
    FBoxLabel->SetClipText(true);
    FBoxLabel->Shape().Margins() = ChartMargins{};
    FBoxLabel->Shape().SetShadowSize(0);
    FBoxLabel->Shape().Pen().Visible = false;
    FBoxLabel->Shape().SetTransparent(true);
    // Placed by DrawBoxGap once there is a box.
    FBoxLabel->SetActive(false);
    TInterFunction::Initialize();
}

// Gives 0 decimals while there is no quote value or it has no group.
int TMovAvgFunction::Decimals() const
{
    return QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->Float() : 0;
}

// Takes over the setup and returns the marks' state to its start. The names come first, because
// the colours and blink settings below are stored and looked up under them.
void TMovAvgFunction::Reset()
{
    TSetupChartItem* item = SetupItem();
    TSetupChartPlots* plots = item ? item->Plots() : nullptr;
    const int mode = item ? item->Mode() : 0;
    const int period = GetVarToInt(QStringLiteral("PERIOD"), 0);

    *FMarks = TMarkState{};
    FStrPeriod = QString::number(period);
    if (plots && plots->Find(u"TP"))
        plots->SetPlotVar(u"TP", u"LABEL_VISIBLE", TSetupValue(true));
    // With period 20 the names are "MA_20" and "MA_19", or "□MA_20" for the first when a box mode
    // is on.
    FPlot1 = (mode != 0 ? QStringLiteral("□MA_") : QStringLiteral("MA_")) + FStrPeriod;
    FPlot2 = QStringLiteral("MA_") + QString::number(period - 1);

    TPlotList* list = PlotList();
    if (TPlotItem* p0 = list ? list->GetItem(0) : nullptr) {
        p0->SetSeriesName(QStringLiteral("LINEEX"));
        p0->SetChartName(FPlot1);
    }
    if (TPlotItem* p1 = list ? list->GetItem(1) : nullptr) {
        p1->SetChartName(FPlot2);
        // The second average is hidden, though Execute goes on plotting its values.
        if (p1->ChartSeries())
            p1->ChartSeries()->SetActive(false);
    }
    TPlotItem* p2 = list ? list->GetItem(2) : nullptr;
    if (p2)
        p2->SetChartName(FStrPeriod);

    FBox->Pen().Width = GetVarToInt(QStringLiteral("BX_WIDTH"), 2);

    if (plots) {
        FUpColor = TColor(plots->GetPlotVarInt(FPlot1, u"COLOR_UP"));
        FDownColor = TColor(plots->GetPlotVarInt(FPlot1, u"COLOR_DOWN"));
        FCenterColor = TColor(plots->GetPlotVarInt(FPlot1, u"COLOR_CENTER"));
    }
    if (p2) {
        // The marks take the line's up and down colours, both in the series and in the stored
        // settings of their plot.
        if (auto* marks = dynamic_cast<TMarkSeries*>(p2->ChartSeries())) {
            marks->SetBuyColor(FUpColor);
            marks->SetSellColor(FDownColor);
        }
    }
    if (plots) {
        plots->SetPlotVar(FStrPeriod, u"COLOR_UP", TSetupValue(int(FUpColor)));
        plots->SetPlotVar(FStrPeriod, u"COLOR_DOWN", TSetupValue(int(FDownColor)));
    }

    FTPCheck = GetVarToInt(QStringLiteral("TP_CHECK"), 0);
    FBCCheck = GetVarToInt(QStringLiteral("BC_CHECK"), 0);

    // Drops a pending recolouring without writing colours back; the saved position belongs to the
    // calculation before this Reset.
    FCVChecked = false;
    // Values 1 and 2 blink on the up or the down colour and switch UD on, since without it Execute
    // plots the line without direction colours. Higher values start from a fixed target, which
    // MaCVColor replaces at 3 when the direction changes.
    FBlink = GetVarToInt(QStringLiteral("UD_BLINK"), 0);
    if (plots) {
        plots->SetPlotVar(FPlot1, u"BLINK", TSetupValue(true));
        TColor target = NoColour, invert = NoColour;
        if (FBlink <= 0) {
            plots->SetPlotVar(FPlot1, u"BLINK", TSetupValue(false));
        } else if (FBlink == 1) {
            target = FUpColor;
            SetBlnToVar(QStringLiteral("UD"), true);
            invert = 0x00FFB9FF;
        } else if (FBlink == 2) {
            target = FDownColor;
            SetBlnToVar(QStringLiteral("UD"), true);
            invert = 0x00FFFF00;
        } else {
            target = 0x000A0AFF;
            invert = 0x00FFC8FF;
        }
        if (FBlink >= 1) {
            plots->SetPlotVar(FPlot1, u"COLOR_TARGET", TSetupValue(int(target)));
            // An invert colour already chosen is kept; the default fills in only where none is
            // set.
            if (TColor(plots->GetPlotVarInt(FPlot1, u"COLOR_INVERT")) == NoColour)
                plots->SetPlotVar(FPlot1, u"COLOR_INVERT", TSetupValue(int(invert)));
        }
    }
    FPeriod = GetVarToInt(QStringLiteral("PERIOD"), 1);
    // Read after the blink branches, which may have just switched UD on.
    FUD = GetVarToBln(QStringLiteral("UD"), false);
    // The month family feeds the monthly level of daily charts from the first display on.
    if (GetPeriod() == 1)
        SetUseMon(true);
    TInterFunction::Reset();
}

// Calculates one bar and may run again for the same bar on each tick. It commits the state of the
// bar before, replaces this bar's marks, plots both averages and, on the newest bar, refreshes
// levels and box.
void TMovAvgFunction::Execute(int iIndex)
{
    TInterFunction::Execute(iIndex);
    if (!QuoteValue() || !C() || !O())
        return;
    // Read once per Reset: the setup changes only through a Reset.
    const int p = FPeriod;
    // With period 5 the first bar plotted is 5: bars 0 to 5 hold just enough closes for its
    // average and for that of bar 4, which the direction needs.
    if (iIndex < p)
        return;
    TMarkState& st = *FMarks;
    // Every pass starts from the state after the bar before, so the commits of
    // a new bar run on every pass of it.
    if (st.OldColor1 != FCenterColor)
        st.OldColor2 = st.OldColor1;
    // The fields ending in _2 hold the side a bar found, 1 for sell and 2 for buy; the others hold
    // the last side committed. A 0 means the bar found no side, and the older one stays in force.
    if (st.TPSB1_2 > 0)
        st.TPSB1 = st.TPSB1_2;
    if (st.TPSB2_2 > 0)
        st.TPSB2 = st.TPSB2_2;
    // The four recoloured points get their own colours back before a new bar moves the end of the
    // line.
    if (IsAdd() && FCVChecked)
        MaCVReset();

    TValueList* c = C();
    TValueList* o = O();
    const double ma = Ma(c, p);
    const int d = MaUpDown(c, iIndex, p);
    const TColor colour = d == -1 ? FDownColor : (d == 1 ? FUpColor : FCenterColor);
    st.OldColor1 = colour;
    const double close = c->GetValue(iIndex);
    const double open = o->GetValue(iIndex);

    // A repeat first takes away what an earlier pass of the bar placed, so a
    // side that changed between ticks leaves no mark a full recalculation would not.
    NotSellBuy(QStringLiteral("TP"), -1);
    NotSellBuy(QStringLiteral("BC"), -1);

    st.TPSB1_2 = 0;
    // A sell needs a falling average above the close, a buy a rising one below it, and the side
    // must differ from the last committed one, so marks of this kind alternate. The side is
    // recorded even when TP_CHECK suppresses its mark, so the setting does not shift later ones.
    if (colour == FDownColor && ma > close && st.TPSB1 != 1) {
        st.TPSB1_2 = 1;
        if (FTPCheck == 1 || FTPCheck == 3)
            Sell(QStringLiteral("TP"), 0, FStrPeriod);
    } else if (colour == FUpColor && ma < close && st.TPSB1 != 2) {
        st.TPSB1_2 = 2;
        if (FTPCheck == 1 || FTPCheck == 2)
            Buy(QStringLiteral("TP"), 0, FStrPeriod);
    }

    st.TPSB2_2 = 0;
    // A point one third of the way from open to close. With open 100 and close 130 it is 110, so
    // an average of 108 gives a buy: more than two thirds of the rising body lies above the
    // average. A falling body is judged the same way from its open down.
    const double x = open + (close - open) / 3;
    if (x < ma && st.TPSB2 != 1 && close < open) {
        st.TPSB2_2 = 1;
        if (FBCCheck == 1 || FBCCheck == 3)
            Sell(QStringLiteral("BC"), 1, FStrPeriod);
    } else if (x > ma && st.TPSB2 != 2 && close > open) {
        st.TPSB2_2 = 2;
        if (FBCCheck == 1 || FBCCheck == 2)
            Buy(QStringLiteral("BC"), 1, FStrPeriod);
    }

    // On a further tick the saved colours go back before the line is plotted, because the
    // direction may have changed; the recolouring below is then decided afresh.
    if (FCVChecked)
        MaCVReset();
    if (FUD)
        PlotEx(ma, FPlot1, colour);
    else
        Plot(ma, FPlot1, -1);
    // OldColor2 is the last colour other than the centre one among the bars before, so a rise, a
    // flat bar and another rise do not count as a change. This follows the plotting, so that
    // MaCVColor saves the colour just plotted.
    if (FBlink == 3 && IsLast() && colour != FCenterColor && colour != st.OldColor2)
        MaCVColor(colour);
    Plot(Ma(c, p - 1), FPlot2, -1);

    // Levels and box describe the end of the list, so a full recalculation works them out once, on
    // its newest bar.
    if (o->Count() == iIndex + 1) {
        CalcTurnCross(iIndex, p);
        CalcGoldCross(iIndex, p);
        CalcOtherCross(iIndex);
        DrawBox();
    }
}

// Recolours the four newest points of the line to show a change of direction and saves their
// colours for MaCVReset. A line of fewer than five points is left alone.
void TMovAvgFunction::MaCVColor(TColor AColor)
{
    TPlotItem* plot = PlotList() ? PlotList()->Find(FPlot1) : nullptr;
    ChartSeries* series = plot ? plot->ChartSeries() : nullptr;
    if (!series)
        return;
    const int n = series->Count() - 1;
    if (n <= 3)
        return;
    const TColor recolour = AColor == FUpColor ? CVUp : CVDown;
    // The position is kept with the colours because the series may have grown by the time they are
    // put back.
    FCVPos = n;
    for (int k = 0; k < 4; ++k) {
        FCVColor[size_t(k)] = series->ValueColor(n - k);
        series->SetValueColor(n - k, recolour);
    }
    FCVChecked = true;
    if (auto* line = dynamic_cast<TLineExSeries*>(series)) {
        line->SetTargetColor(recolour);
        line->SetInvertColor(recolour == CVUp ? TColor(0x00FFC8FF) : TColor(0x00FFFF80));
    }
}

// Undoes MaCVColor. Positions outside the series are skipped, as it may have become shorter, and
// the flag is cleared even when the series is gone.
void TMovAvgFunction::MaCVReset()
{
    if (!FCVChecked)
        return;
    TPlotItem* plot = PlotList() ? PlotList()->Find(FPlot1) : nullptr;
    ChartSeries* series = plot ? plot->ChartSeries() : nullptr;
    if (series)
        for (int k = 0; k < 4; ++k)
            if (FCVPos - k >= 0 && FCVPos - k < series->Count())
                series->SetValueColor(FCVPos - k, FCVColor[size_t(k)]);
    FCVChecked = false;
}

// Finds the close at which the TP side of Execute would change. The newest of the last eight
// finished bars that shows a side decides it: 1 for a rising average below its close, 2 for a
// falling one above it. If none does, 1 stands.
void TMovAvgFunction::CalcTurnCross(int Index, int P)
{
    TValueList* c = C();
    const int n = c->Count() - 1;
    // One rule for a full recalculation and a tick: the live bar is left out.
    const int i0 = 1;
    int t = 1;
    for (int i = i0; i <= 8; ++i) {
        const double a = Ma(c, n - i, P);
        const double b = Ma(c, n - i - 1, P);
        const double x = c->GetValue(n - i);
        if (a > b && a < x) {
            t = 1;
            break;
        }
        if (a < b && a > x) {
            t = 2;
            break;
        }
    }
    // The live average is flat when the live close equals drop, the close leaving the window, and
    // meets the live close when that equals cross. With P = 3 and finished closes 10, 12 and 14,
    // drop is 10 and cross is 13: a live close of 10 gives 12, the same average as before, and a
    // close of 13 gives 13.
    const double drop = c->GetValue(n - i0 - P + 1);
    const double cross = Ma(c, n - i0, P - 1);
    // A change of side needs both conditions, so from side 1 the close must fall below the lower
    // level (10 in the example), and from side 2 rise above the higher one (13).
    FTC1 = t == 1 ? std::min(drop, cross) : std::max(drop, cross);
    // Level less close, so a negative difference tells how far the price would have to fall.
    FTC1Diff = FTC1 - c->GetValue(Index);
    // The close that leaves the window one bar later, which makes it the flat level of the next
    // bar.
    FTC2 = c->GetValue(n - i0 - P + 2);
    FTC2Diff = FTC2 - c->GetValue(Index);
    FMarks->PreUpDown = FMarks->CurUpDown;
    FMarks->CurUpDown = t;
    FTC1Color = t == 1 ? clBlue : clRed;
    // Black when level and close meet: a colour kept from an earlier
    // calculation would differ between a tick and a full recalculation.
    FTC2Color = FTC2Diff > 0 ? clRed : (FTC2Diff < 0 ? clBlue : Black);
}

// The close at which the live close equals its own average of P bars, whichever side is in force.
// It is the mean of the P - 1 closes before: 12 and 14 give 13 for P = 3.
void TMovAvgFunction::CalcGoldCross(int Index, int P)
{
    TValueList* c = C();
    const int n = c->Count() - 1;
    FGC = Ma(c, n - 1, P - 1);
    FGCDiff = FGC - c->GetValue(Index);
}

// The same two levels as in CalcTurnCross for a six-month average, on daily charts only. With
// fewer than ten monthly bars it returns early and leaves the fields as they were.
void TMovAvgFunction::CalcOtherCross(int Index)
{
    // Reset switched the month family on for daily charts.
    if (GetPeriod() != 1 || !MonC())
        return;
    TValueList* mc = MonC();
    TValueList* c = C();
    const int m = mc->Count() - 1;
    if (m <= 8)
        return;
    int t = 1;
    for (int i = 1; i <= 8; ++i) {
        const double a = Ma(mc, m - i, 6);
        const double b = Ma(mc, m - i - 1, 6);
        const double x = c->GetValue(Index - i);
        if (a > b && a < x) {
            t = 1;
            break;
        }
        if (a < b && a > x) {
            t = 2;
            break;
        }
    }
    // Index m - 6 is the monthly close that leaves the six-month window with the live month.
    const double drop = mc->GetValue(m - 6);
    const double cross = Ma(mc, m - 1, 5);
    FDMTC1 = t == 1 ? std::min(drop, cross) : std::max(drop, cross);
    FDMTCDiff1 = FDMTC1 - c->GetValue(Index);
    FDM1Color = t == 1 ? clBlue : clRed;
}

// Moves the box so that it ends period - 1 bars after XValue: 40 with period 5 gives 44. An end at
// or past the last close, or before bar 0, becomes 0, which makes DrawBox follow the newest bar.
void TMovAvgFunction::MoveBox(int XValue)
{
    const int period = GetVarToInt(QStringLiteral("PERIOD"), 0);
    FBoxPos = XValue + period - 1;
    const int closes = C() ? C()->Count() : 0;
    if (FBoxPos + 1 >= closes || FBoxPos < 0)
        FBoxPos = 0;
    DrawBox();
}

// Frames the bars from the close that last left the average's window up to the end bar, as a box
// or as a level line by the mode, then has the gap label placed. A list too short for this leaves
// the box untouched.
void TMovAvgFunction::DrawBox()
{
    TValueList* c = C();
    if (!c || !H() || !L())
        return;
    // One bar more than the period: with period 5 and end bar 44 the box starts at bar 39, whose
    // close decides whether the average of bar 44 rose or fell against bar 43.
    const int p1 = GetVarToInt(QStringLiteral("PERIOD"), 0) + 1;
    TBaseItem* base = BaseList() ? BaseList()->Find(QStringLiteral("MA")) : nullptr;
    const int pos = FBoxPos - p1 >= 1 ? FBoxPos : c->Count() - 1;
    const int first_bar = pos - p1 + 1;
    if (first_bar < 0)
        return;
    const double first = c->GetValue(first_bar);
    const double last = c->GetValue(pos);
    const double second = c->GetValue(first_bar + 1);
    FBoxGap = last - first;

    TColor colour = Black;
    int style = psSolid;
    if (first < last)
        colour = clRed;
    else if (first > last)
        colour = clBlue;
    // The second close leaves the window next. With first 100, second 110 and last 105 the average
    // has just risen, but another close of 105 would lower it, so red turns to a dash-dotted blue;
    // a fall about to end is shown the opposite way.
    if (colour == clRed && last < second) {
        style = psDashDot;
        colour = clBlue;
    } else if (colour == clBlue && last > second) {
        style = psDashDot;
        colour = clRed;
    }
    FBox->Pen().Color = colour;
    FBox->Pen().Style = style;

    const int mode = SetupItem() ? SetupItem()->Mode() : 0;
    double top = first, bottom = last;
    // Mode 2 spans the first and last close; the others span the highest high and lowest low of
    // the bars. Mode 3 needs the corners too, since DrawBoxGap places its label by them.
    if (mode != 2) {
        top = H()->GetValue(first_bar);
        bottom = L()->GetValue(first_bar);
        for (int k = first_bar + 1; k <= pos; ++k) {
            top = std::max(top, H()->GetValue(k));
            bottom = std::min(bottom, L()->GetValue(k));
        }
    }
    // About half a bar is added at each end, so that the outer candles stand inside the box.
    FBox->SetX0(first_bar - 0.5);
    FBox->SetX1(pos + 0.55);
    FBox->SetY0(top);
    FBox->SetY1(bottom);

    TColorLineToolEx* line = base ? base->Base() : nullptr;
    if (mode == 1 || mode == 2) {
        FBox->SetActive(true);
        if (line)
            line->SetActive(false);
    } else if (mode == 3) {
        FBox->SetActive(false);
        if (base) {
            base->SetValue(first);
            base->SetColor(colour);
            base->SetStyle(style);
        }
        if (line) {
            line->Color = colour;
            line->Pen().Color = colour;
            line->Pen().Style = style;
            line->Text = u'[' + QString::number(p1 - 1) + QStringLiteral("] ") +
                         QString::fromLatin1(UCommSrc::cmFloatToStrEx(first, 2)) + u'(' +
                         QString::fromLatin1(UCommSrc::cmFloatToStrEx(c->GetValue(Index()) - first, 2)) + u')';
            line->TextVisible = true;
            line->SetActive(true);
        }
    } else {
        FBox->SetActive(false);
        if (line)
            line->SetActive(false);
    }
    DrawBoxGap();
}

// Writes the gap left of the box and above it. For a box at left 300 and top 120 and a text 40
// wide and 15 high, the label goes to 260, 103.
void TMovAvgFunction::DrawBoxGap()
{
    const int mode = SetupItem() ? SetupItem()->Mode() : 0;
    if (mode == 0) {
        FBoxLabel->SetActive(false);
        return;
    }
    const QString text = MovAvgNumber(FBoxGap, Decimals()) + u' ';
    FBoxLabel->SetText(text);
    const QRect box = FBox->ParentChart() ? FBox->AdjustedRectangle() : QRect();
    const QFontMetrics metrics(FBoxLabel->Shape().Font().Font);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    FBoxLabel->Shape().SetLeft(box.left() - width);
    FBoxLabel->Shape().SetTop(box.top() - 2 - height);
    FBoxLabel->Shape().Font().Color = FBoxGap > 0 ? clRed : (FBoxGap == 0 ? Black : clBlue);
    FBoxLabel->SetActive(true);
}

// Gives the corner rows in a fixed order that Draw matches with its colours by position. The list
// is empty while TC is off.
QStringList TMovAvgFunction::LevelTexts() const
{
    QStringList lines;
    auto* self = const_cast<TMovAvgFunction*>(this);
    if (!QuoteValue() || !self->GetVarToBln(QStringLiteral("TC"), false))
        return lines;
    const int dec = Decimals();
    lines << QStringLiteral("추세선 ") + Pair(FTC1, FTC1Diff, dec);
    QString prefix;
    switch (GetPeriod()) {
    case 1: prefix = QStringLiteral("오후장 "); break;
    case 2: prefix = QStringLiteral("주    말 "); break;
    case 3: prefix = QStringLiteral("월    말 "); break;
    case 4: prefix = QStringLiteral("년    말 "); break;
    case 5: prefix = QStringLiteral("분후반 "); break;
    case 6: prefix = QStringLiteral("틱후반 "); break;
    default: break;
    }
    lines << prefix + Pair(FTC2, FTC2Diff, dec);
    if (GetPeriod() == 1)
        lines << QStringLiteral("월TC(6)") + Pair(FDMTC1, FDMTCDiff1, dec);
    return lines;
}

QStringList TMovAvgFunction::CornerRows() const
{
    return ParentSeries() && ParentSeries()->ParentChart() ? LevelTexts() : QStringList();
}

// Counts the rows without building their texts. It must agree with CornerRows, so a row added to
// LevelTexts has to be counted here as well.
int TMovAvgFunction::CornerRowCount() const
{
    auto* self = const_cast<TMovAvgFunction*>(this);
    if (!ParentSeries() || !ParentSeries()->ParentChart() || !QuoteValue() ||
        !self->GetVarToBln(QStringLiteral("TC"), false))
        return 0;
    // The turn, the second level and, on daily charts, the month's (LevelTexts).
    return GetPeriod() == 1 ? 3 : 2;
}

QString TMovAvgFunction::GoldCrossText() const
{
    auto* self = const_cast<TMovAvgFunction*>(this);
    if (!QuoteValue() || !self->GetVarToBln(QStringLiteral("GD"), false))
        return QString();
    return Pair(FGC, FGCDiff, Decimals()) + u' ';
}

// Writes the level rows at the top right corner and moves RightTop past those that found room, so
// that later texts start below them.
void TMovAvgFunction::Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                           QPoint& RightTop, QPoint& RightBottom)
{
    TInterFunction::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    const QStringList lines = LevelTexts();
    ChartWidget* chart = ParentSeries() ? ParentSeries()->ParentChart() : nullptr;
    if (lines.isEmpty() || !chart || !chart->Canvas())
        return;
    // The rows join the pane's other texts: written at the corner whatever
    // stood there, they covered the legend's words, "최고가" and the level
    // labels. The corner cursor still moves past them, but past none left
    // out: the direction word went left by a row never written, into the
    // legend.
    const TColor colours[3] = {FTC1Color, FTC2Color, FDM1Color};
    // At most three texts come back from LevelTexts, so the end pointer stays within the three
    // colours. The result is the number of rows written.
    const int rows = TLevelLabels(*this).WriteCorner(lines, std::vector<TColor>(colours, colours + lines.size()),
                                                     chart->Font(), Right, RightTop.y());
    const std::vector<QRect> rects =
        RightAlignedLines(QFontMetrics(chart->Font().Font), lines.mid(0, rows), Right, RightTop.y());
    for (size_t i = 0; i < rects.size(); ++i) {
        RightTop.setY(RightTop.y() + rects[i].height() + (i == 2 ? 3 : 0));
        // RightAlignedLines starts its rows at one common x, so the second row's left edge holds
        // for the whole block; with a single row the corner's x stays.
        if (i == 1)
            RightTop.setX(std::min(RightTop.x(), rects[i].left()));
    }
    // The box is fixed in bars and prices, so its pixels move with the axes and the label has to
    // be placed anew with each drawing.
    DrawBoxGap();
}

// Writes the gold cross level in the line's colour at the bottom right and moves RightBottom left
// by its width, so the next text joins on its left.
void TMovAvgFunction::DrawReverse(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                                  QPoint& RightTop, QPoint& RightBottom)
{
    TInterFunction::DrawReverse(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    const QString text = GoldCrossText();
    ChartWidget* chart = ParentSeries() ? ParentSeries()->ParentChart() : nullptr;
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (text.isEmpty() || !canvas)
        return;
    // The font is put back at the end, as its colour is changed on a canvas that others draw on.
    const ChartFont saved = canvas->Font();
    TPlotItem* plot = PlotList() ? PlotList()->Find(FPlot1) : nullptr;
    const TColor colour = plot && plot->ChartSeries() ? plot->ChartSeries()->SeriesColor() : Black;
    const int width = canvas->TextWidth(text);
    canvas->SetFontColor(colour);
    canvas->TextOut(RightBottom.x() - width, Bottom, text);
    RightBottom.setX(RightBottom.x() - width);
    canvas->SetFont(saved);
}

}  // namespace kivo
