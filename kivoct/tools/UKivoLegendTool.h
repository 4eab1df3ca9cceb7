#pragma once
// The one-line legend of an indicator's plot at the top of its pane (strategy
// name, plot title, display mode and last value), clickable and double-
// clickable, and the two classes it shares with the annotation tool
// (UKivoAnnotationTool): TTextShape, the positioned box that holds a text
// tool's text, font, cursor, margins and position and draws its text lines,
// and TAnnotationCallout, the arrow from the box to a point. TTextBoxTool is
// the common ground of both tools: the box geometry (GetTextBounds), the hit
// test and the mouse handling (hover makes the text bold and shows the box's
// cursor; a press fires OnClick, a double click OnClick then OnDblClick).
//
// Texts are drawn as plain text, never as rich text: plot and strategy names
// come from setup files. The plot item configures each legend and the plot
// list lays the legends out and calls DrawLegend for each. User-interface
// thread only.

#include "platform/chart/ChartCallout.h"
#include "platform/chart/ChartShapePosition.h"
#include "platform/chart/ChartTool.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <limits>
#include <vector>

namespace kivo {

class ChartFunction;

enum TTextAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
// Corners and centre of the chart where a box sits without a custom position.
enum TAnnotationPosition { ppLeftTop = 0, ppLeftBottom = 1, ppRightTop = 2, ppRightBottom = 3, ppCenter = 4 };
// Units of a custom position.
enum TTeeUnits { muPercent = 0, muPixels = 1 };

class TTextShape : public ChartShapePosition {
public:
    explicit TTextShape(ChartWidget* AOwner = nullptr);

    void Assign(const TTextShape& Source);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool ClipText() const { return FClipText; }
    void SetClipText(bool Value);
    // Cursor over the box (0: the chart's own).
    int Cursor = crDefault;
    void SetMargins(const ChartMargins& Value) { Margins() = Value; }
    TTextAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TTextAlignment Value);

    // Writes NumLines lines of the text into R on Panel's canvas (while it draws).
    void DrawText(ChartWidget* Panel, QRect R, int XOffset, int NumLines);

private:
    bool FAutoSize = true;
    bool FClipText = true;
    TTextAlignment FTextAlignment = taLeftJustify;
};

class TAnnotationCallout : public ChartCallout {
public:
    TAnnotationCallout();

    void Assign(const TAnnotationCallout& Source);
    void SetParentChart(ChartWidget* Chart);

    int ZPosition() const { return FZ; }
    void SetX(int Value);
    void SetY(int Value);
    void SetZ(int Value);

    // The point of R nearest P: R's right or left edge when P lies beyond it,
    // else its middle; likewise vertically.
    static QPoint CloserPoint(const QRect& R, const QPoint& P);

private:
    void Changed();
    QPointer<ChartWidget> FChart;
    int FZ = 0;
};

class TTextBoxTool : public ChartTool {
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TTextBoxTool(QObject* AOwner = nullptr);

    void SetParentChart(ChartWidget* Value) override;

    TTextShape& Shape() { return FShape; }
    const TTextShape& Shape() const { return FShape; }
    void SetShape(const TTextShape& Value) { FShape.Assign(Value); }
    TAnnotationCallout& Callout() { return FCallout; }
    void SetCallout(const TAnnotationCallout& Value) { FCallout.Assign(Value); }

    TAnnotationPosition Position() const { return FPosition; }
    void SetPosition(TAnnotationPosition Value);
    TTeeUnits PositionUnits() const { return FPositionUnits; }
    void SetPositionUnits(TTeeUnits Value);

    bool AutoSize() const { return FShape.AutoSize(); }
    void SetAutoSize(bool Value) { FShape.SetAutoSize(Value); }
    bool ClipText() const { return FShape.ClipText(); }
    void SetClipText(bool Value) { FShape.SetClipText(Value); }
    int Cursor() const { return FShape.Cursor; }
    void SetCursor(int Value) { FShape.Cursor = Value; }
    QString Text() const { return GetText(); }
    void SetText(const QString& Value) { FShape.SetText(Value); }
    TTextAlignment TextAlignment() const { return FShape.TextAlignment(); }
    void SetTextAlignment(TTextAlignment Value) { FShape.SetTextAlignment(Value); }
    int Height() const { return FShape.Height(); }
    void SetHeight(int Value);
    // Height and Width are settings of their own only without AutoSize.
    bool IsNotAutoSize() const { return !FShape.AutoSize(); }
    int Width() const { return FShape.Width(); }
    void SetWidth(int Value);
    int Left() const { return FShape.Left(); }
    void SetLeft(int Value) { FShape.SetLeft(Value); }
    int Top() const { return FShape.Top(); }
    void SetTop(int Value) { FShape.SetTop(Value); }
    QRect Bounds();
    void SetBounds(const QRect& Value);

    TNotifyEvent OnAfterDraw;
    TNotifyEvent OnBeforeDraw;

    void RepaintTool();
    // The box against the chart's bounds: its rectangle R, the corner the
    // text starts at (X, Y) and the number of text lines. Without a chart R
    // is empty.
    void GetTextBounds(int& NumLines, int& X, int& Y, QRect& R);
    void GetTextBounds(const QRect& Panel, int& NumLines, int& X, int& Y, QRect& R);
    bool Clicked(int x, int y);

    void ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y) override;

    virtual int GetXOffset() const { return 0; }
    virtual void DrawText() {}
    virtual QString GetText() const { return FShape.Text(); }

protected:
    virtual void DoClick(ChartButton Button, ChartShift Shift, int X, int Y) = 0;
    virtual void DoDblClick(ChartButton Button, ChartShift Shift, int X, int Y) = 0;
    void SetBold(bool Value);

    TAnnotationCallout FCallout;
    TAnnotationPosition FPosition = ppLeftTop;
    TTeeUnits FPositionUnits = muPixels;
    TTextShape FShape;
};

class TLegendTool;
using TLegendClick = std::function<void(TLegendTool* Sender, ChartButton Button, ChartShift Shift, int X, int Y)>;

class TLegendTool : public TTextBoxTool {
public:
    explicit TLegendTool(QObject* AOwner = nullptr);

    void Assign(const TLegendTool& Source);

    // The indicator function and its plot item the legend shows.
    const ChartFunction* Func = nullptr;
    QPointer<QObject> PlotItem;
    TLegendClick OnClick;
    TLegendClick OnDblClick;
    // The canvas font is saved here while the legend draws.
    ChartFont& Font() { return FFont; }

    // Writes the legend line (strategy, title, mode, value) at the shape's
    // Left and Top and keeps it in Text; a line whose words would meet one
    // of Keep or reach past column Right is kept in Text but not written.
    // Returns whether it was written, its words then in Words.
    bool DrawLegend(const std::vector<QRect>& Keep = {}, int Right = std::numeric_limits<int>::max());
    const QRect& Words() const { return FWords; }

    void ChartEvent(ChartToolEvent AEvent) override;

protected:
    void DoClick(ChartButton Button, ChartShift Shift, int X, int Y) override;
    void DoDblClick(ChartButton Button, ChartShift Shift, int X, int Y) override;

private:
    ChartFont FFont;
    QRect FWords;
};

}  // namespace kivo
