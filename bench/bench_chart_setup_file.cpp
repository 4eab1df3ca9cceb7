// The chart setup file: a load plus a save of the chart properties with all
// seven periods filled (five panes each, a signal and indicators, the 30
// moving averages of every period), beside TMemIniFile alone reading and
// writing the same file in the same run (target: within 3x of it).

#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/vcl/IniFiles.h"
#include "tests/kivoct/support/support_FakeClasses.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kivo;

namespace {

struct SetupFile {
    std::unique_ptr<TFunctionClassRegistry> registry = test::MakeFakeRegistry();
    TKivoChartSetup setup{nullptr, registry.get()};
    TChartSetupProp prop{nullptr, nullptr, registry.get()};
    QTemporaryDir dir;
    QString file = dir.filePath("chart.INF");
    qint64 bytes = 0;

    SetupFile()
    {
        prop.SetSetup(&setup);
        for (int p = 1; p <= TChartSetupProp::PeriodCount; ++p) {
            TSetupChartGroup* group = setup.GetSetupGroup(p);
            TChartSetupPropItem* item = prop.GetProp(p);
            item->SetViewDefault(100 + p);
            TChartSetupBands* bands = item->SetupBands();
            TChartSetupBand* price = bands->Add(false);
            price->Add(group->Find(ctSignal, "MBC"));
            price->Add(group->Find(ctChart, "Pivot"));
            bands->SetCandlePos(0);
            bands->Add(false)->Add(group->Find(ctChart, "OBV"));
            for (const char* name : {"MACD", "RSI", "CCI"})
                bands->Add(false)->Add(group->Find(ctChart, QString::fromLatin1(name)));
            bands->ResetSize();
            for (int i = 0; i < item->CandleMA()->Count(); i += 3)
                item->CandleMA()->GetItem(i)->SetActive(true);
        }
        prop.Save(file);
        bytes = QFile(file).size();
    }
};

SetupFile& TheFile()
{
    static SetupFile f;
    return f;
}

void BM_SetupFileLoadSave(benchmark::State& state)
{
    SetupFile& f = TheFile();
    const QString out = f.dir.filePath("out.INF");
    QFile::copy(f.file, out);
    for (auto _ : state) {
        if (!f.prop.Load(out) || !f.prop.Save(out)) {
            state.SkipWithError("load or save failed");
            return;
        }
    }
    state.counters["file_bytes"] = double(f.bytes);
}
BENCHMARK(BM_SetupFileLoadSave)->Unit(benchmark::kMillisecond);

// The floor: the in-memory ini reading and writing the same file.
void BM_SetupFileMemIniAlone(benchmark::State& state)
{
    SetupFile& f = TheFile();
    const QString out = f.dir.filePath("ini.INF");
    QFile::copy(f.file, out);
    for (auto _ : state) {
        TMemIniFile ini(out);
        if (!ini.UpdateFile()) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_SetupFileMemIniAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    QGuiApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
