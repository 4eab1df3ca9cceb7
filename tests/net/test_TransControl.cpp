/*
 * Checks CheckStr, which finds double-byte characters in a QString or in raw bytes, and the
 * TWideStrings list, which splits text into lines, joins them again and grows its storage in fixed
 * steps. Each test builds its own objects and shares no state.
 */
#include "net/UKivoTransControl.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

TEST(TransItem, CheckStrLooksForDoubleByteCharacters)
{
    EXPECT_FALSE(TTransItemObject::CheckStr(QStringLiteral("Code 123")));
    EXPECT_TRUE(TTransItemObject::CheckStr(QStringLiteral("A종목")));
    EXPECT_FALSE(TTransItemObject::CheckStr(QString()));
    EXPECT_TRUE(TTransItemObject::CheckStr(QByteArray("\xB0\xA1", 2)));
    EXPECT_FALSE(TTransItemObject::CheckStr(QByteArray("abc")));
}

// CRLF is one break but "\n\r" is two. A break at the very end opens no further line, so "\r\n"
// gives one empty line. Text() ends the last line with CRLF too, and Get past the end gives an
// empty string.
TEST(WideStrings, TextSplitsAtEveryLineBreak)
{
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {"a"}},
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\rb\nc"), {"a", "b", "c"}},
        {QStringLiteral("a\n\nb\r\n"), {"a", "", "b"}},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) + QStringLiteral("c"), {"a", "b", "c"}},
        {QStringLiteral("\r\n"), {""}},
        {QStringLiteral("\n\r"), {"", ""}},
    };
    for (const Case& c : cases) {
        TWideStrings s;
        s.SetText(c.text);
        EXPECT_EQ(s.ToStringList(), c.lines) << c.text.toStdString();
    }
    TWideStrings s;
    s.Add(QStringLiteral("가"));
    s.Add(QString());
    EXPECT_EQ(s.Text(), QStringLiteral("가\r\n\r\n"));
    EXPECT_EQ(s.Get(5), QString());
}

TEST(WideStrings, GrowsByFourThenSixteenThenAQuarter)
{
    // Each pair is the first count to outgrow the storage and the capacity after it. Capacity 76
    // grows by a quarter, 19, to 95; the step from 44 to 60 is passed without a check.
    const std::pair<int, int> steps[] = {{1, 4}, {5, 8}, {9, 12}, {13, 28}, {29, 44}, {61, 76}, {77, 95}};
    TWideStrings s;
    for (const auto& [count, capacity] : steps) {
        while (s.Count() < count) {
            // Count read after Add: the order of a call's arguments is the compiler's.
            const int index = s.Add(QString::number(s.Count()));
            EXPECT_EQ(index, s.Count() - 1);
        }
        EXPECT_EQ(s.Capacity(), capacity) << count;
    }
    EXPECT_EQ(s.Get(76), QStringLiteral("76"));
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
}

}  // namespace
