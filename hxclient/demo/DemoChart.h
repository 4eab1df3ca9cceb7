#pragma once
// The chart of kivo_demo: daily bars that came back through the request road
// go into a quote store and are drawn by the chart package's chart component
// into a PNG, with the package's own catalogue: the price pane with its moving
// averages (5, 20, 60) and a house indicator, the volume pane, MACD, and the
// marks of a trading signal on the price. UI thread only.

#include <QString>
#include <QStringList>

namespace kivo::demo {

struct DemoBars {
    QStringList Date;
    QStringList Open, High, Low, Close, Volume;
};

// Draws the bars into a PNG at Path (width x height); false (and Error) when
// there is nothing to draw or the file cannot be written.
bool WriteChartPng(const DemoBars& Bars, const QString& Path, int Width, int Height, QString* Error);

}  // namespace kivo::demo
