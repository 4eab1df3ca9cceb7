#pragma once
// The simple moving average of the close on the price pane (TMovAvgFunction,
// "MA"): coloured by its direction, with turn (TP) and body-cross (BC) buy and
// sell marks, a movable period box over the bars that form the average, a
// blink of its last points when it changes direction on the live bar, and the
// turn-and-cross price levels as rows in the pane's top right corner, placed
// with the pane's other texts (TLevelLabels). The chart
// properties keep a list of these per period for the price pane; the chart
// groups create and update them; the drag point tool moves the box through
// MoveBox. User-interface thread only.
//
// Everything carried from bar to bar (mark states, colours) lives in a state
// holder, so a live tick gives what a full recalculation gives. The
// turn-and-cross levels always leave the live bar out (the rule of a tick).

#include "kivoct/indicators/UKivoFuncInter.h"

#include <QPointer>

#include <array>

namespace kivo {

class ChartShapeSeries;
class TAnnotationExTool;

class TMovAvgFunction : public TInterFunction {
public:
    explicit TMovAvgFunction(QObject* AOwner = nullptr);
    ~TMovAvgFunction() override;

    static void RegClass(TSetupChartItem* Item);
    static void RegSetup(TSetupChartItem* Item);

    void Initialize() override;
    void Reset() override;
    void Execute(int iIndex) override;
    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override;
    void DrawReverse(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                     QPoint& RightTop, QPoint& RightBottom) override;

    // The box over the PERIOD + 1 bars starting at XValue (the drop of the drag point tool).
    void MoveBox(int XValue);
    void DrawBox();
    void DrawBoxGap();

    // The rows Draw writes in the pane's corner (empty without TC or a
    // store), and the text of DrawReverse (empty without GD or a store).
    QStringList LevelTexts() const;
    QStringList CornerRows() const override;
    int CornerRowCount() const override;
    QString GoldCrossText() const;

    // ---- state, for the chart and the tests
    int TPCheck() const { return FTPCheck; }
    int BCCheck() const { return FBCCheck; }
    int TPState() const { return FMarks->TPSB1; }
    int TPPending() const { return FMarks->TPSB1_2; }
    int BCState() const { return FMarks->TPSB2; }
    int BCPending() const { return FMarks->TPSB2_2; }
    bool CVChecked() const { return FCVChecked; }
    int CVPos() const { return FCVPos; }
    const QString& Plot1Name() const { return FPlot1; }
    const QString& Plot2Name() const { return FPlot2; }
    const QString& StrPeriod() const { return FStrPeriod; }
    ChartShapeSeries* Box() const { return FBox; }
    TAnnotationExTool* BoxLabel() const { return FBoxLabel; }
    int BoxPos() const { return FBoxPos; }
    double BoxGap() const { return FBoxGap; }
    TColor UpColor() const { return FUpColor; }
    TColor DownColor() const { return FDownColor; }
    TColor CenterColor() const { return FCenterColor; }
    double TC1() const { return FTC1; }
    double TC1Diff() const { return FTC1Diff; }
    double TC2() const { return FTC2; }
    double TC2Diff() const { return FTC2Diff; }
    double GC() const { return FGC; }
    double GCDiff() const { return FGCDiff; }
    double DMTC1() const { return FDMTC1; }
    double DMTCDiff1() const { return FDMTCDiff1; }
    TColor TC1Color() const { return FTC1Color; }
    TColor TC2Color() const { return FTC2Color; }
    TColor DM1Color() const { return FDM1Color; }

protected:
    void MaCVColor(TColor AColor);
    void MaCVReset();
    void CalcTurnCross(int Index, int P);
    void CalcGoldCross(int Index, int P);
    void CalcOtherCross(int Index);
    int Decimals() const;

private:
    // Committed and pending states of the marks and colours.
    struct TMarkState {
        int TPSB1 = 0, TPSB1_2 = 0;  // TP: 0 none, 1 sell given, 2 buy given
        int TPSB2 = 0, TPSB2_2 = 0;  // BC, the same codes
        TColor OldColor1 = 0x1FFFFFFF;
        TColor OldColor2 = 0x1FFFFFFF;
        int CurUpDown = 0, PreUpDown = 0;
    };

    int FPeriod = 1;
    bool FUD = false;
    int FTPCheck = 0;
    int FBCCheck = 0;
    bool FCVChecked = false;
    int FBlink = 0;
    int FCVPos = 0;
    std::array<TColor, 4> FCVColor{};
    QString FPlot1, FPlot2, FStrPeriod;
    ChartShapeSeries* FBox = nullptr;         // owned
    TAnnotationExTool* FBoxLabel = nullptr;   // owned
    int FBoxPos = 0;
    double FBoxGap = 0;
    double FTC1 = 0, FTC1Diff = 0, FTC2 = 0, FTC2Diff = 0;
    double FGC = 0, FGCDiff = 0;
    double FDMTC1 = 0, FDMTCDiff1 = 0;
    TColor FUpColor = 255, FDownColor = 0x00FF0000, FCenterColor = 0x0000FFFF;
    TColor FTC1Color = 0, FTC2Color = 0, FDM1Color = 0;
    [[maybe_unused]] TColor FGCColor = 0x00FF0000;
    TFuncState<TMarkState> FMarks{this};
};

}  // namespace kivo
