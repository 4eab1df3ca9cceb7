#include "net/UKivoComMgr.h"

#include "net/UKivoNumText.h"
#include "platform/win32/CodePage.h"

#include <QDebug>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace kivo {

QString ComRecvErrorMsg()
{
    return QStringLiteral("데이터 수신시 에러 입니다.");
}

QString ComTooLargeMsg()
{
    return QStringLiteral("데이터 크기가 너무 커서 에러가 발생했습니다.");
}

QString ComTimeOutMsg()
{
    return QStringLiteral("제한시간 내에 응답을 받지 못했습니다.");
}

namespace {

QString Trimmed(const QString& s)
{
    return TrimBlanks(s).toString();
}

// A length from a notification; out-of-range values read as too large.
int LengthParam(LPARAM l)
{
    if (l < 0)
        return -1;
    return l > INT_MAX ? INT_MAX : int(l);
}

// The TR code a reply names (8 bytes, no terminator) differs from the one sent.
bool OtherTrCode(const char (&trid)[HXRpTrIdSize], const QString& sent)
{
    const QByteArray got = QByteArray(trid, qsizetype(::strnlen(trid, sizeof trid))).trimmed();
    const QByteArray want = ToAnsi(sent).left(HXRpTrIdSize).trimmed();
    return !got.isEmpty() && !want.isEmpty() && got != want;
}

}  // namespace

// ------------------------------------------------------------------ packets

TPacketObject::TPacketObject(TCollection* collection)
    : TCollectionItem(collection)
{
    if (auto* list = qobject_cast<TPacketItems*>(collection))
        KivoComMgr = list->KivoComMgr;
}

TPacketObject::~TPacketObject()
{
    if (FCopy && KivoComMgr)
        KivoComMgr->KeepCopy(std::move(FCopy));
}

TPacketItem::TPacketItem(TCollection* collection)
    : TPacketObject(collection)
{
}

bool TPacketItem::SendRq(kivo::TTRItem* Item)
{
    FIsItem = true;
    TRItem = Item;
    TRID = Item->TRID;
    FCopy = KivoComMgr->TakeCopy();
    FCopy->Assign(Item);
    const int len = std::clamp(Item->SendLength, 0, int(Item->SendData.size()));
    // Handlers run while the library sends; they may end this request or its manager.
    QPointer<TPacketItem> self(this);
    const int serial = KivoComMgr->HXClient->SendRq(KivoComMgr->Handle(), Item->Server, Item->TRID, Item->Subject(),
                                                    Item->SendData.constData(), len, FToken);
    if (self)
        Serial = serial;
    return serial > 0;
}

bool TPacketItem::SendRq(int iServer, int iSendLength, int iClientUse1, int iClientUse2, const QString& sTRID,
                         const QString& sSubject, const char* lpData)
{
    FIsItem = false;
    TRID = sTRID;
    ClientUse1 = iClientUse1;
    ClientUse2 = iClientUse2;
    Subject = sSubject;
    QPointer<TPacketItem> self(this);
    const int serial = KivoComMgr->HXClient->SendRq(KivoComMgr->Handle(), iServer, sTRID, sSubject, lpData,
                                                    lpData ? iSendLength : 0, FToken);
    if (self)
        Serial = serial;
    return serial > 0;
}

bool TPacketItem::SendSb(kivo::TTRItem* Item)
{
    FIsItem = true;
    TRItem = Item;
    TRID = Item->TRID;
    Server = Item->Server;
    Subject = Item->Subject();  // what its pushes must carry
    const int len = std::clamp(Item->SendLength, 0, int(Item->SendData.size()));
    QPointer<TPacketItem> self(this);
    QPointer<kivo::TTRItem> item(Item);
    const int id = KivoComMgr->HXClient->SendSb(KivoComMgr->Handle(), Item->Server, Item->TRID, Item->Subject(),
                                                Item->SendData.constData(), len, 0);
    if (self)
        Serial = id;
    if (id <= 0)
        return false;
    if (item)
        item->OldGroupSb.append(item->Subject());
    return true;
}

bool TPacketItem::SendSbc()
{
    kivo::TTRItem* it = TRItem;
    if (!it)
        return false;
    const int len = std::clamp(it->SendLength, 0, int(it->SendData.size()));
    return KivoComMgr->HXClient->SendSbc(KivoComMgr->Handle(), it->Server, it->TRID, it->Subject(),
                                         it->SendData.constData(), len, 0) > 0;
}

bool TPacketItem::RecvRp(int iSerial, int iRecvLen)
{
    Subject.clear();
    RecvLen = iRecvLen;
    RecvState = -1;
    RecvMsg = ComRecvErrorMsg();
    TKivoComMgr* mgr = KivoComMgr;
    std::int32_t server = 0;
    std::int32_t clientUse = 0;
    std::int32_t state = -1;  // stays when the library writes none
    char trid[HXRpTrIdSize] = {};
    char key[HXKeySize] = {};
    char msg[HXMsgSize] = {};
    const bool fits = iRecvLen >= 0 && iRecvLen <= ComMaxRecvSize;

    if (FIsItem) {
        kivo::TTRItem* it = TRItem;
        if (!it)
            return false;
        it->SvcType = 4;
        it->SetRecvLength(fits ? iRecvLen : 0);
        if (FCopy)
            it->Assign(FCopy.get());
        it->SvcType = 4;
        it->SetSubject(QString());
        if (!fits) {
            qWarning("TKivoComMgr::GetRpData: reply %d of %d bytes refused", iSerial, iRecvLen);
            it->RecvState = -1;
            it->RecvMsg = iRecvLen > ComMaxRecvSize ? ComTooLargeMsg() : ComRecvErrorMsg();
        } else {
            it->RecvData.fill('\0');
            const int r = mgr->FetchRp(this, iSerial, iRecvLen, &server, trid, key, it->RecvData.data(),
                                       &clientUse, &state, msg);
            Server = server;
            Subject = Trimmed(FromAnsiZ(key, HXKeySize));
            it->SetSubject(Subject);
            it->RecvMsg = mgr->LibText(msg, HXMsgSize);
            if (r < 0 || OtherTrCode(trid, TRID)) {
                // Not this request's reply: nothing of it is handed over.
                qWarning("TKivoComMgr::GetRpData: reply %d could not be read for %s", iSerial,
                         qUtf8Printable(TRID));
                state = -1;
                it->RecvData.fill('\0');
                if (it->RecvMsg.isEmpty())
                    it->RecvMsg = ComRecvErrorMsg();
            }
            it->RecvState = state;
        }
        RecvState = it->RecvState;
        RecvMsg = it->RecvMsg;
        it->MakeRecvData();
        return true;
    }

    if (!fits) {
        qWarning("TKivoComMgr::GetRpData: raw reply %d of %d bytes refused", iSerial, iRecvLen);
        return false;
    }
    RecvData = QByteArray(iRecvLen, '\0');
    const int r =
        mgr->FetchRp(this, iSerial, iRecvLen, &server, trid, key, RecvData.data(), &clientUse, &state, msg);
    Server = server;
    Subject = Trimmed(FromAnsiZ(key, HXKeySize));
    RecvMsg = Trimmed(FromAnsiZ(msg, HXMsgSize));
    if (r < 0 || OtherTrCode(trid, TRID)) {
        qWarning("TKivoComMgr::GetRpData: raw reply %d could not be read for %s", iSerial, qUtf8Printable(TRID));
        RecvData.clear();
        RecvState = -1;
        if (RecvMsg.isEmpty())
            RecvMsg = ComRecvErrorMsg();
        return false;
    }
    // The notification's length counts the packet's head as well; the reply is
    // its body, so that a length read from the body cannot reach the zero fill.
    if (r < iRecvLen) {
        RecvData.truncate(r);
        RecvLen = r;
    }
    RecvState = state;
    FHasData = true;
    return true;
}

bool TPacketItem::RecvPb(int iSerial, int iPBSerial, int iRecvLen)
{
    kivo::TTRItem* it = TRItem;
    TKivoComMgr* mgr = KivoComMgr;
    if (!it || !mgr->HXClient->HasGetPb())
        return false;
    it->SvcType = 5;
    it->SetRecvLength(iRecvLen);
    it->RecvData.fill('\0');
    std::int32_t server = 0;
    std::int32_t clientUse = 0;
    char trid[HXPbTrIdSize] = {};
    char subject[HXKeySize] = {};
    if (mgr->HXClient->RecvPb(mgr->Handle(), iPBSerial, iRecvLen, &server, trid, subject, it->RecvData.data(),
                              &clientUse) < 0) {
        // The push memory holds no push of ours (overwritten meanwhile, or not ours);
        // the library counts and notes it.
        it->RecvData.fill('\0');
        return false;
    }
    // Only the subscription's own instrument goes into its item.
    const QByteArray gotTrid = QByteArray(trid, qsizetype(::strnlen(trid, sizeof trid))).trimmed();
    const QByteArray gotSubject = QByteArray(subject, qsizetype(::strnlen(subject, sizeof subject))).trimmed();
    if (gotTrid != ToAnsi(TRID).left(8).trimmed() || gotSubject != ToAnsi(Subject).left(32).trimmed()) {
        it->RecvData.fill('\0');
        mgr->LosePush(iPBSerial, iSerial, "another subscription's data");
        return false;
    }
    it->Serial = iSerial;
    // A push that arrived is a success, whatever the one before it was.
    RecvState = 0;
    RecvMsg.clear();
    it->RecvState = 0;
    it->RecvMsg.clear();
    QPointer<kivo::TTRItem> guard(it);
    it->MakeRecvData();
    if (guard)
        guard->ClientUse = clientUse;
    return true;
}

bool TPacketItem::GetRp(char* lpData, qsizetype BufSize, QString& sSubject, int& iRecvState, QString& sRecvMsg)
{
    iRecvState = RecvState;
    sRecvMsg = RecvMsg;
    sSubject = Subject;
    if (!FHasData)
        return false;
    if (RecvLen > RecvData.size() || !lpData || qsizetype(RecvLen) > BufSize) {
        qWarning("TKivoComMgr::GetRP: reply %d of %d bytes does not fit a buffer of %lld", Serial, RecvLen,
                 qlonglong(BufSize));
        return false;
    }
    if (RecvLen > 0)
        std::memcpy(lpData, RecvData.constData(), size_t(RecvLen));
    return true;
}

void TPacketItem::TimeOut()
{
    Fail(ComTimeOutMsg());
}

void TPacketItem::Fail(const QString& Msg)
{
    FTimedOut = true;
    RecvState = -1;
    RecvMsg = Msg;
    RecvData.clear();
    if (!FIsItem)
        return;
    kivo::TTRItem* it = TRItem;
    if (!it)
        return;
    it->SvcType = 4;
    it->SetRecvLength(0);
    if (FCopy)
        it->Assign(FCopy.get());
    it->SvcType = 4;
    it->SetSubject(QString());
    it->RecvState = -1;
    it->RecvMsg = Msg;
    it->MakeRecvData();
}

TPacketItems::TPacketItems(TKivoComMgr* AOwner)
    : TCollection(AOwner)
    , KivoComMgr(AOwner)
{
}

TPacketItem* TPacketItems::Add()
{
    return new TPacketItem(this);
}

TPacketItem* TPacketItems::Find(int iSerial) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Serial == iSerial)
            return Items(i);
    return nullptr;
}

TPacketItem* TPacketItems::FindSb(int iSubId) const
{
    for (int i = 0; i < Count(); ++i)
        if ((Items(i)->Serial & 0xFFFF) == (iSubId & 0xFFFF))
            return Items(i);
    return nullptr;
}

TPacketItem* TPacketItems::FindEx(int iServer, const QString& sTRID, const QString& sSubject) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const kivo::TTRItem* it = Items(i)->TRItem;
        if (it && it->Server == iServer && it->TRID == sTRID && it->Subject() == sSubject)
            return Items(i);
    }
    return nullptr;
}

// ------------------------------------------------------------------ manager

class TKivoComMgr::SendScope {
public:
    explicit SendScope(TKivoComMgr* mgr)
        : mgr_(mgr)
    {
        ++mgr_->FSending;
    }
    ~SendScope()
    {
        if (mgr_ && --mgr_->FSending == 0)
            mgr_->Replay();
    }

private:
    QPointer<TKivoComMgr> mgr_;
};

class TKivoComMgr::HandlerScope {
public:
    HandlerScope(TKivoComMgr* mgr, TPacketItem* p, int serial)
        : mgr_(mgr)
        , p_(p)
    {
        p->FInHandler = true;
        mgr->FHandlers.push_back({p, serial});
    }
    ~HandlerScope()
    {
        if (p_)
            p_->FInHandler = false;
        if (mgr_ && !mgr_->FHandlers.empty())
            mgr_->FHandlers.pop_back();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    QPointer<TKivoComMgr> mgr_;
    QPointer<TPacketItem> p_;
};

std::unique_ptr<kivo::TTRItem> TKivoComMgr::TakeCopy()
{
    if (FSpareCopies.empty())
        return std::make_unique<kivo::TTRItem>();
    std::unique_ptr<kivo::TTRItem> copy = std::move(FSpareCopies.back());
    FSpareCopies.pop_back();
    return copy;
}

void TKivoComMgr::KeepCopy(std::unique_ptr<kivo::TTRItem> copy)
{
    constexpr size_t kMaxSpareCopies = 8;
    if (FSpareCopies.size() < kMaxSpareCopies)
        FSpareCopies.push_back(std::move(copy));
}

void TKivoComMgr::Replay()
{
    if (FEarly.empty())
        return;
    std::vector<TEarlyNotice> batch;
    batch.reserve(FEarly.size());
    for (TEarlyNotice& n : FEarly) {
        if (n.Msg == WM_RP_DATA && !n.Claimed) {
            // No request of ours came back with its serial: another one's, or one that has ended.
            qWarning("TKivoComMgr::GetRpData: reply %d, read while a request was sent, belongs to none waiting",
                     int(std::int32_t(n.WParam)));
            continue;
        }
        batch.push_back(std::move(n));
    }
    FEarly.clear();
    if (batch.empty())
        return;
    // After the current call, in their order, as the notifications came.
    QMetaObject::invokeMethod(
        this, [this, batch = std::move(batch)] { RunReplay(batch); }, Qt::QueuedConnection);
}

void TKivoComMgr::RunReplay(const std::vector<TEarlyNotice>& Batch)
{
    QPointer<TKivoComMgr> self(this);
    for (const TEarlyNotice& n : Batch) {
        if (!self || FDestroying)
            return;
        try {
            if (n.Msg == WM_PB_DATA) {
                GetPbData(int(n.WParam & 0xFFFF), int((n.WParam >> 16) & 0xFFFF), int(n.LParam));
                continue;
            }
            TPacketItem* p = n.Owner;
            // Stopped or ended meanwhile, or given another reply: nothing to hand over.
            if (p && p->FEarlyReply == n.Reply)
                HandOver(p, n.Reply->Serial, n.Reply->Length);
        } catch (...) {
            qWarning("TKivoComMgr::WndProc: a replayed message failed");
        }
    }
}

TKivoComMgr::TKivoComMgr(QObject* AOwner)
    : TKivoComponent(AOwner)
    , HXClient(new TKivoHXClient(this))
    , FTimer(new QTimer(this))
    , FRqPackets(new TPacketItems(this))
    , FSbPackets(new TPacketItems(this))
{
    FAutoActive = true;
    FTimer->setInterval(1000);
    FTimer->setSingleShot(false);
    connect(FTimer, &QTimer::timeout, this, [this] { RqTimerTick(); });
    HXClient->SetPath(GetPath());
}

TKivoComMgr::~TKivoComMgr()
{
    // A notification served while the library is told of the end finds nobody.
    FDestroying = true;
    Close();
    FTimer->stop();
    delete FRqPackets;
    FRqPackets = nullptr;
    delete FSbPackets;
    FSbPackets = nullptr;
    HXClient->UnInitialize();
    FWindow.reset();
}

void TKivoComMgr::AutoStart()
{
    TKivoComponent::AutoStart();
    Initialize();
    Start();
}

void TKivoComMgr::HandleNeeded()
{
    if (FWindow)
        return;
    FWindow = std::make_unique<MessageWindow>(
        QStringLiteral("TPUtilWindow"), QString(),
        [this](MessageWindow&, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            try {
                return WndProc(msg, w, l);
            } catch (...) {
                qWarning("TKivoComMgr::WndProc: message %u failed", msg);
                return 0;
            }
        },
        MessageWindow::Hidden);
}

HWND TKivoComMgr::Handle()
{
    HandleNeeded();
    return FWindow->handle();
}

void TKivoComMgr::Initialize()
{
    if (Initialized)
        return;
    HXClient->Initialize();
    Initialized = true;
}

// Handlers of other windows run while the library waits for the communication
// process; one may delete this manager, and nothing is written to it then.
bool TKivoComMgr::ServerStart()
{
    if (ServerActive)
        return true;
    QPointer<TKivoComMgr> self(this);
    const bool started = HXClient->ServerStart(Handle());
    if (self)
        ServerActive = started;
    return started;
}

bool TKivoComMgr::ServerClose()
{
    QPointer<TKivoComMgr> self(this);
    HXClient->ServerClose(Handle());
    if (self)
        ServerActive = false;
    return true;
}

bool TKivoComMgr::Start()
{
    if (Active)
        return true;
    QPointer<TKivoComMgr> self(this);
    const bool started = HXClient->Start(Handle());
    if (self)
        Active = started;
    return started;
}

bool TKivoComMgr::Close()
{
    if (!Active)
        return true;
    QPointer<TKivoComMgr> self(this);
    const bool closed = HXClient->Close(Handle());
    if (self)
        Active = false;  // a later Start connects again
    return closed;
}

int TKivoComMgr::Login(const QString& sGroupID, const QString& sUserID, const QString& sPassWd,
                       const QString& sPublicKey, const QString& sLoginType)
{
    ServerActive = true;
    // A caller waits for the outcome only after a result of 0 or below.
    if (!HXClient->Active()) {
        qWarning("TKivoComMgr::Login: no client library");
        return ComLoginUnreachable;
    }
    if (FindWindow(QString::fromLatin1(ComWindowClass), QString()) == 0) {
        qWarning("TKivoComMgr::Login: no communication process");
        return ComLoginUnreachable;
    }
    const int r = HXClient->Login(Handle(), sGroupID, sUserID, sPassWd, sPublicKey, sLoginType);
    if (r < 0) {
        qWarning("TKivoComMgr::Login: the library could not hand the login over (%d)", r);
        return ComLoginUnreachable;
    }
    return r;
}

int TKivoComMgr::Logout(int iServer)
{
    return HXClient->Logout(Handle(), iServer);
}

std::int32_t TKivoComMgr::NextToken()
{
    FNextToken = FNextToken == INT32_MAX ? 1 : FNextToken + 1;
    return FNextToken;
}

TPacketItem* TKivoComMgr::SendNew(TPacketItems* List, bool Request, const std::function<bool(TPacketItem*)>& Send,
                                  bool* sent)
{
    *sent = false;
    TPacketItem* p = List->Add();
    if (Request)
        p->FToken = NextToken();
    p->FSending = true;
    // While the library sends, handlers run: they may stop this request, time it
    // out, or delete the manager with its packets. Nothing is written to a packet
    // that has gone.
    QPointer<TKivoComMgr> self(this);
    QPointer<TPacketItem> guard(p);
    bool ok = false;
    {
        SendScope scope(this);
        try {
            ok = Send(p);
        } catch (...) {
            ok = false;
        }
        if (!self)
            return nullptr;
        if (guard) {
            guard->FSending = false;
            if (!ok)
                delete guard.data();
            else if (Request)
                ClaimEarly(guard);
        }
    }  // the notifications that came meanwhile are replayed
    *sent = ok;
    return self ? guard.data() : nullptr;
}

bool TKivoComMgr::SendRequest(const std::function<bool(TPacketItem*)>& Send)
{
    QPointer<TKivoComMgr> self(this);
    bool sent = false;
    TPacketItem* p = SendNew(FRqPackets, true, Send, &sent);
    if (!self)
        return false;  // ended with the manager: nothing will come
    if (!p)
        return sent;  // stopped while it was sent
    DropRepeatedSerial(p);
    if (!FTimer->isActive())
        FTimer->start(1000);
    return true;
}

bool TKivoComMgr::SendRq(kivo::TTRItem* TRItem)
{
    return TRItem && SendRequest([&](TPacketItem* p) { return p->SendRq(TRItem); });
}

bool TKivoComMgr::SendRq(int iServer, int iSendLength, int iClientUse1, int iClientUse2, const QString& sTRID,
                         const QString& sSubject, const char* lpData)
{
    return SendRequest([&](TPacketItem* p) {
        return p->SendRq(iServer, iSendLength, iClientUse1, iClientUse2, sTRID, sSubject, lpData);
    });
}

// A communication process never hands out a serial that is still waiting for
// its reply (nor does the client library, whose serials never repeat in a
// window); one given again comes from a new process, and the older request with
// it went to one that has ended. It no longer answers to that serial. Unless its
// reply came already (it is handed over as it waits, or waits for GetRP, which
// tells the two apart), it fails now (no reply can meet it any more): an item
// with state -1 and the receive-error message, after the current call; a raw
// request as a time-out is, with that message.
void TKivoComMgr::DropRepeatedSerial(TPacketItem* Fresh)
{
    if (!Fresh)
        return;
    for (int i = 0; i < FRqPackets->Count(); ++i) {
        TPacketItem* p = FRqPackets->Items(i);
        if (p == Fresh || p->Serial != Fresh->Serial)
            continue;
        // Answered, or ended already: failing it would throw away the reply it holds.
        if (p->Ended() || p->InHandler())
            continue;
        if (p->HasEarlyReply()) {
            p->Serial = 0;
            continue;
        }
        qWarning("TKivoComMgr::SendRq: serial %d given again; the earlier request (%s) is lost", Fresh->Serial,
                 qUtf8Printable(p->TRID));
        if (!p->IsItem()) {
            LoseRaw(p);
            continue;
        }
        p->Serial = 0;
        QPointer<TPacketItem> guard(p);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (!guard)
                    return;
                try {
                    guard->Fail(ComRecvErrorMsg());
                } catch (...) {
                    qWarning("TKivoComMgr::SendRq: a lost request failed");
                }
                delete guard.data();
            },
            Qt::QueuedConnection);
    }
}

// It keeps its serial, so that GetRP finds it without a handler (in the tick it
// waits, as a time-out does); no notice takes it, being ended.
void TKivoComMgr::LoseRaw(TPacketItem* p)
{
    const int serial = p->Serial;
    p->Fail(ComRecvErrorMsg());
    if (!OnRecvRpData)
        return;
    p->FTelling = true;  // the timer leaves it to this call
    QPointer<TPacketItem> guard(p);
    QMetaObject::invokeMethod(
        this,
        [this, guard, serial] {
            if (!guard || FDestroying)
                return;
            QPointer<TKivoComMgr> self(this);
            TPacketItem* lost = guard;
            lost->FTelling = false;
            if (OnRecvRpData) {
                const TKivoRecvRpDataEvent handler = OnRecvRpData;
                try {
                    const HandlerScope told(this, lost, serial);
                    handler(lost->Server, serial, 0, lost->ClientUse1, lost->ClientUse2, lost->TRID);
                } catch (...) {
                    qWarning("TKivoComMgr::SendRq: a lost request's handler failed");
                }
            }
            if (self)
                delete guard.data();
        },
        Qt::QueuedConnection);
}

TPacketItem* TKivoComMgr::RawToFetch(int iSerial) const
{
    for (auto it = FHandlers.rbegin(); it != FHandlers.rend(); ++it)
        if (it->Packet && it->Serial == iSerial && !it->Packet->IsItem())
            return it->Packet;
    const TPacketItem* waiting = nullptr;
    for (int i = 0; i < FRqPackets->Count(); ++i) {
        TPacketItem* p = FRqPackets->Items(i);
        if (p->IsItem() || p->Serial != iSerial)
            continue;
        if (p->Ended())
            return p;
        waiting = p;
    }
    // Taking it would end a request that its reply is still to reach (after a
    // restart, another request's serial may be asked for).
    if (waiting)
        qWarning("TKivoComMgr::GetRP: the reply of %d (%s) has not come; the request waits on", iSerial,
                 qUtf8Printable(waiting->TRID));
    return nullptr;
}

bool TKivoComMgr::GetRP(int iSerial, char* lpData, qsizetype BufSize, QString& sKeyData, int& iRecvState,
                        QString& sRecvMsg)
{
    TPacketItem* p = RawToFetch(iSerial);
    if (!p)
        return false;
    const bool ok = p->GetRp(lpData, BufSize, sKeyData, iRecvState, sRecvMsg);
    delete p;
    return ok;
}

bool TKivoComMgr::SendSb(kivo::TTRItem* TRItem)
{
    bool sent = false;
    if (!TRItem)
        return false;
    QPointer<TKivoComMgr> self(this);
    TPacketItem* p = SendNew(FSbPackets, false, [&](TPacketItem* q) { return q->SendSb(TRItem); }, &sent);
    if (self && p)
        DropRepeatedSb(p);
    return sent;
}

// A communication process never gives one id to two live subscriptions; an id
// given again comes from a new process (the client library gives ids of its own,
// never one held; a library that passes on the process's would not), and the
// older subscription with it was made with one that has ended: it would take the
// new one's pushes (and lose them as another instrument's). It takes none from
// now on and ends, told after the current call.
void TKivoComMgr::DropRepeatedSb(TPacketItem* Fresh)
{
    for (int i = 0; i < FSbPackets->Count(); ++i) {
        TPacketItem* p = FSbPackets->Items(i);
        if (p == Fresh || p->Serial <= 0 || (p->Serial & 0xFFFF) != (Fresh->Serial & 0xFFFF))
            continue;
        const int id = p->Serial;
        p->Serial = 0;
        qWarning("TKivoComMgr::SendSb: subscription id %d given again; the earlier subscription (%s) has ended", id,
                 qUtf8Printable(p->TRID));
        QPointer<TPacketItem> guard(p);
        QMetaObject::invokeMethod(
            this,
            [this, guard, id] {
                if (!guard || FDestroying)
                    return;
                try {
                    EndSubscription(guard, id);
                } catch (...) {
                    qWarning("TKivoComMgr::SendSb: an ended subscription failed");
                }
            },
            Qt::QueuedConnection);
    }
}

// Forgotten first: its handlers may make the subscription again.
void TKivoComMgr::EndSubscription(TPacketItem* p, int iSubId)
{
    QPointer<TKivoComMgr> self(this);
    QPointer<kivo::TTRItem> item = p->TRItem;
    const int server = p->Server;
    const int cu1 = p->ClientUse1;
    const int cu2 = p->ClientUse2;
    const QString trid = p->TRID;
    delete p;
    if (kivo::TTRItem* it = item) {
        it->SvcType = 5;
        it->SetRecvLength(0);
        it->RecvState = -1;
        it->RecvMsg = ComRecvErrorMsg();
        it->MakeRecvData();
    }
    if (self && OnRecvPbData) {
        const TKivoRecvPbDataEvent handler = OnRecvPbData;
        handler(server, iSubId, 0, cu1, cu2, trid);
    }
}

bool TKivoComMgr::HoldsSubscription(const kivo::TTRItem* Item) const
{
    for (int i = 0; Item && i < FSbPackets->Count(); ++i)
        if (FSbPackets->Items(i)->TRItem == Item)
            return true;
    return false;
}

bool TKivoComMgr::SendSbc(kivo::TTRItem* TRItem)
{
    if (!TRItem)
        return false;
    TPacketItem* p = FSbPackets->FindEx(TRItem->Server, TRItem->TRID, TRItem->Subject());
    if (!p)
        return false;
    QPointer<TPacketItem> guard(p);
    bool ok = false;
    try {
        ok = p->SendSbc();
    } catch (...) {
        ok = false;
    }
    delete guard.data();
    return ok;
}

bool TKivoComMgr::AllSBC()
{
    FSbPackets->Clear();
    return true;
}

void TKivoComMgr::RqDelete(int)
{
    if (FRqPackets->Count() > 0)
        delete FRqPackets->Items(0);
}

void TKivoComMgr::RqStopProc()
{
    FRqPackets->Clear();
}

void TKivoComMgr::SbStopProc()
{
    FSbPackets->Clear();
}

bool TKivoComMgr::GetPB(int, char*)
{
    return false;
}

void TKivoComMgr::RqTimerTick()
{
    FTimer->stop();
    QPointer<TKivoComMgr> self(this);
    // Handlers may send, fetch or drop packets meanwhile; every packet of this
    // tick is visited once while it still exists.
    std::vector<QPointer<TPacketItem>> packets;
    packets.reserve(size_t(FRqPackets->Count()));
    for (int i = 0; i < FRqPackets->Count(); ++i)
        packets.emplace_back(FRqPackets->Items(i));
    for (QPointer<TPacketItem>& guard : packets) {
        if (!self)
            return;
        TPacketItem* p = guard;
        if (!p)
            continue;
        try {
            ++p->DelayCount;
            // Being sent (it ends at the first tick after its send), answered and
            // waiting to be handed over, or being handed over: not timed out.
            if (p->Sending() || p->HasEarlyReply() || p->InHandler() || p->FTelling)
                continue;
            if (p->TimedOut()) {
                delete p;  // the extra tick of an unfetched raw request
                continue;
            }
            if (p->DelayCount < FMaxDelayTime)
                continue;
            if (p->Answered() && OnRecvRpData) {
                // Its reply (or that it could not be read) was told already; one request, one outcome.
                qWarning("TKivoComMgr::RqTimerTick: raw reply %d (%s) was not fetched", p->Serial,
                         qUtf8Printable(p->TRID));
                delete p;
                continue;
            }
            const int serial = p->Serial;
            qWarning("TKivoComMgr::RqTimerTick: request %d (%s) timed out", serial, qUtf8Printable(p->TRID));
            if (p->IsItem()) {
                p->TimeOut();
                delete guard.data();
                continue;
            }
            p->TimeOut();
            if (OnRecvRpData) {
                const TKivoRecvRpDataEvent handler = OnRecvRpData;
                {
                    // GetRP(serial) in it reads this request, whatever else carries the serial.
                    const HandlerScope told(this, p, serial);
                    handler(p->Server, serial, 0, p->ClientUse1, p->ClientUse2, p->TRID);
                }
                if (self)
                    delete guard.data();
            }
            // Without a handler it waits one more tick for GetRP.
        } catch (...) {
            qWarning("TKivoComMgr::RqTimerTick: a time-out failed");
        }
    }
    if (self && FRqPackets->Count() > 0)
        FTimer->start(1000);
}

bool TKivoComMgr::FromComProcess() const
{
    const MessageSender sender = GetMessageSender();
    const HWND com = FindWindow(QString::fromLatin1(ComWindowClass), QString());
    const pid_t pid = com ? GetWindowProcessId(com) : 0;
    return pid > 0 && sender.pid == pid;
}

QString TKivoComMgr::LibText(const char* data, qsizetype size) const
{
    const qsizetype n = qsizetype(::strnlen(data, size_t(size)));
    if (RecvMsgUTF)
        return QString::fromUtf8(data, n);
    return Trimmed(FromAnsi(data, n));
}

void TKivoComMgr::FetchEarly(int iSerial, int iRecvLen)
{
    TEarlyNotice n;
    n.Msg = WM_RP_DATA;
    n.WParam = WPARAM(std::uint32_t(iSerial));
    n.LParam = LPARAM(iRecvLen);
    auto e = std::make_shared<TEarlyReply>();
    e->Serial = iSerial;
    e->Length = iRecvLen;
    if (iRecvLen >= 0 && iRecvLen <= ComMaxRecvSize) {
        e->Data = QByteArray(iRecvLen, '\0');
        e->Result = HXClient->RecvRp(Handle(), iSerial, iRecvLen, &e->Server, e->TrId, e->Key, e->Data.data(),
                                     &e->ClientUse, &e->State, e->Msg);
    }
    if (e->Result >= 0) {
        // Read: the library gave back the client value of the request it belongs to.
        for (int i = 0; i < FRqPackets->Count() && !n.Owner; ++i) {
            TPacketItem* p = FRqPackets->Items(i);
            if (p->Sending() && p->FToken != 0 && p->FToken == e->ClientUse)
                n.Owner = p;
        }
        if (!n.Owner) {
            qWarning("TKivoComMgr::GetRpData: reply %d belongs to no request being sent; dropped", iSerial);
            return;
        }
    } else {
        if (iRecvLen == 0)
            return;  // a request that has ended, told that it failed
        // Not read (too large, or unreadable): the request being sent that gets
        // this serial takes its failure.
        for (int i = 0; i < FRqPackets->Count(); ++i)
            if (FRqPackets->Items(i)->Sending())
                n.Candidates.emplace_back(FRqPackets->Items(i));
    }
    n.Reply = std::move(e);
    FEarly.push_back(std::move(n));
}

void TKivoComMgr::ClaimEarly(TPacketItem* p)
{
    for (TEarlyNotice& n : FEarly) {
        if (n.Msg != WM_RP_DATA || n.Claimed || !n.Reply || n.Reply->Serial != p->Serial)
            continue;
        const bool mine = n.Owner == p ||
                          (!n.Owner && std::any_of(n.Candidates.begin(), n.Candidates.end(),
                                                   [&](const QPointer<TPacketItem>& c) { return c == p; }));
        if (!mine)
            continue;
        n.Claimed = true;
        n.Owner = p;
        p->FEarlyReply = n.Reply;
        return;
    }
}

int TKivoComMgr::FetchRp(TPacketItem* p, int iSerial, int iRecvLen, std::int32_t* wServer, char* lpTrID,
                         char* lpKeyData, char* lpData, std::int32_t* iClientUse, std::int32_t* iRecvState,
                         char* lpRecvMsg)
{
    const std::shared_ptr<TEarlyReply> e = std::move(p->FEarlyReply);
    p->FEarlyReply.reset();
    if (!e)
        return HXClient->RecvRp(Handle(), iSerial, iRecvLen, wServer, lpTrID, lpKeyData, lpData, iClientUse,
                                iRecvState, lpRecvMsg);
    // Kept by this packet only as its own: the serial it was sent with, the value it carries.
    if (e->Serial != iSerial || e->Length != iRecvLen || (e->Result >= 0 && e->ClientUse != p->FToken)) {
        qWarning("TKivoComMgr::GetRpData: the reply kept for %d is not its own", iSerial);
        return -1;
    }
    *wServer = e->Server;
    std::memcpy(lpTrID, e->TrId, sizeof e->TrId);
    std::memcpy(lpKeyData, e->Key, sizeof e->Key);
    if (e->Result >= 0)
        std::memcpy(lpData, e->Data.constData(), size_t(e->Length));
    *iClientUse = e->ClientUse;
    *iRecvState = e->State;
    std::memcpy(lpRecvMsg, e->Msg, sizeof e->Msg);
    return e->Result;
}

void TKivoComMgr::GetRpData(int iSerial, int iRecvLen)
{
    // A packet whose reply came already keeps its serial until it is handed
    // over or fetched; a notice with that serial then is of the request that a
    // new communication process gave the serial again.
    TPacketItem* p = nullptr;
    for (int i = 0; i < FRqPackets->Count() && !p && iSerial > 0; ++i) {
        TPacketItem* q = FRqPackets->Items(i);
        if (q->Serial == iSerial && !q->Sending() && !q->HasEarlyReply() && !q->InHandler() && !q->Ended())
            p = q;
    }
    if (!p) {
        if (iSerial > 0 && FSending > 0) {
            // Read now: once this notification is answered, the window's next reply is written over it.
            if (FEarly.size() < 1024)
                FetchEarly(iSerial, iRecvLen);
            else
                qWarning("TKivoComMgr::GetRpData: reply %d dropped: too many while requests were sent", iSerial);
        }
        return;  // timed out, stopped or fetched already
    }
    HandOver(p, iSerial, iRecvLen);
}

void TKivoComMgr::HandOver(TPacketItem* p, int iSerial, int iRecvLen)
{
    QPointer<TKivoComMgr> self(this);
    QPointer<TPacketItem> guard(p);
    const HandlerScope told(this, p, iSerial);
    p->RecvLen = iRecvLen;
    p->FAnswered = !p->IsItem();
    if (p->IsItem()) {
        // Out of the list first, so that nothing the item's handlers do
        // meets it again.
        p->Serial = 0;
        try {
            p->RecvRp(iSerial, iRecvLen);
        } catch (...) {
            qWarning("TKivoComMgr::GetRpData: reply %d failed", iSerial);
        }
        if (self)
            delete guard.data();
        return;
    }
    try {
        p->RecvRp(iSerial, iRecvLen);
    } catch (...) {
        qWarning("TKivoComMgr::GetRpData: reply %d failed", iSerial);
    }
    if (self && guard)
        guard->FEarlyReply.reset();  // not fetched when too large: it waits for nothing more
    if (self && guard && OnRecvRpData) {
        const TKivoRecvRpDataEvent handler = OnRecvRpData;
        handler(p->Server, iSerial, p->RecvLen, p->ClientUse1, p->ClientUse2, p->TRID);
    }
}

void TKivoComMgr::GetPbData(int iSubId, int iPbSerial, int iRecvLen)
{
    TPacketItem* p = FSbPackets->FindSb(iSubId);
    if (!p && iRecvLen == 0) {
        // The end of a subscription no longer held; not kept for a replay, where
        // a subscription being made now may have taken its id.
        qDebug("Not Found Key!!!");
        return;
    }
    if (!p && FSending > 0) {
        if (FEarly.size() >= 1024) {
            LosePush(iPbSerial, iSubId, "too many before the subscription was known");
            return;
        }
        TEarlyNotice n;
        n.Msg = WM_PB_DATA;
        n.WParam = WPARAM((std::uint32_t(iPbSerial & 0xFFFF) << 16) | std::uint32_t(iSubId & 0xFFFF));
        n.LParam = LPARAM(iRecvLen);
        FEarly.push_back(std::move(n));
        return;
    }
    if (!p) {
        qDebug("Not Found Key!!!");
        return;
    }
    if (iRecvLen == 0) {
        // No push is that short: the library's word that the subscription ended with its process.
        qWarning("TKivoComMgr::GetPbData: subscription %d (%s) ended with the communication process", iSubId,
                 qUtf8Printable(p->TRID));
        EndSubscription(p, iSubId);
        return;
    }
    QPointer<TKivoComMgr> self(this);
    QPointer<TPacketItem> guard(p);
    const int server = p->Server;
    const int cu1 = p->ClientUse1;
    const int cu2 = p->ClientUse2;
    const QString trid = p->TRID;
    bool ok = false;
    const bool fits = iRecvLen >= 0 && iRecvLen <= ComPbSlotSize && iRecvLen <= ComMaxRecvSize;
    if (!fits) {
        LosePush(iPbSerial, iSubId, "length out of range");
    } else {
        try {
            ok = p->RecvPb(iSubId, iPbSerial, iRecvLen);
        } catch (...) {
            qWarning("TKivoComMgr::GetPbData: push %d failed", iPbSerial);
        }
    }
    if (!ok && self && guard) {
        // A lost push is told as a failed reply is: state -1, no data.
        const QString msg = fits ? ComRecvErrorMsg() : ComTooLargeMsg();
        guard->RecvState = -1;
        guard->RecvMsg = msg;
        if (kivo::TTRItem* it = guard->TRItem) {
            it->RecvState = -1;
            it->RecvMsg = msg;
        }
    }
    if (self && OnRecvPbData) {
        const TKivoRecvPbDataEvent handler = OnRecvPbData;
        handler(server, iSubId, ok ? iRecvLen : 0, cu1, cu2, trid);
    }
}

void TKivoComMgr::LosePush(int iPbSerial, int iSubId, const char* why)
{
    ++FLostPushes;
    qWarning("TKivoComMgr::GetPbData: push %d of subscription %d lost: %s (%d lost here)", iPbSerial, iSubId, why,
             FLostPushes);
}

int TKivoComMgr::LostPushes()
{
    const int library = HandleAllocated() ? HXClient->PbLost(Handle()) : 0;
    return FLostPushes + (library > 0 ? library : 0);
}

LRESULT TKivoComMgr::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (FDestroying)
        return 0;
    switch (Msg) {
    case WM_RP_DATA:
        GetRpData(int(std::int32_t(wParam)), LengthParam(lParam));
        return 0;
    case WM_PB_DATA:
        GetPbData(int(wParam & 0xFFFF), int((wParam >> 16) & 0xFFFF), LengthParam(lParam));
        return 0;
    case WM_COM_STATUS: {
        if (!FromComProcess()) {
            qWarning("TKivoComMgr::WndProc: status from process %d refused", int(GetMessageSender().pid));
            return 0;
        }
        ReplyMessage(0);
        if (OnRecvStatus) {
            const TKivoRecvStatusEvent handler = OnRecvStatus;
            handler(int(std::int32_t(wParam)), int(std::int32_t(lParam)), QString());
        }
        return 0;
    }
    case WM_COPYDATA: {
        if (!FromComProcess()) {
            qWarning("TKivoComMgr::WndProc: status from process %d refused", int(GetMessageSender().pid));
            return 0;
        }
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const int code = cds ? int(std::int32_t(cds->dwData)) : 0;
        QString text;
        if (cds && cds->lpData && cds->cbData > 0)
            text = LibText(static_cast<const char*>(cds->lpData), qsizetype(cds->cbData));
        ReplyMessage(1);
        if (OnRecvStatus) {
            const TKivoRecvStatusEvent handler = OnRecvStatus;
            handler(int(std::int32_t(wParam)), code, text);
        }
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace kivo
