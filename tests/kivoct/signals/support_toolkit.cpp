/*
 * Two sources of forced toolkit results for house functions, both entered through Force with the
 * routine's own result in the call. TToolkitTable searches rows set by the test and logs each call
 * it sees; TToolkitChaos computes a value from the call and the current close and keeps no log.
 * ListName turns a list pointer into the name by which rows select it and log entries print it.
 */
#include "support_toolkit.h"

#include "kivoct/quote/UKivoQuoteList.h"

#include <QStringList>

#include <bit>
#include <cmath>
#include <cstdint>

namespace kivo {

// Compares List by address with what each getter returns on Func, so the name holds for this
// function only. Should two getters return the same list, the earlier one in the table names it.
QString ListName(const THouseFunction& Func, const TValueList* List)
{
    if (!List)
        return QString();
    const struct {
        const char* Name;
        TValueList* (TObjectFunction::*Get)() const;
    } lists[] = {
        {"O", &TObjectFunction::O},       {"H", &TObjectFunction::H},       {"L", &TObjectFunction::L},
        {"C", &TObjectFunction::C},       {"V", &TObjectFunction::V},       {"MinO", &TObjectFunction::MinO},
        {"MinH", &TObjectFunction::MinH}, {"MinL", &TObjectFunction::MinL}, {"MinC", &TObjectFunction::MinC},
        {"DayO", &TObjectFunction::DayO}, {"DayH", &TObjectFunction::DayH}, {"DayL", &TObjectFunction::DayL},
        {"DayC", &TObjectFunction::DayC}, {"WekO", &TObjectFunction::WekO}, {"WekH", &TObjectFunction::WekH},
        {"WekL", &TObjectFunction::WekL}, {"WekC", &TObjectFunction::WekC}, {"MonO", &TObjectFunction::MonO},
        {"MonH", &TObjectFunction::MonH}, {"MonL", &TObjectFunction::MonL}, {"MonC", &TObjectFunction::MonC},
        {"YerO", &TObjectFunction::YerO}, {"YerH", &TObjectFunction::YerH}, {"YerL", &TObjectFunction::YerL},
        {"YerC", &TObjectFunction::YerC},
    };
    for (const auto& l : lists)
        if ((Func.*l.Get)() == List)
            return QString::fromLatin1(l.Name);
    return QStringLiteral("other");
}

// Trailing zero arguments are dropped, as unused slots hold 0: 5,3,2,0 prints as 5,3,2, while
// 5,0,2 keeps its inner zero. A last argument that really is 0 vanishes too, so expected texts
// must leave it out.
QString TToolkitLogEntry::Text() const
{
    QStringList args;
    if (!List.isEmpty())
        args << List;
    args << QString::number(Call.Start);
    int used = int(Call.Args.size());
    while (used > 0 && Call.Args[size_t(used - 1)] == 0)
        --used;
    for (int k = 0; k < used; ++k)
        args << QString::number(Call.Args[size_t(k)]);
    return QString::fromLatin1(ToolkitRoutineName(Call.Routine)) + u'(' + args.join(u',') + u')';
}

QStringList TToolkitTable::CallsAt(int Bar) const
{
    QStringList out;
    for (const TToolkitLogEntry& e : FLog)
        if (e.Bar == Bar)
            out << e.Text();
    return out;
}

// Goes through all rows without stopping, so the last one that matches decides. With no match it
// returns nullopt, which forces nothing.
std::optional<TToolkitResult> TToolkitTable::Force(const THouseFunction& Func, const TToolkitCall& Call)
{
    const int bar = Func.Index();
    const QString list = ListName(Func, Call.List);
    std::optional<TToolkitResult> result;
    for (const TForcedRow& row : FRows) {
        if (row.Routine != Call.Routine || (!row.List.isEmpty() && row.List != list))
            continue;
        // Bar 45 with Through unset (-1) holds for bar 45 alone, with Through 48 for bars 45 to
        // 48. A negative Bar skips this test, and Through then has no effect.
        if (row.Bar >= 0 && (bar < row.Bar || bar > std::max(row.Bar, row.Through)))
            continue;
        if ((row.Start && *row.Start != Call.Start) || (row.Arg && *row.Arg != Call.Args[0]) ||
            (row.Arg2 && *row.Arg2 != Call.Args[1]))
            continue;
        result = TToolkitResult{row.Value, row.Error.value_or(Call.Error)};
    }
    // Logged whether or not a row matched, so a test also sees the calls it did not force.
    FLog.push_back({bar, Call, list, result.has_value()});
    return result;
}

std::optional<TToolkitResult> TToolkitChaos::Force(const THouseFunction& Func, const TToolkitCall& Call)
{
    const int bar = Func.Index();
    const double close = Func.C() ? Func.C()->GetValue(bar) : 0.0;
    std::uint64_t h = 1469598103934665603ull ^ FSeed;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
        h ^= h >> 29;
    };
    mix(std::uint64_t(Call.Routine));
    mix(std::uint64_t(std::uint32_t(Call.Start)));
    for (int a : Call.Args)
        mix(std::uint64_t(std::uint32_t(a)));
    // Takes the exact bits of the close, so even the smallest price move changes what goes into
    // the hash.
    mix(std::bit_cast<std::uint64_t>(close));
    // Lies in 0 to 1000002: it fits an int and is never negative, so the remainders below are not
    // negative either.
    const int r = int(h % 1000003);
    double value = Call.Value;
    switch (Call.Routine) {
    case TToolkitRoutine::Ma:
    case TToolkitRoutine::MaxPosValue:
    case TToolkitRoutine::MinPosValue:
    case TToolkitRoutine::MonthOpen:
        // The remainder gives -10 to 10 percent: at a close of 10000 a remainder of 3 means -7 %,
        // so 9300. The result is rounded to two decimals.
        value = std::round(close * (1.0 + double(r % 21 - 10) / 100.0) * 100) / 100;  // the close +-10 %
        break;
    case TToolkitRoutine::MaUpDown:
    case TToolkitRoutine::LineUpDown:
    case TToolkitRoutine::MaMiddle:
    case TToolkitRoutine::MaUpLower:
    case TToolkitRoutine::MaUpLowerEx:
    case TToolkitRoutine::MaCrossTurn:
    case TToolkitRoutine::MaTwin:
    case TToolkitRoutine::MaTwinEx:
        value = r % 3 - 1;
        break;
    case TToolkitRoutine::MaEdge:
    case TToolkitRoutine::MaWave:
    case TToolkitRoutine::MaWaveEx:
    case TToolkitRoutine::LineWaveEx:
        value = r % 9;
        break;
    case TToolkitRoutine::Simrido:
        // Thirteen even steps from 0 to 100; a remainder of 3 gives 25.
        value = double(r % 13) * 100 / 12;
        break;
    case TToolkitRoutine::SignalDay:
    case TToolkitRoutine::SignalWek:
    case TToolkitRoutine::SignalMon: {
        static const TColor colors[] = {0x0000FF, 0x00FFFF, 0xFF0000};
        value = colors[r % 3];
        break;
    }
    case TToolkitRoutine::IsLongMBong:
    case TToolkitRoutine::IsMinPrice:
        value = r % 4 == 0;
        break;
    case TToolkitRoutine::CalcRate:
        // From -10 to 10 in steps of a half.
        value = double(r % 41 - 20) / 2;
        break;
    case TToolkitRoutine::PosMonStart:
        break;  // a bar position: the routine's own
    }
    // Always a result, never nullopt. Error stays the routine's own, so a call whose window is too
    // short still reports it.
    return TToolkitResult{value, Call.Error};
}

}  // namespace kivo
