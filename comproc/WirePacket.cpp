/*
 * Turns a packet's bytes into a WirePacket and back, through fixed-width text fields. Reading
 * starts with the head, whose work type and TR code decide whether a middle follows, and ends with
 * the body, copied into the packet's own vector. Building works out the length from the body
 * first, because the head is written with it. No state is kept between calls; everything lives in
 * the caller's packet.
 */
#include "comproc/WirePacket.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace hxcom {

namespace {

// Writes value zero-padded to width digits, cut at the width when it is wider.
void PutNumber(uint8_t* out, int width, int64_t value)
{
    // snprintf ends its text with a 0, which would overwrite the first byte of the next field if
    // written straight to out. A sign counts in the width: -5 in 4 characters gives "-005".
    char tmp[32];
    std::snprintf(tmp, sizeof tmp, "%0*lld", width, static_cast<long long>(value));
    std::memcpy(out, tmp, static_cast<size_t>(width));
}

// Writes a text field: up to its first 0 or width, padded with spaces.
void PutText(uint8_t* out, int width, const char* text)
{
    const int n = FieldLength(text, width);
    std::memcpy(out, text, static_cast<size_t>(n));
    std::memset(out + n, ' ', static_cast<size_t>(width - n));
}

}  // namespace

int32_t FieldNumber(const char* field, int width)
{
    // Wire fields lie back to back with no 0 between them, so width is tested before each
    // character is read.
    int i = 0;
    while (i < width && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < width && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    int64_t value = 0;
    while (i < width && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + (field[i] - '0');
        // Held at the limit after each digit, the 64-bit value cannot overflow however wide the
        // field is, and its negation still fits the result.
        if (value > INT32_MAX)
            value = INT32_MAX;
        ++i;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int FieldLength(const char* field, int width)
{
    const void* zero = std::memchr(field, 0, static_cast<size_t>(width));
    return zero ? static_cast<int>(static_cast<const char*>(zero) - field) : width;
}

void SetField(char* field, int width, const char* text)
{
    // Text of width characters or more leaves no closing 0, so a field is measured with
    // FieldLength, not strlen.
    std::memset(field, 0, static_cast<size_t>(width));
    if (text)
        std::memcpy(field, text, std::min(std::strlen(text), static_cast<size_t>(width)));
}

bool HasMiddle(char svcType, const char* trid8)
{
    // Seven of the eight code characters are compared, so "TRN99801" and "TRN99802" both go
    // without a middle.
    return svcType == kSvcRqRp && std::memcmp(trid8, "TRN9980", 7) != 0;
}

void FreePacket(WirePacket& packet)
{
    // clear() would keep the vector's capacity; the swap gives the memory back.
    std::vector<uint8_t>().swap(packet.body);
}

void InitPacket(WirePacket& packet, const char* trid, char language)
{
    FreePacket(packet);
    packet = WirePacket{};
    packet.server = LOGIN_SERVER_NO;
    // The reset has already emptied the packet, so trid must not point into it. A null trid leaves
    // the field all 0.
    SetField(packet.trid, 8, trid);
    packet.svc_type = kSvcLogin;
    packet.next = 'N';
    packet.flag1 = language;
    packet.flag2 = 'N';
    packet.flag3 = 'N';
    packet.flag4 = ' ';
    packet.winid = 0;
}

int PacketInit(const uint8_t* bytes, size_t size, WirePacket& packet)
{
    FreePacket(packet);
    packet = WirePacket{};
    // These defaults outlast the call only when size is below 88; otherwise ParseHead replaces
    // them with the values in the bytes.
    packet.next = 'N';
    packet.flag2 = 'N';
    packet.flag3 = 'N';
    packet.flag4 = ' ';
    return ParsePacket(bytes, size, packet);
}

int ParseHead(const uint8_t* bytes, WirePacket& packet)
{
    FCOM_HEAD head;
    std::memcpy(&head, bytes, kHeadSize);
    packet.length = FieldNumber(head.length, 5);
    packet.server = FieldNumber(head.server, 3);
    std::memcpy(packet.trid, head.trid, 8);
    std::memcpy(packet.subject, head.subject, 32);
    std::memcpy(packet.media, head.media, 2);
    packet.winid = FieldNumber(head.winid, 4);
    packet.svc_type = head.svc_type;
    packet.next = head.next;
    packet.flag1 = head.flag1;
    packet.flag2 = head.flag2;
    packet.flag3 = head.flag3;
    packet.flag4 = head.flag4;
    std::memcpy(packet.filler, head.filler, 12);
    std::memcpy(packet.client_use, head.client_use, 16);
    return kHeadSize;
}

int ParsePacket(const uint8_t* bytes, size_t size, WirePacket& packet)
{
    FreePacket(packet);
    // Without a middle nothing below sets these, and a reused packet would keep the previous
    // result and message.
    packet.result = 0;
    packet.msg[0] = 0;
    // Must come before ParseHead, which reads 88 bytes unasked; it also keeps size - kHeadSize
    // from wrapping around.
    if (size < static_cast<size_t>(kHeadSize))
        return -1;
    ParseHead(bytes, packet);
    if (packet.length < 0)
        return -1;
    const bool middle = HasMiddle(packet);
    // Keeps bodyLen from going negative once the middle is taken off. On this and the later
    // failure the head fields already hold the new values.
    if (middle && packet.length < kMiddleSize)
        return -1;
    // The length counts every byte after the head, middle included.
    if (static_cast<size_t>(packet.length) > size - kHeadSize)
        return -1;
    // With length "00100" and a middle, pos goes from 88 to 172 and bodyLen from 100 to 16, so 188
    // is returned. Bytes beyond that are ignored.
    size_t pos = kHeadSize;
    int32_t bodyLen = packet.length;
    if (middle) {
        FCOM_MIDDLE mid;
        std::memcpy(&mid, bytes + pos, kMiddleSize);
        packet.result = FieldNumber(mid.result, 4);
        std::memcpy(packet.msg, mid.msg, 80);
        packet.msg[80] = 0;
        pos += kMiddleSize;
        bodyLen -= kMiddleSize;
    }
    packet.body.assign(bytes + pos, bytes + pos + bodyLen);
    return static_cast<int>(pos) + bodyLen;
}

int FormatHead(const WirePacket& packet, uint8_t* out)
{
    PutNumber(out + offsetof(FCOM_HEAD, length), 5, packet.length);
    PutNumber(out + offsetof(FCOM_HEAD, server), 3, packet.server);
    PutText(out + offsetof(FCOM_HEAD, trid), 8, packet.trid);
    PutText(out + offsetof(FCOM_HEAD, subject), 32, packet.subject);
    PutText(out + offsetof(FCOM_HEAD, media), 2, packet.media);
    PutNumber(out + offsetof(FCOM_HEAD, winid), 4, packet.winid);
    out[offsetof(FCOM_HEAD, svc_type)] = static_cast<uint8_t>(packet.svc_type);
    out[offsetof(FCOM_HEAD, next)] = static_cast<uint8_t>(packet.next);
    out[offsetof(FCOM_HEAD, flag1)] = static_cast<uint8_t>(packet.flag1);
    out[offsetof(FCOM_HEAD, flag2)] = static_cast<uint8_t>(packet.flag2);
    out[offsetof(FCOM_HEAD, flag3)] = static_cast<uint8_t>(packet.flag3);
    out[offsetof(FCOM_HEAD, flag4)] = static_cast<uint8_t>(packet.flag4);
    PutText(out + offsetof(FCOM_HEAD, filler), 12, packet.filler);
    PutText(out + offsetof(FCOM_HEAD, client_use), 16, packet.client_use);
    return kHeadSize;
}

std::vector<uint8_t> BuildPacket(WirePacket& packet)
{
    const bool middle = HasMiddle(packet);
    const int64_t bodyLen = packet.body_len();
    // A request/reply packet counts its middle also when a "TRN9980" code leaves it out.
    const int64_t length = bodyLen + (packet.svc_type == kSvcRqRp ? kMiddleSize : 0);
    // The field has five digits, and PutNumber would cut 100000 to "10000". Packet.length is still
    // unchanged when this refuses.
    if (length > 99999)
        return {};
    packet.length = static_cast<int32_t>(length);
    const size_t total = kHeadSize + (middle ? kMiddleSize : 0) + static_cast<size_t>(bodyLen);
    std::vector<uint8_t> out(total, 0);
    FormatHead(packet, out.data());
    size_t pos = kHeadSize;
    if (middle) {
        PutNumber(out.data() + pos, 4, packet.result);
        PutText(out.data() + pos + 4, 80, packet.msg);
        pos += kMiddleSize;
    }
    // An empty vector's data() may be null, which memcpy does not allow even for 0 bytes.
    if (bodyLen > 0)
        std::memcpy(out.data() + pos, packet.body.data(), static_cast<size_t>(bodyLen));
    return out;
}

}  // namespace hxcom
