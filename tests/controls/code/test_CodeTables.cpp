// The code and account tables as the controls read them, laid by a writer
// into a real shared-memory area and read through a second, reader handle.

#include "controls/code/Utype_global.h"
#include "platform/win32/CodePage.h"
#include "tests/controls/code/support_CodeTableWriter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kivo;
using namespace kivo::layout;
using kivo::test::AccountRow;
using kivo::test::CodeTableWriter;

namespace {

// Two handles on one shared-memory area: tables are laid through writer and read back through
// reader. Tables are added before Open(), but bytes changed later through a writer's view are
// still seen by the reader, since both handles map the same memory. reader is declared last, so it
// is destroyed before the writer.
struct Area {
    CodeTableWriter writer;
    std::unique_ptr<TKivoShMem> reader;
    bool Open()
    {
        // The && keeps Initialize() from being called when the writer could not set up its area.
        reader = writer.MakeReader();
        return writer.ok() && reader->Initialize();
    }
};

// Codes and names follow from the index, so a test can predict what any entry holds: Entries(3)
// ends with code "100002" and name "종목2". Names pass through ToAnsi because the tables hold
// code-page bytes, not UTF-16.
QList<QPair<QByteArray, QByteArray>> Entries(int n)
{
    QList<QPair<QByteArray, QByteArray>> out;
    for (int i = 0; i < n; ++i)
        out.append({QByteArray::number(100000 + i), ToAnsi(QStringLiteral("종목%1").arg(i))});
    return out;
}

}  // namespace

TEST(CodeTables, StockCountsAreClampedToCapacityAndExtent)
{
    // The expected count is the smallest of the stored count (negative taken as 0), the table's
    // capacity and the number of whole entries inside the extent.
    struct Case {
        const char* table;
        std::int32_t count;
        std::size_t extent;  // 0: the full layout
        int expected;
    } cases[] = {
        {kKspCodeTable, 0, 0, 0},
        {kKspCodeTable, 1501, 0, 1501},
        {kKspCodeTable, 1502, 0, 1501},
        {kKspCodeTable, -5, 0, 0},
        {kKdqCodeTable, 1001, 0, 1001},
        {kKdqCodeTable, 5000, 0, 1001},
        {kKspUpCodeTable, 102, 0, 101},
        {kKdqUpCodeTable, 7, 0, 7},
        // An extent shorter than the layout: only whole entries inside count.
        {kKspCodeTable, 1501, kStkTableData + kStkSize * 10 + 50, 10},
        {kKspCodeTable, 3, 2, 0},  // even the count lies outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " count " << c.count << " extent " << c.extent);
        // A fresh area per case, because most cases add a table under a name that another case
        // uses too.
        Area a;
        // The entries are laid up to the capacity whatever the count says, so the last counted
        // entry has a known name to compare.
        a.writer.AddStkTable(c.table, c.count, Entries(TStkCodeTable::CapacityOf(c.table)), c.extent);
        // A table right behind it, so a read past the extent would find bytes.
        a.writer.AddTable("NEXT", 4096).CopyIn(0, QByteArray(4096, '7').constData(), 4096);
        ASSERT_TRUE(a.Open());
        const TStkCodeTable t = TStkCodeTable::Find(a.reader.get(), c.table);
        ASSERT_FALSE(t.IsNull());
        EXPECT_EQ(t.Count(), c.expected);
        if (c.expected > 0) {
            EXPECT_EQ(t.Code(0), QStringLiteral("100000"));
            EXPECT_EQ(t.Name(c.expected - 1), QStringLiteral("종목%1").arg(c.expected - 1));
        }
        // A field past the extent reads as absent, never as the next table's bytes.
        if (c.extent) {
            // With the ten-entry extent, index 10 is the entry of which 50 bytes do lie inside; it
            // must still read as empty.
            EXPECT_TRUE(t.Name(c.expected).isEmpty());
        }
    }
}

TEST(CodeTables, FieldsSitAtTheFormatsOffsets)
{
    // Written at literal offsets, independent of the constants.
    Area a;
    const TShareTableView stk = a.writer.AddTable(kKspCodeTable, 168120);
    // A count of 2 puts entry 1 inside the count; entry 0 is left unwritten, so a wrong stride
    // shows up as a wrong or empty text.
    const std::int32_t two = 2;
    stk.CopyIn(0, &two, 4);
    // Stock entries are 112 bytes apart and the name sits 32 bytes after the code, so entry 1 has
    // its code at 124 and its name at 156.
    stk.CopyIn(12 + 112, "A005930", 7);
    stk.CopyIn(44 + 112, ToAnsi(QStringLiteral("삼성전자")).constData(), 8);
    const TShareTableView acc = a.writer.AddTable(kAccntTable, 31608);
    const std::int32_t idx = 1, cnt = 2;
    acc.CopyIn(0, &idx, 4);
    acc.CopyIn(4, &cnt, 4);
    // The account table is an 8-byte header, index then count, and 400 entries of 79 bytes: 8 + 79
    // * 400 = 31608. The three fields written here belong to entry 1.
    acc.CopyIn(8 + 79 + 23, "123-45-678", 10);
    acc.CopyIn(8 + 79 + 43, ToAnsi(QStringLiteral("홍길동")).constData(), 6);
    acc.CopyIn(8 + 79 + 63, "pw12", 4);
    const TShareTableView opt = a.writer.AddTable(kOptCodeTable, 85816);
    // Strike rows are 1128 bytes apart and option slots 112. The put slots start five slots after
    // the calls, 32 + 5 * 112 = 592, so this is row 3, call month 2, and the next line is row 3,
    // put month 4.
    opt.CopyIn(32 + 1128 * 3 + 112 * 2, "201X3250", 8);
    opt.CopyIn(592 + 1128 * 3 + 112 * 4, "301X3250", 8);
    opt.CopyIn(85752 + 12 * 4, "X3AB", 4);
    const TShareTableView fut = a.writer.AddTable(kFutCodeTable, 912);
    fut.CopyIn(12, &two, 4);
    fut.CopyIn(16 + 112 + 32, ToAnsi(QStringLiteral("F 2503")).constData(), 6);
    ASSERT_TRUE(a.Open());

    const TStkCodeTable s = TStkCodeTable::Find(a.reader.get(), kKspCodeTable);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Code(1), QStringLiteral("A005930"));
    EXPECT_EQ(s.Name(1), QStringLiteral("삼성전자"));
    const TAccntTable t = TAccntTable::Find(a.reader.get());
    EXPECT_EQ(t.Index(), 1);
    EXPECT_EQ(t.Disp(1), QStringLiteral("123-45-678"));
    EXPECT_EQ(t.Name(1), QStringLiteral("홍길동"));
    char pw[kAcPassWdLen];
    // The password comes back as raw bytes with their length and is compared by that length, not
    // as a terminated string.
    EXPECT_EQ(t.ReadPassWd(1, pw), 4);
    EXPECT_EQ(QByteArray(pw, 4), QByteArray("pw12"));
    const TOptCodeTable o = TOptCodeTable::Find(a.reader.get());
    TCODE_DATA d;
    ASSERT_TRUE(o.Call(3, 2, &d));
    EXPECT_EQ(CodeDataCode(d), QStringLiteral("201X3250"));
    EXPECT_TRUE(o.CallListed(3, 2));
    EXPECT_TRUE(o.PutListed(3, 4));
    EXPECT_EQ(o.MonthCode(4), QStringLiteral("X3AB"));
    const TFutCodeTable f = TFutCodeTable::Find(a.reader.get());
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Name(1), QStringLiteral("F 2503"));
}

TEST(CodeTables, TextWithoutNulIsReadAtFullWidth)
{
    Area a;
    // Code and name fill their 32 and 40 bytes exactly. A read that looked for a NUL would run
    // from the code into the name, and from the name into whatever follows it.
    const QByteArray code32(32, 'C');
    const QString name20 = QString(20, QChar(0xAC00));  // 20 syllables, 40 bytes in code page 949
    ASSERT_EQ(ToAnsi(name20).size(), 40);
    a.writer.AddStkTable(kKdqCodeTable, 2, {{code32, ToAnsi(name20)}, {"B", "b"}});
    const TShareTableView f = a.writer.AddFutTable(1);
    CodeTableWriter::PutCodeData(f, kFutData, code32, ToAnsi(name20));
    ASSERT_TRUE(a.Open());
    const TStkCodeTable t = TStkCodeTable::Find(a.reader.get(), kKdqCodeTable);
    EXPECT_EQ(t.Code(0), QString::fromLatin1(code32));
    EXPECT_EQ(t.Name(0), name20);
    EXPECT_EQ(t.Code(1), QStringLiteral("B"));  // the next entry starts clean
    const TFutCodeTable fut = TFutCodeTable::Find(a.reader.get());
    EXPECT_EQ(fut.Code(0), QString::fromLatin1(code32));
    EXPECT_EQ(fut.Name(0), name20);
    TTR_DATA tr;
    ASSERT_TRUE(fut.ReadTR(&tr));
    EXPECT_EQ(QByteArray(tr.Server, 3), QByteArray("201"));
}

TEST(CodeTables, OptionSlotsAndIndices)
{
    Area a;
    const TShareTableView v = a.writer.AddOptTable(5, 10);
    // Byte offset of a slot: the strike row, then the call or put block in it, then the month.
    // With the literal offsets of the test above, call(3, 2) is 32 + 1128 * 3 + 112 * 2 = 3640.
    const auto call = [](int row, int m) { return kOptExercise + kExSize * std::size_t(row) + kExCall + kCdSize * std::size_t(m); };
    const auto put = [](int row, int m) { return kOptExercise + kExSize * std::size_t(row) + kExPut + kCdSize * std::size_t(m); };
    CodeTableWriter::PutCodeData(v, call(0, 0), "201X3250", "C 3250");
    CodeTableWriter::PutCodeData(v, call(0, 1), " 01X3250", "blank");
    // The literal is split because "\001" would be read as one octal escape. The explicit length
    // keeps the bytes after the leading NUL.
    CodeTableWriter::PutCodeData(v, call(0, 2), QByteArray("\0" "01X3250", 8), "nul");
    CodeTableWriter::PutCodeData(v, put(0, 0), "301X3250", "P 3250");
    CodeTableWriter::PutCodeData(v, put(0, 1), "201X3250", "a call in a put slot");
    ASSERT_TRUE(a.Open());
    const TOptCodeTable o = TOptCodeTable::Find(a.reader.get());
    EXPECT_TRUE(o.CallListed(0, 0));
    EXPECT_FALSE(o.CallListed(0, 1));
    EXPECT_FALSE(o.CallListed(0, 2));
    EXPECT_FALSE(o.CallListed(0, 3));  // zero slot
    EXPECT_TRUE(o.PutListed(0, 0));
    EXPECT_FALSE(o.PutListed(0, 1));
    EXPECT_FALSE(o.CallListed(0, 5));  // month out of range
    EXPECT_FALSE(o.CallListed(-1, 0));
    EXPECT_EQ(o.ExCnt(), 10);
    EXPECT_EQ(o.AtmIndex(), 5);

    // The index counts only when it lies in 0 to count - 1, judged against the clamped count: 10
    // of 10 gives -1, 77 rows are cut to 76, and a count of -2 becomes 0, which leaves index 0
    // outside as well.
    struct Case {
        std::int32_t atm, exCnt;
        int expectAtm, expectCnt;
    } cases[] = {{-1, 10, -1, 10}, {0, 10, 0, 10}, {9, 10, 9, 10}, {10, 10, -1, 10}, {3, 77, 3, 76}, {0, -2, -1, 0}};
    for (const Case& c : cases) {
        // Written after the view was found; o is not looked up again, so its getters must read the
        // memory at the time of the call.
        CodeTableWriter::PutInt32(v, kOptAtmIndex, c.atm);
        CodeTableWriter::PutInt32(v, kOptExCnt, c.exCnt);
        EXPECT_EQ(o.AtmIndex(), c.expectAtm) << c.atm << "/" << c.exCnt;
        EXPECT_EQ(o.ExCnt(), c.expectCnt) << c.atm << "/" << c.exCnt;
    }
}

TEST(CodeTables, AccountIndexIsUsedOnlyInsideTheCount)
{
    Area a;
    const QList<AccountRow> rows = {{"111-11", "갑", "a"}, {"222-22", "을", "b"}, {"333-33", "병", "c"}};
    const TShareTableView v = a.writer.AddAccntTable(0, 3, rows);
    ASSERT_TRUE(a.Open());
    const TAccntTable t = TAccntTable::Find(a.reader.get());
    for (auto [raw, expected] : {std::pair{-1, -1}, {0, 0}, {2, 2}, {3, -1}, {400, -1}}) {
        CodeTableWriter::PutInt32(v, kAccIndex, raw);
        EXPECT_EQ(t.Index(), expected) << raw;
    }
    // One more than the 400 entries the layout has room for.
    CodeTableWriter::PutInt32(v, kAccCount, 401);
    EXPECT_EQ(t.Count(), 400);
    CodeTableWriter::PutInt32(v, kAccCount, -5);
    EXPECT_EQ(t.Count(), 0);
    char pw[kAcPassWdLen];
    // Entry 0 still holds the password "a", but the count of -5 reads as 0, so no byte is handed
    // out.
    EXPECT_EQ(t.ReadPassWd(0, pw), 0);  // nothing outside the count
    // The count is still -5 here, so SetIndex() stores an index without asking that it lie inside
    // the count.
    EXPECT_TRUE(t.SetIndex(2));
    // The index is the table's first four bytes, read here through the writer's handle to show
    // that the reader's store reached the shared memory. -9 turns a table that is not found into a
    // failed comparison.
    EXPECT_EQ(a.writer.Writer().GetSharePtr(kAccntTable) ? *static_cast<std::int32_t*>(a.writer.Writer().GetSharePtr(kAccntTable)) : -9, 2);
}

TEST(CodeTables, ShortAccountTableReadsNothingBeyondIt)
{
    Area a;
    const QList<AccountRow> rows = {{"111-11", "갑", "a"}, {"222-22", "을", "b"}, {"333-33", "병", "c"}};
    // Two whole entries and part of the third.
    a.writer.AddAccntTable(2, 3, rows, kAccData + kAcSize * 2 + 30);
    a.writer.AddTable("NEXT", 512).CopyIn(0, QByteArray(512, 'x').constData(), 512);
    ASSERT_TRUE(a.Open());
    const TAccntTable t = TAccntTable::Find(a.reader.get());
    EXPECT_EQ(t.Count(), 2);
    // The stored index 2 is inside the stored count of 3 but not inside the 2 whole entries, so it
    // is refused.
    EXPECT_EQ(t.Index(), -1);
    // The display text starts 23 bytes into the entry and 30 bytes of it are in the extent: a
    // field that is cut off reads as empty, not as its first 7 bytes.
    EXPECT_TRUE(t.Disp(2).isEmpty());
}

TEST(CodeTables, MissingTablesGiveNullViews)
{
    Area a;
    a.writer.AddStkTable(kKspCodeTable, 1, Entries(1));
    ASSERT_TRUE(a.Open());
    EXPECT_TRUE(TStkCodeTable::Find(a.reader.get(), kKdqCodeTable).IsNull());
    EXPECT_TRUE(TOptCodeTable::Find(a.reader.get()).IsNull());
    // A null view answers like an empty table, count 0 and index -1, so callers may ask without
    // testing IsNull() first.
    EXPECT_EQ(TOptCodeTable::Find(a.reader.get()).ExCnt(), 0);
    EXPECT_EQ(TOptCodeTable::Find(a.reader.get()).AtmIndex(), -1);
    EXPECT_TRUE(TAccntTable::Find(nullptr).IsNull());
    EXPECT_EQ(TStkCodeTable::Find(a.reader.get(), kKdqCodeTable).Count(), 0);
    // A value neither call should leave behind: both the found and the missing table must set the
    // extent.
    std::size_t extent = 99;
    EXPECT_NE(a.reader->GetShareTable(kKspCodeTable, &extent), nullptr);
    EXPECT_EQ(extent, kKspTableSize);
    EXPECT_EQ(a.reader->GetShareTable("NONE", &extent), nullptr);
    EXPECT_EQ(extent, 0u);
}
