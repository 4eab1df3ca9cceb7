/*
 * Compares a signal's expected registration with the master signal list and with the list of each
 * period group in a newly built chart setup. CheckSignalListed walks the lists and Differs judges
 * one entry. Both answer with an empty string for agreement and stop at the first difference,
 * which the caller prefixes with the list it came from.
 */
#include "support_signal_catalogue.h"

#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"
#include "platform/chart/ChartLineSeries.h"

namespace kivo {

namespace {

QString Differs(const TSetupChartItem& Item, const TListedSignal& Expected, int Period)
{
    // Looked up by the expected name, then compared with the entry's own class below, so a right
    // title bound to a wrong class is reported.
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QStringView(Expected.ClassName));
    if (!cls)
        return QStringLiteral("the class is not registered");
    if (Item.Section() != QStringLiteral("QDX 시스템"))
        return QStringLiteral("section ") + Item.Section();
    if (Item.ChartType() != ctSignal || Item.BandType() != csCandle || !Item.Single())
        return QStringLiteral("not a single signal of the price pane");
    if (Item.FuncClass() != cls)
        return QStringLiteral("another class");
    QStringList modes;
    for (int m = 0; m < Item.ModeCount(); ++m)
        modes << Item.ModeTitle().at(m) + u'|' + Item.ModeMemo().at(m);
    // Order counts in this comparison. With ModePeriod 5 only period 5 must show the modes; the
    // other periods and the master list, checked as period 0, must show none.
    if (modes != (Expected.ModePeriod == 0 || Expected.ModePeriod == Period ? Expected.Modes : QStringList()))
        return QStringLiteral("modes ") + modes.join(u", ");
    if (Item.Vars()->Count() != 0 || Item.Bases()->Count() != 0)
        return QStringLiteral("parameters or base lines");
    if (Item.Plots()->Count() != 1)
        return QStringLiteral("%1 plots").arg(Item.Plots()->Count());
    const TSetupChartPlot* plot = Item.Plots()->Items(0);
    if (plot->Name() != QString::fromUtf16(Expected.Plot) || plot->SeriesName() != QStringLiteral("SELLBUY"))
        return QStringLiteral("plot ") + plot->Name() + u' ' + plot->SeriesName();
    if (plot->LegendType() != Expected.Legend)
        return QStringLiteral("legend %1").arg(plot->LegendType().toInt());
    ChartLineSeries host;  // owns what the class creates
    // The cast also yields null when Create returns nothing, so that case gets the same message.
    if (!dynamic_cast<THouseSignal*>(cls->Create(&host)))
        return QStringLiteral("the class creates no house signal");
    return QString();
}

}  // namespace

QString CheckSignalListed(const TListedSignal& Expected)
{
    const TKivoChartSetup setup;
    const QString strategy = QString::fromUtf16(Expected.Strategy);
    // Period 0 stands for the master list and the groups count from 1, hence the inclusive upper
    // bound.
    for (int period = 0; period <= TKivoChartSetup::GroupCount; ++period) {
        const TSetupChartItem* item = period == 0 ? setup.SignalSetup()->Find(strategy, 0)
                                                  : setup.GetSetupGroup(period)->Find(ctSignal, strategy);
        const QString where = period == 0 ? QStringLiteral("master list: ")
                                          : QStringLiteral("period %1's list: ").arg(period);
        if (!item)
            return where + QStringLiteral("no ") + strategy;
        const QString failed = Differs(*item, Expected, period);
        if (!failed.isEmpty())
            return where + failed;
    }
    return QString();
}

}  // namespace kivo
