#pragma once
// A stand-in for HXCOM's main window around a CServerMgr: it queues what the
// receive threads hand over and lets the calling thread play the main thread
// (Pump), records every notification to clients, and holds the mappings in memory.

#include "comproc/CComMainWnd.h"
#include "comproc/CServerMgr.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kivo::sim {

class SimMainWnd : public hxcom::CComMainWnd {
public:
    struct CopyData {
        int code = 0;
        std::string data;
        hxcom::ComWnd window = 0;
        uintptr_t wparam = 0;
    };
    struct Message {
        hxcom::ComWnd window = 0;
        unsigned message = 0;
        uintptr_t wparam = 0;
        intptr_t lparam = 0;
    };
    struct Status {
        int server = 0;
        int status = 0;
    };

    SimMainWnd();
    ~SimMainWnd() override;

    void Attach(hxcom::CServerMgr* mgr) { mgr_ = mgr; }

    // Handles what the receive threads handed over, waiting up to ms for the first
    // item. Returns how many were handled.
    int Pump(int ms);
    // Pumps until pred holds or ms pass.
    bool PumpUntil(const std::function<bool()>& pred, int ms);

    // Mappings: a client's reply mapping, or key 0 for the push ring.
    void CreateMapping(hxcom::ComWnd key, size_t size);
    void CloseMapping(hxcom::ComWnd key);
    std::string MappingBytes(hxcom::ComWnd key, size_t offset, size_t size) const;
    // Bytes of push number push in the push mapping (key 0), as a client reads
    // them; empty when it does not hold that push.
    std::string PushBytes(int64_t push, size_t offset, size_t size) const;
    void SetGone(hxcom::ComWnd window);

    // What reached the clients (main thread only).
    std::vector<CopyData> copy_data;
    std::vector<Message> messages;
    std::vector<Status> statuses;
    bool keep_messages = true;  // false: only count them
    uint64_t message_count = 0;
    uint64_t rp_count = 0;
    uint64_t pb_count = 0;

    // hxcom::CComMainWnd
    void PostRpData(int serial, int length) override;
    void PostPbData(const hxcom::PbNotice& notice) override;
    void PostServerStatus(int server, int status, std::shared_ptr<hxcom::CStatusHandOver> handOver) override;
    hxcom::ShMemView OpenMapping(hxcom::ComWnd key) override;
    void SendToClientCopyData(int code, const char* data, int size, hxcom::ComWnd window, uintptr_t wParam) override;
    void SendToClientMessage(hxcom::ComWnd window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    bool IsClientWindow(hxcom::ComWnd window) override;

private:
    struct Item {
        int kind = 0;  // 0 reply, 1 push, 2 status
        int serial = 0;
        int length = 0;
        hxcom::PbNotice notice;
        int server = 0;
        int status = 0;
        std::shared_ptr<hxcom::CStatusHandOver> handOver;
    };
    hxcom::CServerMgr* mgr_ = nullptr;
    std::mutex queueMutex_;
    std::condition_variable queueCond_;
    std::deque<Item> queue_;
    mutable std::mutex mapMutex_;
    std::map<hxcom::ComWnd, std::vector<uint8_t>> mappings_;
    std::set<hxcom::ComWnd> gone_;
};

}  // namespace kivo::sim
