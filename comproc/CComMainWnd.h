#pragma once
// What the server manager needs of HXCOM's main window and client interface: the
// hand-over of replies, pushes and server states from the receive threads to the
// main thread, the notifications to client windows and the shared memory they read.
// The process shell implements it on its message windows; tests record through it.

#include "comproc/ComClock.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace hxcom {

// A client's window handle as it arrives in wParam.
using ComWnd = std::uintptr_t;

inline constexpr unsigned WM_SERVER_STATUS = 3025;
inline constexpr unsigned WM_RP_DATA = 3030;
inline constexpr unsigned WM_PB_DATA = 3032;

// Server states handed to the clients.
inline constexpr int kStatusLost = 0;
inline constexpr int kStatusReconnected = 1;
inline constexpr int kStatusReconnecting = 4;

// A pushed packet handed to the main thread: its number, total length, and the TR
// code and subject it carries (the fan-out must not read them back from a slot that
// a later push may have refilled).
struct PbNotice {
    int64_t push = 0;
    int32_t length = 0;
    char trid[8] = {};
    char subject[32] = {};
};

// A view of a named mapping (CSdMemMgr record); data is null when there is none.
struct ShMemView {
    uint8_t* data = nullptr;
    size_t size = 0;
};

// The synchronous part of a status hand-over: the receive thread waits until the
// main thread has passed the status on (Done), or until its connection is torn down.
class CStatusHandOver {
public:
    void Done();
    // True when Done came; false when abort was raised first.
    bool Wait(CWakeSignal& abort);

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    bool done_ = false;
};

class CComMainWnd {
public:
    virtual ~CComMainWnd() = default;

    // --- From receive threads; none may wait for the main thread. ---
    // WM_RP_DATA: the main thread then calls CServerMgr::OnGetRp(serial).
    virtual void PostRpData(int serial, int length) = 0;
    // WM_PB_DATA: the main thread then calls CServerMgr::OnGetPb(notice).
    virtual void PostPbData(const PbNotice& notice) = 0;
    // WM_SERVER_STATUS: the main thread passes (server, status) on to every client
    // with a reply mapping and then calls handOver->Done(). The receive thread waits
    // for Done.
    virtual void PostServerStatus(int server, int status, std::shared_ptr<CStatusHandOver> handOver) = 0;

    // Opens a mapping by key (CSdMemMgr::Open): 0 is "SDMAP_PB", any other key a
    // client window's reply mapping. Called from the main thread and, for key 0,
    // from receive threads.
    virtual ShMemView OpenMapping(ComWnd key) = 0;

    // --- From the main thread. ---
    // WM_COPYDATA: dwData code, data the bytes given (text with its 0); queued for
    // a delivery thread like the other notifications, so that a client that does
    // not answer holds up nobody else (sent at once when no delivery thread runs).
    virtual void SendToClientCopyData(int code, const char* data, int size, ComWnd window, uintptr_t wParam) = 0;
    // Queues one notification (WM_RP_DATA, WM_PB_DATA) for a delivery thread.
    virtual void SendToClientMessage(ComWnd window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // False when the window no longer exists (its pending requests are then dropped).
    virtual bool IsClientWindow(ComWnd window) = 0;
};

}  // namespace hxcom
