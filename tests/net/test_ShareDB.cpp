/*
 * Exercises an in-memory store of tables, where a table has named fields and a field holds one
 * current value plus a list of rows, kept as text. The first tests work on the objects directly;
 * the file tests add two XML forms, one for values and one for layout, compared byte for byte with
 * golden files and read back. Load fills tables and fields that already exist, while LoadInfo
 * replaces the table list, so a test of Load has to build its tables first. The last test covers
 * the folder path, which is kept in the registry.
 */
#include "net/UKivoShareDB.h"

#include "platform/vcl/AppPaths.h"
#include "platform/win32/Registry.h"
#include "tests/support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QString Golden(const char* name)
{
    // KIVO_NET_TEST_DATA has to expand to a string literal, because the preprocessor joins it to
    // "/" at compile time.
    return QStringLiteral(KIVO_NET_TEST_DATA "/") + QLatin1StringView(name);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so callers assert that the save succeeded
    // before they compare contents.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Two tables; only the second takes part in Save.
void FillStore(TKivoShareDB& db)
{
    // The table that is left out of Save comes first, so ORDERS sits at index 1 in the store and
    // its position in the values file cannot simply follow its index here.
    TShareTableItem* scratch = db.Tables()->Add();
    scratch->SetTableName("SCRATCH");
    scratch->SetCanSave(false);
    scratch->Fields()->Add()->SetFieldName("X");

    TShareTableItem* t = db.Tables()->Add();
    t->SetTableName("ORDERS");
    TShareFieldItem* code = t->Fields()->Add();
    code->SetFieldName("CODE");
    // The leading zeros would be lost if the value passed through a number on its way to the file
    // and back.
    code->SetAsString("005930");
    code->AddString("a");
    code->AddString("b");
    TShareFieldItem* name = t->Fields()->Add();
    name->SetFieldName(QStringLiteral("종목명"));
    name->AddString(QStringLiteral("삼성전자"));
    // These are the five characters that XML markup reserves, so the round trip fails if one of
    // them is written without escaping.
    name->AddString(QStringLiteral("<&\"'>"));
}

}  // namespace

// Default names come from a zero-based position in the owning collection: the second table is
// SHTABLE1, and field numbering starts again at SHFIELD0 inside a table.
TEST(ShareDB, Defaults)
{
    TKivoShareDB db;
    TShareTableItem* t0 = db.Tables()->Add();
    TShareTableItem* t1 = db.Tables()->Add();
    EXPECT_EQ(t0->TableName(), "SHTABLE0");
    EXPECT_EQ(t1->TableName(), "SHTABLE1");
    EXPECT_TRUE(t0->CanSave());
    EXPECT_EQ(t0->Fields()->Add()->FieldName(), "SHFIELD0");
    EXPECT_EQ(t0->Fields()->Add()->FieldName(), "SHFIELD1");
    EXPECT_FALSE(db.Initialize());
}

// With two tables of the same name the store's Find returns the later one and the collection's
// Find the earlier one, so swapping one call for the other changes the result once names repeat.
// Names are matched by case: "t" does not find "T".
TEST(ShareDB, FindTakesLastTableAndCollectionFindTakesFirst)
{
    TKivoShareDB db;
    TShareTableItem* a = db.Tables()->Add();
    TShareTableItem* b = db.Tables()->Add();
    a->SetTableName("T");
    b->SetTableName("T");
    EXPECT_EQ(db.Find("T"), b);
    EXPECT_EQ(db.Tables()->Find("T"), a);
    EXPECT_EQ(db.Find("t"), nullptr);
}

TEST(ShareDB, SpareFieldAndEmptyTable)
{
    TKivoShareDB db;
    TShareTableItem* t = db.Tables()->Add();
    EXPECT_EQ(t->RecordCount(), 0);
    // A table without fields has nowhere to put a row, yet AppendRecord still answers 0 rather
    // than a negative index.
    EXPECT_EQ(t->AppendRecord(), 0);
    TShareFieldItem* f = t->Fields()->Add();
    f->SetFieldName("A");
    // FieldByName hands out a spare field for an unknown name, so callers may write without a null
    // check. What they write must not reach a real field, which the checks on f confirm. The
    // collection's Find returns null for the same name.
    TShareFieldItem* spare = t->FieldByName("NOPE");
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(t->Fields()->Find("NOPE"), nullptr);
    spare->SetAsString("x");
    spare->AddString("y");
    EXPECT_EQ(f->AsString(), "");
    EXPECT_EQ(f->RecordCount(), 0);
    EXPECT_EQ(t->FieldByName("A"), f);
}

// The typed setters and getters share one stored text. True is stored as "-1" and false as "0",
// and text that does not convert reads as 0, 0.0 or false.
TEST(ShareDB, TypedAccess)
{
    TShareFieldItem f;
    f.SetAsBoolean(true);
    EXPECT_EQ(f.AsString(), "-1");
    EXPECT_TRUE(f.AsBoolean());
    f.SetAsBoolean(false);
    EXPECT_EQ(f.AsString(), "0");
    f.SetAsDouble(0.1);
    EXPECT_EQ(f.AsString(), "0.1");
    EXPECT_DOUBLE_EQ(f.AsFloat(), 0.1);
    f.SetAsInteger(-42);
    EXPECT_EQ(f.AsInteger(), -42);
    f.SetAsString("abc");
    EXPECT_EQ(f.AsInteger(), 0);
    EXPECT_EQ(f.AsDouble(), 0.0);
    EXPECT_FALSE(f.AsBoolean());

    // The Add calls return the index of the new row, whatever type is added, so four calls give 0
    // to 3.
    EXPECT_EQ(f.AddInteger(7), 0);
    EXPECT_EQ(f.AddDouble(2.5), 1);
    EXPECT_EQ(f.AddBoolean(true), 2);
    EXPECT_EQ(f.AddString("x"), 3);
    EXPECT_EQ(f.GetAsRowInteger(0), 7);
    EXPECT_EQ(f.GetAsRowDouble(1), 2.5);
    EXPECT_TRUE(f.GetAsRowBoolean(2));
    // Rows outside 0 to 3 read as empty text or 0, and writes to them are dropped without growing
    // the list, so the count is still 4 afterwards.
    EXPECT_EQ(f.GetAsRowString(-1), "");
    EXPECT_EQ(f.GetAsRowString(4), "");
    EXPECT_EQ(f.GetAsRowInteger(4), 0);
    f.SetAsRowString(4, "lost");
    f.SetAsRowString(-1, "lost");
    EXPECT_EQ(f.RecordCount(), 4);
    // Row 3 held "x" and now holds "10". The integer search then passes 7, 2.5 and -1 before it
    // stops at index 3.
    f.SetAsRowInteger(3, 10);
    EXPECT_EQ(f.Locate(10), 3);
    EXPECT_EQ(f.Locate("nothing"), -1);
    f.Clear();
    EXPECT_EQ(f.RecordCount(), 0);
}

// One way of deleting rows, with the contents both columns must have afterwards. Checking both
// shows that a row leaves the two fields together.
struct DeleteCase {
    const char* what;
    std::function<void(TShareTableItem*)> op;
    QStringList code, qty;  // rows left
};

TEST(ShareDB, DeleteCases)
{
    // Equal indexes form a row: (A,10), (B,010), (A,100), (C,x). Deleting CODE "A" removes rows 0
    // and 2. Deleting QTY 10 as an integer removes rows 0 and 1, since "010" also converts to 10.
    // Deleting QTY 0 removes row 3, because "x" converts to 0.
    const QStringList code0{"A", "B", "A", "C"};
    const QStringList qty0{"10", "010", "100", "x"};
    const std::vector<DeleteCase> cases = {
        {"text value, rows from last to first", [](TShareTableItem* t) { t->DeleteRecord("CODE", QString("A")); },
         {"B", "C"}, {"010", "x"}},
        {"integer value reads 10 and 010, not 100", [](TShareTableItem* t) { t->DeleteRecord("QTY", 10); },
         {"A", "C"}, {"100", "x"}},
        {"integer 0 takes text that does not convert", [](TShareTableItem* t) { t->DeleteRecord("QTY", 0); },
         {"A", "B", "A"}, {"10", "010", "100"}},
        {"unknown field does nothing", [](TShareTableItem* t) { t->DeleteRecord("NOPE", QString("A")); }, code0, qty0},
        {"index", [](TShareTableItem* t) { t->DeleteRecord(1); }, {"A", "A", "C"}, {"10", "100", "x"}},
        {"index out of range does nothing", [](TShareTableItem* t) { t->DeleteRecord(4); }, code0, qty0},
        {"negative index does nothing", [](TShareTableItem* t) { t->DeleteRecord(-1); }, code0, qty0},
        {"data clear", [](TShareTableItem* t) { t->DataClear(); }, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case keeps one deletion from changing the starting rows of the
        // next.
        TShareTableItem t;
        TShareFieldItem* code = t.Fields()->Add();
        code->SetFieldName("CODE");
        code->SetValueList(code0);
        TShareFieldItem* qty = t.Fields()->Add();
        qty->SetFieldName("QTY");
        qty->SetValueList(qty0);
        c.op(&t);
        EXPECT_EQ(code->ValueList(), c.code);
        EXPECT_EQ(qty->ValueList(), c.qty);
    }
}

TEST(ShareDB, RaggedTableIndexDeleteLeavesRowsAligned)
{
    TShareTableItem t;
    TShareFieldItem* a = t.Fields()->Add();
    TShareFieldItem* b = t.Fields()->Add();
    a->SetValueList({"1", "2", "3"});
    b->SetValueList({"x"});
    // Index 2 exists in the first field but not in the second, which has one row. The delete is
    // refused for both, since removing it from one alone would shift the columns against each
    // other.
    t.DeleteRecord(2);
    EXPECT_EQ(a->RecordCount(), 3);
    EXPECT_EQ(b->RecordCount(), 1);
    EXPECT_EQ(t.AppendRecord(), 1);  // index in the last field
}

TEST(ShareDB, LocateAndAppend)
{
    TShareTableItem t;
    t.Fields()->Add()->SetFieldName("K");
    t.Fields()->Add()->SetFieldName("V");
    EXPECT_EQ(t.AppendRecord(), 0);
    EXPECT_EQ(t.AppendRecord(), 1);
    t.FieldByName("K")->SetAsRowInteger(1, 77);
    EXPECT_EQ(t.Locate("K", 77), 1);
    // AppendRecord adds empty rows. Row 1 was overwritten with 77, so a search for empty text
    // stops at row 0.
    EXPECT_EQ(t.Locate("K", QString("")), 0);
    EXPECT_EQ(t.Locate("Z", 77), -1);
    EXPECT_EQ(t.RecordCount(), 2);
}

// The second BeginRead comes before the first EndRead, so readers must not shut each other out.
// Both reads are ended before BeginWrite, because a writer needs the lock to itself.
TEST(ShareDB, LockIsReadersWriter)
{
    TShareTableItem t;
    t.BeginRead();
    t.BeginRead();
    t.EndRead();
    t.EndRead();
    EXPECT_TRUE(t.BeginWrite());
    t.EndWrite();
}

TEST(ShareDBFile, SaveMatchesGoldenAndRoundTrips)
{
    test::TempHome home;
    TKivoShareDB db;
    FillStore(db);
    const QString file = home.file("values.xml");
    ASSERT_TRUE(db.Save(file));
    EXPECT_EQ(ReadFile(file).toStdString(), ReadFile(Golden("sharedb_values.xml")).toStdString());

    // The receiving store declares ORDERS and its fields itself, because Load matches by name and
    // creates nothing. KEEP does not occur in the file and must come through with its row.
    TKivoShareDB back;
    TShareTableItem* t = back.Tables()->Add();
    t->SetTableName("ORDERS");
    t->Fields()->Add()->SetFieldName("CODE");
    t->Fields()->Add()->SetFieldName(QStringLiteral("종목명"));
    TShareFieldItem* keep = t->Fields()->Add();
    keep->SetFieldName("KEEP");
    keep->AddString("stays");
    ASSERT_TRUE(back.Load(file));
    EXPECT_EQ(t->FieldByName("CODE")->AsString(), "005930");
    EXPECT_EQ(t->FieldByName("CODE")->ValueList(), QStringList({"a", "b"}));
    EXPECT_EQ(t->FieldByName(QStringLiteral("종목명"))->ValueList(),
              QStringList({QStringLiteral("삼성전자"), QStringLiteral("<&\"'>")}));
    EXPECT_EQ(keep->ValueList(), QStringList({"stays"}));
}

TEST(ShareDBFile, SaveInfoMatchesGoldenAndLoadInfoRebuilds)
{
    test::TempHome home;
    TKivoShareDB db;
    FillStore(db);
    const QString file = home.file("layout.xml");
    ASSERT_TRUE(db.SaveInfo(file));
    EXPECT_EQ(ReadFile(file).toStdString(), ReadFile(Golden("sharedb_layout.xml")).toStdString());

    TKivoShareDB back;
    // This table is not in the layout file, so finding exactly two tables afterwards shows that
    // LoadInfo replaces the list instead of adding to it.
    back.Tables()->Add()->SetTableName("GONE");
    ASSERT_TRUE(back.LoadInfo(file));
    // The layout holds SCRATCH as well, although its CanSave is false: that flag keeps a table out
    // of the values file but not out of the layout. Rows are not part of the layout, so ORDERS
    // comes back with none.
    ASSERT_EQ(back.Tables()->Count(), 2);
    EXPECT_EQ(back.Tables()->Items(0)->TableName(), "SCRATCH");
    TShareTableItem* t = back.Tables()->Items(1);
    EXPECT_EQ(t->TableName(), "ORDERS");
    ASSERT_EQ(t->Fields()->Count(), 2);
    EXPECT_EQ(t->Fields()->Items(0)->FieldName(), "CODE");
    EXPECT_EQ(t->Fields()->Items(1)->FieldName(), QStringLiteral("종목명"));
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->CanSave());
}

// One input file and the state it must leave. The result says whether the file could be read and
// had a TABLE element, not whether anything matched: a file with an unknown table loads with true
// and changes nothing.
struct LoadCase {
    const char* what;
    const char* xml;  // nullptr: no file
    bool result;
    QString value;     // CODE's value after loading (starts as "old")
    QStringList rows;  // CODE's rows after loading (start as "r")
};

TEST(ShareDBFile, LoadCases)
{
    const QStringList old{"r"};
    // COUNT is an upper bound on the numbers in element names: TABLEn is read when n is below
    // COUNT, gaps are skipped, and TABLE01 does not count as table 1. A COUNT that is not a number
    // reads as none. The row COUNT of 2,000,000,000 must not allocate that much: it yields four
    // rows, as many as FIELD0 has attributes.
    const std::vector<LoadCase> cases = {
        {"missing file", nullptr, false, "old", old},
        {"not XML", "<root><TABLE", false, "old", old},
        {"no TABLE element", "<root/>", false, "old", old},
        {"plain", R"(<root><TABLE COUNT="1"><TABLE0 NAME="T" COUNT="1"><FIELD0 NAME="CODE" VALUE="v" COUNT="2" VALUE0="x" VALUE1="y"/></TABLE0></TABLE></root>)",
         true, "v", {"x", "y"}},
        {"unknown table", R"(<root><TABLE COUNT="1"><TABLE0 NAME="U" COUNT="1"><FIELD0 NAME="CODE" VALUE="v" COUNT="1" VALUE0="x"/></TABLE0></TABLE></root>)",
         true, "old", old},
        {"unknown field lands in the spare item", R"(<root><TABLE COUNT="1"><TABLE0 NAME="T" COUNT="1"><FIELD0 NAME="ZZ" VALUE="v" COUNT="1" VALUE0="x"/></TABLE0></TABLE></root>)",
         true, "old", old},
        {"missing row attribute is an empty row", R"(<root><TABLE COUNT="1"><TABLE0 NAME="T" COUNT="1"><FIELD0 NAME="CODE" VALUE="v" COUNT="2" VALUE1="y"/></TABLE0></TABLE></root>)",
         true, "v", {"", "y"}},
        {"table COUNT not a number", R"(<root><TABLE COUNT="x"><TABLE0 NAME="T" COUNT="1"><FIELD0 NAME="CODE" VALUE="v" COUNT="1" VALUE0="x"/></TABLE0></TABLE></root>)",
         true, "old", old},
        {"row COUNT not a number", R"(<root><TABLE COUNT="1"><TABLE0 NAME="T" COUNT="1"><FIELD0 NAME="CODE" VALUE="v" COUNT="a" VALUE0="x"/></TABLE0></TABLE></root>)",
         true, "v", {}},
        {"huge counts bounded by the file", R"(<root><TABLE COUNT="2000000000"><TABLE0 NAME="T" COUNT="2000000000"><FIELD0 NAME="CODE" VALUE="v" COUNT="2000000000" VALUE0="x"/></TABLE0></TABLE></root>)",
         true, "v", {"x", "", "", ""}},
        {"a gap in the field numbering loses nothing after it", R"(<root><TABLE COUNT="1"><TABLE0 NAME="T" COUNT="2"><FIELD1 NAME="CODE" VALUE="v" COUNT="0"/></TABLE0></TABLE></root>)",
         true, "v", {}},
        {"a gap in the table numbering loses nothing after it", R"(<root><TABLE COUNT="3"><TABLE0 NAME="U" COUNT="1"><FIELD0 NAME="CODE" VALUE="u"/></TABLE0><TABLE2 NAME="T" COUNT="3"><FIELD2 NAME="CODE" VALUE="v" COUNT="1" VALUE0="x"/></TABLE2></TABLE></root>)",
         true, "v", {"x"}},
        {"numbers at or beyond COUNT are not read", R"(<root><TABLE COUNT="1"><TABLE1 NAME="T" COUNT="5"><FIELD0 NAME="CODE" VALUE="v"/></TABLE1></TABLE></root>)",
         true, "old", old},
        {"a number written with a leading zero is not a number", R"(<root><TABLE COUNT="2"><TABLE01 NAME="T" COUNT="1"><FIELD0 NAME="CODE" VALUE="v"/></TABLE01></TABLE></root>)",
         true, "old", old},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        TKivoShareDB db;
        TShareTableItem* t = db.Tables()->Add();
        t->SetTableName("T");
        TShareFieldItem* code = t->Fields()->Add();
        code->SetFieldName("CODE");
        // The preset value and row tell an untouched field from one that was loaded with nothing:
        // "row COUNT not a number" must leave no rows, while "unknown table" must leave "r".
        code->SetAsString("old");
        code->AddString("r");
        const QString file = home.file("in.xml");
        if (c.xml)
            home.write("in.xml", c.xml);
        EXPECT_EQ(db.Load(file), c.result);
        EXPECT_EQ(code->AsString(), c.value);
        EXPECT_EQ(code->ValueList(), c.rows);
    }
}

TEST(ShareDBFile, LoadSkipsTablesThatCannotSave)
{
    test::TempHome home;
    TKivoShareDB src;
    FillStore(src);
    const QString file = home.file("v.xml");
    ASSERT_TRUE(src.Save(file));
    TKivoShareDB db;
    TShareTableItem* t = db.Tables()->Add();
    t->SetTableName("ORDERS");
    // CanSave is checked on the receiving side too. The file does contain ORDERS, but this table
    // refuses it, and Load still reports true.
    t->SetCanSave(false);
    TShareFieldItem* code = t->Fields()->Add();
    code->SetFieldName("CODE");
    EXPECT_TRUE(db.Load(file));
    EXPECT_EQ(code->AsString(), "");
    EXPECT_EQ(code->RecordCount(), 0);
}

TEST(ShareDBFile, LoadInfoKeepsStoreOnBadFile)
{
    test::TempHome home;
    TKivoShareDB db;
    db.Tables()->Add()->SetTableName("KEEP");
    EXPECT_FALSE(db.LoadInfo(home.file("none.xml")));
    home.write("bad.xml", "<root><TABLE COUNT=\"1\">");
    // The elements are never closed, so parsing fails. The existing tables may be dropped only
    // after a file has parsed, or KEEP would be lost here.
    EXPECT_FALSE(db.LoadInfo(home.file("bad.xml")));
    ASSERT_EQ(db.Tables()->Count(), 1);
    EXPECT_EQ(db.Tables()->Items(0)->TableName(), "KEEP");
}

TEST(ShareDBFile, LoadInfoReadsEveryNumberedTableAndFieldDespiteGaps)
{
    test::TempHome home;
    home.write("gaps.xml", R"(<root><TABLE COUNT="4"><TABLE1 NAME="A" COUNT="3"><FIELD0 NAME="X"/><FIELD2 NAME="Z"/></TABLE1>)"
                           R"(<TABLE3 NAME="B" COUNT="1"><FIELD0 NAME="Y"/></TABLE3><TABLE9 NAME="OUT"/></TABLE></root>)");
    TKivoShareDB db;
    ASSERT_TRUE(db.LoadInfo(home.file("gaps.xml")));
    // With COUNT 4 the numbers 0 to 3 are valid, so TABLE1 and TABLE3 are read and TABLE9 is not.
    // The tables close up on loading: number 1 becomes item 0 and number 3 becomes item 1.
    ASSERT_EQ(db.Tables()->Count(), 2);
    EXPECT_EQ(db.Tables()->Items(0)->TableName(), "A");
    ASSERT_EQ(db.Tables()->Items(0)->Fields()->Count(), 2);
    EXPECT_EQ(db.Tables()->Items(0)->Fields()->Items(1)->FieldName(), "Z");
    EXPECT_EQ(db.Tables()->Items(1)->TableName(), "B");
}

TEST(ShareDBFile, SaveReportsFailure)
{
    test::TempHome home;
    TKivoShareDB db;
    FillStore(db);
    // Missing folders are not created on saving; the failure comes back as false.
    EXPECT_FALSE(db.Save(home.file("no/such/folder/x.xml")));
    EXPECT_FALSE(db.SaveInfo(home.file("no/such/folder/x.xml")));
}

TEST(ShareDBFile, BlanksRoundTripAndUnwritableTextIsRefused)
{
    test::TempHome home;
    TKivoShareDB db;
    TShareTableItem* t = db.Tables()->Add();
    t->SetTableName("T");
    TShareFieldItem* f = t->Fields()->Add();
    f->SetFieldName("F");
    // Rows are stored as XML attributes, where a parser turns a literal tab or line break into a
    // blank. They survive only when written as character references.
    f->AddString(" a\tb\r\nc ");
    const QString file = home.file("v.xml");
    ASSERT_TRUE(db.Save(file));
    f->Clear();
    ASSERT_TRUE(db.Load(file));
    EXPECT_EQ(f->ValueList(), QStringList({" a\tb\r\nc "}));

    // A control character has no form in an XML file: the save is refused
    // rather than writing a file that cannot be read back.
    f->AddString(QString(QChar(1)));
    EXPECT_FALSE(db.Save(file));
    f->Clear();
    // The refused save must leave the earlier file as it was, so loading still gives the first row
    // and not a cut or empty file.
    ASSERT_TRUE(db.Load(file));
    EXPECT_EQ(f->ValueList(), QStringList({" a\tb\r\nc "}));
}

TEST(ShareDB, PathShareDBLivesInTheRegistry)
{
    test::TempHome home;
    {
        TKivoShareDB db;
        EXPECT_EQ(db.PathShareDB(), ExeDir());  // no key yet: created and written
        TRegistry reg;
        // Opened without permission to create the key, so success proves that reading PathShareDB
        // had already made it.
        ASSERT_TRUE(reg.OpenKey("\\Software\\XQR\\Settings", false));
        EXPECT_EQ(reg.ReadString("PathShareDB"), ExeDir());
        db.SetPathShareDB("/data/share");
        // The key opened earlier sees the new path at once: the setter writes straight to the
        // registry and does not wait for the store to be destroyed.
        EXPECT_EQ(reg.ReadString("PathShareDB"), "/data/share");
    }
    TKivoShareDB again;
    EXPECT_EQ(again.PathShareDB(), "/data/share");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\XQR\\Settings", false));
    // An empty stored path counts as missing. The next store falls back to the program folder and
    // writes that back over the empty value.
    ASSERT_TRUE(reg.WriteString("PathShareDB", ""));
    TKivoShareDB empty;
    EXPECT_EQ(empty.PathShareDB(), ExeDir());
    EXPECT_EQ(reg.ReadString("PathShareDB"), ExeDir());
}
