/*
 * Stores each record as a list of texts whose positions match the field names, so a name's index
 * in FNames is also its column. Append prepares a blank record in FEdit, and Current hands that
 * record to the field accessors until Post moves it behind the stored rows and puts the cursor on
 * it. Rows are reachable by cursor or directly by number.
 */
#include "platform/vcl/MemDataSet.h"

namespace kivo {

void TMemDataSet::Open()
{
    FActive = true;
    FRecNo = 0;
}

void TMemDataSet::Close()
{
    FActive = false;
    FEditing = false;
    FRows.clear();
    FRecNo = 0;
}

void TMemDataSet::Next()
{
    // The cursor may stand one past the last row, where Eof is true: with 2 rows it stops at 2.
    if (FRecNo < int(FRows.size()))
        ++FRecNo;
}

void TMemDataSet::Append()
{
    if (!FActive)
        return;
    if (FEditing)
        Post();
    FEdit = QStringList();
    FEdit.resize(FNames.size());
    FEditing = true;
}

void TMemDataSet::Post()
{
    if (!FEditing)
        return;
    FRows.push_back(std::move(FEdit));
    FEdit = QStringList();
    FEditing = false;
    FRecNo = int(FRows.size()) - 1;
}

QStringList* TMemDataSet::Current()
{
    if (FEditing)
        return &FEdit;
    if (FRecNo < 0 || FRecNo >= int(FRows.size()))
        return nullptr;
    return &FRows[size_t(FRecNo)];
}

const QStringList* TMemDataSet::Current() const
{
    return const_cast<TMemDataSet*>(this)->Current();
}

QString TMemDataSet::FieldText(const QString& name) const
{
    const qsizetype i = FNames.indexOf(name);
    const QStringList* rec = Current();
    if (i < 0 || !rec)
        return {};
    return rec->value(i);
}

void TMemDataSet::SetFieldText(const QString& name, const QString& text)
{
    const qsizetype i = FNames.indexOf(name);
    QStringList* rec = Current();
    if (i < 0 || !rec)
        return;
    (*rec)[i] = text;
}

QString TMemDataSet::Cell(int row, const QString& name) const
{
    const qsizetype i = FNames.indexOf(name);
    if (i < 0 || row < 0 || row >= int(FRows.size()))
        return {};
    return FRows[size_t(row)].value(i);
}

void TMemDataSet::AppendRow(const QStringList& values)
{
    QStringList row = values;
    // SetFieldText indexes a row directly, so each row must be as wide as FNames.
    row.resize(FNames.size());
    FRows.push_back(std::move(row));
}

}  // namespace kivo
