/*
 * Cuts a server's byte stream into packets. Fill appends what one recv brings, and Take hands out
 * whole packets from the front until it returns 0, which is the sign to call Fill again.
 */
#include "comproc/PacketReader.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace hxcom {

namespace {

// Room for a packet's tail and a whole packet behind it.
constexpr size_t kReadAhead = 2 * static_cast<size_t>(kMaxPacketSize);

}  // namespace

int FramedLength(const uint8_t* head)
{
    const int32_t length = FieldNumber(reinterpret_cast<const char*>(head), 5);
    if (length < 0 || length > kMaxLengthField)
        return -1;
    // A length field of 212 gives 88 + 212 = 300 bytes.
    return kHeadSize + length;
}

void PacketReader::Reset()
{
    begin_ = end_ = 0;
}

int PacketReader::Take(WirePacket& packet)
{
    PacketInit(nullptr, 0, packet);
    const size_t have = end_ - begin_;
    if (have < static_cast<size_t>(kHeadSize))
        return 0;
    const uint8_t* p = buffer_.data() + begin_;
    const int whole = FramedLength(p);
    if (whole < 0) {
        // Zero tells malformed bytes from a failed recv, whose -1 comes with its own errno.
        errno = 0;
        return -1;
    }
    if (have < static_cast<size_t>(whole))
        return 0;
    if (ParsePacket(p, static_cast<size_t>(whole), packet) < 0) {
        errno = 0;
        return -1;
    }
    begin_ += static_cast<size_t>(whole);
    if (begin_ == end_)
        begin_ = end_ = 0;
    return whole;
}

ssize_t PacketReader::Fill(int fd)
{
    if (buffer_.size() < kReadAhead)
        buffer_.resize(kReadAhead);
    // A whole packet always fits behind what waits.
    if (buffer_.size() - end_ < static_cast<size_t>(kMaxPacketSize) && begin_ > 0) {
        // The waiting bytes may overlap their new place, hence memmove.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Take must have returned 0 before this: with a full buffer recv would be asked for 0 bytes
    // and return 0, as for a closed connection.
    const ssize_t r = ::recv(fd, buffer_.data() + end_, buffer_.size() - end_, 0);
    if (r > 0)
        end_ += static_cast<size_t>(r);
    return r;
}

}  // namespace hxcom
