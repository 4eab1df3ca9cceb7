// A server connection read ahead: packets that come split, several in one read,
// or larger than one read, are taken whole and in order; a length that does not
// fit is refused; the socket's own receive time-out ends a wait with nothing.
#include "comproc/PacketReader.h"
#include "comproc/WirePacket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using namespace hxcom;

namespace {

// A pushed packet whose body is n copies of fill, as a server sends it.
std::string Push(const char* trid, size_t n, char fill)
{
    WirePacket p;
    InitPacket(p, trid, 'K');
    p.svc_type = kSvcPush;
    p.body.assign(n, static_cast<uint8_t>(fill));
    const std::vector<uint8_t> bytes = BuildPacket(p);
    return std::string(bytes.begin(), bytes.end());
}

// A head whose length field says length.
std::string HeadWithLength(const char* length)
{
    std::string head = Push("TRN20001", 0, ' ').substr(0, kHeadSize);
    head.replace(0, 5, length);
    return head;
}

struct Connection {
    int fds[2] = {-1, -1};
    Connection()
    {
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        const int big = 1 << 20;
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        const timeval tick{0, 100 * 1000};
        ::setsockopt(fds[1], SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    }
    ~Connection()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    bool Write(const std::string& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = ::send(fds[0], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            done += static_cast<size_t>(w);
        }
        return true;
    }
};

// What a packet taken tells of itself: its TR code, body length and fill.
std::string Describe(const WirePacket& p)
{
    std::string fill = p.body.empty() ? "-" : std::string(1, static_cast<char>(p.body.front()));
    for (uint8_t b : p.body)
        if (b != p.body.front())
            fill = "mixed";
    return std::string(p.trid, 8) + ":" + std::to_string(p.body.size()) + ":" + fill;
}

}  // namespace

struct ReadCase {
    const char* name;
    std::vector<std::string> stream;  // the bytes of the packets, in order
    std::vector<size_t> cuts;         // where the server's writes end (the last one implied)
    // After each write and one read of it: the packets taken, "!" for a refusal.
    std::vector<std::vector<std::string>> taken;
};

TEST(PacketReader, TakesWholePacketsHoweverTheyCome)
{
    const std::string a = Push("TRN20001", 200, 'a');
    const std::string b = Push("TRN20002", 300, 'b');
    const std::string big1 = Push("TRN20003", kMaxLengthField, 'x');
    const std::string big2 = Push("TRN20004", kMaxLengthField, 'y');
    const std::string big3 = Push("TRN20005", kMaxLengthField, 'z');
    const std::string A = "TRN20001:200:a", B = "TRN20002:300:b";
    const std::string X = "TRN20003:65452:x", Y = "TRN20004:65452:y", Z = "TRN20005:65452:z";
    const size_t big = big1.size();
    const std::vector<ReadCase> cases = {
        {"one packet, one write", {a}, {}, {{A}}},
        {"two packets in one write", {a, b}, {}, {{A, B}}},
        {"the head split", {a}, {40}, {{}, {A}}},
        {"the body split, the next begun", {a, b}, {150, a.size() + 30}, {{}, {A}, {B}}},
        {"a byte at a time at the end", {a}, {a.size() - 2, a.size() - 1}, {{}, {}, {A}}},
        {"an empty body", {Push("TRN20009", 0, ' ')}, {}, {{"TRN20009:0:-"}}},
        // Largest packets that straddle the reads: what waits moves to the front
        // when a whole packet would not fit behind it.
        {"largest packets across reads", {a, big1, big2}, {a.size() + 100, a.size() + big + 200}, {{A}, {X}, {Y}}},
        {"largest packets back to back", {big1, big2, big3}, {100, big + 200, 2 * big + 10}, {{}, {X}, {Y}, {Z}}},
        {"a length beyond a packet", {HeadWithLength("65453")}, {}, {{"!"}}},
        {"a negative length", {HeadWithLength("-0001")}, {}, {{"!"}}},
        {"a packet, then a bad length", {a, HeadWithLength("99999")}, {}, {{A, "!"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string all;
        for (const std::string& s : c.stream)
            all += s;
        std::vector<size_t> ends = c.cuts;
        ends.push_back(all.size());
        ASSERT_EQ(ends.size(), c.taken.size());
        Connection conn;
        PacketReader reader;
        size_t from = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            SCOPED_TRACE("write " + std::to_string(i));
            ASSERT_TRUE(conn.Write(all.substr(from, ends[i] - from)));
            from = ends[i];
            // All that was written is in the socket: one read takes it.
            ASSERT_GT(reader.Fill(conn.fds[1]), 0);
            std::vector<std::string> got;
            WirePacket p;
            int r;
            while ((r = reader.Take(p)) > 0)
                got.push_back(Describe(p));
            if (r < 0)
                got.push_back("!");
            EXPECT_EQ(got, c.taken[i]);
            if (!got.empty() && got.back() == "!")
                break;
        }
    }
}

TEST(PacketReader, AWaitWithNothingEndsByTheSocketsTimeOutAndAResetForgetsTheTail)
{
    Connection conn;
    PacketReader reader;
    const std::string a = Push("TRN20001", 50, 'a');
    ASSERT_TRUE(conn.Write(a.substr(0, 60)));
    ASSERT_EQ(reader.Fill(conn.fds[1]), 60);
    WirePacket p;
    EXPECT_EQ(reader.Take(p), 0);
    EXPECT_TRUE(reader.Partial());
    // Nothing more: the read gives up after the socket's receive time-out.
    errno = 0;
    EXPECT_EQ(reader.Fill(conn.fds[1]), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << errno;
    // Another connection: the half packet of the last one is not joined to its bytes.
    reader.Reset();
    EXPECT_FALSE(reader.Partial());
    ASSERT_TRUE(conn.Write(a));
    ASSERT_GT(reader.Fill(conn.fds[1]), 0);
    ASSERT_EQ(reader.Take(p), static_cast<int>(a.size()));
    EXPECT_EQ(Describe(p), "TRN20001:50:a");
    // The peer closed.
    ::shutdown(conn.fds[0], SHUT_WR);
    EXPECT_EQ(reader.Fill(conn.fds[1]), 0);
}
