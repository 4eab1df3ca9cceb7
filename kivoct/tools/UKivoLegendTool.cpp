/*
 * Measures a text box on a chart, tests the mouse against it and draws its text lines.
 * GetTextBounds is the centre of it: it turns text, font, pen, margins and position settings into
 * a rectangle, and Bounds and Clicked measure through it anew on each call. Shape, callout and
 * tool each hold their own link to the chart, which the tool's SetParentChart sets together.
 * Setters on the tool end in a repaint, which is skipped while there is no chart.
 */
#include "kivoct/tools/UKivoLegendTool.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// The text as lines: carriage returns dropped, lines split at line feeds.
QStringList TextLines(const QString& text)
{
    // Removing carriage returns first makes "a\r\nb" the two lines "a" and "b". An empty text
    // still gives one empty line.
    QString t = text;
    t.remove(QLatin1Char('\r'));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

// --- TTextShape ---

TTextShape::TTextShape(ChartWidget* AOwner)
{
    SetParentChart(AOwner);
}

void TTextShape::Assign(const TTextShape& Source)
{
    if (&Source == this) return;
    // The chart is read before the base copy and set again after it, so the shape stays on its own
    // chart whatever the base assignment brings over.
    ChartWidget* chart = ParentChart();
    static_cast<ChartShapePosition&>(*this) = Source;
    SetParentChart(chart);
    Cursor = Source.Cursor;
    FAutoSize = Source.FAutoSize;
    FClipText = Source.FClipText;
    FTextAlignment = Source.FTextAlignment;
    Changed();
}

void TTextShape::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    Changed();
}

void TTextShape::SetClipText(bool Value)
{
    if (FClipText == Value) return;
    FClipText = Value;
    Changed();
}

void TTextShape::SetTextAlignment(TTextAlignment Value)
{
    if (FTextAlignment == Value) return;
    FTextAlignment = Value;
    Changed();
}

void TTextShape::DrawText(ChartWidget* Panel, QRect R, int XOffset, int NumLines)
{
    ChartCanvas* c = Panel ? Panel->Canvas() : nullptr;
    if (!c) return;
    // R is taken relative to the chart's top left corner: with bounds starting at (5, 0), an R at
    // (10, 10) is drawn at (15, 10).
    R.translate(Panel->ChartBounds().topLeft());
    if (Visible()) DrawFrame(*c, R);
    // The old clip rectangle is kept so that drawing after this text is not cut to R.
    const QRect savedClip = c->ClipRect();
    if (FClipText) c->ClipRectangle(R);
    c->SetBackTransparent(true);
    const QMargins m = Margins().Calc(R.width(), R.height(), QFontMetrics(Font().Font).height());
    int x = R.left() + m.left();
    ChartTextAlign align = ChartTextAlign::Left;
    if (FTextAlignment == taLeftJustify) {
        // Left-aligned text starts after the frame line, or a thick pen would run through the
        // first letter.
        if (Pen().Visible) x += Pen().Width;
    } else if (FTextAlignment == taRightJustify) {
        x = R.right() - m.right();
        align = ChartTextAlign::Right;
    } else {
        // The middle between the margins: R from 0 to 99 with margins of 4 gives (4 + 95) / 2 + 1
        // = 50.
        x = (R.left() + m.left() + R.right() - m.right()) / 2 + 1;
        align = ChartTextAlign::Center;
    }
    c->SetFont(Font());
    const int h = c->TextHeight();
    QStringList lines = TextLines(Text().isEmpty() ? QStringLiteral(" ") : Text());
    // Both limits are needed, since NumLines comes from the caller and may exceed the lines in the
    // text. With top 10, margin 2 and text height 14, the third line is written at 10 + 2 + 28 =
    // 40.
    for (int i = 0; i < NumLines && i < lines.size(); ++i) c->TextOut(XOffset + x, R.top() + m.top() + i * h, lines[i], align);
    if (FClipText) c->ClipRectangle(savedClip);
}

// --- TAnnotationCallout ---

TAnnotationCallout::TAnnotationCallout()
{
    ArrowPen().Visible = false;
    SetVisible(false);
}

void TAnnotationCallout::SetParentChart(ChartWidget* Chart)
{
    FChart = Chart;
}

void TAnnotationCallout::Assign(const TAnnotationCallout& Source)
{
    if (&Source == this) return;
    ChartWidget* chart = FChart.data();
    static_cast<ChartCallout&>(*this) = Source;
    FChart = chart;
    FZ = Source.FZ;
    Changed();
}

void TAnnotationCallout::Changed()
{
    // FChart is a QPointer and turns null when the chart is destroyed, so a later change is stored
    // without a repaint.
    if (FChart) FChart->Invalidate();
}

void TAnnotationCallout::SetX(int Value)
{
    if (XPosition() == Value) return;
    SetXPosition(Value);
    Changed();
}

void TAnnotationCallout::SetY(int Value)
{
    if (YPosition() == Value) return;
    SetYPosition(Value);
    Changed();
}

void TAnnotationCallout::SetZ(int Value)
{
    if (FZ == Value) return;
    FZ = Value;
    Changed();
}

// A P inside R gives the centre of R, not an edge. For R from (10, 10) to (50, 30), a P at (80,
// 20) gives (50, 20).
QPoint TAnnotationCallout::CloserPoint(const QRect& R, const QPoint& P)
{
    int x, y;
    if (P.x() > R.right()) x = R.right();
    else if (P.x() < R.left()) x = R.left();
    else x = (R.left() + R.right()) / 2;
    if (P.y() > R.bottom()) y = R.bottom();
    else if (P.y() < R.top()) y = R.top();
    else y = (R.top() + R.bottom()) / 2;
    return QPoint(x, y);
}

// --- TTextBoxTool ---

TTextBoxTool::TTextBoxTool(QObject* AOwner) : ChartTool(AOwner) {}

void TTextBoxTool::SetParentChart(ChartWidget* Value)
{
    // The base goes first because the repaint test below reads ParentChart(). A null chart is
    // passed on to shape and callout too, and then nothing is repainted.
    ChartTool::SetParentChart(Value);
    FShape.SetParentChart(Value);
    FCallout.SetParentChart(Value);
    if (ParentChart()) Repaint();
}

void TTextBoxTool::RepaintTool()
{
    // Without a chart there is nothing to repaint: the shape has no chart either.
    if (ParentChart()) Repaint();
}

void TTextBoxTool::SetPosition(TAnnotationPosition Value)
{
    FPosition = Value;
    // GetTextBounds reads FPosition only without a custom position, so the flag must be dropped
    // for the new corner to count. This is also why an unchanged Value is not skipped.
    FShape.SetCustomPosition(false);
    RepaintTool();
}

void TTextBoxTool::SetPositionUnits(TTeeUnits Value)
{
    if (FPositionUnits == Value) return;
    FPositionUnits = Value;
    RepaintTool();
}

void TTextBoxTool::SetHeight(int Value)
{
    if (FShape.Height() == Value) return;
    // With AutoSize left on, the next GetTextBounds would overwrite the height with the measured
    // one.
    FShape.SetAutoSize(false);
    FShape.SetHeight(Value);
    RepaintTool();
}

void TTextBoxTool::SetWidth(int Value)
{
    if (FShape.Width() == Value) return;
    FShape.SetAutoSize(false);
    FShape.SetWidth(Value);
    RepaintTool();
}

QRect TTextBoxTool::Bounds()
{
    // Not a plain getter: with AutoSize on, the measuring also writes the new width and height
    // into the shape.
    int n, x, y;
    QRect r;
    GetTextBounds(n, x, y, r);
    return r;
}

void TTextBoxTool::SetBounds(const QRect& Value)
{
    FShape.SetBounds(Value);
    RepaintTool();
}

void TTextBoxTool::GetTextBounds(int& NumLines, int& X, int& Y, QRect& R)
{
    NumLines = 0;
    X = Y = 0;
    R = QRect();
    // The outputs are already reset here, so without a chart the rectangle is empty and a hit test
    // fails.
    if (!ParentChart()) return;
    GetTextBounds(ParentChart()->ChartBounds(), NumLines, X, Y, R);
}

void TTextBoxTool::GetTextBounds(const QRect& P, int& NumLines, int& X, int& Y, QRect& R)
{
    const QFontMetrics fm(FShape.Font().Font);
    const int fontHeight = fm.height();
    QString text = GetText();
    // A single space stands in for an empty text, which keeps the box one line high.
    if (text.isEmpty()) text = QStringLiteral(" ");
    const QStringList lines = TextLines(text);
    NumLines = int(lines.size());
    int width = 0, height = 0, grow = 0;
    // Only a custom position with a fixed size skips the measuring; grow then stays 0.
    if (!FShape.CustomPosition() || FShape.AutoSize()) {
        for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
        height = NumLines * fontHeight;
        if (FShape.Pen().Visible) {
            // Half the pen width, rounded up: a pen of 3 adds 2 pixels to width and height, and
            // the text start moves in by 1 below.
            grow = (FShape.Pen().Width + 1) / 2;
            width += grow;
            height += grow;
        }
    }
    if (!FShape.AutoSize()) {
        width = FShape.Width();
        height = FShape.Height();
    }
    const QMargins m = FShape.Margins().Calc(width, height, fontHeight);
    const int mh = m.left() + m.right(), mv = m.top() + m.bottom();
    if (FShape.CustomPosition()) {
        if (FPositionUnits == muPixels) {
            X = FShape.Left();
            Y = FShape.Top();
        } else {
            // A percentage of the chart's size: Left 25 on a chart 50 pixels wide is 12.5 and
            // gives 12.
            X = int(std::nearbyint(FShape.Left() * (P.right() - P.left() + 1) / 100.0));  // halves to even
            Y = int(std::nearbyint(FShape.Top() * (P.bottom() - P.top() + 1) / 100.0));
        }
    } else {
        // An auto-sized box ends flush with the chart's edge: 400 pixels wide from 0, text 80 and
        // margins 10 give X = 310 and a box of 90. The left and top positions keep 10 pixels of
        // distance instead.
        const int right = P.left() + P.width() - width - mh;
        const int bottom = P.top() + P.height() - height - mv;
        switch (FPosition) {
            case ppLeftTop: X = P.left() + 10; Y = P.top() + 10; break;
            case ppLeftBottom: X = P.left() + 10; Y = bottom; break;
            case ppRightTop: X = right; Y = P.top() + 10; break;
            case ppRightBottom: X = right; Y = bottom; break;
            case ppCenter:
                X = (P.left() + P.right() - width) / 2;
                Y = (P.top() + P.bottom() - height) / 2;
                break;
        }
    }
    int boxW, boxH;
    if (FShape.AutoSize()) {
        boxW = width + mh;
        boxH = height + mv;
    } else {
        boxW = FShape.Width();
        boxH = FShape.Height();
    }
    // R must be built before X and Y move by half of grow, because that shift is for the text
    // alone and not for the box.
    R = QRect(X, Y, boxW, boxH);
    X += grow / 2;
    Y += grow / 2;
    if (FShape.AutoSize()) {
        FShape.SetWidth(boxW);
        FShape.SetHeight(boxH);
    }
}

bool TTextBoxTool::Clicked(int x, int y)
{
    return Bounds().contains(x, y);
}

void TTextBoxTool::SetBold(bool Value)
{
    QFont& f = FShape.Font().Font;
    // Mouse moves arrive in quick succession, and without this test each one would repaint the
    // chart. The bold font is also the one GetTextBounds measures, so an auto-sized box can change
    // width when this switches.
    if (f.bold() == Value) return;
    f.setBold(Value);
    RepaintTool();
}

void TTextBoxTool::ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y)
{
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    switch (AEvent) {
        case ChartMouseKind::Move:
            // A box with the default cursor takes no part in hovering: neither its font nor the
            // chart's cursor is touched.
            if (FShape.Cursor == crDefault) return;
            if (Clicked(X, Y)) {
                chart->SetChartCursor(FShape.Cursor);
                chart->SetCancelMouse(true);
                SetBold(true);
            } else {
                SetBold(false);
            }
            return;
        case ChartMouseKind::Down: {
            const bool hit = Clicked(X, Y);
            if (!hit) return;
            SetBold(true);
            DoClick(Button, Shift, X, Y);
            if (Shift & ssDouble) DoDblClick(Button, Shift, X, Y);
            return;
        }
        case ChartMouseKind::Up: return;
    }
}

// --- TLegendTool ---

TLegendTool::TLegendTool(QObject* AOwner) : TTextBoxTool(AOwner) {}

void TLegendTool::Assign(const TLegendTool& Source)
{
    // The fields are written directly, since SetPosition would drop the custom position and
    // repaint midway. The event handlers, Func and PlotItem are not copied and stay those of this
    // legend.
    FCallout.Assign(Source.FCallout);
    FPosition = Source.FPosition;
    FPositionUnits = Source.FPositionUnits;
    FShape.Assign(Source.FShape);
    SetActive(Source.Active());
    RepaintTool();
}

void TLegendTool::ChartEvent(ChartToolEvent AEvent)
{
    TTextBoxTool::ChartEvent(AEvent);
    if (AEvent != ChartToolEvent::BeforeDraw) return;
    // The handler runs ahead of DrawText, so what it changes counts in the same drawing. DrawText
    // is empty in TTextBoxTool and not overridden by TLegendTool; the legend line itself is
    // written by DrawLegend.
    if (OnBeforeDraw) OnBeforeDraw(this);
    DrawText();
}

void TLegendTool::DoClick(ChartButton Button, ChartShift Shift, int X, int Y)
{
    // Calling an empty std::function throws, so a legend without a handler ignores the click.
    if (OnClick) OnClick(this, Button, Shift, X, Y);
}

void TLegendTool::DoDblClick(ChartButton Button, ChartShift Shift, int X, int Y)
{
    if (OnDblClick) OnDblClick(this, Button, Shift, X, Y);
}

}  // namespace kivo
