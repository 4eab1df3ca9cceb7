#pragma once
// The one packet format of HXCOM, on its server connections and in the packets
// clients hand over: an 88-byte text head, then, for the request and reply work
// type, an 84-byte result and message block (the middle), then the body.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hxcom {

inline constexpr int kHeadSize = 88;
inline constexpr int kMiddleSize = 84;
inline constexpr int LOGIN_SERVER_NO = 101;
// The largest packet of the system and the receive buffer of one read.
inline constexpr int kMaxPacketSize = 65540;
inline constexpr int kMaxLengthField = kMaxPacketSize - kHeadSize;  // 65,452

// Work types (svc_type).
inline constexpr char kSvcLogin = '1';
inline constexpr char kSvcRqRp = '4';
inline constexpr char kSvcPush = '5';
inline constexpr char kSvcKeepAlive = '9';

// The head as it lies on the wire.
struct FCOM_HEAD {
    char length[5];
    char server[3];
    char trid[8];
    char subject[32];
    char media[2];
    char winid[4];
    char svc_type;
    char next;
    char flag1;
    char flag2;
    char flag3;
    char flag4;
    char filler[12];
    char client_use[16];
};
static_assert(sizeof(FCOM_HEAD) == kHeadSize);

// The result and message block behind the head.
struct FCOM_MIDDLE {
    char result[4];
    char msg[80];
};
static_assert(sizeof(FCOM_MIDDLE) == kMiddleSize);

// The packet in memory: head and middle decoded, the body owned. Text fields are
// fixed arrays; a value shorter than its field ends at a 0 and is written padded
// with spaces.
struct WirePacket {
    int32_t length = 0;
    int32_t server = 0;
    char trid[8] = {};
    char subject[32] = {};
    char media[2] = {};
    int32_t winid = 0;
    char svc_type = 0;
    char next = 0;
    char flag1 = 0;
    char flag2 = 0;
    char flag3 = 0;
    char flag4 = 0;
    char filler[12] = {};
    char client_use[16] = {};
    int32_t result = 0;
    char msg[81] = {};
    std::vector<uint8_t> body;

    int32_t body_len() const { return static_cast<int32_t>(body.size()); }
};

// True when the packet carries the middle: request/reply work type and a TR code
// that does not begin with "TRN9980".
bool HasMiddle(char svcType, const char* trid8);
inline bool HasMiddle(const WirePacket& p) { return HasMiddle(p.svc_type, p.trid); }

// Clears the packet to the defaults of a packet the process originates (login TRs).
void InitPacket(WirePacket& packet, const char* trid, char language);

// Clears the packet to the head defaults and parses the bytes into it. Returns
// what ParsePacket returns.
int PacketInit(const uint8_t* bytes, size_t size, WirePacket& packet);

// Reads the 88-byte head (the caller holds at least 88 bytes). Returns 88.
int ParseHead(const uint8_t* bytes, WirePacket& packet);

// Parses a whole packet out of size bytes. Returns the bytes taken (88, plus 84
// with a middle, plus the body), or -1 when the bytes are no packet: fewer than a
// head, a negative length, a middle packet whose length is below 84, or a length
// beyond the bytes there. On -1 the body is left empty.
int ParsePacket(const uint8_t* bytes, size_t size, WirePacket& packet);

// Writes the 88-byte head. Returns 88.
int FormatHead(const WirePacket& packet, uint8_t* out);

// Sets length by the length rule and builds the packet's bytes. The result is
// empty when a number does not fit its field (length above 99,999).
std::vector<uint8_t> BuildPacket(WirePacket& packet);

// Releases the body.
void FreePacket(WirePacket& packet);

// Decimal number of a fixed-width text field, read like atoi (leading blanks,
// a sign, digits up to the first other character; no digits reads 0).
int32_t FieldNumber(const char* field, int width);

// Length of a fixed text field up to its first 0 or its width.
int FieldLength(const char* field, int width);

// Copies text into a fixed field: at most width characters, the rest 0.
void SetField(char* field, int width, const char* text);

}  // namespace hxcom
