#pragma once
// What the request road's hand-offs cost on this machine with nothing done at
// any of them: plain threads passing a reply-sized packet along the same six
// wake-ups a request takes through HXCOM, in the same run as the other figures.
//
//   client -unix-> main window -tcp-> server -tcp-> receive thread
//          -event-> main window -condition-> delivery thread -unix-> client
//
// The main window answers the client's send with a few bytes before the request
// goes on, and the client answers the delivery thread's notification, as on the
// road. A figure of the road near this one leaves little to gain but the
// hand-offs themselves.
//
// The message floor takes the same six hand-offs with the road's own means and
// nothing done at them: window messages between threads (a socket each way, the
// sender serving its own windows while it waits), a main window on a Qt event
// loop, a posted event from the receive thread. What the road costs above it is
// its own work; what this costs above the plain floor, the design's.

#include "bench/LoopbackRoundTrip.h"
#include "bench/PumpEvents.h"
#include "platform/win32/Messages.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::bench {

// A connected loopback TCP pair without Nagle's delay; false when none could be made.
inline bool LoopbackPair(int& a, int& b)
{
    a = b = -1;
    const int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(lfd, 1) != 0 ||
        ::getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(lfd);
        return false;
    }
    a = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        b = ::accept(lfd, nullptr, nullptr);
    ::close(lfd);
    if (b < 0) {
        ::close(a);
        a = -1;
        return false;
    }
    const int one = 1;
    ::setsockopt(a, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(b, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

// The main window's hand-over to the delivery thread: a count under a lock.
struct HandOffRing {
    std::mutex mutex;
    std::condition_variable wake;
    int queued = 0;
    bool stop = false;

    void Put()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++queued;
        }
        wake.notify_one();
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
    }
    // False once stopped with nothing left.
    bool Take()
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return queued > 0 || stop; });
        if (queued == 0)
            return false;
        --queued;
        return true;
    }
};

// apart: the main window, receive and delivery stages run in a process of their
// own, as in HXCOM, and the client and the server in this one; switching
// between processes costs more than between threads.
inline void HandOffFloor(benchmark::State& state, size_t packetSize, bool apart = false)
{
    constexpr size_t kNotice = 56;  // a window message between programs
    constexpr size_t kAnswer = 8;
    int client[2], delivery[2], toServer, atServer;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, client) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, delivery) != 0) {
        ::close(client[0]);
        ::close(client[1]);
        state.SkipWithError("no socket pair");
        return;
    }
    const int handOver = ::eventfd(0, EFD_CLOEXEC);
    if (handOver < 0 || !LoopbackPair(toServer, atServer)) {
        for (int fd : {client[0], client[1], delivery[0], delivery[1], handOver})
            ::close(fd);
        state.SkipWithError("no loopback connection");
        return;
    }
    // The middle stages; each ends when its input closes.
    auto middle = [&] {
        HandOffRing ring;
        std::thread mainWindow([&] {
            std::vector<char> buf(packetSize);
            while (ReadAll(client[1], buf.data(), kNotice) && WriteAll(client[1], buf.data(), kAnswer) &&
                   WriteAll(toServer, buf.data(), packetSize)) {
                uint64_t one = 0;
                if (::read(handOver, &one, sizeof one) != sizeof one)
                    break;
                ring.Put();
            }
            ring.Stop();
        });
        std::thread receive([&] {
            std::vector<char> buf(packetSize);
            const uint64_t one = 1;
            while (ReadAll(toServer, buf.data(), packetSize) && ::write(handOver, &one, sizeof one) == sizeof one) {
            }
        });
        std::thread deliver([&] {
            char buf[kNotice] = {};
            while (ring.Take())
                if (!WriteAll(delivery[0], buf, kNotice) || !ReadAll(delivery[0], buf, kAnswer))
                    return;
        });
        mainWindow.join();
        receive.join();
        deliver.join();
    };
    std::thread server([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(atServer, buf.data(), packetSize) && WriteAll(atServer, buf.data(), packetSize)) {
        }
    });
    std::thread inProcess;
    pid_t child = 0;
    if (!apart) {
        inProcess = std::thread(middle);
    } else if ((child = ::fork()) == 0) {
        middle();
        ::_exit(0);
    } else if (child < 0) {
        state.SkipWithError("no process for the middle stages");
    }

    std::vector<char> buf(packetSize);
    for (auto _ : state) {
        if (child < 0)
            break;
        if (!WriteAll(client[0], buf.data(), kNotice) || !ReadAll(client[0], buf.data(), kAnswer) ||
            !ReadAll(delivery[1], buf.data(), kNotice) || !WriteAll(delivery[1], buf.data(), kAnswer)) {
            state.SkipWithError("hand-off failed");
            break;
        }
    }
    // Closing each stage's input ends the stages in turn.
    ::shutdown(client[0], SHUT_RDWR);
    ::shutdown(atServer, SHUT_RDWR);
    ::shutdown(toServer, SHUT_RDWR);
    ::shutdown(delivery[1], SHUT_RDWR);
    const uint64_t one = 1;
    (void)!::write(handOver, &one, sizeof one);  // a main window waiting for the hand-over
    server.join();
    if (inProcess.joinable())
        inProcess.join();
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    for (int fd : {client[0], client[1], delivery[0], delivery[1], handOver, toServer, atServer})
        ::close(fd);
    state.SetItemsProcessed(state.iterations());
}

inline void MessageRoadFloorIn(benchmark::State& state, size_t packetSize)
{
    constexpr kivo::UINT kNotice = 3030;
    int toServer, atServer;
    if (!LoopbackPair(toServer, atServer)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    HandOffRing ring;
    uint64_t notices = 0;

    // The client's window on this thread, the main window on a thread of its own.
    kivo::MessageWindow client(QStringLiteral("FloorClient"), QString(),
                               [&](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM, kivo::LPARAM) -> kivo::LRESULT {
                                   notices += msg == kNotice;
                                   return 0;
                               },
                               kivo::MessageWindow::Hidden);
    QThread mainThread;
    QObject mainContext;
    mainContext.moveToThread(&mainThread);
    mainThread.start();
    std::unique_ptr<kivo::MessageWindow> mainWindow;
    std::vector<char> out(packetSize);
    QMetaObject::invokeMethod(
        &mainContext,
        [&] {
            mainWindow = std::make_unique<kivo::MessageWindow>(
                QStringLiteral("FloorMain"), QString(),
                [&](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM, kivo::LPARAM) -> kivo::LRESULT {
                    if (msg != kivo::WM_COPYDATA)
                        return 0;
                    kivo::ReplyMessage(1);
                    WriteAll(toServer, out.data(), packetSize);
                    return 1;
                },
                kivo::MessageWindow::Hidden);
        },
        Qt::BlockingQueuedConnection);
    std::thread server([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(atServer, buf.data(), packetSize) && WriteAll(atServer, buf.data(), packetSize)) {
        }
    });
    std::thread receive([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(toServer, buf.data(), packetSize))
            QMetaObject::invokeMethod(&mainContext, [&] { ring.Put(); });
    });
    const kivo::HWND to = client.handle();
    std::thread deliver([&] {
        kivo::LRESULT r = 0;
        while (ring.Take())
            if (!kivo::SendMessageTimeout(to, kNotice, 1, 1, 0, &r))
                return;
    });

    const std::vector<char> request(packetSize, 'q');
    const kivo::COPYDATASTRUCT cds{100, kivo::DWORD(packetSize), request.data()};
    const kivo::HWND main = mainWindow ? mainWindow->handle() : 0;
    for (auto _ : state) {
        const uint64_t target = notices + 1;
        if (kivo::SendMessage(main, kivo::WM_COPYDATA, kivo::WPARAM(to), reinterpret_cast<kivo::LPARAM>(&cds)) != 1 ||
            !Pump([&] { return notices >= target; })) {
            state.SkipWithError("hand-off failed");
            break;
        }
    }
    ring.Stop();
    deliver.join();
    ::shutdown(atServer, SHUT_RDWR);
    ::shutdown(toServer, SHUT_RDWR);
    server.join();
    receive.join();
    QMetaObject::invokeMethod(&mainContext, [&] { mainWindow.reset(); }, Qt::BlockingQueuedConnection);
    mainThread.quit();
    mainThread.wait();
    ::close(toServer);
    ::close(atServer);
    state.SetItemsProcessed(state.iterations());
}

// In a runtime folder of its own, as the road's benchmarks run.
inline void MessageRoadFloor(benchmark::State& state, size_t packetSize)
{
    QTemporaryDir runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    MessageRoadFloorIn(state, packetSize);
    if (had)
        qputenv("XDG_RUNTIME_DIR", old);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

// Registers the figures a request-road benchmark is read against, for packets
// of packetSize bytes: the bare loopback round trip, the hand-off floor and the
// message floor.
inline void RegisterRoadFloors(size_t packetSize)
{
    benchmark::RegisterBenchmark("BM_BareLoopbackRoundTrip",
                                 [packetSize](benchmark::State& state) { LoopbackRoundTrip(state, packetSize); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_RoadHandOffFloor",
                                 [packetSize](benchmark::State& state) { HandOffFloor(state, packetSize); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_RoadHandOffFloorApart",
                                 [packetSize](benchmark::State& state) { HandOffFloor(state, packetSize, true); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_RoadMessageFloor",
                                 [packetSize](benchmark::State& state) { MessageRoadFloor(state, packetSize); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

}  // namespace kivo::bench
