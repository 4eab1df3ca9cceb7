#pragma once
// Transaction items: one transaction as the client programs see it (header,
// typed input and output fields and field arrays, the packed request record,
// the received record) and the packing and unpacking between field texts and
// the fixed-width binary record that travels on the wire.
//
// Record: the scalar fields back to back in definition order, each exactly its
// Length bytes, then RecordCount repetitions of the array fields; no padding,
// prefix or terminator. Char: CP949 text, left-aligned, blank-filled. Int and
// Long: 4-byte little-endian; LongLong: 8-byte; Float and Double: 8-byte IEEE.
// Kind ATR: the separator byte 0x1C.

#include "net/UKivoClassProp.h"
#include "net/UKivoNumText.h"
#include "net/UKivoTRDef.h"
#include "platform/vcl/Collection.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;
class TTRParser;

namespace kivo {

class TTRItem;

// A packed request is at most this many bytes; so is a received record.
inline constexpr int TRMaxRecordSize = 65540;
// A received Char field gives its text from at most this many bytes.
inline constexpr int TRMaxTextBytes = 10001;
// The separator byte of ATR fields.
inline constexpr char TRSeparatorByte = 0x1C;
// Application message sent to the top-level form after a reply: wParam the
// reply state, lParam the address of a QString holding the reply message
// (valid only during the call).
inline constexpr int TRRecvMessage = 3025;

// What an item asks of the transaction manager that holds it.
class TTRItemManager {
public:
    virtual ~TTRItemManager() = default;
    // Where the bindings of the fields start; the target component wins over
    // the target window when both are set.
    virtual QObject* TargetWindow() const = 0;
    virtual QObject* TargetCompoent() const = 0;
    // Char inputs are trimmed before packing.
    virtual bool UseTrim() const = 0;
    // The parser whose last parsed block Initialize builds from.
    virtual const TTRParser* TRParser() const = 0;
};

// ------------------------------------------------------------------ fields

// The published definition is reachable as Qt properties of the same names
// (binding paths and the translator reach objects only through properties);
// the members stay for the code that uses them directly.
class TTRFieldObject : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int DataType READ DataTypeProp WRITE SetDataTypeProp)
    Q_PROPERTY(int DataKind READ DataKindProp WRITE SetDataKindProp)
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(int Length MEMBER Length)
    Q_PROPERTY(int FixedPos MEMBER FixedPos)
    Q_PROPERTY(int DivValue READ DivValueProp WRITE SetDivValueProp)
    Q_PROPERTY(QStringList OptValue READ OptValueProp WRITE SetOptValue)
    Q_PROPERTY(QStringList OptDisp READ OptDispProp WRITE SetOptDisp)
    Q_PROPERTY(QObject* TargetProp READ TargetPropObject WRITE SetTargetPropObject)
    Q_PROPERTY(QObject* TargetList READ TargetListObject WRITE SetTargetListObject)
public:
    explicit TTRFieldObject(TCollection* collection);
    ~TTRFieldObject() override;

    // Fills the definition from token row aRow of the parser's grid.
    void Initialize(int aRow, const TTRParser& TRParser);
    // Text of one field of a received record: Avail bytes are readable at Buff
    // (never more than Length of them are read).
    QString ConvertOutToIn(const char* Buff, qsizetype Avail) const;
    // The same into out, reusing its buffer.
    void ConvertInto(const char* Buff, qsizetype Avail, QString& out) const;

    TTRItem* TRItem = nullptr;
    TDataType DataType = dtNone;
    TDataKind DataKind = dkNon;
    QString FieldName;
    std::int32_t Length = 0;
    std::int32_t FixedPos = 0;
    std::int32_t DivValue = 1;
    QStringList OptValue;
    QStringList OptDisp;
    TClassProp* TargetProp;        // owned
    TClassPropList* TargetList;    // owned

    void SetOptValue(const QStringList& list) { OptValue = list; }
    void SetOptDisp(const QStringList& list) { OptDisp = list; }
    void SetTargetList(const TClassPropList* list) { TargetList->Assign(list); }

    // The property forms. A type or kind outside its range is not taken; a
    // divisor of 0 becomes 1; the bindings are owned, so writing copies.
    int DataTypeProp() const { return int(DataType); }
    void SetDataTypeProp(int Value);
    int DataKindProp() const { return int(DataKind); }
    void SetDataKindProp(int Value);
    int DivValueProp() const { return DivValue; }
    void SetDivValueProp(int Value) { DivValue = Value == 0 ? 1 : Value; }
    QStringList OptValueProp() const { return OptValue; }
    QStringList OptDispProp() const { return OptDisp; }
    QObject* TargetPropObject() const { return TargetProp; }
    void SetTargetPropObject(QObject* Value);
    QObject* TargetListObject() const { return TargetList; }
    void SetTargetListObject(QObject* Value);

protected:
    void AssignDefinition(const TTRFieldObject& src);
    bool IsNumericType() const { return DataType >= dtInt && DataType <= dtDouble; }
};

class TTRField : public TTRFieldObject {
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE SetValue)
public:
    explicit TTRField(TCollection* collection = nullptr);

    bool Assign(const QObject* Source) override;

    // Stores the text padded with blanks to Length characters ("%-*s").
    void SetValue(const QString& value);
    const QString& Value() const { return FValue; }

    // Packs the field at Buff (Length bytes, blank-filled by the caller).
    int SendData(char* Buff);
    // Unpacks the field from Buff (Avail bytes readable).
    int RecvData(const char* Buff, qsizetype Avail);
    // Clears the field as a reply with a failure state does.
    void Clear();

    QString AsString() const { return FValue; }
    QByteArray AsAnsiString() const;
    int AsInteger() const;
    std::int64_t AsInt64() const;
    double AsDouble() const;

private:
    friend class TTRFieldList;
    // The text that goes on the wire: the bound control's value taken into
    // Value first, then the option mapping (which leaves Value as it is).
    QString PrepareSend();
    void TakeValue(QString value);

    QString FValue;
};

class TTRFieldArray : public TTRFieldObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ValueList MEMBER ValueList)
    Q_PROPERTY(int RecordCount READ RecordCount)
public:
    explicit TTRFieldArray(TCollection* collection = nullptr);

    bool Assign(const QObject* Source) override;

    QStringList ValueList;
    void SetValueList(const QStringList& list) { ValueList = list; }
    int RecordCount() const { return int(ValueList.size()); }

    // Unpacks one cell and appends it to ValueList.
    void SendData(const char* Buff, qsizetype Avail);
    // The text of row Pos for packing; empty when the row is missing.
    QString RecvData(int Pos) const;
    // Row Pos into the bound field of the data set's current record.
    void SendDataSet(int Pos);
    // Row SrcPos into row TarPos of the share-table field named by PropName.
    void SendShareSet(class TShareTableItem* aItem, int SrcPos, int TarPos);
    // Appends the bound field of the data set's current record.
    void RecvDataSet();

    QString AsString(int Row) const;
    QByteArray AsAnsiString(int Row) const;
    int AsInteger(int Row) const;
    std::int64_t AsInt64(int Row) const;
    double AsDouble(int Row) const;
};

// ------------------------------------------------------------------ lists

class TTRFieldList : public TCollection {
    Q_OBJECT
    Q_PROPERTY(int RecordSize MEMBER RecordSize)
public:
    explicit TTRFieldList(TTRItem* AOwner = nullptr);
    ~TTRFieldList() override;

    TTRField* Add();
    TTRField* AddTRField(int aRow, const TTRParser& TRParser);
    TTRField* Items(int index) const { return static_cast<TTRField*>(Item(index)); }
    // The first field of that name; the spare field when none (never nil).
    TTRField* FindItem(const QString& FieldName) const;
    bool Assign(const QObject* Source) override;

    void DataClear();
    // Packs every field from Buff on; returns the bytes written.
    int SendData(char* Buff);
    // Unpacks the fields from a record of Length bytes; -1 when a field does
    // not fit (the fields before it keep their new values).
    int RecvData(int Length, const char* Buff);

    std::int32_t RecordSize = 0;
    TTRItem* TRItem = nullptr;

protected:
    TCollectionItem* NewItem() override { return Add(); }

private:
    friend class TTRItem;
    // Takes bound values and maps options before the size is known.
    void PrepareSend(std::vector<QString>& out);
    int SendPrepared(char* Buff, const std::vector<QString>& texts);

    TTRField* FTemp;
};

class TTRFieldArrayList : public TCollection {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSet READ DataSetObject WRITE SetDataSetObject)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(int RecordCount MEMBER RecordCount)
    Q_PROPERTY(int RecordSize MEMBER RecordSize)
public:
    explicit TTRFieldArrayList(TTRItem* AOwner = nullptr);

    TTRFieldArray* Add();
    TTRFieldArray* AddTRField(int aRow, const TTRParser& TRParser);
    TTRFieldArray* Items(int index) const { return static_cast<TTRFieldArray*>(Item(index)); }
    // The first array field of that name; nil when none.
    TTRFieldArray* FindItem(const QString& FieldName) const;
    bool Assign(const QObject* Source) override;

    void SetRecordCount(int Value) { RecordCount = Value; }
    QObject* DataSetObject() const { return DataSet; }
    void SetDataSetObject(QObject* Value) { DataSet = Value; }
    void DataClear();
    // Packs RecordCount rows from Buff + Offset on; returns the offset reached.
    int SendData(int Offset, char* Buff);
    // Unpacks RecordCount rows from a part of Length bytes; -1 when the part
    // ends inside a row (the rows read so far stay).
    int RecvData(int Length, const char* Buff);

    TTRItem* TRItem = nullptr;
    QPointer<QObject> DataSet;
    QString TableName;
    std::int32_t RecordCount = 0;
    std::int32_t RecordSize = 0;

protected:
    TCollectionItem* NewItem() override { return Add(); }

private:
    friend class TTRItem;
    // Rows of a bound data set into the fields, before the size is known.
    void LoadDataSet();
};

// ------------------------------------------------------------------ item

using TOnRecvEvent = std::function<void(QObject* Sender, TTRItem* Item, const QString& TrID, int SvcType,
                                        int ClientUse, int RecvState, const QString& RecvMsg)>;

class TTRItem : public TCollectionItem {
    Q_OBJECT
public:
    explicit TTRItem(TCollection* collection = nullptr);
    ~TTRItem() override;

    bool Assign(const QObject* Source) override;

    // Builds the item from the block that the manager's parser last parsed.
    void Initialize();
    void Initialize(const TTRParser& TRParser);

    // Packs the inputs into SendData; returns the record length, 0 when there
    // is nothing to pack or the record would exceed TRMaxRecordSize.
    int MakeSendData();
    // Unpacks RecvData (or clears the outputs when RecvState is not 0), raises
    // SetRecvData and, for replies, sends TRRecvMessage to the top-level form.
    int MakeRecvData();

    TTRField* InFieldByName(const QString& FieldName) const { return InFieldList->FindItem(FieldName); }
    TTRField* OutFieldByName(const QString& FieldName) const { return OutFieldList->FindItem(FieldName); }
    TTRFieldArray* InArrayByName(const QString& FieldName) const { return InArrayList->FindItem(FieldName); }
    TTRFieldArray* OutArrayByName(const QString& FieldName) const { return OutArrayList->FindItem(FieldName); }

    // A reply that carries a continuation key.
    bool IsNext() const;
    // Stores the key padded with blanks to 32 characters.
    void SetSubject(const QString& Value);
    const QString& Subject() const { return FSubject; }
    // Resizes RecvData (new, zero-filled) when the size changes.
    void SetRecvLength(int Size);
    int RecvLength() const { return FRecvLength; }
    // The top-level widget of the manager's target window when that is a form.
    QWidget* GetTopParentHandle() const;

    void SetInFieldList(const TTRFieldList* list) { InFieldList->Assign(list); }
    void SetOutFieldList(const TTRFieldList* list) { OutFieldList->Assign(list); }
    void SetInArrayList(const TTRFieldArrayList* list) { InArrayList->Assign(list); }
    void SetOutArrayList(const TTRFieldArrayList* list) { OutArrayList->Assign(list); }
    void SetNewGroupSb(const QStringList& list) { NewGroupSb = list; }
    void SetOldGroupSb(const QStringList& list) { OldGroupSb = list; }

    TTRItemManager* TRMgr = nullptr;
    QPointer<TClassProp> SubjectProp;
    std::int32_t Server = 0;
    std::int32_t SvcType = 0;
    std::int32_t RecvState = 0;
    std::int32_t Serial = 0;
    QString TRID;
    QString RecvMsg;
    QString Section;
    QString TRName;
    QByteArray SendData;
    QByteArray RecvData;
    std::int32_t SendLength = 0;
    std::int32_t ClientUse = 0;
    TTRFieldList* InFieldList;
    TTRFieldList* OutFieldList;
    TTRFieldArrayList* InArrayList;
    TTRFieldArrayList* OutArrayList;
    TOnRecvEvent SetRecvData;
    QStringList NewGroupSb;
    QStringList OldGroupSb;

private:
    QString FSubject;
    std::int32_t FRecvLength = 0;
};

}  // namespace kivo
