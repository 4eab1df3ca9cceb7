#include "kivoct/house/UKivoHouseLevel.h"

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kivo {

THouseLevel::THouseLevel(QObject* Owner, TColor Colour, TEnds Ends)
    : FShape(new ChartShapeSeries(Owner)), FColor(Colour)
{
    FShape->SetStyle(ChartShapeStyle::HorizLine);
    FShape->SetSeriesColor(Colour);
    FShape->Pen() = ChartPen(Colour, 1, psDot);
    FShape->Pen().FlatEnds = Ends == TEnds::Flat;
    FShape->SetActive(false);
}

THouseLevel::~THouseLevel()
{
    delete FShape;
}

void THouseLevel::Bind(ChartSeries* Series)
{
    if (Series && Series->ParentChart()) {
        FShape->SetParentChart(Series->ParentChart());
        FShape->SetVertAxis(Series->GetVertAxis());
        FShape->SetBeforeDrawValues(Series->BeforeDrawValues());
        FShape->SetAfterDrawValues(Series->AfterDrawValues());
    }
    FShape->Pen().Width = 2;
    FShape->SetTransparent(true);
    FShape->SetXYStyle(ChartShapeXYStyle::AxisValues);
}

void THouseLevel::Place(double X0, double X1, double Level)
{
    FShape->SetX0(X0);
    FShape->SetX1(X1);
    FShape->SetY0(Level);
    FShape->SetY1(Level);
    FShape->SetActive(true);
}

void THouseLevel::Hide()
{
    FShape->SetActive(false);
}

bool THouseLevel::Shown() const
{
    return FShape->Active() && FShape->Count() >= 2;
}

double THouseLevel::X0() const
{
    return FShape->Count() >= 2 ? FShape->X0() : 0.0;
}

double THouseLevel::X1() const
{
    return FShape->Count() >= 2 ? FShape->X1() : 0.0;
}

double THouseLevel::Level() const
{
    return FShape->Count() >= 2 ? FShape->Y0() : 0.0;
}

QRect THouseLevel::Rect() const
{
    return FShape->AdjustedRectangle();
}

QString THouseLevel::Describe(const QString& Name) const
{
    if (!Shown())
        return Name + QStringLiteral(" hidden");
    return QStringLiteral("%1 %2 .. %3 at %4")
        .arg(Name)
        .arg(X0(), 0, 'g', 17)
        .arg(X1(), 0, 'g', 17)
        .arg(Level(), 0, 'g', 17);
}

namespace {

// Least pixels between a label's text and another's.
constexpr int LevelLabelGap = 6;
// Rows a label tries on a side of its line: its own and two further out.
constexpr int LevelLabelRows = 3;

// Where the text rectangle of Size goes for a label of the line Line from X
// (TLevelLabels): on the side Away of the line, else on the other, a row
// further out, right or left of what it would cover, over part of its line;
// none when nothing near the line is clear.
std::optional<QRect> PlaceLevelLabel(int X, QSize Size, const QRect& Line, int Away, const std::vector<QRect>& Taken,
                                     const QRect& Room)
{
    const auto covered = [&](const QRect& r) -> const QRect* {
        for (const QRect& t : Taken)
            if (r.adjusted(-LevelLabelGap, 0, LevelLabelGap, 0).intersects(t))
                return &t;
        return nullptr;
    };
    const auto fits = [&](const QRect& r) {
        return r.left() >= Room.left() && r.right() <= Room.right() && r.right() >= Line.left() && r.left() <= Line.right();
    };
    if (X < Line.left() || X > Line.right())
        X = Line.left();
    X = std::max(Room.left(), std::min(X, Room.right() - Size.width()));
    for (const int side : {Away, -Away})
        for (int row = 0; row < LevelLabelRows; ++row) {
            const int step = row * (Size.height() + 2);
            const QRect start(QPoint(X, side < 0 ? Line.top() - 2 - Size.height() - step : Line.top() + 2 + step), Size);
            if (start.top() < Room.top() || start.bottom() > Room.bottom())
                break;
            QRect r = start;
            for (const QRect* t = covered(r); t && fits(r); t = covered(r))
                r.moveLeft(t->right() + LevelLabelGap + 1);
            if (fits(r) && !covered(r))
                return r;
            r = start;
            for (const QRect* t = covered(r); t && fits(r); t = covered(r))
                r.moveRight(t->left() - LevelLabelGap - 1);
            if (fits(r) && !covered(r))
                return r;
        }
    return std::nullopt;
}

}  // namespace

TLevelLabels::TLevelLabels(TInterFunction& Func)
{
    ChartWidget* chart = Func.ParentChart();
    FCanvas = chart ? chart->Canvas() : nullptr;
    const ChartAxis* bottom = chart ? chart->BottomAxis() : nullptr;
    const ChartAxis* vert = Func.ParentSeries() ? Func.ParentSeries()->GetVertAxis() : nullptr;
    if (!FCanvas || !bottom || !vert) {
        FCanvas = nullptr;
        return;
    }
    FBack = chart->BackColor();
    // The labels of every function of the pane in one placement, under the
    // legend: placed function by function, a label knew only its own
    // function's, and the labels of two functions lay over each other and
    // over the legend's words.
    int top = vert->IStartPos();
    if (auto* kivo = dynamic_cast<TKivoChart*>(chart); kivo && kivo->ChartDraw())
        if ((FPane = kivo->ChartDraw()->PaneLabels(vert)))
            top = kivo->ChartDraw()->LegendBottom(vert);
    if (!FPane)
        FPane = &FOwn;
    // The texts' room: their boxes reach 2 pixels either side.
    FRoom = QRect(QPoint(bottom->IStartPos() + 2, top), QPoint(bottom->IEndPos() - 2, vert->IEndPos()));
    if (FPane->Seeded)
        return;
    FPane->Seeded = true;
    if (auto* price = Func.Script() ? dynamic_cast<TCandleFunction*>(Func.Script()->PriceFunction()) : nullptr)
        for (const TCandleFunction::TPriceLabel& label : price->MaxMinLabels())
            FPane->Keep.push_back(label.Area());
}

bool TLevelLabels::Write(const QRect& Line, int Away, const QStringList& Lines, TColor Colour, std::optional<int> X)
{
    if (!FCanvas || Lines.isEmpty())
        return false;
    int w = 0;
    for (const QString& line : Lines)
        w = std::max(w, FCanvas->TextWidth(line));
    const QSize size(w, FCanvas->TextHeight() * int(Lines.size()));
    const std::optional<QRect> r = PlaceLevelLabel(X.value_or(Line.left()), size, Line, Away, FPane->Keep, FRoom);
    // A label with no clear place stood at its first place over another, and
    // neither could be read: it is left out.
    if (!r)
        return false;
    FPane->Keep.push_back(*r);
    FPane->Labels.push_back({*r, Line, Lines.front()});
    WriteLines(*FCanvas, r->left(), r->top(), Lines, Colour, FBack);
    return true;
}

QString LevelText(double Value, int Decimals)
{
    // Formatted straight into text: a separator outside ASCII (a narrow
    // no-break space, a typographic apostrophe) went through code-page bytes
    // read back as Latin-1 and came out garbled.
    if (!std::isfinite(Value))
        return QString();
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return locale.toString(Value, 'f', std::clamp(Decimals, 0, 18));
}

void WriteLines(ChartCanvas& Canvas, int X, int Y, const QStringList& Lines, TColor Colour, TColor Back)
{
    const TColor saved = Canvas.Font().Color;
    Canvas.SetFontColor(Colour);
    const int h = Canvas.TextHeight();
    for (const QString& line : Lines) {
        WriteOnBack(Canvas, X, Y, line, ChartTextAlign::Left, Back);
        Y += h;
    }
    Canvas.SetFontColor(saved);
}

void WriteOnBack(ChartCanvas& Canvas, int X, int Y, const QString& Text, ChartTextAlign Align, TColor Back)
{
    if (Text.isEmpty())
        return;
    // Over the traffic light or the candles the letters of a label in the
    // candles' own red or blue were lost: a box of the pane's background
    // goes under them first.
    const int w = Canvas.TextWidth(Text);
    const int left = Align == ChartTextAlign::Center ? X - w / 2 : Align == ChartTextAlign::Right ? X - w : X;
    QColor box = ChartCanvas::ToQColor(Back);
    box.setAlpha(204);
    QPainter& painter = Canvas.Painter();
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(QRect(left - 2, Y, w + 4, Canvas.TextHeight()), box);
    painter.setCompositionMode(mode);
    Canvas.TextOut(X, Y, Text, Align);
}

}  // namespace kivo
