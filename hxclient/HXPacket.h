#pragma once
// What HXClient writes and reads on HXCOM's client interface, without the
// messages around it: the login record, request/subscription/cancel packets,
// and the reading of a reply or a pushed packet out of shared memory into the
// caller's buffers.

#include "comproc/PushRing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hxclient {

// Messages and codes of the communication process.
inline constexpr unsigned WM_CLIENT_SHMEM = 3024;
inline constexpr unsigned WM_RP_DATA = 3030;
inline constexpr unsigned WM_PB_DATA = 3032;
inline constexpr int CD_SEND_RQ = 100;
inline constexpr int CD_SEND_SB = 102;
inline constexpr int CD_SEND_SBC = 104;
inline constexpr int CD_LOGIN = 105;
inline constexpr int kShMemOpen = 1;       // Start
inline constexpr int kShMemCloseExit = 2;  // ServerClose
inline constexpr int kShMemOpenServer = 3; // ServerStart, Login
inline constexpr int kShMemClose = 4;      // Close

inline constexpr std::size_t kReplyMapSize = 131072;   // "SDMAP<handle>"
inline constexpr std::size_t kPushMapSize = hxcom::kPushMapSize;  // "SDMAP_PB", laid out as PushRing.h says
inline constexpr int kPushMaxLength = hxcom::kPbMaxLength;
// The last 8 bytes of the reply mapping: pushes HXCOM could not hand to the window.
inline constexpr std::size_t kReplyDropAt = kReplyMapSize - 8;
inline constexpr int kHeadSize = 88;
inline constexpr int kMiddleSize = 84;
inline constexpr int kMaxPacket = 65540;    // a request or reply
inline constexpr int kMaxSbPacket = 65536;  // a subscription or cancel
inline constexpr int kLoginSize = 89;

// Out buffers of the contract.
inline constexpr int kRpTrIdSize = 8;
inline constexpr int kPbTrIdSize = 12;
inline constexpr int kKeySize = 33;
inline constexpr int kMsgSize = 81;

// The 89-byte login record: group id (4) at 0, user id (32) at 4, password (20)
// at 36, public key (32) at 56, login type (1) at 88. Each text is cut to its
// width; a shorter one ends at a zero and the rest is zero. Null texts are empty.
void BuildLoginRecord(unsigned char out[kLoginSize], const char* groupId, const char* userId, const char* password,
                      const char* publicKey, const char* loginType);

// A complete packet for the communication process: svcType '4' (request, with
// the result block unless the TR code begins "TRN9980") or '5' (subscription
// and cancel). Its length says the bytes that follow the head. clientUse is the 16-character client field. Empty when a value
// does not fit: server outside 0..999, a negative length, data missing, or a
// packet above maxTotal bytes.
std::vector<std::uint8_t> BuildClientPacket(char svcType, int server, const char* trid, const char* key,
                                            const char* data, int dataLen, const char* clientUse, char language,
                                            int maxTotal);

// The caller's buffers of GetRp; null pointers are skipped.
struct ReplyOut {
    std::int32_t* server = nullptr;
    char* trid = nullptr;  // 8
    char* key = nullptr;   // 33
    char* data = nullptr;  // total
    std::int32_t* clientUse = nullptr;
    std::int32_t* state = nullptr;
    char* msg = nullptr;  // 81
};

enum class ReadError {
    None,
    BadLength,     // the length is not a packet's or does not fit the mapping
    NoMapping,
    NotAPacket,    // the bytes there are no packet of that length
    OtherRequest,  // the reply there belongs to another request
    NoSubscription, // the push there is of no subscription of the window
    Overwritten,   // the mapping holds (or got while read) another push than the one told
    Stale          // the push is not newer than one the window already got
};
const char* ReadErrorText(ReadError e);

// Reads the reply of total bytes at offset 0 of the reply mapping. tag is the
// 16-byte client field the request was sent with; clientValue is handed back.
// Returns the body length, or -1 with *error set; on failure the outputs get
// state -1, the receive-error message, an empty key and zeroed data.
int ReadReply(const std::uint8_t* map, std::size_t mapSize, int total, const char tag[16], std::int32_t clientValue,
              const ReplyOut& out, ReadError* error);

// The caller's buffers of GetPb; null pointers are skipped.
struct PushOut {
    std::int32_t* server = nullptr;
    char* trid = nullptr;     // 12
    char* subject = nullptr;  // 33
    char* data = nullptr;     // total
    std::int32_t* clientUse = nullptr;
};

// Finds the window's subscription for a pushed (trid, subject): its client value.
using SubscriptionLookup = std::function<std::optional<std::int32_t>(const char trid[8], const char subject[32])>;

// Reads the push whose number ends in the 16 bits of the push counter out of the
// push mapping; it must still be there after the copy, and be newer than
// newerThan (the last one the window got, so that nothing arrives twice or out
// of order). Returns the body length (the
// push's full number in *stamp) or -1 with *error (data zeroed).
int ReadPush(const std::uint8_t* map, std::size_t mapSize, int pushCounter, int total,
             const SubscriptionLookup& lookup, const PushOut& out, ReadError* error, std::uint64_t* stamp = nullptr,
             std::uint64_t newerThan = 0);

// The receive-error text in the ANSI code page ("데이터 수신시 에러 입니다.").
const char* ReceiveErrorText();

}  // namespace hxclient
