#pragma once
// A set of tables laid out in a shared-memory area from a description made in
// advance: tables, each with typed fields and a maximum record count. The
// store opens its own area and adds "SHMEMDB_INFO" (one 80-byte record per
// field description) and one table per described table; reading and writing
// the records is left to the programs that use them.

#include "net/UKivoClassProp.h"
#include "net/UKivoComponent.h"
#include "net/UKivoShMem.h"
#include "net/UKivoTRDef.h"
#include "platform/vcl/Collection.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace kivo {

// The record of "SHMEMDB_INFO".
struct TFIELD_INFO {
    char TableName[36];
    char FieldName[36];
    std::int32_t DataType;
    std::int32_t Length;
};
static_assert(sizeof(TFIELD_INFO) == 80);

class TShField;
class TShTable;
class TKivoShMemDB;

class TShFieldItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Value MEMBER Value)
    Q_PROPERTY(int DataType READ DataTypeInt WRITE SetDataTypeInt)
    Q_PROPERTY(int Length MEMBER Length)
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(QObject* TargetProp READ TargetProp)
    Q_PROPERTY(QObject* TargetList READ TargetList)

public:
    explicit TShFieldItem(TShField* Collection = nullptr);
    ~TShFieldItem() override;

    QString Value;
    int Length = 0;
    QString FieldName;

    TDataType DataType() const { return fDataType; }
    // Also sets Length: 8 for dtChar, dtLongLong, dtFloat and dtDouble, 4 for
    // dtInt and dtLong, 0 for dtNone.
    void SetDataType(TDataType Value);

    // Made and owned by the item; assigning copies.
    TClassProp* TargetProp() const { return fTargetProp.get(); }
    void SetTargetProp(const TClassProp* Value);
    TClassPropList* TargetList() const { return fTargetList; }
    void SetTargetList(const TClassPropList* Value);

    bool Assign(const QObject* Source) override;

private:
    int DataTypeInt() const { return int(fDataType); }
    void SetDataTypeInt(int Value);

    TDataType fDataType = dtNone;
    std::unique_ptr<TClassProp> fTargetProp;
    TClassPropList* fTargetList;  // a child of the item
};

class TShField : public TCollection {
    Q_OBJECT
public:
    explicit TShField(QObject* AOwner = nullptr) : TCollection(AOwner) {}

    TShFieldItem* Add();
    TShFieldItem* Items(int Index) const { return static_cast<TShFieldItem*>(Item(Index)); }
    // Sum over the fields of 36 + Length, in 64 bits: huge lengths do not wrap.
    std::int64_t GetRecordSize() const;

protected:
    TCollectionItem* NewItem() override { return Add(); }
};

class TShTableItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QObject* Fields READ Fields)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(int MaxCount MEMBER MaxCount)

public:
    explicit TShTableItem(TShTable* Collection = nullptr);

    TShField* Fields() const { return fFields; }
    void SetFields(const TShField* Value);
    QString TableName;
    int MaxCount = 1;

    std::int64_t GetRecordSize() const { return fFields->GetRecordSize(); }
    bool Assign(const QObject* Source) override;

private:
    TShField* fFields;  // a child of the item
};

class TShTable : public TCollection {
    Q_OBJECT
public:
    explicit TShTable(TKivoShMemDB* Store = nullptr);

    TKivoShMemDB* Store() const { return fStore; }
    // Appends an item named "SHTABLE" and its index.
    TShTableItem* Add();
    TShTableItem* Items(int Index) const { return static_cast<TShTableItem*>(Item(Index)); }

protected:
    TCollectionItem* NewItem() override { return Add(); }

private:
    TKivoShMemDB* fStore;
};

class TKivoShMemDB : public TKivoComponent {
    Q_OBJECT
    Q_PROPERTY(int AccessKind READ AccessKindProp WRITE SetAccessKindProp)
    Q_PROPERTY(QObject* Tables READ TablesObject WRITE SetTablesObject)
    Q_PROPERTY(QString ShareName READ ShareName WRITE SetShareName)
    Q_PROPERTY(int MaxFieldCount READ MaxFieldCount WRITE SetMaxFieldCount)

public:
    explicit TKivoShMemDB(QObject* AOwner = nullptr);
    ~TKivoShMemDB() override;

    // Opens the area and adds "SHMEMDB_INFO" and the described tables (those
    // already in the directory are kept as they are). A writer makes the area
    // large enough for its header and all these tables (at least ShareSize of
    // the area); every program of the store computes the same size from the
    // same description. False when a table's size is negative or the area
    // would pass 2 GiB (then nothing is opened), when the area cannot be
    // opened, or when the tables still to add do not all fit in an area made
    // earlier: then none is added.
    bool Initialize();
    // The bytes an area needs for its header and all the store's tables;
    // -1 when a size is negative or the whole passes 2 GiB.
    std::int64_t AreaSize() const;

    TAccessKind AccessKind() const { return FAccessKind; }
    void SetAccessKind(TAccessKind Value) { FAccessKind = Value; }
    TShTable* Tables() const { return FTables; }
    void SetTables(const TShTable* Value);
    QString ShareName() const { return FShareName; }
    void SetShareName(const QString& Value) { FShareName = Value; }
    int MaxFieldCount() const { return FMaxFieldCount; }
    void SetMaxFieldCount(int Value) { FMaxFieldCount = Value; }

    // The property forms: an access kind outside the kinds is not taken; the
    // tables are owned, so writing copies.
    int AccessKindProp() const { return int(FAccessKind); }
    void SetAccessKindProp(int Value)
    {
        if (Value == akReader || Value == akWriter)
            FAccessKind = TAccessKind(Value);
    }
    QObject* TablesObject() const { return FTables; }
    void SetTablesObject(QObject* Value)
    {
        if (auto* tables = qobject_cast<TShTable*>(Value); tables && tables != FTables)
            SetTables(tables);
    }

    // The store's own area.
    TKivoShMem* ShMem() const { return FShMem; }

private:
    TAccessKind FAccessKind = akReader;
    TKivoShMem* FShMem;
    TShTable* FTables;  // a child of the store
    QString FShareName;
    int FMaxFieldCount = 1000;
};

}  // namespace kivo
