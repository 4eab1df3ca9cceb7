// Arbitrary bytes as a chart setup file: loaded into chart properties over a
// catalogue of a few stand-in classes, saved, and loaded again. Nothing may
// crash, overread or grow without bound; every pane stays within the chart
// and every view shows at least 20 bars.

#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "tests/kivoct/support/support_FakeClasses.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kivo;

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Fixture {
    std::unique_ptr<QGuiApplication> app;
    // In memory where there is such a folder: every save syncs its file.
    QTemporaryDir dir{QFile::exists("/dev/shm") ? QStringLiteral("/dev/shm/fuzz_ChartSetupFile-XXXXXX")
                                                : QString()};
    TFunctionClassRegistry registry;
    std::unique_ptr<TKivoChartSetup> setup;
    Fixture()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_ChartSetupFile";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(Quiet);
        // MA, VMA, three indicators and two signals.
        test::RegisterFakeRows(registry, {46, 47, 48, 49, 51, 41, 33});
        setup = std::make_unique<TKivoChartSetup>(nullptr, &registry);
    }
};

// Panes of every period; traps on a pane outside the chart or a short view.
int CheckedPanes(const TChartSetupProp& prop)
{
    int panes = 0;
    for (int p = 1; p <= TChartSetupProp::PeriodCount; ++p) {
        const TChartSetupPropItem* item = prop.GetProp(p);
        if (item->ViewCount() < TChartSetupPropItem::MinViewCount)
            __builtin_trap();
        const TChartSetupBands* bands = item->SetupBands();
        for (int i = 0; i < bands->Count(); ++i) {
            const TChartSetupBand* band = bands->GetItem(i);
            if (!(band->VertStart() >= 0 && band->VertStart() <= band->VertEnd() && band->VertEnd() <= 100))
                __builtin_trap();
            if (band->BandIndex() != i)
                __builtin_trap();
        }
        panes += bands->Count();
    }
    return panes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    const QString in = fixture.dir.filePath("in.INF");
    const QString out = fixture.dir.filePath("out.INF");
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TChartSetupProp prop(nullptr, nullptr, &fixture.registry);
    prop.SetSetup(fixture.setup.get());
    prop.Load(in);
    const int panes = CheckedPanes(prop);
    if (!prop.Save(out))
        return 0;
    TChartSetupProp again(nullptr, nullptr, &fixture.registry);
    again.SetSetup(fixture.setup.get());
    again.Load(out);
    // What was saved loads back without new panes.
    if (CheckedPanes(again) > panes)
        __builtin_trap();
    return 0;
}
