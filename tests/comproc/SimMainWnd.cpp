/*
 * Plays the main window between the receive threads and the thread that runs a test. The Post
 * methods append items to one locked queue and wake Pump, which empties it on the calling thread,
 * passes replies and pushes to the attached CServerMgr, and records a status before releasing its
 * hand-over. What goes out to clients is appended to public vectors without a lock, so those
 * belong to the pumping thread. Mappings are byte vectors under a lock of their own, and the two
 * read-back methods return copies of them.
 */
#include "tests/comproc/SimMainWnd.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace kivo::sim {

using namespace hxcom;

SimMainWnd::SimMainWnd() = default;

SimMainWnd::~SimMainWnd()
{
    // A receive thread still waiting for a status must not wait for ever.
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (Item& item : queue_)
        if (item.handOver)
            item.handOver->Done();
}

void SimMainWnd::PostRpData(int serial, int length)
{
    Item item;
    item.kind = 0;
    item.serial = serial;
    item.length = length;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(item));
    }
    queueCond_.notify_all();
}

void SimMainWnd::PostPbData(const PbNotice& notice)
{
    Item item;
    item.kind = 1;
    item.notice = notice;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(item));
    }
    queueCond_.notify_all();
}

// The hand-over must not be null, because Pump calls Done on it without a check.
void SimMainWnd::PostServerStatus(int server, int status, std::shared_ptr<CStatusHandOver> handOver)
{
    Item item;
    item.kind = 2;
    item.server = server;
    item.status = status;
    item.handOver = std::move(handOver);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(item));
    }
    queueCond_.notify_all();
}

int SimMainWnd::Pump(int ms)
{
    std::deque<Item> items;
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        queueCond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !queue_.empty(); });
        // Taking the whole queue in one swap lets the handlers below run without the lock, so a
        // receive thread can post meanwhile. What it posts then waits for the next Pump.
        items.swap(queue_);
    }
    for (Item& item : items) {
        switch (item.kind) {
        case 0:
            ++rp_count;
            if (mgr_)
                mgr_->OnGetRp(item.serial);
            break;
        case 1:
            ++pb_count;
            if (mgr_)
                mgr_->OnGetPb(item.notice);
            break;
        default:
            statuses.push_back({item.server, item.status});
            item.handOver->Done();
            break;
        }
    }
    return static_cast<int>(items.size());
}

bool SimMainWnd::PumpUntil(const std::function<bool()>& pred, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (pred())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return pred();
        // Waits in slices of at most 20 ms, so that a predicate depending on something other than
        // the queue is still looked at again soon.
        Pump(static_cast<int>(std::min<long long>(left.count(), 20)));
    }
}

void SimMainWnd::CreateMapping(ComWnd key, size_t size)
{
    std::lock_guard<std::mutex> lock(mapMutex_);
    // Creating a key a second time resizes its bytes and sets them all back to zero.
    mappings_[key].assign(size, 0);
}

void SimMainWnd::CloseMapping(ComWnd key)
{
    std::lock_guard<std::mutex> lock(mapMutex_);
    mappings_.erase(key);
}

std::string SimMainWnd::MappingBytes(ComWnd key, size_t offset, size_t size) const
{
    std::lock_guard<std::mutex> lock(mapMutex_);
    auto it = mappings_.find(key);
    if (it == mappings_.end() || offset + size > it->second.size())
        return {};
    return std::string(reinterpret_cast<const char*>(it->second.data()) + offset, size);
}

std::string SimMainWnd::PushBytes(int64_t push, size_t offset, size_t size) const
{
    std::lock_guard<std::mutex> lock(mapMutex_);
    auto it = mappings_.find(0);
    if (it == mappings_.end() || it->second.size() < kPushMapSize)
        return {};
    const uint8_t* map = it->second.data();
    uint64_t pos = 0;
    uint32_t length = 0;
    // The low 16 bits of the push number choose the index entry, so push 65541 uses entry 5. The
    // record's position stands 8 bytes into that entry and is reduced to a place in the ring by
    // the modulo below.
    std::memcpy(&pos, map + kPbIndexAt + static_cast<size_t>(push & 0xFFFF) * kPbIndexEntry + 8, 8);
    std::memcpy(&length, map + kPbRingAt + pos % kPbRingSize + 8, 4);
    std::vector<uint8_t> bytes(kPbMaxLength);
    if (ReadPushRecord(map, it->second.size(), static_cast<uint32_t>(push), static_cast<int>(length), 0, bytes.data(),
                       nullptr) != PushRead::Ok ||
        offset + size > length)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, size);
}

void SimMainWnd::SetGone(ComWnd window)
{
    gone_.insert(window);
}

ShMemView SimMainWnd::OpenMapping(ComWnd key)
{
    std::lock_guard<std::mutex> lock(mapMutex_);
    auto it = mappings_.find(key);
    if (it == mappings_.end())
        return {};
    // The view points into the vector itself and the lock ends here, so creating the key again or
    // closing it leaves an earlier view dangling.
    return {it->second.data(), it->second.size()};
}

void SimMainWnd::SendToClientCopyData(int code, const char* data, int size, ComWnd window, uintptr_t wParam)
{
    copy_data.push_back({code, std::string(data, static_cast<size_t>(size)), window, wParam});
}

void SimMainWnd::SendToClientMessage(ComWnd window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    ++message_count;
    if (keep_messages)
        messages.push_back({window, message, wParam, lParam});
}

bool SimMainWnd::IsClientWindow(ComWnd window)
{
    return gone_.count(window) == 0;
}

}  // namespace kivo::sim
