/*
 * Tests how an item turns its fields into the bytes of a request and a received record back into
 * fields. MakeSendData packs the input scalars, then the array rows, taking values from bound
 * controls or a data set where there are any. MakeRecvData walks the record in the same order,
 * fills output fields and their targets, then raises the event and may send a message to the
 * top-level form. A field of kind CNT sets the row count on its way through, so it has to come
 * before the rows. The remaining tests cover building an item from a definition file and copying
 * it.
 */
#include "net/UKivoShareDB.h"
#include "net/UKivoTRItem.h"
#include "platform/vcl/AppMessage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MemDataSet.h"
#include "tests/net/support_TRItem.h"
#include "tests/support/TempHome.h"

#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstring>

using namespace kivo;
using kivo::test::FakeTRMgr;
using kivo::test::Hex;
using kivo::test::MakeItem;

namespace {

std::string HexOf(const QByteArray& b)
{
    return b.toHex(' ').toStdString();
}

// Puts a received record into the item as the communication manager does.
void Receive(TTRItem& item, const QByteArray& record, int state = 0, int svc = 4)
{
    // SetRecvLength also sizes RecvData, so it has to run before the copy; the other way round the
    // bytes would be written beyond the buffer.
    item.SetRecvLength(int(record.size()));
    if (!record.isEmpty())
        std::memcpy(item.RecvData.data(), record.constData(), size_t(record.size()));
    item.RecvState = state;
    item.SvcType = svc;
}

}  // namespace

// ---------------------------------------------------------------- packing

TEST(TRItemPack, OneFieldGoldenBytes)
{
    struct Case {
        const char* line;
        QString value;
        const char* bytes;
    };
    // Char text is encoded in the Korean code page, cut to the length and filled with blanks,
    // without splitting a two-byte character. Integers are little-endian, and text that is no
    // number or does not fit the type packs as 0. Float takes eight bytes like Double. Kind ATR
    // ignores the value and sends 1c followed by blanks. Kind OPT sends the shown text of the
    // matching option, so "1" goes out as "S".
    const Case cases[] = {
        {"F, Char, STR, 6, 0, 0, , ", "AB", "41 42 20 20 20 20"},
        {"F, Char, STR, 6, 0, 0, , ", "ABCDEFGH", "41 42 43 44 45 46"},
        {"F, Char, STR, 6, 0, 0, , ", " A", "20 41 20 20 20 20"},          // no trimming without UseTrim
        {"F, Char, STR, 4, 0, 0, , ", QStringLiteral("가나다"), "b0 a1 b3 aa"},
        {"F, Char, STR, 3, 0, 0, , ", QStringLiteral("가나"), "b0 a1 20"},  // no half character
        {"F, Char, UTF, 3, 0, 0, , ", "x", "78 20 20"},
        {"F, Char, INT, 3, 0, 0, , ", "7", "37 20 20"},
        {"F, Int, INT, 0, 0, 0, , ", "12", "0c 00 00 00"},
        {"F, Int, STR, 0, 0, 0, , ", "-1", "ff ff ff ff"},
        {"F, Int, INT, 0, 0, 0, , ", "abc", "00 00 00 00"},
        {"F, Int, INT, 0, 0, 0, , ", "99999999999", "00 00 00 00"},
        {"F, Long, INT, 0, 0, 0, , ", "2147483647", "ff ff ff 7f"},
        {"F, Long, FLT, 0, 2, 100, , ", "-2147483648", "00 00 00 80"},
        {"F, LongLong, INT, 0, 0, 0, , ", "-2", "fe ff ff ff ff ff ff ff"},
        {"F, LongLong, INT, 0, 0, 0, , ", "5000000000", "00 f2 05 2a 01 00 00 00"},
        {"F, Double, FLT, 0, 0, 0, , ", "1.5", "00 00 00 00 00 00 f8 3f"},
        {"F, Float, FLT, 0, 0, 0, , ", "-0.25", "00 00 00 00 00 00 d0 bf"},
        {"F, Double, FLT, 0, 0, 0, , ", "1,5", "00 00 00 00 00 00 00 00"},
        {"F, Char, ATR, 1, 0, 0, , ", "Z", "1c"},
        {"F, Char, ATR, 3, 0, 0, , ", "ZZZ", "1c 20 20"},
        {"F, Int, ATR, 0, 0, 0, , ", "5", "1c 20 20 20"},
        {"F, Char, OPT, 1, 0, 0, 1/2, S/B", "1", "53"},
        {"F, Char, OPT, 1, 0, 0, 1/2, S/B", "2", "42"},
        {"F, Char, OPT, 1, 0, 0, 1/2, S/B", "3", "33"},
        {"F, Char, OPT, 2, 0, 0, 1/2, S/B", "1", "31 20"},               // "1 " matches no option
        {"F, Int, OPT, 0, 0, 0, 1/2, 7/8", "1", "01 00 00 00"},          // "1   " matches no option
        {"F, Text, STR, 3, 0, 0, , ", "abc", "20 20 20"},                 // no type: stays blank
        {"F, Char, CNT, 4, 0, 0, , ", "3", "33 20 20 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " <- " + c.value.toStdString());
        auto item = MakeItem({"BEGIN_IN", c.line, "END_IN"});
        item->InFieldByName("F")->SetValue(c.value);
        const QByteArray want = Hex(c.bytes);
        // The return value, SendLength and the size of SendData have to agree, since a caller may
        // rely on any of them.
        EXPECT_EQ(item->MakeSendData(), want.size());
        EXPECT_EQ(item->SendLength, want.size());
        EXPECT_EQ(HexOf(item->SendData), HexOf(want));
    }
}

TEST(TRItemPack, UseTrimTrimsCharOnly)
{
    FakeTRMgr mgr;
    mgr.trim = true;
    auto item = MakeItem({"BEGIN_IN", "A, Char, STR, 4, 0, 0, , ", "B, Int, INT, 4, 0, 0, , ", "END_IN"}, &mgr);
    // The value fills all four places as " x " plus a padding blank, so without trimming the
    // packed text would start with a blank.
    item->InFieldByName("A")->SetValue(" x ");
    item->InFieldByName("B")->SetValue(" 5 ");
    ASSERT_EQ(item->MakeSendData(), 8);
    EXPECT_EQ(HexOf(item->SendData), HexOf(Hex("78 20 20 20 05 00 00 00")));
}

TEST(TRItemPack, OptionMappingLeavesValueSoResendIsIdentical)
{
    // Options whose shown texts are also option values: mapping the stored
    // value would flip it on every send.
    auto item = MakeItem({"BEGIN_IN", "SIDE, Char, OPT, 1, 0, 0, 1/2, 2/1", "END_IN"});
    item->InFieldByName("SIDE")->SetValue("1");
    ASSERT_EQ(item->MakeSendData(), 1);
    EXPECT_EQ(item->SendData, QByteArray("2"));
    EXPECT_EQ(item->InFieldByName("SIDE")->AsString(), "1");
    // Had the first send stored the mapped "2" in the field, this one would map it back to "1".
    ASSERT_EQ(item->MakeSendData(), 1);
    EXPECT_EQ(item->SendData, QByteArray("2"));
}

TEST(TRItemPack, ScalarsThenArrayRowsAsText)
{
    auto item = MakeItem({"BEGIN_IN", "ACC, Char, STR, 3, 0, 0, , ", "N, Char, CNT, 4, 0, 0, , ", "END_IN",
                          "BEGIN_IN_SUB", "CODE, Char, STR, 3, 0, 0, , ", "QTY, Int, INT, 4, 0, 0, , ",
                          "END_IN_SUB"});
    item->InFieldByName("ACC")->SetValue("A1");
    item->InFieldByName("N")->SetValue("0003");  // grows the count from 0 while packing
    // Two rows of data for a count of 3: the missing third row goes out as blanks. Array fields
    // are packed as text even when their type is Int, so QTY 12 becomes "12  " and 345678 is cut
    // to "3456". The total is 7 bytes of scalars plus 3 rows of 7, or 28.
    item->InArrayByName("CODE")->ValueList = {"X", "YY"};
    item->InArrayByName("QTY")->ValueList = {"12", "345678"};
    const QByteArray want = "A1 0003"
                            "X  12  "
                            "YY 3456"
                            "       ";
    ASSERT_EQ(item->MakeSendData(), want.size());
    EXPECT_EQ(item->SendData, want);
    EXPECT_EQ(item->InArrayList->RecordCount, 3);

    // "3" is stored as "3   ", which does not read as a number: no rows.
    item->InFieldByName("N")->SetValue("3");
    ASSERT_EQ(item->MakeSendData(), 7);
    EXPECT_EQ(item->SendData, QByteArray("A1 3   "));
    EXPECT_EQ(item->InArrayList->RecordCount, 0);
}

TEST(TRItemPack, SizeLimits)
{
    struct Case {
        int rows;
        int want;
    };
    // One scalar of 40 bytes, rows of 100 bytes: 655 rows make 65,540 bytes.
    const Case cases[] = {{655, 65540}, {656, 0}, {2000000000, 0}, {-5, 40}};
    // 655 rows give 40 + 65,500 = 65,540 bytes and still fit; one more row gives 65,640 and is
    // refused. Two billion rows would overflow a 32-bit size, so the limit has to hold without
    // computing such a product in 32 bits. A negative count means no rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // N has length 0: it adds no bytes to the record and gets no padding, so its text still
        // reads as the row count.
        auto item = MakeItem({"BEGIN_IN", "H, Char, STR, 40, 0, 0, , ", "N, Char, CNT, 0, 0, 0, , ", "END_IN",
                              "BEGIN_IN_SUB", "R, Char, STR, 100, 0, 0, , ", "END_IN_SUB"});
        item->SendData = "old";
        item->SendLength = 3;
        item->InFieldByName("N")->SetValue(QString::number(c.rows));
        EXPECT_EQ(item->MakeSendData(), c.want);
        if (c.want == 0) {
            // A refused request leaves the previous SendData and SendLength alone, so the return
            // value of 0 is the sign of failure.
            EXPECT_EQ(item->SendData, QByteArray("old"));
            EXPECT_EQ(item->SendLength, 3);
        } else {
            EXPECT_EQ(item->SendData.size(), c.want);
        }
    }
    auto empty = MakeItem({"BEGIN_IN", "Z, Char, STR, 0, 0, 0, , ", "END_IN"});
    // An item without any bytes to send also returns 0, the same answer as a refusal.
    EXPECT_EQ(empty->MakeSendData(), 0);
    TTRItem none;
    EXPECT_EQ(none.MakeSendData(), 0);
}

TEST(TRItemPack, BoundControlsAndDataSet)
{
    TForm form;
    form.setObjectName("Form1");
    auto* edit = new QLineEdit("ABC", &form);
    edit->setObjectName("Edit1");
    auto* spin = new QSpinBox(&form);
    spin->setObjectName("Spin1");
    spin->setValue(42);
    auto* mem = new TMemDataSet(&form);
    mem->setObjectName("Mem1");
    mem->SetFieldNames({"CODE", "QTY"});
    mem->Open();
    mem->AppendRow({"AAA", "1"});
    mem->AppendRow({"BBB", "22"});
    FakeTRMgr mgr;
    mgr.window = &form;

    auto item = MakeItem({"BEGIN_IN", "NAME, Char, STR, 6, 0, 0, , ", "NUM, Int, INT, 4, 0, 0, , ", "END_IN",
                          "BEGIN_IN_SUB", "CODE, Char, STR, 3, 0, 0, , ", "QTY, Char, STR, 2, 0, 0, , ",
                          "END_IN_SUB"},
                         &mgr);
    item->InFieldByName("NAME")->TargetProp->SetControl("Edit1");
    // QLineEdit calls this property text, in lower case; the binding has to reach it under the
    // name Text as well.
    item->InFieldByName("NAME")->TargetProp->SetPropName("Text");
    item->InFieldByName("NUM")->TargetProp->SetControl("Spin1");
    item->InFieldByName("NUM")->TargetProp->SetPropName("value");
    for (const char* name : {"CODE", "QTY"}) {
        item->InArrayByName(name)->TargetProp->SetControl("Mem1");
        // For a data set the property name is the name of a column, not of a property of the
        // object.
        item->InArrayByName(name)->TargetProp->SetPropName(name);
    }
    item->InArrayList->DataSet = mem;
    // Six bytes of NAME, four of NUM and two rows of 3 + 2 make 20. The row count comes from the
    // data set, as there is no count field.
    ASSERT_EQ(item->MakeSendData(), 20);
    EXPECT_EQ(HexOf(item->SendData), HexOf(QByteArray("ABC   ") + Hex("2a000000") + "AAA1 BBB22"));
    // Packing also writes what it read from the controls back into the fields, formatted to their
    // length: blanks after text, zeros before the number.
    EXPECT_EQ(item->InFieldByName("NAME")->AsString(), "ABC   ");
    EXPECT_EQ(item->InFieldByName("NUM")->AsString(), "0042");
    EXPECT_EQ(item->InArrayList->RecordCount, 2);

    // A control destroyed after its binding was resolved reads as blanks.
    delete edit;
    ASSERT_EQ(item->MakeSendData(), 20);
    EXPECT_EQ(item->SendData.left(6), QByteArray("      "));
}

// ---------------------------------------------------------------- unpacking

TEST(TRItemUnpack, TypesByKinds)
{
    struct Case {
        const char* line;
        QByteArray bytes;
        QString want;
    };
    // Kind UTF decodes UTF-8, where this character takes three bytes; with two blanks it fills the
    // field of 5. The other Char kinds use the Korean code page.
    const QByteArray han = QStringLiteral("한").toUtf8();
    // Char text ends at the first zero byte and loses outer blanks. For FLT the number is divided
    // by the divisor and written with the given decimals: 12345 with 100 and 2 gives "123.45". An
    // unknown option keeps its own text in a Char field but gives empty text in an Int field.
    // Pairs of type and kind without a conversion, such as Int with STR, also give empty text.
    const Case cases[] = {
        {"F, Char, STR, 6, 0, 0, , ", QByteArray("AB\0XYZ", 6), "AB"},
        {"F, Char, STR, 6, 0, 0, , ", " AB \t ", "AB"},
        {"F, Char, UCD, 4, 0, 0, , ", " A B", "A B"},
        {"F, Char, STR, 4, 0, 0, , ", "\xB0\xA1  ", QStringLiteral("가")},
        {"F, Char, ATR, 1, 0, 0, , ", "\x1c", ""},
        {"F, Char, INT, 6, 0, 0, , ", "000123", "123"},
        {"F, Char, INT, 6, 0, 0, , ", "  -042", "-42"},
        {"F, Char, INT, 6, 0, 0, , ", "12a   ", "0"},
        {"F, Char, CNT, 6, 0, 0, , ", "      ", "0"},
        {"F, Char, INT, 12, 0, 0, , ", "005000000000", "5000000000"},
        {"F, Char, FLT, 5, 2, 100, , ", "12345", "123.45"},
        {"F, Char, FLT, 5, 2, 0, , ", "1.005", "1.01"},
        {"F, Char, FLT, 5, 1, 1, , ", "abc  ", "0.0"},
        {"F, Char, OPT, 1, 0, 0, 1/2, S/B", "2", "B"},
        {"F, Char, OPT, 1, 0, 0, 1/2, S/B", "3", "3"},
        {"F, Char, OPT, 1, 0, 0, 1/2/3, S/B", "3", "3"},                 // no shown text for it
        {"F, Char, UTF, 5, 0, 0, , ", han + "  ", QStringLiteral("한")},
        {"F, Int, INT, 0, 0, 0, , ", Hex("0c000000"), "12"},
        {"F, Long, CNT, 0, 0, 0, , ", Hex("ffffffff"), "-1"},
        {"F, Int, FLT, 0, 2, 100, , ", Hex("39300000"), "123.45"},
        {"F, Int, OPT, 0, 0, 0, 1/2, S/B", Hex("02000000"), "B"},
        {"F, Int, OPT, 0, 0, 0, 1/2, S/B", Hex("05000000"), ""},
        {"F, Int, OPT, 0, 0, 0, x/1, N/O", Hex("19fcffff"), "N"},        // -999: an entry that is no number
        {"F, Int, STR, 0, 0, 0, , ", Hex("0c000000"), ""},
        {"F, Int, UTF, 0, 0, 0, , ", Hex("0c000000"), ""},
        {"F, LongLong, INT, 0, 0, 0, , ", Hex("00f2052a01000000"), "5000000000"},
        {"F, LongLong, FLT, 0, 3, 1000, , ", Hex("feffffffffffffff"), "-0.002"},
        {"F, LongLong, OPT, 0, 0, 0, 1, A", Hex("0100000000000000"), ""},
        {"F, Double, FLT, 0, 3, 0, , ", Hex("000000000000f83f"), "1.500"},
        {"F, Float, FLT, 0, 1, 10, , ", Hex("000000000000f8bf"), "-0.2"},
        {"F, Double, INT, 0, 0, 0, , ", Hex("000000000000f83f"), ""},
        {"F, Text, STR, 2, 0, 0, , ", "ab", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " <- " + HexOf(c.bytes));
        auto item = MakeItem({"BEGIN_OUT", c.line, "END_OUT"});
        Receive(*item, c.bytes);
        // The return value is the number of bytes consumed, so a field without a usable type must
        // still move past its own width.
        EXPECT_EQ(item->MakeRecvData(), c.bytes.size());
        EXPECT_EQ(item->OutFieldByName("F")->AsString(), c.want);
    }
}

TEST(TRItemUnpack, ScaledDecimalsWithTies)
{
    struct Case {
        long double value;
        int decimals;
        const char* want;
    };
    // Ties round away from zero: 0.125 gives "0.13", 2.5 gives "3". A negative value that rounds
    // to zero loses its sign. One third with 20 decimals shows 18 digits and then zeros, and a
    // negative number of decimals stands for six.
    const Case cases[] = {
        {125.0L / 1000, 2, "0.13"},  {12345.0L / 1000, 2, "12.35"}, {-125.0L / 1000, 2, "-0.13"},
        {5.0L / 10, 0, "1"},          {15.0L / 10, 0, "2"},          {25.0L / 10, 0, "3"},
        {-1.0L / 1000, 2, "0.00"},    {999.995L, 2, "1000.00"},      {0.0L, 3, "0.000"},
        {123456789012.0L / 100, 2, "1234567890.12"},                {1e20L, 1, "100000000000000000000.0"},
        {1.0L / 3, 20, "0.33333333333333333300"},                   {7.0L, -1, "7.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.want);
    }
    // One digit, the point and 100 decimals make 102 characters, so the request for 1000 is cut to
    // 100.
    EXPECT_EQ(FormatFixed(1.0L, 1000).size(), 102);  // decimals are bounded

    // Exact decimal arithmetic for integers gives what the extended division gives.
    const std::int64_t values[] = {0, 1, -1, 5, 125, -125, 12345, 99995, 2147483647, -2147483648LL,
                                   123456789012345678LL, -999999999999999999LL, 5000000000LL};
    // The divisors 3 and 7 give endless decimals and -10 flips the sign, so rounding and sign
    // handling are both compared, not just shifted decimal points.
    const std::int32_t divs[] = {1, 10, 100, 1000, 3, -10, 1000000000, 7};
    for (std::int64_t v : values)
        for (std::int32_t d : divs)
            for (int dec : {0, 1, 2, 3, 5, 12}) {
                SCOPED_TRACE(std::to_string(v) + "/" + std::to_string(d) + " ." + std::to_string(dec));
                // The cast comes before the division; dividing the integers first would drop the
                // fraction the test is about.
                EXPECT_EQ(FormatScaled(v, d, dec), FormatFixed(static_cast<long double>(v) / d, dec));
            }
}

TEST(TRItemUnpack, ArraysWithCountField)
{
    auto item = MakeItem({"BEGIN_OUT", "N, Char, CNT, 2, 0, 0, , ", "END_OUT", "BEGIN_OUT_SUB",
                          "CODE, Char, STR, 3, 0, 0, , ", "PX, Int, FLT, 0, 1, 10, , ", "END_OUT_SUB"});
    // The count "02" is followed by two rows of 3 + 4 bytes. Rows lie one after another in the
    // record but are stored by field: 7b is 123 and gives "12.3" with divisor 10, and f6ffffff is
    // -10 and gives "-1.0".
    QByteArray rec = "02";
    rec += "AA " + Hex("7b000000");
    rec += "B  " + Hex("f6ffffff");
    Receive(*item, rec);
    EXPECT_EQ(item->MakeRecvData(), rec.size());
    EXPECT_EQ(item->OutArrayList->RecordCount, 2);
    EXPECT_EQ(item->OutArrayByName("CODE")->ValueList, QStringList({"AA", "B"}));
    EXPECT_EQ(item->OutArrayByName("PX")->ValueList, QStringList({"12.3", "-1.0"}));
}

TEST(TRItemUnpack, CountLeftFromBeforeWithoutCountField)
{
    auto item = MakeItem({"BEGIN_OUT", "H, Char, STR, 1, 0, 0, , ", "END_OUT", "BEGIN_OUT_SUB",
                          "V, Char, STR, 2, 0, 0, , ", "END_OUT_SUB"});
    item->OutArrayList->RecordCount = 2;
    Receive(*item, "hAABBCC");
    // Without a count field the RecordCount set beforehand decides: one byte for H and two rows of
    // 2 make 5, and "CC" stays unread.
    EXPECT_EQ(item->MakeRecvData(), 5);
    EXPECT_EQ(item->OutArrayByName("V")->ValueList, QStringList({"AA", "BB"}));
}

TEST(TRItemUnpack, ShortRecordsAndHugeCounts)
{
    // The scalars take 2 + 4 + 2 = 8 bytes and a row takes 2 + 4 = 6, so a complete record with
    // two rows has 20.
    const QStringList def{"BEGIN_OUT", "A, Char, STR, 2, 0, 0, , ", "N, Int, CNT, 0, 0, 0, , ",
                          "B, Char, STR, 2, 0, 0, , ", "END_OUT", "BEGIN_OUT_SUB", "V, Char, STR, 2, 0, 0, , ",
                          "W, Int, INT, 0, 0, 0, , ", "END_OUT_SUB"};
    struct Case {
        const char* what;
        QByteArray rec;
        int result;
        QString a, b;
        QStringList v, w;
    };
    const QByteArray two = Hex("02000000");
    const QByteArray huge = Hex("00943577");  // 2,000,000,000 rows
    // Fields are filled one by one until the bytes run out, and what was read before that point is
    // kept: a row cut inside W still adds "r1" to V. A cut record returns -1. One that ends right
    // after the scalars is accepted with 8 bytes and no rows, even though the count says 2. A
    // negative count also means no rows.
    const Case cases[] = {
        {"scalars cut short", "xy" + two.left(3), -1, "xy", "old", {}, {}},
        {"scalars only", "xy" + two + "zz", 8, "xy", "zz", {}, {}},
        {"one row of two", "xy" + two + "zz" + "r1" + Hex("01000000"), -1, "xy", "zz", {"r1"}, {"1"}},
        {"row cut inside", "xy" + two + "zz" + "r1" + Hex("010000"), -1, "xy", "zz", {"r1"}, {}},
        {"two rows", "xy" + two + "zz" + "r1" + Hex("01000000") + "r2" + Hex("02000000"), 20, "xy", "zz",
         {"r1", "r2"}, {"1", "2"}},
        {"huge count", "xy" + huge + "zz" + "r1" + Hex("01000000"), -1, "xy", "zz", {"r1"}, {"1"}},
        {"negative count", "xy" + Hex("ffffffff") + "zz" + "r1", 8, "xy", "zz", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = MakeItem(def);
        // The preset shows whether B was reached: with only three of N's four bytes present,
        // unpacking stops before it and "old" stays.
        item->OutFieldByName("B")->SetValue("old");
        int events = 0;
        item->SetRecvData = [&](QObject*, TTRItem*, const QString&, int, int, int, const QString&) { ++events; };
        Receive(*item, c.rec);
        EXPECT_EQ(item->MakeRecvData(), c.result);
        // The event is raised exactly once even when the record is cut short, so a handler also
        // hears of failed replies.
        EXPECT_EQ(events, 1);
        EXPECT_EQ(item->OutFieldByName("A")->AsString(), c.a);
        EXPECT_EQ(item->OutFieldByName("B")->AsString(), c.b);
        EXPECT_EQ(item->OutArrayByName("V")->ValueList, c.v);
        EXPECT_EQ(item->OutArrayByName("W")->ValueList, c.w);
    }
}

TEST(TRItemUnpack, ZeroWidthRowsDoNotLoop)
{
    auto item = MakeItem({"BEGIN_OUT", "N, Int, CNT, 0, 0, 0, , ", "END_OUT", "BEGIN_OUT_SUB",
                          "E, Char, STR, , 0, 0, , ", "END_OUT_SUB"});
    TKivoShareDB db;
    TShareTableItem* t = db.Tables()->Add();
    t->SetTableName("T");
    t->Fields()->Add()->SetFieldName("E");
    item->OutArrayList->DataSet = &db;
    item->OutArrayList->TableName = "T";
    item->OutArrayByName("E")->TargetProp->SetPropName("E");
    // The count is 2,147,483,647, but a row is 0 bytes wide, so the record would never run out and
    // the count alone would drive the loop. Such rows have to be dropped altogether, in the share
    // table as well.
    Receive(*item, Hex("ffffff7f") + "tail");
    item->MakeRecvData();
    EXPECT_EQ(item->OutArrayList->RecordCount, 0);
    EXPECT_EQ(item->OutArrayByName("E")->RecordCount(), 0);
    EXPECT_EQ(t->RecordCount(), 0);
}

TEST(TRItemUnpack, LongTextIsTakenFromAtMost10001Bytes)
{
    auto item = MakeItem({"BEGIN_OUT", "T, Char, STR, 20000, 0, 0, , ", "END_OUT"});
    Receive(*item, QByteArray(20000, 'x'));
    // The whole field is consumed although its text is capped; otherwise a field after it would be
    // read from the wrong place.
    EXPECT_EQ(item->MakeRecvData(), 20000);
    EXPECT_EQ(item->OutFieldByName("T")->AsString().size(), TRMaxTextBytes);

    // Read directly, a field never reads beyond the bytes it is given.
    TTRField f;
    f.DataType = dtChar;
    // The declared length of 50 is far more than the three bytes passed in, so the size argument
    // has to limit the read.
    f.Length = 50;
    const QByteArray few = "abc";
    EXPECT_EQ(f.ConvertOutToIn(few.constData(), few.size()), "abc");
}

TEST(TRItemUnpack, StateOtherThanZeroClearsOutputs)
{
    TForm form;
    auto* edit = new QLineEdit("before", &form);
    edit->setObjectName("Edit1");
    FakeTRMgr mgr;
    mgr.window = &form;
    auto item = MakeItem({"BEGIN_OUT", "S, Char, STR, 3, 0, 0, , ", "I, Char, INT, 3, 0, 0, , ",
                          "F, Char, FLT, 3, 2, 1, , ", "N, Int, CNT, 0, 0, 0, , ", "D, Double, FLT, 0, 2, 1, , ",
                          "END_OUT", "BEGIN_OUT_SUB", "V, Char, STR, 2, 0, 0, , ", "END_OUT_SUB"},
                         &mgr);
    item->OutFieldByName("S")->TargetProp->SetControl("Edit1");
    item->OutFieldByName("S")->TargetProp->SetPropName("text");
    // A value in each scalar beforehand makes it visible that clearing replaces old contents
    // instead of skipping the fields.
    for (const char* n : {"S", "I", "F", "N", "D"})
        item->OutFieldByName(n)->SetValue("9");
    item->OutArrayByName("V")->ValueList = {"a"};
    item->OutArrayList->RecordCount = 1;

    struct Seen {
        // clientUse starts at -1 so that the 0 passed to the handler can be told from a handler
        // that was not called.
        int state = 0, svc = 0, clientUse = -1;
        QString msg, trid;
    } seen;
    item->TRID = "t1234";
    item->ClientUse = 77;
    item->RecvMsg = QStringLiteral("잔고 부족");
    item->SetRecvData = [&](QObject* sender, TTRItem* it, const QString& trid, int svc, int cu, int state,
                            const QString& msg) {
        EXPECT_EQ(sender, it);
        seen = {state, svc, cu, msg, trid};
    };
    Receive(*item, QByteArray(), -1);
    EXPECT_EQ(item->MakeRecvData(), 0);
    // The cleared value follows type and kind: a Char field becomes "", "0" or, for FLT with two
    // decimals, "0.00", while Int and Double fields become empty. The bound control is cleared
    // along with its field, and the rows are dropped.
    EXPECT_EQ(item->OutFieldByName("S")->AsString(), "");
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(item->OutFieldByName("I")->AsString(), "0");
    EXPECT_EQ(item->OutFieldByName("F")->AsString(), "0.00");
    EXPECT_EQ(item->OutFieldByName("N")->AsString(), "");
    EXPECT_EQ(item->OutFieldByName("D")->AsString(), "");
    EXPECT_EQ(item->OutArrayList->RecordCount, 0);
    EXPECT_EQ(item->OutArrayByName("V")->RecordCount(), 0);
    EXPECT_EQ(seen.state, -1);
    EXPECT_EQ(seen.svc, 4);
    // The handler is given 0, although the item holds 77 and keeps it.
    EXPECT_EQ(seen.clientUse, 0);
    EXPECT_EQ(seen.msg, QStringLiteral("잔고 부족"));
    EXPECT_EQ(seen.trid, "t1234");
    EXPECT_EQ(item->ClientUse, 77);
}

namespace {

// A top-level form that records the messages it gets.
class MessageForm : public TForm {
public:
    struct Got {
        int msg;
        qintptr state;
        QString text;
    };
    std::vector<Got> got;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == TAppMessageEvent::EventType()) {
            auto* m = static_cast<TAppMessageEvent*>(e);
            // LParam carries a pointer to a QString owned by the sender, so the text is copied
            // here, while the event is still being handled.
            got.push_back({m->Msg, m->WParam, *reinterpret_cast<const QString*>(m->LParam)});
            return true;
        }
        return TForm::event(e);
    }
};

}  // namespace

TEST(TRItemUnpack, Message3025GoesToTopLevelForm)
{
    MessageForm top;
    auto* inner = new TForm;  // a form docked inside the top-level one
    // The Qt::Widget flag makes the inner form a child and not a window of its own, so its
    // top-level window is top, and messages aimed at inner have to arrive there.
    inner->setParent(&top, Qt::Widget);
    QWidget plain;
    FakeTRMgr mgr;
    auto item = MakeItem({"BEGIN_OUT", "S, Char, STR, 1, 0, 0, , ", "END_OUT"}, &mgr);
    item->RecvMsg = "done";

    struct Case {
        QObject* target;
        int svc, state;
        size_t messages;
    };
    // The message depends on the service type and the target: type 5, a plain widget and a null
    // window get none. The state does not hold it back; 7 is delivered like 0 and passed along.
    const Case cases[] = {
        {inner, 4, 0, 1}, {&top, 4, 7, 1}, {inner, 5, 0, 0}, {&plain, 4, 0, 0}, {nullptr, 4, 0, 0},
    };
    for (const auto& c : cases) {
        top.got.clear();
        mgr.window = c.target;
        Receive(*item, "x", c.state, c.svc);
        item->MakeRecvData();
        ASSERT_EQ(top.got.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(top.got[0].msg, 3025);
            EXPECT_EQ(top.got[0].state, c.state);
            EXPECT_EQ(top.got[0].text, "done");
        }
    }
}

TEST(TRItemUnpack, HandlerMayDeleteTheItem)
{
    MessageForm top;
    FakeTRMgr mgr;
    mgr.window = &top;
    auto item = MakeItem({"BEGIN_OUT", "S, Char, STR, 1, 0, 0, , ", "END_OUT"}, &mgr);
    // The handler deletes the item, so the smart pointer has to give up ownership first or the
    // item would be deleted twice.
    TTRItem* raw = item.release();
    raw->SetRecvData = [&](QObject*, TTRItem* it, const QString&, int, int, int, const QString&) { delete it; };
    Receive(*raw, "x");
    raw->MakeRecvData();
    // With this window and service type the form would normally get its message. The event comes
    // first, and once the handler has deleted the item MakeRecvData must not touch it again, so
    // nothing is sent.
    EXPECT_TRUE(top.got.empty());
}

TEST(TRItemUnpack, IntoBoundControlsDataSetAndShareTable)
{
    TForm form;
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("Edit1");
    auto* spin = new QSpinBox(&form);
    spin->setObjectName("Spin1");
    // A spin box stops at 99 by default and would silently clamp larger values, so the range is
    // widened.
    spin->setRange(-100000, 100000);
    auto* mem = new TMemDataSet(&form);
    mem->setObjectName("Mem1");
    mem->SetFieldNames({"CODE", "QTY"});
    mem->Open();
    // This row has to be gone afterwards: a data set is refilled from scratch, while the share
    // table below keeps its earlier row and gets the new ones appended.
    mem->AppendRow({"stale", "0"});
    FakeTRMgr mgr;
    mgr.window = &form;
    const QStringList def{"BEGIN_OUT", "NAME, Char, STR, 4, 0, 0, , ", "N, Char, CNT, 1, 0, 0, , ", "END_OUT",
                          "BEGIN_OUT_SUB", "CODE, Char, STR, 2, 0, 0, , ", "QTY, Int, INT, 0, 0, 0, , ",
                          "END_OUT_SUB"};
    // "KIVO" fills NAME and "2" is the row count. Two rows of 2 + 4 bytes follow with quantities
    // 10 and 20, which makes 17 bytes.
    const QByteArray rec = "KIVO2" + QByteArray("A1") + Hex("0a000000") + QByteArray("B2") + Hex("14000000");

    // Controls and a data set.
    auto item = MakeItem(def, &mgr);
    item->OutFieldByName("NAME")->TargetProp->SetControl("Edit1");
    item->OutFieldByName("NAME")->TargetProp->SetPropName("Text");
    TClassProp* extra = item->OutFieldByName("N")->TargetList->Add();
    extra->SetControl("Spin1");
    extra->SetPropName("value");
    // The list has no window to look in, yet Spin1 must still be set to 2, so unpacking has to
    // supply the window itself.
    item->OutFieldByName("N")->TargetList->SetParentWindow(nullptr);
    for (const char* n : {"CODE", "QTY"}) {
        item->OutArrayByName(n)->TargetProp->SetControl("Mem1");
        item->OutArrayByName(n)->TargetProp->SetPropName(n);
    }
    item->OutArrayList->DataSet = mem;
    Receive(*item, rec);
    EXPECT_EQ(item->MakeRecvData(), rec.size());
    EXPECT_EQ(edit->text(), "KIVO");
    EXPECT_EQ(spin->value(), 2);
    ASSERT_EQ(mem->RecordCount(), 2);
    EXPECT_EQ(mem->Cell(0, "CODE"), "A1");
    EXPECT_EQ(mem->Cell(1, "QTY"), "20");

    // A share table.
    TKivoShareDB db;
    TShareTableItem* t = db.Tables()->Add();
    t->SetTableName("ROWS");
    t->Fields()->Add()->SetFieldName("C");
    t->Fields()->Add()->SetFieldName("Q");
    t->AppendRecord();
    auto shared = MakeItem(def, &mgr);
    shared->OutArrayByName("CODE")->TargetProp->SetPropName("C");
    shared->OutArrayByName("QTY")->TargetProp->SetPropName("Q");
    shared->OutArrayList->DataSet = &db;
    shared->OutArrayList->TableName = "ROWS";
    Receive(*shared, rec);
    shared->MakeRecvData();
    EXPECT_EQ(t->FieldByName("C")->ValueList(), QStringList({"", "A1", "B2"}));
    EXPECT_EQ(t->FieldByName("Q")->ValueList(), QStringList({"", "10", "20"}));

    // A short array part fills neither.
    Receive(*shared, rec.left(rec.size() - 1));
    // The second row lacks its last byte. Rows reach the share table only when the array part is
    // complete, so not even the intact first row is added and the count stays 3.
    EXPECT_EQ(shared->MakeRecvData(), -1);
    EXPECT_EQ(t->RecordCount(), 3);
}

// ---------------------------------------------------------------- the item

TEST(TRItem, BuildFromDefinitionFile)
{
    test::TempHome home;
    home.write("ORD.RQ", "BEGIN_MAP, BUY.NEW\r\n"
                         "BEGIN_HEADER\r\n"
                         "SERVER, 2\r\n"
                         "TRID, t0101\r\n"
                         "END_HEADER\r\n"
                         "BEGIN_OUT\r\n"
                         "MSG, Char, STR, 10, 0, 0, , \r\n"
                         "END_OUT\r\n"
                         "BEGIN_IN\r\n"
                         "ACC, Char, STR, 11, 0, 0, , \r\n"
                         "PW, Char, STR, 8, 0, 0, , \r\n"
                         "END_IN\r\n"
                         "BEGIN_IN\r\n"
                         "MORE, Int, INT, 0, 0, 0, , \r\n"
                         "END_IN\r\n"
                         "BEGIN_OUT_SUB\r\n"
                         "ROW, Char, STR, 5, 0, 0, , \r\n"
                         "END_MAP\r\n");
    FakeTRMgr mgr;
    mgr.parser.SetTRPath(home.path());
    ASSERT_TRUE(mgr.parser.LoadFile("ORD.RQ"));
    // The name matches the one on the BEGIN_MAP line; the file name joins it only in TRName, which
    // becomes "ORD.BUY.NEW".
    ASSERT_GT(mgr.parser.Parse("BUY.NEW"), 1);
    TTRItem item;
    item.TRMgr = &mgr;
    item.Initialize();
    EXPECT_EQ(item.TRName, "ORD.BUY.NEW");
    EXPECT_EQ(item.Server, 2);
    EXPECT_EQ(item.TRID, "t0101");
    // The two BEGIN_IN sections add up to one list of three fields. The record size is 11 + 8 + 4
    // = 23, as the Int field counts 4 although its line says 0.
    ASSERT_EQ(item.InFieldList->Count(), 3);
    EXPECT_EQ(item.InFieldList->Items(2)->FieldName, "MORE");
    EXPECT_EQ(item.InFieldList->RecordSize, 23);
    EXPECT_EQ(item.OutFieldList->Count(), 1);
    ASSERT_EQ(item.OutArrayList->Count(), 1);  // a section without its end takes the rest
    EXPECT_EQ(item.OutArrayList->RecordSize, 5);

    TTRItem unparsed;
    TTRParser p;
    // A parser that has not parsed anything leaves the item without a name instead of failing.
    unparsed.Initialize(p);
    EXPECT_EQ(unparsed.TRName, "");
}

TEST(TRItem, SubjectRecvLengthAndIsNext)
{
    TTRItem item;
    item.SetSubject("K1");
    // A subject is filled up with blanks to 32 characters; a longer one is kept whole.
    EXPECT_EQ(item.Subject(), "K1" + QString(30, u' '));
    item.SetSubject(QString(40, u'x'));
    EXPECT_EQ(item.Subject().size(), 40);
    struct Case {
        int svc;
        QString subject;
        bool next;
    };
    // Another part follows only for service type 4 with a subject that is not blank. Since an
    // empty subject is padded too, the check cannot just ask whether the text is empty.
    const Case cases[] = {{4, "K1", true}, {4, "", false}, {5, "K1", false}, {0, "K1", false}};
    for (const auto& c : cases) {
        item.SvcType = c.svc;
        item.SetSubject(c.subject);
        EXPECT_EQ(item.IsNext(), c.next);
    }
    item.SetRecvLength(10);
    EXPECT_EQ(item.RecvLength(), 10);
    EXPECT_EQ(item.RecvData.size(), 10);
    // A negative length is taken as 0, so the buffer is never asked for a negative size.
    item.SetRecvLength(-1);
    EXPECT_EQ(item.RecvLength(), 0);
}

TEST(TRItem, AssignCopiesWhatTheReplyNeeds)
{
    FakeTRMgr mgr;
    auto src = MakeItem({"BEGIN_IN", "A, Char, CNT, 1, 0, 0, , ", "END_IN", "BEGIN_IN_SUB",
                         "R, Char, STR, 1, 0, 0, , ", "END_IN_SUB", "BEGIN_OUT", "N, Char, CNT, 1, 0, 0, , ",
                         "END_OUT", "BEGIN_OUT_SUB", "V, Char, STR, 1, 0, 0, , ", "END_OUT_SUB"},
                        &mgr);
    src->Server = 3;
    src->SvcType = 4;
    src->RecvState = 1;
    src->Serial = 9;
    src->TRID = "t1";
    src->SetSubject("S");
    src->RecvMsg = "m";
    src->Section = "sec";
    src->ClientUse = 5;
    src->NewGroupSb = {"n"};
    src->OldGroupSb = {"o"};
    src->SendData = "abc";
    src->InFieldByName("A")->SetValue("2");
    src->InArrayByName("R")->ValueList = {"x", "y"};

    TTRItem copy;
    {
        // The copy goes through an item that is destroyed before the checks, which would expose a
        // pointer into it that was kept instead of copied contents.
        auto tmp = std::make_unique<TTRItem>();
        ASSERT_TRUE(tmp->Assign(src.get()));
        ASSERT_TRUE(copy.Assign(tmp.get()));
    }  // the copy in between is gone
    EXPECT_EQ(copy.TRMgr, &mgr);
    EXPECT_EQ(copy.Server, 3);
    EXPECT_EQ(copy.SvcType, 4);
    EXPECT_EQ(copy.RecvState, 1);
    // Serial and SendData belong to one particular send and are not carried over, unlike the
    // subject, the message and the group lists.
    EXPECT_EQ(copy.Serial, 0);
    EXPECT_EQ(copy.TRID, "t1");
    EXPECT_EQ(copy.Subject(), src->Subject());
    EXPECT_EQ(copy.RecvMsg, "m");
    EXPECT_EQ(copy.Section, "sec");
    EXPECT_EQ(copy.TRName, ".T.A");  // no file loaded: no group
    EXPECT_EQ(copy.ClientUse, 5);
    EXPECT_EQ(copy.NewGroupSb, QStringList({"n"}));
    EXPECT_EQ(copy.OldGroupSb, QStringList({"o"}));
    EXPECT_TRUE(copy.SendData.isEmpty());
    EXPECT_NE(copy.InFieldByName("A"), src->InFieldByName("A"));
    EXPECT_EQ(copy.InFieldByName("A")->TRItem, &copy);

    // The copy packs and unpacks on its own.
    EXPECT_EQ(copy.MakeSendData(), 3);
    // The copied count field says 2, so the packed record is "2" followed by the rows "x" and "y".
    EXPECT_EQ(copy.SendData, QByteArray("2xy"));
    Receive(copy, "2ab");
    copy.MakeRecvData();
    EXPECT_EQ(copy.OutArrayByName("V")->ValueList, QStringList({"a", "b"}));
    // The reply filled the copy only. Rows appearing here would mean that the two items share
    // field objects.
    EXPECT_EQ(src->OutArrayByName("V")->RecordCount(), 0);
}

// Assigning onto an item with the same fields (a request and the copy made when
// it was sent) keeps the destination's field objects, yet leaves it as a fresh
// copy would be: values, definitions and the homes of their bindings.
TEST(TRItem, AssignOntoTheSameFieldsKeepsThemAndMatchesAFreshCopy)
{
    QObject window;
    QObject otherWindow;
    FakeTRMgr mgr;
    mgr.window = &window;
    FakeTRMgr otherMgr;
    otherMgr.window = &otherWindow;
    const QStringList body{"BEGIN_IN", "A, Char, STR, 2, 0, 0, , ", "B, Int, INT, 0, 0, 0, , ", "END_IN",
                           "BEGIN_IN_SUB", "R, Char, STR, 1, 0, 0, , ", "END_IN_SUB", "BEGIN_OUT",
                           "N, Char, STR, 3, 0, 0, , ", "END_OUT"};
    auto src = MakeItem(body, &mgr);
    src->InFieldByName("A")->SetValue("ab");
    src->InFieldByName("B")->SetValue("7");
    src->InArrayByName("R")->ValueList = {"x", "y"};

    struct Case {
        const char* what;
        QStringList destBody;
        TTRItemManager* destMgr;
        bool keepsFields;
    };
    // The second case differs only in the manager, so it shows that keeping the field objects does
    // not also keep their old window.
    const Case cases[] = {
        {"same fields", body, &mgr, true},
        {"same fields of another manager", body, &otherMgr, true},
        {"other fields", {"BEGIN_IN", "Z, Char, STR, 4, 0, 0, , ", "END_IN"}, &mgr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTRItem fresh;
        ASSERT_TRUE(fresh.Assign(src.get()));
        auto dest = MakeItem(c.destBody, c.destMgr);
        // For the item without a field A this writes to the spare field and has no effect on the
        // list.
        dest->InFieldByName("A")->SetValue("zz");
        // The QPointer turns null when the field object is deleted, which tells a reused field
        // from a newly made one without touching freed memory.
        const QPointer<TTRField> before = dest->InFieldList->Items(0);
        ASSERT_TRUE(dest->Assign(src.get()));
        EXPECT_EQ(!before.isNull(), c.keepsFields);
        if (c.keepsFields) {
            EXPECT_EQ(dest->InFieldList->Items(0), before.data());
        }
        for (TTRItem* item : {static_cast<TTRItem*>(&fresh), dest.get()}) {
            ASSERT_EQ(item->InFieldList->Count(), 2);
            for (int i = 0; i < 2; ++i) {
                const TTRField* got = item->InFieldList->Items(i);
                const TTRField* want = fresh.InFieldList->Items(i);
                EXPECT_EQ(got->TRItem, item);
                EXPECT_EQ(got->FieldName, want->FieldName);
                EXPECT_EQ(got->Length, want->Length);
                EXPECT_EQ(got->DataType, want->DataType);
                EXPECT_EQ(got->Value(), want->Value());
                // The window is the one of the source's manager, also for the destination that
                // started out with another manager.
                EXPECT_EQ(got->TargetProp->ParentWindow(), &window);
                EXPECT_EQ(got->TargetList->ParentWindow(), &window);
            }
            EXPECT_EQ(item->InArrayByName("R")->ValueList, QStringList({"x", "y"}));
            EXPECT_EQ(item->InArrayByName("R")->TRItem, item);
            EXPECT_EQ(item->OutFieldList->Count(), 1);
        }
        // Two bytes of A and four of B. The array field holds two values, but nothing set a row
        // count, so its rows add no bytes.
        EXPECT_EQ(dest->MakeSendData(), 2 + 4);
        EXPECT_EQ(fresh.MakeSendData(), 2 + 4);
        EXPECT_EQ(dest->SendData, fresh.SendData);
    }
}
