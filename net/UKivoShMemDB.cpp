/*
 * Turns a description of tables, held as collections of table and field items, into a directory of
 * tables in the shared-memory area. Field lengths add up to record sizes, these become a list of
 * wanted tables, and the list gives both the size of the area and the tables to append. The
 * store's Initialize opens the area through its TKivoShMem and then adds what the directory lacks,
 * so the description must be complete before that call.
 */
#include "net/UKivoShMemDB.h"

#include "platform/win32/CodePage.h"

#include <QtDebug>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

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
    // Choosing a type overwrites Length, so a length that differs from the type's default has to
    // be set after the type.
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
    // Type and Length are copied separately: a dtChar source whose Length was changed to 20 keeps
    // 20, where SetDataType would put 8.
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

std::int64_t TShField::GetRecordSize() const
{
    std::int64_t size = 0;
    // Each field costs 36 bytes besides its Length: a dtInt and a dtDouble give (36 + 4) + (36 +
    // 8) = 84. The sum is 64-bit so that AreaSize can reject a size that no longer fits in 32
    // bits.
    for (int i = 0; i < Count(); ++i)
        size += 36 + std::int64_t(Items(i)->Length);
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
    // Deleting FShMem also closes its mapping and lock objects, which gives back a lock still
    // held.
    delete FTables;
    delete FShMem;
}

void TKivoShMemDB::SetTables(const TShTable* Value)
{
    if (Value)
        FTables->Assign(Value);
}

namespace {

struct Want {
    QByteArray name;
    std::int64_t recordSize;
    std::int64_t recordCnt;
};

// "SHMEMDB_INFO", then the described tables.
std::vector<Want> Wanted(const TShTable& tables, int maxFieldCount)
{
    // This table comes first, so in a new area it starts right behind the header, at offset 5676.
    std::vector<Want> wants{{QByteArrayLiteral("SHMEMDB_INFO"), std::int64_t(sizeof(TFIELD_INFO)), maxFieldCount}};
    for (int i = 0; i < tables.Count(); ++i) {
        const TShTableItem* t = tables.Items(i);
        wants.push_back({ToAnsi(t->TableName), t->GetRecordSize(), t->MaxCount});
    }
    return wants;
}

}  // namespace

// Returns the header plus all wanted tables in bytes, or -1 when the layout is impossible. A name
// described twice is counted twice here, though only one table is added.
std::int64_t TKivoShMemDB::AreaSize() const
{
    std::int64_t total = std::int64_t(sizeof(TMDB_SHARE));
    for (const Want& w : Wanted(*FTables, FMaxFieldCount)) {
        if (w.recordSize < 0 || w.recordSize > INT32_MAX || w.recordCnt < 0) {
            qWarning("TKivoShMemDB: table %s has %lld records of %lld bytes", w.name.constData(),
                     static_cast<long long>(w.recordCnt), static_cast<long long>(w.recordSize));
            return -1;
        }
        // Each term is below 2^62: the sum is checked before it can wrap.
        total += w.recordSize * w.recordCnt;
        // Share size and table offsets are 32-bit in the header, so the total must stay within
        // that range.
        if (total > INT32_MAX) {
            qWarning("TKivoShMemDB: the tables pass the largest area at %s", w.name.constData());
            return -1;
        }
    }
    return total;
}

bool TKivoShMemDB::Initialize()
{
    FShMem->SetModeAccess(FAccessKind);
    FShMem->SetShareName(FShareName);
    // The area is made to hold what the store lays out in it; sizes are
    // computed in 64 bits, and a description that cannot be laid out fails.
    const std::int64_t areaSize = AreaSize();
    if (areaSize < 0)
        return false;
    // The size only grows: a layout of 40000 bytes leaves a ShareSize of 65536 alone, one of 90000
    // raises it. An open area is left out because TKivoShMem takes its limit from this value.
    if (FAccessKind == akWriter && !FShMem->Active())
        FShMem->SetShareSize(std::max(FShMem->ShareSize(), int(areaSize)));
    if (!FShMem->Initialize())
        return false;

    const std::vector<Want> wants = Wanted(*FTables, FMaxFieldCount);
    // All of what is still missing must fit, or nothing is added.
    std::set<QByteArray> missing;
    std::int64_t need = 0;
    for (const Want& w : wants) {
        // A table already in the directory keeps the sizes recorded there. A name wanted twice
        // counts once, since AddTable refuses the second and the loop below accepts that.
        if (FShMem->HasTable(w.name) || missing.count(w.name))
            continue;
        missing.insert(w.name);
        need += w.recordSize * w.recordCnt;
    }
    // The directory has 100 places and SHMEMDB_INFO takes one, so a new area has room for 99
    // described tables. On this failure the area stays open.
    if (need > FShMem->SpaceLeft() || int(missing.size()) > FShMem->PlacesLeft()) {
        qWarning("TKivoShMemDB::Initialize: %zu tables of %lld bytes do not fit in the %lld bytes left in the area",
                 missing.size(), static_cast<long long>(need), static_cast<long long>(FShMem->SpaceLeft()));
        return false;
    }
    bool ok = true;
    // AddTable puts each table behind the last, so list order becomes the order in memory. One
    // refusal, such as a name over 36 bytes, makes the result false but the remaining tables are
    // still tried.
    for (const Want& w : wants) {
        // A table another program added meanwhile is as good as ours.
        if (!FShMem->AddTable(w.name, int(w.recordSize), int(w.recordCnt)) && !FShMem->HasTable(w.name)) {
            qWarning("TKivoShMemDB::Initialize: table %s could not be added", w.name.constData());
            ok = false;
        }
    }
    return ok;
}

}  // namespace kivo
