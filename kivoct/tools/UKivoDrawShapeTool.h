#pragma once
// kivoct/tools/: the tools laid over the chart (legend, annotation, cursor,
// selector, drag point, drawings, sub-lines); their headers use kivoct/series/
// and kivoct/util/ only (the legend's painting and the drag point's average
// reach up from their .cpp files).
//
// The user's drawings on a chart: trend lines, parallels, rectangles,
// ellipses, angles, full-height and full-width lines, pencil strokes and
// arrow marks. TDrawShapeTool holds them in TDrawShapes; each TDrawShape keeps
// its two ends in axis values (x: bar position, y: value of its vertical axis)
// so it stays on its bars and prices when the chart scrolls or rescales. The
// tool draws a rubber band on the shown frame while the user draws or moves a
// drawing, selects a drawing (the OnSelecting handler may veto), shows its
// handles and deletes the selected one. Drawings live in memory only. The
// chart cursor adds one tool per chart and switches drawing and selection
// with its mode. User-interface thread only.
//
//   auto* tool = new TDrawShapeTool(&chart);
//   tool->SetParentChart(&chart);
//   tool->SetStyle(dlLine);
//   tool->SetVertAxis(paneAxis);         // the pane under the mouse
//   // press, move, release: a new line in tool->Lines()

#include "kivoct/tools/UKivoDrawTool.h"
#include "platform/chart/ChartSeriesTool.h"
#include "platform/vcl/Collection.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

namespace kivo {

class ChartAxis;
class ChartCanvas;
class TDrawShapeTool;

enum TDrawShapeStyle {
    dlLine = 0,
    dlVertParallel = 1,
    dlHorizParallel = 2,
    dlRectangle = 3,
    dlEllipse = 4,
    dlAngle = 5,
    dlVertLine = 6,
    dlHorzLine = 7,
    dlPencil = 8,
    dlUpArrow = 9,
    dlDownArrow = 10,
    dlLeftArrow = 11,
    dlRightArrow = 12,
};
enum TDrawShapeHandle { chNone, chStart, chEnd, chSeries };

class TDrawShape : public TCollectionItem {
    Q_OBJECT
public:
    explicit TDrawShape(TCollection* Collection = nullptr);
    // Drops the tool's selection of this drawing.
    ~TDrawShape() override;

    // A new drawing from (X0, Y0) to (X1, Y1) in Collection; fires the tool's
    // OnNewLine with the drawing and repaints.
    static TDrawShape* CreateXY(TCollection* Collection, double X0, double Y0, double X1, double Y1);

    TDrawShapeTool* Parent() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // The own pen, made on first use as a copy of the tool's pen.
    ChartPen& Pen();
    bool HasPen() const { return bool(FPen); }
    // nullptr frees the own pen; otherwise Value is copied into it.
    void SetPen(const ChartPen* Value);
    TDrawShapeStyle Style() const { return FStyle; }
    void SetStyle(TDrawShapeStyle Value);
    double X0() const { return StartPos.x(); }
    double Y0() const { return StartPos.y(); }
    double X1() const { return EndPos.x(); }
    double Y1() const { return EndPos.y(); }
    void SetX0(double Value) { SetCoord(StartPos.rx(), Value); }
    void SetY0(double Value) { SetCoord(StartPos.ry(), Value); }
    void SetX1(double Value) { SetCoord(EndPos.rx(), Value); }
    void SetY1(double Value) { SetCoord(EndPos.ry(), Value); }
    ChartAxis* VertAxis() const;
    void SetVertAxis(ChartAxis* Value);
    TPoints& Points() { return FPoints; }
    const TPoints& Points() const { return FPoints; }

    // Copies ends, style and pen, and also colour, vertical axis and points.
    bool Assign(const QObject* Source) override;

    // Pixel positions of the two ends (through the drawing's own vertical axis when set).
    QPoint StartPixel() const;
    QPoint EndPixel() const;
    QRect StartHandle() const;
    QRect EndHandle() const;
    bool Clicked(int X, int Y, TDrawShapeHandle AHandle, int PixelsTolerance) const;
    void DrawHandles(ChartCanvas& Canvas) const;

    QPointF StartPos;
    QPointF EndPos;

private:
    void SetCoord(double& Field, double Value);

    std::unique_ptr<ChartPen> FPen;
    TColor FColor = clBlack;
    TDrawShapeStyle FStyle = dlLine;
    QPointer<ChartAxis> FVertAxis;
    TPoints FPoints;
};

class TDrawShapes : public TCollection {
    Q_OBJECT
public:
    explicit TDrawShapes(TDrawShapeTool* AOwner = nullptr);

    TDrawShapeTool* Tool() const { return FTool; }
    TDrawShape* AddLine(double X0, double Y0, double X1, double Y1);
    TDrawShape* Last() const;
    TDrawShape* Get(int Index) const { return static_cast<TDrawShape*>(Item(Index)); }
    TDrawShape* operator[](int Index) const { return Get(Index); }
    // Assigns Value into item Index.
    void Put(int Index, const TDrawShape* Value);
    // Replaces every drawing by a full copy of those of source.
    bool Assign(const QObject* source) override;

protected:
    TCollectionItem* NewItem() override;

private:
    TDrawShapeTool* FTool = nullptr;
};

using TDrawShapeSelecting = std::function<void(TDrawShapeTool* Sender, TDrawShape* Line, bool& AllowSelect)>;
using TDrawShapeNotify = std::function<void(QObject* Sender)>;

class TDrawShapeTool : public ChartSeriesTool {
public:
    explicit TDrawShapeTool(QObject* AOwner = nullptr);
    ~TDrawShapeTool() override;

    void Assign(const TDrawShapeTool& Source);

    ChartButton Button() const { return FButton; }
    void SetButton(ChartButton Value) { FButton = Value; }
    // Pixels around a drawn line that still hit it; a line is hit within at
    // least half its pen width plus one pixel, whatever the value.
    int ClickTolerance() const { return FClick; }
    void SetClickTolerance(int Value) { FClick = Value; }
    bool EnableDraw() const { return FEnableDraw; }
    void SetEnableDraw(bool Value) { FEnableDraw = Value; }
    bool EnableSelect() const { return FEnableSelect; }
    // Switching off drops the selection and repaints.
    void SetEnableSelect(bool Value);
    TDrawShapes* Lines() const { return FLines; }
    void SetLines(const TDrawShapes* Value);
    bool SelectNewLines() const { return FSelectNew; }
    void SetSelectNewLines(bool Value) { FSelectNew = Value; }
    TDrawShapeStyle Style() const { return FStyle; }
    void SetStyle(TDrawShapeStyle Value) { FStyle = Value; }
    ChartAxis* VertAxis() const;
    void SetVertAxis(ChartAxis* Value);
    TDrawShape* Selected() const { return ISelected.data(); }
    void SetSelected(TDrawShape* Value);
    TDrawShapeHandle Handle() const { return IHandle; }
    bool Drawing() const { return IDrawing; }
    // The stroke being drawn (pencil).
    const TPoints& StrokePoints() const { return IPoints; }

    TDrawShapeNotify OnDraggedLine;
    TDrawShapeNotify OnDragLine;
    TDrawShapeNotify OnNewLine;
    TDrawShapeNotify OnSelect;
    TDrawShapeSelecting OnSelecting;

    // Pixel points of the drawing being drawn or moved.
    QPoint FromPoint;
    QPoint ToPoint;

    // Pixel point of axis values P (the tool's series' axes, else the chart's
    // bottom and left axes), and the axis values of pixel point P.
    QPoint AxisPoint(const QPointF& P) const;
    QPointF ScreenPoint(const QPoint& P) const;
    TDrawShape* Clicked(int X, int Y) const { return Clicked(X, Y, FClick); }
    TDrawShape* Clicked(int X, int Y, int Tolerance) const;
    void DeleteSelected();
    // Drops the drawing begun by the last press (another tool took the press).
    void CancelDrawing();
    // Draws Shape (or, with none, the tool's Style) from P0 to P1 on Canvas.
    void DrawShape(ChartCanvas& Canvas, const TDrawShape* Shape, const QPoint& P0, TDrawShapeStyle Style,
                   const QPoint& P1, bool Drawing) const;
    // The rubber band in not-xor mode from FromPoint to ToPoint; twice erases it.
    void ReDrawShape(const TDrawShape* Shape);
    QRect ClipDrawingRegion() const;
    const QImage& ArrowImage(TDrawShapeStyle Style) const;

    void ChartEvent(ChartToolEvent AEvent) override;
    void ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y) override;

private:
    friend class TDrawShape;
    void NewDrawing();

    ChartButton FButton = ChartButton::Left;
    int FClick = 0;
    bool FEnableDraw = true;
    bool FEnableSelect = true;
    TDrawShapes* FLines = nullptr;  // owned
    bool FSelectNew = true;
    TDrawShapeStyle FStyle = dlLine;
    bool IDrawing = false;
    bool IMoved = false;
    QPoint IPoint;
    QPointer<TDrawShape> ISelected;
    TPoints IPoints;
    QImage fUpArrow, fDownArrow, fLeftArrow, fRightArrow;
    QPointer<ChartAxis> fVertAxis;
    QPointer<ChartAxis> FSelectedAxis;
    bool IDestroying = false;

protected:
    TDrawShapeHandle IHandle = chNone;
};

}  // namespace kivo
