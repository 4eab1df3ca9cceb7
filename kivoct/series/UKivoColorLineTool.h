#pragma once
// The chart's colour line: one straight line across the plotting rectangle at
// a value of one axis (horizontal for a vertical axis, vertical for a
// horizontal one). It may stand at the axis maximum, centre, minimum, first or
// last pixel, carry a caption and its value at its left end (written over the
// series, clear of the labels the axes draw in front), be dragged with
// the left button (an outline drawn twice in not-xor mode follows the mouse,
// or the chart repaints with DragRepaint), and blink between its colour and
// InvertColor. Indicator base lines are such lines drawn behind the series and
// not draggable; pane separators are draggable ones whose drag the chart
// cursor follows through OnBeginDragLine and OnEndDragLine.
//
// A draggable line (AllowDrag without NoLimitDrag) is pulled into the axis'
// visible range each time it is drawn, so its value moves to the border when
// the view leaves it. User-interface thread only.
//
//   auto* sep = new TColorLineToolEx(&chart);
//   sep->SetParentChart(&chart);
//   sep->SetAxis(paneAxis);
//   sep->SetValue(1500);
//   sep->OnEndDragLine = [](TColorLineToolEx* s) { ... s->Value() ... };

#include "platform/chart/ChartAxisTool.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QTimer;

namespace kivo {

class ChartWidget;

enum TColorLineStyleEx { clCustom = 0, clMaximum = 1, clCenter = 2, clMinimum = 3, clStart = 4, clEnd = 5 };

class TColorLineToolEx;
using TColorLineToolExOnDrag = std::function<void(TColorLineToolEx* Sender)>;

class TColorLineToolEx : public ChartAxisTool {
public:
    explicit TColorLineToolEx(QObject* AOwner = nullptr);
    ~TColorLineToolEx() override;

    // Copies the drag, drawing, style and value settings (and the pen).
    void Assign(const TColorLineToolEx& Source);

    bool AllowDrag = true;
    bool DragRepaint = false;
    bool NoLimitDrag = false;
    bool ValueVisible = false;
    // The horizontal line spans the whole control instead of the plotting rectangle.
    bool WideColorLine = false;
    // Pen colours of the normal and the invert blink phase.
    TColor Color = clBlack;
    TColor InvertColor = clWhite;
    QString Text;
    bool TextVisible = false;
    TColorLineToolExOnDrag OnBeginDragLine;
    TColorLineToolExOnDrag OnDragLine;
    TColorLineToolExOnDrag OnEndDragLine;
    // Called before OnEndDragLine (the owner's own end-of-drag handling).
    TColorLineToolExOnDrag InternalOnEndDragLine;

    bool Draw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value);
    bool DrawBehind() const { return FDrawBehind; }
    void SetDrawBehind(bool Value);
    TColorLineStyleEx Style() const { return FStyle; }
    void SetStyle(TColorLineStyleEx Value);
    double Value() const { return FValue; }
    void SetValue(double Value);
    bool Blink() const { return FBlink; }
    void SetBlink(bool Value);

    // The value the line stands at by its style.
    double CalcValue() const;
    // AValue kept inside the axis' visible range.
    double LimitValue(double AValue) const;
    // The line's pixel on its axis.
    int LinePos() const;
    // Where the caption and the value were written in the last paint (empty
    // when neither was).
    QRect TextRect() const { return FTextRect; }
    // Whether (x, y) lies on the line: within 5 pixels across it, inside the
    // plotting rectangle along it.
    bool Clicked(int x, int y) const;
    bool Dragging() const { return IDragging; }

    // The chart drawn on: the one given to SetParent, else the tool's chart.
    ChartWidget* Chart() const;
    void SetParent(ChartWidget* Value);

    // Back (before the series) or front pass of the line on canvas.
    void DrawColorLine(ChartCanvas& Canvas, bool Back);
    void InternalDrawLine(ChartCanvas& Canvas, bool Back);
    // Writes the caption and the value of the line at P over the chart
    // drawn, on a box of the background, inside the axis' rows and clear of
    // the labels the axes drew in front.
    void WriteCaption(ChartCanvas& Canvas, int P);
    void DoEndDragLine();

    // 1 while the pen shows InvertColor, 0 otherwise.
    int BlinkPhase() const { return FPhase; }
    QTimer* Timer() const { return FTimer; }
    // One blink step.
    void OnTimer();

    void ChartEvent(ChartToolEvent AEvent) override;
    void ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y) override;

private:
    bool FDraw3D = true;
    bool FDrawBehind = false;
    TColorLineStyleEx FStyle = clCustom;
    double FValue = 0.0;
    bool FBlink = false;
    int FPhase = 0;
    QTimer* FTimer = nullptr;
    bool IDragging = false;
    QPointer<ChartWidget> IParent;
    QRect FTextRect;
};

}  // namespace kivo
