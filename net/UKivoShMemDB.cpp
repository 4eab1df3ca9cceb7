#include "net/UKivoShMemDB.h"

#include "platform/win32/CodePage.h"

#include <QtDebug>

#include <set>

namespace kivo {

// ---- field items

TShFieldItem::TShFieldItem(TShField* Collection)
    : TCollectionItem(Collection), fTargetProp(std::make_unique<TClassProp>()), fTargetList(new TClassPropList(this))
{
}

TShFieldItem::~TShFieldItem() = default;

void TShFieldItem::SetDataType(TDataType Value)
{
    fDataType = Value;
    switch (Value) {
    case dtChar:
    case dtLongLong:
    case dtFloat:
    case dtDouble:
        Length = 8;
        break;
    case dtInt:
    case dtLong:
        Length = 4;
        break;
    case dtNone:
        Length = 0;
        break;
    }
}

void TShFieldItem::SetDataTypeInt(int Value)
{
    if (Value >= dtNone && Value <= dtDouble)
        SetDataType(TDataType(Value));
}

void TShFieldItem::SetTargetProp(const TClassProp* Value)
{
    if (Value)
        fTargetProp->Assign(Value);
}

void TShFieldItem::SetTargetList(const TClassPropList* Value)
{
    if (Value)
        fTargetList->Assign(Value);
}

bool TShFieldItem::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TShFieldItem*>(Source);
    if (!src)
        return TCollectionItem::Assign(Source);
    if (src == this)
        return true;
    Value = src->Value;
    fDataType = src->fDataType;
    Length = src->Length;
    FieldName = src->FieldName;
    fTargetProp->Assign(src->fTargetProp.get());
    fTargetList->Assign(src->fTargetList);
    return true;
}

TShFieldItem* TShField::Add()
{
    return new TShFieldItem(this);
}

int TShField::GetRecordSize() const
{
    int size = 0;
    for (int i = 0; i < Count(); ++i)
        size += 36 + Items(i)->Length;
    return size;
}

// ---- table items

TShTableItem::TShTableItem(TShTable* Collection) : TCollectionItem(Collection), fFields(new TShField(this)) {}

void TShTableItem::SetFields(const TShField* Value)
{
    if (Value)
        fFields->Assign(Value);
}

bool TShTableItem::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TShTableItem*>(Source);
    if (!src)
        return TCollectionItem::Assign(Source);
    if (src == this)
        return true;
    fFields->Assign(src->fFields);
    TableName = src->TableName;
    MaxCount = src->MaxCount;
    return true;
}

TShTable::TShTable(TKivoShMemDB* Store) : TCollection(Store), fStore(Store) {}

TShTableItem* TShTable::Add()
{
    auto* item = new TShTableItem(this);
    item->TableName = QStringLiteral("SHTABLE") + QString::number(item->Index());
    return item;
}

// ---- the store

TKivoShMemDB::TKivoShMemDB(QObject* AOwner)
    : TKivoComponent(AOwner), FShMem(new TKivoShMem(this)), FTables(new TShTable(this))
{
}

TKivoShMemDB::~TKivoShMemDB()
{
    delete FTables;
    delete FShMem;
}

void TKivoShMemDB::SetTables(const TShTable* Value)
{
    if (Value)
        FTables->Assign(Value);
}

bool TKivoShMemDB::Initialize()
{
    FShMem->SetModeAccess(FAccessKind);
    FShMem->SetShareName(FShareName);
    if (!FShMem->Initialize())
        return false;

    struct Want {
        QByteArray name;
        int recordSize;
        int recordCnt;
    };
    std::vector<Want> wants{{QByteArrayLiteral("SHMEMDB_INFO"), int(sizeof(TFIELD_INFO)), FMaxFieldCount}};
    for (int i = 0; i < FTables->Count(); ++i) {
        const TShTableItem* t = FTables->Items(i);
        wants.push_back({ToAnsi(t->TableName), t->GetRecordSize(), t->MaxCount});
    }

    // All of what is still missing must fit, or nothing is added.
    std::set<QByteArray> missing;
    std::int64_t need = 0;
    for (const Want& w : wants) {
        if (FShMem->HasTable(w.name) || missing.count(w.name))
            continue;
        missing.insert(w.name);
        need += std::int64_t(std::max(w.recordSize, 0)) * std::max(w.recordCnt, 0);
    }
    if (need > FShMem->SpaceLeft() || int(missing.size()) > FShMem->PlacesLeft()) {
        qWarning("TKivoShMemDB::Initialize: %zu tables of %lld bytes do not fit in the %lld bytes left in the area",
                 missing.size(), static_cast<long long>(need), static_cast<long long>(FShMem->SpaceLeft()));
        return false;
    }
    for (const Want& w : wants)
        FShMem->AddTable(w.name, w.recordSize, w.recordCnt);
    return true;
}

}  // namespace kivo
