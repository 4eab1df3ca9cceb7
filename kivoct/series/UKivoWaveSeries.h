#pragma once
// A fast line with the wave settings the host may give it (start, gap, range,
// up and down colours); it draws as the platform's fast line does. Nothing in
// the chart package creates one. User-interface thread only.

#include "platform/chart/ChartFastLineSeries.h"

#include <vector>

namespace kivo {

class TWaveSeries : public ChartFastLineSeries {
public:
    explicit TWaveSeries(QObject* AOwner = nullptr);

    int Start = 0;
    int Gap = 0;
    int Range = 0;
    TColor UpColor = clRed;
    TColor DownColor = clBlue;

    // Held for the host; always empty here.
    const std::vector<void*>& Items() const { return FItems; }

private:
    std::vector<void*> FItems;
};

}  // namespace kivo
