#include "kivoct/house/UKivoFuncOpenFive.h"

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

namespace kivo {

TOpenFiveFunction::TOpenFiveFunction(QObject* AOwner) : THouseIndicator(AOwner), FTimer(new QTimer(this))
{
    FTimer->setInterval(ShowMs);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

TOpenFiveFunction::~TOpenFiveFunction()
{
    FTimer->stop();
}

void TOpenFiveFunction::Reset()
{
    SetUseMin(true);
    THouseIndicator::Reset();
}

void TOpenFiveFunction::Execute(int Index)
{
    THouseIndicator::Execute(Index);
    // A pass that judges no word stops the blink: left running, it repainted
    // the chart every 0.2 s with nothing to show.
    if (!Judge(Index))
        Blink(false);
}

bool TOpenFiveFunction::Judge(int Index)
{
    if (!Guard(QuoteValue() != nullptr && C() && Date()))
        return false;
    TState& s = *FState;
    s.Signal = s.OldSignal;
    // The day's open: the first bar of the day, or today's open of the live quote.
    const QStringList& dates = *Date();
    if (Index == 0 || dates.value(Index) != dates.value(Index - 1))
        s.DayOpen = O()->GetValue(Index);
    double open = s.DayOpen;
    if (const TQuoteGroup* g = QuoteValue()->Group(); g && g->OpenPrice() > 0 && dates.value(Index) == dates.last())
        open = g->OpenPrice();
    const double c = C()->GetValue(Index);
    s.DayUpDown = c > open ? 1 : c < open ? -1 : 0;

    const int period = GetPeriod();
    if (period >= 1 && period <= 4)
        SetError(true);
    else if (period == 5 && Guard(GetStep() <= 30))
        return CalcMin(Index);
    else if (period == 6)
        return CalcTick(Index);
    return false;
}

bool TOpenFiveFunction::CalcMin(int i)
{
    int u = 0;
    if (GetStep() == 30) {
        u = MaUpDown(C(), i, 5);
    } else {
        const int n = MinC() ? MinC()->Count() : 0;
        if (!Guard(n >= 6))
            return false;
        u = MaUpDown(MinC(), n - 1, 5);
    }
    const int day = FState->DayUpDown;
    SetColor(day == 0 || u != day ? OutColor : day == 1 ? UpColor : DownColor);
    return true;
}

bool TOpenFiveFunction::CalcTick(int i)
{
    if (!Guard(MinC() && MinC()->Count() >= 6))
        return false;
    const double a60 = Ma(C(), 60);
    const double a240 = Ma(C(), 240);
    const int u = MaUpDown(C(), i, 60);
    SetColor(a60 > a240 && u == 1 ? UpColor : a60 < a240 && u == -1 ? DownColor : OutColor);
    return true;
}

void TOpenFiveFunction::SetColor(TColor Colour)
{
    TState& s = *FState;
    s.Color = Colour;
    s.OldSignal = Colour;
    // Only the live bar blinks, and only while its word differs from the bar before's.
    Blink(IsLast() && Colour != s.Signal);
}

void TOpenFiveFunction::Blink(bool On)
{
    if (On) {
        if (!FTimer->isActive()) {
            FTimer->setInterval(ShowMs);
            FTimer->start();
        }
    } else if (FTimer->isActive()) {
        FTimer->stop();
        FTimer->setInterval(ShowMs);
        Repaint();
    }
}

void TOpenFiveFunction::OnTimer()
{
    FTimer->setInterval(FTimer->interval() == ShowMs ? HideMs : ShowMs);
    Repaint();
}

void TOpenFiveFunction::Repaint()
{
    if (ChartWidget* chart = ParentChart())
        chart->Invalidate();
}

bool TOpenFiveFunction::Blinking() const
{
    return FTimer->isActive();
}

bool TOpenFiveFunction::Hidden() const
{
    return FTimer->isActive() && FTimer->interval() == HideMs;
}

QString TOpenFiveFunction::Word() const
{
    switch (FState->Color) {
    case UpColor:
        return QStringLiteral("상승동방향 ");
    case OutColor:
        return QStringLiteral("엇박자 ");
    case DownColor:
        return QStringLiteral("하락동방향 ");
    default:
        return QString();
    }
}

ChartFont TOpenFiveFunction::WordFont() const
{
    ChartWidget* chart = ParentChart();
    ChartFont font = chart ? chart->Font() : ChartFont();
    font.Font.setBold(true);
    font.Font.setPointSize(10);
    font.Color = FState->Color;
    return font;
}

QRect TOpenFiveFunction::CornerWord(int Top, int Right)
{
    FPlace = QRect();
    const QString word = Word();
    if (word.isEmpty() || !ParentChart())
        return FPlace;
    const QFontMetrics metrics(WordFont().Font);
    const int width = metrics.horizontalAdvance(word);
    FPlace = QRect(Right - width - 5, Top, width, metrics.height());
    return FPlace;
}

void TOpenFiveFunction::Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                             QPoint& RightTop, QPoint& RightBottom)
{
    THouseIndicator::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    ChartWidget* chart = ParentChart();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    const QString word = Word();
    if (!canvas || word.isEmpty())
        return;
    const ChartFont saved = canvas->Font();
    canvas->SetFont(WordFont());
    // Placed here, left of the average's rows, it landed on the legend
    // written before it at a narrow pane, and neither read: the chart keeps
    // its place at the corner before any legend (CornerWord), and the
    // legends and texts written after keep off it, also while it blinks
    // dark (they would come and go with it).
    int x = RightTop.x() - canvas->TextWidth(word) - 5;
    if (TChartDraw::PaneLabelsOf(ParentSeries())) {
        if (FPlace.isEmpty()) {
            canvas->SetFont(saved);
            return;
        }
        x = FPlace.left();
    }
    if (!Hidden()) {
        canvas->TextOut(x, Top, word);
        RightTop.setX(std::min(RightTop.x(), x));
    }
    canvas->SetFont(saved);
}

QStringList TOpenFiveFunction::Drawing() const
{
    return {QStringLiteral("word %1 colour %2 day %3 blink %4")
                .arg(Word())
                .arg(FState->Color)
                .arg(FState->DayUpDown)
                .arg(Blinking())};
}

KIVO_HOUSE_REGISTER(TOpenFiveFunction)

}  // namespace kivo
