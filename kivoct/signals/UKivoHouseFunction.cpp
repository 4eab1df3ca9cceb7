#include "kivoct/signals/UKivoHouseFunction.h"

#include "kivoct/script/UKivoScriptObject.h"
#include "platform/chart/ChartAxis.h"

#include <QDate>

#include <algorithm>

namespace kivo {

const char* ToolkitRoutineName(TToolkitRoutine Routine)
{
    static const char* const names[ToolkitRoutineCount] = {
        "Ma",          "MaUpDown",  "Simrido",    "LineUpDown",  "LineWaveEx", "MaWave",
        "MaWaveEx",    "MaEdge",    "MaMiddle",   "MaUpLower",   "MaUpLowerEx", "MaCrossTurn",
        "MaTwin",      "MaTwinEx",  "MonthOpen",  "PosMonStart", "MaxPosValue", "MinPosValue",
        "SignalDay",   "SignalWek", "SignalMon",  "IsLongMBong", "IsMinPrice",  "CalcRate",
    };
    const int at = int(Routine);
    return at >= 0 && at < ToolkitRoutineCount ? names[at] : "?";
}

void THouseFunction::ForgetLiveMarks()
{
    // A repeat of the bar: its latest evaluation alone decides which marks it carries.
    if (!IsAdd())
        for (const QString& name : FLiveMarks)
            TInterFunction::NotSellBuy(name, -1);
    FLiveMarks.clear();
}

TPlotItem* THouseFunction::Remember(TPlotItem* Placed, const QString& SignalName)
{
    if (Placed && std::find(FLiveMarks.begin(), FLiveMarks.end(), SignalName) == FLiveMarks.end())
        FLiveMarks.push_back(SignalName);
    return Placed;
}

TPlotItem* THouseFunction::Buy(const QString& SignalName, int Image, const QString& Mark)
{
    return Remember(TInterFunction::Buy(SignalName, Image, Mark), SignalName);
}

TPlotItem* THouseFunction::Sell(const QString& SignalName, int Image, const QString& Mark)
{
    return Remember(TInterFunction::Sell(SignalName, Image, Mark), SignalName);
}

TPlotItem* THouseFunction::NotSellBuy(const QString& SignalName, int Pos)
{
    if (InFullPass() && (Pos < 0 || Pos == Index()) &&
        std::find(FLiveMarks.begin(), FLiveMarks.end(), SignalName) == FLiveMarks.end())
        return nullptr;
    return TInterFunction::NotSellBuy(SignalName, Pos);
}

TPlotItem* THouseFunction::BuyAt(int Pos, const QString& SignalName, int Image, const QString& Mark)
{
    if (Pos == Index())
        return Buy(SignalName, Image, Mark);
    return Error() || !Script() ? nullptr : Script()->BuyAt(Pos, SignalName, Image, Mark);
}

TPlotItem* THouseFunction::SellAt(int Pos, const QString& SignalName, int Image, const QString& Mark)
{
    if (Pos == Index())
        return Sell(SignalName, Image, Mark);
    return Error() || !Script() ? nullptr : Script()->SellAt(Pos, SignalName, Image, Mark);
}

namespace {

// The number the Count digits of Text from From make; -1 when one is not a digit.
int DatePiece(const QString& Text, int From, int Count)
{
    int value = 0;
    for (int k = From; k < From + Count; ++k) {
        const QChar ch = Text.at(k);
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch.unicode() - u'0');
    }
    return value;
}

}  // namespace

int THouseFunction::Weekday(int i) const
{
    const QStringList* dates = Date();
    if (!dates || i < 0 || i >= dates->size())
        return 0;
    const QString& text = dates->at(i);
    // cmStrToWeek reads a malformed date as today's: a signal must not depend
    // on the clock. Read here digit by digit: a signal asks on every bar, and
    // the parsers of the library consult the time zone each time.
    const int year = text.size() == 8 ? DatePiece(text, 0, 4) : -1;
    if (year < 0)
        return 0;
    const QDate date(year, DatePiece(text, 4, 2), DatePiece(text, 6, 2));
    // cmStrToWeek's numbering: 1 Sunday ... 7 Saturday (QDate's: 1 Monday ... 7 Sunday).
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

int THouseFunction::MonthCode(int i) const
{
    const QStringList* dates = Date();
    if (!dates || i < 0 || i >= dates->size())
        return 0;
    const QString& text = dates->at(i);
    return text.size() < 6 ? 0 : std::max(DatePiece(text, 0, 6), 0);
}

double THouseFunction::Answer(const TToolkitCall& Call, bool ErrorBefore)
{
    const std::optional<TToolkitResult> forced = FToolkit ? FToolkit->Force(*this, Call) : std::nullopt;
    const TToolkitResult result = forced ? *forced : TToolkitResult{Call.Value, Call.Error};
    if (!ErrorBefore && result.Error)
        FWindowError = true;
    SetError(ErrorBefore || result.Error);
    return result.Value;
}

}  // namespace kivo
