#pragma once
// Named in-memory tables of text values inside one program, and their XML file.
// Each table has named fields; a field holds one value of its own and a list of
// row values. Screens keep and exchange lists through them, and transaction
// items append reply rows to them.

#include "net/UKivoComponent.h"
#include "platform/vcl/Collection.h"

#include <QObject>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kivo {

class TClassProp;
class TClassPropList;
class TKivoShareDB;
class TShareField;
class TShareTable;

class TShareFieldItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QStringList ValueList READ ValueList WRITE SetValueList)
    Q_PROPERTY(QString Value READ AsString WRITE SetAsString)
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QObject* TargetProp READ TargetPropObject)
    Q_PROPERTY(QObject* TargetList READ TargetListObject)
public:
    explicit TShareFieldItem(TShareField* collection = nullptr);

    bool Assign(const QObject* source) override;

    const QStringList& ValueList() const { return FValueList; }
    void SetValueList(const QStringList& list) { FValueList = list; }
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name) { FFieldName = name; }

    // Bindings kept for the caller; the item neither creates nor owns them.
    TClassProp* TargetProp() const;
    void SetTargetProp(TClassProp* prop);
    TClassPropList* TargetList() const;
    void SetTargetList(TClassPropList* list);

    // The single value.
    QString AsString() const { return FValue; }
    void SetAsString(const QString& value) { FValue = value; }
    int AsInteger() const;
    void SetAsInteger(int value);
    double AsDouble() const;
    void SetAsDouble(double value);
    double AsFloat() const { return AsDouble(); }
    void SetAsFloat(double value) { SetAsDouble(value); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value);

    // Appending a row; the result is its index.
    int AddString(const QString& value);
    int AddInteger(int value);
    int AddDouble(double value);
    int AddBoolean(bool value);

    // Rows by index; reading outside 0..count-1 gives "", 0 or false, writing does nothing.
    QString GetAsRowString(int index) const;
    int GetAsRowInteger(int index) const;
    double GetAsRowDouble(int index) const;
    double GetAsRowFloat(int index) const { return GetAsRowDouble(index); }
    bool GetAsRowBoolean(int index) const;
    void SetAsRowString(int index, const QString& value);
    void SetAsRowInteger(int index, int value);
    void SetAsRowDouble(int index, double value);
    void SetAsRowFloat(int index, double value) { SetAsRowDouble(index, value); }
    void SetAsRowBoolean(int index, bool value);

    int Locate(const QString& value) const;
    int Locate(int value) const;
    int RecordCount() const { return int(FValueList.size()); }
    void Clear() { FValueList.clear(); }

    // Row list for the store's own row operations.
    QStringList& Rows() { return FValueList; }

private:
    QObject* TargetPropObject() const;
    QObject* TargetListObject() const;

    QStringList FValueList;
    QString FValue;
    QString FFieldName;
    QPointer<QObject> fTargetProp;   // a TClassProp
    QPointer<QObject> fTargetList;   // a TClassPropList
};

class TShareField : public TCollection {
    Q_OBJECT
public:
    explicit TShareField(QObject* owner = nullptr);

    TShareFieldItem* Add();
    TShareFieldItem* Items(int index) const { return static_cast<TShareFieldItem*>(Item(index)); }
    // The first field of that name; nil when none.
    TShareFieldItem* Find(const QString& name) const;

protected:
    TCollectionItem* NewItem() override { return Add(); }
};

class TShareTableItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool CanSave READ CanSave WRITE SetCanSave)
    Q_PROPERTY(QObject* Fields READ FieldsObject)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
public:
    explicit TShareTableItem(TShareTable* collection = nullptr);
    ~TShareTableItem() override;

    bool Assign(const QObject* source) override;

    bool CanSave() const { return FCanSave; }
    void SetCanSave(bool on) { FCanSave = on; }
    TShareField* Fields() const { return FFields; }
    void SetFields(const TShareField* fields) { FFields->Assign(fields); }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& name) { FTableName = name; }
    TShareTable* ShTable() const { return FShTable; }

    // The first field of that name; the table's spare item when none (never nil).
    TShareFieldItem* FieldByName(const QString& name) const;

    int RecordCount() const;
    int AppendRecord();
    void DeleteRecord(int index);
    void DeleteRecord(const QString& name, const QString& value);
    void DeleteRecord(const QString& name, int value);
    int Locate(const QString& name, const QString& value) const;
    int Locate(const QString& name, int value) const;
    void DataClear();

    // The table's lock for callers that share it between threads; the store
    // never takes it itself.
    void BeginRead() { FLock.lockForRead(); }
    void EndRead() { FLock.unlock(); }
    bool BeginWrite()
    {
        FLock.lockForWrite();
        return true;
    }
    void EndWrite() { FLock.unlock(); }

private:
    QObject* FieldsObject() const;
    void RemoveRow(int index);

    TShareFieldItem* FTempItem;
    bool FCanSave = true;
    TShareTable* FShTable;
    TShareField* FFields;
    QString FTableName;
    QReadWriteLock FLock;
};

class TShareTable : public TCollection {
    Q_OBJECT
public:
    explicit TShareTable(TKivoShareDB* parent = nullptr);

    TKivoShareDB* Parent() const { return FParent; }
    TShareTableItem* Add();
    TShareTableItem* Items(int index) const { return static_cast<TShareTableItem*>(Item(index)); }
    // The first table of that name; nil when none.
    TShareTableItem* Find(const QString& name) const;

protected:
    TCollectionItem* NewItem() override { return Add(); }

private:
    TKivoShareDB* FParent;
};

class TKivoShareDB : public TKivoComponent {
    Q_OBJECT
    Q_PROPERTY(QString PathShareDB READ PathShareDB WRITE SetPathShareDB)
    Q_PROPERTY(QObject* Tables READ TablesObject)
    Q_PROPERTY(QString ShareName READ ShareName WRITE SetShareName)
public:
    explicit TKivoShareDB(QObject* owner = nullptr);
    ~TKivoShareDB() override;

    QString PathShareDB();
    void SetPathShareDB(const QString& path);
    TShareTable* Tables() const { return FTables; }
    void SetTables(const TShareTable* tables) { FTables->Assign(tables); }
    QString ShareName() const { return FShareName; }
    void SetShareName(const QString& name) { FShareName = name; }

    // The last table of that name in collection order; nil when none.
    TShareTableItem* Find(const QString& name) const;

    // Values of the tables that can be saved.
    bool Save(const QString& fileName);
    bool Load(const QString& fileName);
    // The layout only: tables and field names.
    bool SaveInfo(const QString& fileName);
    bool LoadInfo(const QString& fileName);

    bool Initialize() { return false; }

private:
    QObject* TablesObject() const;

    QString FPathShareDB;
    TShareTable* FTables;
    QString FShareName;
};

}  // namespace kivo
