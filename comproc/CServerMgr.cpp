/*
 * Relays between client windows and the servers. Login fetches a ticket and a server list and
 * fills one socket per listed server; requests then go out under a serial that leads the reply
 * back to its window, and subscriptions are kept in a list that decides who gets a push. Receive
 * threads enter through the socket hooks, store what came in and post a short notice, and the main
 * thread does the delivery in OnGetRp and OnGetPb. Pending requests, subscriptions and push slots
 * each have their own lock, none of them recursive, so a method must release its lock before it
 * calls another that takes the same one.
 */
#include "comproc/CServerMgr.h"

#include "comproc/ComLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace hxcom {

namespace {

// SweepPending does nothing while fewer requests than this are pending.
constexpr size_t kSweepFloor = 1024;

// Login server reply body.
constexpr int kTicketIdAt = 0;
constexpr int kTicketAuthAt = 9;
constexpr int kServerCountAt = 63;
constexpr int kServerListAt = 69;
constexpr int kServerEntrySize = 26;
constexpr int kServerEntryRead = 25;  // number, IP and port; the last separator is not read

std::string FixedText(const char* field, int width)
{
    return std::string(field, static_cast<size_t>(FieldLength(field, width)));
}

// An address or number text of a list entry: up to the first blank or 0.
std::string EntryText(const uint8_t* p, int width)
{
    int n = 0;
    while (n < width && p[n] != 0 && p[n] != ' ')
        ++n;
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

// Copies at most width bytes and fills the rest with blanks. With width 20 and textWidth 32, a
// text of 25 characters is cut to 20 and one of 6 gets 14 blanks; without the cut the memset
// length would go below zero.
void PutPadded(uint8_t* out, int width, const char* text, int textWidth)
{
    const int n = std::min(FieldLength(text, textWidth), width);
    std::memcpy(out, text, static_cast<size_t>(n));
    std::memset(out + n, ' ', static_cast<size_t>(width - n));
}

}  // namespace

// ---------------------------------------------------------------- CServerSocket hooks

void CServerSocket::ProcRP(WirePacket& packet)
{
    if (owner)
        owner->ProcRP(*this, packet);
}

void CServerSocket::ProcPB(WirePacket& packet)
{
    if (owner)
        owner->ProcPB(*this, packet);
}

void CServerSocket::NotifyStatus(int status)
{
    // The socket's own stop signal goes along as the abort, so a receive thread waiting for the
    // main thread can still be stopped.
    if (owner)
        owner->HandOverStatus(server_no, status, stop_);
}

void CServerSocket::ReSubscribeOwner()
{
    if (owner)
        owner->ReSubscribe(server_no);
}

// ---------------------------------------------------------------- CServerMgr

CServerMgr::CServerMgr(ComConfig* config, CComMainWnd* mainWnd, CComClock* clock)
    : config_(config), mainWnd_(mainWnd), clock_(clock), nextSweep_(kSweepFloor)
{
    // The sockets are made once and live as long as the manager, which is why FindServer can hand
    // out plain pointers. Login only refills them.
    for (auto& s : servers_) {
        s = std::make_unique<CServerSocket>(nullptr);
        s->clock = clock_;
    }
    loginSocket_.clock = clock_;
}

CServerMgr::~CServerMgr()
{
    // Receive threads call back into the maps and locks of this object. The locks are declared
    // after servers_ and so are destroyed before it, hence the threads must be stopped here and
    // not left to the sockets' own destructors.
    for (auto& s : servers_) {
        s->StopRecvThread();
        s->Close();
    }
    loginSocket_.Close();
}

CServerSocket* CServerMgr::FindServer(int server) const
{
    // Only the first serverCount_ sockets belong to the current login; the others are not
    // searched, whatever number they still carry.
    const int count = serverCount_.load();
    for (int i = 0; i < count; ++i)
        if (servers_[static_cast<size_t>(i)]->server_no == server)
            return servers_[static_cast<size_t>(i)].get();
    return nullptr;
}

void CServerMgr::SendToClientCopyData(int code, const char* data, int size, ComWnd client, uintptr_t wParam)
{
    mainWnd_->SendToClientCopyData(code, data, size, client, wParam);
}

void CServerMgr::SendToClientMessage(ComWnd client, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    mainWnd_->SendToClientMessage(client, message, wParam, lParam);
}

// Makes one exchange with the login server, then connects and logs in to each listed server in
// turn. Every outcome is sent to the client as a code and a text: 1 for success, a negative code
// otherwise. The first server that fails ends the login, and later entries are not tried.
void CServerMgr::Login(ComWnd client, char loginType)
{
    auto report = [&](int code, const char* text) {
        // The terminating 0 is sent too, so the empty success text is still one byte long.
        SendToClientCopyData(code, text, static_cast<int>(std::strlen(text)) + 1, client, LOGIN_SERVER_NO);
    };
    ComConfig& cfg = *config_;
    const char language = cfg.Language();

    CServerSocket& ls = loginSocket_;
    ls.wait_time = cfg.wait_time;
    ls.idle_limit = cfg.wait_time;
    ls.ip = cfg.server_ip;
    ls.port = cfg.server_port;
    ls.language = language;
    if (!ls.Connect()) {
        WriteLog("CServerMgr::Login: Failed Connect Login Server!! IP[%s:%d] errno[%d]\n", ls.ip.c_str(), ls.port, errno);
        report(-1, "Failed Connect Login Server!!");
        return;
    }

    WirePacket packet;
    InitPacket(packet, "TRN99101", language);
    // Filled with the separator 0x1C first; the fields written below leave bytes 4, 25, 46, 79 and
    // 81 untouched, and those stay separators.
    packet.body.assign(82, 0x1C);
    uint8_t* b = packet.body.data();
    PutPadded(b + 0, 4, cfg.group_id, 4);
    PutPadded(b + 5, 20, cfg.user_id, 32);
    PutPadded(b + 26, 20, cfg.password, 20);
    PutPadded(b + 47, 32, cfg.public_key, 32);
    b[80] = static_cast<uint8_t>(loginType);
    const int sent = ls.SendPacket(packet);
    // Saved at once, because the calls before the log line may change errno.
    const int sendErr = errno;
    std::memset(packet.body.data(), 0, packet.body.size());  // the password
    FreePacket(packet);
    if (sent <= 0) {
        WriteLog("CServerMgr::Login: Send Login Data Error!! IP[%s:%d] errno[%d]\n", ls.ip.c_str(), ls.port, sendErr);
        ls.Close();
        report(-1, "Send Login Data Error!!");
        return;
    }

    WirePacket reply;
    if (ls.RecvPacket(reply) < 0) {
        WriteLog("CServerMgr::Login: Receive Login Data Error!!. IP[%s:%d] errno[%d]\n", ls.ip.c_str(), ls.port, errno);
        ls.Close();
        report(-1, "Receive Login Data Error!!");
        return;
    }
    ls.Close();
    if (reply.result != 0) {
        // A refusal by the login server goes out negated with the server's own message, so result
        // 5 reaches the client as -5.
        SendToClientCopyData(-reply.result, reply.msg, 81, client, LOGIN_SERVER_NO);
        return;
    }

    const uint8_t* body = reply.body.data();
    const int bodyLen = reply.body_len();
    // Cleared first, so a reply too short to hold a ticket does not leave the one from an earlier
    // login in place.
    std::memset(cfg.ticket_id, 0, sizeof cfg.ticket_id);
    std::memset(cfg.ticket_auth, 0, sizeof cfg.ticket_auth);
    if (bodyLen >= kTicketIdAt + 8)
        std::memcpy(cfg.ticket_id, body + kTicketIdAt, 8);
    if (bodyLen >= kTicketAuthAt + 32)
        std::memcpy(cfg.ticket_auth, body + kTicketAuthAt, 32);
    // The count field ends at byte 68 (63 + 5); a shorter body is taken as listing no servers.
    int count = bodyLen >= kServerCountAt + 5 ? FieldNumber(reinterpret_cast<const char*>(body) + kServerCountAt, 5) : 0;
    // The list is read only as far as the reply holds it, and into the sockets there are.
    const int listed = bodyLen >= kServerListAt + kServerEntryRead
                           ? (bodyLen - kServerListAt - kServerEntryRead) / kServerEntrySize + 1
                           : 0;
    // The first entry needs 94 bytes of body (69 + 25) and each further one 26 more: 119 bytes
    // hold one entry, 120 hold two. A larger count would make the loop below read past the body.
    if (count > listed) {
        WriteLog("CServerMgr::Login: Server List Error!! count[%d] listed[%d]\n", count, listed);
        count = listed;
    }
    if (count > kMaxServers) {
        WriteLog("CServerMgr::Login: Server List Error!! count[%d] sockets[%d]\n", count, kMaxServers);
        count = kMaxServers;
    }
    if (count < 1) {
        // The servers of an earlier login do not stay in use under this one.
        const int old = serverCount_.exchange(0);
        // The count is already 0 here, so FindServer no longer returns these sockets while they
        // are being stopped.
        for (int i = 0; i < old; ++i) {
            servers_[static_cast<size_t>(i)]->StopRecvThread();
            servers_[static_cast<size_t>(i)]->Close();
        }
        report(-1, "No Access Servers!!");
        return;
    }
    // Set before the sockets are ready; until one is logged in, the state checks in SendToServer,
    // AddRqSerial and AddSb turn its callers away.
    serverCount_ = count;

    for (int i = 0; i < count; ++i) {
        // Entry i starts at 69 + i * 26, so entry 2 at byte 121. Within it the number is at 0, the
        // address at 4 and the port at 20.
        const uint8_t* entry = body + kServerListAt + i * kServerEntrySize;
        CServerSocket& s = *servers_[static_cast<size_t>(i)];
        // Keeps a reconnecting receive thread off the socket while it is refilled.
        s.BeginLogin();
        s.owner = this;
        s.server_no = FieldNumber(reinterpret_cast<const char*>(entry), 3);
        s.ip = EntryText(entry + 4, 15);
        s.port = FieldNumber(reinterpret_cast<const char*>(entry) + 20, 5);
        s.language = language;
        s.group_id = FixedText(cfg.group_id, 4);
        s.user_id = FixedText(cfg.user_id, 32);
        s.password = FixedText(cfg.password, 20);
        s.ticket_id = FixedText(cfg.ticket_id, 8);
        s.ticket_auth = FixedText(cfg.ticket_auth, 32);
        s.wait_time = cfg.wait_time;
        s.idle_limit = cfg.wait_time;
        if (!s.Connect()) {
            const int err = errno;
            s.EndLogin();
            WriteLog("CServerMgr::Login: Failed Connect Server!! Server[%d] IP[%s:%d] errno[%d]\n", s.server_no.load(),
                     s.ip.c_str(), s.port, err);
            report(-1, "Failed Connect Server 1");
            return;
        }
        if (!s.LoginServer()) {
            const int err = errno;
            s.EndLogin();
            WriteLog("CServerMgr::Login: Failed Login Server!! Server[%d] IP[%s:%d] errno[%d]\n", s.server_no.load(),
                     s.ip.c_str(), s.port, err);
            report(-1, "Failed Login Server 1");
            return;
        }
        s.EndLogin();
        // Started only after EndLogin, when the socket is completely filled and logged in.
        s.StartRecvThread();
    }
    report(1, "");
}

int CServerMgr::SendToServer(WirePacket& packet)
{
    CServerSocket* s = FindServer(packet.server);
    // Callers take any result of 0 or less as not sent; an unknown server and one that is not
    // logged in look the same to them.
    if (!s || s->state() != kStateLoggedIn)
        return -1;
    return s->SendPacket(packet);
}

int CServerMgr::AddRqSerial(const char* clientUse, int server, ComWnd client)
{
    CServerSocket* s = FindServer(server);
    if (!s || s->state() != kStateLoggedIn)
        return -1;
    // Called before the lock is taken, since SweepPending locks pendingLock_ itself.
    SweepPending();
    std::lock_guard<std::mutex> lock(pendingLock_);
    // After INT32_MAX the counter goes on at 1, so a serial is always positive and cannot be
    // mistaken for the -1 of a refusal. Serials still pending after such a wrap are passed over.
    do {
        serialCounter_ = serialCounter_ == INT32_MAX ? 1 : serialCounter_ + 1;
    } while (pending_.count(serialCounter_) != 0);
    PendingRq& rq = pending_[serialCounter_];
    rq.window = client;
    // ForwardRq overwrites this field with the serial; ProcRP puts these bytes back into the
    // reply.
    std::memcpy(rq.client_use, clientUse, 16);
    return serialCounter_;
}

// Requests of windows that are gone would never be delivered: drop them once the map
// has doubled since the last look.
void CServerMgr::SweepPending()
{
    std::set<ComWnd> windows;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        if (pending_.size() < nextSweep_)
            return;
        for (const auto& [serial, rq] : pending_)
            windows.insert(rq.window);
    }
    // The windows are checked with the lock released, so receive threads storing replies do not
    // wait for it. The set asks about each window once, however many requests it has.
    std::set<ComWnd> gone;
    for (ComWnd w : windows)
        if (!mainWnd_->IsClientWindow(w))
            gone.insert(w);
    std::lock_guard<std::mutex> lock(pendingLock_);
    size_t dropped = 0;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (gone.count(it->second.window)) {
            it = pending_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped)
        WriteLog("CServerMgr::AddRqSerial: Drop Pending Requests!! count[%zu]\n", dropped);
    // The next sweep waits for twice what is left, but at least the floor: 700 left gives 1400,
    // 300 left gives 1024.
    nextSweep_ = std::max(kSweepFloor, pending_.size() * 2);
}

void CServerMgr::DropClient(ComWnd client)
{
    // A reply that still arrives for a dropped serial finds no entry in ProcRP, which logs and
    // discards it.
    std::lock_guard<std::mutex> lock(pendingLock_);
    for (auto it = pending_.begin(); it != pending_.end();)
        it = it->second.window == client ? pending_.erase(it) : std::next(it);
}

void CServerMgr::DropSubscriptions(ComWnd client)
{
    std::vector<SbEntry> dropped;
    {
        std::lock_guard<std::mutex> lock(sbLock_);
        for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
            if (it->window != client) {
                ++it;
                continue;
            }
            liveSbLow_.erase(static_cast<uint16_t>(it->id & 0xFFFF));
            dropped.push_back(std::move(*it));
            it = subscriptions_.erase(it);
        }
    }
    // All entries of the window are out of the list by now, so FindSb with window 0 sees only what
    // other windows hold.
    for (const SbEntry& e : dropped) {
        if (FindSb(0, e.trid, e.subject))
            continue;
        // The client cannot cancel any more: its last subscription is cancelled
        // for it, as it would have (the same packet, next 'N').
        WirePacket packet;
        if (PacketInit(e.packet.data(), e.packet.size(), packet) < 0)
            continue;
        packet.next = 'N';
        WriteLog("CServerMgr::DropSubscriptions: Cancel For Gone Client!! hwnd[%d] [%.8s][%.32s]\n",
                 static_cast<int32_t>(static_cast<uint32_t>(client)), e.trid, e.subject);
        SendToServer(packet);
    }
}

void CServerMgr::DelRqSerial(int serial)
{
    std::lock_guard<std::mutex> lock(pendingLock_);
    pending_.erase(serial);
}

int CServerMgr::ForwardRq(ComWnd client, WirePacket& packet, const ComAnswer& answer)
{
    // The entry is recorded before the request is sent, so even a very quick reply finds its
    // serial in ProcRP.
    const int serial = AddRqSerial(packet.client_use, packet.server, client);
    if (answer)
        answer(serial);
    if (serial <= 0)
        return serial;
    char text[17];
    std::snprintf(text, sizeof text, "%d", serial);
    SetField(packet.client_use, 16, text);
    // The client already has its serial as the answer, so a failed send is reported by a separate
    // message with code -1 and the TrID.
    if (SendToServer(packet) <= 0) {
        WriteLog("CQZCOMWnd::OnCopyData: Send Failed!! server_no[%d] TrID[%.8s]\n", packet.server, packet.trid);
        // The TrID field is 8 bytes without room for a terminator; the ninth byte supplies it.
        char trid[9] = {};
        std::memcpy(trid, packet.trid, 8);
        SendToClientCopyData(-1, trid, 9, client, static_cast<uintptr_t>(packet.server));
        DelRqSerial(serial);
    }
    return serial;
}

void CServerMgr::ProcRP(CServerSocket& socket, WirePacket& packet)
{
    // Must be read before client_use is restored below, as the server returns the serial in that
    // same field.
    const int serial = FieldNumber(packet.client_use, 16);
    int length = 0;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        auto it = pending_.find(serial);
        if (it != pending_.end()) {
            // Restored before BuildPacket, so the stored reply carries the client's own bytes and
            // not the serial.
            std::memcpy(packet.client_use, it->second.client_use, 16);
            it->second.reply = BuildPacket(packet);
            it->second.reply_len = static_cast<int>(it->second.reply.size());
            length = it->second.reply_len;
        }
    }
    // Zero when the serial is unknown, for example after DropClient, and also when BuildPacket
    // produced no bytes.
    if (length == 0) {
        WriteLog("CServerSocket::ProcRP[%d]: Search Serial Error!! nSerial[%d]\n", socket.server_no.load(), serial);
        return;
    }
    mainWnd_->PostRpData(serial, length);
}

void CServerMgr::OnGetRp(int serial)
{
    ComWnd window = 0;
    int length = 0;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        auto it = pending_.find(serial);
        if (it == pending_.end() || it->second.reply_len <= 0)
            return;
        const PendingRq& rq = it->second;
        const ShMemView view = mainWnd_->OpenMapping(rq.window);
        // A reply larger than the window's mapping is not copied in part.
        if (!view.data || view.size < static_cast<size_t>(rq.reply_len)) {
            WriteLog("CQZCOMWnd::OnGetRp: Shared Memory Write Error !! --;");
            return;
        }
        std::memcpy(view.data, rq.reply.data(), static_cast<size_t>(rq.reply_len));
        // Copied out because rq refers into the map and must not be used once the lock is gone.
        window = rq.window;
        length = rq.reply_len;
    }
    // Sent after the reply is in the mapping and the lock is released; DelRqSerial takes that lock
    // again.
    SendToClientMessage(window, WM_RP_DATA, static_cast<uintptr_t>(serial), length);
    DelRqSerial(serial);
}

int CServerMgr::AddSb(const char* trid, int server, ComWnd client, const char* subject, const uint8_t* packet,
                      int length)
{
    CServerSocket* s = FindServer(server);
    if (!s || s->state() != kStateLoggedIn)
        return -1;
    if (length < 0 || length > kMaxSbPacket)
        return -1;
    if (FindSb(client, trid, subject))
        return -1;
    // Clients know an id by its low 16 bits only: no two live ones may share them.
    int tries = 0;
    // Low halves of 0 are skipped: after 65535 comes 65536, whose low half is 0, so 65537 is taken
    // and clients see 1. In 65536 steps each usable low half comes up, so going on longer would
    // find nothing new.
    do {
        sbCounter_ = sbCounter_ == INT32_MAX ? 1 : sbCounter_ + 1;
        if (++tries > 65536) {
            WriteLog("CServerMgr::AddSb: No Free Subscription Id!! count[%zu]\n", liveSbLow_.size());
            return -1;
        }
    } while ((sbCounter_ & 0xFFFF) == 0 || liveSbLow_.count(static_cast<uint16_t>(sbCounter_ & 0xFFFF)) != 0);
    SbEntry entry;
    entry.id = sbCounter_;
    entry.window = client;
    entry.server = server;
    std::memcpy(entry.trid, trid, 8);
    std::memcpy(entry.subject, subject, 32);
    entry.packet.assign(packet, packet + length);
    // Guards the change against ReSubscribe, which walks the list on a receive thread.
    std::lock_guard<std::mutex> lock(sbLock_);
    liveSbLow_.insert(static_cast<uint16_t>(entry.id & 0xFFFF));
    subscriptions_.push_back(std::move(entry));
    return subscriptions_.back().id;
}

// Window 0 stands for any window. No lock is taken, which holds only as long as the list is
// changed on the calling main thread alone; receive threads must not call this.
bool CServerMgr::FindSb(ComWnd client, const char* trid, const char* subject) const
{
    for (const SbEntry& e : subscriptions_)
        if ((client == 0 || e.window == client) && std::strncmp(e.trid, trid, 8) == 0 &&
            std::strncmp(e.subject, subject, 32) == 0)
            return true;
    return false;
}

int CServerMgr::DelSb(ComWnd client, const char* trid, const char* subject)
{
    std::lock_guard<std::mutex> lock(sbLock_);
    for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
        if (it->window == client && std::strncmp(it->trid, trid, 8) == 0 &&
            std::strncmp(it->subject, subject, 32) == 0) {
            // Copied because the entry is gone after the erase.
            const int id = it->id;
            liveSbLow_.erase(static_cast<uint16_t>(id & 0xFFFF));
            subscriptions_.erase(it);
            return id;
        }
    }
    return -1;
}

int CServerMgr::Subscribe(ComWnd client, WirePacket& packet, const uint8_t* raw, int rawLen, const ComAnswer& answer)
{
    // Listed before the packet is sent, so the first push already finds its subscriber in OnGetPb.
    const int id = AddSb(packet.trid, packet.server, client, packet.subject, raw, rawLen);
    if (answer)
        answer(id);
    if (id > 0) {
        packet.next = 'Y';
        SendToServer(packet);
    }
    return id;
}

int CServerMgr::CancelSb(ComWnd client, WirePacket& packet, const ComAnswer& answer)
{
    // Removed before the search below, or the window's own entry would count as a remaining
    // holder. If two windows hold the same subscription, the first cancel sends nothing and the
    // second one goes to the server.
    const int id = DelSb(client, packet.trid, packet.subject);
    if (answer)
        answer(id);
    // The server stops the data only when nobody still wants it.
    if (!FindSb(0, packet.trid, packet.subject))
        SendToServer(packet);
    return id;
}

int CServerMgr::ReSubscribe(int server)
{
    int count = 0;
    // Held across all the sends, so subscribing and cancelling on the main thread wait until the
    // whole list has been gone through.
    std::lock_guard<std::mutex> lock(sbLock_);
    for (const SbEntry& e : subscriptions_) {
        if (e.server != server)
            continue;
        WirePacket packet;
        if (PacketInit(e.packet.data(), e.packet.size(), packet) < 0)
            continue;
        packet.next = 'Y';
        SendToServer(packet);
        // Counts the packets handed to SendToServer, whether or not the send worked.
        ++count;
    }
    return count;
}

int64_t CServerMgr::SendToClientPB(const char* trid, const char* subject, const uint8_t* packet, int length)
{
    if (length < 0 || length > kPbSlotSize) {
        WriteLog("CServerMgr::SendToClientPB: PB Data Too Long!! [%.*s][%.*s] length[%d]\n", 8, trid, 32, subject,
                 length);
        return -1;
    }
    // One lock covers taking the number and writing the ring, so pushes from several receive
    // threads are written in number order.
    std::lock_guard<std::mutex> lock(pbLock_);
    const int64_t push = ++pushCounter_;
    // The slot repeats every 1024 pushes: push 1025 overwrites what push 1 left in slot 1.
    const int slot = PbSlotOf(push);
    std::memcpy(pbSlots_[static_cast<size_t>(slot)].trid, trid, 8);
    std::memcpy(pbSlots_[static_cast<size_t>(slot)].subject, subject, 32);
    const ShMemView view = mainWnd_->OpenMapping(0);
    if (!pushRing_.Write(view.data, view.size, static_cast<uint64_t>(push), packet, length)) {
        WriteLog("CServerMgr::SendToClientPB: Shared Memory Write Error !! --;");
        return -1;
    }
    return push;
}

void CServerMgr::ProcPB(CServerSocket& socket, WirePacket& packet)
{
    const std::vector<uint8_t> bytes = BuildPacket(packet);
    const int64_t push = bytes.empty() ? -1
                                       : SendToClientPB(packet.trid, packet.subject, bytes.data(),
                                                        static_cast<int>(bytes.size()));
    if (push <= 0) {
        WriteLog("CServerSocket::ProcPB[%d]: Insert PB Data Error!! [%.*s][%.*s]\n", socket.server_no.load(), 8,
                 packet.trid, 32, packet.subject);
        return;
    }
    // Carries TrID and subject, so OnGetPb can match subscribers without reading the packet back
    // from the ring.
    PbNotice notice;
    notice.push = push;
    notice.length = static_cast<int32_t>(bytes.size());
    std::memcpy(notice.trid, packet.trid, 8);
    std::memcpy(notice.subject, packet.subject, 32);
    mainWnd_->PostPbData(notice);
}

void CServerMgr::OnGetPb(const PbNotice& notice)
{
    // One message per matching subscription, each with its own id. Push 65538 for id 7 gives
    // wParam 0x20007: the low 16 bits of the push above those of the id.
    for (const SbEntry& e : subscriptions_)
        if (std::strncmp(e.trid, notice.trid, 8) == 0 && std::strncmp(e.subject, notice.subject, 32) == 0)
            SendToClientMessage(e.window, WM_PB_DATA, PbWParam(notice.push, e.id), notice.length);
}

void CServerMgr::HandOverStatus(int server, int status, CWakeSignal& abort)
{
    // Shared, so that the object can outlive this call when abort ends the wait before the main
    // thread is done with it.
    auto handOver = std::make_shared<CStatusHandOver>();
    mainWnd_->PostServerStatus(server, status, handOver);
    handOver->Wait(abort);
}

size_t CServerMgr::pending_count() const
{
    std::lock_guard<std::mutex> lock(pendingLock_);
    return pending_.size();
}

size_t CServerMgr::subscription_count() const
{
    std::lock_guard<std::mutex> lock(sbLock_);
    return subscriptions_.size();
}

PbSlot CServerMgr::pb_slot(int slot) const
{
    std::lock_guard<std::mutex> lock(pbLock_);
    // Returned as a copy, since a receive thread may overwrite the slot as soon as the lock is
    // released. Numbers outside the table wrap: 1024 reads slot 0.
    return pbSlots_[static_cast<size_t>(slot) % kPbSlotCount];
}

}  // namespace hxcom
