#include "kivoct/signals/UKivoHouseFunction.h"

#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/util/UKivoChartDef.h"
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

void THouseFunction::Execute(int iIndex)
{
    TStdFunction::Execute(iIndex);
    if (IsAdd()) {
        FLiveMarks.clear();
        return;
    }
    // A repeat of the bar: its latest evaluation alone decides which marks it carries.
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

int THouseFunction::Weekday(int i) const
{
    const QStringList* dates = Date();
    if (!dates || i < 0 || i >= dates->size())
        return 0;
    const QString& text = dates->at(i);
    // cmStrToWeek reads a malformed date as today's: a signal must not depend on the clock.
    if (text.size() != 8 || !QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid())
        return 0;
    return cmStrToWeek(text);
}

int THouseFunction::MonthCode(int i) const
{
    const QStringList* dates = Date();
    if (!dates || i < 0 || i >= dates->size())
        return 0;
    const QString& text = dates->at(i);
    if (text.size() < 6)
        return 0;
    int code = 0;
    for (int k = 0; k < 6; ++k) {
        const QChar ch = text.at(k);
        if (ch < u'0' || ch > u'9')
            return 0;
        code = code * 10 + (ch.unicode() - u'0');
    }
    return code;
}

double THouseFunction::Answer(const TToolkitCall& Call, bool ErrorBefore)
{
    const std::optional<TToolkitResult> forced = FToolkit ? FToolkit->Force(*this, Call) : std::nullopt;
    const TToolkitResult result = forced ? *forced : TToolkitResult{Call.Value, Call.Error};
    SetError(ErrorBefore || result.Error);
    return result.Value;
}

}  // namespace kivo
