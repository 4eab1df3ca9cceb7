// The bytes HXClient hands to HXCOM and its reading of replies and pushes out
// of shared memory (real named mappings, written here as HXCOM writes them).

#include "comproc/WirePacket.h"
#include "hxclient/HXPacket.h"
#include "platform/win32/FileMapping.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace hxclient;

std::string Str(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// Fixed-width text fields are compared through this, since the expected value must carry its
// trailing spaces. A value longer than width would be cut, because resize also shortens.
std::string Pad(std::string s, size_t width)
{
    s.resize(width, ' ');
    return s;
}

// A packet as HXCOM builds it for a client (its own codec).
std::vector<uint8_t> HxcomPacket(char svc, int server, const char* trid, const char* subject, const char* clientUse,
                                 int result, const char* msg, const std::string& body)
{
    // Going through the hxcom codec instead of BuildClientPacket keeps the two sides independent:
    // a layout mistake in HXClient's own writer cannot cancel out the same mistake in its reader.
    hxcom::WirePacket p;
    p.server = server;
    hxcom::SetField(p.trid, 8, trid);
    hxcom::SetField(p.subject, 32, subject);
    p.svc_type = svc;
    p.next = 'N';
    p.flag1 = 'K';
    p.flag2 = 'N';
    p.flag3 = 'N';
    p.flag4 = ' ';
    hxcom::SetField(p.client_use, 16, clientUse);
    p.result = result;
    hxcom::SetField(p.msg, 80, msg);
    p.body.assign(body.begin(), body.end());
    return hxcom::BuildPacket(p);
}

// The record is four zero-padded text fields of 4, 32, 20 and 32 bytes, then a single byte at
// offset 88. A value that fills its field has no terminator, so the checks read by width and not
// as C strings.
TEST(HXPacket, LoginRecordLayoutCutsEveryFieldAtItsWidth)
{
    unsigned char rec[kLoginSize];
    // The fill shows that the zero padding is written by BuildLoginRecord and was not there before
    // the call.
    std::memset(rec, 0x55, sizeof rec);
    // Two values are too long on purpose: "00012" must come out as "0001" in the 4-byte field, and
    // "1X" as '1' in the last byte.
    BuildLoginRecord(rec, "00012", "user01", "pw", "KEY", "1X");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 4), "0001");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 4), 32), std::string("user01") + std::string(26, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 36), 20), std::string("pw") + std::string(18, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 56), 32), std::string("KEY") + std::string(29, '\0'));
    EXPECT_EQ(rec[88], '1');

    const std::string longPw(25, 'p');
    // The record still holds the first login here. The null arguments must therefore clear what it
    // left, "0001" at the start and '1' at offset 88, and not just skip those fields.
    BuildLoginRecord(rec, nullptr, std::string(40, 'u').c_str(), longPw.c_str(), "", nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 4), std::string(4, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 4), 32), std::string(32, 'u'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 36), 20), std::string(20, 'p'));
    EXPECT_EQ(rec[88], 0);
}

// The head takes 88 bytes, and the middle block, where there is one, 84 more. The length text
// leaves out the head but counts the middle: a 100-byte body gives 88 + 84 + 100 = 272 bytes with
// "00184", or without the middle 188 bytes with "00100".
TEST(HXPacket, ClientPacketsFollowTheWireFormat)
{
    struct Case {
        char svc;
        const char* trid;
        int body;
        size_t total;
        const char* length;
        bool middle;
    } cases[] = {
        {'4', "TRN99101", 100, 272, "00184", true},
        {'4', "TRN99801", 100, 188, "00100", false},  // no result block, and no count of one
        {'4', "TRQ0001234", 0, 172, "00084", true},   // TR code cut to 8
        {'5', "TRS00001", 10, 98, "00010", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trid);
        const std::string body(static_cast<size_t>(c.body), 'b');
        const auto p = BuildClientPacket(c.svc, 301, c.trid, "005930", body.data(), c.body, "HX7", 'K', kMaxPacket);
        ASSERT_EQ(p.size(), c.total);
        const std::string s = Str(p);
        EXPECT_EQ(s.substr(0, 5), c.length);
        EXPECT_EQ(s.substr(5, 3), "301");
        EXPECT_EQ(s.substr(8, 8), std::string(c.trid).substr(0, 8));
        EXPECT_EQ(s.substr(16, 32), Pad("005930", 32));
        EXPECT_EQ(s.substr(48, 2), "  ");
        EXPECT_EQ(s.substr(50, 4), "0000");
        EXPECT_EQ(s[54], c.svc);
        // The 'K' passed to BuildClientPacket lands in the second of these five bytes; the others
        // do not depend on the arguments used here.
        EXPECT_EQ(s.substr(55, 5), "NKNN ");
        EXPECT_EQ(s.substr(60, 12), std::string(12, ' '));
        EXPECT_EQ(s.substr(72, 16), Pad("HX7", 16));
        if (c.middle) {
            EXPECT_EQ(s.substr(88, 84), "0000" + std::string(80, ' '));
        }
        // With an empty body the position equals the size, which substr allows; it then yields an
        // empty string, so the 172-byte case passes here too.
        EXPECT_EQ(s.substr(s.size() - body.size()), body);
    }
}

TEST(HXPacket, ClientPacketsOutsideTheFormatAreRefused)
{
    const std::string big(kMaxPacket, 'x');
    // A refused packet comes back as an empty vector. The server number has three digits, so 1000
    // and -1 do not fit, and a body pointer must not be null when its length is 5.
    EXPECT_TRUE(BuildClientPacket('4', 1000, "T", "", "", 0, "", ' ', kMaxPacket).empty());
    EXPECT_TRUE(BuildClientPacket('4', -1, "T", "", "", 0, "", ' ', kMaxPacket).empty());
    EXPECT_TRUE(BuildClientPacket('4', 1, "T", "", nullptr, 5, "", ' ', kMaxPacket).empty());
    EXPECT_TRUE(BuildClientPacket('4', 1, "T", "", "x", -1, "", ' ', kMaxPacket).empty());
    // The largest request fits, one byte more does not.
    const int room = kMaxPacket - kHeadSize - kMiddleSize;
    EXPECT_EQ(BuildClientPacket('4', 1, "T", "", big.data(), room, "", ' ', kMaxPacket).size(), size_t(kMaxPacket));
    EXPECT_TRUE(BuildClientPacket('4', 1, "T", "", big.data(), room + 1, "", ' ', kMaxPacket).empty());
    // A '5' packet has no middle block, so its body limit is its own maximum size less the head
    // alone.
    const int sbRoom = kMaxSbPacket - kHeadSize;
    EXPECT_EQ(BuildClientPacket('5', 1, "T", "", big.data(), sbRoom, "", ' ', kMaxSbPacket).size(),
              size_t(kMaxSbPacket));
    EXPECT_TRUE(BuildClientPacket('5', 1, "T", "", big.data(), sbRoom + 1, "", ' ', kMaxSbPacket).empty());
}

class MappingTest : public ::testing::Test {
protected:
    // The fresh UUID gives each mapping its own name. Named mappings are shared between processes,
    // so with a fixed name two test runs at once could write into the same memory.
    QString Name(const char* what) { return QStringLiteral("HXTEST_%1_%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128)); }
};

// Output buffers for ReadReply, each 4 bytes longer than the size it may fill. The numbers start
// at values the tests do not expect back, so a field that ReadReply leaves alone shows up as a
// failure.
struct RpBuffers {
    int32_t server = 77;
    char trid[kRpTrIdSize + 4];  // 4 guard bytes
    char key[kKeySize + 4];
    char msg[kMsgSize + 4];
    std::vector<char> data;
    int32_t clientUse = 5;
    int32_t state = 9;
    explicit RpBuffers(int total) : data(static_cast<size_t>(total) + 4, '\x7F')
    {
        std::memset(trid, '\x7F', sizeof trid);
        std::memset(key, '\x7F', sizeof key);
        std::memset(msg, '\x7F', sizeof msg);
    }
    // The result points into this object, so the RpBuffers must outlive the call it is handed to.
    ReplyOut Out() { return {&server, trid, key, data.data(), &clientUse, &state, msg}; }
    // Needs the same total as the constructor, because the guard of data starts right after that
    // many bytes.
    bool GuardsIntact(int total) const
    {
        auto guard = [](const char* p) { return std::memcmp(p, "\x7F\x7F\x7F\x7F", 4) == 0; };
        return guard(trid + kRpTrIdSize) && guard(key + kKeySize) && guard(msg + kMsgSize) &&
               guard(data.data() + total);
    }
};

// Filled with spaces to the 16 characters of the client-use field, so it equals the field as it
// stands in the packet; the 17th byte is the terminator.
char kTag[17] = "HX12            ";

TEST_F(MappingTest, ReplyIsReadIntoTheContractBuffers)
{
    kivo::FileMapping map;
    ASSERT_TRUE(map.create(Name("rp"), kReplyMapSize));
    auto* mem = static_cast<uint8_t*>(map.data());

    struct Case {
        const char* trid;
        int result;
        const char* msg;
        const char* subject;
    } cases[] = {
        {"TRQ00001", 0, "", "NEXTKEY0001"},
        {"TRQ00002", 42, "REFUSED BY SERVER", ""},
        {"TRN99801", 0, "", ""},  // no result block, and a length that counts it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trid);
        const std::string body = "BODY-" + std::string(c.trid);
        const auto pkt = HxcomPacket('4', 301, c.trid, c.subject, kTag, c.result, c.msg, body);
        std::memcpy(mem, pkt.data(), pkt.size());
        const int total = static_cast<int>(pkt.size());
        RpBuffers b(total);
        ReadError err;
        // The return value is the body length alone, 13 for "BODY-TRQ00001", while total covers
        // the whole packet. The number 1234 is handed through to clientUse on success.
        ASSERT_EQ(ReadReply(mem, map.size(), total, kTag, 1234, b.Out(), &err), int(body.size()));
        EXPECT_EQ(err, ReadError::None);
        EXPECT_EQ(b.server, 301);
        EXPECT_EQ(std::string(b.trid, 8), c.trid);
        // Building a string without a length also checks the terminator: were it missing after the
        // 32 characters, the 0x7F guard bytes would join the string.
        EXPECT_EQ(std::string(b.key), Pad(c.subject, 32));
        EXPECT_EQ(b.state, c.result);
        EXPECT_EQ(b.clientUse, 1234);
        if (c.result != 0) {
            EXPECT_EQ(std::string(b.msg), Pad(c.msg, 80));
        }
        EXPECT_EQ(std::string(b.data.data(), body.size()), body);
        // The data buffer is as long as the packet, so the part behind the body must be zeroed up
        // to total and not beyond it.
        EXPECT_EQ(std::string(b.data.data() + body.size(), total - body.size()), std::string(total - body.size(), '\0'));
        EXPECT_TRUE(b.GuardsIntact(total));
    }
}

// On failure the caller still gets defined output: state -1, the receive error text in msg and an
// empty key. The ReadError tells the causes apart.
TEST_F(MappingTest, ReplyOfAnotherRequestOrOfAWrongLengthIsStateMinusOne)
{
    kivo::FileMapping map;
    ASSERT_TRUE(map.create(Name("rp"), kReplyMapSize));
    auto* mem = static_cast<uint8_t*>(map.data());
    const auto pkt = HxcomPacket('4', 301, "TRQ00001", "", "HX13", 0, "", "DATA");
    std::memcpy(mem, pkt.data(), pkt.size());
    const int total = static_cast<int>(pkt.size());

    struct Case {
        const char* what;
        const uint8_t* map;
        int total;
        ReadError error;
    } cases[] = {
        {"another request's reply", mem, total, ReadError::OtherRequest},
        {"shorter than the head", mem, 87, ReadError::BadLength},
        {"shorter than the packet", mem, total - 1, ReadError::NotAPacket},
        {"above the largest packet", mem, kMaxPacket + 1, ReadError::BadLength},
        {"negative", mem, -5, ReadError::BadLength},
        {"no mapping", nullptr, total, ReadError::NoMapping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A negative total must not reach the RpBuffers constructor: -5 cast to size_t plus 4
        // wraps to the largest size_t, and the vector would throw. With 0 the buffer is guard
        // bytes only, so any write to data is noticed.
        const int bufLen = std::max(c.total, 0);
        RpBuffers b(bufLen);
        ReadError err;
        EXPECT_EQ(ReadReply(c.map, map.size(), c.total, kTag, 1, b.Out(), &err), -1);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(b.state, -1);
        EXPECT_STREQ(b.msg, ReceiveErrorText());
        EXPECT_EQ(b.key[0], 0);
        EXPECT_TRUE(b.GuardsIntact(bufLen));
    }
    // A head whose length runs past the mapping is not read beyond it.
    kivo::FileMapping small;
    ASSERT_TRUE(small.create(Name("small"), 200));
    auto* sm = static_cast<uint8_t*>(small.data());
    std::memset(sm, ' ', 200);
    // The head claims 65,000 bytes and the caller 300, both more than the 200 of the mapping.
    // Passing nullptr also shows that the error output is optional.
    std::memcpy(sm, "65000", 5);
    RpBuffers b(300);
    EXPECT_EQ(ReadReply(sm, small.size(), 300, kTag, 1, b.Out(), nullptr), -1);
}

TEST_F(MappingTest, PushIsReadFromThePushMemoryForASubscriptionOfTheWindow)
{
    kivo::FileMapping map;
    ASSERT_TRUE(map.create(Name("pb"), kPushMapSize));
    auto* mem = static_cast<uint8_t*>(map.data());
    // Push 70,000 as HXCOM writes it; its wParam carries 70,000 & 0xFFFF = 4,464.
    const auto pkt = HxcomPacket('5', 301, "TRS00001", "005930", "", 0, "", "PRICE=100");
    hxcom::PushRingWriter writer;
    // Running through the earlier numbers makes the index wrap: entry 4,464 first belongs to push
    // 4,464 and is taken over by push 70,000. These pushes are 88 bytes, a head without a body.
    for (uint64_t n = 1; n < 70000; ++n)
        ASSERT_TRUE(writer.Write(mem, map.size(), n, pkt.data(), 88));
    ASSERT_TRUE(writer.Write(mem, map.size(), 70000, pkt.data(), static_cast<int>(pkt.size())));
    uint64_t* stamp368 = reinterpret_cast<uint64_t*>(mem + hxcom::kPbIndexAt + 4464 * hxcom::kPbIndexEntry);
    ASSERT_EQ(*stamp368, 70000u);
    const int total = static_cast<int>(pkt.size());
    // Stands in for the window's subscriptions. Both fields are compared by width, so it does not
    // rely on a terminator, and the 55 it returns is what ReadPush must put into the client-use
    // output.
    auto lookup = [](const char* trid, const char* subject) -> std::optional<int32_t> {
        if (std::memcmp(trid, "TRS00001", 8) == 0 && std::string(subject, 32) == Pad("005930", 32))
            return 55;
        return std::nullopt;
    };
    int32_t server = 0, cu = 0;
    char trid[kPbTrIdSize + 1];
    char subject[kKeySize + 1];
    std::memset(trid, '\x7F', sizeof trid);
    std::memset(subject, '\x7F', sizeof subject);
    std::vector<char> data(static_cast<size_t>(total) + 1, '\x7F');
    PushOut out{&server, trid, subject, data.data(), &cu};
    ReadError err;
    uint64_t number = 0;
    // Only the 16-bit counter 4,464 goes in, yet the full number 70,000 must come out. The result
    // 9 is the length of "PRICE=100".
    ASSERT_EQ(ReadPush(mem, map.size(), 4464, total, lookup, out, &err, &number), 9);
    EXPECT_EQ(number, 70000u);
    EXPECT_EQ(server, 301);
    EXPECT_EQ(std::string(trid, 12), std::string("TRS00001") + std::string(4, '\0'));
    EXPECT_EQ(std::string(subject), Pad("005930", 32));
    EXPECT_EQ(std::string(data.data(), 9), "PRICE=100");
    EXPECT_EQ(data[size_t(total) - 1], '\0');
    EXPECT_EQ(data[size_t(total)], '\x7F');
    EXPECT_EQ(trid[kPbTrIdSize], '\x7F');
    EXPECT_EQ(subject[kKeySize], '\x7F');
    EXPECT_EQ(cu, 55);

    // The index holds a later push (65,536 on), or is being written; a push not
    // newer than the last one got.
    struct Case {
        uint64_t stamp;
        int counter;
        uint64_t newerThan;
        ReadError want;
    };
    // 135,536 has the same low 16 bits as 70,000, so the counter 4,464 cannot tell them apart and
    // the stamp has to. The last two cases set the limit of newerThan: a push with that very
    // number is already stale.
    for (const Case& c : {Case{70000 + 65536, 4464, 0, ReadError::Overwritten}, Case{0, 4464, 0, ReadError::Overwritten},
                          Case{70000, 4464, 70000, ReadError::Stale}, Case{70000, 4464, 70001, ReadError::Stale}}) {
        *stamp368 = c.stamp;
        EXPECT_EQ(ReadPush(mem, map.size(), c.counter, total, lookup, out, &err, nullptr, c.newerThan), -1) << c.stamp;
        EXPECT_EQ(err, c.want) << c.stamp;
        // It held 55 from the successful read, so a failed read must reset it and not leave the
        // old subscription's value behind.
        EXPECT_EQ(cu, 0);
    }
    *stamp368 = 70000;
    // The stamp is valid again, so the checks from here on fail for their own reasons. Entry 4,465
    // was last written for push 4,465, since the writer stopped at 70,000.
    EXPECT_EQ(ReadPush(mem, map.size(), 4465, total, lookup, out, &err), -1);
    EXPECT_EQ(err, ReadError::Overwritten);
    std::vector<char> big(kPushMaxLength + 1, '\x7F');
    PushOut bigOut{&server, trid, subject, big.data(), &cu};
    EXPECT_EQ(ReadPush(mem, map.size(), 4464, kPushMaxLength + 1, lookup, bigOut, &err), -1);
    EXPECT_EQ(big[kPushMaxLength], '\0');  // the caller's buffer of that length, zeroed
    EXPECT_EQ(err, ReadError::BadLength);
    EXPECT_EQ(ReadPush(mem, map.size(), 4464, total, [](const char*, const char*) { return std::optional<int32_t>(); },
                       out, &err),
              -1);
    EXPECT_EQ(err, ReadError::NoSubscription);
    // The mapping itself is larger; the size argument is what bounds the read.
    EXPECT_EQ(ReadPush(mem, 1000, 4464, total, lookup, out, &err), -1);
    EXPECT_EQ(err, ReadError::BadLength);
}

}  // namespace
