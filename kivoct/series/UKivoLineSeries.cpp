/*
 * Blinks a line by rewriting stored point colours during drawing. The timer only flips FBlinkMode
 * and asks for a repaint; DrawAllValues and DrawValue then pass the points to ExchangeColour,
 * which swaps target and invert colour to suit the phase. Points of other colours are left alone.
 */
#include "kivoct/series/UKivoLineSeries.h"

#include "platform/chart/ChartWidget.h"

#include <QTimer>

#include <algorithm>

namespace kivo {

TColor ContrastColor(TColor Color)
{
    const QColor c = ColorToQColor(Color);
    // An invalid colour counts as black and so gives white.
    const int r = c.isValid() ? c.red() : 0, g = c.isValid() ? c.green() : 0, b = c.isValid() ? c.blue() : 0;
    auto flip = [](int v) { return v <= 128 ? 255 : 0; };
    return RGBColor(flip(r), flip(g), flip(b));
}

TLineExSeries::TLineExSeries(QObject* AOwner) : ChartLineSeries(AOwner)
{
    Marks().ShadowSize = 0;
    FTimer = new QTimer(this);
    FTimer->setInterval(3000);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

TLineExSeries::~TLineExSeries()
{
    FTimer->stop();
}

void TLineExSeries::SetBlink(bool Value)
{
    FBlink = Value;
    if (Value) FTimer->start();
    else FTimer->stop();
}

void TLineExSeries::SetTargetColor(TColor Value)
{
    FTargetColor = Value;
    // Filled only while unset, so a colour given to SetInvertColor survives, as does the contrast
    // of an earlier target.
    if (FInvertColor == clNone) FInvertColor = ContrastColor(Value);
}

void TLineExSeries::OnTimer()
{
    if (FTargetColor == clNone) {
        FTimer->stop();
        return;
    }
    FBlinkMode = !FBlinkMode;
    FTimer->setInterval(FBlinkMode ? 1000 : 3000);
    if (FInvertColor == clNone) FInvertColor = ContrastColor(FTargetColor);
    if (ParentChart()) ParentChart()->Repaint();
}

void TLineExSeries::ExchangeColour(int ValueIndex)
{
    if (ValueIndex < 0 || !FBlink || FTargetColor == clNone) return;
    // The stored point colour changes: callers rely on the point keeping it.
    const TColor c = ValueColor(ValueIndex);
    if (FBlinkMode) {
        if (c == FTargetColor) SetValueColor(ValueIndex, FInvertColor);
    } else if (c == FInvertColor) {
        SetValueColor(ValueIndex, FTargetColor);
    }
}

void TLineExSeries::DrawAllValues()
{
    // Exchanged before the line chooses how to draw, so a crowded line
    // drawn in one stroke blinks as well.
    if (FBlink && FTargetColor != clNone && FirstValueIndex() >= 0) {
        // One point more on each side, because the segments to those neighbours reach into view;
        // the clamps keep the range within the stored points.
        const int first = std::max(FirstValueIndex() - 1, 0);
        const int last = std::min(LastValueIndex() + 1, Count() - 1);
        for (int i = first; i <= last; ++i) ExchangeColour(i);
    }
    ChartLineSeries::DrawAllValues();
}

void TLineExSeries::DrawValue(int ValueIndex)
{
    // Harmless after the pass in DrawAllValues: a point already switched for this phase no longer
    // matches and stays as it is.
    ExchangeColour(ValueIndex);
    ChartLineSeries::DrawValue(ValueIndex);
}

void TLineExSeries::DrawMark(int ValueIndex, const QString& Text, ChartMarkPosition& Position)
{
    // Values 5, 5, 7 get marks at the first and third points. The comparison is exact, so the
    // smallest difference brings a mark.
    if (ValueIndex > 0 && YValues().Value(ValueIndex) == YValues().Value(ValueIndex - 1)) return;
    ChartLineSeries::DrawMark(ValueIndex, Text, Position);
}

}  // namespace kivo
