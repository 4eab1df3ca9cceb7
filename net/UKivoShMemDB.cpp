#include "net/UKivoShMemDB.h"

#include "platform/win32/CodePage.h"

#include <QtDebug>

#include <set>

namespace kivo {

// ---- field items

TShFieldItem::TShFieldItem(TShField* Collection)
    : fCollection(Collection), fTargetProp(std::make_unique<TClassProp>()), fTargetList(std::make_unique<TClassPropList>())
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

void TShFieldItem::SetTargetProp(const TClassProp* Value)
{
    if (Value && Value != fTargetProp.get())
        fTargetProp->Assign(Value);
}

void TShFieldItem::SetTargetList(const TClassPropList* Value)
{
    if (Value && Value != fTargetList.get())
        fTargetList->Assign(Value);
}

void TShFieldItem::Assign(const TShFieldItem& Source)
{
    if (&Source == this)
        return;
    Value = Source.Value;
    fDataType = Source.fDataType;
    Length = Source.Length;
    FieldName = Source.FieldName;
    fTargetProp->Assign(Source.fTargetProp.get());
    fTargetList->Assign(Source.fTargetList.get());
}

TShFieldItem* TShField::Add()
{
    fItems.push_back(std::make_unique<TShFieldItem>(this));
    return fItems.back().get();
}

TShFieldItem* TShField::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? fItems[std::size_t(Index)].get() : nullptr;
}

void TShField::Assign(const TShField& Source)
{
    if (&Source == this)
        return;
    fItems.clear();
    for (const auto& item : Source.fItems)
        Add()->Assign(*item);
}

int TShField::GetRecordSize() const
{
    int size = 0;
    for (const auto& item : fItems)
        size += 36 + item->Length;
    return size;
}

// ---- table items

TShTableItem::TShTableItem(TShTable* Collection) : fCollection(Collection), fFields(std::make_unique<TShField>()) {}

void TShTableItem::SetFields(const TShField* Value)
{
    if (Value)
        fFields->Assign(*Value);
}

void TShTableItem::Assign(const TShTableItem& Source)
{
    if (&Source == this)
        return;
    fFields->Assign(*Source.fFields);
    TableName = Source.TableName;
    MaxCount = Source.MaxCount;
}

TShTableItem* TShTable::Add()
{
    fItems.push_back(std::make_unique<TShTableItem>(this));
    fItems.back()->TableName = QStringLiteral("SHTABLE") + QString::number(fItems.size() - 1);
    return fItems.back().get();
}

TShTableItem* TShTable::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? fItems[std::size_t(Index)].get() : nullptr;
}

void TShTable::Assign(const TShTable& Source)
{
    if (&Source == this)
        return;
    fItems.clear();
    for (const auto& item : Source.fItems) {
        fItems.push_back(std::make_unique<TShTableItem>(this));
        fItems.back()->Assign(*item);
    }
}

// ---- the store

TKivoShMemDB::TKivoShMemDB(QObject* AOwner)
    : TKivoComponent(AOwner), FShMem(new TKivoShMem(this)), FTables(std::make_unique<TShTable>(this))
{
}

TKivoShMemDB::~TKivoShMemDB()
{
    delete FShMem;
}

void TKivoShMemDB::SetTables(const TShTable* Value)
{
    if (Value)
        FTables->Assign(*Value);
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
