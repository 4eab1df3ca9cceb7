#include "comproc/PushRing.h"

#include <atomic>
#include <cstring>

namespace hxcom {

namespace {

// The mapping is shared with other processes: its counters are read and written
// as atomics in place.
std::atomic_ref<uint64_t> Word(const uint8_t* at)
{
    return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(const_cast<uint8_t*>(at)));
}

const uint8_t* IndexEntry(const uint8_t* map, uint64_t number)
{
    return map + kPbIndexAt + static_cast<size_t>(number & 0xFFFFu) * kPbIndexEntry;
}

}  // namespace

bool PushRingWriter::Write(uint8_t* map, size_t mapSize, uint64_t number, const uint8_t* packet, int length)
{
    if (!map || mapSize < kPushMapSize || number == 0 || length < 0 || length > kPbMaxLength)
        return false;
    const uint64_t size = kPbRecordHead + ((static_cast<uint64_t>(length) + 7) & ~uint64_t{7});
    uint64_t pos = head_;
    if (pos % kPbRingSize + size > kPbRingSize)
        pos += kPbRingSize - pos % kPbRingSize;
    // Readers learn from the reserved end that a place is being written over,
    // before any byte of it changes.
    Word(map).store(pos + size, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    uint8_t* record = map + kPbRingAt + pos % kPbRingSize;
    const uint32_t len = static_cast<uint32_t>(length);
    std::memcpy(record, &number, 8);
    std::memcpy(record + 8, &len, 4);
    std::memset(record + 12, 0, 4);
    if (length > 0)
        std::memcpy(record + kPbRecordHead, packet, static_cast<size_t>(length));
    const uint8_t* entry = IndexEntry(map, number);
    Word(entry).store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    Word(entry + 8).store(pos, std::memory_order_relaxed);
    Word(entry).store(number, std::memory_order_release);
    Word(map + 8).store(number, std::memory_order_release);
    head_ = pos + size;
    return true;
}

uint64_t LatestPush(const uint8_t* map, size_t mapSize)
{
    return map && mapSize >= kPushMapSize ? Word(map + 8).load(std::memory_order_acquire) : 0;
}

uint64_t FullPushNumber(uint64_t latest, uint32_t counter)
{
    const uint64_t back = (latest - (counter & 0xFFFFu)) & 0xFFFFu;
    return latest > back ? latest - back : 0;
}

PushRead ReadPushRecord(const uint8_t* map, size_t mapSize, uint32_t counter, int total, uint64_t newerThan,
                        uint8_t* out, uint64_t* number)
{
    if (!map || mapSize < kPushMapSize || total < 0 || total > kPbMaxLength)
        return PushRead::BadLength;
    const uint8_t* entry = IndexEntry(map, counter);
    const uint64_t stamp = Word(entry).load(std::memory_order_acquire);
    if (stamp == 0 || (stamp & 0xFFFFu) != (counter & 0xFFFFu))
        return PushRead::Overwritten;
    if (stamp <= newerThan)
        return PushRead::Stale;
    const uint64_t pos = Word(entry + 8).load(std::memory_order_relaxed);
    const uint64_t offset = pos % kPbRingSize;
    // The position comes from shared memory: it must leave the record inside the ring.
    if (pos > UINT64_MAX - 2 * kPbRingSize || offset + kPbRecordHead + static_cast<uint64_t>(total) > kPbRingSize)
        return PushRead::BadLength;
    const uint8_t* record = map + kPbRingAt + offset;
    uint64_t recordNumber = 0;
    uint32_t recordLength = 0;
    std::memcpy(&recordNumber, record, 8);
    std::memcpy(&recordLength, record + 8, 4);
    if (total > 0)
        std::memcpy(out, record + kPbRecordHead, static_cast<size_t>(total));
    std::atomic_thread_fence(std::memory_order_acquire);
    // Written over while copied: the writer reserved our place in its next lap,
    // or the index entry went to a later push.
    // A record of another length than told is not the push told of either.
    if (Word(map).load(std::memory_order_relaxed) > pos + kPbRingSize ||
        Word(entry).load(std::memory_order_relaxed) != stamp || recordNumber != stamp ||
        recordLength != static_cast<uint32_t>(total))
        return PushRead::Overwritten;
    if (number)
        *number = stamp;
    return PushRead::Ok;
}

}  // namespace hxcom
