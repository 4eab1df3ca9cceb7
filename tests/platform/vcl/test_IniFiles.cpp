/*
 * Runs the in-memory and the direct ini classes against files in a temporary home and compares
 * both the values read back and the bytes on disk. The IniBoth tests take the class as a parameter
 * and work through the common base, calling Flush after their writes so that the same steps suit
 * an object that holds its changes and one that writes at once. The other tests pin what is
 * particular to one class: layout and byte preservation on UpdateFile, lookups in large sections,
 * the lists of unread and missing entries, and untrimmed reads.
 */
#include "platform/vcl/IniFiles.h"
#include "platform/win32/ProfileFile.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>

using namespace kivo;
using namespace std::literals;

namespace {

using kivo::test::U;

enum class Kind { Mem, Direct };
// GoogleTest finds this overload through the argument's namespace and prints the class name for
// the parameter instead of a bare number.
void PrintTo(Kind k, std::ostream* os) { *os << (k == Kind::Mem ? "TMemIniFile" : "TIniFile"); }

std::unique_ptr<TCustomIniFile> Make(Kind kind, const QString& file)
{
    if (kind == Kind::Mem)
        return std::make_unique<TMemIniFile>(file);
    return std::make_unique<TIniFile>(file);
}

// Writes the changes a TMemIniFile holds; a TIniFile has written them already.
void Flush(TCustomIniFile& ini) { ASSERT_TRUE(ini.UpdateFile()); }

// Holds no state of its own: each test creates its own TempHome and gets the class to build from
// GetParam().
class IniBoth : public ::testing::TestWithParam<Kind> {};

}  // namespace

TEST_P(IniBoth, TypedValuesRoundTripThroughTheFile)
{
    test::TempHome home;
    const QString f = home.file("setup.ini");
    // These values punish a writer that keeps too few digits: 0.1 and 1/3 have no exact binary
    // form, 1e20 is beyond 64-bit integers, and 5e-324 is the smallest positive double. The
    // comparison further down is exact, without a tolerance.
    const double floats[] = {0.1, -2.5, 1e20, 123456789.125, 5e-324, 1.0 / 3.0};
    {
        auto ini = Make(GetParam(), f);
        EXPECT_EQ(ini->FileName(), f);
        ASSERT_TRUE(ini->WriteString("MAIN", "Name", U(u"\uAE30\uBCF8 \uC124\uC815")));
        // This is the lowest int. It is spelled as a subtraction because 2147483648 alone does not
        // fit an int, so negating that literal would not give an int.
        ASSERT_TRUE(ini->WriteInteger("MAIN", "Int", -2147483647 - 1));
        ASSERT_TRUE(ini->WriteBool("MAIN", "Yes", true));
        ASSERT_TRUE(ini->WriteBool("MAIN", "No", false));
        for (int i = 0; i < int(std::size(floats)); ++i)
            ASSERT_TRUE(ini->WriteFloat("F", QStringLiteral("f%1").arg(i), floats[i]));
        ASSERT_TRUE(ini->WriteString(U(u"\uADF8\uB8F9"), U(u"\uD0A4 \uD558\uB098"), "v"));
        Flush(*ini);
    }
    // A second object has to take its values from the file, not from what the first one held in
    // memory. The names are asked for in another case on purpose.
    auto ini = Make(GetParam(), f);
    EXPECT_EQ(ini->ReadString("main", "NAME", "x"), U(u"\uAE30\uBCF8 \uC124\uC815"));
    EXPECT_EQ(ini->ReadInteger("MAIN", "Int", 0), -2147483647 - 1);
    EXPECT_TRUE(ini->ReadBool("MAIN", "Yes", false));
    EXPECT_FALSE(ini->ReadBool("MAIN", "No", true));
    for (int i = 0; i < int(std::size(floats)); ++i)
        EXPECT_EQ(ini->ReadFloat("F", QStringLiteral("f%1").arg(i), 0), floats[i]) << i;
    // The text on disk is the short form that still reads back as the same double, not
    // 0.10000000000000001.
    EXPECT_EQ(ini->ReadString("F", "f0", ""), "0.1");
    EXPECT_EQ(ini->ReadString(U(u"\uADF8\uB8F9"), U(u"\uD0A4 \uD558\uB098"), ""), "v");
    // The disk holds CP949 with CRLF ends.
    EXPECT_TRUE(home.read("setup.ini").contains("Name=\xB1\xE2\xBA\xBB \xBC\xB3\xC1\xA4\r\n"));
}

TEST_P(IniBoth, TextsAsNumbers)
{
    test::TempHome home;
    home.write("a.ini", "[S]\r\n"
                        "dec=42\r\nneg=-7\r\nplus=+7\r\nhex=$1F\r\nhex0x=0x10\r\nfull=$FFFFFFFF\r\n"
                        "junk=12abc\r\nempty=\r\nbig=2147483648\r\nmin=-2147483648\r\nsign=-\r\n"
                        "zero=0\r\nfl=2.5\r\nexp=1e3\r\ncomma=2,5\r\ninf=inf\r\nnan=nan\r\n");
    auto ini = Make(GetParam(), home.file("a.ini"));
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {
        {"dec", 42},     {"neg", -7},  {"plus", 7},   {"hex", 31},        {"hex0x", 16},
        {"full", -1},    {"junk", 99}, {"empty", 99}, {"big", 99},        {"min", -2147483647 - 1},
        {"sign", 99},    {"none", 99}, {"fl", 99},
    };
    // The default 99 marks a text that was refused. $FFFFFFFF is taken as a 32-bit pattern and
    // gives -1, while decimal 2147483648 is one above the highest int and falls back to 99. 12abc
    // and 2.5 are refused whole rather than read as 12 and 2.
    for (const auto& c : ints)
        EXPECT_EQ(ini->ReadInteger("S", c.key, 99), c.expected) << c.key;
    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    } bools[] = {
        {"zero", true, false}, {"dec", false, true}, {"neg", false, true},
        {"junk", true, true},  {"junk", false, false}, {"none", true, true},
    };
    // A number counts as true when it is not zero, so 42 and -7 both do. Those rows pass the
    // opposite value as default, so a silent fallback would fail them; text that is no number
    // gives back whichever default was passed.
    for (const auto& c : bools)
        EXPECT_EQ(ini->ReadBool("S", c.key, c.def), c.expected) << c.key;
    struct FloatCase {
        const char* key;
        double expected;
    } floats[] = {
        {"fl", 2.5}, {"exp", 1000}, {"dec", 42}, {"comma", -1}, {"inf", -1}, {"nan", -1},
        {"empty", -1}, {"junk", -1}, {"none", -1},
    };
    // The default -1 marks a refusal. 2,5 is refused because the decimal sign is a point, and inf
    // and nan are refused although C's strtod would accept them.
    for (const auto& c : floats)
        EXPECT_EQ(ini->ReadFloat("S", c.key, -1), c.expected) << c.key;
}

TEST_P(IniBoth, SectionsKeysOrderAndErasure)
{
    test::TempHome home;
    home.write("a.ini", "; header comment\r\n"
                        "[Zeta]\r\nb=2\r\na=1\r\nB=dup\r\n"
                        "[alpha]\r\n  x =  spaced value \r\n"
                        "[ZETA]\r\nc=3\r\n");
    auto ini = Make(GetParam(), home.file("a.ini"));
    // The headers [Zeta] and [ZETA] act as one section under the first spelling, at the place of
    // the first. Its keys are gathered from both blocks, and B=dup is hidden behind the earlier
    // b=2.
    EXPECT_EQ(ini->ReadSections(), QStringList({"Zeta", "alpha"}));
    EXPECT_EQ(ini->ReadSection("zeta"), QStringList({"b", "a", "c"}));
    EXPECT_EQ(ini->ReadSectionValues("zeta"), QStringList({"b=2", "a=1", "c=3"}));
    EXPECT_EQ(ini->ReadSectionValues("ALPHA"), QStringList({"x=spaced value"}));
    EXPECT_EQ(ini->ReadString("Zeta", "b", ""), "2");
    EXPECT_TRUE(ini->SectionExists("ALPHA"));
    EXPECT_FALSE(ini->SectionExists("beta"));
    EXPECT_TRUE(ini->ValueExists("zeta", "A"));
    EXPECT_FALSE(ini->ValueExists("zeta", "x"));
    EXPECT_TRUE(ini->ReadSection("none").isEmpty());

    ASSERT_TRUE(ini->DeleteKey("ZETA", "b"));
    // Had just the first copy been removed, B=dup would come to light and this would read "dup".
    EXPECT_EQ(ini->ReadString("Zeta", "b", "gone"), "gone");  // both copies
    ASSERT_TRUE(ini->EraseSection("Alpha"));
    EXPECT_FALSE(ini->SectionExists("alpha"));
    ASSERT_TRUE(ini->WriteString("new", "k", "v"));
    Flush(*ini);

    // Reading through a new object shows that the deletions and the added section reached the
    // file.
    auto again = Make(GetParam(), home.file("a.ini"));
    EXPECT_EQ(again->ReadSections(), QStringList({"Zeta", "new"}));
    EXPECT_EQ(again->ReadSection("zeta"), QStringList({"a", "c"}));
    EXPECT_EQ(again->ReadString("new", "k", ""), "v");
    EXPECT_TRUE(home.read("a.ini").startsWith("; header comment\r\n"));
}

TEST_P(IniBoth, MissingFileIsEmptyAndBadNamesAreRefused)
{
    test::TempHome home;
    auto ini = Make(GetParam(), home.file("none.ini"));
    EXPECT_EQ(ini->ReadString("S", "k", "d"), "d");
    EXPECT_TRUE(ini->ReadSections().isEmpty());
    EXPECT_FALSE(ini->SectionExists("S"));
    // Such names would not read back as written: a line "a=b=v" splits at its first equals sign
    // into the key a and the value "b=v". A line break in a value would likewise start a new line
    // in the file.
    EXPECT_FALSE(ini->WriteString("S", "a=b", "v"));
    EXPECT_FALSE(ini->WriteString("S", "k", "two\nlines"));
    EXPECT_FALSE(ini->WriteString("", "k", "v"));
    EXPECT_FALSE(ini->WriteString("S]", "k", "v"));
    // An empty value is still a value: the key exists afterwards, and reading it gives the empty
    // text instead of the default "d".
    ASSERT_TRUE(ini->WriteString("S", "empty", QString()));
    EXPECT_TRUE(ini->ValueExists("S", "empty"));
    EXPECT_EQ(ini->ReadString("S", "empty", "d"), "");
}

// Runs the IniBoth tests once per class. The suffix becomes part of the test name, where
// GoogleTest accepts no blanks or punctuation such as a dash.
INSTANTIATE_TEST_SUITE_P(Ini, IniBoth, ::testing::Values(Kind::Mem, Kind::Direct),
                         [](const auto& info) { return info.param == Kind::Mem ? "Mem" : "Direct"; });

TEST(MemIniFile, WritesOnlyOnUpdateFileInTheUsualLayout)
{
    test::TempHome home;
    const QString f = home.file("mem.ini");
    TMemIniFile ini(f);
    ASSERT_TRUE(ini.WriteString("B", "k", " padded "));
    ASSERT_TRUE(ini.WriteString("A", U(u"\uD0A4"), U(u"\uAC12")));
    // This hits the k already in [B]. The value is replaced in place and the first spelling of
    // section and key stays, so the layout below shows "[B]" and "k=again".
    ASSERT_TRUE(ini.WriteString("b", "K", "again"));  // same key, other case
    EXPECT_TRUE(home.read("mem.ini").isEmpty());
    EXPECT_EQ(ini.GetStrings(), QStringList({"[B]", "k=again", "", "[A]", U(u"\uD0A4=\uAC12"), ""}));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(home.read("mem.ini"), QByteArray("[B]\r\nk=again\r\n\r\n[A]\r\n\xC5\xB0=\xB0\xAA\r\n\r\n"));

    // Quotes stay: the in-memory object keeps values as written.
    ASSERT_TRUE(ini.WriteString("A", "q", "\"quoted\""));
    EXPECT_EQ(ini.ReadString("A", "q", ""), "\"quoted\"");

    ini.SetStrings({"; note", "[S]", "x=1", "no equals line", "[T]", "y = 2 "});
    EXPECT_EQ(ini.ReadSections(), QStringList({"S", "T"}));
    EXPECT_EQ(ini.ReadString("T", "Y", ""), "2");
    EXPECT_EQ(ini.ReadSection("S"), QStringList({"x"}));
    // The lines come back in the usual layout: an empty line closes each section and "y = 2 " has
    // become "y=2". The line without an equals sign keeps its place although ReadSection does not
    // list it as a key.
    EXPECT_EQ(ini.GetStrings(), QStringList({"; note", "[S]", "x=1", "no equals line", "", "[T]", "y=2", ""}));
    ini.Clear();
    EXPECT_TRUE(ini.GetStrings().isEmpty());

    // A folder that does not exist: the real outcome.
    TMemIniFile bad(home.file("no/such/dir/x.ini"));
    ASSERT_TRUE(bad.WriteString("S", "k", "v"));
    EXPECT_FALSE(bad.UpdateFile());
}

TEST(MemIniFile, ManySectionsStayInOrder)
{
    test::TempHome home;
    TMemIniFile ini(home.file("big.ini"));
    QStringList expected;
    for (int i = 0; i < 500; ++i) {
        // The names do not arrive in alphabetical order: BAND6_6 is followed by BAND0_7. An
        // implementation that sorted its sections would therefore fail the comparison at the end.
        const QString sec = QStringLiteral("BAND%1_%2").arg(i % 7).arg(i);
        expected.append(sec);
        ASSERT_TRUE(ini.WriteInteger(sec, "COUNT", i));
    }
    ASSERT_TRUE(ini.EraseSection(expected[10]));
    expected.removeAt(10);
    ASSERT_TRUE(ini.UpdateFile());
    TMemIniFile back(home.file("big.ini"));
    EXPECT_EQ(back.ReadSections(), expected);
    // With entry 10 taken out, later entries moved down by one, so expected[200] names the section
    // written for i = 201.
    EXPECT_EQ(back.ReadInteger(expected[200], "count", -1), 201);
}

TEST(IniFile, KeepsOtherLinesAndStripsQuotes)
{
    test::TempHome home;
    // The sample mixes CRLF with bare LF ends, holds a byte that is not CP949 text, and has blanks
    // around the equals sign and after the closing quote. A single write must leave all of that
    // alone.
    const QByteArray original = "; \xFF keep\r\n[MAIN]\nSHARE_NAME = \"KIVO\" \nOther=1\r\n";
    home.write("HXSERVER.INF", original);
    TIniFile ini(home.file("HXSERVER.INF"));
    EXPECT_EQ(ini.ReadString("main", "share_name", ""), "KIVO");
    ASSERT_TRUE(ini.WriteInteger("MAIN", "Other", 2));
    // The expected file is the original with one digit changed, so the line ends, quotes and
    // blanks elsewhere must be byte for byte the same.
    EXPECT_EQ(home.read("HXSERVER.INF"), QByteArray(original).replace("Other=1", "Other=2"));
    // Another object on the same file sees the write at once.
    EXPECT_EQ(TIniFile(home.file("HXSERVER.INF")).ReadInteger("MAIN", "OTHER", 0), 2);
}

TEST(MemIniFile, UpdateFileKeepsTheBytesOfLinesItDidNotChange)
{
    test::TempHome home;
    // A value saved as UTF-8 by another tool, a comment with a byte CP949 does
    // not know, blanks around a key, a section name with a stray byte.
    const QByteArray utf8Line = "Title=\xEC\xA3\xBC\xEB\xAC\xB8 \xED\x99\x94\xEB\xA9\xB4";
    const QByteArray comment = "; \xFF\xFE kept";
    const QByteArray spaced = "  Spaced  =  x  ";
    const QByteArray header = "[Band\x80]";
    home.write("chart.ini", comment + "\r\n[MAIN]\r\n" + utf8Line + "\r\n" + spaced + "\r\nCount=1\r\n\r\n" + header
                                + "\r\nk=\x81\r\n");
    {
        TMemIniFile ini(home.file("chart.ini"));
        ASSERT_TRUE(ini.WriteInteger("MAIN", "Count", 2));
        // Written back as read: still the line as it was.
        ASSERT_TRUE(ini.WriteString("MAIN", "Spaced", ini.ReadString("MAIN", "Spaced", "")));
        ASSERT_TRUE(ini.WriteString("NEW", "k", "v"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Count is the one old line that differs. The new section goes to the end, with an empty line
    // put before it and another after it.
    EXPECT_EQ(home.read("chart.ini"), comment + "\r\n[MAIN]\r\n" + utf8Line + "\r\n" + spaced + "\r\nCount=2\r\n\r\n"
                                          + header + "\r\nk=\x81\r\n\r\n[NEW]\r\nk=v\r\n\r\n");

    // A changed line is written anew; its neighbours keep their bytes.
    TMemIniFile again(home.file("chart.ini"));
    // Reading trims the blanks that the line keeps on disk, which is why writing the value read
    // back above could count as no change.
    EXPECT_EQ(again.ReadString("main", "spaced", ""), "x");
    ASSERT_TRUE(again.WriteString("MAIN", "Title", U(u"\uC8FC\uBB38")));
    ASSERT_TRUE(again.UpdateFile());
    const QByteArray after = home.read("chart.ini");
    // The rewritten title is now in CP949, four bytes for two syllables, where UTF-8 bytes stood
    // before.
    EXPECT_TRUE(after.contains("\r\nTitle=\xC1\xD6\xB9\xAE\r\n"));
    EXPECT_TRUE(after.startsWith(comment + "\r\n"));
    EXPECT_TRUE(after.contains(header + "\r\nk=\x81\r\n"));
}

TEST(MemIniFile, LookupsInALargeSectionFollowTheFirstOfRepeatedKeys)
{
    test::TempHome home;
    QByteArray text = "[STRS]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    // KEY7 repeats inside the same block and key8 under a second header, and both must lose to the
    // first copy. Extra stands only in the second block and must still be found.
    text += "KEY7=later\r\n[strs]\r\nkey8=second section\r\nExtra=e\r\n";
    home.write("big.ini", text);
    TMemIniFile ini(home.file("big.ini"));
    struct Case {
        const char* key;
        bool exists;
        const char* value;
    } const cases[] = {
        {"Key0", true, "0"},     {"KEY19999", true, "19999"}, {"key7", true, "7"},
        {" Key8 ", true, "8"},   {"Extra", true, "e"},        {"Key20000", false, "d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ValueExists("strs", c.key), c.exists) << c.key;
        EXPECT_EQ(ini.ReadString("STRS", c.key, "d"), c.value) << c.key;
        // ReadValue must leave its output alone when the key is missing, so the marker text has to
        // survive that case.
        QString v = "untouched";
        EXPECT_EQ(ini.ReadValue("Strs", c.key, v), c.exists) << c.key;
        EXPECT_EQ(v, c.exists ? QString::fromLatin1(c.value) : QStringLiteral("untouched")) << c.key;
    }
    // The count is the 20000 numbered keys plus Extra; the repeats of Key7 and Key8 are not listed
    // again.
    EXPECT_EQ(ini.ReadSection("STRS").size(), 20001);
    // Deleting a key removes every copy; the index follows.
    ASSERT_TRUE(ini.DeleteKey("STRS", "key7"));
    // If a lookup still reached the second copy, the key would exist here with the value "later".
    EXPECT_FALSE(ini.ValueExists("STRS", "Key7"));
    EXPECT_EQ(ini.ReadString("STRS", "Key9", ""), "9");
    ASSERT_TRUE(ini.WriteString("STRS", "key7", "new"));
    EXPECT_EQ(ini.ReadString("STRS", "KEY7", ""), "new");
    // A key written after its deletion is new: it goes behind Extra and takes the spelling of this
    // write, key7 rather than Key7.
    EXPECT_EQ(ini.ReadSection("STRS").last(), "key7");
}

TEST(MemIniFile, RunsOnOneSectionSurviveErasureAndOtherSpellings)
{
    // There is no file name and UpdateFile is not called, so the whole test stays in memory.
    TMemIniFile ini{QString()};
    ASSERT_TRUE(ini.WriteString("A", "k", "1"));
    ASSERT_TRUE(ini.WriteString("B", "k", "2"));
    // This lookup makes B, at position 1, the section used last. Erasing A then moves B to 0, so a
    // position remembered from here would be stale.
    EXPECT_EQ(ini.ReadString("B", "k", ""), "2");
    ASSERT_TRUE(ini.EraseSection("A"));  // B moves to position 0
    EXPECT_EQ(ini.ReadString("B", "k", ""), "2");
    EXPECT_EQ(ini.ReadString("A", "k", "none"), "none");
    ASSERT_TRUE(ini.WriteString("A", "k", "3"));
    // Section names are matched without regard to case or surrounding blanks, also when the same
    // section was just used under another spelling.
    EXPECT_EQ(ini.ReadString(" a ", "K", ""), "3");
    EXPECT_EQ(ini.ReadString("b", "k", ""), "2");
    // A was erased and written again, so it now comes after B.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"B", "A"}));
    ini.Clear();
    // After Clear a remembered section must be forgotten too, or this read would still find the 3.
    EXPECT_EQ(ini.ReadString("A", "k", "none"), "none");
    ini.SetStrings({"[A]", "k=4"});
    EXPECT_EQ(ini.ReadString("A", "k", ""), "4");
}

TEST(MemIniFile, TellsWhatReadsLeftAndWhatTheyMissed)
{
    test::TempHome home;
    home.write("told.ini", "; a comment stays unmentioned\r\nLOOSE=1\r\n"
                           "[Seen]\r\nA=1\r\nB=2\r\nA=again\r\nno equals sign\r\n; comment\r\n"
                           "[Listed]\r\nX=1\r\nY=2\r\n"
                           "[Found]\r\n"
                           "[Unseen]\r\nZ=1\r\n");
    TMemIniFile ini(home.file("told.ini"));
    EXPECT_EQ(ini.ReadString("seen", "a", ""), "1");
    EXPECT_EQ(ini.ReadInteger("SEEN", "C", 7), 7);      // missing from a section that is there
    EXPECT_EQ(ini.ReadInteger("Nowhere", "C", 7), 7);   // a missing section is the reader's to tell
    EXPECT_FALSE(ini.ValueExists("Seen", "D"));         // a probe is no need
    EXPECT_EQ(ini.ReadSectionValues("Listed").size(), 2);
    EXPECT_TRUE(ini.SectionExists("found"));
    // The list follows the order of the file. Reading "a" used the first A, so its repeat is still
    // reported. [Listed] was read by ReadSectionValues and [Found] was asked for by SectionExists,
    // so neither appears. [Unseen] was not touched and is named once, without its key Z.
    EXPECT_EQ(ini.Unread(), QStringList({"LOOSE=1", "[Seen] B", "[Seen] A", "[Seen] no equals sign", "[Unseen]"}));
    // C was read with a default from a section that exists, so it is reported. C in Nowhere lacks
    // the section itself, and D was merely probed with ValueExists.
    EXPECT_EQ(ini.Missing(), QStringList({"[Seen] C"}));

    // Read whole: nothing left, nothing missed.
    TMemIniFile again(home.file("told.ini"));
    for (const QString& s : again.ReadSections()) again.ReadSection(s);
    // Listing a section counts its keys as read, Z in [Unseen] included. What stays is what such a
    // listing does not give: the line before the first header, the repeated A and the line without
    // an equals sign.
    EXPECT_EQ(again.Unread(), QStringList({"LOOSE=1", "[Seen] A", "[Seen] no equals sign"}));
    EXPECT_TRUE(again.Missing().isEmpty());
}

// A reader that must tell a value cut short (a number whose digit became a
// blank or a control byte) reads it as its line holds it; ReadString trims.
TEST(MemIniFile, ReadsAValueAsItsLineHoldsIt)
{
    test::TempHome home;
    // The sv suffix carries the length, so the text goes on past the NUL in Nul=1; a plain char
    // pointer would end there.
    const std::string_view held = "[S]\r\nTail=12\x10\r\nHead= 20\r\nTab=\t5\r\nNul=1\0\r\nPlain=7\r\n"
                                  "  Key  =x \r\nEmpty=\r\n"sv;
    home.write("held.ini", QByteArray(held.data(), qsizetype(held.size())));
    TMemIniFile ini(home.file("held.ini"));
    const struct {
        const char* key;
        QString trimmed;
        QString held;
    } cases[] = {
        {"Tail", "12", QStringLiteral("12\x10")}, {"Head", "20", " 20"},
        {"Tab", "5", "\t5"},                       {"Nul", "1", QString::fromLatin1("1\0", 2)},
        {"Plain", "7", "7"},                       {"key", "x", "x "},
        {"Empty", "", ""},
    };
    // Trimming takes off control bytes as well as blanks: 12 followed by 0x10 reads as "12" when
    // trimmed and keeps its third character when not. The key itself is found without its
    // surrounding blanks either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadString("S", c.key, "d"), c.trimmed);
        EXPECT_EQ(ini.ReadUntrimmedString("s", c.key, "d"), c.held);
    }
    EXPECT_EQ(ini.ReadUntrimmedString("S", "Missing", "d"), "d");
    // A value written since is what the line holds.
    ASSERT_TRUE(ini.WriteString("S", "Tail", "120"));
    EXPECT_EQ(ini.ReadUntrimmedString("S", "Tail", "d"), "120");
    ini.SetStrings({"[S]", "k=3 "});
    EXPECT_EQ(ini.ReadUntrimmedString("S", "k", "d"), "3 ");

    // A file read on every call has its values trimmed: it gives ReadString's.
    TIniFile direct(home.file("held.ini"));
    EXPECT_EQ(direct.ReadUntrimmedString("S", "Head", "d"), "20");
}
