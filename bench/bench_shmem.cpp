// The read lock of the shared-memory area: one BeginRead/EndRead round trip,
// alone and while one writer and eight readers contend for the area.

#include "net/UKivoShMem.h"

#include <QCoreApplication>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace kivo;

namespace {

// The process id keeps two runs at once on separate areas, while every Open in this process gets
// the same name and so meets on one area.
QString ShareName()
{
    static const QString name = QStringLiteral("BENCH_%1").arg(::getpid());
    return name;
}

// Gives null when Initialize fails, so callers can test the pointer.
std::unique_ptr<TKivoShMem> Open(TAccessKind access)
{
    auto m = std::make_unique<TKivoShMem>();
    m->SetModeShareKey(skString);
    m->SetShareName(ShareName());
    m->SetModeAccess(access);
    if (!m->Initialize())
        return nullptr;
    return m;
}

// The writer that made the area, for as long as the program runs.
TKivoShMem* Owner()
{
    // The eight benchmark threads may get here together; a local static is initialised by one
    // while the others wait. A failed open is kept as null and not tried again.
    static std::unique_ptr<TKivoShMem> owner = Open(akWriter);
    return owner.get();
}

void BM_ReadLockUncontended(benchmark::State& state)
{
    if (!Owner()) {
        state.SkipWithError("no area");
        return;
    }
    auto reader = Open(akReader);
    for (auto _ : state) {
        reader->BeginRead();
        reader->EndRead();
    }
}
BENCHMARK(BM_ReadLockUncontended);

std::atomic<bool> gStop{false};
std::thread gWriter;

void BM_ReadLockOneWriterEightReaders(benchmark::State& state)
{
    if (!Owner()) {
        state.SkipWithError("no area");
        return;
    }
    if (state.thread_index() == 0) {
        // Cleared before the thread starts, since the previous run of this benchmark left it true
        // and the new writer would quit at once.
        gStop = false;
        gWriter = std::thread([] {
            auto writer = Open(akWriter);
            while (writer && !gStop) {
                writer->BeginWrite();
                writer->EndWrite();
                std::this_thread::yield();
            }
        });
    }
    auto reader = Open(akReader);
    for (auto _ : state) {
        reader->BeginRead();
        reader->EndRead();
    }
    // The benchmark loop ends at a barrier for its threads, so the writer contends until the last
    // reader is done. The join must come before the next run assigns gWriter.
    if (state.thread_index() == 0) {
        gStop = true;
        gWriter.join();
    }
}
BENCHMARK(BM_ReadLockOneWriterEightReaders)->Threads(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
