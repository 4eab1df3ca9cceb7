/*
 * Evaluates the sell conditions bar by bar and paints the latest result as two six-cell hexagons.
 * Execute passes daily bars to CalcHexaSell, which keeps what must survive from bar to bar in
 * FState and leaves the current result in plain members. Draw and Drawing evaluate no condition
 * themselves; they read that result, so they show the bar executed last. Draw also sets the
 * centres that the header's accessors return, so those are meaningful only after a paint.
 */
#include "kivoct/house/UKivoFuncHexa.h"

#include "kivoct/indicators/UKivoTrafficLight.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/house/UKivoHouseLevel.h"
#include "kivoct/series/UKivoHexaSeries.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo {

namespace {

}  // namespace

const std::array<QString, 6>& THexaFunction::SellNames()
{
    static const std::array<QString, 6> names{QStringLiteral("주의"),   QStringLiteral("신호등"),
                                              QStringLiteral("5하락"),  QStringLiteral("쌍봉"),
                                              QStringLiteral("20하향"), QStringLiteral("저점붕괴")};
    return names;
}

THexaFunction::THexaFunction(QObject* AOwner) : THouseIndicator(AOwner) {}

THexaFunction::~THexaFunction()
{
    delete FHexa;
}

void THexaFunction::Initialize()
{
    // A repeated Initialize keeps the existing series. It is created without an owner, so the
    // destructor has to delete it.
    if (!FHexa) {
        FHexa = new TKivoHexaSeries(nullptr);
        FHexa->SetActive(false);
        if (ChartWidget* chart = ParentSeries() ? ParentSeries()->ParentChart() : nullptr)
            FHexa->SetParentChart(chart);
    }
    THouseIndicator::Initialize();
}

void THexaFunction::Reset()
{
    FSellSignals = {};
    FLongSellSignals = {};
    FSignalCnt = 0;
    FSignalDay = FSignalWek = FSignalMon = 0;
    SetUseWek(true);
    SetUseMon(true);
    THouseIndicator::Reset();
}

void THexaFunction::Execute(int Index)
{
    THouseIndicator::Execute(Index);
    // From index 20 on there are at least 21 closes, enough for a 20-bar average and the one
    // before it. Earlier bars leave the result members untouched.
    if (GetPeriod() == 1 && C() && Index >= 20)
        CalcHexaSell(Index);
}

void THexaFunction::CalcHexaSell(int i)
{
    TState& s = *FState;
    // The long hexagon: a pair of cells per traffic light. The lights come
    // first: a month open asked for after a toolkit error reads 0.
    FSignalDay = SignalDay(i);
    const int week = WekC() ? WekC()->Count() - 1 : -1;
    // With fewer than six weekly closes, or no list at all (week is -1), the light defaults to
    // yellow, which fills the first cell of its pair.
    FSignalWek = week < 5 ? LightYellow : WeeklyLight(*this, WekC(), week, s.WeekHigh, MonthOpen(-1));
    const int month = MonC() ? MonC()->Count() - 1 : -1;
    FSignalMon = month < 6 ? LightYellow : MonthlyLight(*this, MonC(), MonO(), month, s.MonHigh);
    const TColor lights[3] = {FSignalDay, FSignalWek, FSignalMon};
    for (int k = 0; k < 3; ++k) {
        // Light k owns cells 2k and 2k + 1: a blue weekly light (k = 1) sets cells 2 and 3, a
        // yellow one cell 2 alone, any other colour neither.
        FLongSellSignals[size_t(2 * k)] = lights[k] == LightYellow || lights[k] == LightBlue;
        FLongSellSignals[size_t(2 * k + 1)] = lights[k] == LightBlue;
    }

    // The short hexagon: the sell conditions in their order.
    const THexaInputs in = HexaInputs(*this, i, s.Wave);
    // The 20-bar average started rising: from flat (2) or after falling (8).
    const int turn = MaWaveEx(C(), i, 20, 4);
    const bool turn20 = turn == 2 || turn == 8;
    bool crash = false;
    // The group's figures take no bar index, so they count for the last bar only. Without a buy
    // price, a rate of -12.5 is a crash at a close of 480 but not at 500, where -14 is needed.
    if (IsLast())
        if (const TQuoteGroup* g = QuoteValue() ? QuoteValue()->Group() : nullptr)
            crash = (g->Rate() <= -14 || (g->ClosePrice() < 500 && g->Rate() <= -12)) && g->BuyPrice() == 0;
    const bool notRed = in.Light != LightRed && !turn20;
    // The order must match SellNames, and later entries rank higher. Only the last three are
    // suppressed by a red light or a freshly rising 20-bar average.
    FSellSignals = {in.Caution(),
                    in.Light == LightBlue || in.Close < s.Wave.FLowValue,
                    in.Light == LightBlue && in.Fall5 && in.Below5(),
                    in.LowerTop && in.Below5() && notRed,
                    in.Below20() && in.Fall20 && notRed,
                    ((in.Close < s.Wave.FMa5LowValue && in.Fall20) || crash) && notRed};
    // The count is the position of the highest condition met, not how many are met: with only
    // cells 0 and 3 true it is 4. SellDays keeps the bar where an unbroken run began; one miss
    // sets it back to -1, so the next hit starts a new run.
    FSignalCnt = 0;
    for (int k = 0; k < Sector; ++k) {
        if (FSellSignals[size_t(k)]) {
            FSignalCnt = k + 1;
            if (s.SellDays[size_t(k)] < 0)
                s.SellDays[size_t(k)] = i;
        } else {
            s.SellDays[size_t(k)] = -1;
        }
    }
}

QString THexaFunction::DaysText() const
{
    if (FSignalCnt <= 0 || !QuoteValue())
        return QString();
    // The starting bar counts as day one: with a Count of 100, a run begun on bar 99 gives 1 and
    // reads "당일", one begun on bar 97 gives 3.
    const int n = QuoteValue()->Count() - FState->SellDays[size_t(FSignalCnt - 1)];
    return n == 1 ? QStringLiteral("당일") : QString::number(n) + QStringLiteral("일전 ");
}

QPolygon THexaFunction::CellPolygon(int Cell, int X, int Y, int R)
{
    auto corner = [&](int k) {
        // Screen y grows downwards, so 270 degrees points up. Corner 1 is at 330 degrees, which
        // for R = 30 lies at (X + 26, Y - 15); corner 6 wraps to 270 and closes the last cell on
        // corner 0.
        const double degrees = std::lround(360.0 / Sector * k + 270) % 360;
        const double radians = degrees / 180 * std::numbers::pi;
        return QPoint(X + int(std::lround(std::cos(radians) * R)), Y + int(std::lround(std::sin(radians) * R)));
    };
    return QPolygon({QPoint(X, Y), corner(Cell), corner(Cell + 1), QPoint(X, Y)});
}

void THexaFunction::Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                         QPoint& RightTop, QPoint& RightBottom)
{
    THouseIndicator::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    ChartWidget* chart = ParentChart();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!canvas || GetPeriod() != 1)
        return;
    const bool top = !CandleUpDown();
    // At the top the diagram keeps left of what the corner already holds (a
    // stamp there covered the "단기" label), and later corner drawings go left of it.
    FCenterX = (top ? std::min(Right, int(RightTop.x())) : Right) - (Radius + MarginLeft);
    FCenterX2 = FCenterX - 2 * Radius;
    // With Bottom at 400 the centre is at 350 and the lowest corner at 380; with Top at 0 the
    // centre is at 80 and the highest corner at 50.
    FCenterY = top ? Top + Radius + MarginBottom + 50 : Bottom - Radius - MarginBottom - 20;
    if (top)
        RightTop.setX(FCenterX2 - Radius - MarginLeft);

    canvas->BeginBlending(0);
    // These are copies, put back after EndBlending so that later drawing on this canvas does not
    // inherit the hexagon's settings.
    const ChartPen pen = canvas->Pen();
    const ChartBrush brush = canvas->Brush();
    const ChartFont font = canvas->Font();
    const bool backTransparent = canvas->BackTransparent();
    for (int k = 0; k < Sector; ++k) {
        // The short hexagon fills every cell below the count, even those whose own condition is
        // false; the long one follows its flags cell by cell.
        const bool cells[2] = {k < FSignalCnt, FLongSellSignals[size_t(k)]};
        const int centres[2] = {FCenterX, FCenterX2};
        for (int h = 0; h < 2; ++h) {
            canvas->SetPen(ChartPen(cells[h] ? clWhite : clBlack));
            canvas->SetBrush(ChartBrush{cells[h] ? clBlue : clWhite, false});
            canvas->Polygon(CellPolygon(k, centres[h], FCenterY));
        }
    }
    ChartFont text = chart->Font();
    text.Color = clBlack;
    canvas->SetFont(text);
    canvas->SetBackTransparent(true);
    // The height is taken after SetFont, so it measures the label font.
    const int labelY = FCenterY - Radius - canvas->TextHeight() + 2;
    // Over candles the words were hard to read: each sits on a box of the background.
    const TColor back = chart->BackColor();
    WriteOnBack(*canvas, FCenterX2, labelY, QStringLiteral("장기"), ChartTextAlign::Center, back);
    WriteOnBack(*canvas, FCenterX, labelY, QStringLiteral("단기"), ChartTextAlign::Center, back);
    if (FSignalCnt > 0) {
        canvas->SetFontColor(clBlue);
        WriteOnBack(*canvas, FCenterX, FCenterY + Radius + 2, DaysText(), ChartTextAlign::Center, back);
    }
    canvas->EndBlending();
    canvas->SetPen(pen);
    canvas->SetBrush(brush);
    canvas->SetFont(font);
    canvas->SetBackTransparent(backTransparent);
    if (FHexa)
        FHexa->SetTop(Bottom - FHexa->GetHeight());
}

QStringList THexaFunction::Drawing() const
{
    if (GetPeriod() != 1)
        return {};
    QStringList out;
    QString shortCells, longCells, days;
    for (int k = 0; k < Sector; ++k) {
        shortCells += FSellSignals[size_t(k)] ? u'1' : u'0';
        longCells += FLongSellSignals[size_t(k)] ? u'1' : u'0';
        // These are starting bar indices, -1 for an unmet condition, not the age that DaysText
        // gives.
        days += u' ' + QString::number(FState->SellDays[size_t(k)]);
    }
    out << QStringLiteral("short %1 count %2 days%3").arg(shortCells).arg(FSignalCnt).arg(days)
        << QStringLiteral("long %1 lights %2 %3 %4").arg(longCells).arg(FSignalDay).arg(FSignalWek).arg(FSignalMon)
        << QStringLiteral("text ") + DaysText();
    return out;
}

KIVO_HOUSE_REGISTER(THexaFunction)

}  // namespace kivo
