/*
 * Checks TTransLangData, which translates texts and fonts through one .LNG file per language, laid
 * out like an INI file. SetPath lists the languages of a folder and SetLanguage picks one; Active
 * then tells whether its file was found, and GetData and GetFont look entries up in it. TransCheck
 * looks at the file again, so a test that changes the file calls it before the next lookup. The
 * registry tests mostly let LoadRegInfo set path and language instead.
 */
#include "net/UKivoTransLangData.h"
#include "platform/win32/Registry.h"
#include "tests/net/support_Lang.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using kivo::TRegistry;
using kivo::TTransLangData;
using kivo::test::LangFolder;
using kivo::test::ReadAnsiFile;

namespace {

const QString kKey = QStringLiteral("\\Software\\Kelvor\\HXTS\\Settings");

// Keys are written without spaces, since GetData removes them from the text before it looks. A
// font key is the family, a dot and the point size; the font values are a plain pair, one with a
// part too many and one whose size is no number.
const QString kEnglish = QStringLiteral(
    "[COMMON_STRS]\r\n"
    "주문가능수량=Orderable qty\r\n"
    "종목코드=Code\r\n"
    "같은말=같은말\r\n"
    "따옴표=\"Quoted \"\r\n"
    "[COMMON_FONT]\r\n"
    "굴림.9=Arial.10\r\n"
    "돋움.9=Arial.10.5\r\n"
    "바탕.9=Times.x\r\n"
    "[ORDER]\r\n"
    "매수=Buy\r\n");

// The topic COMMON makes the one-argument GetData search [COMMON_STRS]; the two-argument form
// names its section directly. SetUp picks no path or language, so data stays inactive until a test
// sets them.
class TransLangDataTest : public ::testing::Test {
protected:
    LangFolder dir;
    TTransLangData data;

    void SetUp() override
    {
        dir.write(QStringLiteral("English.LNG"), kEnglish);
        dir.write(QStringLiteral("Japan.LNG"), QStringLiteral("[COMMON_STRS]\r\n종목코드=Kodo\r\n"));
        dir.write(QStringLiteral("readme.txt"), QStringLiteral("x"));
        data.SetTopic(QStringLiteral("COMMON"));
    }

    // ASSERT_TRUE leaves only this helper, so the calling test goes on after a failure here.
    void UseEnglish()
    {
        data.SetPath(dir.lng);
        data.SetLanguage(QStringLiteral("English"));
        ASSERT_TRUE(data.Active());
    }
};

TEST_F(TransLangDataTest, Defaults)
{
    TTransLangData d;
    EXPECT_FALSE(d.Debug());
    EXPECT_FALSE(d.Active());
    EXPECT_TRUE(d.AutoTransUpdate());
    EXPECT_EQ(d.BaseLanguage(), QStringLiteral("Korean"));
    EXPECT_EQ(d.LangList().Count(), 0);
    EXPECT_TRUE(d.Path().isEmpty());
}

TEST_F(TransLangDataTest, LangListIsTheBaseThenTheLanguageFilesInNameOrder)
{
    dir.write(QStringLiteral("english.lng"), kEnglish);       // extension compared exactly
    dir.write(QStringLiteral("Chinese.LNG.bak"), kEnglish);   // does not end with .LNG
    dir.write(QStringLiteral("Viet.nam.LNG"), kEnglish);      // the name ends at the first '.'
    QDir().mkpath(dir.file(QStringLiteral("Folder.LNG")));    // not a file
    data.SetPath(dir.lng);
    EXPECT_EQ(data.Path(), dir.lng);
    EXPECT_EQ(data.LangList().ToStringList(), (QStringList{"Korean", "English", "Japan", "Viet"}));
}

// A folder that does not exist changes nothing: the count of 3 is still Korean, English and Japan,
// and the chosen language stays active.
TEST_F(TransLangDataTest, MissingFolderLeavesPathAndListAlone)
{
    data.SetPath(dir.lng);
    data.SetLanguage(QStringLiteral("English"));
    data.SetPath(dir.lng + QStringLiteral("/none"));
    EXPECT_EQ(data.Path(), dir.lng);
    EXPECT_EQ(data.LangList().Count(), 3);
    EXPECT_TRUE(data.Active());
}

// SetPath with the current path makes no new scan, so a file added later stays unlisted. IndexOf
// gives a negative number for a missing name.
TEST_F(TransLangDataTest, SamePathIsNotReadAgain)
{
    data.SetPath(dir.lng);
    dir.write(QStringLiteral("Thai.LNG"), QString());
    data.SetPath(dir.lng);
    EXPECT_LT(data.LangList().IndexOf(QStringLiteral("Thai")), 0);
}

// Active turns true only when the folder holds a file of exactly this name, case included;
// choosing a language without one turns it off again.
TEST_F(TransLangDataTest, ActiveFollowsTheLanguageFile)
{
    data.SetPath(dir.lng);
    EXPECT_FALSE(data.Active());
    data.SetLanguage(QStringLiteral("English"));
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.FileName(), dir.file(QStringLiteral("English.LNG")));
    data.SetLanguage(QStringLiteral("French"));
    EXPECT_FALSE(data.Active());
    data.SetLanguage(QStringLiteral("english"));  // the file is English.LNG
    EXPECT_FALSE(data.Active());
}

// SetLanguage does not look at the disk when the name is unchanged, so Active can outlive the
// file. TransCheck is the call that notices the loss.
TEST_F(TransLangDataTest, SettingTheSameLanguageDoesNotCheckAgain)
{
    UseEnglish();
    QFile::remove(dir.file(QStringLiteral("English.LNG")));
    data.SetLanguage(QStringLiteral("English"));
    EXPECT_TRUE(data.Active());
    data.TransCheck();
    EXPECT_FALSE(data.Active());
}

// The lookup key drops the spaces, but a text without an entry comes back with its own spaces
// intact. A miss in [ORDER] does not fall back to [COMMON_STRS], where 종목코드 has an entry. Around a
// quoted value the quotes go and the blank inside them stays.
TEST_F(TransLangDataTest, GetDataLooksUpTheTextWithoutSpaces)
{
    const QString spaced = QStringLiteral(" 주문 가능 수량 ");
    EXPECT_EQ(data.GetData(spaced), spaced);  // not active: unchanged
    UseEnglish();
    EXPECT_EQ(data.GetData(spaced), QStringLiteral("Orderable qty"));
    EXPECT_EQ(data.GetData(QStringLiteral("종목 코드")), QStringLiteral("Code"));
    EXPECT_EQ(data.GetData(QStringLiteral("미체결 수량")), QStringLiteral("미체결 수량"));
    EXPECT_EQ(data.GetData(QStringLiteral("ORDER"), QStringLiteral("매 수")), QStringLiteral("Buy"));
    EXPECT_EQ(data.GetData(QStringLiteral("ORDER"), QStringLiteral("종목코드")), QStringLiteral("종목코드"));
    EXPECT_EQ(data.GetData(QString()), QString());
    EXPECT_EQ(data.GetData(QStringLiteral("따옴표")), QStringLiteral("Quoted "));  // read as a profile value
}

TEST_F(TransLangDataTest, RemoveSpaces)
{
    EXPECT_EQ(TTransLangData::RemoveSpaces(QStringLiteral("  a b  c ")), QStringLiteral("abc"));
    EXPECT_EQ(TTransLangData::RemoveSpaces(QStringLiteral("   ")), QString());
    EXPECT_EQ(TTransLangData::RemoveSpaces(QStringLiteral("주 문")), QStringLiteral("주문"));
}

// The key made in place is the key the general path makes: spaces out, ends
// trimmed (also of control characters), case folded as the file's index folds.
TEST_F(TransLangDataTest, TheLookupKeyIsTheGeneralKey)
{
    // Trimming stops at U+0020, so the wide blank U+3000 and the no-break space U+00A0 stay in the
    // key. A tab inside the text stays too: "\t종목\t코드\n" loses only its first and last character.
    const QString texts[] = {
        QStringLiteral(" 주문 가능 수량 "), QStringLiteral("\t종목\t코드\n"), QStringLiteral("Order QTY"),
        QStringLiteral("\x01 ab \x02"),  QStringLiteral("ΣΊΣΥΦΟΣ ß"),       QStringLiteral("   "),
        QString(),                          QStringLiteral("a\u3000b"),        QStringLiteral("\u00A0x\u00A0"),
    };
    QString key;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Spaces go first and the ends are trimmed after that: "\x01 ab \x02" becomes "\x01ab\x02"
        // and then "ab".
        QString general = TTransLangData::RemoveSpaces(text);
        while (!general.isEmpty() && general.front().unicode() <= 0x20)
            general.remove(0, 1);
        while (!general.isEmpty() && general.back().unicode() <= 0x20)
            general.chop(1);
        ASSERT_TRUE(TTransLangData::LookupKey(text, key));
        EXPECT_EQ(key, general.toCaseFolded());
    }
    // Outside the basic plane the general path serves.
    EXPECT_FALSE(TTransLangData::LookupKey(QStringLiteral("가\U0001F600"), key));
    UseEnglish();
    EXPECT_EQ(data.GetData(QStringLiteral("종목코드\U0001F600")), QStringLiteral("종목코드\U0001F600"));
}

// One font looked up again and again (the controls of a form) is read once per
// file as read: a changed file is looked at again.
TEST_F(TransLangDataTest, ARepeatedFontFollowsTheFile)
{
    UseEnglish();
    QFont def(QStringLiteral("굴림"));
    def.setPointSize(9);
    for (int i = 0; i < 3; ++i) {
        QFont trans = def;
        EXPECT_TRUE(data.GetFont(QStringLiteral("COMMON_FONT"), QStringLiteral("굴림"), def, trans));
        EXPECT_EQ(trans.family(), QStringLiteral("Arial"));
        EXPECT_EQ(trans.pointSize(), 10);
    }
    QFont trans = def;
    // Another section with the same font must not get the answer found for the first one.
    EXPECT_FALSE(data.GetFont(QStringLiteral("ORDER"), QStringLiteral("굴림"), def, trans));
    dir.write(QStringLiteral("English.LNG"), QStringLiteral("[COMMON_FONT]\r\n굴림.9=Verdana.11\r\n"));
    data.TransCheck();
    EXPECT_TRUE(data.GetFont(QStringLiteral("COMMON_FONT"), QStringLiteral("굴림"), def, trans));
    EXPECT_EQ(trans.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(trans.pointSize(), 11);
}

// Entries of the former language must not linger: Japan.LNG has no 주문가능수량, so the Korean text
// comes back and not the English one.
TEST_F(TransLangDataTest, ChangingTheLanguageReadsTheOtherFile)
{
    UseEnglish();
    EXPECT_EQ(data.GetData(QStringLiteral("종목코드")), QStringLiteral("Code"));
    data.SetLanguage(QStringLiteral("Japan"));
    EXPECT_EQ(data.GetData(QStringLiteral("종목코드")), QStringLiteral("Kodo"));
    EXPECT_EQ(data.GetData(QStringLiteral("주문가능수량")), QStringLiteral("주문가능수량"));
}

TEST_F(TransLangDataTest, AChangedFileIsReadAgainOnTheNextCheck)
{
    UseEnglish();
    EXPECT_EQ(data.GetData(QStringLiteral("종목코드")), QStringLiteral("Code"));
    dir.write(QStringLiteral("English.LNG"), QStringLiteral("[COMMON_STRS]\r\n종목코드=Symbol code\r\n"));
    data.TransCheck();
    EXPECT_EQ(data.GetData(QStringLiteral("종목코드")), QStringLiteral("Symbol code"));
}

// A value of 5000 characters comes back with 4093. The text is ASCII, so the test does not show
// whether the limit counts bytes or characters.
TEST_F(TransLangDataTest, LongValuesAreCut)
{
    dir.write(QStringLiteral("Long.LNG"), QStringLiteral("[COMMON_STRS]\r\n긴글=") + QString(5000, u'x') + QStringLiteral("\r\n"));
    data.SetPath(dir.lng);
    data.SetLanguage(QStringLiteral("Long"));
    EXPECT_EQ(data.GetData(QStringLiteral("긴글")).size(), 4093);
}

// Each miss is written to NODATA.TXT in the language folder as key=key under its section, with the
// spaces removed, so the entry has the form of a language file. A text that was found is not
// written.
TEST_F(TransLangDataTest, DebugCollectsUntranslatedTexts)
{
    UseEnglish();
    data.SetDebug(true);
    EXPECT_EQ(data.GetData(QStringLiteral("미체결 수량")), QStringLiteral("미체결 수량"));
    EXPECT_EQ(data.GetData(QStringLiteral("ORDER"), QStringLiteral("정정 주문")), QStringLiteral("정정 주문"));
    EXPECT_EQ(data.GetData(QStringLiteral("종목 코드")), QStringLiteral("Code"));
    const QString nodata = ReadAnsiFile(dir.file(QStringLiteral("NODATA.TXT")));
    EXPECT_TRUE(nodata.contains(QStringLiteral("[COMMON_STRS]")));
    EXPECT_TRUE(nodata.contains(QStringLiteral("미체결수량=미체결수량")));
    EXPECT_TRUE(nodata.contains(QStringLiteral("[ORDER]")));
    EXPECT_TRUE(nodata.contains(QStringLiteral("정정주문=정정주문")));
    EXPECT_FALSE(nodata.contains(QStringLiteral("종목코드")));
}

TEST_F(TransLangDataTest, DebugOffWritesNothing)
{
    UseEnglish();
    data.GetData(QStringLiteral("미체결 수량"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("NODATA.TXT"))));
}

TEST_F(TransLangDataTest, GetFont)
{
    UseEnglish();
    // Each case looks up the family and size of def, for example 굴림.9, and expects the answer in
    // trans. trans starts as Original 7, so a failed lookup must leave exactly that. For 바탕 the
    // size 9 comes from def and not from the 7 already there.
    struct Case {
        const char* name;
        int size;
        bool found;
        const char* family;
        int transSize;
    } cases[] = {
        {"굴림", 9, true, "Arial", 10},      // two parts: name and size
        {"돋움", 9, false, "Original", 7},   // three parts: unchanged
        {"바탕", 9, true, "Times", 9},       // size not a number: the default's size
        {"굴림", 12, false, "Original", 7},  // no entry for that size
        {"궁서", 9, false, "Original", 7},   // no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        QFont def(name);
        def.setPointSize(c.size);
        QFont trans(QStringLiteral("Original"));
        trans.setPointSize(7);
        EXPECT_EQ(data.GetFont(QStringLiteral("COMMON_FONT"), name, def, trans), c.found);
        EXPECT_EQ(trans.family(), QString::fromUtf8(c.family));
        EXPECT_EQ(trans.pointSize(), c.transSize);
    }
}

TEST_F(TransLangDataTest, GetFontReadsTheFileEvenWhenInactive)
{
    UseEnglish();
    data.SetDebug(false);
    QFont def(QStringLiteral("굴림"));
    def.setPointSize(9);
    QFont trans = def;
    // Active depends on the language; GetFont does not ask.
    EXPECT_TRUE(data.GetFont(QStringLiteral("COMMON_FONT"), QStringLiteral("굴림"), def, trans));
}

// WriteReg fills the key that LoadRegInfo reads. DebugTran is written as an empty string, because
// its presence alone switches debugging on; leaving it out keeps debugging off.
class TransLangDataRegistryTest : public TransLangDataTest {
protected:
    void WriteReg(const QString& path, const QString& active, bool debug)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("Path"), path);
        reg.WriteString(QStringLiteral("Active"), active);
        reg.WriteString(QStringLiteral("BaseLanguage"), QStringLiteral("Korean"));
        if (debug)
            reg.WriteString(QStringLiteral("DebugTran"), QString());
    }
};

TEST_F(TransLangDataRegistryTest, LoadRegInfoReadsTheSettings)
{
    WriteReg(dir.install, QStringLiteral("English"), true);
    data.LoadRegInfo();
    EXPECT_EQ(data.Path(), dir.lng);
    EXPECT_EQ(data.Language(), QStringLiteral("English"));
    EXPECT_EQ(data.BaseLanguage(), QStringLiteral("Korean"));
    EXPECT_TRUE(data.Debug());  // present, whatever its value
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.LangList().ToStringList(), (QStringList{"Korean", "English", "Japan"}));
}

// The path may end in a backslash. A lookup in Japan.LNG shows that the language folder is still
// found from it.
TEST_F(TransLangDataRegistryTest, InstallationPathWithBackslashes)
{
    WriteReg(dir.install + QStringLiteral("\\"), QStringLiteral("Japan"), false);
    data.LoadRegInfo();
    EXPECT_FALSE(data.Debug());
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.GetData(QStringLiteral("종목코드")), QStringLiteral("Kodo"));
}

// Needs the key to be absent: LoadRegInfo then keeps path and language instead of resetting them
// to the defaults.
TEST_F(TransLangDataRegistryTest, MissingKeyLeavesTheSettings)
{
    data.SetPath(dir.lng);
    data.SetLanguage(QStringLiteral("English"));
    data.LoadRegInfo();
    EXPECT_EQ(data.Path(), dir.lng);
    EXPECT_EQ(data.Language(), QStringLiteral("English"));
    EXPECT_TRUE(data.Active());
}

TEST_F(TransLangDataRegistryTest, ALanguageNameCannotLeaveTheLanguageFolder)
{
    // A language file outside LNG, reachable by a relative name.
    kivo::test::WriteAnsiFile(dir.install + QStringLiteral("/Evil.LNG"), QStringLiteral("[COMMON_STRS]\r\n종목코드=pwned\r\n"));
    // Evil.LNG does exist, so "../Evil" would reach it if the name were simply joined to the path.
    // Each of these names leaves FileName empty, and text and font lookups then find nothing.
    for (const QString& name : {QStringLiteral("../Evil"), QStringLiteral("..\\Evil"), QStringLiteral(".."), QStringLiteral("/etc/passwd")}) {
        SCOPED_TRACE(name.toStdString());
        WriteReg(dir.install, name, false);
        data.LoadRegInfo();
        EXPECT_FALSE(data.Active());
        EXPECT_TRUE(data.FileName().isEmpty());
        EXPECT_EQ(data.GetData(QStringLiteral("종목코드")), QStringLiteral("종목코드"));
        QFont def(QStringLiteral("굴림"));
        QFont trans = def;
        EXPECT_FALSE(data.GetFont(QStringLiteral("COMMON_FONT"), QStringLiteral("굴림"), def, trans));
    }
}

// An empty base language reads as Korean after the save, and Korean is what gets stored.
// SaveRegInfo does not write Path.
TEST_F(TransLangDataRegistryTest, SaveRegInfoWritesLanguageAndBase)
{
    data.SetPath(dir.lng);
    data.SetLanguage(QStringLiteral("Japan"));
    data.SetBaseLanguage(QString());
    data.SaveRegInfo();
    EXPECT_EQ(data.BaseLanguage(), QStringLiteral("Korean"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Active")), QStringLiteral("Japan"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("BaseLanguage")), QStringLiteral("Korean"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Path")));
}

// The copy finds an entry without SetPath or SetLanguage of its own, so path, language and topic
// are carried over along with the flags.
TEST_F(TransLangDataTest, AssignCopiesTheSettings)
{
    UseEnglish();
    data.SetDebug(true);
    TTransLangData copy;
    copy.Assign(data);
    EXPECT_TRUE(copy.Debug());
    EXPECT_TRUE(copy.Active());
    EXPECT_EQ(copy.Topic(), QStringLiteral("COMMON"));
    EXPECT_EQ(copy.LangList().ToStringList(), data.LangList().ToStringList());
    EXPECT_EQ(copy.GetData(QStringLiteral("종목코드")), QStringLiteral("Code"));
}

}  // namespace
