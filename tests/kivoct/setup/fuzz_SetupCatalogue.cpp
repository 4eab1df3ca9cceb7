// Arbitrary bytes as a catalogue file: loaded into a catalogue of a few
// stand-in classes, saved, and loaded again. Nothing may crash, overread or
// grow without bound.

#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "tests/kivoct/support/support_FakeClasses.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace kivo;

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Fixture {
    QTemporaryDir dir;
    TFunctionClassRegistry registry;
    Fixture()
    {
        qInstallMessageHandler(Quiet);
        // MA, RSI, a house indicator with modes and two signals.
        test::RegisterFakeRows(registry, {0, 46, 51, 41, 27});
    }
};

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
    TKivoChartSetup setup(nullptr, &fixture.registry);
    setup.Load(in);
    setup.Save(out);
    TKivoChartSetup again(nullptr, &fixture.registry);
    again.Load(out);
    // Loading what was saved never gives more items (names the code page
    // cannot hold may merge, nothing may multiply).
    for (int p = 1; p <= TKivoChartSetup::GroupCount; ++p)
        if (again.GetSetupGroup(p)->ChartSetup()->Count() > setup.GetSetupGroup(p)->ChartSetup()->Count()
            || again.GetSetupGroup(p)->SignalSetup()->Count() > setup.GetSetupGroup(p)->SignalSetup()->Count())
            __builtin_trap();
    return 0;
}
