#pragma once
// The transaction manager: the component through which a host screen works
// with transactions by name. It lists the definition files of TRPath, builds
// items, fills their inputs, sends them as requests and subscriptions through
// a communication manager, and raises OnRecvData for every reply or pushed
// record unpacked into one of its items.

#include "net/UKivoComMgr.h"
#include "net/UKivoComponent.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRParser.h"
#include "platform/vcl/Collection.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace kivo {

class TKivoTRMgr;

enum TRQSB { rsRQ, rsSB };

// Registry value (under the component's key) naming the definition folder.
inline constexpr char TRPathValueName[] = "PathTRMgr";

class TTRItemList : public TCollection {
    Q_OBJECT
public:
    explicit TTRItemList(TKivoTRMgr* AOwner);

    // A new item with the manager and its OnRecvData of this moment.
    TTRItem* Add();
    // Parses the map (name "A.B") and builds an item of it; nil when no such map.
    TTRItem* AddTRItem(const QString& TRName);
    TTRItem* Items(int index) const { return static_cast<TTRItem*>(Item(index)); }
    // Seq below 0: the first item of that TRID; else the item at index Seq.
    TTRItem* FindTRItem(const QString& TRID, int Seq) const;
    TTRItem* FindTRItem(const QString& TRID, const QString& Subject) const;

    TKivoTRMgr* TRMgr;

protected:
    TCollectionItem* NewItem() override { return Add(); }
};

class TKivoTRMgr : public TKivoComponent, public TTRItemManager {
    Q_OBJECT
    Q_PROPERTY(QString TRPath READ TRPath WRITE SetTRPath)
    Q_PROPERTY(QString Setup MEMBER Setup)
    Q_PROPERTY(QStringList TotRQList READ TotRQList WRITE SetTotRQList)
    Q_PROPERTY(QStringList TotSBList READ TotSBList WRITE SetTotSBList)
    Q_PROPERTY(QObject* RQList READ RQListObject WRITE SetRQListObject)
    Q_PROPERTY(QObject* SBList READ SBListObject WRITE SetSBListObject)
    Q_PROPERTY(QObject* ComMgr READ ComMgrObject WRITE SetComMgrObject)
    Q_PROPERTY(bool UseTrim READ UseTrim WRITE SetUseTrim)

public:
    explicit TKivoTRMgr(QObject* AOwner = nullptr);
    ~TKivoTRMgr() override;

    void AutoStart() override;
    void AutoClose() override;

    // Folder of the definition files; when empty, read from the registry value
    // PathTRMgr (the executable's folder when that is missing, written back).
    QString TRPath();
    void SetTRPath(const QString& Value);

    // Lists and items.
    void LoadTRList();
    void ResetTRList();
    void Clear();
    TTRItem* ADDRQ(const QString& TRName);
    TTRItem* ADDSB(const QString& TRName);
    void DELRQ(const QString& TRName);
    void DELSB(const QString& TRName);
    TTRItem* FindRQ(const QString& TRID) const;
    TTRItem* FindSB(const QString& TRID) const;

    // Inputs. SetInData: true when the item has an input field of that name.
    bool SetInData(TRQSB RqSb, const QString& TRID, const QString& FieldName, const QString& Value, int Seq);
    bool SetInArray(TRQSB RqSb, const QString& TRID, const QString& FieldName, const QString& Value, int Pos,
                    int Seq);

    // Requests.
    bool RqPacket(int Seq);
    bool RqPacket(const QString& TRID, int ClientUse);
    bool RqPacket(const QString& TRID, const QStringList& Values, int ClientUse);
    bool RqPacket(const TTRItem* Item);

    // Subscriptions.
    bool SbPacket(int Seq);
    bool SbPacket(const QString& TRID, const QString& Subject);
    bool SbPacket(const QString& TRID, const QStringList& Values);
    bool SbcPacket(int Seq);
    bool SbcPacket(const QString& TRID, const QString& Subject);
    void SbcAll();

    // The handler installed in the items this manager sends.
    void SetRecvData(QObject* Sender, TTRItem* Item, const QString& TrID, int SvcType, int ClientUse,
                     int RecvState, const QString& RecvMsg);

    // The local IPv4 address; empty when the host name does not resolve.
    QString MyIP();

    TKivoComMgr* ComMgr() const { return FComMgr; }
    void SetComMgr(TKivoComMgr* Value) { FComMgr = Value; }
    void SetTargetWindow(QObject* Value) { FTargetWindow = Value; }
    void SetTargetComponent(QObject* Value) { FTargetCompoent = Value; }
    void SetUseTrim(bool Value) { FUseTrim = Value; }

    const QStringList& TotRQList() const { return FTotRQList; }
    const QStringList& TotSBList() const { return FTotSBList; }
    void SetTotRQList(const QStringList& Value) { FTotRQList = Value; }
    void SetTotSBList(const QStringList& Value) { FTotSBList = Value; }
    TTRItemList* RQList() const { return FRQList; }
    TTRItemList* SBList() const { return FSBList; }
    void SetRQList(const TTRItemList* Value) { FRQList->Assign(Value); }
    void SetSBList(const TTRItemList* Value) { FSBList->Assign(Value); }
    // The property forms: the lists are owned, so writing copies; ComMgr is a
    // reference (another object than a communication manager is not taken).
    QObject* RQListObject() const { return FRQList; }
    void SetRQListObject(QObject* Value);
    QObject* SBListObject() const { return FSBList; }
    void SetSBListObject(QObject* Value);
    QObject* ComMgrObject() const { return FComMgr; }
    void SetComMgrObject(QObject* Value);
    // Copies of SBList items, one per live (transaction, subject) subscription.
    TTRItemList* SbUseList() const { return FSbUseList; }
    TTRParser* Parser() { return &FTRParser; }

    // TTRItemManager
    QObject* TargetWindow() const override { return FTargetWindow; }
    QObject* TargetCompoent() const override { return FTargetCompoent; }
    bool UseTrim() const override { return FUseTrim; }
    const TTRParser* TRParser() const override { return &FTRParser; }

    QString Setup;
    TOnRecvEvent OnRecvData;

private:
    TTRItem* AddItem(const QString& TRName, const QString& Ext, TTRItemList* List);
    bool SendItem(TTRItem* Item);
    void WritePathTRMgr(const QString& Value);
    TTRItem* FindInUse(const QString& TRID, const QString& Subject) const;
    TTRItem* NewInUse(TTRItem* Source, const QString& Subject);
    // False while a subscription of TRID and Subject is held; the copy of one that ended goes.
    bool DropEnded(const QString& TRID, const QString& Subject);
    void ResetList(TTRItemList* List, const QString& Ext);
    void InstallHandler(TTRItem* Item);

    QString FTRPath;
    QString FMyIP;
    QStringList FTotRQList;
    QStringList FTotSBList;
    TTRParser FTRParser;
    TTRItemList* FRQList;
    TTRItemList* FSBList;
    TTRItemList* FSbUseList;
    QPointer<QObject> FTargetWindow;
    QPointer<TKivoComMgr> FComMgr;
    bool FUseTrim = false;
    QPointer<QObject> FTargetCompoent;
};

}  // namespace kivo
