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

#include "bench/LoopbackRoundTrip.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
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

inline void HandOffFloor(benchmark::State& state, size_t packetSize)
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
    std::mutex ringMutex;
    std::condition_variable ringWake;
    int queued = 0;
    bool stop = false;

    // Each stage ends when its input closes.
    std::thread mainWindow([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(client[1], buf.data(), kNotice) && WriteAll(client[1], buf.data(), kAnswer) &&
               WriteAll(toServer, buf.data(), packetSize)) {
            uint64_t one = 0;
            if (::read(handOver, &one, sizeof one) != sizeof one)
                break;
            {
                std::lock_guard<std::mutex> lock(ringMutex);
                ++queued;
            }
            ringWake.notify_one();
        }
        std::lock_guard<std::mutex> lock(ringMutex);
        stop = true;
        ringWake.notify_one();
    });
    std::thread server([&] {
        std::vector<char> buf(packetSize);
        while (ReadAll(atServer, buf.data(), packetSize) && WriteAll(atServer, buf.data(), packetSize)) {
        }
    });
    std::thread receive([&] {
        std::vector<char> buf(packetSize);
        const uint64_t one = 1;
        while (ReadAll(toServer, buf.data(), packetSize) && ::write(handOver, &one, sizeof one) == sizeof one) {
        }
    });
    std::thread deliver([&] {
        char buf[kNotice] = {};
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(ringMutex);
                ringWake.wait(lock, [&] { return queued > 0 || stop; });
                if (queued == 0)
                    return;
                --queued;
            }
            if (!WriteAll(delivery[0], buf, kNotice) || !ReadAll(delivery[0], buf, kAnswer))
                return;
        }
    });

    std::vector<char> buf(packetSize);
    for (auto _ : state) {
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
    mainWindow.join();
    server.join();
    receive.join();
    deliver.join();
    for (int fd : {client[0], client[1], delivery[0], delivery[1], handOver, toServer, atServer})
        ::close(fd);
    state.SetItemsProcessed(state.iterations());
}

// Registers the two figures a request-road benchmark is read against, for
// packets of packetSize bytes: the bare loopback round trip and the hand-off floor.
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
}

}  // namespace kivo::bench
