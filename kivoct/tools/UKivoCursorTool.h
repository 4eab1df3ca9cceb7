#pragma once
// The chart's cursor tool: a cross-hair (a horizontal line, a vertical line,
// both, or a small scope figure) drawn over the chart in xor mode, so drawing
// it twice at one place erases it. It follows the mouse (FollowMouse) or is
// dragged by a line or the crossing, converts its position to axis values,
// can snap to the nearest point of a series, and reports every move through
// OnChange (and OnSnapChange when the snapped point changes). On an axis
// without a range (the chart's own axes when every pane has its own) it
// follows the pointer's pixel. The chart cursor adds one to each chart for
// its cross-line, data-view and separator modes. Between repaints the figure is drawn on the chart's shown frame
// (ChartWidget::DrawLive); each repaint starts clean and draws it once more.
// User-interface thread only.
//
//   auto* cross = new TCursorToolEx(&chart);
//   cross->SetParentChart(&chart);
//   cross->FollowMouse = true;
//   cross->OnChange = [](TCursorToolEx*, int x, int y, double xv, double yv, ChartSeries*, int i) { ... };

#include "platform/chart/ChartSeriesTool.h"

#include <QPoint>
#include <QRect>

#include <functional>

namespace kivo {

class ChartAxis;

// Cursor styles (0 to 4), scope styles (0 to 4), snap styles and clicked parts.
enum TCursorToolStyle { cssHorizontal = 0, cssVertical = 1, cssBoth = 2, cssScope = 3, cssScopeOnly = 4 };
enum TCursorScopeStyle { scsBox = 0, scsCircle = 1, scsDiamond = 2, scsEmpty = 3, scsCrossBox = 4 };
enum TCursorSnapStyle { snsDefault = 0, snsVertical = 1, snsHorizontal = 2 };
enum TCursorClicked { ccNone = 0, ccHorizontal = 1, ccVertical = 2, ccBoth = 3 };

class TCursorToolEx;
using TCursorToolExChangeEvent = std::function<void(TCursorToolEx* Sender, int x, int y, double XValue,
                                                    double YValue, ChartSeries* Series, int ValueIndex)>;
using TCursorToolExGetAxisRect = std::function<void(TCursorToolEx* Sender, QRect& Rect)>;

class TCursorToolEx : public ChartSeriesTool {
public:
    explicit TCursorToolEx(QObject* AOwner = nullptr);

    void Assign(const TCursorToolEx& Source);

    int ClickTolerance = 3;
    bool FollowMouse = false;
    bool Snap = false;
    TCursorSnapStyle SnapStyle = snsDefault;
    TCursorToolExChangeEvent OnChange;
    TCursorToolExChangeEvent OnSnapChange;
    TCursorToolExGetAxisRect OnGetAxisRect;

    int HorizSize() const { return FHorizSize; }
    void SetHorizSize(int Value);
    int VertSize() const { return FVertSize; }
    void SetVertSize(int Value);
    int ScopeSize() const { return FScopeSize; }
    void SetScopeSize(int Value);
    TCursorScopeStyle ScopeStyle() const { return FScopeStyle; }
    void SetScopeStyle(TCursorScopeStyle Value);
    TCursorToolStyle Style() const { return FStyle; }
    void SetStyle(TCursorToolStyle Value);
    bool UseSeriesZ() const { return FUseSeriesZ; }
    void SetUseSeriesZ(bool Value);
    bool UseChartRect() const { return FUseChartRect; }
    void SetUseChartRect(bool Value);

    double XValue() const { return IXValue; }
    void SetXValue(double Value);
    double YValue() const { return IYValue; }
    void SetYValue(double Value);
    // The cursor's position in pixels as last calculated.
    QPoint Point() const { return IPoint; }
    TCursorClicked Dragging() const { return IDragging; }

    void SetSeries(ChartSeries* Value) override;
    void SetParentChart(ChartWidget* Value) override;

    // Fires OnChange with the cursor's place.
    virtual void Changed(int ValueIndex);
    void CalcScreenPositions();
    void CalcValuePositions(int X, int Y);
    QRect GetAxisRect();
    QRect MouseRectangle(int X, int Y, bool UseSizes);
    bool InMouseRectangle(int X, int Y, bool UseSizes);
    // The depth the cursor is drawn at (the chart is flat: 0).
    int Z() const { return 0; }
    TCursorClicked Clicked(int x, int y);
    // The series point nearest the cursor by AStyle and the snap style; -1 when none.
    int NearestPoint(TCursorToolStyle AStyle, double& Difference) const;
    int SnapToPoint();
    // Draws the cursor in xor mode (a second call at the same place erases it).
    void RedrawCursor();

    void ChartEvent(ChartToolEvent AEvent) override;
    void ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y) override;

private:
    void DoChange();
    void DrawCursor(ChartCanvas& Canvas);
    ChartAxis* HorizAxis() const;
    ChartAxis* VertAxis() const;

    int FHorizSize = 0;
    int FScopeSize = 4;
    TCursorScopeStyle FScopeStyle = scsBox;
    TCursorToolStyle FStyle = cssBoth;
    bool FUseChartRect = false;
    bool FUseSeriesZ = false;
    int FVertSize = 0;
    TCursorClicked IDragging = ccNone;
    int IOldSnap = -1;
    double IXValue = 0.0;
    double IYValue = 0.0;
    QPoint IPoint{-1, -1};
};

}  // namespace kivo
