#pragma once
// The floor every network benchmark is read against, in the same run: a packet
// of the given size there and back over bare loopback TCP to an echo thread.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <thread>
#include <vector>

namespace kivo::bench {

inline bool ReadAll(int fd, char* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

inline bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A socket listening on a free loopback port (in addr); -1 when none could be made.
inline int LoopbackListener(sockaddr_in& addr)
{
    const int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    addr = sockaddr_in{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(lfd, 1) != 0 ||
        ::getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(lfd);
        return -1;
    }
    return lfd;
}

inline void LoopbackRoundTrip(benchmark::State& state, size_t size)
{
    sockaddr_in addr{};
    const int lfd = LoopbackListener(addr);
    if (lfd < 0) {
        state.SkipWithError("no listener");
        return;
    }
    const int cfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(cfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(cfd);
        ::close(lfd);
        state.SkipWithError("no connection");
        return;
    }
    const int sfd = ::accept(lfd, nullptr, nullptr);
    std::thread echo([sfd, size] {
        std::vector<char> buf(size);
        while (ReadAll(sfd, buf.data(), size) && WriteAll(sfd, buf.data(), size)) {
        }
    });
    std::vector<char> out(size, 'x'), in(size);
    for (auto _ : state) {
        if (!WriteAll(cfd, out.data(), size) || !ReadAll(cfd, in.data(), size)) {
            state.SkipWithError("echo failed");
            break;
        }
    }
    ::shutdown(cfd, SHUT_RDWR);
    echo.join();
    ::close(cfd);
    ::close(sfd);
    ::close(lfd);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace kivo::bench
