/*
 * Checks a store that turns a description of tables and fields into a laid-out shared-memory area.
 * The description is built through Tables and Fields, from which record sizes, the needed area
 * size and the directory follow when Initialize runs. The store drives a TKivoShMem of its own,
 * and the tests look through it at the directory entries that came out. The later tests cover an
 * area that exists already and sizes that cannot be laid out, where Initialize must fail without
 * adding a table.
 */
#include "net/UKivoShMemDB.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <unistd.h>

using namespace kivo;

namespace {

QString UniqueDBShare()
{
    return QStringLiteral("D%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The name and access kind are set on the store, while the key mode and size go to its inner
// object. A size of 0 leaves the measuring to the store. Call it before Initialize, which uses
// these settings.
void Configure(TKivoShMemDB& db, const QString& share, TAccessKind access, int size)
{
    db.SetShareName(share);
    db.SetAccessKind(access);
    db.ShMem()->SetModeShareKey(skString);
    db.ShMem()->SetShareSize(size);
}

// Needs an open area and an index below TableCnt; neither is checked here. The reference points
// into shared memory and is valid while the area stays open.
const TMDB_TABLE& Entry(TKivoShMem* m, int i)
{
    return static_cast<const TMDB_SHARE*>(m->SharePtr())->tables[i];
}

}  // namespace

TEST(ShMemDB, Description)
{
    TKivoShMemDB db;
    EXPECT_EQ(db.MaxFieldCount(), 1000);
    EXPECT_EQ(db.AccessKind(), akReader);
    EXPECT_TRUE(db.ShareName().isEmpty());
    for (int i = 0; i < 3; ++i)
        db.Tables()->Add();
    EXPECT_EQ(db.Tables()->Items(0)->TableName, QStringLiteral("SHTABLE0"));
    EXPECT_EQ(db.Tables()->Items(2)->TableName, QStringLiteral("SHTABLE2"));
    EXPECT_EQ(db.Tables()->Items(1)->MaxCount, 1);
    EXPECT_EQ(db.Tables()->Store(), &db);

    // DataType sets Length; Length may be set after.
    const struct {
        TDataType type;
        int length;
    } types[] = {{dtNone, 0}, {dtChar, 8}, {dtInt, 4}, {dtLong, 4}, {dtLongLong, 8}, {dtFloat, 8}, {dtDouble, 8}};
    TShFieldItem f;
    for (const auto& t : types) {
        // The 99 shows that setting the type overwrites an earlier Length, so a special length has
        // to be set after the type.
        f.Length = 99;
        f.SetDataType(t.type);
        EXPECT_EQ(f.Length, t.length) << t.type;
    }

    // Reachable as published properties, as a binding path would reach them.
    TShFieldItem* viaProps = db.Tables()->Items(1)->Fields()->Add();
    EXPECT_TRUE(viaProps->setProperty("DataType", int(dtLongLong)));
    EXPECT_EQ(viaProps->Length, 8);
    EXPECT_EQ(db.Tables()->item(1)->property("TableName").toString(), QStringLiteral("SHTABLE1"));

    TShTableItem* item = db.Tables()->Items(0);
    item->Fields()->Add()->SetDataType(dtInt);
    item->Fields()->Add()->SetDataType(dtDouble);
    // A field takes 36 bytes in front of its data, so the int needs 40, the double 44 and the
    // record 84.
    EXPECT_EQ(item->GetRecordSize(), (36 + 4) + (36 + 8));

    // The binding targets exist; assigning copies them.
    TShFieldItem* field = item->Fields()->Items(0);
    ASSERT_NE(field->TargetProp(), nullptr);
    ASSERT_NE(field->TargetList(), nullptr);
    TClassProp prop;
    prop.SetControl(QStringLiteral("Edit1"));
    prop.SetPropName(QStringLiteral("Text"));
    field->SetTargetProp(&prop);
    EXPECT_EQ(field->TargetProp()->Control(), QStringLiteral("Edit1"));
    EXPECT_EQ(field->TargetProp()->PropName(), QStringLiteral("Text"));
    // The setter copies the contents into the field's own object. The field therefore does not
    // depend on the local prop, which ends with this test.
    EXPECT_NE(field->TargetProp(), &prop);
    TClassPropList list;
    list.Add()->SetControl(QStringLiteral("Grid1"));
    field->SetTargetList(&list);
    ASSERT_EQ(field->TargetList()->Count(), 1);
    EXPECT_NE(field->TargetList()->FindItem(QStringLiteral("Grid1")), nullptr);

    // Assigning the tables copies items, fields and targets.
    TKivoShMemDB other;
    other.SetTables(db.Tables());
    ASSERT_EQ(other.Tables()->Count(), 3);
    EXPECT_EQ(other.Tables()->Items(0)->GetRecordSize(), 84);
    EXPECT_EQ(other.Tables()->Items(0)->Fields()->Items(0)->TargetProp()->Control(), QStringLiteral("Edit1"));
    // The copied items must belong to the new collection. Left pointing at the source, they would
    // refer to a store with its own lifetime.
    EXPECT_EQ(other.Tables()->Items(0)->Collection(), other.Tables());
    EXPECT_EQ(other.Tables()->Items(2)->TableName, QStringLiteral("SHTABLE2"));
    EXPECT_EQ(other.Tables()->Items(0)->Fields()->Items(0)->TargetList()->Count(), 1);
}

// The store puts its own SHMEMDB_INFO table first, with 80 bytes for each of the 1000 possible
// fields. The described tables follow it, so QUOTE starts at 5676 + 80000 = 85676 and takes 84 *
// 50 = 4200 bytes.
TEST(ShMemDB, LaysOutItsTables)
{
    const QString share = UniqueDBShare();
    TKivoShMemDB w;
    Configure(w, share, akWriter, 200000);
    TShTableItem* t = w.Tables()->Add();
    t->TableName = QStringLiteral("QUOTE");
    t->MaxCount = 50;
    t->Fields()->Add()->SetDataType(dtInt);
    t->Fields()->Add()->SetDataType(dtDouble);
    ASSERT_TRUE(w.Initialize());
    TKivoShMem* m = w.ShMem();
    ASSERT_EQ(m->TableCnt(), 2);
    EXPECT_STREQ(Entry(m, 0).table_name, "SHMEMDB_INFO");
    EXPECT_EQ(Entry(m, 0).table_pos, 5676);
    EXPECT_EQ(Entry(m, 0).record_size, 80);
    EXPECT_EQ(Entry(m, 0).record_cnt, 1000);
    EXPECT_STREQ(Entry(m, 1).table_name, "QUOTE");
    EXPECT_EQ(Entry(m, 1).table_pos, 5676 + 80000);
    EXPECT_EQ(Entry(m, 1).record_size, 84);
    EXPECT_EQ(Entry(m, 1).record_cnt, 50);

    // A reader store keeps the writer's directory.
    TKivoShMemDB r;
    Configure(r, share, akReader, 0);
    // The reader has the same description but adds nothing from it: the count stays 2, and the
    // positions come from the writer's directory.
    r.SetTables(w.Tables());
    ASSERT_TRUE(r.Initialize());
    EXPECT_EQ(r.ShMem()->TableCnt(), 2);
    EXPECT_EQ(r.ShMem()->GetSharePtr("QUOTE"), static_cast<char*>(r.ShMem()->SharePtr()) + 85676);
}

TEST(ShMemDB, ADefaultStoreMakesItsAreaLargeEnough)
{
    // With the defaults "SHMEMDB_INFO" alone takes 80,000 bytes, more than the
    // area's default 65,536: the store makes its area to measure.
    const QString share = UniqueDBShare();
    TKivoShMemDB w;
    w.SetShareName(share);
    w.SetAccessKind(akWriter);
    w.ShMem()->SetModeShareKey(skString);
    TShTableItem* t = w.Tables()->Add();
    t->MaxCount = 10;
    t->Fields()->Add()->SetDataType(dtChar);
    ASSERT_TRUE(w.Initialize());
    // One dtChar field makes a record of 36 + 8 = 44 bytes, so the area comes to 86116 bytes.
    EXPECT_EQ(w.AreaSize(), 5676 + 80000 + 10 * 44);
    EXPECT_EQ(w.ShMem()->ShareSize(), 5676 + 80000 + 10 * 44);
    ASSERT_EQ(w.ShMem()->TableCnt(), 2);
    EXPECT_EQ(Entry(w.ShMem(), 1).table_pos, 5676 + 80000);

    // Another program's store of the same description finds it all.
    TKivoShMemDB r;
    r.SetShareName(share);
    r.ShMem()->SetModeShareKey(skString);
    r.SetTables(w.Tables());
    ASSERT_TRUE(r.Initialize());
    EXPECT_EQ(r.ShMem()->TableCnt(), 2);
    EXPECT_EQ(r.ShMem()->GetSharePtr("SHTABLE0"), static_cast<char*>(r.ShMem()->SharePtr()) + 85676);

    // A larger area asked for stays larger.
    TKivoShMemDB big;
    Configure(big, UniqueDBShare(), akWriter, 200000);
    ASSERT_TRUE(big.Initialize());
    EXPECT_EQ(big.ShMem()->ShareSize(), 200000);
}

// An existing area cannot grow, so the store has to fit into its 59860 free bytes. The tables go
// in together or not at all, which the object that made the area confirms by its count after each
// attempt.
TEST(ShMemDB, TablesThatDoNotFitAnAreaMadeEarlierAddNothing)
{
    const QString share = UniqueDBShare();
    TKivoShMem earlier;
    earlier.SetModeShareKey(skString);
    earlier.SetShareName(share);
    earlier.SetModeAccess(akWriter);
    earlier.SetShareSize(65536);
    ASSERT_TRUE(earlier.Initialize());

    // "SHMEMDB_INFO" alone does not fit the area made earlier.
    TKivoShMemDB w;
    Configure(w, share, akWriter, 0);
    w.Tables()->Add()->MaxCount = 10;
    EXPECT_FALSE(w.Initialize());
    EXPECT_EQ(earlier.TableCnt(), 0);

    // One table too many for what is left: none of them is added.
    TKivoShMemDB more;
    Configure(more, share, akWriter, 0);
    // With 100 field descriptions SHMEMDB_INFO shrinks to 8000 bytes and would fit alone. The
    // second table's record of 36 + 65536 = 65572 bytes does not, and the count of 0 shows that
    // the tables before it were not left behind.
    more.SetMaxFieldCount(100);
    more.Tables()->Add()->MaxCount = 10;
    more.Tables()->Add()->Fields()->Add()->Length = 65536;
    EXPECT_FALSE(more.Initialize());
    EXPECT_EQ(earlier.TableCnt(), 0);

    // What fits is added.
    TKivoShMemDB small;
    // Needs 5676 + 8000 + 10 * 44 = 14116 bytes, well inside the 65536, which stays the size of
    // the area.
    Configure(small, share, akWriter, 0);
    small.SetMaxFieldCount(100);
    TShTableItem* t = small.Tables()->Add();
    t->MaxCount = 10;
    t->Fields()->Add()->SetDataType(dtChar);
    ASSERT_TRUE(small.Initialize());
    EXPECT_EQ(small.ShMem()->ShareSize(), 65536);
    EXPECT_EQ(earlier.TableCnt(), 2);
}

// AreaSize gives -1 when a size is negative or too large, and Initialize then opens nothing.
// Several cases would look harmless in 32 bits: two fields of INT_MAX - 30 + 36 bytes add up to
// 4294967306, which wraps to 10, and (1048576 + 36) * 4096 wraps to 147456.
TEST(ShMemDB, SizesThatCannotBeLaidOutAreRefused)
{
    struct Case {
        const char* what;
        int length;
        int maxCount;
        int maxFieldCount;
    } const cases[] = {
        {"a record size past 32 bits", INT_MAX, 1, 1000},
        {"two fields whose sum wraps", INT_MAX - 30, 1, 1000},
        {"records that pass 2 GiB together", 1 << 20, 4096, 1000},
        {"a negative record size", -100, 1, 1000},
        {"a negative record count", 4, -1, 1000},
        {"a negative field-description count", 4, 1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKivoShMemDB w;
        Configure(w, UniqueDBShare(), akWriter, 0);
        w.SetMaxFieldCount(c.maxFieldCount);
        TShTableItem* t = w.Tables()->Add();
        t->MaxCount = c.maxCount;
        t->Fields()->Add()->Length = c.length;
        // The second field is chosen by the case's text, so changing that text in the table
        // without changing it here would leave the case with one field and no wrapping sum.
        if (std::strcmp(c.what, "two fields whose sum wraps") == 0)
            t->Fields()->Add()->Length = c.length;
        EXPECT_EQ(w.AreaSize(), -1);
        EXPECT_FALSE(w.Initialize());
        EXPECT_FALSE(w.ShMem()->Active());
    }
}
