#pragma once
// The receive side of one server connection, read ahead: one recv takes whatever
// the server has sent so far, and the packets in it are taken one by one, the
// tail of a packet kept for the next read. A reply then costs the receive
// thread one read (which waits for it) instead of a wait, a head and a body,
// and a burst of pushes one read for as many as came. Used by the receive thread of
// CServerSocket only; a new connection starts with Reset.

#include "comproc/WirePacket.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace hxcom {

// The whole length (head and what it announces) of the packet whose 88-byte head
// is at head; -1 when the length field is negative or beyond what a packet may be.
int FramedLength(const uint8_t* head);

class PacketReader {
public:
    // Forgets whatever was read ahead (another connection follows).
    void Reset();
    // The next whole packet read ahead: 88 + length, 0 when it has not all come,
    // -1 (errno 0) when the bytes are no packet. The packet is reset first.
    int Take(WirePacket& packet);
    // One recv into the room behind what was read ahead, waiting as the socket
    // does: what recv returns, errno set with -1.
    ssize_t Fill(int fd);
    // Part of a packet has come and waits for the rest.
    bool Partial() const { return end_ > begin_; }

private:
    std::vector<uint8_t> buffer_;
    size_t begin_ = 0;  // the first byte not taken
    size_t end_ = 0;    // behind the last byte read
};

}  // namespace hxcom
