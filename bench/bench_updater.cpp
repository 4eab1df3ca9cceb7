// The updater's download through the request road: the version module fetching
// 20 files of 1 MiB (written, flushed and renamed) from the simulated version
// server through the real HXCOM, beside as many bare TRN99801 round trips of the
// same sizes through the same road, and the flushes to disk alone, in one run.
// Target: the download at most 1.5x the bare round trips, flushes apart: the
// download runs once on the disk of the temporary folder and once in a folder in
// memory (/dev/shm), where flushing costs nothing.
// KIVO_BENCH_SHORT shrinks the files to 2 of 128 KiB.
#include "net/UKivoComMgr.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Messages.h"
#include "tests/comproc/SimBroker.h"
#include "tests/comproc/SimVersionServer.h"
#include "updater/DVersion.h"
#include "updater/USafeFile.h"
#include "updater/USystemData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/PumpEvents.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace kivo;
using namespace kivo::sim;

namespace {

// Bytes of content in one reply. The server cuts the files by it and the bare round trips step by
// it, so the two must share it. A file of 1 MiB takes 18 pieces: 17 of 60,000 bytes and one of
// 28,576.
constexpr int kPiece = 60000;
using kivo::bench::Pump;

// Only the presence of the variable counts, here and in FileSize: an empty value or 0 also gives
// the short run.
int FileCount()
{
    return std::getenv("KIVO_BENCH_SHORT") ? 2 : 20;
}

int FileSize()
{
    return std::getenv("KIVO_BENCH_SHORT") ? 128 * 1024 : 1024 * 1024;
}

// Builds the same list on each call, so the server and the bare round trips agree on ids and
// names. Ids start at 1, and the content is one letter repeated, a different one for each file.
std::vector<VersionFile> Files()
{
    std::vector<VersionFile> files;
    for (int i = 0; i < FileCount(); ++i) {
        VersionFile f;
        f.id = i + 1;
        f.name = "file" + std::to_string(i) + ".bin";
        f.path = "data";
        f.content = std::string(size_t(FileSize()), char('a' + i % 26));
        files.push_back(f);
    }
    return files;
}

// An installation with HXCOM logged in to the broker, whose server 201 serves the files.
struct Road {
    // Without a /dev/shm folder the in-memory variant falls back to the temporary folder, and its
    // figure then includes that disk's flushes.
    explicit Road(bool inMemory = false)
        : install(inMemory && QFileInfo(QStringLiteral("/dev/shm")).isDir()
                      ? QStringLiteral("/dev/shm/kivo-bench-XXXXXX")
                      : QDir::temp().filePath(QStringLiteral("kivo-bench-XXXXXX")))
    {
    }
    // Members are destroyed in reverse order, so the two folders go last, after the process and
    // the broker that work with them.
    QTemporaryDir runtime;
    QTemporaryDir install;
    SimBroker broker;
    std::unique_ptr<SimVersionServer> version;
    QProcess process;
    std::unique_ptr<TForm> form;
    // Created with the form as its parent; not to be used once the form is reset.
    TKivoComMgr* login = nullptr;
    // 0 until server 101 reports, then its first non-zero status. Up takes 1 as success and other
    // values as failure.
    int loginState = 0;

    // Brings the parts up in the order in which they need each other: broker, version server,
    // installation folder, HXCOM, login. It returns false at the first step that fails and leaves
    // what already runs to the destructor.
    bool Up()
    {
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
        TradingServerSetup s;
        // The same number goes to SimVersionServer below and to SendRq in the bare round trips.
        s.number = 201;
        s.keepalive_ms = 500;
        if (broker.AddTradingServer(s) == 0 || !broker.Start())
            return false;
        version = std::make_unique<SimVersionServer>(broker, 201);
        version->SetFiles(Files());
        version->SetPieceSize(kPiece);
        const QString bin = QCoreApplication::applicationDirPath();
        // QFile::copy does not overwrite, so this relies on the fresh folder that each Road makes.
        for (const char* name : {"HXCOM", "libHXClient.so"})
            if (!QFile::copy(QDir(bin).filePath(QString::fromLatin1(name)), In(QString::fromLatin1(name))))
                return false;
        QFile inf(In(QStringLiteral("HXSERVER.INF")));
        if (!inf.open(QIODevice::WriteOnly))
            return false;
        // Written after the broker has started, since its login port goes into the text, and
        // closed before HXCOM starts, so that the file is complete by then.
        inf.write("[MAIN]\r\nCOM_PROGRAM=HXCOM\r\nGROUP_ID=0001\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=" +
                  QByteArray::number(broker.login_port()) + "\r\nMAIN_THREAD=2\r\nWAIT_TIME=5\r\nLANG_TYPE=K\r\n");
        inf.close();
        // The module works on this installation, as the updater does on its own.
        SetExeDir(install.path());
        ReadLoginData();
        // Taken after XDG_RUNTIME_DIR was set, so HXCOM gets the same runtime folder as this
        // process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), bin);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(install.path());
        process.start(In(QStringLiteral("HXCOM")), {});
        if (!process.waitForStarted(30000))
            return false;
        form = std::make_unique<TForm>();
        login = new TKivoComMgr(form.get());
        login->Initialize();
        // Set before Login is called, so the status cannot arrive unseen; the wait at the end of
        // Up depends on it.
        login->OnRecvStatus = [this](int server, int st, const QString&) {
            if (server == 101 && loginState == 0)
                loginState = st;
        };
        // Waits for HXCOM's window or for the end of the process, so a failed start is noticed at
        // once. The state is then tested again to tell the two apart, and Start is called only
        // when the process still runs.
        if (!Pump([&] {
                return FindWindow(QStringLiteral("QZCOM"), QStringLiteral("HXCOM")) != 0 ||
                       process.state() == QProcess::NotRunning;
            }) ||
            process.state() == QProcess::NotRunning || !login->Start())
            return false;
        if (login->Login(QStringLiteral("0001"), QStringLiteral("bench"), QStringLiteral("bench"),
                         QStringLiteral("bench"), QStringLiteral("C")) != 0)
            return false;
        return Pump([&] { return loginState != 0; }) && loginState == 1;
    }

    QString In(const QString& name) const { return QDir(install.path()).filePath(name); }

    ~Road()
    {
        // Null when Up failed before the login object was made.
        if (login) {
            login->Close();
            login->ServerClose();
        }
        form.reset();
        // HXCOM has ten seconds to end by itself before it is killed. The second wait collects a
        // killed process before the broker stops and the folders are removed.
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
        version.reset();
        broker.Stop();
        SetExeDir(QString());
        ::unsetenv("XDG_RUNTIME_DIR");
    }
};

void BM_UpdaterDownload(benchmark::State& state)
{
    Road road(state.range(0) == 1);
    if (!road.Up()) {
        state.SkipWithError("the request road did not come up");
        return;
    }
    for (auto _ : state) {
        QFile::remove(road.In(QStringLiteral("VERSION.INF")));  // every file again
        // Each pass makes a new module, so its construction, Initialize and destruction are part
        // of the time.
        auto module = std::make_unique<TdmVersion>();
        module->Initialize();
        if (!Pump([&] { return module->Result(); }, 120000)) {
            state.SkipWithError("the download did not complete");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(FileCount()) * FileSize());
}
// Argument 0: on disk; 1: in memory.
BENCHMARK(BM_UpdaterDownload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same replies with nothing done at them: one raw request per piece.
void BM_BareRoundTrips(benchmark::State& state)
{
    Road road;
    if (!road.Up()) {
        state.SkipWithError("the request road did not come up");
        return;
    }
    TKivoComMgr* com = new TKivoComMgr(road.form.get());
    com->Initialize();
    com->Start();
    int pending = 0;
    bool failed = false;
    std::vector<char> buf(ComMaxRecvSize);
    // Copies each reply into buf and does nothing more with it. Once set, failed stays set;
    // pending is lowered even after a failure, so that the wait below ends.
    com->OnRecvRpData = [&](int, int serial, int len, int, int, const QString&) {
        QString key, msg;
        int st = 0;
        failed = failed || len > int(buf.size()) || !com->GetRP(serial, buf.data(), qsizetype(buf.size()), key, st, msg) || st != 0;
        --pending;
    };
    TSYSTEM_DATA sys{};
    const std::vector<VersionFile> files = Files();
    for (auto _ : state) {
        for (const VersionFile& f : files) {
            TFileRow row;
            row.file_id = f.id;
            row.file_name = QString::fromStdString(f.name);
            const QByteArray body = PieceRequest(sys, row);
            for (int at = 0; at < FileSize(); at += kPiece) {
                // Set before sending, so that it cannot overwrite the decrement made by the reply.
                pending = 1;
                // The first piece is asked for with a blank key, later ones with their offset:
                // K60000, then K120000. The body stays the same for all pieces of a file.
                const QString key = at == 0 ? QStringLiteral(" ") : QStringLiteral("K%1").arg(at);
                if (!com->SendRq(201, kVersionRqSize, 2, 0, QStringLiteral("TRN99801"), key, body.constData()) ||
                    !Pump([&] { return pending == 0; }) || failed) {
                    state.SkipWithError("no reply");
                    return;
                }
            }
        }
    }
    // Counts only the files' content, 20 * 1,048,576 bytes for a full pass, just as the download
    // does, so the two rates can be compared.
    state.SetBytesProcessed(state.iterations() * int64_t(FileCount()) * FileSize());
    com->Close();
}
// Real time, because much of a round trip is waiting for other threads and processes, which this
// thread's CPU time would not show.
BENCHMARK(BM_BareRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The disk's part: the same files written, flushed and renamed, with no road.
void BM_FlushesToDisk(benchmark::State& state)
{
    // Lies in the temporary folder, like the installation of the download's disk variant, so the
    // flushes are measured in the same place.
    QTemporaryDir dir;
    const std::string content(size_t(FileSize()), 'x');
    TDirFd fd = OpenFolderBelow(dir.path(), {}, false, nullptr);
    for (auto _ : state) {
        // The names repeat, so from the second pass on each commit meets the file left by the pass
        // before.
        for (int i = 0; i < FileCount(); ++i) {
            TPartFile f;
            if (!f.Open(fd.get(), QStringLiteral("file%1.bin").arg(i), 0644, nullptr))
                return state.SkipWithError("cannot write");
            // Steps as the replies do; qMin cuts the last write to what is left, 28,576 bytes of a
            // 1 MiB file.
            for (int at = 0; at < FileSize(); at += kPiece)
                f.Write(content.data() + at, qMin(kPiece, FileSize() - at), nullptr);
            if (!f.Commit(FileSize(), nullptr))
                return state.SkipWithError("cannot commit");
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(FileCount()) * FileSize());
}
BENCHMARK(BM_FlushesToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The constructor reads the platform variable, so it is set first, and only where it had no
    // value.
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
