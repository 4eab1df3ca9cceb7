#pragma once
// A set of tables laid out in a shared-memory area from a description made in
// advance: tables, each with typed fields and a maximum record count. The
// store opens its own area and adds "SHMEMDB_INFO" (one 80-byte record per
// field description) and one table per described table; reading and writing
// the records is left to the programs that use them.

#include "net/UKivoClassProp.h"
#include "net/UKivoComponent.h"
#include "net/UKivoTRDef.h"
#include "net/UKivoShMem.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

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

class TShFieldItem {
public:
    explicit TShFieldItem(TShField* Collection = nullptr);
    ~TShFieldItem();

    QString Value;
    QString FieldName;
    int Length = 0;

    TDataType DataType() const { return fDataType; }
    // Also sets Length: 8 for dtChar, dtLongLong, dtFloat and dtDouble, 4 for
    // dtInt and dtLong, 0 for dtNone.
    void SetDataType(TDataType Value);

    // Made and owned by the item; assigning copies.
    TClassProp* TargetProp() const { return fTargetProp.get(); }
    void SetTargetProp(const TClassProp* Value);
    TClassPropList* TargetList() const { return fTargetList.get(); }
    void SetTargetList(const TClassPropList* Value);

    TShField* Collection() const { return fCollection; }
    void Assign(const TShFieldItem& Source);

private:
    TShField* fCollection;
    TDataType fDataType = dtNone;
    std::unique_ptr<TClassProp> fTargetProp;
    std::unique_ptr<TClassPropList> fTargetList;
};

class TShField {
public:
    TShField() = default;
    TShField(const TShField&) = delete;
    TShField& operator=(const TShField&) = delete;

    TShFieldItem* Add();
    int Count() const { return int(fItems.size()); }
    TShFieldItem* Items(int Index) const;
    void Clear() { fItems.clear(); }
    void Assign(const TShField& Source);
    // Sum over the fields of 36 + Length.
    int GetRecordSize() const;

private:
    std::vector<std::unique_ptr<TShFieldItem>> fItems;
};

class TShTableItem {
public:
    explicit TShTableItem(TShTable* Collection = nullptr);

    TShField* Fields() const { return fFields.get(); }
    void SetFields(const TShField* Value);
    QString TableName;
    int MaxCount = 1;

    int GetRecordSize() const { return fFields->GetRecordSize(); }
    TShTable* Collection() const { return fCollection; }
    void Assign(const TShTableItem& Source);

private:
    TShTable* fCollection;
    std::unique_ptr<TShField> fFields;
};

class TShTable {
public:
    explicit TShTable(TKivoShMemDB* Store = nullptr) : fStore(Store) {}
    TShTable(const TShTable&) = delete;
    TShTable& operator=(const TShTable&) = delete;

    TKivoShMemDB* Store() const { return fStore; }
    // Appends an item named "SHTABLE" and its index.
    TShTableItem* Add();
    int Count() const { return int(fItems.size()); }
    TShTableItem* Items(int Index) const;
    void Clear() { fItems.clear(); }
    void Assign(const TShTable& Source);

private:
    TKivoShMemDB* fStore;
    std::vector<std::unique_ptr<TShTableItem>> fItems;
};

class TKivoShMemDB : public TKivoComponent {
    Q_OBJECT
    Q_PROPERTY(QString ShareName READ ShareName WRITE SetShareName)
    Q_PROPERTY(int MaxFieldCount READ MaxFieldCount WRITE SetMaxFieldCount)

public:
    explicit TKivoShMemDB(QObject* AOwner = nullptr);
    ~TKivoShMemDB() override;

    // Opens the area and adds "SHMEMDB_INFO" and the described tables (those
    // already in the directory are kept as they are). False when the area
    // cannot be opened, or when the tables still to add do not all fit in it:
    // then none is added.
    bool Initialize();

    TAccessKind AccessKind() const { return FAccessKind; }
    void SetAccessKind(TAccessKind Value) { FAccessKind = Value; }
    TShTable* Tables() const { return FTables.get(); }
    void SetTables(const TShTable* Value);
    QString ShareName() const { return FShareName; }
    void SetShareName(const QString& Value) { FShareName = Value; }
    int MaxFieldCount() const { return FMaxFieldCount; }
    void SetMaxFieldCount(int Value) { FMaxFieldCount = Value; }

    // The store's own area.
    TKivoShMem* ShMem() const { return FShMem; }

private:
    TAccessKind FAccessKind = akReader;
    TKivoShMem* FShMem;
    std::unique_ptr<TShTable> FTables;
    QString FShareName;
    int FMaxFieldCount = 1000;
};

}  // namespace kivo
