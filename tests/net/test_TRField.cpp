/*
 * Tests single fields of a request item: how a definition line becomes a field, how values are
 * stored and read, how fields are copied, and which window their bindings receive. Fields come in
 * two forms, scalars with one value and array fields with a list of rows, held in separate lists
 * for input and output. Items are mostly built from definition text through MakeItem, so the
 * parser takes part in these tests too.
 */
#include "net/UKivoTRItem.h"
#include "tests/net/support_TRItem.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::MakeItem;

TEST(TRField, DefinitionFromLine)
{
    struct Case {
        const char* line;
        TDataType type;
        TDataKind kind;
        int length, fixedPos, divValue;
        QStringList optValue, optDisp;
    };
    // The columns are name, type, kind, length, decimals, divisor, option values and option texts.
    // Int and Long force a length of 4, the other numeric types 8, whatever the line says.
    // Otherwise a missing or negative length becomes 0 and a huge one is cut to 65541. A divisor
    // of 0 or one that is no number becomes 1, so that dividing by it works, while -10 is kept. An
    // empty option column gives one empty entry.
    const Case cases[] = {
        {"CODE, Char, STR, 6, 0, 0, 1/2, S/B", dtChar, dkStr, 6, 0, 1, {"1", "2"}, {"S", "B"}},
        {"QTY, Int, INT, 10, 0, 5, , ", dtInt, dkInt, 4, 0, 5, {""}, {""}},
        {"QTY, Long, CNT, 1, 0, 0, , ", dtLong, dkCnt, 4, 0, 1, {""}, {""}},
        {"BIG, LongLong, FLT, 3, 2, 100, , ", dtLongLong, dkFlt, 8, 2, 100, {""}, {""}},
        {"PX, Float, FLT, 0, 2, 0, , ", dtFloat, dkFlt, 8, 2, 1, {""}, {""}},
        {"PX, Double, FLT, 0, 3, -10, , ", dtDouble, dkFlt, 8, 3, -10, {""}, {""}},
        {"EMPTY, Char, STR, , 0, 0, , ", dtChar, dkStr, 0, 0, 1, {""}, {""}},
        {"NOTYPE, Text, ATR, 3, x, y, A/, ", dtNone, dkAtr, 3, 0, 1, {"A", ""}, {""}},
        {"NEG, Char, UTF, -5, 0, 0, , ", dtChar, dkUtf, 0, 0, 1, {""}, {""}},
        {"LOWER, char, str, 3, 0, 0, , ", dtNone, dkNon, 3, 0, 1, {""}, {""}},
        {"HUGE, Char, STR, 2000000000, 0, 0, , ", dtChar, dkStr, 65541, 0, 1, {""}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto item = MakeItem({"BEGIN_IN", c.line, "END_IN"});
        ASSERT_EQ(item->InFieldList->Count(), 1);
        TTRField* f = item->InFieldList->Items(0);
        EXPECT_EQ(f->DataType, c.type);
        EXPECT_EQ(f->DataKind, c.kind);
        EXPECT_EQ(f->Length, c.length);
        EXPECT_EQ(f->FixedPos, c.fixedPos);
        EXPECT_EQ(f->DivValue, c.divValue);
        EXPECT_EQ(f->OptValue, c.optValue);
        EXPECT_EQ(f->OptDisp, c.optDisp);
        EXPECT_EQ(f->TRItem, item.get());
        // With a single field in the list, the record size has to equal the corrected length, not
        // the length written in the line.
        EXPECT_EQ(item->InFieldList->RecordSize, c.length);
    }
}

TEST(TRField, FindItemAndSpareField)
{
    auto item = MakeItem({"BEGIN_OUT", "CODE, Char, STR, 6, 0, 0, , ", "END_OUT", "BEGIN_OUT_SUB",
                          "PRICE, Int, INT, 4, 0, 0, , ", "END_OUT_SUB"});
    TTRField* code = item->OutFieldByName("CODE");
    EXPECT_EQ(code->FieldName, "CODE");
    TTRField* spare = item->OutFieldByName("code");  // names are case-sensitive
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare, code);
    EXPECT_EQ(spare->AsString(), "");
    EXPECT_EQ(spare->AsInteger(), 0);
    spare->SetValue("x");
    EXPECT_EQ(code->AsString(), "");
    // An item has one spare output field, shared by the unknown names: text written after asking
    // for "code" is seen again when asking for "OTHER".
    EXPECT_EQ(item->OutFieldByName("OTHER"), spare);  // keeps what was written to it
    EXPECT_EQ(item->OutFieldByName("OTHER")->AsString(), "x");

    EXPECT_NE(item->OutArrayByName("PRICE"), nullptr);
    // Array fields have no spare: an unknown name gives null here, so callers must check before
    // using the result.
    EXPECT_EQ(item->OutArrayByName("price"), nullptr);
    EXPECT_EQ(item->InArrayByName("PRICE"), nullptr);
    EXPECT_EQ(item->OutFieldList->RecordSize, 6);
    EXPECT_EQ(item->OutArrayList->RecordSize, 4);
}

TEST(TRField, ValueWriteAndReaders)
{
    auto item = MakeItem({"BEGIN_IN", "A, Char, STR, 4, 0, 0, , ", "B, Char, STR, 2, 0, 0, , ", "END_IN"});
    TTRField* a = item->InFieldByName("A");
    a->SetValue("12");
    // SetValue fills up with blanks on the right to the field length of 4. Text that is longer is
    // not cut at this point, as field B shows.
    EXPECT_EQ(a->AsString(), "12  ");
    EXPECT_EQ(a->AsInteger(), 0);  // the padding blanks do not read as a number
    EXPECT_EQ(a->AsInt64(), 0);
    a->SetValue("0012");
    EXPECT_EQ(a->AsInteger(), 12);
    EXPECT_EQ(a->AsInt64(), 12);
    a->SetValue("-2.5");
    EXPECT_EQ(a->AsDouble(), -2.5);
    a->SetValue(QStringLiteral("가"));
    // Padding counts characters, not bytes: one Korean character plus three blanks makes four
    // characters, but five bytes in the Korean code page.
    EXPECT_EQ(a->AsAnsiString(), QByteArray("\xB0\xA1   "));
    TTRField* b = item->InFieldByName("B");
    b->SetValue("LONGER");
    EXPECT_EQ(b->AsString(), "LONGER");  // kept whole
}

TEST(TRField, ArrayReaders)
{
    TTRFieldArray f;
    // Array rows are stored as given, without padding, so "10" reads as a number at once. Indexes
    // outside 0 to 3 give empty text or zero.
    f.ValueList = {"10", "2.5", "x", QStringLiteral("가")};
    EXPECT_EQ(f.RecordCount(), 4);
    EXPECT_EQ(f.AsString(-1), "");
    EXPECT_EQ(f.AsString(4), "");
    EXPECT_EQ(f.AsInteger(4), 0);
    EXPECT_EQ(f.AsDouble(-1), 0.0);
    EXPECT_EQ(f.AsInteger(0), 10);
    EXPECT_EQ(f.AsInt64(0), 10);
    EXPECT_EQ(f.AsDouble(1), 2.5);
    EXPECT_EQ(f.AsInteger(2), 0);
    EXPECT_EQ(f.AsAnsiString(3), QByteArray("\xB0\xA1"));
}

TEST(TRField, AssignCopiesIntoNewFields)
{
    auto src = MakeItem({"BEGIN_IN", "A, Char, OPT, 1, 2, 0, 1/2, S/B", "END_IN", "BEGIN_IN_SUB",
                         "R, Char, STR, 3, 0, 0, , ", "END_IN_SUB"});
    src->InFieldByName("A")->SetValue("1");
    src->InFieldByName("A")->TargetProp->SetControl("Edit1");
    src->InFieldByName("A")->TargetList->Add()->SetControl("Edit2");
    src->InArrayByName("R")->ValueList = {"x", "y"};
    src->InArrayList->RecordCount = 2;
    src->InArrayList->TableName = "T";

    TTRFieldList list;
    // The copy gets field objects of its own, including options, bindings and rows. Changing the
    // copy's value and clearing its option list below must leave the source as it was.
    ASSERT_TRUE(list.Assign(src->InFieldList));
    TTRField* a = list.Items(0);
    EXPECT_NE(a, src->InFieldByName("A"));
    EXPECT_EQ(a->AsString(), "1");
    EXPECT_EQ(a->OptDisp, QStringList({"S", "B"}));
    EXPECT_EQ(a->FixedPos, 2);
    EXPECT_EQ(a->TargetProp->Control(), "Edit1");
    ASSERT_EQ(a->TargetList->Count(), 1);
    EXPECT_EQ(a->TargetList->Items(0)->Control(), "Edit2");
    EXPECT_EQ(list.RecordSize, 1);
    a->SetValue("2");
    a->OptValue.clear();
    EXPECT_EQ(src->InFieldByName("A")->AsString(), "1");
    EXPECT_EQ(src->InFieldByName("A")->OptValue.size(), 2);

    TTRFieldArrayList arrays;
    ASSERT_TRUE(arrays.Assign(src->InArrayList));
    EXPECT_EQ(arrays.RecordCount, 2);
    EXPECT_EQ(arrays.RecordSize, 3);
    EXPECT_EQ(arrays.TableName, "");  // not copied
    EXPECT_EQ(arrays.FindItem("R")->ValueList, QStringList({"x", "y"}));

    TTRField other;
    // A source of another class is refused with false instead of being copied in part.
    EXPECT_FALSE(other.Assign(&arrays));
}

TEST(TRField, AddGivesBindingsTheManagersWindow)
{
    kivo::test::FakeTRMgr mgr;
    QObject window, component;
    mgr.window = &window;
    TTRItem item;
    item.TRMgr = &mgr;
    TTRField* f = item.InFieldList->Add();
    EXPECT_EQ(f->TargetProp->ParentWindow(), &window);
    EXPECT_EQ(f->TargetList->ParentWindow(), &window);
    mgr.component = &component;
    f = item.OutFieldList->Add();
    // Once the manager has a component, that takes precedence over its window for fields added
    // from then on.
    EXPECT_EQ(f->TargetProp->ParentWindow(), &component);
    EXPECT_EQ(f->TargetList->ParentWindow(), &component);
    TTRFieldArray* a = item.OutArrayList->Add();
    EXPECT_EQ(a->TargetProp->ParentWindow(), &component);
    // For an array field only the single target receives the window; its target list is left
    // without one.
    EXPECT_EQ(a->TargetList->ParentWindow(), nullptr);
}
