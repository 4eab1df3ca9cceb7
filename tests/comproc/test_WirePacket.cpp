/*
 * Checks how packets are turned into bytes and back. A packet is an 88-byte head, for some
 * requests and replies an 84-byte middle with result and message, and then the body. Build tests
 * fill a packet and compare the bytes at fixed offsets, while parse tests compose the bytes by
 * hand, so an error shared by both directions does not cancel out. The length field in the head
 * ties the parts together, and most edge cases here concern it.
 */
#include "comproc/WirePacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace hxcom;

namespace {

std::string Str(const std::vector<uint8_t>& v, size_t at, size_t n)
{
    return std::string(reinterpret_cast<const char*>(v.data()) + at, n);
}

// A received packet as a server writes it: head text, then the rest verbatim.
std::vector<uint8_t> Wire(const std::string& length, const std::string& server, const std::string& trid, char svc,
                          const std::string& after, const std::string& clientUse = std::string(16, ' '))
{
    // The widths add up to 5 + 3 + 8 + 32 + 2 + 4 + 1 + 5 + 12 + 16 = 88. The code may have at
    // most 8 characters, since the padding is computed as 8 minus its size without a sign.
    std::string head = length + server + trid + std::string(8 - trid.size(), ' ') + std::string(32, 'S') + "MD" +
                       "0007" + svc + "NLNN " + std::string(12, ' ') + clientUse;
    EXPECT_EQ(head.size(), 88u);
    std::string all = head + after;
    return std::vector<uint8_t>(all.begin(), all.end());
}

}  // namespace

struct BuildCase {
    const char* name;
    char svc;
    const char* trid;
    int body;
    size_t total;
    const char* length;
    bool middle;
};

TEST(WirePacket, BuildFollowsTheLengthRule)
{
    // With a middle, the length counts middle and body: 84 + 100 = 184, and 88 + 184 = 272 bytes
    // go out. Codes starting with TRN9980 have no middle but still add 84, so 184 is written over
    // a total of only 188. TRN99811 differs in the seventh character and follows the normal rule:
    // 84 + 1 = 85.
    const BuildCase cases[] = {
        {"request with middle", '4', "TRN99101", 100, 272, "00184", true},
        {"TRN9980 request says 84 more", '4', "TRN99801", 100, 188, "00184", false},
        {"TRN9980x code too", '4', "TRN99809", 10, 98, "00094", false},
        {"push has no middle", '5', "TRN99101", 100, 188, "00100", false},
        {"login has no middle", '1', "TRN99101", 82, 170, "00082", false},
        {"keep-alive without body", '9', "", 0, 88, "00000", false},
        {"TRN998 differs in 7th char", '4', "TRN99811", 1, 173, "00085", true},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        WirePacket p;
        InitPacket(p, c.trid, 'K');
        p.svc_type = c.svc;
        p.body.assign(static_cast<size_t>(c.body), 'b');
        const std::vector<uint8_t> out = BuildPacket(p);
        ASSERT_EQ(out.size(), c.total);
        EXPECT_EQ(Str(out, 0, 5), c.length);
        EXPECT_EQ(HasMiddle(p), c.middle);
        if (c.middle) {
            EXPECT_EQ(Str(out, 88, 4), "0000");
        }
        EXPECT_EQ(out.back(), c.body ? 'b' : out.back());
    }
}

TEST(WirePacket, InitPacketDefaultsAndHeadLayout)
{
    WirePacket p;
    InitPacket(p, "TRN99101XYZ", 'K');  // cut to 8
    SetField(p.client_use, 16, "123");
    const std::vector<uint8_t> out = BuildPacket(p);
    ASSERT_EQ(out.size(), 88u);
    // Shows the defaults: server 101, window 0 and service type '1'. The 'K' given to InitPacket
    // appears as the third character of "1NKNN ", at offset 56, and the short client text is
    // filled with blanks to 16.
    EXPECT_EQ(Str(out, 0, 88), "00000" "101" "TRN99101" + std::string(32, ' ') + "  " "0000" "1NKNN " +
                                   std::string(12, ' ') + "123" + std::string(13, ' '));
}

TEST(WirePacket, ParseRebuildKeepsBytesButClientUse)
{
    // 4 digits of result, a message of 14 + 66 = 80 characters and a body of 100 make the 184
    // bytes that the length announces.
    std::string rest = "0042" + std::string("server message") + std::string(66, ' ') + std::string(100, 'x');
    const std::vector<uint8_t> wire = Wire("00184", "301", "TRN10001", '4', rest, "17              ");
    WirePacket p;
    ASSERT_EQ(PacketInit(wire.data(), wire.size(), p), 272);
    EXPECT_EQ(p.length, 184);
    EXPECT_EQ(p.server, 301);
    EXPECT_EQ(p.winid, 7);
    EXPECT_EQ(p.result, 42);
    EXPECT_EQ(std::string(p.msg), "server message" + std::string(66, ' '));
    EXPECT_EQ(p.body_len(), 100);
    SetField(p.client_use, 16, "clientvalue12345");
    const std::vector<uint8_t> out = BuildPacket(p);
    ASSERT_EQ(out.size(), wire.size());
    // The client field occupies the last 16 bytes of the head, 72 to 87. Comparing the ranges
    // before and behind it shows that nothing else changed.
    EXPECT_EQ(Str(out, 0, 72), Str(wire, 0, 72));
    EXPECT_EQ(Str(out, 72, 16), "clientvalue12345");
    EXPECT_EQ(Str(out, 88, 184), Str(wire, 88, 184));
}

TEST(WirePacket, ParseEdgeCases)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        int taken;
        int body;
        int result;
    };
    // The first case is the counterpart of the build rule: a TRN99801 reply states its plain body
    // length, so 100 means 100 bytes, whereas a request of that size would say 184. In the
    // spare-bytes case 88 + 2 = 90 of the 92 bytes are taken and the rest is left to the caller.
    const Case cases[] = {
        {"TRN99801 reply with length 100 has a 100-byte body", Wire("00100", "201", "TRN99801", '4', std::string(100, 'f')), 188, 100, 0},
        {"keep-alive without body", Wire("00000", "301", "", '9', ""), 88, 0, 0},
        {"push reads length bytes", Wire("00010", "301", "TRN20001", '5', std::string(10, 'p')), 98, 10, 0},
        {"spare bytes behind are not taken", Wire("00002", "301", "TRN20001", '5', "ppqq"), 90, 2, 0},
        {"middle of spaces decodes to spaces", Wire("00084", "301", "TRN10001", '4', "0000" + std::string(80, ' ')), 172, 0, 0},
        {"non-number length reads 0", Wire("abcde", "301", "TRN20001", '5', ""), 88, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirePacket p;
        EXPECT_EQ(ParsePacket(c.wire.data(), c.wire.size(), p), c.taken);
        EXPECT_EQ(p.body_len(), c.body);
        EXPECT_EQ(p.result, c.result);
    }
    WirePacket spaces;
    const auto wire = Wire("00084", "301", "TRN10001", '4', "0000" + std::string(80, ' '));
    ParsePacket(wire.data(), wire.size(), spaces);
    // Blanks in the message are kept and not trimmed, and the field has room for a terminator
    // behind its 80 characters.
    EXPECT_EQ(std::strlen(spaces.msg), 80u);
}

TEST(WirePacket, MalformedPacketsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
    };
    // The sizes sit just beyond the limits: 87 bytes for a head of 88, 99 bytes where 100 are
    // announced, and a length of 83 where the middle alone needs 84.
    const Case cases[] = {
        {"shorter than a head", std::vector<uint8_t>(87, '0')},
        {"empty", {}},
        {"negative length", Wire("-0001", "301", "TRN20001", '5', "")},
        {"negative length with middle", Wire("-0084", "301", "TRN10001", '4', std::string(84, ' '))},
        {"length beyond the bytes", Wire("00100", "301", "TRN20001", '5', std::string(99, 'p'))},
        {"middle packet shorter than its middle", Wire("00083", "301", "TRN10001", '4', std::string(83, '0'))},
        {"middle packet without its middle bytes", Wire("00084", "301", "TRN10001", '4', std::string(10, '0'))},
        {"huge length", Wire("99999", "301", "TRN20001", '5', "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirePacket p;
        // Leftover content from an earlier use. A refused packet must also empty the body, so that
        // the old bytes are not taken for new ones.
        p.body.assign(5, 'o');
        EXPECT_EQ(ParsePacket(c.wire.data(), c.wire.size(), p), -1);
        EXPECT_EQ(p.body_len(), 0);
    }
}

TEST(WirePacket, NumbersAndTextFields)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "12ab5" gives 12 and "xyz" gives 0. A number too large for the type is held at the maximum
    // instead of wrapping around.
    EXPECT_EQ(FieldNumber("0042", 4), 42);
    EXPECT_EQ(FieldNumber("12ab5", 5), 12);
    EXPECT_EQ(FieldNumber("  7  ", 5), 7);
    EXPECT_EQ(FieldNumber("-005", 4), -5);
    EXPECT_EQ(FieldNumber("xyz", 3), 0);
    EXPECT_EQ(FieldNumber("99999999999999999", 17), INT32_MAX);

    WirePacket p;
    InitPacket(p, "TR", ' ');
    p.svc_type = '4';
    p.server = 5;
    p.winid = 12;
    p.result = 7;
    SetField(p.msg, 80, "oops");
    // BuildPacket has to copy this field by its width. Looking for a terminator would run on into
    // the fields behind it.
    std::memcpy(p.subject, "0123456789012345678901234567890123", 32);  // full width, no terminator
    const std::vector<uint8_t> out = BuildPacket(p);
    EXPECT_EQ(Str(out, 5, 3), "005");
    EXPECT_EQ(Str(out, 8, 8), "TR      ");
    EXPECT_EQ(Str(out, 16, 32), "01234567890123456789012345678901");
    EXPECT_EQ(Str(out, 50, 4), "0012");
    EXPECT_EQ(Str(out, 88, 4), "0007");
    EXPECT_EQ(Str(out, 92, 80), "oops" + std::string(76, ' '));
}

TEST(WirePacket, LengthThatDoesNotFitIsNotBuilt)
{
    WirePacket p;
    InitPacket(p, "TRN99801", ' ');
    p.svc_type = '4';
    // The length field has five digits and counts 84 more than the body. 99916 + 84 = 100000 does
    // not fit and gives an empty result; one byte less gives 99999, the largest length that can be
    // written.
    p.body.assign(99999 - 83, 0);
    EXPECT_TRUE(BuildPacket(p).empty());
    p.body.assign(99999 - 84, 0);
    EXPECT_EQ(BuildPacket(p).size(), 88u + 99999 - 84);
    FreePacket(p);
    EXPECT_EQ(p.body_len(), 0);
}
