// An arbitrary definition and arbitrary reply bytes: unpacking must stay inside
// the record, end, and leave every array no longer than its count; the same
// item then packs its inputs within the record limit.
//
// Input: byte 0 = scalar field count (low 3 bits) and array field count (next
// 3 bits); byte 1 = reply state switch and the array count before the reply;
// then 3 bytes per field (type, kind, length) and the reply record.

#include "net/UKivoShareDB.h"
#include "net/UKivoTRItem.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kivo;

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

template <typename Field>
void Define(Field* f, const std::uint8_t* d, int index)
{
    f->FieldName = QStringLiteral("F%1").arg(index);
    f->DataType = TDataType(d[0] % 7);
    f->DataKind = TDataKind(d[1] % 9);
    switch (f->DataType) {
    case dtInt:
    case dtLong:
        f->Length = 4;
        break;
    case dtLongLong:
    case dtFloat:
    case dtDouble:
        f->Length = 8;
        break;
    default:
        // Now and then a field far longer than any record.
        f->Length = d[2] == 255 ? 70000 : d[2] % 24;
        break;
    }
    f->FixedPos = d[2] % 5;
    f->DivValue = (d[1] >> 4) == 0 ? 1 : (d[1] >> 4) * ((d[0] & 0x80) ? -1 : 1);
    f->OptValue = {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("2")};
    f->OptDisp = {QStringLiteral("A"), QStringLiteral("B")};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int scalars = data[0] & 7;
    const int arrays = (data[0] >> 3) & 7;
    const bool failed = (data[1] & 0x80) != 0;
    const int countBefore = data[1] & 0x7F;
    std::size_t at = 2;
    if (size < at + 3 * std::size_t(scalars + arrays))
        return 0;

    TKivoShareDB db;
    TShareTableItem* table = db.Tables()->Add();
    table->SetTableName(QStringLiteral("T"));
    TTRItem item;
    for (int i = 0; i < scalars; ++i, at += 3) {
        Define(item.OutFieldList->Add(), data + at, i);
        Define(item.InFieldList->Add(), data + at, i);
    }
    for (int i = 0; i < arrays; ++i, at += 3) {
        TTRFieldArray* f = item.OutArrayList->Add();
        Define(f, data + at, i);
        if (i % 2 == 0) {
            table->Fields()->Add()->SetFieldName(f->FieldName);
            f->TargetProp->SetPropName(f->FieldName);
        }
        Define(item.InArrayList->Add(), data + at, i);
    }
    if (data[0] & 0x40) {
        item.OutArrayList->DataSet = &db;
        item.OutArrayList->TableName = QStringLiteral("T");
    }
    item.OutArrayList->RecordCount = countBefore;

    const int recLen = int(size - at);
    item.SetRecvLength(recLen);
    if (recLen > 0)
        std::memcpy(item.RecvData.data(), data + at, std::size_t(recLen));
    item.RecvState = failed ? -1 : 0;
    item.SvcType = 4;
    const int result = item.MakeRecvData();
    Check(result <= recLen);

    qint64 rowBytes = 0;
    for (int i = 0; i < item.OutArrayList->Count(); ++i)
        rowBytes += item.OutArrayList->Items(i)->Length;
    for (int i = 0; i < item.OutArrayList->Count(); ++i) {
        const int rows = item.OutArrayList->Items(i)->RecordCount();
        Check(rows <= std::max(item.OutArrayList->RecordCount, 0));
        if (rowBytes > 0)
            Check(qint64(rows) <= recLen / rowBytes + 1);
    }

    // Inputs from the unpacked texts: the request stays within its limit.
    for (int i = 0; i < item.InFieldList->Count(); ++i)
        item.InFieldList->Items(i)->SetValue(item.OutFieldList->Items(i)->AsString());
    for (int i = 0; i < item.InArrayList->Count(); ++i)
        item.InArrayList->Items(i)->ValueList = item.OutArrayList->Items(i)->ValueList;
    item.InArrayList->RecordCount = item.OutArrayList->RecordCount;
    const int sent = item.MakeSendData();
    Check(sent >= 0 && sent <= TRMaxRecordSize);
    Check(sent == 0 || item.SendData.size() == sent);
    return 0;
}
