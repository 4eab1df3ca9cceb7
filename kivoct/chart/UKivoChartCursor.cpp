/*
 * Turns mouse events on the chart into cross-hair, separator, tooltip and menu actions, with FMode
 * deciding what each event means. A move first passes through TrackPane, which stores the pane
 * index (FPos) and bar index (FXValue) that the cross-hair labels and the tooltip read later.
 * Initialize must have run before the cross-hair, drawing or selection does anything; until then
 * the tool pointers are null and the handlers check for that. Press, move and release form one
 * gesture: the press picks a mode, moves act on it, and the release or DropSeparator puts a
 * resting mode back. The chart is held weakly, so the handlers test it before use.
 */
#include "kivoct/chart/UKivoChartCursor.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/util/UCommSrc.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/tools/UKivoCursorTool.h"
#include "kivoct/tools/UKivoDrawShapeTool.h"
#include "kivoct/tools/UKivoDragPointTool.h"
#include "kivoct/tools/UKivoDrawShapeTool.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/tools/UKivoSelectorTool.h"
#include "kivoct/dialogs/UKivoSetupEasterEgg.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/dialogs/UKivoSetupStrategy.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartCursors.h"
#include "platform/chart/ChartMagnifierTool.h"
#include "platform/chart/ChartMarksTipTool.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/win32/CodePage.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <cmath>

namespace kivo {

using UCommSrc::cmFloatToStrEx;
using UCommSrc::cmStrToStrDate;
using UCommSrc::cmStrToStrTime;

namespace {

// Finds the pane under every mouse move before any tool may take the event,
// so the drawing tool knows its pane also in the drawing mode.
class TPaneTracker : public ChartTool {
public:
    TPaneTracker(TChartCursor* cursor) : ChartTool(cursor), FCursor(cursor) {}
    void ChartMouseEvent(ChartMouseKind kind, ChartButton, ChartShift, int x, int y) override
    {
        // Only moves update the pane. Handlers that get no coordinates, such as OnBeginDragLine,
        // rely on the point stored here.
        if (kind == ChartMouseKind::Move) FCursor->TrackPane(x, y);
    }

private:
    TChartCursor* FCursor;
};

QString Fixed(double v, int decimals)
{
    return QString::asprintf("%.*f", decimals, v);
}

Qt::KeyboardModifiers ModifiersOf(ChartShift shift)
{
    // Other bits in the shift state are dropped; only these three keys have a counterpart here.
    Qt::KeyboardModifiers m;
    if (shift & ssShift) m |= Qt::ShiftModifier;
    if (shift & ssAlt) m |= Qt::AltModifier;
    if (shift & ssCtrl) m |= Qt::ControlModifier;
    return m;
}

}  // namespace

TChartCursor::TChartCursor(TKivoChart* AOwner) : QObject(AOwner), FChart(AOwner)
{
    if (!AOwner) return;
    // These lambdas capture this, so the destructor has to take them off the chart again.
    AOwner->SetOnMouseDown([this](ChartWidget*, ChartButton b, ChartShift s, int x, int y) { OnMouseDown(b, s, x, y); });
    AOwner->SetOnMouseMove([this](ChartWidget*, ChartButton, ChartShift s, int x, int y) { OnMouseMove(s, x, y); });
    AOwner->SetOnMouseUp([this](ChartWidget*, ChartButton b, ChartShift s, int x, int y) { OnMouseUp(b, s, x, y); });
    if (TChartFactory* f = AOwner->ChartFactory()) {
        f->OnMenuClick = [this](QObject* sender) { OnMenuClick(sender); };
        f->OnLegendClick = [this](TLegendTool* s, ChartButton b, ChartShift, int, int) { OnLegendClick(s, b); };
        f->OnLegendDblClick = [this](TLegendTool* s, ChartButton, ChartShift, int, int) { OnLegendDblClick(s); };
        f->OnBeginDragLine = [this](TColorLineToolEx* s) { OnBeginDragLine(s); };
        f->OnEndDragLine = [this](TColorLineToolEx* s) { OnEndDragLine(s); };
    }
}

TKivoChart* TChartCursor::Chart() const
{
    return FChart.data();
}

TChartCursor::~TChartCursor()
{
    // FChart is null once the chart has gone, and then there are no handlers left to detach.
    if (TKivoChart* chart = FChart.data()) {
        chart->SetOnMouseDown(nullptr);
        chart->SetOnMouseMove(nullptr);
        chart->SetOnMouseUp(nullptr);
    }
    // Only the tools created with this object as their owner are deleted. The drawing and
    // magnifier tools were created with the chart as owner and are held by QPointer. Before
    // Initialize these pointers are null, which delete accepts.
    delete FTracker;
    delete FCursorTool;
    delete FMarksTipTool;
    delete FSelectorTool;
    delete FDragTool;
}

void TChartCursor::Initialize()
{
    TKivoChart* chart = FChart.data();
    // FCursorTool doubles as the "already initialized" mark, so a second call creates no second
    // set of tools.
    if (!chart || FCursorTool) return;
    TChartSetupProp* prop = chart->Prop();
    ChartCursors::RegisterResource(5, prop && prop->CursorType() == 1 ? QStringLiteral("CUR_PEN1")
                                                                     : QStringLiteral("CUR_PEN0"));
    ChartCursors::RegisterResource(6, QStringLiteral("CUR_UP"));
    ChartCursors::RegisterResource(7, QStringLiteral("CUR_DOWN"));
    ChartCursors::RegisterResource(8, QStringLiteral("CUR_LEFT"));
    ChartCursors::RegisterResource(9, QStringLiteral("CUR_RIGHT"));

    // The tracker is attached before the tools below. The drawing tool may take a move for itself,
    // and by then the pane and its axis must already be known.
    FTracker = new TPaneTracker(this);
    FTracker->SetParentChart(chart);

    FCursorTool = new TCursorToolEx(this);
    FCursorTool->SetParentChart(chart);
    FCursorTool->FollowMouse = true;
    FCursorTool->SetSeries(nullptr);
    FCursorTool->SetStyle(cssBoth);
    FCursorTool->SetHorizSize(0);
    FCursorTool->SetVertSize(0);
    FCursorTool->SetScopeSize(4);
    FCursorTool->Snap = false;
    FCursorTool->SetPen(ChartPen(clBlack, 1));
    FCursorTool->SetActive(false);

    FDrawTool = new TDrawShapeTool(chart);
    FDrawTool->SetParentChart(chart);
    // The tool stays active all the time; SetMode decides through the draw and select switches
    // whether the mouse draws new shapes or picks existing ones.
    FDrawTool->SetActive(true);
    FDrawTool->Pen().Width = 2;
    FDrawTool->SetEnableDraw(false);

    FMagnifyTool = new ChartMagnifierTool(chart);
    FMagnifyTool->SetParentChart(chart);
    FMagnifyTool->SetSize(150, 150);
    FMagnifyTool->SetActive(false);
    // The tool is 150 wide, so a left of -150 parks it just beyond the chart's left edge.
    FMagnifyTool->SetLeftTop(-150, FMagnifyTool->Top());

    FCrossLabel.Transparent = false;
    FCrossLabel.Bevel = 0;
    FCrossLabel.Color = prop ? prop->CrossLabelColor() : clWhite;
    FCrossLabel.Pen = ChartPen(clBlack, 1);
    FCrossLabel.FontColor = prop ? prop->CrossLabelFontColor() : clBlack;

    FMarksTipTool = new ChartMarksTipTool(this);
    FMarksTipTool->SetParentChart(chart);
    FMarksTipTool->SetHideDelay(500000);
    FMarksTipTool->SetMouseDelay(300);
    FMarksTipTool->SetStyle(ChartMarksStyle::Label);
    FMarksTipTool->SetOnGetText([this](ChartMarksTipTool*, QString& text) { OnMarksTipGetText(text); });
    FMarksTipTool->SetActive(true);

    FSelectorTool = new TKivoSelectorTool(this);
    FSelectorTool->SetParentChart(chart);
    FSelectorTool->Cursor = crDefault;
    FSelectorTool->Brush().Clear = true;
    FSelectorTool->OnSelected = [this](QObject*) { OnChartSelected(); };
    FSelectorTool->SetActive(true);

    FDragTool = new TDragPointToolEx(this);
    FDragTool->SetParentChart(chart);
    FDragTool->SetActive(true);
    FDragTool->OnDragPoint = [](TDragPointToolEx*, int) {};

    // Comes last because SetMode works on the drawing and cross-hair tools created above.
    SetMode(cmNormal);
}

// Every change first sets the drawing tool to "select, don't draw", and cmDrawShape alone reverses
// that, so leaving the drawing mode needs no step of its own. Modes without a case change only
// FMode and these switches; a visible cross-hair then stays visible. The handlers in this class
// often assign FMode directly, which leaves the drawing switches alone.
void TChartCursor::SetMode(TCursorMode Value)
{
    FMode = Value;
    TKivoChart* chart = FChart.data();
    if (FDrawTool) {
        FDrawTool->SetEnableDraw(false);
        FDrawTool->SetEnableSelect(true);
    }
    switch (Value) {
    case cmNormal:
        if (chart) chart->SetChartCursor(crDefault);
        if (FCursorTool) FCursorTool->SetActive(false);
        break;
    case cmDrawShape:
        if (FDrawTool) {
            FDrawTool->SetEnableSelect(false);
            FDrawTool->SetEnableDraw(true);
        }
        break;
    case cmDataView:
        if (chart) {
            // The data view shows its cross-hair at once, without a press, so the position comes
            // from the system cursor, converted to chart coordinates.
            const QPoint p = chart->mapFromGlobal(QCursor::pos());
            ChangeCross(p.x(), p.y());
        }
        break;
    default: break;
    }
}

void TChartCursor::DeleteAll()
{
    if (!FDrawTool) return;
    // The selection goes first, so that it does not refer to a line that Clear removes.
    FDrawTool->SetSelected(nullptr);
    FDrawTool->Lines()->Clear();
    if (FChart) FChart->Repaint();
}

void TChartCursor::DeleteSelect()
{
    if (FDrawTool) FDrawTool->DeleteSelected();
}

void TChartCursor::ChangeCross(int X, int Y)
{
    TKivoChart* chart = FChart.data();
    if (!chart || !FCursorTool) return;
    // Everything is set again on each call because OnBeginDragLine uses the same tool as a thick
    // horizontal line. Without this the cross-hair would keep that look after a separator drag.
    FCursorTool->FollowMouse = true;
    FCursorTool->SetSeries(nullptr);
    FCursorTool->SetStyle(cssBoth);
    FCursorTool->SetHorizSize(0);
    FCursorTool->SetVertSize(0);
    FCursorTool->SetPen(ChartPen(clBlack, 1, psSolid));
    chart->SetChartCursor(crDefault);
    FCursorTool->SetActive(true);
    FCursorTool->CalcValuePositions(X, Y);
    FCursorTool->Changed(-1);
}

void TChartCursor::OnMouseDown(ChartButton Button, ChartShift, int X, int Y)
{
    // Brings FMode in line with the magnifier, which can be switched on or off without SetMode. If
    // it was switched off, the mode falls back to cmNormal before the test below, so the same left
    // press already starts a cross-hair. If it is on, it overrides whatever mode was set.
    if (FMagnifyTool) {
        if (FMode == cmMagnify && !FMagnifyTool->Active()) FMode = cmNormal;
        else if (FMagnifyTool->Active()) FMode = cmMagnify;
    }
    if (FMode == cmNormal && Button == ChartButton::Left) {
        FMode = cmCrossLine;
        ChangeCross(X, Y);
    }
}

void TChartCursor::TrackPane(int X, int Y)
{
    FMouse = QPoint(X, Y);
    // Reset before the search, so that a point outside every pane leaves -1 in both and the label
    // and tooltip code shows nothing for it.
    FPos = -1;
    FXValue = -1;
    TKivoChart* chart = FChart.data();
    TChartGroup* group = chart ? chart->ChartGroup() : nullptr;
    if (!group) return;
    for (int i = 0; i < group->Count(); ++i) {
        TChartItem* pane = group->GetItem(i);
        ChartAxis* axis = pane ? pane->RightAxis() : nullptr;
        // A pane is recognized by the pixel range of its right axis, both ends included. Where two
        // ranges touch, the pane with the lower index wins.
        if (!axis || Y < axis->IStartPos() || Y > axis->IEndPos()) continue;
        if (FDrawTool) FDrawTool->SetVertAxis(axis);
        TSubChartItem* first = pane->SubChart()->Count() > 0 ? pane->SubChart()->GetItem(0) : nullptr;
        ChartSeries* series = first ? first->Chart() : nullptr;
        // A first series with its own horizontal axis has no bar index on the chart's time axis,
        // so FXValue stays -1 and the tooltip stays empty, while FPos is still set. Otherwise the
        // axis value is rounded to the nearest bar: 41.6 gives bar 42.
        if (!series || !series->UsesCustomHorizAxis()) {
            ChartAxis* bottom = series ? series->GetHorizAxis() : chart->BottomAxis();
            if (bottom) FXValue = int(std::lround(bottom->CalcPosPoint(X)));
        }
        FPos = i;
        return;
    }
}

void TChartCursor::OnMouseMove(ChartShift, int X, int Y)
{
    TKivoChart* chart = FChart.data();
    if (!chart) return;
    // The tracker may have done this for the same move already. Repeating it does no harm, since
    // the result depends only on the point and the panes.
    TrackPane(X, Y);
    switch (FMode) {
    case cmCrossLine:
    case cmDataView: {
        // Left of or above the chart, or between panes, the labels stay as last drawn and the host
        // is not called.
        if (X < 0 || Y < 0 || FPos < 0 || !FCursorTool) break;
        FCursorTool->SetActive(true);
        chart->SetChartCursor(crDefault);
        chart->SetOriginalCursor(crDefault);
        TChartItem* pane = chart->ChartGroup()->GetItem(FPos);
        TSubChartItem* first = pane->SubChart()->Count() > 0 ? pane->SubChart()->GetItem(0) : nullptr;
        ChartSeries* series = first ? first->Chart() : nullptr;
        // The values are read on the first series' own axes, which can differ from the pane's
        // right axis and the chart's bottom axis. Those two serve only a pane without a series.
        ChartAxis* vert = series ? series->GetVertAxis() : pane->RightAxis();
        ChartAxis* horiz = series ? series->GetHorizAxis() : chart->BottomAxis();
        const double v = vert ? vert->CalcPosPoint(Y) : 0.0;
        const double b = horiz ? horiz->CalcPosPoint(X) : 0.0;
        PrintCursorLabel(X, Y, b, v);
        if (chart->OnChangeCursor()) chart->OnChangeCursor()(chart, X, Y, FPos, b, v);
        break;
    }
    case cmColorLine:
        if (FCursorTool) {
            FCursorTool->FollowMouse = true;
            FCursorTool->SetActive(true);
            FCursorTool->SetSeries(nullptr);
        }
        chart->SetOriginalCursor(chart->ChartCursor());
        break;
    case cmDrawShape: break;
    default: chart->SetChartCursor(crDefault); break;
    }
}

// Finds the pane that owns a separator by comparing pointers; null when no pane has it, which
// makes DropSeparator leave the bands alone.
TChartItem* TChartCursor::PaneOfLine(TColorLineToolEx* Line) const
{
    TKivoChart* chart = FChart.data();
    if (!chart || !Line) return nullptr;
    TChartGroup* group = chart->ChartGroup();
    for (int i = 0; i < group->Count(); ++i)
        if (group->GetItem(i)->ColorLine() == Line) return group->GetItem(i);
    return nullptr;
}

void TChartCursor::OnMouseUp(ChartButton, ChartShift Shift, int, int Y)
{
    TKivoChart* chart = FChart.data();
    if (!chart) return;
    // A cross-hair started by a press lives only until the release. In cmDataView neither branch
    // applies, so the cross-hair stays.
    if (FMode == cmCrossLine) {
        FMode = cmNormal;
        if (FCursorTool) FCursorTool->SetActive(false);
    } else if (FMode == cmColorLine) {
        DropSeparator(Y);
    }
    chart->SetChartCursor(crDefault);
    chart->Refresh();
    // Masked first, so that further bits in Shift do not spoil the comparison; all three keys must
    // be down together.
    const ChartShift keys = Shift & (ssShift | ssAlt | ssCtrl);
    if (keys == (ssShift | ssAlt | ssCtrl)) TfrmSetupEasterEgg::ChartMouseUp(chart, ModifiersOf(keys));
}

void TChartCursor::DropSeparator(int Y)
{
    TKivoChart* chart = FChart.data();
    TChartItem* lower = PaneOfLine(FDragLine.data());
    TChartItem* upper = lower ? lower->BeforeItem() : nullptr;
    const int span = chart ? chart->ChartHeight() - 20 : 0;
    // A chart of 20 pixels or less has no room to place a separator in.
    if (lower && upper && span > 0) {
        // The height becomes a percentage of the chart height less 20. With a height of 520 and Y
        // = 200, p is 200 / 500 * 100 = 40. If the upper pane spans 0 to 50 and the lower one 50
        // to 100, then 40 is below 97 and above 3, so the upper pane now ends and the lower one
        // starts at 40. Both bands get the same value, which keeps the panes adjoining; if either
        // test fails, neither changes.
        const double p = double(Y) / span * 100.0;
        TChartSetupBand* lowBand = lower->SetupBand();
        TChartSetupBand* upBand = upper->SetupBand();
        if (lowBand && upBand && p < lower->VertEnd() - 3 && p > upper->VertStart() + 3) {
            lowBand->SetVertStart(p);
            upBand->SetVertEnd(p);
        }
    }
    FDragLine = nullptr;
    // Back to the mode the drag began in: drawing goes on, the data view
    // keeps its cross-hair.
    FMode = FLineMode == cmCrossLine || FLineMode == cmColorLine ? cmNormal : FLineMode;
    // ChangeCross turns the horizontal drag line back into the full cross-hair, at the drop
    // height. In the other modes the line is hidden.
    if (FMode == cmDataView && chart)
        ChangeCross(chart->MousePos().x(), Y);
    else if (FCursorTool)
        FCursorTool->SetActive(false);
}

void TChartCursor::OnBeginDragLine(TColorLineToolEx* Sender)
{
    TKivoChart* chart = FChart.data();
    if (!chart || !Sender || !FCursorTool) return;
    // Saved before FMode is overwritten, for DropSeparator to bring back. The same press may
    // already have reached OnMouseDown and set cmCrossLine; DropSeparator maps that to cmNormal,
    // because the release that ends the drag also ends that cross-hair.
    FLineMode = FMode;
    FMode = cmColorLine;
    // The press moves the separator; it starts no drawing as well.
    if (FDrawTool) FDrawTool->CancelDrawing();
    FDragLine = Sender;
    // The cross-hair tool serves as the drag line: horizontal only, as wide as the chart and two
    // pixels thick.
    FCursorTool->FollowMouse = true;
    FCursorTool->SetSeries(nullptr);
    FCursorTool->SetStyle(cssHorizontal);
    FCursorTool->SetHorizSize(chart->ChartWidth());
    FCursorTool->SetPen(ChartPen(clBlack, 2, psSolid));
    FCursorTool->SetActive(true);
    // The event brings no coordinates, so the line starts at the last point TrackPane stored.
    FCursorTool->CalcValuePositions(FMouse.x(), FMouse.y());
}

void TChartCursor::OnEndDragLine(TColorLineToolEx* Sender)
{
    // The separator stays at its pane's top edge; the drop moves the panes.
    if (Sender) Sender->SetStyle(clMaximum);
    TKivoChart* chart = FChart.data();
    if (!chart) return;
    chart->SetChartCursor(crDefault);
    // The release ends the drag here, whether or not the chart's own mouse-up
    // follows (a drawing tool takes every release in the drawing mode).
    if (FMode == cmColorLine && Sender == FDragLine.data()) {
        // Whichever of OnMouseUp and this handler runs first does the drop. DropSeparator takes
        // FMode out of cmColorLine and clears FDragLine, so the later one does not drop again.
        DropSeparator(chart->MousePos().y());
        chart->Refresh();
    }
}

void TChartCursor::PrintCursorLabel(int X, int Y, double XValue, double YValue)
{
    TKivoChart* chart = FChart.data();
    TQuoteValue* bars = chart ? chart->QuoteValue() : nullptr;
    if (!bars || bars->Count() == 0) return;
    const int count = bars->Count();
    const long bar = std::lround(XValue);
    // The distance from the newest bar. With 100 bars and XValue 96.7, bar is 97 and n is 2, shown
    // as "(-2)". On the last bar n is 0, and to the right of it n is negative; both show no
    // suffix.
    const long n = count - bar - 1;
    const int decimals = bars->Group() ? bars->Group()->Float() : 0;
    // Left-aligned and padded with blanks to at least ten characters: 1234.5 with two decimals
    // becomes "1234.50" and three blanks.
    QString value = QString::asprintf("%-*.*f", 10, decimals, YValue);
    if (n > 0) value += QChar(13) + QStringLiteral("(") + QString::asprintf("-%-d", int(n)) + QStringLiteral(")");
    FValueText = value;
    FDateText.clear();
    // The axis can extend beyond the bars on either side; there the date text stays empty and no
    // new date label is drawn.
    if (bar >= 0 && bar < count) {
        const TChartSetupProp* prop = chart->Prop();
        const int period = prop ? prop->Period() : 1;
        // Periods 5 and 6 label the bar with its time, the others with its date.
        const QByteArray raw = period == 5 || period == 6 ? bars->Time()[int(bar)].toLatin1()
                                                           : bars->Date()[int(bar)].toLatin1();
        FDateText = QString::fromLatin1(period == 5 || period == 6 ? cmStrToStrTime(raw) : cmStrToStrDate(raw)).trimmed();
    }
    // Without a chart bitmap this is a null image, and restore below then paints nothing. Binding
    // the temporary to the reference keeps it alive until the function ends.
    const QImage& back = chart->ChartDraw() ? chart->ChartDraw()->ChartBmp() : QImage();
    // A copy, so that the current font color from the setup applies to this drawing without
    // changing FCrossLabel.
    ChartLabelShape shape = FCrossLabel;
    if (const TChartSetupProp* prop = chart->Prop()) shape.FontColor = prop->CrossLabelFontColor();
    const int dateY = chart->RightAxis()->IEndPos();
    chart->DrawLive([&](ChartCanvas& c) {
        // Paints the chart's bitmap over the rectangle of an earlier label. The labels go straight
        // onto the shown frame, so without this each move would leave the previous ones behind.
        // The bottom test skips rectangles that were never filled: an empty QRect has a bottom of
        // -1.
        auto restore = [&](const QRect& r) {
            if (r.bottom() > 0 && !back.isNull()) c.Painter().drawImage(r.topLeft(), back.copy(r));
        };
        restore(FOldLeft);
        // Against the plotting area's edges, which move with the label room.
        FOldLeft = chart->LeftAxis()->DrawAxisLabel(c, chart->MarginLeft() - 4, Y, value, shape);
        restore(FOldRight);
        FOldRight = chart->RightAxis()->DrawAxisLabel(c, chart->ChartWidth() - chart->MarginRight() + 5, Y, value, shape);
        if (!FDateText.isEmpty()) {
            restore(FOldBottom);
            FOldBottom = chart->BottomAxis()->DrawAxisLabel(c, X, dateY, FDateText, shape);
        }
    });
}

QString TChartCursor::TipName(const QString& ChartName)
{
    // The room shrinks as the name grows. A name of 3 letters gets 12 bytes, the name and 9
    // blanks; one of 8 letters gets 7 bytes and loses its last letter; from 15 characters on the
    // result is empty. The length counts characters but the room counts bytes, so three
    // double-byte characters fill 6 of their 12 bytes.
    const int width = 15 - int(ChartName.trimmed().size());
    if (width <= 0) return QString();
    const QString padded = QString::asprintf("%-40s      ", ChartName.toUtf8().constData());
    // Cut at a character boundary: a double-byte character never splits.
    QString out;
    int bytes = 0;
    for (const QChar ch : padded) {
        const int size = int(ToAnsi(QStringView(&ch, 1)).size());
        if (bytes + size > width) break;
        bytes += size;
        out += ch;
    }
    return out;
}

QString TChartCursor::GetTipPlotItem(int XValue, TPlotItem* Plot) const
{
    TKivoChart* chart = FChart.data();
    TQuoteValue* bars = chart ? chart->QuoteValue() : nullptr;
    ChartSeries* series = Plot ? Plot->ChartSeries() : nullptr;
    // Signal series add no line to the tooltip.
    if (!bars || !series || XValue < 0 || dynamic_cast<TSignalSeries*>(series)) return QString();
    const int decimals = bars->Group() ? bars->Group()->Float() : 0;
    if (Plot->SeriesName() == QLatin1String("CANDLE")) {
        auto* candle = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(series);
        if (!candle || candle->Mode() != 0) return QString();
        const int n = candle->Count();
        // The value lists are checked one by one, since each must reach this bar before it is
        // read.
        if (XValue >= n || XValue >= candle->OpenValues().Count() || XValue >= candle->HighValues().Count() ||
            XValue >= candle->LowValues().Count())
            return QString();
        // The reference is the close of the bar before. The first bar has none and is measured
        // against its own close.
        const double prev = candle->CloseValues().Value(XValue > 0 ? XValue - 1 : XValue);
        auto line = [&](const char* caption, double v) {
            // With a previous close of 200 and a value of 210 at no decimals, the line reads "210
            // (10/5.00%)". A previous close of 0 gives 0 for both figures instead of dividing by
            // zero.
            const double change = prev == 0 ? 0.0 : v - prev;
            const double pct = prev == 0 ? 0.0 : change / prev * 100.0;
            return QString::fromUtf8(caption) + Fixed(v, decimals) + QStringLiteral(" (") + Fixed(change, decimals) +
                   QStringLiteral("/") + Fixed(pct, 2) + QStringLiteral("%)") + QChar(13);
        };
        return line("시가          : ", candle->OpenValues().Value(XValue)) +
               line("고가          : ", candle->HighValues().Value(XValue)) +
               line("저가          : ", candle->LowValues().Value(XValue)) +
               line("종가          : ", candle->CloseValues().Value(XValue));
    }
    // A series may have fewer points than there are bars; its last point belongs to the last bar.
    // With 100 bars and 80 points, bar 99 reads point 79, bar 20 reads point 0, and bar 19 gives
    // -1 and therefore no line.
    const int k = XValue + series->Count() - bars->Count();
    if (k < 0 || k >= series->Count()) return QString();
    return TipName(Plot->ChartName()) + QStringLiteral(" : ") +
           QString::fromLatin1(cmFloatToStrEx(series->YValues().Value(k), 2));
}

void TChartCursor::OnMarksTipGetText(QString& Text)
{
    Text.clear();
    TKivoChart* chart = FChart.data();
    // FPos and FXValue date from the last mouse move. Bars or panes may have been removed since,
    // so both are checked against the current counts before use. Returning with the text empty
    // leaves nothing to show.
    if (!chart || FPos < 0 || FXValue < 0 || FMode == cmDragChart) return;
    TQuoteValue* bars = chart->QuoteValue();
    if (!bars || FXValue >= bars->Count()) return;
    TChartGroup* group = chart->ChartGroup();
    if (FPos >= group->Count()) return;
    const int period = chart->Prop() ? chart->Prop()->Period() : 1;
    Text = QStringLiteral("일자          : ") +
           QString::fromLatin1(cmStrToStrDate(bars->Date()[FXValue].toLatin1()));
    if (period == 5 || period == 6)
        Text += QLatin1Char(' ') + QString::fromLatin1(cmStrToStrTime(bars->Time()[FXValue].toLatin1()));
    const int after = bars->Count() - FXValue - 1;
    if (after > 0) Text += QStringLiteral("(-%1)").arg(after);
    Text += QChar(13);
    TChartItem* pane = group->GetItem(FPos);
    for (int i = 0; i < pane->SubChart()->Count(); ++i) {
        // Entries whose function is not a TInterFunction, or has no plot list, are passed over.
        auto* f = dynamic_cast<TInterFunction*>(pane->SubChart()->GetItem(i)->Func());
        TPlotList* plots = f ? f->PlotList() : nullptr;
        if (!plots) continue;
        for (int p = 0; p < plots->Count(); ++p) {
            const QString tip = GetTipPlotItem(FXValue, plots->GetItem(p));
            if (!tip.isEmpty()) Text += tip + QChar(13);
        }
    }
    // The text ends in a carriage return at this point, from the date line or from the last plot.
    // It becomes a blank, so that the tip has no empty last line; the text is never empty here.
    Text[Text.size() - 1] = QLatin1Char(' ');
}

void TChartCursor::OnLegendClick(TLegendTool* Sender, ChartButton Button)
{
    TKivoChart* chart = FChart.data();
    if (!chart || !Sender || Button != ChartButton::Right) return;
    auto* plot = qobject_cast<TPlotItem*>(Sender->PlotItem.data());
    TSetupChartItem* item = plot ? plot->SetupItem() : nullptr;
    // The cast is unchecked: a setup item's SubItem must be a TSubChartItem or null.
    auto* sub = item ? static_cast<TSubChartItem*>(item->SubItem()) : nullptr;
    if (!sub || !sub->Menu()) return;
    const QRect r = Sender->Bounds();
    FMenuPoint = QPoint(r.left() + r.width() / 2, r.bottom());
    // The menu opens under the middle of the legend. popup() takes screen coordinates and returns
    // at once, without waiting for a choice.
    sub->Menu()->popup(chart->mapToGlobal(FMenuPoint));
}

void TChartCursor::OnLegendDblClick(TLegendTool* Sender)
{
    TKivoChart* chart = FChart.data();
    auto* plot = Sender ? qobject_cast<TPlotItem*>(Sender->PlotItem.data()) : nullptr;
    TSetupChartItem* item = plot ? plot->SetupItem() : nullptr;
    if (!chart || !item) return;
    auto* sub = static_cast<TSubChartItem*>(item->SubItem());
    if (item->ModeCount() > 0) {
        // The mode moves on before Reset and the host's callback, so that both work with the new
        // mode.
        item->IncMode();
        if (sub) sub->Reset();
        if (chart->OnModeStrategy()) chart->OnModeStrategy()(this, item->ChartType(), item->Strategy(), item->Mode());
    } else if (ChartSeries* s = plot->ChartSeries()) {
        // An item without modes has its series hidden or shown instead. The pane's value range is
        // then worked out again, as the set of visible series has changed.
        s->SetActive(!s->Active());
        if (sub && sub->ChartItem()) sub->ChartItem()->FindYMinMax();
    }
}

void TChartCursor::OnMenuClick(QObject* Sender)
{
    TKivoChart* chart = FChart.data();
    auto* action = qobject_cast<QAction*>(Sender);
    TSubChartItem* sub = TSubChartItem::FromAction(action);
    if (!chart || !sub) return;
    switch (action->data().toInt()) {
    case TSubChartItem::MenuSetup:
        // A handler set by the host replaces the built-in dialog. exec() blocks this call until
        // the dialog is closed.
        if (chart->OnMenuSetup()) {
            chart->OnMenuSetup()(chart, sub);
        } else {
            TfrmSetupStrategy dialog(chart);
            dialog.SetChart(chart);
            dialog.SetSubItem(sub);
            dialog.exec();
        }
        break;
    case TSubChartItem::MenuDelete: {
        // The menu and its action belong to the entry: free it once the
        // click has been handled.
        QPointer<TSubChartItem> target(sub);
        QPointer<TKivoChart> owner(chart);
        // With the chart as context object, Qt drops the call if the chart is destroyed first. The
        // weak pointer to the entry covers the case that it is removed before the timer fires.
        QTimer::singleShot(0, chart, [owner, target] {
            if (owner && target) owner->Delete(target.data());
        });
        break;
    }
    default: break;
    }
}

void TChartCursor::OnChartSelected()
{
    if (!FSelectorTool) return;
    // Each selection first leaves cmDragChart. FOldMode therefore never stores cmDragChart below,
    // even when one shape is selected right after another, and the way back to the earlier mode is
    // kept.
    if (FMode == cmDragChart) FMode = FOldMode;
    // A click on nothing ends here, with the earlier mode already restored.
    if (FSelectorTool->Part.Part == cpNone && !FSelectorTool->Annotation()) {
        FSelectorTool->ClearSelection();
        return;
    }
    // Only shape series can be dragged by their points. Selecting something else keeps the current
    // mode, while cmDragChart also silences the tooltip.
    if (auto* shape = dynamic_cast<ChartShapeSeries*>(FSelectorTool->Series())) {
        if (FDragTool) FDragTool->SetSeries(shape);
        FOldMode = FMode;
        FMode = cmDragChart;
    }
}

}  // namespace kivo
