// Calendar, position and candle helpers of TInterFunction: the open of the
// current month, year or day, the last bar of an earlier month, extremes in a
// window, the three traffic-light colours of a bar and the candle tests the
// house signals build on. Dates are "YYYYMMDD" texts of the bound store;
// reads of value lists outside their count give 0.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/util/Rounding.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/indicators/UKivoTrafficLight.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

#include <cmath>

namespace kivo {

namespace {

QStringView Part(const QStringList& Dates, int Index, int From, int Length)
{
    return QStringView(Dates[Index]).mid(From, Length);
}

// A == B, compared in line: the calendar scans compare a few characters at
// every bar they pass.
bool Same(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype k = 0; k < A.size(); ++k)
        if (A[k] != B[k])
            return false;
    return true;
}

}  // namespace

// The open of the first bar of the period (characters From, Length of the
// date) holding bar Start.
double TInterFunction::PeriodOpen(int Start, int From, int Length)
{
    if (Start < 0)
        Start = Index();
    const QStringList* dates = Date();
    // Start equal to the number of dates would read one past the list.
    if (!dates || Start < 1 || Start >= dates->size() || Error()) {
        SetError(true);
        return 0.0;
    }
    double result = MissingValue;
    const QStringView m = Part(*dates, Start, From, Length);
    if (!Same(Part(*dates, Start - 1, From, Length), m)) {
        result = ValueAt(O(), Start);
    } else {
        for (int n = Start - 1; n >= 2; --n)
            if (!Same(Part(*dates, n - 1, From, Length), m)) {
                result = ValueAt(O(), n);
                break;
            }
    }
    if (result == MissingValue) {
        SetError(true);
        return 0.0;
    }
    return result;
}

double TInterFunction::MonthOpen(int Start)
{
    return PeriodOpen(Start, 4, 2);
}

double TInterFunction::YearOpen(int Start)
{
    return PeriodOpen(Start, 0, 4);
}

int TInterFunction::DayStartBar()
{
    const QStringList* dates = Date();
    const int index = Index();
    // An Index equal to the number of dates would read one past the list.
    if (!dates || dates->size() <= index || index < 0 || Error())
        return -1;
    const int period = GetPeriod();
    if (period == 1)
        return index;
    if (period == 5 || period == 6) {
        for (int b = index; b >= 1; --b)
            if (!Same(Part(*dates, b, 6, 2), Part(*dates, b - 1, 6, 2)))
                return b;
    }
    return -1;
}

double TInterFunction::DayValue(TValueList* List)
{
    const int bar = DayStartBar();
    double result = MissingValue;
    if (bar >= 0)
        result = ValueAt(List, bar);
    if (result == MissingValue) {
        SetError(true);
        return 0.0;
    }
    return result;
}

double TInterFunction::DayOpen()
{
    return DayValue(O());
}

double TInterFunction::DayHigh()
{
    return DayValue(H());
}

double TInterFunction::DayLow()
{
    return DayValue(L());
}

double TInterFunction::DayDiff()
{
    const QStringList* dates = Date();
    // An Index equal to the number of dates is past the bars as well.
    if (!dates || !QuoteValue() || !QuoteValue()->Group() || dates->size() <= Index() || Error()) {
        SetError(true);
        return 0.0;
    }
    return QuoteValue()->Group()->DiffPrice();
}

int TInterFunction::PosMonStart(int MonCnt, int Start)
{
    const QStringList* dates = Date();
    // Start must be a bar of the date list.
    if (!dates || Start < 0 || Start >= dates->size())
        return 0;
    QStringView m = Part(*dates, Start, 4, 2);
    int count = 0;
    for (int n = Start - 1; n >= 0; --n) {
        const QStringView month = Part(*dates, n, 4, 2);
        if (!Same(month, m)) {
            if (count >= MonCnt)
                return n;
            m = month;
            ++count;
        }
    }
    return 0;
}

int TInterFunction::FindCandleMaxPos(int Start, int Count)
{
    if (!QuoteValue() || !C() || Start < Count || Start >= C()->Count())
        return -1;
    int p = Start;
    for (int j = Start - 1; j >= Start - Count + 1; --j)
        if (ValueAt(H(), p) < ValueAt(H(), j))
            p = j;
    return p;
}

int TInterFunction::FindCandleMinPos(int Start, int Count)
{
    if (!QuoteValue() || !C() || Start < Count || Start >= C()->Count())
        return -1;
    int p = Start;
    for (int j = Start - 1; j >= Start - Count + 1; --j)
        if (ValueAt(L(), p) > ValueAt(L(), j))
            p = j;
    return p;
}

double TInterFunction::MaxPosValue(TValueList* VLIST, int Start, int Count)
{
    if (!VLIST) {
        SetError(true);
        return 0.0;
    }
    if (Start >= VLIST->Count() || Count > Start)
        SetError(true);
    double m = VLIST->GetValue(Start);
    for (int i = Start - 1; i >= Start - Count + 1; --i)
        if (VLIST->GetValue(i) > m)
            m = VLIST->GetValue(i);
    return m;
}

double TInterFunction::MinPosValue(TValueList* VLIST, int Start, int Count)
{
    if (!VLIST) {
        SetError(true);
        return 0.0;
    }
    if (Start >= VLIST->Count() || Count > Start)
        SetError(true);
    double m = VLIST->GetValue(Start);
    for (int i = Start - 1; i >= Start - Count + 1; --i)
        if (VLIST->GetValue(i) < m)
            m = VLIST->GetValue(i);
    return m;
}

TColor TInterFunction::SignalDay(int Pos)
{
    return DailyLight(*this, C(), Pos, MonthOpen(Pos));
}

TColor TInterFunction::SignalWek(int Pos)
{
    if (Pos < 5)
        return LightYellow;
    return WeeklyLight(*this, C(), Pos, SignalHighs().Week, MonthOpen(Pos));
}

TColor TInterFunction::SignalMon(int Pos)
{
    if (Index() < 7) {
        SetError(true);
        return LightYellow;
    }
    return MonthlyLight(*this, C(), O(), Pos, SignalHighs().Mon);
}

bool TInterFunction::CandleUpDown()
{
    ChartSeries* series = ParentSeries();
    ChartWidget* chart = series ? series->ParentChart() : ParentChart();
    if (!chart || !chart->BottomAxis() || !C())
        return false;
    ChartAxis* axis = series ? series->GetVertAxis() : chart->RightAxis();
    if (!axis)
        return false;
    const int a = int(RoundHalfEven(chart->BottomAxis()->Maximum() - 1.5));
    const double mid = (axis->Maximum() + axis->Minimum()) / 2;
    if (a > 0 && a < C()->Count()) {
        if (ValueAt(C(), a) > mid)
            return true;
        return ValueAt(O(), a) > mid;
    }
    return false;
}

bool TInterFunction::IsMinPrice(int Index)
{
    if (!QuoteValue() || !C())
        return false;
    if (Index < 0)
        Index = C()->Count() - 1;
    if (Index <= 0)
        return false;
    const double previous = ValueAt(C(), Index - 1);
    // A previous close of 0 has no rate of change.
    if (previous == 0.0)
        return false;
    const double close = ValueAt(C(), Index);
    const double r = (close - previous) / previous * 100;
    return r <= -14 || (close < 500 && r <= -12);
}

}  // namespace kivo
