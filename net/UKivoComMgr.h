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
#include <tuple>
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

protected:
    std::unique_ptr<kivo::TTRItem> FCopy;  // the item as it was sent
    bool FIsItem = false;
    bool FHasData = false;
    bool FTimedOut = false;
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
    bool GetRP(int iSerial, char* lpData, qsizetype BufSize, QString& sKeyData, int& iRecvState, QString& sRecvMsg);
    bool SendSb(kivo::TTRItem* TRItem);
    bool SendSbc(kivo::TTRItem* TRItem);
    bool AllSBC();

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
    // A new packet of the list handed to send; dropped again when it did not go.
    bool SendNew(TPacketItems* List, const std::function<bool(TPacketItem*)>& Send);
    void DropRepeatedSerial(TPacketItem* Fresh);
    bool FromComProcess() const;
    QString LibText(const char* data, qsizetype size) const;

    // While the library hands a request over, the window may already get its
    // reply (or the first push of a subscription): such notifications wait
    // until the serial or id is known.
    class SendScope;
    void Replay();
    int FSending = 0;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> FEarly;
    // A waiting reply is fetched when its notification comes, not when it is
    // replayed: the communication process writes the window's next reply over it
    // once the notification has been answered.
    struct EarlyReply {
        int Serial = 0;
        int Length = 0;
        int Result = -1;
        std::int32_t Server = 0;
        std::int32_t ClientUse = 0;
        std::int32_t State = -1;
        char TrId[HXRpTrIdSize] = {};
        char Key[HXKeySize] = {};
        char Msg[HXMsgSize] = {};
        QByteArray Data;
    };
    std::vector<EarlyReply> FEarlyReplies;
    void FetchEarly(int iSerial, int iRecvLen);
    void ForgetEarly(int iSerial);
    // GetRp of the library, or the reply fetched early for iSerial (taken).
    int FetchRp(int iSerial, int iRecvLen, std::int32_t* wServer, char* lpTrID, char* lpKeyData, char* lpData,
                std::int32_t* iClientUse, std::int32_t* iRecvState, char* lpRecvMsg);

    QTimer* FTimer;
    TPacketItems* FRqPackets;
    TPacketItems* FSbPackets;
    std::unique_ptr<MessageWindow> FWindow;
    int FMaxDelayTime = 20;
    int FLostPushes = 0;  // found here; the library counts its own
    void LosePush(int iPbSerial, int iSubId, const char* why);
};

}  // namespace kivo
