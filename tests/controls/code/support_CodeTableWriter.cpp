/*
 * Creates a shared-memory area under a fresh name and lays code and account tables into it, for
 * readers that MakeReader points at the same name. The table builders get a zeroed block from
 * AddTable, write its header numbers and then place entries at computed offsets, all of it ending
 * in PutText and PutInt32. Check ok() before adding tables, since the constructor only records
 * whether the area opened.
 */
#include "tests/controls/code/support_CodeTableWriter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kivo::test {

using namespace kivo::layout;

QString UniqueShareName()
{
    // The process id keeps parallel test processes apart, the random number the areas within one
    // process. It is padded to eight hex digits, as in "CT1234_00ab12cd".
    return QStringLiteral("CT%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

CodeTableWriter::CodeTableWriter(int areaSize) : fShare(UniqueShareName()), fWriter(std::make_unique<TKivoShMem>())
{
    fWriter->SetModeShareKey(skString);
    fWriter->SetShareName(fShare);
    fWriter->SetModeAccess(akWriter);
    fWriter->SetShareSize(areaSize);
    fOk = fWriter->Initialize();
}

CodeTableWriter::~CodeTableWriter() = default;

std::unique_ptr<TKivoShMem> CodeTableWriter::MakeReader() const
{
    auto r = std::make_unique<TKivoShMem>();
    r->SetModeShareKey(skString);
    r->SetShareName(fShare);
    r->SetModeAccess(akReader);
    return r;
}

TShareTableView CodeTableWriter::AddTable(const QByteArray& name, std::size_t extent)
{
    // A failed expectation is recorded but does not stop the function, hence the null check before
    // the memset.
    EXPECT_TRUE(fWriter->AddTable(name, int(extent), 1)) << name.constData();
    std::size_t got = 0;
    void* p = fWriter->GetShareTable(name, &got);
    EXPECT_EQ(got, extent);
    if (p)
        std::memset(p, 0, got);
    return TShareTableView(p, got);
}

void CodeTableWriter::PutText(const TShareTableView& v, std::size_t offset, std::size_t width, const QByteArray& text)
{
    // The whole width is written, so a short text also wipes what a longer one left: "AB" in a
    // width of 4 writes A, B and two NULs.
    QByteArray field(qsizetype(width), '\0');
    std::memcpy(field.data(), text.constData(), std::min<std::size_t>(width, std::size_t(text.size())));
    v.CopyIn(offset, field.constData(), width);
}

void CodeTableWriter::PutInt32(const TShareTableView& v, std::size_t offset, std::int32_t value)
{
    v.WriteInt32(offset, value);
}

void CodeTableWriter::PutStk(const TShareTableView& v, int i, const QByteArray& code, const QByteArray& name)
{
    const std::size_t e = kStkTableData + kStkSize * std::size_t(i);
    PutInt32(v, e + kStkMarket, 1);
    PutText(v, e + kStkCode, kStkCodeLen, code);
    PutText(v, e + kStkName, kStkNameLen, name);
}

void CodeTableWriter::PutCodeData(const TShareTableView& v, std::size_t offset, const QByteArray& code,
                                  const QByteArray& name)
{
    PutText(v, offset + kCdCode, kCdCodeLen, code);
    PutText(v, offset + kCdName, kCdNameLen, name);
}

void CodeTableWriter::PutAccount(const TShareTableView& v, int i, const AccountRow& row)
{
    const std::size_t e = kAccData + kAcSize * std::size_t(i);
    PutText(v, e + kAcType, kAcTypeLen, "01");
    // The number field and the shown number get the same text, and both password fields below the
    // same password.
    PutText(v, e + kAcNo, kAcNoLen, row.disp);
    PutText(v, e + kAcDisp, kAcDispLen, row.disp);
    PutText(v, e + kAcName, kAcNameLen, row.name);
    PutText(v, e + kAcPassWd, kAcPassWdLen, row.passWd);
    PutText(v, e + kAcTruePassWd, kAcTruePassWdLen, row.passWd);
}

TShareTableView CodeTableWriter::AddStkTable(const QByteArray& name, std::int32_t count,
                                             const QList<QPair<QByteArray, QByteArray>>& entries, std::size_t extent)
{
    const int capacity = TStkCodeTable::CapacityOf(name);
    // An extent of 0 stands for the full size. The count is written as given, whatever the number
    // of entries, so a test can make the two disagree; entries past the capacity are dropped.
    const TShareTableView v = AddTable(name, extent ? extent : StkTableSize(capacity));
    PutInt32(v, kStkTableCount, count);
    for (int i = 0; i < entries.size() && i < capacity; ++i)
        PutStk(v, i, entries[i].first, entries[i].second);
    return v;
}

TShareTableView CodeTableWriter::AddAccntTable(std::int32_t index, std::int32_t count, const QList<AccountRow>& rows,
                                               std::size_t extent)
{
    const TShareTableView v = AddTable(kAccntTable, extent ? extent : kAccTableSize);
    // Neither number is checked against the rows, which lets a test store an index outside the
    // list.
    PutInt32(v, kAccIndex, index);
    PutInt32(v, kAccCount, count);
    for (int i = 0; i < rows.size() && i < kAccCapacity; ++i)
        PutAccount(v, i, rows[i]);
    return v;
}

TShareTableView CodeTableWriter::AddFutTable(std::int32_t count, std::size_t extent)
{
    const TShareTableView v = AddTable(kFutCodeTable, extent ? extent : kFutTableSize);
    PutText(v, kFutTr + kTrServer, kTrServerLen, "201");
    PutText(v, kFutTr + kTrTrid, kTrTridLen, "TRF00001");
    PutInt32(v, kFutCount, count);
    return v;
}

TShareTableView CodeTableWriter::AddOptTable(std::int32_t atmIndex, std::int32_t exCnt, std::size_t extent)
{
    const TShareTableView v = AddTable(kOptCodeTable, extent ? extent : kOptTableSize);
    PutText(v, kOptTr + kTrServer, kTrServerLen, "201");
    PutText(v, kOptTr + kTrTrid, kTrTridLen, "TRO00001");
    PutInt32(v, kOptAtmIndex, atmIndex);
    PutInt32(v, kOptExCnt, exCnt);
    return v;
}

}  // namespace kivo::test
