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
// its own work; what this costs above the plain floor, the design's. Its apart
// form runs the middle stages in a program of their own, as HXCOM runs them.

#include "bench/LoopbackRoundTrip.h"
#include "bench/PumpEvents.h"
#include "platform/win32/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QProcess>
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
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::bench {

// Nagle's delay off: each hand-off's few bytes go out at once.
inline void NoDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// A TCP connection to the loopback port without Nagle's delay; -1 when none could be made.
inline int LoopbackConnect(uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    NoDelay(fd);
    return fd;
}

// A connected loopback TCP pair without Nagle's delay; false when none could be made.
inline bool LoopbackPair(int& a, int& b)
{
    b = -1;
    sockaddr_in addr{};
    const int lfd = LoopbackListener(addr);
    a = lfd < 0 ? -1 : LoopbackConnect(ntohs(addr.sin_port));
    if (a >= 0)
        b = ::accept(lfd, nullptr, nullptr);
    ::close(lfd);
    if (b < 0) {
        ::close(a);
        a = -1;
        return false;
    }
    NoDelay(b);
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

// The middle stages of the message floor: the main window on the event loop of
// the thread that opens it, the receive thread posting each reply to that loop,
// the delivery thread sending the notice to the window named in the request's
// wParam. Nothing is done at any of them.
class MessageFloorStages {
public:
    static constexpr kivo::UINT kNotice = 3030;

    // serverClosed runs on the main window's thread once the server's side closed.
    MessageFloorStages(int toServer, size_t packetSize, std::function<void()> serverClosed = {})
        : toServer_(toServer), out_(packetSize), serverClosed_(std::move(serverClosed))
    {
    }
    ~MessageFloorStages() { Close(); }

    // On the main window's thread; false when the window could not be made.
    bool Open(const QString& className, kivo::MessageWindow::Kind kind)
    {
        context_ = std::make_unique<QObject>();
        window_ = std::make_unique<kivo::MessageWindow>(
            className, QString(),
            [this](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM) -> kivo::LRESULT {
                if (msg != kivo::WM_COPYDATA)
                    return 0;
                client_ = kivo::HWND(w);
                kivo::ReplyMessage(1);
                WriteAll(toServer_, out_.data(), out_.size());
                return 1;
            },
            kind);
        if (window_->handle() == 0)
            return false;
        receive_ = std::thread([this] {
            std::vector<char> buf(out_.size());
            while (ReadAll(toServer_, buf.data(), buf.size()))
                QMetaObject::invokeMethod(context_.get(), [this] { ring_.Put(); });
            if (serverClosed_)
                QMetaObject::invokeMethod(context_.get(), serverClosed_);
        });
        deliver_ = std::thread([this] {
            kivo::LRESULT r = 0;
            while (ring_.Take())
                if (!kivo::SendMessageTimeout(client_, kNotice, 1, 1, 0, &r))
                    return;
        });
        return true;
    }
    kivo::HWND handle() const { return window_ ? window_->handle() : 0; }
    // Ends the delivery thread, waits for the receive thread (the server's side
    // must close first) and, on the main window's thread, the window.
    void Close()
    {
        ring_.Stop();
        if (deliver_.joinable())
            deliver_.join();
        if (receive_.joinable())
            receive_.join();
    }
    // On the main window's thread, after Close.
    void DropWindow()
    {
        window_.reset();
        context_.reset();
    }

private:
    int toServer_;
    std::vector<char> out_;
    std::function<void()> serverClosed_;
    HandOffRing ring_;
    kivo::HWND client_ = 0;  // written before the hand-over that the delivery thread takes
    std::unique_ptr<QObject> context_;
    std::unique_ptr<kivo::MessageWindow> window_;
    std::thread receive_, deliver_;
};

// The client's side of the message floor on the calling thread: per iteration a
// request to the main window, then the delivery thread's notice.
inline void MessageFloorRoundTrips(benchmark::State& state, kivo::HWND main, size_t packetSize)
{
    uint64_t notices = 0;
    kivo::MessageWindow client(QStringLiteral("FloorClient"), QString(),
                               [&](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM, kivo::LPARAM) -> kivo::LRESULT {
                                   notices += msg == MessageFloorStages::kNotice;
                                   return 0;
                               },
                               kivo::MessageWindow::Hidden);
    const std::vector<char> request(packetSize, 'q');
    const kivo::COPYDATASTRUCT cds{100, kivo::DWORD(packetSize), request.data()};
    for (auto _ : state) {
        const uint64_t target = notices + 1;
        if (kivo::SendMessage(main, kivo::WM_COPYDATA, kivo::WPARAM(client.handle()),
                              reinterpret_cast<kivo::LPARAM>(&cds)) != 1 ||
            !Pump([&] { return notices >= target; })) {
            state.SkipWithError("hand-off failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The main window on a thread of its own beside the client's.
inline void MessageRoadFloorIn(benchmark::State& state, size_t packetSize)
{
    int toServer, atServer;
    if (!LoopbackPair(toServer, atServer)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    MessageFloorStages stages(toServer, packetSize);
    QThread mainThread;
    QObject mainContext;
    mainContext.moveToThread(&mainThread);
    mainThread.start();
    bool opened = false;
    QMetaObject::invokeMethod(
        &mainContext, [&] { opened = stages.Open(QStringLiteral("FloorMain"), kivo::MessageWindow::Hidden); },
        Qt::BlockingQueuedConnection);
    std::thread server([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(atServer, buf.data(), packetSize) && WriteAll(atServer, buf.data(), packetSize)) {
        }
    });
    if (opened)
        MessageFloorRoundTrips(state, stages.handle(), packetSize);
    else
        state.SkipWithError("no main window");
    ::shutdown(atServer, SHUT_RDWR);
    ::shutdown(toServer, SHUT_RDWR);
    server.join();
    stages.Close();
    QMetaObject::invokeMethod(&mainContext, [&] { stages.DropWindow(); }, Qt::BlockingQueuedConnection);
    mainThread.quit();
    mainThread.wait();
    ::close(toServer);
    ::close(atServer);
}

// The main window, receive and delivery stages in a program of their own
// (road_floor_stages, beside the benchmark), as HXCOM's are: what the road's
// means cost with the process apart the design puts them in.
inline void MessageRoadFloorApartIn(benchmark::State& state, size_t packetSize)
{
    sockaddr_in addr{};
    const int lfd = LoopbackListener(addr);
    if (lfd < 0) {
        state.SkipWithError("no listener");
        return;
    }
    QProcess stages;
    stages.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    stages.start(QCoreApplication::applicationDirPath() + QStringLiteral("/road_floor_stages"),
                 {QString::number(ntohs(addr.sin_port)), QString::number(packetSize)});
    pollfd pending{lfd, POLLIN, 0};
    const int atServer = stages.waitForStarted(10000) && ::poll(&pending, 1, 10000) == 1
                             ? ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC)
                             : -1;
    ::close(lfd);
    if (atServer < 0) {
        stages.kill();
        stages.waitForFinished(10000);
        state.SkipWithError("the stages' program did not connect");
        return;
    }
    NoDelay(atServer);
    std::thread server([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(atServer, buf.data(), packetSize) && WriteAll(atServer, buf.data(), packetSize)) {
        }
    });
    kivo::HWND main = 0;
    for (int i = 0; i < 1000 && main == 0 && stages.state() == QProcess::Running; ++i) {
        main = kivo::FindWindow(QStringLiteral("FloorStages"), QString());
        if (main == 0)
            QThread::msleep(10);
    }
    if (main != 0)
        MessageFloorRoundTrips(state, main, packetSize);
    else
        state.SkipWithError("the stages' program made no window");
    // Closing the server's side ends the program.
    ::shutdown(atServer, SHUT_RDWR);
    server.join();
    if (!stages.waitForFinished(10000)) {
        stages.kill();
        stages.waitForFinished(10000);
    }
    ::close(atServer);
}

// In a runtime folder of its own, as the road's benchmarks run.
inline void InOwnRuntimeFolder(const std::function<void()>& run)
{
    QTemporaryDir runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    run();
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
                                 [packetSize](benchmark::State& state) {
                                     InOwnRuntimeFolder([&] { MessageRoadFloorIn(state, packetSize); });
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_RoadMessageFloorApart",
                                 [packetSize](benchmark::State& state) {
                                     InOwnRuntimeFolder([&] { MessageRoadFloorApartIn(state, packetSize); });
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

}  // namespace kivo::bench
