#pragma once
// HXCOM's hidden main window and everything around the server manager: the client
// interface (copy-data requests, reply mappings, notifications), the hand-over of
// replies, pushes and server states from the receive threads, the delivery
// threads, the tray icon with "Logout", and the shut-down.
//
// Clients reach the window by FindWindow("QZCOM", COM_PROGRAM) on the message
// layer. A client's identity comes from its connection: a message that names a
// window of another process in wParam is refused.

#include "comproc/CComMainWnd.h"
#include "comproc/CSdMemMgr.h"
#include "comproc/CServerMgr.h"
#include "comproc/CSystemTray.h"
#include "comproc/ComConfig.h"
#include "comproc/SendQueue.h"
#include "platform/win32/Messages.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kivo {
class SingleInstance;
}

namespace hxcom {

// Resources of the program.
inline constexpr const char* kStrComClass = "QZCOM";  // strings 103 and 109
inline constexpr unsigned kTrayIconId = 109;

// Request codes (dwData of WM_COPYDATA).
inline constexpr int CD_SEND_RQ = 100;
inline constexpr int CD_SEND_SB = 102;
inline constexpr int CD_SEND_SBC = 104;
inline constexpr int CD_LOGIN = 105;
inline constexpr int CD_NOOP = 106;

// Messages.
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_COMPROC_EXIT = 1124;
inline constexpr unsigned WM_CLIENT_SHMEM = 3024;
inline constexpr unsigned WM_TRAY_NOTIFY = 0x800A;

// WM_CLIENT_SHMEM codes.
inline constexpr int kShMemCreate = 1;
inline constexpr int kShMemCloseExit = 2;
inline constexpr int kShMemCreate2 = 3;
inline constexpr int kShMemClose = 4;

// WM_COMMAND ids.
inline constexpr int IDM_ABOUT = 104;
inline constexpr int IDM_LOGOUT = 105;

// The login record of CD_LOGIN.
inline constexpr int kLoginDataSize = 89;

// Ends the first of the user's processes whose executable lies in folder and is
// named name (letter case ignored; a name ending in ".exe" also matches the file
// without it). False when there is none.
bool KillProcessByName(const QString& name, const QString& folder);

class CQZCOMWnd : public QObject, public CComMainWnd, public CClientLink {
public:
    explicit CQZCOMWnd(ComConfig* config, QString exeFolder);
    ~CQZCOMWnd() override;

    // Start-up: the single-instance rule and the main window. False (with the log
    // lines) when another HXCOM runs or the window cannot be made.
    bool Create();
    // Start-up after the window: tray icon, server manager, "SDMAP_PB", delivery threads.
    void Start();
    // After the message loop: the server manager, the mappings and the icon go.
    void Shutdown();

    kivo::HWND handle() const;
    CServerMgr* server_mgr() const { return mgr_.get(); }
    CSdMemMgr& mappings() { return sdmem_; }
    CSendThreads& send_threads() { return sends_; }

    // --- Main thread handlers ---
    kivo::LRESULT OnCopyData(ComWnd client, const kivo::COPYDATASTRUCT* cds, const kivo::MessageSender& sender);
    kivo::LRESULT OnClientShMem(ComWnd client, intptr_t code, const kivo::MessageSender& sender);
    void OnCommand(int command);
    void OnComProcExit();
    void SendToClientStatus(int server, int status);
    // A client window is gone: its subscriptions, requests, mapping and queued
    // notifications are dropped.
    void DropClient(ComWnd client);

    // CComMainWnd
    void PostRpData(int serial, int length) override;
    void PostPbData(const PbNotice& notice) override;
    void PostServerStatus(int server, int status, std::shared_ptr<CStatusHandOver> handOver) override;
    ShMemView OpenMapping(ComWnd key) override;
    void SendToClientCopyData(int code, const char* data, int size, ComWnd window, uintptr_t wParam) override;
    void SendToClientMessage(ComWnd window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    bool IsClientWindow(ComWnd window) override;

    // CClientLink (delivery threads)
    Result Deliver(int thread, ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                   const std::vector<uint8_t>* copyData) override;
    Result DeliverPushes(int thread, ComWnd window, const std::vector<PushNotice>& notices) override;

private:
    struct HandOver {
        enum Kind { Rp, Pb, Status, Gone } kind = Rp;
        int serial = 0;
        int length = 0;
        PbNotice notice;
        int server = 0;
        int status = 0;
        ComWnd window = 0;
        std::shared_ptr<CStatusHandOver> done;
    };
    kivo::LRESULT WindowProc(kivo::UINT msg, kivo::WPARAM wParam, kivo::LPARAM lParam);
    void Queue(HandOver item);
    void Drain();
    void Sweep();
    void Quit();
    // One more push the window will not get, counted where its library reads it.
    void CountDroppedPush(ComWnd window, uint64_t count = 1);
    bool CheckClient(ComWnd client, const kivo::MessageSender& sender, const char* where);
    void About();
    void Logout();

    ComConfig* config_;
    QString exeFolder_;
    std::unique_ptr<kivo::SingleInstance> instance_;
    std::unique_ptr<kivo::MessageWindow> window_;
    CSdMemMgr sdmem_;
    SdMemPtr pushMap_;  // "SDMAP_PB", from start until the server manager is gone
    CSendThreads sends_;
    std::unique_ptr<CServerMgr> mgr_;
    CSystemTray tray_;
    QTimer sweep_;
    bool quitting_ = false;

    std::mutex queueMutex_;
    std::deque<HandOver> queue_;

    // The reply the server manager is writing for a window (OnGetRp): it reaches the
    // window's mapping through the delivery thread.
    std::vector<uint8_t> staging_;
    ComWnd stagedWindow_ = 0;
    SdMemPtr stagedMapping_;

    // Subscriptions each window holds, to drop them when the window is gone.
    std::map<ComWnd, std::vector<std::pair<std::string, std::string>>> subs_;
};

}  // namespace hxcom
