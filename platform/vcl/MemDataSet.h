#pragma once
// Data sets: a table of records with named fields and a cursor, in the manner
// of the component library's data sets. TMemDataSet keeps its records in
// memory; closing it drops them, as memory data sets do.

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr) : QObject(owner) {}

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;
    // Starts a new record at the end; Post stores it.
    virtual void Append() = 0;
    virtual void Post() = 0;

    virtual bool HasField(const QString& name) const = 0;
    // Text of a field of the current record (or of the record being appended);
    // empty text when there is no such field or record.
    virtual QString FieldText(const QString& name) const = 0;
    // Does nothing when there is no such field or record.
    virtual void SetFieldText(const QString& name, const QString& text) = 0;
};

class TMemDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TMemDataSet(QObject* owner = nullptr) : TDataSet(owner) {}

    // Field names, set while the data set is closed.
    void SetFieldNames(const QStringList& names) { FNames = names; }
    const QStringList& FieldNames() const { return FNames; }

    void Open() override;
    void Close() override;
    bool Active() const override { return FActive; }
    void First() override { FRecNo = 0; }
    void Next() override;
    bool Eof() const override { return FRecNo >= int(FRows.size()); }
    int RecordCount() const override { return int(FRows.size()); }
    void Append() override;
    void Post() override;

    bool HasField(const QString& name) const override { return FNames.contains(name); }
    QString FieldText(const QString& name) const override;
    void SetFieldText(const QString& name, const QString& text) override;

    // Direct access for the owner of the data.
    QString Cell(int row, const QString& name) const;
    void AppendRow(const QStringList& values);

private:
    QStringList* Current();
    const QStringList* Current() const;

    QStringList FNames;
    std::vector<QStringList> FRows;
    QStringList FEdit;
    bool FEditing = false;
    bool FActive = false;
    int FRecNo = 0;
};

}  // namespace kivo
