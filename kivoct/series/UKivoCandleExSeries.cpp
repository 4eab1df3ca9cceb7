/*
 * Draws price candles whose width, colour and visibility can change from bar to bar. AddOHLCEx
 * stores a size and an effect code beside the prices; at draw time the mode decides whether a bar
 * appears and whether its size sets the width, BarColor picks the colour, and DrawValue paints it
 * in the current candle style. A timer switches FPhase between 0 and 1 and repaints, which makes
 * bars with a positive effect code flash. FindYMinMax reads the value lists and is separate from
 * drawing.
 */
#include "kivoct/series/UKivoCandleExSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QTimer>

#include <cmath>

namespace kivo {
namespace UKivoCandleExSeries {

namespace {

// A line as the old screen drew it: from (x, y0) towards y1, y1 itself left out.
void ScreenVertLine(ChartCanvas& c, int x, int y0, int y1)
{
    if (y1 > y0) c.VertLine(x, y0, y1 - 1);
    else if (y1 < y0) c.VertLine(x, y0, y1 + 1);
}

}  // namespace

TCandleExSeries::TCandleExSeries(QObject* AOwner) : ChartCandleSeries(AOwner)
{
    FSizeValues = AddValueList(QStringLiteral("Size"));
    FEffectValues = AddValueList(QStringLiteral("Effect"));
    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

TCandleExSeries::~TCandleExSeries()
{
    // The timer is a child of this object and is deleted only in the QObject base destructor, so
    // it is stopped before that.
    FTimer->stop();
}

// Switching off leaves FPhase as it is; BarColor tests FEffect as well, so the effect no longer
// shows. No repaint is requested here.
void TCandleExSeries::SetEffect(bool Value)
{
    FEffect = Value;
    if (Value) FTimer->start();
    else FTimer->stop();
}

void TCandleExSeries::SetEffectTime(int Value)
{
    FEffectTime = Value;
    if (Value == 0) FTimer->stop();
}

void TCandleExSeries::SetEffectKeep(int Value)
{
    FEffectKeep = Value;
    if (Value == 0) FTimer->stop();
}

// Each tick enters the other phase and sets how long that one lasts. With EffectTime 1 and
// EffectKeep 20, the effect is hidden for 100 ms and shown for 2000 ms.
void TCandleExSeries::OnTimer()
{
    if (FEffectKeep == 0 || FEffectTime == 0) {
        FTimer->stop();
        FPhase = 0;
        return;
    }
    if (FPhase == 0) {
        FPhase = 1;
        FTimer->setInterval(FEffectKeep * 100);
    } else {
        FPhase = 0;
        FTimer->setInterval(FEffectTime * 100);
    }
    if (ParentChart()) ParentChart()->Repaint();
}

int TCandleExSeries::AddOHLCEx(double ADate, double AOpen, double AHigh, double ALow, double AClose, double ASize,
                               double AType)
{
    // The drawing order is the plot list's: taking the chart's third place
    // put an overlay meant behind the candles over them.
    XValues().SetDateTime(false);
    // AddXY takes only the x value and the close, so the bar's other values have to be set before
    // it is called.
    HighValues().SetPending(AHigh);
    LowValues().SetPending(ALow);
    OpenValues().SetPending(AOpen);
    FSizeValues->SetPending(ASize);
    FEffectValues->SetPending(AType);
    return AddXY(ADate, AClose, QString(), clDefault);
}

void TCandleExSeries::FindYMinMax(int StartPos, int EndPos, int& iMinPos, int& iMaxPos, double& dMinValue,
                                  double& dMaxValue)
{
    // The member positions describe this range alone and stay -1 when it holds no bars. The
    // caller's values may already come from other series, so they change only when this range goes
    // beyond them.
    FMaxXPos = -1;
    FMinXPos = -1;
    double maxValue = -99999999999999.0, minValue = 99999999999999.0;
    const std::vector<double>& highs = HighValues().Values();
    const std::vector<double>& lows = LowValues().Values();
    const int last = std::min(EndPos, int(highs.size()) - 1);
    const double* hi = highs.data();
    const double* lo = lows.data();
    // A start before the first bar begins at it: nothing is read from outside the lists.
    for (int i = std::max(StartPos, 0); i <= last; ++i) {
        if (hi[i] > maxValue) {
            maxValue = hi[i];
            FMaxXPos = i;
        }
        if (lo[i] < minValue) {
            minValue = lo[i];
            FMinXPos = i;
        }
    }
    if (FMaxXPos >= 0 && maxValue > dMaxValue) {
        dMaxValue = maxValue;
        iMaxPos = FMaxXPos;
    }
    if (FMinXPos >= 0 && minValue < dMinValue) {
        dMinValue = minValue;
        iMinPos = FMinXPos;
    }
}

// A size of 20 at x 50 spans 40 to 60; at 6 pixels a bar that is 120, less 1 gives 119. Size 0
// means the fixed width of 5, and a negative result becomes 1.
int TCandleExSeries::InternalCalcCandleSize(int ValueIndex)
{
    const double size = FSizeValues->Value(ValueIndex);
    int width = 5;
    if (size != 0) {
        const double x = XValues().Value(ValueIndex), h = size / 2;
        width = CalcXPosValue(x + h) - CalcXPosValue(x - h) - 1;
        if (width < 0) width = 1;
    }
    SetCandleWidth(width);
    return width;
}

TColor TCandleExSeries::BarColor(int ValueIndex, bool* Wide) const
{
    TColor base = UpCloseColor(), other = DownCloseColor();
    // The colours are exchanged before the effect is applied, so effect colours do not depend on
    // the axis direction.
    if (GetVertAxis() && GetVertAxis()->Inverted()) std::swap(base, other);
    bool wide = false;
    if (FEffect && FPhase == 1) {
        const long e = std::lrint(FEffectValues->Value(ValueIndex));
        if (e > 0) {
            // Giving both colours the same value makes the candle rule's choice irrelevant. Codes
            // above 2 keep the normal colours and only widen the bar.
            if (e == 1) base = other = FEffectDownColor;
            else if (e == 2) base = other = FEffectUpColor;
            wide = true;
        }
    }
    if (Wide) *Wide = wide;
    return CandleRuleColor(*this, ValueIndex, base, other);
}

void TCandleExSeries::DrawAllValues()
{
    // The Line style joins each bar to the previous point. Forgetting that point around every pass
    // keeps a line from starting at a position left by an earlier one.
    FHaveOldP = false;
    ChartCandleSeries::DrawAllValues();
    FHaveOldP = false;
}

void TCandleExSeries::DrawValue(int ValueIndex)
{
    if (FMode == 2) {
        InternalCalcCandleSize(ValueIndex);
    } else if (FMode == 1) {
        // Returns before any pen or stored colour is changed, so bars other than the last are left
        // untouched.
        if (ValueIndex != Count() - 1) return;
        InternalCalcCandleSize(ValueIndex);
    } else if (FMode > 0) {
        return;
    }
    bool wide = false;
    const TColor colour = BarColor(ValueIndex, &wide);
    Pen().Color = colour;
    HighLowPen().Color = colour;
    SetValueColor(ValueIndex, colour);
    ChartCanvas* c = Canvas();
    if (!c || IsNull(ValueIndex)) return;
    const Item it = CalcItem(ValueIndex);
    switch (CandleStyle()) {
        case ChartCandleStyle::Line: {
            const QPoint p(it.X, it.YClose);
            if (FHaveOldP && ValueIndex != FirstValueIndex()) {
                c->SetPen(Pen());
                c->Line(FOldP.x(), FOldP.y(), p.x(), p.y());
            }
            // Null bars return earlier and leave this point alone, so the line runs straight
            // across a gap.
            FOldP = p;
            FHaveOldP = true;
            return;
        }
        case ChartCandleStyle::Bar: DrawCandle(*c, it, colour); return;
        case ChartCandleStyle::Stick:
        case ChartCandleStyle::OpenClose: break;
    }
    if (CandleStyle() == ChartCandleStyle::Stick && it.YHigh != it.YLow && HighLowPen().Draws()) {
        c->SetPen(HighLowPen());
        // The helper leaves out its end point: with YHigh 80 and YLow 100 the wick runs from 79 to
        // 98.
        ScreenVertLine(*c, it.X, it.YHigh - 1, it.YLow - 1);
    }
    int yOpen = it.YOpen, yClose = it.YClose;
    // Keeps a bar with equal open and close visible. At y 100 for both, the close moves to 99, and
    // top and bottom are both 99: one row, or two when there is no outline.
    if (yOpen == yClose) --yClose;
    int top = std::min(yOpen, yClose);
    const int bottom = std::max(yOpen, yClose) - 1;  // the lower edge is left out
    const bool outlined = Pen().Draws();
    if (!outlined) --top;
    // During the effect the body reaches twice as far on both sides: with Left 3 it starts 6
    // pixels left of X instead of 3.
    const int left = wide ? it.X - 2 * it.Left : it.X - it.Left;
    const int right = wide ? it.X + 2 * it.Right : it.X + it.Right;  // up to x + right + 1, excluded
    const QRect body(QPoint(left, top), QPoint(right, bottom));
    c->FillRect(body, colour);
    if (outlined) {
        c->SetBrushClear(true);
        c->SetPen(Pen());
        c->Rectangle(body);
    }
}

}  // namespace UKivoCandleExSeries
}  // namespace kivo
