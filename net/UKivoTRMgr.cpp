/*
 * Builds transaction items from definition files and sends them as requests or subscriptions
 * through the communication manager. A single parser is shared by everything here, so a file has
 * to be loaded and a block parsed before an item can be initialised from it. Requests go out from
 * the items in the request list itself, while subscriptions made by ID and subject go out as
 * copies kept in a separate in-use list. Replies come back through the handler stored on the item
 * and end in OnRecvData. Handlers can delete items or the manager itself, which is why guarded
 * pointers surround several calls.
 */
#include "net/UKivoTRMgr.h"

#include "net/UKivoNumText.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace kivo {

namespace {

QString TRTrimmed(const QString& s)
{
    return TrimBlanks(s).toString();
}

// The field of that exact name in a list, or nil (FindItem gives the spare field).
template <class List>
auto* FieldNamed(const List* list, const QString& name)
{
    // The comparison is case-sensitive, and the first match wins when a name occurs twice.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->FieldName == name)
            return list->Items(i);
    // The cast gives this return the same type as the one in the loop, which the deduced return
    // type requires.
    return static_cast<decltype(list->Items(0))>(nullptr);
}

template <class List>
void CopyBindings(const List* from, List* to)
{
    // Fields are matched by name, not position, so a definition whose fields were reordered keeps
    // its bindings. With A and B in the source and B and C in the target, only B is copied: A is
    // dropped and C stays as built. Assign copies the contents because a field owns its binding
    // objects, and the source item is deleted afterwards. Field values are not carried over.
    for (int i = 0; i < from->Count(); ++i) {
        const auto* src = from->Items(i);
        if (auto* dst = FieldNamed(to, src->FieldName)) {
            dst->TargetProp->Assign(src->TargetProp);
            dst->TargetList->Assign(src->TargetList);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ item list

TTRItemList::TTRItemList(TKivoTRMgr* AOwner)
    : TCollection(AOwner)
    , TRMgr(AOwner)
{
}

TTRItem* TTRItemList::Add()
{
    auto* item = new TTRItem(this);
    item->TRMgr = TRMgr;
    // This is a copy of OnRecvData as it stands now. A later change of the event does not reach
    // the item until InstallHandler replaces the copy.
    if (TRMgr)
        item->SetRecvData = TRMgr->OnRecvData;
    return item;
}

TTRItem* TTRItemList::AddTRItem(const QString& TRName)
{
    // Parse works on whatever file the parser has loaded, so the caller loads it first. Nothing is
    // added to the list when the block is not found.
    if (!TRMgr || TRMgr->Parser()->Parse(TRName) < 1)
        return nullptr;
    TTRItem* item = Add();
    // Reads the block parsed above; another Parse in between would build the item from the wrong
    // definition.
    item->Initialize(*TRMgr->Parser());
    return item;
}

TTRItem* TTRItemList::FindTRItem(const QString& TRID, int Seq) const
{
    // A negative Seq searches by TRID and gives the first match. Otherwise Seq is a plain list
    // position and TRID is ignored: with three items, 2 gives the last one whatever its ID, and 3
    // gives nil.
    if (Seq < 0) {
        for (int i = 0; i < Count(); ++i)
            if (Items(i)->TRID == TRID)
                return Items(i);
        return nullptr;
    }
    return Seq < Count() ? Items(Seq) : nullptr;
}

TTRItem* TTRItemList::FindTRItem(const QString& TRID, const QString& Subject) const
{
    // A stored subject is padded to 32 characters, so it is trimmed before comparing. The argument
    // is compared as it is and must already be trimmed: "A1" matches, "A1" followed by blanks does
    // not.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->TRID == TRID && TrimBlanks(Items(i)->Subject()) == Subject)
            return Items(i);
    return nullptr;
}

// ------------------------------------------------------------------ manager

TKivoTRMgr::TKivoTRMgr(QObject* AOwner)
    : TKivoComponent(AOwner)
    , FRQList(new TTRItemList(this))
    , FSBList(new TTRItemList(this))
    , FSbUseList(new TTRItemList(this))
{
    FTRPath = TRPath();
    FTRParser.SetTRPath(FTRPath);
    // Only one of the two targets is set. An owner that is not a widget, or no owner at all, takes
    // the second branch.
    if (qobject_cast<QWidget*>(AOwner))
        FTargetWindow = AOwner;
    else
        FTargetCompoent = AOwner;
}

TKivoTRMgr::~TKivoTRMgr()
{
    // Items go before the parser they were built from.
    delete FSbUseList;
    delete FSBList;
    delete FRQList;
}

void TKivoTRMgr::AutoStart()
{
    TKivoComponent::AutoStart();
}

void TKivoTRMgr::AutoClose()
{
    TKivoComponent::AutoClose();
    // Ends the subscriptions that were made as in-use copies.
    SbcAll();
}

QString TKivoTRMgr::TRPath()
{
    // The registry is consulted only while no path is known. When the value or the key is missing,
    // the program folder is used and written back, so the next start finds it.
    if (!FTRPath.isEmpty())
        return FTRPath;
    TRegistry reg;
    if (reg.OpenKey(RegistryKey(), false)) {
        FTRPath = reg.ReadString(QString::fromLatin1(TRPathValueName));
        if (FTRPath.isEmpty()) {
            FTRPath = ExeDir();
            reg.WriteString(QString::fromLatin1(TRPathValueName), FTRPath);
        }
    } else {
        FTRPath = ExeDir();
        if (reg.OpenKey(RegistryKey(), true))
            reg.WriteString(QString::fromLatin1(TRPathValueName), FTRPath);
    }
    return FTRPath;
}

void TKivoTRMgr::SetTRPath(const QString& Value)
{
    if (Value == FTRPath)
        return;
    // The cached path, the parser and the registry are changed together. Setting an empty path
    // makes the next TRPath call read the registry again, find it empty and fall back to the
    // program folder.
    FTRPath = Value;
    FTRParser.SetTRPath(Value);
    WritePathTRMgr(Value);
}

void TKivoTRMgr::WritePathTRMgr(const QString& Value)
{
    TRegistry reg;
    if (reg.OpenKey(RegistryKey(), true))
        reg.WriteString(QString::fromLatin1(TRPathValueName), Value);
}

void TKivoTRMgr::LoadTRList()
{
    // Cleared before the folder check, so a missing folder leaves both lists empty instead of
    // showing old entries.
    FTotRQList.clear();
    FTotSBList.clear();
    const QDir dir(ToSlashes(TRPath()));
    if (!dir.exists())
        return;
    for (const auto& [ext, list] : {std::pair{QStringLiteral(".RQ"), &FTotRQList},
                                    std::pair{QStringLiteral(".SB"), &FTotSBList}}) {
        // Plain files only: hidden entries and folders are passed over.
        const QStringList names =
            dir.entryList({QLatin1Char('*') + ext}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        for (const QString& name : names) {
            if (TrimBlanks(name).isEmpty() || !name.endsWith(ext))
                continue;
            // This replaces the file held by the parser. AddItem is not disturbed, because it
            // loads its own file before parsing.
            if (FTRParser.LoadFile(name))
                FTRParser.LoadTRList(*list);
        }
    }
}

TTRItem* TKivoTRMgr::AddItem(const QString& TRName, const QString& Ext, TTRItemList* List)
{
    // The name has the form file.section.block: with ".RQ", "ORD.MAIN.T1" loads "ORD.RQ" and then
    // parses "MAIN.T1". Any other number of parts gives nil.
    const QStringList parts = TRName.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return nullptr;
    FTRParser.SetTRPath(TRPath());
    if (!FTRParser.LoadFile(parts[0] + Ext))
        return nullptr;
    return List->AddTRItem(parts[1] + QLatin1Char('.') + parts[2]);
}

TTRItem* TKivoTRMgr::ADDRQ(const QString& TRName)
{
    return AddItem(TRName, QStringLiteral(".RQ"), FRQList);
}

TTRItem* TKivoTRMgr::ADDSB(const QString& TRName)
{
    return AddItem(TRName, QStringLiteral(".SB"), FSBList);
}

void TKivoTRMgr::DELRQ(const QString& TRName)
{
    // Matches TRName, whereas FindRQ matches TRID. Only the first match is deleted, so the loop
    // must end here: the list has changed under the index.
    for (int i = 0; i < FRQList->Count(); ++i)
        if (FRQList->Items(i)->TRName == TRName) {
            delete FRQList->Items(i);
            return;
        }
}

void TKivoTRMgr::DELSB(const QString& TRName)
{
    for (int i = 0; i < FSBList->Count(); ++i)
        if (FSBList->Items(i)->TRName == TRName) {
            delete FSBList->Items(i);
            return;
        }
}

TTRItem* TKivoTRMgr::FindRQ(const QString& TRID) const
{
    return FRQList->FindTRItem(TRID, -1);
}

TTRItem* TKivoTRMgr::FindSB(const QString& TRID) const
{
    return FSBList->FindTRItem(TRID, -1);
}

void TKivoTRMgr::Clear()
{
    // The in-use subscription copies are left alone; SbcAll is what ends and removes those.
    FTotRQList.clear();
    FTotSBList.clear();
    FRQList->Clear();
    FSBList->Clear();
}

void TKivoTRMgr::ResetList(TTRItemList* List, const QString& Ext)
{
    // Each rebuilt item takes the place of the one it replaces.
    const int count = List->Count();
    for (int i = 0; i < count && i < List->Count(); ++i) {
        TTRItem* old = List->Items(i);
        TTRItem* item = AddItem(old->TRName, Ext, List);
        // When the definition can no longer be loaded, the old item stays in place.
        if (!item)
            continue;
        CopyBindings(old->InFieldList, item->InFieldList);
        CopyBindings(old->InArrayList, item->InArrayList);
        CopyBindings(old->OutFieldList, item->OutFieldList);
        CopyBindings(old->OutArrayList, item->OutArrayList);
        // The new item was appended at the end. For A B C at position 0 the list goes from A B C
        // A' to A' A B C, and deleting A leaves A' B C, so the count is the same again and the
        // next index is B.
        item->SetIndex(i);
        delete old;
    }
}

void TKivoTRMgr::ResetTRList()
{
    // Pointers to items obtained earlier are invalid after a successful rebuild and must be looked
    // up again. Input values and subjects start afresh; only the bindings survive. In-use copies
    // are not rebuilt.
    ResetList(FRQList, QStringLiteral(".RQ"));
    ResetList(FSBList, QStringLiteral(".SB"));
}

bool TKivoTRMgr::SetInData(TRQSB RqSb, const QString& TRID, const QString& FieldName, const QString& Value,
                           int Seq)
{
    TTRItem* item = (RqSb == rsRQ ? FRQList : FSBList)->FindTRItem(TRID, Seq);
    if (!item)
        return false;
    // InFieldByName answers an unknown name with the spare field, never nil, so the strict lookup
    // is needed to report failure.
    TTRField* field = FieldNamed(item->InFieldList, FieldName);
    if (!field) {
        item->InFieldByName(FieldName)->SetValue(Value);  // the spare field, as before
        return false;
    }
    field->SetValue(Value);
    return true;
}

bool TKivoTRMgr::SetInArray(TRQSB, const QString&, const QString&, const QString&, int, int)
{
    return false;
}

void TKivoTRMgr::InstallHandler(TTRItem* Item)
{
    // Unlike the copy made in Add, this handler goes through the manager and so uses the
    // OnRecvData in force when the reply arrives. The guarded pointer turns a reply that arrives
    // after the manager is gone into a no-op.
    Item->SetRecvData = [self = QPointer<TKivoTRMgr>(this)](QObject* Sender, TTRItem* It, const QString& TrID,
                                                             int SvcType, int ClientUse, int RecvState,
                                                             const QString& RecvMsg) {
        if (self)
            self->SetRecvData(Sender, It, TrID, SvcType, ClientUse, RecvState, RecvMsg);
    };
}

bool TKivoTRMgr::SendItem(TTRItem* Item)
{
    if (!Item)
        return false;
    // Set before packing, because the item asks its manager for the binding targets and the trim
    // setting.
    Item->TRMgr = this;
    if (Item->MakeSendData() <= 0)
        return false;
    if (!FComMgr) {
        qWarning("TKivoTRMgr::RqPacket: %s not sent: no communication manager", qUtf8Printable(Item->TRID));
        return false;
    }
    // Installed before sending, so that a reply delivered during the call already finds it.
    InstallHandler(Item);
    return FComMgr->SendRq(Item);
}

bool TKivoTRMgr::RqPacket(int Seq)
{
    if (Seq < 0 || Seq >= FRQList->Count())
        return false;
    return SendItem(FRQList->Items(Seq));
}

bool TKivoTRMgr::RqPacket(const QString& TRID, int ClientUse)
{
    TTRItem* item = FindRQ(TRID);
    if (!item)
        return false;
    // The value stays on the item, so a later request by position sends with it too.
    item->ClientUse = ClientUse;
    return SendItem(item);
}

bool TKivoTRMgr::RqPacket(const QString& TRID, const QStringList& Values, int ClientUse)
{
    TTRItem* item = FindRQ(TRID);
    if (!item)
        return false;
    item->ClientUse = ClientUse;
    // Values are matched to fields by position. Five values for three fields lose the last two;
    // two values leave the third field with its earlier text.
    const int n = std::min(int(Values.size()), item->InFieldList->Count());
    for (int i = 0; i < n; ++i)
        item->InFieldList->Items(i)->SetValue(Values[i]);
    return SendItem(item);
}

bool TKivoTRMgr::RqPacket(const TTRItem* Item)
{
    if (!Item)
        return false;
    // The item passed in only supplies values; what is sent is this manager's own item with the
    // same TRID.
    TTRItem* item = FindRQ(Item->TRID);
    if (!item)
        return false;
    item->ClientUse = Item->ClientUse;
    item->SetSubject(Item->Subject());
    // Only the fields both items have.
    const int n = std::min(item->InFieldList->Count(), Item->InFieldList->Count());
    for (int i = 0; i < n; ++i)
        item->InFieldList->Items(i)->SetValue(Item->InFieldList->Items(i)->Value());
    return SendItem(item);
}

TTRItem* TKivoTRMgr::FindInUse(const QString& TRID, const QString& Subject) const
{
    return FSbUseList->FindTRItem(TRID, TRTrimmed(Subject));
}

TTRItem* TKivoTRMgr::NewInUse(TTRItem* Source, const QString& Subject)
{
    TTRItem* copy = FSbUseList->Add();
    // Saved around Assign so that the copy keeps the handler Add gave it, not one from the source.
    // The manager and subject are set after Assign for the same reason.
    TOnRecvEvent handler = copy->SetRecvData;
    copy->Assign(Source);
    copy->SetRecvData = handler;
    copy->TRMgr = this;
    copy->SetSubject(Subject);
    return copy;
}

// A subscription that ended with the communication process that made it is
// still in use here; it may be made again.
bool TKivoTRMgr::DropEnded(const QString& TRID, const QString& Subject)
{
    TTRItem* copy = FindInUse(TRID, Subject);
    if (!copy)
        return true;
    // Without a communication manager the copy cannot be shown to have ended, so it counts as
    // still in use. False therefore refuses a second subscription for the same ID and subject.
    if (!FComMgr || FComMgr->HoldsSubscription(copy))
        return false;
    delete copy;
    return true;
}

bool TKivoTRMgr::SbPacket(int Seq)
{
    if (Seq < 0 || Seq >= FSBList->Count())
        return false;
    // Subscribes the listed item itself, without an in-use copy. It is therefore cancelled with
    // SbcPacket(Seq), not by ID or by SbcAll.
    TTRItem* item = FSBList->Items(Seq);
    item->TRMgr = this;
    if (item->MakeSendData() <= 0)
        return false;
    if (!FComMgr) {
        qWarning("TKivoTRMgr::SbPacket: %s not subscribed: no communication manager", qUtf8Printable(item->TRID));
        return false;
    }
    InstallHandler(item);
    return FComMgr->SendSb(item);
}

bool TKivoTRMgr::SbPacket(const QString& TRID, const QString& Subject)
{
    TTRItem* item = FindSB(TRID);
    if (!item || !DropEnded(TRID, Subject))
        return false;
    if (!FComMgr) {
        qWarning("TKivoTRMgr::SbPacket: %s not subscribed: no communication manager", qUtf8Printable(TRID));
        return false;
    }
    TTRItem* copy = NewInUse(item, Subject);
    QPointer<TTRItem> guard(copy);
    // This form sends only the subject, so a packed record taken over from the source item must
    // not go along.
    copy->SendData.clear();
    copy->SendLength = 0;
    const bool ok = FComMgr->SendSb(copy);
    // The guard becomes nil if the copy is deleted while SendSb runs, and deleting nil does
    // nothing.
    if (!ok)
        delete guard.data();  // so that it can be tried again
    return ok;
}

bool TKivoTRMgr::SbPacket(const QString& TRID, const QStringList& Values)
{
    if (Values.isEmpty())
        return false;
    const QString& subject = Values[0];
    TTRItem* item = FindSB(TRID);
    if (!item || !DropEnded(TRID, subject))
        return false;
    if (!FComMgr) {
        qWarning("TKivoTRMgr::SbPacket: %s not subscribed: no communication manager", qUtf8Printable(TRID));
        return false;
    }
    TTRItem* copy = NewInUse(item, subject);
    QPointer<TTRItem> guard(copy);
    // Values[0] is the subject, so the inputs start at index 1: "A1", "10", "20" puts "10" in the
    // first field and "20" in the second.
    const int n = std::min(int(Values.size()) - 1, copy->InFieldList->Count());
    for (int i = 0; i < n; ++i)
        copy->InFieldList->Items(i)->SetValue(Values[i + 1]);
    // Having nothing to pack is not a failure here, unlike in SbPacket(Seq): the subscription goes
    // out with the subject and an empty record.
    if (copy->MakeSendData() <= 0) {
        copy->SendData.clear();
        copy->SendLength = 0;
    }
    InstallHandler(copy);
    const bool ok = FComMgr->SendSb(copy);
    if (!ok)
        delete guard.data();
    return ok;
}

bool TKivoTRMgr::SbcPacket(int Seq)
{
    if (Seq < 0 || Seq >= FSBList->Count() || !FComMgr)
        return false;
    return FComMgr->SendSbc(FSBList->Items(Seq));
}

bool TKivoTRMgr::SbcPacket(const QString& TRID, const QString& Subject)
{
    // Handlers run while a cancel is sent; they may drop the copy or this manager.
    QPointer<TKivoTRMgr> self(this);
    bool any = false;
    // Runs backwards because deleting a copy shifts the ones after it. An empty Subject selects
    // every copy with this TRID.
    for (int i = FSbUseList->Count() - 1; i >= 0; --i) {
        // A handler may have removed further copies during the previous cancel, leaving the index
        // past the end.
        if (i >= FSbUseList->Count())
            continue;
        QPointer<TTRItem> copy = FSbUseList->Items(i);
        if (copy->TRID != TRID || (!Subject.isEmpty() && TrimBlanks(copy->Subject()) != Subject))
            continue;
        if (FComMgr && FComMgr->SendSbc(copy))
            any = true;
        // Once the manager is gone no member may be touched, so only the local result is returned.
        if (!self)
            return any;
        // The copy goes even when the cancel could not be sent; the result tells only whether at
        // least one was.
        delete copy.data();
    }
    return any;
}

void TKivoTRMgr::SbcAll()
{
    QPointer<TKivoTRMgr> self(this);
    for (int i = 0; i < FSbUseList->Count(); ++i) {
        if (FComMgr)
            FComMgr->SendSbc(FSbUseList->Items(i));
        // Checked before the loop condition or Clear reads the list again, since a handler may
        // have deleted the manager.
        if (!self)
            return;
    }
    FSbUseList->Clear();
}

void TKivoTRMgr::SetRecvData(QObject* Sender, TTRItem* Item, const QString& TrID, int SvcType, int ClientUse,
                             int RecvState, const QString& RecvMsg)
{
    if (OnRecvData) {
        // The local copy keeps the function alive if the handler reassigns OnRecvData or deletes
        // the manager while it runs.
        const TOnRecvEvent handler = OnRecvData;
        handler(Sender, Item, TrID, SvcType, ClientUse, RecvState, RecvMsg);
    }
}

QString TKivoTRMgr::MyIP()
{
    // Only a found address is remembered; after a failure the result is empty and the next call
    // tries again.
    if (!FMyIP.isEmpty())
        return FMyIP;
    char host[512] = {};
    // One byte is held back so that the zero-filled buffer stays terminated even if a long host
    // name is cut off.
    if (::gethostname(host, sizeof host - 1) != 0)
        return FMyIP;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &res) != 0 || !res)
        return FMyIP;
    for (addrinfo* a = res; a; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addr) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                FMyIP = QString::fromLatin1(text);
            // The first IPv4 address is taken, even when the host has several.
            break;
        }
    ::freeaddrinfo(res);
    return FMyIP;
}

void TKivoTRMgr::SetRQListObject(QObject* Value)
{
    // Nil, an object of another class and the manager's own list are all ignored.
    if (auto* list = qobject_cast<TTRItemList*>(Value); list && list != FRQList)
        SetRQList(list);
}

void TKivoTRMgr::SetSBListObject(QObject* Value)
{
    if (auto* list = qobject_cast<TTRItemList*>(Value); list && list != FSBList)
        SetSBList(list);
}

void TKivoTRMgr::SetComMgrObject(QObject* Value)
{
    // Nil detaches the communication manager, while an object of another class leaves the present
    // one in place.
    if (!Value || qobject_cast<TKivoComMgr*>(Value))
        FComMgr = qobject_cast<TKivoComMgr*>(Value);
}

}  // namespace kivo
