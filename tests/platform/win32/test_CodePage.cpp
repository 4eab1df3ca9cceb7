/*
 * Checks the conversion between QString and the ANSI code page, whose Korean characters take two
 * bytes, and the helpers that find lead bytes, cut a text at a byte limit and read up to a zero.
 * The expected bytes are written out by hand, so an error made alike in both directions shows too.
 */
#include "platform/win32/CodePage.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(CodePage, ConverterIsTheMicrosoftTable)
{
    EXPECT_TRUE(AnsiCodePageAvailable());
}

struct AnsiCase {
    const char16_t* text;
    QByteArray bytes;
};

TEST(CodePage, RoundTripsKnownBytes)
{
    const AnsiCase cases[] = {
        {u"", QByteArray()},
        {u"ABC 123", QByteArray("ABC 123")},
        {u"\uAE30\uBCF8\uC124\uC815", QByteArray("\xB1\xE2\xBA\xBB\xBC\xB3\xC1\xA4")},  // 기본설정
        {u"\uB620", QByteArray("\x8C\x63", 2)},   // extended hangul (UHC only)
        {u"\\~", QByteArray("\\~")},              // kept as ASCII, not the won sign
        {u"\t\r\n\x1C\x7F", QByteArray("\t\r\n\x1C\x7F")},  // control bytes and DEL as they are
        {u"A\uAE30B", QByteArray("A\xB1\xE2" "B")},  // ASCII around a hangul syllable
    };
    // Each case is checked both ways, so the table may only hold texts that convert without loss.
    for (const auto& c : cases) {
        const QString s = QString::fromUtf16(c.text);
        EXPECT_EQ(ToAnsi(s), c.bytes) << s.toStdString();
        EXPECT_EQ(FromAnsi(c.bytes), s) << s.toStdString();
    }
}

TEST(CodePage, UnmappableAndInvalidInputDoNotFail)
{
    // One character outside the code page gives one question mark, though it is two UTF-16 units.
    EXPECT_EQ(ToAnsi(u"\U0001F600"), QByteArray("?"));
    // A lead byte at the end has no trail byte.
    const QString s = FromAnsi(QByteArray("A\xB1", 2));
    // Only the A before the broken pair is fixed; what the lone byte turns into is left open.
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s.at(0), u'A');
}

// Tests both sides of each bound: 0x81 to 0xFE lead, 0x80 and 0xFF don't.
TEST(CodePage, LeadBytes)
{
    EXPECT_FALSE(IsLeadByte(0x00));
    EXPECT_FALSE(IsLeadByte(0x7F));
    EXPECT_FALSE(IsLeadByte(0x80));
    EXPECT_TRUE(IsLeadByte(0x81));
    EXPECT_TRUE(IsLeadByte(0xB1));
    EXPECT_TRUE(IsLeadByte(0xFE));
    EXPECT_FALSE(IsLeadByte(0xFF));
}

TEST(CodePage, CutLengthNeverSplitsACharacter)
{
    // The literal is split because B is a hex digit and would be read into \xE2. Characters end at
    // bytes 1, 3, 4 and 6, so a limit of 2 falls back to 1 and a limit of 5 to 4.
    const QByteArray b("A\xB1\xE2" "B\xBA\xBB");
    EXPECT_EQ(AnsiCutLength(b.constData(), 1), 1);
    EXPECT_EQ(AnsiCutLength(b.constData(), 2), 1);
    EXPECT_EQ(AnsiCutLength(b.constData(), 3), 3);
    EXPECT_EQ(AnsiCutLength(b.constData(), 5), 4);
    EXPECT_EQ(AnsiCutLength(b.constData(), 6), 6);
}

TEST(CodePage, ZeroTerminatedReadStopsAtZeroOrLimit)
{
    // The C behind the zero must not show up. With a limit of 1 no zero is reached, and the limit
    // alone ends the read.
    const char buf[] = {'A', 'B', 0, 'C'};
    EXPECT_EQ(FromAnsiZ(buf, 4), QStringLiteral("AB"));
    EXPECT_EQ(FromAnsiZ(buf, 1), QStringLiteral("A"));
    EXPECT_EQ(FromAnsiZ(nullptr, 4), QString());
}
