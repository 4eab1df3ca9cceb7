/*
 * Turns hand-written prices into stamped bars and finds a named fact, or its level, in a
 * function's snapshot lines.
 */
#include "support_house_bars.h"

namespace kivo {

std::vector<HarnessBar> ExactBars(const TCalendar& Calendar, const std::vector<TOhlc>& Values)
{
    const std::vector<TStamp> stamps = Stamps(Calendar, int(Values.size()));
    std::vector<HarnessBar> out;
    for (size_t k = 0; k < Values.size(); ++k) {
        HarnessBar b;
        b.Date = stamps[k].Date;
        b.Time = stamps[k].Time;
        b.O = Values[k].O;
        b.H = Values[k].H;
        b.L = Values[k].L;
        b.C = Values[k].C;
        // Volumes rise by one per bar: bar 3 closing at 103 gets V 1003 and M 103309.
        b.V = 1000 + double(k);
        b.M = b.V * b.C;
        out.push_back(b);
    }
    return out;
}

std::optional<double> LevelOf(const QStringList& Facts, const QString& Name)
{
    // The space after Name keeps IHigh from matching IHigh2. A matching line without " at " is
    // passed over and the search goes on.
    for (const QString& f : Facts)
        if (f.startsWith(Name + u' ') && !f.endsWith(QStringLiteral(" hidden"))) {
            const qsizetype at = f.lastIndexOf(QStringLiteral(" at "));
            if (at >= 0)
                return f.mid(at + 4).toDouble();
        }
    return std::nullopt;
}

QString FactOf(const QStringList& Facts, const QString& Prefix)
{
    for (const QString& f : Facts)
        if (f.startsWith(Prefix))
            return f;
    return QString();
}

}  // namespace kivo
