#pragma once
// The communication manager: a non-visual component with a hidden message
// window, through which a client program reaches the servers. Requests and
// subscriptions wait as packets until their notifications arrive at the window;
// the data is then fetched through the client library and handed to the
// transaction item (item requests) or announced for GetRP (raw requests).
//
// Notifications on the window: WM_RP_DATA (wParam serial, lParam length),
// WM_PB_DATA (wParam low word subscription id, high word push counter, lParam
// length), WM_COM_STATUS (wParam server, lParam state) and WM_COPYDATA
// (wParam server, code = state, data = text). Statuses are taken only from the
// communication process (the owner of the "QZCOM" window).
//
// Everything runs on the thread that owns the window. While the library sends a
// request (or subscribes, cancels, connects), notifications to this thread's
// windows are served, so a reply handler may run inside a send. It may send,
// stop (RqStopProc), delete its form outright or open a message box there: a
// request stopped or deleted meanwhile ends without an event, one whose time ran
// out meanwhile ends at the first timer tick after its send (unless its reply came
// meanwhile), and every request ends once: its reply, or one failure.

#include "net/UKivoComponent.h"
#include "net/UKivoHXClient.h"
#include "net/UKivoTRItem.h"
#include "platform/vcl/Collection.h"
#include "platform/win32/Messages.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kivo {

inline constexpr UINT WM_COM_STATUS = 3025;
inline constexpr UINT WM_RP_DATA = 3030;
inline constexpr UINT WM_PB_DATA = 3032;

// Largest reply the manager fetches.
inline constexpr int ComMaxRecvSize = 65540;
// Longest pushed record the push memory holds.
inline constexpr int ComPbSlotSize = 4096;
// Class of the communication process's main window.
inline constexpr char ComWindowClass[] = "QZCOM";
// Login result when the library or the communication process cannot be reached.
inline constexpr int ComLoginUnreachable = 1;

// The manager's fixed texts.
QString ComRecvErrorMsg();     // "데이터 수신시 에러 입니다."
QString ComTooLargeMsg();      // "데이터 크기가 너무 커서 에러가 발생했습니다."
QString ComTimeOutMsg();       // "제한시간 내에 응답을 받지 못했습니다."

using TKivoRecvStatusEvent = std::function<void(int iServer, int iStatus, const QString& sMsg)>;
using TKivoRecvRpDataEvent =
    std::function<void(int iServer, int iSerial, int iRecvLen, int iClientUse1, int iClientUse2, const QString& sTRID)>;
using TKivoRecvPbDataEvent = TKivoRecvRpDataEvent;

class TKivoComMgr;

// A reply read while its request was still being handed over, before its
// serial was known: the communication process writes the window's next reply
// over it once its notice has been answered. It is kept by the request it
// belongs to (the client value the library gives back is that request's own)
// and handed to it when the send has returned.
struct TEarlyReply {
    int Serial = 0;
    int Length = 0;
    int Result = -1;  // the library's answer; below 0: not read, or too large
    std::int32_t Server = 0;
    std::int32_t ClientUse = 0;
    std::int32_t State = -1;
    char TrId[HXRpTrIdSize] = {};
    char Key[HXKeySize] = {};
    char Msg[HXMsgSize] = {};
    QByteArray Data;
};

class TPacketObject : public TCollectionItem {
    Q_OBJECT
public:
    explicit TPacketObject(TCollection* collection = nullptr);
    ~TPacketObject() override;

    std::int32_t Server = 0;
    std::int32_t Serial = 0;
    std::int32_t RecvLen = 0;
    std::int32_t RecvState = 0;
    std::int32_t ClientUse1 = 0;
    std::int32_t ClientUse2 = 0;
    QString Subject;
    QString TRID;
    QString RecvMsg;
    std::int32_t DelayCount = 0;
    TKivoComMgr* KivoComMgr = nullptr;
    QPointer<TTRItem> TRItem;  // not owned
    QByteArray RecvData;

    // The packet serves an item (else it is a raw request).
    bool IsItem() const { return FIsItem; }
    // Its time ran out (it waits one more tick only for GetRP).
    bool TimedOut() const { return FTimedOut; }
    // Its send has not returned yet: no serial, nothing may be written to it then.
    bool Sending() const { return FSending; }
    // Its reply or failure is being handed over (the handler runs).
    bool InHandler() const { return FInHandler; }
    // Its reply came while it was being sent and waits to be handed over.
    bool HasEarlyReply() const { return FEarlyReply != nullptr; }
    // A raw request whose reply (or its failure) was handed over: it waits only for GetRP.
    bool Answered() const { return FAnswered; }
    // Its outcome is settled: answered, failed or timed out.
    bool Ended() const { return FAnswered || FTimedOut; }

protected:
    std::unique_ptr<kivo::TTRItem> FCopy;  // the item as it was sent
    bool FIsItem = false;
    bool FHasData = false;
    bool FTimedOut = false;
    // The client value given to the library with the request: a reply read
    // before the serial was known belongs to the request whose value it carries.
    std::int32_t FToken = 0;
    bool FSending = false;
    bool FInHandler = false;
    bool FAnswered = false;
    bool FTelling = false;  // a raw request lost with its process, to be told so
    std::shared_ptr<TEarlyReply> FEarlyReply;
    friend class TKivoComMgr;
};

class TPacketItem : public TPacketObject {
    Q_OBJECT
public:
    explicit TPacketItem(TCollection* collection = nullptr);

    bool SendRq(kivo::TTRItem* Item);
    bool SendRq(int iServer, int iSendLength, int iClientUse1, int iClientUse2, const QString& sTRID,
                const QString& sSubject, const char* lpData);
    bool SendSb(kivo::TTRItem* Item);
    bool SendSbc();
    bool RecvRp(int iSerial, int iRecvLen);
    bool RecvPb(int iSerial, int iPBSerial, int iRecvLen);
    // Copies the data (at most BufSize bytes; false when it does not fit).
    bool GetRp(char* lpData, qsizetype BufSize, QString& sSubject, int& iRecvState, QString& sRecvMsg);
    // An item request ends with state -1 and the time-out message.
    void TimeOut();
    // The same with another message (a raw request keeps it one more tick).
    void Fail(const QString& Msg);

    bool HasData() const { return FHasData; }
};

class TPacketItems : public TCollection {
    Q_OBJECT
public:
    explicit TPacketItems(TKivoComMgr* AOwner);

    TPacketItem* Add();
    TPacketItem* Items(int index) const { return static_cast<TPacketItem*>(Item(index)); }
    TPacketItem* Find(int iSerial) const;
    // Subscription ids travel in 16 bits.
    TPacketItem* FindSb(int iSubId) const;
    TPacketItem* FindEx(int iServer, const QString& sTRID, const QString& sSubject) const;

    TKivoComMgr* KivoComMgr;

protected:
    TCollectionItem* NewItem() override { return Add(); }
};

// A notification that came while a send of the manager ran, to be replayed
// once no send runs: a reply (with what was read of it and the packet it
// belongs to, once known) or a push.
struct TEarlyNotice {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    std::shared_ptr<TEarlyReply> Reply;             // WM_RP_DATA: what was read
    QPointer<TPacketItem> Owner;                    // the packet it belongs to
    std::vector<QPointer<TPacketItem>> Candidates;  // an unread reply: the packets then being sent
    bool Claimed = false;
};

class TKivoComMgr : public TKivoComponent {
    Q_OBJECT
    Q_PROPERTY(int MaxDelayTime READ MaxDelayTime WRITE SetMaxDelayTime)

public:
    explicit TKivoComMgr(QObject* AOwner = nullptr);
    ~TKivoComMgr() override;

    void AutoStart() override;

    void Initialize();
    bool ServerStart();
    bool ServerClose();
    bool Start();
    bool Close();
    int Login(const QString& sGroupID, const QString& sUserID, const QString& sPassWd, const QString& sPublicKey,
              const QString& sLoginType);
    int Logout(int iServer);

    bool SendRq(kivo::TTRItem* TRItem);
    bool SendRq(int iServer, int iSendLength, int iClientUse1, int iClientUse2, const QString& sTRID,
                const QString& sSubject, const char* lpData);
    // The raw reply of iSerial: its data into lpData (BufSize bytes there;
    // false when it does not fit or there is no data). The packet goes.
    // The client library gives each request of the window a serial of its own,
    // whatever communication process took it. Should two raw requests carry one
    // serial (a library that passes on the numbers of a restarted process):
    // called in a reply handler (or in a loop a handler runs), it reads the
    // request that handler was told of; elsewhere the one answered first. A
    // request still waiting for its reply is never taken.
    bool GetRP(int iSerial, char* lpData, qsizetype BufSize, QString& sKeyData, int& iRecvState, QString& sRecvMsg);
    bool SendSb(kivo::TTRItem* TRItem);
    bool SendSbc(kivo::TTRItem* TRItem);
    bool AllSBC();
    // A subscription of this item is held (made, and neither cancelled, forgotten nor ended).
    bool HoldsSubscription(const kivo::TTRItem* Item) const;

    void RqDelete(int iPacketIndex);
    void RqStopProc();
    void SbStopProc();
    bool GetPB(int iPacketIndex, char* lpData);

    TPacketItem* Find(int iSerial) const { return FRqPackets->Find(iSerial); }
    TPacketItem* FindEx(int iServer, const QString& sTRID, const QString& sSubject) const
    {
        return FRqPackets->FindEx(iServer, sTRID, sSubject);
    }
    int RqCount() const { return FRqPackets->Count(); }
    // Pushes of this manager's subscriptions that were announced and not handed
    // over (overwritten before they were read, not the subscription's, dropped
    // on the way); each is also noted in the log.
    int LostPushes();
    int SbCount() const { return FSbPackets->Count(); }
    bool TimerActive() const { return FTimer->isActive(); }

    bool HandleAllocated() const { return FWindow != nullptr; }
    void HandleNeeded();
    HWND Handle();

    int MaxDelayTime() const { return FMaxDelayTime; }
    void SetMaxDelayTime(int Value) { FMaxDelayTime = Value; }

    // One tick of the request timer.
    void RqTimerTick();

    bool RecvMsgUTF = false;
    bool ServerActive = false;
    bool Active = false;
    bool Initialized = false;
    TKivoHXClient* HXClient;
    TKivoRecvStatusEvent OnRecvStatus;
    TKivoRecvRpDataEvent OnRecvRpData;
    // Also raised for a push that could not be read, with length 0; the
    // subscription's packet and item then hold state -1 and the message.
    // A subscription that ended with the communication process that made it
    // (the library tells so; or its id is given to another one, by a library
    // that passes on the numbers of a restarted process) is told once the same
    // way, after its item's receive event with service 5, state -1 and the
    // receive-error message; it is then forgotten and may be made again.
    TKivoRecvPbDataEvent OnRecvPbData;

protected:
    virtual LRESULT WndProc(UINT Msg, WPARAM wParam, LPARAM lParam);

private:
    friend class TPacketObject;
    friend class TPacketItem;
    // Copies of items as they were sent, kept for the next requests: a copy
    // of the same transaction is then filled in place rather than built.
    std::unique_ptr<kivo::TTRItem> TakeCopy();
    void KeepCopy(std::unique_ptr<kivo::TTRItem> copy);
    std::vector<std::unique_ptr<kivo::TTRItem>> FSpareCopies;
    void GetRpData(int iSerial, int iRecvLen);
    void GetPbData(int iSubId, int iPbSerial, int iRecvLen);
    // Hands a reply (or its failure) to the packet that waits for it.
    void HandOver(TPacketItem* p, int iSerial, int iRecvLen);
    // A new packet of the list handed to send: the packet when it waits for its
    // reply, else null (*sent: the library took it; the packet may have been
    // stopped meanwhile). Null with *sent false when it did not go.
    TPacketItem* SendNew(TPacketItems* List, bool Request, const std::function<bool(TPacketItem*)>& Send,
                         bool* sent);
    bool SendRequest(const std::function<bool(TPacketItem*)>& Send);
    void DropRepeatedSerial(TPacketItem* Fresh);
    // A raw request of an ended process fails; its handler hears of it once, after the current call.
    void LoseRaw(TPacketItem* p);
    void DropRepeatedSb(TPacketItem* Fresh);
    void EndSubscription(TPacketItem* p, int iSubId);
    // The ended raw request GetRP(iSerial) reads, or null.
    TPacketItem* RawToFetch(int iSerial) const;
    std::int32_t NextToken();
    bool FromComProcess() const;
    QString LibText(const char* data, qsizetype size) const;

    // While the library hands a request over, the window may already get its
    // reply (or the first push of a subscription): such notifications wait
    // until the serial or id is known, then are replayed in their order.
    class SendScope;
    // Marks a packet as being handed over while the scope lasts (also when a handler throws).
    class HandlerScope;
    // The packets whose handlers run, innermost last, with the serial each was told.
    struct TTold {
        QPointer<TPacketItem> Packet;
        int Serial = 0;
    };
    std::vector<TTold> FHandlers;
    void Replay();
    void RunReplay(const std::vector<TEarlyNotice>& Batch);
    int FSending = 0;
    std::vector<TEarlyNotice> FEarly;
    // A waiting reply is read when its notification comes, not when it is
    // replayed: the communication process writes the window's next reply over it
    // once the notification has been answered.
    void FetchEarly(int iSerial, int iRecvLen);
    // A packet whose send has returned takes the reply read for it meanwhile.
    void ClaimEarly(TPacketItem* p);
    // GetRp of the library, or the packet's early reply for iSerial (taken).
    int FetchRp(TPacketItem* p, int iSerial, int iRecvLen, std::int32_t* wServer, char* lpTrID, char* lpKeyData,
                char* lpData, std::int32_t* iClientUse, std::int32_t* iRecvState, char* lpRecvMsg);
    std::int32_t FNextToken = 0;
    bool FDestroying = false;

    QTimer* FTimer;
    TPacketItems* FRqPackets;
    TPacketItems* FSbPackets;
    std::unique_ptr<MessageWindow> FWindow;
    int FMaxDelayTime = 20;
    int FLostPushes = 0;  // found here; the library counts its own
    void LosePush(int iPbSerial, int iSubId, const char* why);
};

}  // namespace kivo
