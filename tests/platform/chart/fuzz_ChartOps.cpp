// Arbitrary bytes as a run of chart operations: points of any value (NaN,
// infinities, huge numbers, out of order) added to and deleted from series of
// every kind, axes given any range, placement, offsets and inversion, series
// exchanged, removed and cleared, the chart resized and drawn after each few
// steps. Prices reach the chart from servers through the indicators; no value
// may crash a drawing or read outside a list.

#include "platform/chart/ChartAreaSeries.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartBarSeries.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartHighLowSeries.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartPointSeries.h"
#include "platform/chart/ChartPolarGridSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartVolumeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QPainter>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Cursor over the fuzzer's bytes. Past the end Byte gives 0 rather than failing, so a step begun
// on the last byte still completes, and Number then gives NaN because 0 % 8 picks the first case.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool More() const { return pos < size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    // The first byte picks the kind: remainders 0 to 3 give the special values, and 4 to 7, half
    // of all bytes, read two more for a 16-bit integer in quarter steps, from -8192 to 8191.75. An
    // integer of 402, for instance, becomes 100.5.
    double Number() {
        switch (Byte() % 8) {
            case 0: return std::numeric_limits<double>::quiet_NaN();
            case 1: return std::numeric_limits<double>::infinity();
            case 2: return -1e300;
            case 3: return 1e-300;
            default: {
                int16_t v = int16_t(Byte() | (Byte() << 8));
                return v / 4.0;
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so one application object serves every input; widgets cannot be created before it
    // exists.
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kivo;
    Reader r{data, size};
    // A fresh chart for each input, so that a failure can be replayed from its bytes alone.
    ChartWidget chart;
    chart.resize(160, 120);
    std::vector<ChartSeries*> series;
    // Keeps its own list in creation order. Exchanging series in the chart leaves this list as it
    // is, so a given byte picks the same series throughout a run.
    auto add = [&](ChartSeries* s) {
        s->SetParentChart(&chart);
        series.push_back(s);
    };
    add(new ChartLineSeries(&chart));
    add(new ChartFastLineSeries(&chart));
    add(new ChartAreaSeries(&chart));
    add(new ChartBarSeries(&chart));
    add(new ChartVolumeSeries(&chart));
    add(new ChartCandleSeries(&chart));
    add(new ChartHighLowSeries(&chart));
    add(new ChartPointSeries(&chart));
    add(new ChartShapeSeries(&chart));
    add(new ChartPolarGridSeries(&chart));
    ChartAxis* pane = chart.AddCustomAxis(false);
    QImage image(160, 120, QImage::Format_RGB32);
    int steps = 0;
    // The cap of 400 steps bounds the time spent on a long input.
    while (r.More() && steps++ < 400) {
        // The remainder keeps the index in range: with ten series, byte 23 picks index 3, the bar
        // series.
        ChartSeries* s = series[r.Byte() % series.size()];
        switch (r.Byte() % 12) {
            case 0:
            case 1:
            case 2: {
                const double x = r.Number(), y = r.Number();
                // Nothing orders the four prices, so a high may lie below its low. The y read
                // above goes in last, as the close.
                if (auto* c = dynamic_cast<ChartCandleSeries*>(s)) c->AddOHLC(x, r.Number(), r.Number(), r.Number(), y);
                else if (auto* h = dynamic_cast<ChartHighLowSeries*>(s)) h->AddHighLow(x, y, r.Number());
                else s->AddXY(x, y, QString(), r.Byte() % 2 ? clDefault : TColor(r.Byte() << 8));
                break;
            }
            // Indexes run from -8 to 247, so both negative ones and ones past the last point are
            // tried.
            case 3: s->Delete(int(r.Byte()) - 8); break;
            case 4: s->Clear(); break;
            // The two ends are drawn independently and may come out equal, reversed, infinite or
            // NaN.
            case 5: chart.BottomAxis()->SetMinMax(r.Number(), r.Number()); break;
            case 6: pane->SetMinMax(r.Number(), r.Number()); break;
            case 7:
                pane->SetStartPosition(r.Number());
                pane->SetEndPosition(r.Number());
                // The signed cast gives offsets from -128 to 127, which can exceed the length of
                // the pane or be negative.
                pane->SetMinimumOffset(int(int8_t(r.Byte())));
                pane->SetMaximumOffset(int(int8_t(r.Byte())));
                pane->SetInverted(r.Byte() % 2);
                break;
            case 8: s->SetVertAxis(r.Byte() % 2 ? pane : nullptr); break;
            // Indexes go up to 11 while the chart holds ten series, so 10 and 11 test the range
            // check.
            case 9: chart.ExchangeSeries(r.Byte() % 12, r.Byte() % 12); break;
            case 10:
                if (auto* c = dynamic_cast<ChartCandleSeries*>(s)) c->SetCandleWidth(int(int8_t(r.Byte())));
                if (auto* v = dynamic_cast<ChartVolumeSeries*>(s)) v->Pen().Width = int(r.Byte() % 40);
                if (auto* b = dynamic_cast<ChartBarSeries*>(s)) b->SetCustomBarWidth(int(int8_t(r.Byte())));
                s->Marks().Visible = r.Byte() % 2;
                s->SetTransparency(int(r.Byte()));
                break;
            case 11: {
                // Adding 1 keeps each side between 1 and 256: an image with a zero side would be
                // null and could not be painted on.
                chart.resize(1 + r.Byte(), 1 + r.Byte());
                QImage frame(chart.size(), QImage::Format_RGB32);
                QPainter p(&frame);
                chart.Render(p, frame.rect());
                // Goes on with the while loop, past the periodic drawing below, since this step
                // has just drawn.
                continue;
            }
        }
        // The count is already raised here, so drawings fall on steps 16, 32, 48 and so on,
        // showing the combined effect of several changes.
        if (steps % 16 == 0) {
            QPainter p(&image);
            chart.Render(p, image.rect());
        }
    }
    // Draws whatever state the last steps left, and also covers an empty input, for which the loop
    // never runs.
    QPainter p(&image);
    chart.Render(p, image.rect());
    p.end();
    // Hit tests on a 7-pixel grid, 18 rows by 23 columns. The grid keeps the starting size, so
    // after a resize to something smaller some points lie outside the chart.
    for (int y = 0; y < 120; y += 7) {
        for (int x = 0; x < 160; x += 7) chart.ClickedPart(x, y);
    }
    return 0;
}
