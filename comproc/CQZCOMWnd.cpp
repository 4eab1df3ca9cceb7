/*
 * Runs the message window through which client programs ask for data, and carries the answers back
 * to them. Requests enter by WindowProc, are checked against their sender and go to the server
 * manager; what the receive threads report goes into a locked queue that Drain empties on the main
 * thread. Notifications leave through the delivery threads, which call Deliver and DeliverPushes.
 * Create must succeed before Start, and Shutdown keeps the push mapping until the server manager
 * is destroyed. The staged reply and the subscription lists have no lock and belong to the main
 * thread.
 */
#include "comproc/CQZCOMWnd.h"

#include "comproc/ComLog.h"
#include "comproc/WirePacket.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Processes.h"
#include "platform/win32/RuntimeDir.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace hxcom {

namespace {

// Log lines print handles with %d: the low 32 bits are taken and read as signed, so 0xFFFFFFFF is
// logged as -1.
int32_t Signed(ComWnd w)
{
    return static_cast<int32_t>(static_cast<uint32_t>(w));
}

// Copies a login text: up to its terminator or its width, the rest zero.
void CopyLoginText(char* field, int width, const uint8_t* data)
{
    // Cleared first, so that a shorter text leaves no tail of an earlier login in the field.
    std::memset(field, 0, static_cast<size_t>(width));
    // A text that fills the whole width gets no terminator from here: with width 4, "ABCD" takes
    // all four bytes.
    for (int i = 0; i < width && data[i] != 0; ++i)
        field[i] = static_cast<char>(data[i]);
}

}  // namespace

bool KillProcessByName(const QString& name, const QString& folder)
{
    if (name.isEmpty() || folder.isEmpty())
        return false;
    QString bare = name;
    if (bare.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        bare.chop(4);
    // Both folders are compared in canonical form, so one reached through a symbolic link or with
    // ".." in its path still matches.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const pid_t self = ::getpid();
    for (const kivo::ProcessEntry& p : kivo::ListUserProcesses()) {
        if (p.pid == self)
            continue;
        if (p.exeName.compare(name, Qt::CaseInsensitive) != 0 && p.exeName.compare(bare, Qt::CaseInsensitive) != 0)
            continue;
        if (QFileInfo(QFileInfo(p.exePath).absolutePath()).canonicalFilePath() != dir)
            continue;
        // The first match decides: when ending it fails, the result is false and no later match is
        // tried.
        return kivo::EndProcess(p.pid);
    }
    return false;
}

CQZCOMWnd::CQZCOMWnd(ComConfig* config, QString exeFolder)
    : config_(config), exeFolder_(std::move(exeFolder)), sends_(this, [this](ComWnd w) {
          // Queued instead of dropped on the spot, because DropClient changes members that belong
          // to the main thread. Queue uses members declared after sends_, so this must not be
          // called before construction is complete.
          HandOver item;
          item.kind = HandOver::Gone;
          item.window = w;
          Queue(std::move(item));
      })
{
    sweep_.setInterval(2000);
    QObject::connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
}

CQZCOMWnd::~CQZCOMWnd()
{
    // Must come before the members are destroyed. They go in reverse order of declaration, so
    // queue_ and queueMutex_ would die before sends_, whose threads can still report a window
    // through Queue.
    Shutdown();
}

kivo::HWND CQZCOMWnd::handle() const
{
    return window_ ? window_->handle() : 0;
}

bool CQZCOMWnd::Create()
{
    // One HXCOM per scope (the user's runtime folder): the mappings it serves
    // ("SDMAP_PB", "SDMAP<handle>") are the scope's, whatever the installation. A
    // runtime folder that is not the user's own is said so, not taken for another HXCOM.
    QString why;
    if (kivo::UserRuntimeDir(&why).isEmpty() || kivo::ScopeToken(&why).isEmpty()) {
        WriteLog("CQZCOMWnd::Create: no private runtime folder: %s\n", why.toLocal8Bit().constData());
        WriteLog("Create Window Failed!! [%d]\n", EACCES);
        return false;
    }
    // Taken before stale objects are removed below: otherwise a second start could remove the
    // objects of an HXCOM that is still running.
    instance_ = std::make_unique<kivo::SingleInstance>(QString::fromLatin1(kStrComClass));
    if (!instance_->acquired()) {
        WriteLog("Lucom : Mutex already exist");
        instance_.reset();
        WriteLog("Create Window Failed!! [%d]\n", EEXIST);
        return false;
    }
    // Whatever an HXCOM of this scope left when it was killed goes now.
    if (const int removed = kivo::RemoveStaleScopeObjects(); removed > 0)
        WriteLog("CQZCOMWnd::Create: removed %d stale objects\n", removed);
    const QString title = kivo::FromAnsi(config_->com_program.data(), static_cast<qsizetype>(config_->com_program.size()));
    // A client looking for the window at the same moment can spoil one attempt:
    // try a few times before giving up.
    for (int attempt = 0; attempt < 5 && (!window_ || window_->handle() == 0); ++attempt) {
        window_ = std::make_unique<kivo::MessageWindow>(
            QString::fromLatin1(kStrComClass), title,
            [this](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l) { return WindowProc(msg, w, l); });
    }
    if (window_->handle() == 0) {
        WriteLog("Create Window Failed!! [%d]\n", errno);
        window_.reset();
        return false;
    }
    return true;
}

void CQZCOMWnd::Start()
{
    const QString program = kivo::FromAnsi(config_->com_program.data(), static_cast<qsizetype>(config_->com_program.size()));
    QIcon icon(QDir::current().filePath(program + QStringLiteral(".ico")));
    // An icon made from a file name is not null even when the file does not exist; the list of
    // sizes tells whether an image was found.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QApplication::style() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : QIcon();
    const bool tray = tray_.Create(kTrayIconId, program, icon, QStringLiteral("파일(&F)"),
                                   {{IDM_LOGOUT, QStringLiteral("Logout")}, {IDM_ABOUT, QStringLiteral("About")}},
                                   [this](int command) { OnCommand(command); });
    if (!tray)
        WriteLog("CSystemTray::Create: No System Tray!! running without the icon\n");

    mgr_ = std::make_unique<CServerMgr>(config_, this);
    pushMap_ = sdmem_.Create(0, kPushMapSize);
    sends_.StartSendThread(config_->main_thread);
    sweep_.start();
}

void CQZCOMWnd::Shutdown()
{
    // Runs after the message loop and once more from the destructor, so each step must bear being
    // repeated on members that are already empty.
    sweep_.stop();
    // Delivery threads use the push mapping and the clients' mappings to judge and count pushes,
    // so they stop before any mapping is released.
    sends_.StopSendThread();
    // The receive threads write into "SDMAP_PB": the mapping goes after them.
    mgr_.reset();
    {
        // A receive thread that was still waiting for a status hand-over has gone.
        std::lock_guard<std::mutex> lock(queueMutex_);
        for (HandOver& item : queue_)
            if (item.done)
                item.done->Done();
        queue_.clear();
    }
    stagedMapping_.reset();
    pushMap_.reset();
    sdmem_.CloseAll();
    tray_.RemoveIcon();
    window_.reset();
    // Given up last, so that another HXCOM cannot start while the window and the mappings of this
    // one are still being taken down.
    instance_.reset();
}

void CQZCOMWnd::Quit()
{
    if (quitting_)
        return;
    // From here on Drain passes nothing more to clients, but still completes waiting status
    // hand-overs. The window and the server manager stay until Shutdown, because Quit can be
    // running inside the window's own message handler.
    quitting_ = true;
    sends_.StopSendThread();
    tray_.RemoveIcon();
    QCoreApplication::exit(0);
}

kivo::LRESULT CQZCOMWnd::WindowProc(kivo::UINT msg, kivo::WPARAM wParam, kivo::LPARAM lParam)
{
    const kivo::MessageSender sender = kivo::GetMessageSender();
    switch (msg) {
    case kivo::WM_COPYDATA:
        return OnCopyData(static_cast<ComWnd>(wParam), reinterpret_cast<const kivo::COPYDATASTRUCT*>(lParam), sender);
    case WM_CLIENT_SHMEM:
        return OnClientShMem(static_cast<ComWnd>(wParam), static_cast<intptr_t>(lParam), sender);
    case WM_COMMAND:
        // The command id is the low 16 bits: 0x00010069 gives 0x69, which is 105, IDM_LOGOUT.
        OnCommand(static_cast<int>(wParam & 0xFFFF));
        return 0;
    case WM_COMPROC_EXIT:
        // Posted by this process only.
        if (sender.pid == kivo::CurrentProcessId())
            OnComProcExit();
        return 0;
    default:
        // WM_SERVER_STATUS, WM_RP_DATA and WM_PB_DATA come from the receive threads by
        // their own road; from outside they are not taken.
        return 0;
    }
}

// The window named in wParam becomes the key for mappings, subscriptions and replies, so handlers
// call this before they change anything for it. It passes a nonzero window when the sender is the
// same user and either speaks as that window or belongs to the process that owns it.
bool CQZCOMWnd::CheckClient(ComWnd client, const kivo::MessageSender& sender, const char* where)
{
    // Copy-data arrives with the sender's window already checked against its
    // connection; other messages name it unchecked.
    const bool ok = client != 0 && sender.uid == kivo::CurrentUserId() && sender.pid != 0 &&
                    (sender.window == static_cast<kivo::HWND>(client) ||
                     kivo::GetWindowProcessId(static_cast<kivo::HWND>(client)) == sender.pid);
    if (!ok) {
        WriteLog("%s: Invalid Client Window!! hwnd[%d] pid[%d]\n", where, Signed(client), static_cast<int>(sender.pid));
        return false;
    }
    // A window that speaks again is no longer taken for gone.
    sends_.SetGone(client, false);
    return true;
}

kivo::LRESULT CQZCOMWnd::OnCopyData(ComWnd client, const kivo::COPYDATASTRUCT* cds, const kivo::MessageSender& sender)
{
    if (!cds)
        return 0;
    const int code = static_cast<int>(static_cast<intptr_t>(cds->dwData));
    const auto* data = static_cast<const uint8_t*>(cds->lpData);
    // A null buffer counts as zero bytes whatever cbData says, so the login's length check refuses
    // it.
    const size_t size = data ? cds->cbData : 0;
    // Handed to the server manager so that it can release the waiting client with a result before
    // its own work on the request is finished.
    auto answer = [](int result) { kivo::ReplyMessage(result); };

    switch (code) {
    case CD_SEND_RQ:
    case CD_SEND_SB:
    case CD_SEND_SBC: {
        if (!CheckClient(client, sender, "CQZCOMWnd::OnCopyData"))
            return -1;
        // Parsed by the bytes that arrived: a head length beyond them is refused.
        WirePacket packet;
        if (PacketInit(data, size, packet) < 0) {
            WriteLog("CQZCOMWnd::OnCopyData: Invalid Packet!! dwData[%d] size[%zu]\n", code, size);
            return -1;
        }
        if (code == CD_SEND_RQ)
            return mgr_->ForwardRq(client, packet, answer);
        if (code == CD_SEND_SB) {
            // Subscriptions have a size limit of their own, since Subscribe receives the raw bytes
            // as well as the parsed packet.
            if (size > static_cast<size_t>(kMaxSbPacket)) {
                WriteLog("CQZCOMWnd::OnCopyData: Invalid Packet!! dwData[%d] size[%zu]\n", code, size);
                return -1;
            }
            const int id = mgr_->Subscribe(client, packet, data, static_cast<int>(size), answer);
            // Only a positive id is noted. The entry makes Sweep watch the window even when it has
            // no reply mapping. TR code and subject are kept at their full widths of 8 and 32
            // bytes, padding included, and the cancel branch builds its key the same way so that
            // the two compare equal.
            if (id > 0)
                subs_[client].emplace_back(std::string(packet.trid, 8), std::string(packet.subject, 32));
            return id;
        }
        const int id = mgr_->CancelSb(client, packet, answer);
        auto it = subs_.find(client);
        if (id > 0 && it != subs_.end()) {
            auto& list = it->second;
            const std::pair<std::string, std::string> key(std::string(packet.trid, 8), std::string(packet.subject, 32));
            // Takes out every entry equal to the key, so a subject noted twice for this window
            // leaves the list with one cancel.
            list.erase(std::remove(list.begin(), list.end(), key), list.end());
            // A window without entries leaves the map too, as Sweep checks each window it finds
            // there.
            if (list.empty())
                subs_.erase(it);
        }
        return id;
    }
    case CD_LOGIN: {
        if (!CheckClient(client, sender, "CQZCOMWnd::OnCopyData"))
            return -1;
        // Four texts of 4, 32, 20 and 32 bytes start at offsets 0, 4, 36 and 56, and a single byte
        // follows at 88, so 89 bytes are the least that can be read. Longer data is accepted and
        // the rest ignored.
        if (size < static_cast<size_t>(kLoginDataSize)) {
            WriteLog("CQZCOMWnd::OnCopyData: Invalid Login Data!! size[%zu]\n", size);
            return -1;
        }
        // The client is released before the login begins: the 0 tells it that the record was
        // accepted, not how the login went.
        kivo::ReplyMessage(0);
        CopyLoginText(config_->group_id, 4, data + 0);
        CopyLoginText(config_->user_id, 32, data + 4);
        CopyLoginText(config_->password, 20, data + 36);
        CopyLoginText(config_->public_key, 32, data + 56);
        mgr_->Login(client, static_cast<char>(data[88]));
        return 0;
    }
    case CD_NOOP:
        return 0;
    default:
        WriteLog("CQZCOMDlg::OnCopyData : unknown dwData %d", code);
        return 0;
    }
}

kivo::LRESULT CQZCOMWnd::OnClientShMem(ComWnd client, intptr_t code, const kivo::MessageSender& sender)
{
    // Unknown codes are turned away before CheckClient, which would write a log line or lift the
    // window's gone mark.
    if (code < kShMemCreate || code > kShMemClose)
        return 0;
    if (!CheckClient(client, sender, "CQZCOMWnd::OnClientShMem"))
        return 0;
    switch (code) {
    case kShMemCreate:
    case kShMemCreate2:
        sdmem_.Create(client, kReplyMapSize);
        break;
    case kShMemCloseExit:
        sdmem_.Close(client);
        // Posted instead of called, so that this message is answered before the program starts to
        // quit. WindowProc accepts it because it comes from this process.
        if (window_)
            kivo::PostMessage(window_->handle(), WM_COMPROC_EXIT, 0, 0);
        break;
    case kShMemClose:
        sdmem_.Close(client);
        break;
    }
    return 0;
}

void CQZCOMWnd::OnCommand(int command)
{
    if (command == IDM_ABOUT)
        About();
    else if (command == IDM_LOGOUT)
        Logout();
}

void CQZCOMWnd::About()
{
    const QString program = kivo::FromAnsi(config_->com_program.data(), static_cast<qsizetype>(config_->com_program.size()));
    QMessageBox box(QMessageBox::Information, program, program, QMessageBox::Ok | QMessageBox::Cancel);
    // exec runs an event loop of its own, so the sweep timer and queued hand-overs go on being
    // served while the box is open.
    box.exec();
}

void CQZCOMWnd::Logout()
{
    const QString mainProgram =
        kivo::FromAnsi(config_->main_program.data(), static_cast<qsizetype>(config_->main_program.size()));
    // The result is not looked at: HXCOM quits whether or not the main program was found.
    KillProcessByName(mainProgram, exeFolder_);
    Quit();
}

void CQZCOMWnd::OnComProcExit()
{
    Quit();
}

void CQZCOMWnd::SendToClientStatus(int server, int status)
{
    // Each key except 0, the push mapping, is a client window. The status travels as the copy-data
    // code and the server in wParam; the two bytes are a space and its terminating zero.
    for (ComWnd key : sdmem_.Keys())
        if (key != 0)
            SendToClientCopyData(status, " ", 2, key, static_cast<uintptr_t>(server));
}

void CQZCOMWnd::DropClient(ComWnd client)
{
    // Key 0 is the push mapping, which all clients share; it must not be closed on behalf of one
    // of them.
    if (client == 0)
        return;
    WriteLog("CQZCOMWnd::DropClient: Client Gone!! hwnd[%d]\n", Signed(client));
    sends_.SetGone(client, true);
    subs_.erase(client);
    mgr_->DropSubscriptions(client);
    mgr_->DropClient(client);
    sdmem_.Close(client);
    // A staged reply holds its own reference to the mapping record. Left in place, it would
    // outlast the Close above and could go to a later window that is given the same handle.
    if (stagedWindow_ == client) {
        stagedWindow_ = 0;
        stagedMapping_.reset();
    }
}

// Finds windows that vanished without sending a close code, as after a crash. The timer runs it
// every two seconds between Start and Shutdown.
void CQZCOMWnd::Sweep()
{
    if (!mgr_)
        return;
    // Windows are collected before any is dropped, because DropClient changes both the mappings
    // and subs_. One with a mapping and subscriptions is listed twice, and sorting lets unique
    // reduce it to a single drop.
    std::vector<ComWnd> windows;
    for (ComWnd key : sdmem_.Keys())
        if (key != 0)
            windows.push_back(key);
    for (const auto& [w, list] : subs_)
        windows.push_back(w);
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    for (ComWnd w : windows)
        if (!kivo::IsWindow(static_cast<kivo::HWND>(w)))
            DropClient(w);
}

// ---------------------------------------------------------------- hand-over

void CQZCOMWnd::Queue(HandOver item)
{
    // Only the item that finds the queue empty posts a Drain: three items queued before it runs
    // are handled by one call. This works because Drain takes the whole queue under the same lock,
    // so the next item finds it empty and posts again.
    bool first;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        first = queue_.empty();
        queue_.push_back(std::move(item));
    }
    if (first)
        QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection);
}

void CQZCOMWnd::Drain()
{
    // The items are swapped out so that handlers run without the lock. A status that cannot be
    // sent makes SendToClientCopyData call Queue on this same thread, which would block on a mutex
    // already held.
    std::deque<HandOver> items;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        items.swap(queue_);
    }
    for (HandOver& item : items) {
        if (!mgr_ || quitting_) {
            // Completed although no client is told: the receive thread behind the hand-over would
            // otherwise go on waiting for it.
            if (item.done)
                item.done->Done();
            continue;
        }
        switch (item.kind) {
        case HandOver::Rp:
            mgr_->OnGetRp(item.serial);
            break;
        case HandOver::Pb:
            mgr_->OnGetPb(item.notice);
            break;
        case HandOver::Status:
            SendToClientStatus(item.server, item.status);
            // While delivery threads run, this means that the status has been queued for each
            // client, not that the clients have received it.
            item.done->Done();
            break;
        case HandOver::Gone:
            // Asked again because time has passed since the report. A window that still exists
            // keeps its subscriptions and mapping, and has its gone mark lifted.
            if (!kivo::IsWindow(static_cast<kivo::HWND>(item.window)))
                DropClient(item.window);
            else
                sends_.SetGone(item.window, false);
            break;
        }
    }
}

void CQZCOMWnd::PostRpData(int serial, int length)
{
    HandOver item;
    item.kind = HandOver::Rp;
    item.serial = serial;
    item.length = length;
    Queue(std::move(item));
}

void CQZCOMWnd::PostPbData(const PbNotice& notice)
{
    HandOver item;
    item.kind = HandOver::Pb;
    // A copy, since Drain reads it only after this call has returned to the receive thread.
    item.notice = notice;
    Queue(std::move(item));
}

void CQZCOMWnd::PostServerStatus(int server, int status, std::shared_ptr<CStatusHandOver> handOver)
{
    HandOver item;
    item.kind = HandOver::Status;
    item.server = server;
    item.status = status;
    item.done = std::move(handOver);
    Queue(std::move(item));
}

ShMemView CQZCOMWnd::OpenMapping(ComWnd key)
{
    // Receive threads come here with key 0, so this branch must stay clear of the staging members,
    // which have no lock. The returned pointers remain valid after rec is gone because pushMap_
    // holds the same record.
    if (key == 0) {
        // Set before the server manager exists and kept until it is gone.
        const SdMemPtr rec = pushMap_ ? pushMap_ : nullptr;
        if (!rec)
            return {};
        return {rec->data(), rec->size()};
    }
    // A reply: it is staged here and written into the client's mapping by the
    // delivery thread right before the client is told.
    SdMemPtr rec = sdmem_.Open(key);
    if (!rec)
        return {};
    // One buffer serves all windows, so opening, writing and notifying must be finished for one
    // client before the next is opened. Resizing does not clear old bytes; the length given with
    // the notification decides how many are passed on.
    staging_.resize(rec->size());
    stagedWindow_ = key;
    stagedMapping_ = std::move(rec);
    return {staging_.data(), staging_.size()};
}

void CQZCOMWnd::SendToClientMessage(ComWnd window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    std::shared_ptr<const std::vector<uint8_t>> reply;
    SdMemPtr mapping;
    // For a reply, lParam is its length: with 300, only the first 300 bytes of the staging buffer
    // are copied. A length of 0, one beyond the buffer, or a window other than the staged one
    // sends the notification without data.
    if (message == WM_RP_DATA && stagedWindow_ == window && stagedMapping_ && lParam > 0 &&
        static_cast<size_t>(lParam) <= staging_.size()) {
        reply = std::make_shared<const std::vector<uint8_t>>(staging_.begin(), staging_.begin() + lParam);
        // Moved out, so that the same staged reply cannot be attached to a second notification.
        mapping = std::move(stagedMapping_);
        stagedWindow_ = 0;
    }
    if (message == WM_PB_DATA) {
        // The notice carries 16 bits of the push's number; the full one is known
        // now, right after the push was written, and lets the delivery thread see
        // whether the window is still within reach of it.
        const uint64_t push = pushMap_ ? FullPushNumber(LatestPush(pushMap_->data(), pushMap_->size()),
                                                        static_cast<uint32_t>((wParam >> 16) & 0xFFFF))
                                       : 0;
        // A notice that is not taken for delivery is counted at once as a push the window will not
        // get.
        if (!sends_.SendPushNotice(window, wParam, lParam, push))
            CountDroppedPush(window);
        return;
    }
    sends_.SendToClientMessage(window, message, wParam, lParam, std::move(reply), std::move(mapping));
}

void CQZCOMWnd::CountDroppedPush(ComWnd window, uint64_t count)
{
    const SdMemPtr rec = sdmem_.Open(window);
    // The counter takes 8 bytes at kReplyDropAt. A window without a mapping, or with one too small
    // for it, has its losses go uncounted.
    if (!rec || rec->size() < kReplyDropAt + sizeof(uint64_t))
        return;
    // The main thread and delivery threads can add for the same window at once, so the addition is
    // atomic and no count is lost. Relaxed order is enough because no other data is published
    // through this number.
    std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(rec->data() + kReplyDropAt))
        .fetch_add(count, std::memory_order_relaxed);
}

void CQZCOMWnd::SendToClientCopyData(int code, const char* data, int size, ComWnd window, uintptr_t wParam)
{
    // Through the delivery threads, like replies and pushes: a client that does
    // not answer holds up its own thread, never the main thread and with it the
    // receive thread that waits for a server state to be passed on.
    if (sends_.running() > 0) {
        // Copied because the caller's buffer need not outlive this call; a negative size is taken
        // as no bytes. The code rides in lParam until Deliver builds the copy-data record from it.
        auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + (size > 0 ? size : 0));
        sends_.SendToClientMessage(window, kivo::WM_COPYDATA, wParam, static_cast<intptr_t>(code), {}, {},
                                   std::move(bytes));
        return;
    }
    kivo::COPYDATASTRUCT cds;
    cds.dwData = static_cast<kivo::ULONG_PTR>(static_cast<intptr_t>(code));
    cds.cbData = static_cast<kivo::DWORD>(size);
    cds.lpData = data;
    kivo::LRESULT r = 0;
    if (!kivo::SendMessageTimeout(static_cast<kivo::HWND>(window), kivo::WM_COPYDATA, wParam,
                                  reinterpret_cast<kivo::LPARAM>(&cds), 0, &r)) {
        const kivo::SendFailure f = kivo::LastSendFailure();
        WriteLog("CServerMgr::SendToClientCopyData: Send Failed!! hwnd[%d] dwData[%d] reason[%d]\n", Signed(window),
                 code, static_cast<int>(f));
        if (f == kivo::SendFailure::NoWindow || f == kivo::SendFailure::Gone) {
            // Queued even on the main thread: the caller may be in the middle of a walk over the
            // mappings, as SendToClientStatus is, and DropClient would change them under it.
            HandOver item;
            item.kind = HandOver::Gone;
            item.window = window;
            Queue(std::move(item));
        }
    }
}

bool CQZCOMWnd::IsClientWindow(ComWnd window)
{
    return kivo::IsWindow(static_cast<kivo::HWND>(window));
}

CClientLink::Result CQZCOMWnd::Deliver(int thread, ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                                       const std::vector<uint8_t>* copyData)
{
    kivo::LRESULT r = 0;
    kivo::COPYDATASTRUCT cds;
    // Here lParam holds the copy-data code, not a pointer. The record is built on this thread's
    // stack and declared outside the block, because it must live until the send below returns.
    if (msg == kivo::WM_COPYDATA) {
        cds.dwData = static_cast<kivo::ULONG_PTR>(lParam);
        cds.cbData = copyData ? static_cast<kivo::DWORD>(copyData->size()) : 0;
        cds.lpData = copyData ? copyData->data() : nullptr;
        lParam = reinterpret_cast<intptr_t>(&cds);
    }
    if (kivo::SendMessageTimeout(static_cast<kivo::HWND>(window), msg, wParam, lParam, 0, &r))
        return Delivered;
    const kivo::SendFailure f = kivo::LastSendFailure();
    WriteLog("SendThreadProc: Send Failed!! num[%d] hwnd[%d] msg[%u] reason[%d]\n", thread, Signed(window), msg,
             static_cast<int>(f));
    const bool gone = f == kivo::SendFailure::NoWindow || f == kivo::SendFailure::Gone;
    // Only pushes go into the counter, so a failed reply shows just in the log. For a window that
    // is gone nothing is counted, as its mapping is about to be dropped.
    if (!gone && msg == WM_PB_DATA)
        CountDroppedPush(window);
    return gone ? Gone : Failed;
}

CClientLink::Result CQZCOMWnd::DeliverPushes(int thread, ComWnd window, const std::vector<PushNotice>& notices)
{
    // A window that fell so far behind that the push memory may hold a later
    // push under a notice's number is not told of it: it counts as lost, where
    // read it would be another push taken for its own.
    const uint64_t latest = pushMap_ ? LatestPush(pushMap_->data(), pushMap_->size()) : 0;
    std::vector<kivo::BatchMessage> burst;
    burst.reserve(notices.size());
    uint64_t beyond = 0;
    for (const PushNotice& n : notices) {
        // Push 0 means that the full number was not known, so such a notice is sent unchecked. The
        // comparison must precede the unsigned subtraction: with latest 10 and push 12 the
        // difference would wrap to a huge value and the notice would count as too old.
        if (n.push != 0 && latest > n.push && latest - n.push >= kPbNoticeHorizon)
            ++beyond;
        else
            burst.push_back(kivo::BatchMessage{WM_PB_DATA, n.wParam, n.lParam});
    }
    if (beyond > 0) {
        // Said at most once a second while a window stays behind.
        static std::atomic<int64_t> lastSaid{0};
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        // lastSaid is shared by all delivery threads and windows. When several get here together,
        // the exchange succeeds for one of them and only that one writes the line; the losses are
        // counted below either way.
        if (int64_t said = lastSaid.load(); now - said >= 1000 && lastSaid.compare_exchange_strong(said, now))
            WriteLog("SendThreadProc: Client Too Far Behind!! num[%d] hwnd[%d] dropped[%llu]\n", thread,
                     Signed(window), static_cast<unsigned long long>(beyond));
        CountDroppedPush(window, beyond);
    }
    // An empty burst means that each notice was too old and is already counted, so nothing is left
    // that could fail.
    if (burst.empty() || kivo::SendMessages(static_cast<kivo::HWND>(window), burst.data(), burst.size()))
        return Delivered;
    const kivo::SendFailure f = kivo::LastSendFailure();
    WriteLog("SendThreadProc: Send Failed!! num[%d] hwnd[%d] msg[%u] count[%zu] reason[%d]\n", thread, Signed(window),
             WM_PB_DATA, burst.size(), static_cast<int>(f));
    if (f == kivo::SendFailure::NoWindow || f == kivo::SendFailure::Gone)
        return Gone;
    // Not known to have arrived: each is counted as lost.
    CountDroppedPush(window, burst.size());
    return Failed;
}

}  // namespace hxcom
