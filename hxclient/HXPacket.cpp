/*
 * Turns login data and requests into the byte records the communication process takes, and turns
 * the packets it leaves in shared memory into values in the caller's buffers. Both readers check
 * the length, copy the bytes, locate the body in the copy and confirm that the packet belongs to
 * the caller; only then do they fill the outputs. A reply is recognised by its 16-byte tag, a push
 * by a subscription lookup. The code keeps no state of its own, so tags, client values and the
 * stamp of the last push come from the caller.
 */
#include "hxclient/HXPacket.h"

#include "comproc/WirePacket.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace hxclient {

namespace {

// A text into a fixed field of the login record: cut at the width, zero behind.
void PutLoginText(unsigned char* field, int width, const char* text)
{
    std::memset(field, 0, static_cast<size_t>(width));
    if (!text)
        return;
    // A text as long as the field fills it with no terminating zero: with width 4, "AB" leaves two
    // zero bytes and "ABCDE" stores "ABCD". strnlen never looks past the width.
    const size_t n = strnlen(text, static_cast<size_t>(width));
    std::memcpy(field, text, n);
}

void SetOut(std::int32_t* p, std::int32_t v)
{
    if (p)
        *p = v;
}

// Where a packet's body lies inside total bytes. The head's length counts the
// result block also for a "TRN9980" request/reply that carries none: such a
// packet announces 84 bytes more than follow.
bool LocateBody(const std::uint8_t* bytes, int total, hxcom::WirePacket& head, int* bodyAt, int* bodyLen)
{
    if (total < kHeadSize)
        return false;
    hxcom::ParseHead(bytes, head);
    // A negative length would pass the room check of the branch without a result block and become
    // a huge size in the readers' memcpy.
    if (head.length < 0)
        return false;
    const bool middle = hxcom::HasMiddle(head);
    const int room = total - kHeadSize;
    if (middle) {
        // The announced length includes the result block, so 284 means a body of 200 bytes behind
        // an 84-byte block.
        if (head.length < kMiddleSize || head.length > room)
            return false;
        *bodyAt = kHeadSize + kMiddleSize;
        *bodyLen = head.length - kMiddleSize;
        return true;
    }
    int len = head.length;
    // Only an excess of exactly one result block is forgiven: with 100 bytes after the head, an
    // announced 184 is read as 100, while 150 is refused below.
    if (head.svc_type == hxcom::kSvcRqRp && len > room && len - kMiddleSize == room)
        len = room;
    if (len > room)
        return false;
    *bodyAt = kHeadSize;
    *bodyLen = len;
    return true;
}

// Puts the outputs of a failed reply into a defined state. The server and trid outputs keep
// whatever the caller had in them.
void FailReply(int total, const ReplyOut& out)
{
    if (out.key)
        std::memset(out.key, 0, kKeySize);
    // total may be the very value that was refused, so it is used as a buffer size only within
    // 1..kMaxPacket.
    if (out.data && total > 0 && total <= kMaxPacket)
        std::memset(out.data, 0, static_cast<size_t>(total));
    SetOut(out.clientUse, 0);
    SetOut(out.state, -1);
    if (out.msg) {
        std::memset(out.msg, 0, kMsgSize);
        std::strncpy(out.msg, ReceiveErrorText(), kMsgSize - 1);
    }
}

}  // namespace

// The bytes are escaped, so the source file's encoding cannot change the text. The result is a
// literal that the caller must not free.
const char* ReceiveErrorText()
{
    return "\xB5\xA5\xC0\xCC\xC5\xCD\x20\xBC\xF6\xBD\xC5\xBD\xC3\x20\xBF\xA1\xB7\xAF\x20\xC0\xD4\xB4\xCF\xB4\xD9\x2E";
}

const char* ReadErrorText(ReadError e)
{
    switch (e) {
    case ReadError::None:
        return "none";
    case ReadError::BadLength:
        return "length out of range";
    case ReadError::NoMapping:
        return "no shared memory";
    case ReadError::NotAPacket:
        return "no packet of that length";
    case ReadError::OtherRequest:
        return "reply of another request";
    case ReadError::NoSubscription:
        return "push of no subscription of the window";
    case ReadError::Overwritten:
        return "the push memory holds another push (overwritten)";
    case ReadError::Stale:
        return "push not newer than one already read";
    }
    return "?";
}

// The fields lie back to back: 4 + 32 + 20 + 32 bytes, then one byte for the login type at offset
// 88. A null text leaves its field zero.
void BuildLoginRecord(unsigned char out[kLoginSize], const char* groupId, const char* userId, const char* password,
                      const char* publicKey, const char* loginType)
{
    PutLoginText(out + 0, 4, groupId);
    PutLoginText(out + 4, 32, userId);
    PutLoginText(out + 36, 20, password);
    PutLoginText(out + 56, 32, publicKey);
    out[88] = loginType ? static_cast<unsigned char>(loginType[0]) : 0;
}

std::vector<std::uint8_t> BuildClientPacket(char svcType, int server, const char* trid, const char* key,
                                            const char* data, int dataLen, const char* clientUse, char language,
                                            int maxTotal)
{
    // Refusal is an empty vector. Checking dataLen here stops an oversized body before it is
    // copied; the finished packet, head included, is measured against maxTotal again below.
    if (server < 0 || server > 999 || dataLen < 0 || (dataLen > 0 && !data) || dataLen > maxTotal)
        return {};
    hxcom::WirePacket p;
    p.server = server;
    hxcom::SetField(p.trid, 8, trid);
    hxcom::SetField(p.subject, 32, key);
    hxcom::SetField(p.media, 2, "");
    p.winid = 0;
    p.svc_type = svcType;
    p.next = 'N';
    p.flag1 = language ? language : ' ';
    p.flag2 = 'N';
    p.flag3 = 'N';
    p.flag4 = ' ';
    hxcom::SetField(p.filler, 12, "");
    hxcom::SetField(p.client_use, 16, clientUse);
    p.result = 0;
    p.msg[0] = 0;
    if (dataLen > 0)
        p.body.assign(reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + dataLen);
    std::vector<std::uint8_t> bytes = hxcom::BuildPacket(p);
    if (bytes.empty() || bytes.size() > static_cast<size_t>(maxTotal))
        return {};
    // The codec counts the result block also for a "TRN9980" request that leaves
    // it out; a handed-over packet is read by the bytes its length announces, so
    // it says exactly what follows.
    if (svcType == hxcom::kSvcRqRp && !hxcom::HasMiddle(p)) {
        char digits[16];  // room for any int, though the length has five digits
        std::snprintf(digits, sizeof digits, "%05d", dataLen);
        // Exactly five characters are copied, so snprintf's terminator does not reach the field
        // behind the length. A body of 120 bytes gives "00120".
        std::memcpy(bytes.data(), digits, 5);
    }
    return bytes;
}

// Returns the body length, which may be 0, or -1. No output is written before the last check has
// passed, so a refused packet never leaks partial values to the caller.
int ReadReply(const std::uint8_t* map, std::size_t mapSize, int total, const char tag[16], std::int32_t clientValue,
              const ReplyOut& out, ReadError* error)
{
    auto fail = [&](ReadError e) {
        if (error)
            *error = e;
        FailReply(total, out);
        return -1;
    };
    if (!map)
        return fail(ReadError::NoMapping);
    // total must also fit the mapping, because the copy below reads that many bytes from it.
    if (total < kHeadSize || total > kMaxPacket || static_cast<size_t>(total) > mapSize)
        return fail(ReadError::BadLength);
    // A copy first: the communication process may write the next reply meanwhile.
    std::vector<std::uint8_t> bytes(map, map + total);
    hxcom::WirePacket head;
    int at = 0;
    int len = 0;
    if (!LocateBody(bytes.data(), total, head, &at, &len))
        return fail(ReadError::NotAPacket);
    // Compared in the copy, so a reply written over the mapping later cannot slip in between this
    // check and the reads below. All 16 bytes count, including any after a zero.
    if (std::memcmp(head.client_use, tag, 16) != 0)
        return fail(ReadError::OtherRequest);
    if (head.svc_type == hxcom::kSvcRqRp && hxcom::HasMiddle(head)) {
        const hxcom::FCOM_MIDDLE* mid = reinterpret_cast<const hxcom::FCOM_MIDDLE*>(bytes.data() + kHeadSize);
        SetOut(out.state, hxcom::FieldNumber(mid->result, 4));
        if (out.msg) {
            std::memcpy(out.msg, mid->msg, 80);
            out.msg[80] = 0;
        }
    } else {
        // Without a result block there is no code or message to report, so the state is 0 and the
        // text empty.
        SetOut(out.state, 0);
        if (out.msg)
            std::memset(out.msg, 0, kMsgSize);
    }
    SetOut(out.server, head.server);
    if (out.trid)
        std::memcpy(out.trid, head.trid, kRpTrIdSize);
    if (out.key) {
        std::memcpy(out.key, head.subject, 32);
        out.key[32] = 0;
    }
    if (out.data) {
        std::memcpy(out.data, bytes.data() + at, static_cast<size_t>(len));
        // out.data must hold total bytes, not just the body; everything behind the body is zeroed.
        std::memset(out.data + len, 0, static_cast<size_t>(total - len));
    }
    // The packet's own client field holds the tag, so the caller's value has to be passed in.
    SetOut(out.clientUse, clientValue);
    if (error)
        *error = ReadError::None;
    return len;
}

int ReadPush(const std::uint8_t* map, std::size_t mapSize, int pushCounter, int total,
             const SubscriptionLookup& lookup, const PushOut& out, ReadError* error, std::uint64_t* stamp,
             std::uint64_t newerThan)
{
    // A failed push clears only the data and the client value; server, trid, subject and stamp
    // stay as they were.
    auto fail = [&](ReadError e) {
        if (error)
            *error = e;
        if (out.data && total > 0 && total <= kMaxPacket)
            std::memset(out.data, 0, static_cast<size_t>(total));
        SetOut(out.clientUse, 0);
        return -1;
    };
    if (!map)
        return fail(ReadError::NoMapping);
    // The upper bound also protects the fixed buffer below, which has kPushMaxLength bytes.
    if (total < kHeadSize || total > kPushMaxLength)
        return fail(ReadError::BadLength);
    // Read into our own copy: the ring's place may be written over meanwhile.
    std::uint8_t bytes[kPushMaxLength];
    std::uint64_t number = 0;
    switch (hxcom::ReadPushRecord(map, mapSize, static_cast<std::uint32_t>(pushCounter), total, newerThan, bytes,
                                  &number)) {
    case hxcom::PushRead::Ok:
        break;
    case hxcom::PushRead::BadLength:
        return fail(ReadError::BadLength);
    case hxcom::PushRead::Overwritten:
        return fail(ReadError::Overwritten);
    case hxcom::PushRead::Stale:
        return fail(ReadError::Stale);
    }
    hxcom::WirePacket head;
    int at = 0;
    int len = 0;
    if (!LocateBody(bytes, total, head, &at, &len))
        return fail(ReadError::NotAPacket);
    // An empty lookup counts as no subscription. The optional keeps a client value of 0 distinct
    // from "not found".
    const std::optional<std::int32_t> value = lookup ? lookup(head.trid, head.subject) : std::nullopt;
    if (!value)
        return fail(ReadError::NoSubscription);
    SetOut(out.server, head.server);
    if (out.trid) {
        // The field is wider than the 8 bytes the head supplies, so the rest is zeroed first.
        std::memset(out.trid, 0, kPbTrIdSize);
        std::memcpy(out.trid, head.trid, 8);
    }
    if (out.subject) {
        std::memcpy(out.subject, head.subject, 32);
        out.subject[32] = 0;
    }
    if (out.data) {
        std::memcpy(out.data, bytes + at, static_cast<size_t>(len));
        std::memset(out.data + len, 0, static_cast<size_t>(total - len));
    }
    SetOut(out.clientUse, *value);
    if (error)
        *error = ReadError::None;
    // Set only on success: a push that was read but matched no subscription does not advance the
    // caller's stamp.
    if (stamp)
        *stamp = number;
    return len;
}

}  // namespace hxclient
