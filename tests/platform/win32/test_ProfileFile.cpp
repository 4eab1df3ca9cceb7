/*
 * Tests reading and writing of INI files through the GetPrivateProfile and WritePrivateProfile
 * calls, on real files in a temporary home. The reading tests share one sample that packs the odd
 * cases of the format, while the writing tests compare the file's bytes, because a rewrite must
 * leave other lines as they were. Text on disk is CP949, so expected Korean text is spelled out as
 * bytes. The last test has two child programs write one file at the same time to show that no
 * update is lost.
 */
#include "platform/win32/CodePage.h"
#include "platform/win32/ProfileFile.h"
#include "tests/support/LineChild.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

using kivo::test::U;

// 기본 설정 (with an inner blank), 값 하나
const QByteArray kKoreanKey("\xB1\xE2\xBA\xBB \xBC\xB3\xC1\xA4");
const QByteArray kKoreanValue("\xB0\xAA \xC7\xCF\xB3\xAA");

// Nearly every line tries one parsing rule. The section MAIN comes twice, the second time as
// "main", line ends change from CRLF to LF on the way, and the last line has no end at all. The
// text is put together at start-up from kKoreanKey and kKoreanValue, so both must stay defined
// above it.
const QByteArray kSample =
    "; comment line\r\n"
    "[MAIN]\r\n"
    "SHARE_NAME=KIVO\r\n"
    "  Spaced Key  =   inner  blanks kept   \r\n"
    "Quoted=\"  quoted value  \"\r\n"
    "Single='single'\r\n"
    "Mismatch=\"half'\r\n"
    "Empty=\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Eq=a=b=c\r\n"
    "NoEquals\r\n"
    "; Hidden=1\r\n"
    + kKoreanKey + "=" + kKoreanValue + "\r\n"
    "\r\n"
    "[ server ]\n"
    "SERVER_PORT=7001\n"
    "SERVER_IP=127.0.0.1\n"
    "Hex=0x1F\n"
    "Neg=-42\n"
    "Junk=abc\n"
    "Lead=12abc\n"
    "[main]\r\n"
    "Later=only in the second MAIN\r\n"
    "Dup=third";

}  // namespace

TEST(ProfileFile, ReadsValuesWithWindowsRules)
{
    test::TempHome home;
    home.write("a.ini", kSample);
    const QString f = home.file("a.ini");
    struct Case {
        const char* section;
        QString key;
        const char* def;
        QString expected;
    } cases[] = {
        {"MAIN", "SHARE_NAME", "x", "KIVO"},
        {"main", "share_name", "x", "KIVO"},                 // case of both names
        {"MAIN", "Spaced Key", "x", "inner  blanks kept"},   // trimmed, inner blanks kept
        {"MAIN", "  spaced key ", "x", "inner  blanks kept"},
        {"MAIN", "Quoted", "x", "  quoted value  "},         // quotes removed, content as is
        {"MAIN", "Single", "x", "single"},
        {"MAIN", "Mismatch", "x", "\"half'"},
        {"MAIN", "Empty", "x", ""},                          // present but empty: not the default
        {"MAIN", "Dup", "x", "first"},                       // the first one wins
        {"MAIN", "Eq", "x", "a=b=c"},                        // first '=' splits
        {"MAIN", "NoEquals", "def", "def"},
        {"MAIN", "Hidden", "def", "def"},                    // comment lines are not keys
        {"MAIN", "; Hidden", "def", "def"},
        {"MAIN", FromAnsi(kKoreanKey), "x", FromAnsi(kKoreanValue)},
        {"MAIN", FromAnsi(kKoreanKey).remove(u' '), "def", "def"},  // inner blank is data
        {"SERVER", "SERVER_PORT", "x", "7001"},              // "[ server ]", LF line ends
        {"MAIN", "SERVER_PORT", "def", "def"},
        {"MAIN", "Later", "x", "only in the second MAIN"},   // a repeated section adds to the first
        {"NOSECTION", "SHARE_NAME", "def", "def"},
        {"MAIN", "NOKEY", "def", "def"},
        {"MAIN", "NOKEY", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, f), c.expected)
            << c.section << " / " << c.key.toStdString();

    // A missing file gives the default, just as a missing key does.
    EXPECT_EQ(GetPrivateProfileString("MAIN", "SHARE_NAME", "d", home.file("missing.ini")), "d");
    // The last argument limits the result in characters, and no room is taken off for a closing
    // null: "KIVO" cut to 2 is "KI". The default is cut in the same way, "default" at 3 to "def".
    EXPECT_EQ(GetPrivateProfileString("MAIN", "SHARE_NAME", "d", f, 2), "KI");
    EXPECT_EQ(GetPrivateProfileString("MAIN", "NOKEY", "default", f, 3), "def");
}

TEST(ProfileFile, ReadsIntegers)
{
    test::TempHome home;
    home.write("a.ini", kSample);
    const QString f = home.file("a.ini");
    struct Case {
        const char* key;
        int def;
        int expected;
    } cases[] = {
        {"SERVER_PORT", 5, 7001}, {"Hex", 5, 31},   {"Neg", 5, -42}, {"Junk", 5, 0},
        {"Lead", 5, 12},          {"Missing", 5, 5}, {"SERVER_IP", 5, 127},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("SERVER", c.key, c.def, f), c.expected) << c.key;
    // An empty value counts as no value here and gives the default 9, unlike "abc" above, which
    // gives 0.
    EXPECT_EQ(GetPrivateProfileInt("MAIN", "Empty", 9, f), 9);
    EXPECT_EQ(GetPrivateProfileInt("MAIN", "SHARE_NAME", 9, home.file("missing.ini")), 9);
}

TEST(ProfileFile, WriteCreatesFileAndSectionWithCrlf)
{
    test::TempHome home;
    const QString f = home.file("new.ini");
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "PATH", "/opt/kivo", f));
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "NAME", U(u"\uAE30\uBCF8"), f));
    ASSERT_TRUE(WritePrivateProfileString("OTHER", "A", " padded ", f));
    // Values are written as passed, so the file keeps the blanks around "padded"; they are dropped
    // only on reading, as the second read below shows. The Korean name goes out as two CP949
    // characters of two bytes each.
    EXPECT_EQ(home.read("new.ini"), QByteArray("[MAIN]\r\nPATH=/opt/kivo\r\nNAME=\xB1\xE2\xBA\xBB\r\n"
                                               "[OTHER]\r\nA= padded \r\n"));
    EXPECT_EQ(GetPrivateProfileString("main", "name", "", f), U(u"\uAE30\uBCF8"));
    EXPECT_EQ(GetPrivateProfileString("OTHER", "A", "", f), "padded");
    // A folder that does not exist is a failure, not a crash.
    EXPECT_FALSE(WritePrivateProfileString("MAIN", "X", "1", home.file("no/such/dir/x.ini")));
}

TEST(ProfileFile, RewriteKeepsOtherLinesByteExact)
{
    test::TempHome home;
    // A line with bytes that are not valid CP949 (0xFF, a lone lead byte), LF
    // and CRLF ends mixed, trailing blanks, and a last line without an end.
    const QByteArray head = "; \xFF\xFE odd bytes \x81\r\n"
                            "[MAIN]  \n"
                            "Keep = as is  \r\n"
                            "Raw=\xFF\x80\x81\r\n"
                            "Change=old\n";
    // The blank line before [Z] matters: it shows that a key added to MAIN goes in front of the
    // blank lines that close a section, not right before the next header.
    const QByteArray tail = "  ; trailing comment\r\n"
                            "\r\n"
                            "[Z]\n"
                            "last=1";
    home.write("a.ini", head + tail);
    const QString f = home.file("a.ini");

    ASSERT_TRUE(WritePrivateProfileString("main", "change", "new value", f));
    // The key is found although it was asked for as "change", but its line keeps the spelling
    // "Change" and its LF end. Only the text after the '=' differs.
    EXPECT_EQ(home.read("a.ini"), QByteArray(head).replace("Change=old", "Change=new value") + tail);

    // A new key goes after the section's last non-blank line.
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "Added", "1", f));
    // The comment is the last non-blank line of MAIN, so the new key follows it. A new line ends
    // in CRLF even though its neighbours mix both kinds.
    EXPECT_EQ(home.read("a.ini"), QByteArray(head).replace("Change=old", "Change=new value")
                                      + "  ; trailing comment\r\nAdded=1\r\n\r\n[Z]\nlast=1");

    // The last line gets a line end before a new line follows it.
    ASSERT_TRUE(WritePrivateProfileString("Z", "next", "2", f));
    EXPECT_TRUE(home.read("a.ini").endsWith("[Z]\nlast=1\r\nnext=2\r\n"));

    // Deleting a key removes exactly its line.
    const QByteArray before = home.read("a.ini");
    // A null QString as the value means delete. An empty string would store an empty value
    // instead.
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "Added", QString(), f));
    EXPECT_EQ(home.read("a.ini"), QByteArray(before).replace("Added=1\r\n", ""));
    EXPECT_EQ(GetPrivateProfileString("MAIN", "Added", "gone", f), "gone");
    EXPECT_EQ(GetPrivateProfileString("MAIN", "Keep", "", f), "as is");
}

TEST(ProfileFile, DeleteAndEmptyValues)
{
    test::TempHome home;
    home.write("a.ini", "[S]\r\nk=1\r\nK=2\r\n");
    const QString f = home.file("a.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "", f));  // empty, not null: kept
    // Only the first of the two entries is changed. "K=2" is the same key in another case and
    // stays as it was, hidden behind the first.
    EXPECT_EQ(home.read("a.ini"), QByteArray("[S]\r\nk=\r\nK=2\r\n"));
    ASSERT_TRUE(WritePrivateProfileString("S", "k", QString(), f));
    EXPECT_EQ(home.read("a.ini"), QByteArray("[S]\r\n"));     // the duplicate goes too
    // Deleting from a file that does not exist succeeds, since there is nothing to remove.
    EXPECT_TRUE(WritePrivateProfileString("S", "none", QString(), home.file("missing.ini")));
    EXPECT_TRUE(home.read("missing.ini").isEmpty());
}

TEST(ProfileFile, RefusesWritesThatBreakTheLineStructure)
{
    test::TempHome home;
    const QString f = home.file("a.ini");
    home.write("a.ini", "[S]\r\nk=1\r\n");
    // Each case would read back as something else than was written. A line break would start
    // another line, "a=b" would split at its first '=', "S]" would close the header early, and "
    // ;k" and "[k" would turn into a comment and a header. Empty and blank names could not be
    // found again.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "two\r\nlines"}, {"S", "a=b", "1"}, {"S]", "k", "1"},
        {"S", "", "1"},             {"", "k", "1"},    {"S", "x\ny", "1"},
        {"S", " ;k", "1"},          {"S", "[k", "1"},  {"S", "  ", "1"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, f)) << c.key;
    // A refusal must come before the file is touched, so its bytes are compared after all nine
    // cases.
    EXPECT_EQ(home.read("a.ini"), QByteArray("[S]\r\nk=1\r\n"));
}

TEST(ProfileFile, SectionsAndKeysLists)
{
    test::TempHome home;
    home.write("a.ini", kSample);
    const QString f = home.file("a.ini");
    // Both MAIN headers give one entry with the spelling of the first, and "[ server ]" loses its
    // inner blanks.
    EXPECT_EQ(GetPrivateProfileSectionNames(f), QStringList({"MAIN", "server"}));
    EXPECT_EQ(GetPrivateProfileKeys("SERVER", f),
              QStringList({"SERVER_PORT", "SERVER_IP", "Hex", "Neg", "Junk", "Lead"}));
    // The first six keys are those ahead of the first Dup line in the sample.
    EXPECT_EQ(GetPrivateProfileKeys("MAIN", f).first(6),
              QStringList({"SHARE_NAME", "Spaced Key", "Quoted", "Single", "Mismatch", "Empty"}));
    // The sample has three Dup lines, two under [MAIN] and one under [main], yet the key is listed
    // once.
    EXPECT_EQ(GetPrivateProfileKeys("MAIN", f).count("Dup"), 1);
    EXPECT_TRUE(PrivateProfileSectionExists("Server", f));
    EXPECT_FALSE(PrivateProfileSectionExists("None", f));

    // Erasing takes both MAIN blocks with the comments and blank lines inside them. The comment
    // above the first header belongs to no section and stays.
    ASSERT_TRUE(ErasePrivateProfileSection("main", f));
    EXPECT_EQ(home.read("a.ini"),
              QByteArray("; comment line\r\n[ server ]\nSERVER_PORT=7001\nSERVER_IP=127.0.0.1\n"
                         "Hex=0x1F\nNeg=-42\nJunk=abc\nLead=12abc\n"));
    EXPECT_TRUE(GetPrivateProfileSectionNames(home.file("missing.ini")).isEmpty());
}

TEST(ProfileFile, BackslashPathsAndKoreanKeysWithAsciiLikeTrailBytes)
{
    test::TempHome home;
    // 똠 is 8C 63 ('c') and 똡 is 8C 64 ('d'); 8C 43 ('C') is another
    // character: case folding must not touch trail bytes.
    const QString lower = U(u"\uB620");
    const QString upper = FromAnsi(QByteArray("\x8C\x43"));
    // Guards the test itself: with one and the same character in both, the checks below would
    // prove nothing.
    ASSERT_NE(lower, upper);
    // The backslash must act as a folder separator, since the file is read back further down as
    // k.ini inside the home.
    const QString f = home.path() + QStringLiteral("\\k.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", lower, "lower", f));
    // If case were folded byte by byte, 8C 63 and 8C 43 would be one key and this write would
    // replace the value "lower".
    ASSERT_TRUE(WritePrivateProfileString("S", upper, "upper", f));
    EXPECT_EQ(GetPrivateProfileString("S", lower, "", f), "lower");
    EXPECT_EQ(GetPrivateProfileString("S", upper, "", f), "upper");
    EXPECT_EQ(home.read("k.ini"), QByteArray("[S]\r\n\x8C\x63=lower\r\n\x8C\x43=upper\r\n"));
}

TEST(ProfileFile, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    test::TempHome home;
    const QString f = home.file("a.ini");
    // U+1F600 takes two UTF-16 units but is one character, so it must give one '?' and not two.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", U(u"a\U0001F600b"), f));
    EXPECT_EQ(home.read("a.ini"), QByteArray("[S]\r\nk=a?b\r\n"));
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", f), "a?b");
}

TEST(ProfileFile, TwoProgramsWritingOneFileLoseNoKey)
{
    test::TempHome home;
    const QString file = home.file("shared.ini");
    // Each write reads, rewrites and syncs the whole file under the lock: 300
    // keys each keep both programs writing all along (checked below) without a
    // quadratic minute of parsing.
    constexpr int kKeys = 300;
    test::LineChild first(QStringLiteral("kivo_shm_child"));
    test::LineChild second(QStringLiteral("kivo_shm_child"));
    // Both children are up before either gets its command, so that start-up time does not keep
    // their writes apart.
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    // Both at once, into the same section.
    first.send(QStringLiteral("profile-write %1 BAND A %2").arg(file).arg(kKeys));
    second.send(QStringLiteral("profile-write %1 BAND B %2").arg(file).arg(kKeys));
    // The answers are awaited only after both commands have gone out. Waiting for the first one in
    // between would make the programs run one after the other.
    EXPECT_EQ(first.answer(110000), QStringLiteral("ok"));
    EXPECT_EQ(second.answer(110000), QStringLiteral("ok"));

    const QStringList keys = GetPrivateProfileKeys(QStringLiteral("BAND"), file);
    // 300 keys from each program make 600. Had one program rewritten the file from an old copy,
    // keys of the other would be gone.
    EXPECT_EQ(keys.size(), 2 * kKeys);
    // New keys go to the section's end: the two programs' keys alternate where
    // their writes overlapped.
    int turns = 0;
    // Counts the places where the first letter changes: A A B B A has 2 turns. One program running
    // wholly after the other gives just 1.
    for (int i = 1; i < keys.size(); ++i)
        turns += keys[i].front() != keys[i - 1].front();
    EXPECT_GT(turns, 2) << "the two programs did not write at the same time";
    int missing = 0;
    // The count alone does not show that the values are right: key A7 must hold "v7". A missing
    // key gives the null default, which equals none of the expected values.
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < kKeys; ++i)
            if (GetPrivateProfileString(QStringLiteral("BAND"), QLatin1String(prefix) + QString::number(i), QString(),
                                        file) != QStringLiteral("v") + QString::number(i))
                ++missing;
    EXPECT_EQ(missing, 0);
}
