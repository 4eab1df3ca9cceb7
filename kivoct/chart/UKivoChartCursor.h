#pragma once
// The chart's mouse controller. The chart component creates one and hands it
// its mouse-down, mouse-move and mouse-up, and the factory's legend, separator
// and menu events. It owns the interactive tools (cross-hair, drawings,
// magnifier, marks tip, selector, drag point), keeps the mouse mode, draws
// the cross-hair with its value, date and "(-n)" labels on the shown frame,
// builds the tooltip of the bar under the mouse, moves pane separators,
// opens an indicator's setup or deletes it from its legend menu and cycles
// its display mode on a legend double click. User-interface thread only.
//
//   chart.Loaded();                          // creates the tools (Initialize)
//   chart.Cursor()->SetMode(cmDrawShape);
//   chart.Cursor()->DrawTool()->SetStyle(dlLine);

#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/tools/UKivoDrawShapeTool.h"
#include "platform/chart/ChartLabelShape.h"
#include "platform/chart/ChartMagnifierTool.h"
#include "platform/chart/ChartTypes.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

namespace kivo {

class ChartMagnifierTool;
class ChartMarksTipTool;
class ChartTool;
class TChartItem;
class TColorLineToolEx;
class TCursorToolEx;
class TDragPointToolEx;
class TDrawShapeTool;
class TKivoChart;
class TKivoSelectorTool;
class TLegendTool;
class TPlotItem;

enum TCursorMode { cmNormal, cmCrossLine, cmColorLine, cmDrawShape, cmMagnify, cmDataView, cmDragChart };

class TChartCursor : public QObject {
    Q_OBJECT
public:
    // Installs the mouse handlers on AOwner and the factory's handlers.
    explicit TChartCursor(TKivoChart* AOwner);
    ~TChartCursor() override;

    // Registers the screen cursors 5 to 9 and creates the tools.
    void Initialize();

    TKivoChart* Chart() const;
    TCursorToolEx* CursorTool() const { return FCursorTool; }
    TDrawShapeTool* DrawTool() const { return FDrawTool.data(); }
    ChartMagnifierTool* MagnifyTool() const { return FMagnifyTool.data(); }
    ChartMarksTipTool* MarksTipTool() const { return FMarksTipTool; }
    TKivoSelectorTool* SelectorTool() const { return FSelectorTool; }
    TDragPointToolEx* DragTool() const { return FDragTool; }
    const ChartLabelShape& CrossLabel() const { return FCrossLabel; }
    int Pos() const { return FPos; }
    int XValue() const { return FXValue; }
    QPoint Mouse() const { return FMouse; }
    TCursorMode Mode() const { return FMode; }
    void SetMode(TCursorMode Value);
    TCursorMode OldMode() const { return FOldMode; }

    void DeleteAll();
    void DeleteSelect();

    // The handlers.
    void OnMouseDown(ChartButton Button, ChartShift Shift, int X, int Y);
    void OnMouseMove(ChartShift Shift, int X, int Y);
    void OnMouseUp(ChartButton Button, ChartShift Shift, int X, int Y);
    void OnLegendClick(TLegendTool* Sender, ChartButton Button);
    void OnLegendDblClick(TLegendTool* Sender);
    void OnBeginDragLine(TColorLineToolEx* Sender);
    void OnEndDragLine(TColorLineToolEx* Sender);
    void OnMenuClick(QObject* Sender);
    void OnMarksTipGetText(QString& Text);
    void OnChartSelected();

    void ChangeCross(int X, int Y);
    void PrintCursorLabel(int X, int Y, double XValue, double YValue);
    // The tooltip lines of one plot at bar XValue (empty when it shows none).
    QString GetTipPlotItem(int XValue, TPlotItem* Plot) const;
    // The name part of a tip line: the name padded and cut to 15 - (trimmed
    // length) bytes in the ANSI code page, at a character boundary.
    static QString TipName(const QString& ChartName);

    // The last cross-hair label texts and where the menu of the last legend
    // right click opened (chart coordinates).
    const QString& ValueLabelText() const { return FValueText; }
    const QString& DateLabelText() const { return FDateText; }
    QRect OldLeft() const { return FOldLeft; }
    QRect OldRight() const { return FOldRight; }
    QRect OldBottom() const { return FOldBottom; }
    QPoint LastMenuPoint() const { return FMenuPoint; }

    // Pane search of a mouse move: Pos, XValue and the drawing tool's axis.
    void TrackPane(int X, int Y);

private:
    TChartItem* PaneOfLine(TColorLineToolEx* Line) const;
    // The separator being dragged is dropped at height Y: both panes take
    // it when it keeps 3 % from their far edges; the drag line goes and the
    // mode the drag began in comes back.
    void DropSeparator(int Y);

    QPointer<TKivoChart> FChart;
    TCursorToolEx* FCursorTool = nullptr;       // owned
    QPointer<TDrawShapeTool> FDrawTool;         // the chart's
    QPointer<ChartMagnifierTool> FMagnifyTool;  // the chart's
    ChartMarksTipTool* FMarksTipTool = nullptr; // owned
    TKivoSelectorTool* FSelectorTool = nullptr; // owned
    TDragPointToolEx* FDragTool = nullptr;      // owned
    ChartTool* FTracker = nullptr;              // owned
    ChartLabelShape FCrossLabel;
    QPointer<TColorLineToolEx> FDragLine;
    QPoint FMouse{0, 0};
    int FPos = -1;
    int FXValue = -1;
    TCursorMode FMode = cmNormal;
    TCursorMode FOldMode = cmNormal;
    TCursorMode FLineMode = cmNormal;  // the mode a separator drag began in
    QRect FOldLeft, FOldRight, FOldBottom;
    QString FValueText, FDateText;
    QPoint FMenuPoint{-1, -1};
};

}  // namespace kivo
