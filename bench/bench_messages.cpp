// Round trips to a window of another program: SendMessage, 4 KiB WM_COPYDATA,
// and under them, for comparison, a bare Unix-socket round trip to the same program.
// The program starts a copy of itself as the peer ("--message-peer <socket>").

#include "platform/win32/Messages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kivo;

namespace {

constexpr UINT kMsgEcho = WM_USER + 1;
// Both ends must use this size: each reads a whole message before it goes on, so a shorter write
// would leave the two waiting on each other.
constexpr size_t kBareMessage = 64;

HWND gPeer = 0;
int gBare = -1;

// Fails when the path leaves no room for a terminating zero: with a 108-byte sun_path, 107 bytes
// fit and 108 do not. The zero itself comes from the memset.
bool FillAddress(sockaddr_un& addr, const QByteArray& path)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A stream socket may deliver a message in pieces, say 40 bytes and then 24 of 64, so this reads
// on until n bytes are in. End of stream and a read error both give false.
bool ReadFull(int fd, char* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// The peer: a window on its main thread's event loop, and a plain echo socket
// served by a thread blocked in read.
int RunPeer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray path = argv[2];
    sockaddr_un addr{};
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!FillAddress(addr, path) || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 1) != 0)
        return 2;
    // The socket is already listening here, before the ready line goes out, so the parent's
    // connect succeeds even if this thread has not reached accept yet.
    std::thread([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        char buf[kBareMessage];
        while (ReadFull(fd, buf, sizeof buf))
            if (::write(fd, buf, sizeof buf) != ssize_t(sizeof buf))
                break;
        // Reached when the parent closes its end. It ends the whole process at once, since the
        // main thread would otherwise stay in its event loop.
        std::_Exit(0);
    }).detach();
    MessageWindow wnd(QStringLiteral("KivoBench"), QStringLiteral("bench"),
                      [](MessageWindow&, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                          if (msg == WM_COPYDATA)
                              return LRESULT(reinterpret_cast<const COPYDATASTRUCT*>(l)->cbData);
                          return LRESULT(w) + l;
                      });
    std::printf("ready %d\n", wnd.handle());
    // Stdout is a pipe here and so fully buffered; without the flush the parent would wait for the
    // handle in vain.
    std::fflush(stdout);
    return app.exec();
}

void BM_BareSocketRoundTrip(benchmark::State& state)
{
    char buf[kBareMessage] = {};
    for (auto _ : state) {
        if (::write(gBare, buf, sizeof buf) != ssize_t(sizeof buf) || !ReadFull(gBare, buf, sizeof buf)) {
            state.SkipWithError("bare socket failed");
            break;
        }
    }
}
BENCHMARK(BM_BareSocketRoundTrip);

void BM_SendMessageRoundTrip(benchmark::State& state)
{
    WPARAM i = 0;
    for (auto _ : state) {
        LRESULT r = 0;
        // The value sent changes with each pass, so an answer left from an earlier one would not
        // match: i = 7 must bring back 7 + 1 = 8.
        if (!SendMessageTimeout(gPeer, kMsgEcho, ++i, 1, 10000, &r) || r != LRESULT(i) + 1) {
            state.SkipWithError("send failed");
            break;
        }
    }
}
BENCHMARK(BM_SendMessageRoundTrip);

void BM_CopyData4K(benchmark::State& state)
{
    const QByteArray data(4096, 'k');
    // Holds only a pointer into data, which must outlive the loop. The peer answers with cbData,
    // hence the 4096 expected below.
    const COPYDATASTRUCT cds{100, DWORD(data.size()), data.constData()};
    for (auto _ : state) {
        LRESULT r = 0;
        if (!SendMessageTimeout(gPeer, WM_COPYDATA, 0, LPARAM(&cds), 10000, &r) || r != 4096) {
            state.SkipWithError("copy-data failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_CopyData4K);

}  // namespace

int main(int argc, char** argv)
{
    // Checked before the QCoreApplication below, because RunPeer creates its own and a process may
    // have only one.
    if (argc >= 3 && std::strcmp(argv[1], "--message-peer") == 0)
        return RunPeer(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
    const QByteArray barePath = QFile::encodeName(runtime.path()) + "/bare.sock";

    // Started after the setenv so that it inherits the variable, and declared after runtime so
    // that it is destroyed before the directory is removed.
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--message-peer"), QFile::decodeName(barePath)});
    QByteArray line;
    // A read may bring part of the line, so chunks are gathered up to the newline. The wait also
    // ends after 30 seconds without output or when the peer exits.
    while (!line.contains('\n') && peer.waitForReadyRead(30000))
        line += peer.readAllStandardOutput();
    if (!line.startsWith("ready ")) {
        std::fprintf(stderr, "the peer did not start\n");
        return 1;
    }
    // Skips the six characters of "ready ", so "ready 42" gives 42.
    gPeer = HWND(line.mid(6).trimmed().toInt());

    sockaddr_un addr{};
    gBare = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!FillAddress(addr, barePath) || ::connect(gBare, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::fprintf(stderr, "no bare socket\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::close(gBare);
    peer.kill();
    peer.waitForFinished(10000);
    return 0;
}
