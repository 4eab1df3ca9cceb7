#pragma once
// The push mapping "SDMAP_PB" (64 MiB) and its two ends. HXCOM's receive
// threads write each pushed packet by its length into a byte ring (under the
// server manager's push lock); a client library reads the push its window was
// told of from any process, without a lock.
//
// Layout: a header page whose first 8 bytes hold the end of what the writer may
// be writing now (an ever-growing byte position) and the next 8 the number of
// the last push written, then an index of 65,536
// entries (what the 16 bits of a push number in a notification can tell), each
// {push number, ring position}, then the ring of records {push number, length,
// packet}. A record never wraps: one that would not fit before the end starts
// at the next lap.
//
// A reader checks the index entry's number before and after the copy, and that
// the writer has not reached its record's place in the next lap: a push
// overwritten while read is refused, never taken for another. At 300 bytes a
// push the ring holds some 200,000 pushes and the index 65,536, seconds of a
// busy market where fixed slots held 51 ms.

#include <cstddef>
#include <cstdint>

namespace hxcom {

inline constexpr size_t kPushMapSize = 67108864;       // SDMAP_PB
inline constexpr int kPbMaxLength = 4096;              // longest pushed packet, head included
inline constexpr int kPbIndexCount = 65536;
inline constexpr size_t kPbIndexAt = 4096;
inline constexpr size_t kPbIndexEntry = 16;
inline constexpr size_t kPbRingAt = kPbIndexAt + static_cast<size_t>(kPbIndexCount) * kPbIndexEntry;
inline constexpr size_t kPbRingSize = kPushMapSize - kPbRingAt;
inline constexpr size_t kPbRecordHead = 16;

// What a reader makes of a push it was told of.
enum class PushRead {
    Ok,
    BadLength,    // the told length is not a push's, or the index points outside the ring
    Overwritten,  // the index or the ring holds (or got while read) another push, or one of another length
    Stale         // the push is not newer than the one the reader had last
};

class PushRingWriter {
public:
    // Stores push number (one more than the last written, from 1) of length bytes
    // into the mapping at map. False when the mapping is too small or the length
    // is not 0..kPbMaxLength. One writer at a time.
    bool Write(uint8_t* map, size_t mapSize, uint64_t number, const uint8_t* packet, int length);

private:
    uint64_t head_ = 0;  // where the next record goes, counted over all laps
};

// The number of the last push written (0 before the first).
uint64_t LatestPush(const uint8_t* map, size_t mapSize);

// The full number of the latest push at or before latest whose number ends in
// the 16 bits counter (0 when there is none).
uint64_t FullPushNumber(uint64_t latest, uint32_t counter);

// A window told of a push this far behind the latest might read a later push
// under its number (the index keeps 65,536): HXCOM does not hand it over.
inline constexpr uint64_t kPbNoticeHorizon = kPbIndexCount / 2;

// Copies the push whose number ends in the 16 bits counter, total bytes long,
// into out (total bytes). It must be newer than newerThan. Its full number goes
// to *number.
PushRead ReadPushRecord(const uint8_t* map, size_t mapSize, uint32_t counter, int total, uint64_t newerThan,
                        uint8_t* out, uint64_t* number);

}  // namespace hxcom
