// Arbitrary bytes as a packet handed over by a client (ParsePacket) and as a stream
// from a server (ReadPacket, the framing of RecvPacket).
#include "comproc/CServerSocket.h"
#include "comproc/WirePacket.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    hxcom::WirePacket packet;
    const int taken = hxcom::PacketInit(data, size, packet);
    if (taken >= 0) {
        // Taking more bytes than were given would mean reading past the input; the trap makes the
        // fuzzer report it.
        if (static_cast<size_t>(taken) > size)
            __builtin_trap();
        std::vector<uint8_t> rebuilt = hxcom::BuildPacket(packet);
        hxcom::WirePacket again;
        // Round trip: a packet built again from its parsed form must parse once more and use up
        // every byte.
        if (!rebuilt.empty() && hxcom::HasMiddle(packet) &&
            hxcom::ParsePacket(rebuilt.data(), rebuilt.size(), again) != static_cast<int>(rebuilt.size()))
            __builtin_trap();
    }

    if (size > 150000)
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0)
        return 0;
    int big = 1 << 20;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    // Everything is written before anything is read, on one thread. The socket does not block, so
    // a full buffer ends the loop instead of hanging the run.
    size_t written = 0;
    while (written < size) {
        const ssize_t w = ::write(fds[0], data + written, size - written);
        if (w <= 0)
            break;
        written += static_cast<size_t>(w);
    }
    ::close(fds[0]);
    // Static, so that the buffer is allocated once and not for every input.
    static std::vector<uint8_t> buffer(hxcom::kMaxPacketSize);
    for (int i = 0; i < 4; ++i) {
        hxcom::WirePacket p;
        if (hxcom::ReadPacket(fds[1], 0, buffer.data(), p) < 0)
            break;
    }
    ::close(fds[1]);
    return 0;
}
