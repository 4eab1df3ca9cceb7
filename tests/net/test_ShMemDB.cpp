#include "net/UKivoShMemDB.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

using namespace kivo;

namespace {

QString UniqueShare()
{
    return QStringLiteral("D%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void Configure(TKivoShMemDB& db, const QString& share, TAccessKind access, int size)
{
    db.SetShareName(share);
    db.SetAccessKind(access);
    db.ShMem()->SetModeShareKey(skString);
    db.ShMem()->SetShareSize(size);
}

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
    EXPECT_EQ(other.Tables()->Items(0)->Collection(), other.Tables());
    EXPECT_EQ(other.Tables()->Items(2)->TableName, QStringLiteral("SHTABLE2"));
    EXPECT_EQ(other.Tables()->Items(0)->Fields()->Items(0)->TargetList()->Count(), 1);
}

TEST(ShMemDB, LaysOutItsTables)
{
    const QString share = UniqueShare();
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
    r.SetTables(w.Tables());
    ASSERT_TRUE(r.Initialize());
    EXPECT_EQ(r.ShMem()->TableCnt(), 2);
    EXPECT_EQ(r.ShMem()->GetSharePtr("QUOTE"), static_cast<char*>(r.ShMem()->SharePtr()) + 85676);
}

TEST(ShMemDB, DescriptionThatDoesNotFitAddsNothing)
{
    // With the defaults, "SHMEMDB_INFO" alone (80,000 bytes) exceeds the 65,536-byte area.
    TKivoShMemDB w;
    Configure(w, UniqueShare(), akWriter, 65536);
    w.Tables()->Add()->MaxCount = 10;
    EXPECT_FALSE(w.Initialize());
    EXPECT_TRUE(w.ShMem()->Active());
    EXPECT_EQ(w.ShMem()->TableCnt(), 0);

    // Fits when the area is large enough, or the description small enough.
    TKivoShMemDB small;
    Configure(small, UniqueShare(), akWriter, 65536);
    small.SetMaxFieldCount(100);
    TShTableItem* t = small.Tables()->Add();
    t->MaxCount = 10;
    t->Fields()->Add()->SetDataType(dtChar);
    ASSERT_TRUE(small.Initialize());
    EXPECT_EQ(small.ShMem()->TableCnt(), 2);

    // One table too many for what is left: none of them is added.
    TKivoShMemDB more;
    Configure(more, UniqueShare(), akWriter, 65536);
    more.SetMaxFieldCount(100);
    more.Tables()->Add()->MaxCount = 10;
    TShTableItem* big = more.Tables()->Add();
    big->Fields()->Add()->Length = 65536;
    EXPECT_FALSE(more.Initialize());
    EXPECT_EQ(more.ShMem()->TableCnt(), 0);
}
