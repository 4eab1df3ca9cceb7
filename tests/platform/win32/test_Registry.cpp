/*
 * Tests TRegistry, which keeps keys and values in one text file under the user's config folder.
 * The tests point that folder at a TempHome, so they never share a file with one another. Values
 * are written through one object and read through another, or by other processes, so that the file
 * is tested and not just an object's memory. Damaged files are written by hand: a header line, K
 * lines that name a key, then S lines for strings and D lines for numbers.
 */
#include "platform/win32/Registry.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kivo;

namespace {

// The leading backslash makes the path start at the root whatever key is open. Without it, a name
// is looked up below the open key.
const QString kSettings = QStringLiteral("\\Software\\XQR\\Settings");

using kivo::test::U;

}  // namespace

TEST(Registry, FileLivesUnderTheConfigFolder)
{
    {
        test::TempHome home;
        EXPECT_EQ(RegistryFilePath(), home.path() + QStringLiteral("/config/kivo/registry"));
        EXPECT_EQ(TRegistry::RegistryFilePath(), RegistryFilePath());
    }
    // The value and whether it was set are kept apart, because qgetenv gives the same empty result
    // for an unset and an empty variable. The variable is put back only if it was there.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryFilePath(), QDir::homePath() + QStringLiteral("/.config/kivo/registry"));
    if (had)
        ::setenv("XDG_CONFIG_HOME", old.constData(), 1);
}

TEST(Registry, ValuesRoundTripExactly)
{
    test::TempHome home;
    // Texts that could upset a line-based file with '%' escapes: line breaks, blanks at the ends,
    // a lone surrogate that has no valid UTF-8 form, and one that would read as K and S lines if
    // stored raw. The null string at the end becomes s6, which is used again below.
    const QString texts[] = {
        U(u"\uAE30\uBCF8\uC124\uC815 \uD3F4\uB354"),      // Korean with a blank
        QStringLiteral("C:\\Kivo\\bin"),
        QStringLiteral("100% = all\r\nsecond line\tTab"),
        QStringLiteral(" lead and trail "),
        U(u"\U0001F600 and a lone \xD800 surrogate"),
        QStringLiteral("K fake key line\nS x=y"),
        QString(),
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        for (int i = 0; i < int(std::size(texts)); ++i)
            ASSERT_TRUE(reg.WriteString(QStringLiteral("s%1").arg(i), texts[i]));
        ASSERT_TRUE(reg.WriteInteger("Count", -123456));
        ASSERT_TRUE(reg.WriteBool("On", true));
        ASSERT_TRUE(reg.WriteBool("Off", false));
        // Names need escaping as well as values: this one holds '=', which ends the name on an S
        // line, and '%', which starts an escape.
        ASSERT_TRUE(reg.WriteString(U(u"\uC774\uB984=%"), "named"));
    }
    // The writing object is gone by now, so what this one reads has to come from the file.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("software\\xqr\\SETTINGS", false));  // any case, no leading '\'
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(reg.ReadString(QStringLiteral("S%1").arg(i)), texts[i]) << i;
    EXPECT_EQ(reg.ReadInteger("count"), -123456);
    EXPECT_TRUE(reg.ReadBool("On"));
    EXPECT_FALSE(reg.ReadBool("Off", true));
    EXPECT_EQ(reg.ReadString(U(u"\uC774\uB984=%")), "named");

    // Missing values and the other type give the defaults.
    EXPECT_EQ(reg.ReadString("missing"), "");
    EXPECT_EQ(reg.ReadInteger("missing", 7), 7);
    EXPECT_TRUE(reg.ReadBool("missing", true));
    EXPECT_EQ(reg.ReadString("Count"), "");
    EXPECT_EQ(reg.ReadInteger("s0", 9), 9);

    EXPECT_TRUE(reg.ValueExists("S6"));  // an empty string is still a value
    EXPECT_FALSE(reg.ValueExists("missing"));
    EXPECT_TRUE(reg.DeleteValue("s6"));
    EXPECT_FALSE(reg.ValueExists("S6"));
    EXPECT_FALSE(reg.DeleteValue("s6"));

    // Overwriting keeps one value, now of the new type.
    ASSERT_TRUE(reg.WriteString("COUNT", "text"));
    EXPECT_EQ(reg.ReadString("Count"), "text");
    EXPECT_EQ(reg.ReadInteger("Count", 1), 1);
}

TEST(Registry, KeysOpenCreateAndResolve)
{
    test::TempHome home;
    TRegistry reg;
    // Looking must create nothing: after a failed open, a key check, a read and a refused write
    // there is still no file.
    EXPECT_FALSE(reg.OpenKey(kSettings, false));
    EXPECT_FALSE(reg.KeyExists(kSettings));
    EXPECT_EQ(reg.ReadString("x"), "");
    EXPECT_FALSE(reg.WriteString("x", "y"));  // no key open
    EXPECT_FALSE(QFile::exists(RegistryFilePath()));

    ASSERT_TRUE(reg.OpenKey("\\Software\\Kelvor\\HXTS\\Settings", true));
    // Creating one deep key creates those above it too, and the file is written at once, before
    // any value is set.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Kelvor\\HXTS\\Settings");
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\kelvor"));  // keys above exist
    EXPECT_FALSE(reg.KeyExists("\\Software\\Kel"));     // a prefix of a name is not a key
    EXPECT_TRUE(QFile::exists(RegistryFilePath()));

    // Relative names go below the open key; a failed open keeps the open key.
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Kelvor\\HXTS\\Settings\\Sub");
    EXPECT_FALSE(reg.OpenKey("\\Nowhere", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Kelvor\\HXTS\\Settings\\Sub");
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_FALSE(reg.OpenKey("Sub", false));  // from the root now
}

TEST(Registry, TempHomesAreIsolated)
{
    QString first;
    {
        test::TempHome home;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        ASSERT_TRUE(reg.WriteString("PathTRMgr", "/a"));
        first = RegistryFilePath();
    }
    test::TempHome home;
    EXPECT_NE(RegistryFilePath(), first);
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kSettings, false));
}

TEST(Registry, CorruptFileReadsEmptyAndIsKeptAside)
{
    // Each entry breaks one rule of the format: the header or its version, a value before any key,
    // a number that is none, a '%' escape that is short or not hex, a missing '=', an empty line,
    // bytes that are not UTF-8. The null bytes need their length given, or the array would end at
    // the first one.
    const QByteArray cases[] = {
        "garbage",
        "KIVO REGISTRY 2\nK A\n",
        "KIVO REGISTRY 1\nS x=value before any key\n",
        "KIVO REGISTRY 1\nK A\nD n=abc\n",
        "KIVO REGISTRY 1\nK A\nS x=%12\n",
        "KIVO REGISTRY 1\nK A\nS x=%zzzz\n",
        "KIVO REGISTRY 1\nK A\nS no equals\n",
        "KIVO REGISTRY 1\nK A\n\nS x=1\n",
        QByteArray("KIVO REGISTRY 1\nK A\nS x=\xFF\xFE\n"),
        QByteArray("\0\0\0", 3),
    };
    for (const QByteArray& bytes : cases) {
        test::TempHome home;
        home.write("config/kivo/registry", bytes);
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey("\\A", false)) << bytes.toStdString();
        // One bad line spoils the whole file. Even where "K A" itself is well formed the key did
        // not open above, and creating it here starts from an empty store.
        ASSERT_TRUE(reg.OpenKey("\\A", true));
        EXPECT_EQ(reg.ReadString("x"), "");
        ASSERT_TRUE(reg.WriteString("x", "fresh"));
        EXPECT_EQ(reg.ReadString("x"), "fresh");
        const QStringList aside = QDir(home.path() + QStringLiteral("/config/kivo"))
                                      .entryList({QStringLiteral("registry.corrupt-*")}, QDir::Files);
        // Exactly one copy: the damaged file is moved aside once, and the write after it works on
        // the new file.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(home.read("config/kivo/" + aside.first()), bytes);
    }
}

TEST(Registry, RepeatedKeyLinesAreMerged)
{
    test::TempHome home;
    // Key A comes back as "a" after B, so the values must be joined across another key and without
    // regard to case.
    home.write("config/kivo/registry", "KIVO REGISTRY 1\nK A\nS x=1\nK B\nK a\nS y=2\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_EQ(reg.ReadString("x"), "1");
    EXPECT_EQ(reg.ReadString("y"), "2");
}

// Child side of the process tests: writes values when started by them. It is
// registered only in such a child, so the suite neither lists nor skips it.
class RegistryChildWriter : public ::testing::Test {
    void TestBody() override
    {
        const QByteArray prefix = qgetenv("KIVO_REGISTRY_CHILD");
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        // The prefix keeps the two writers apart: "a" writes a0 to a14 and "b" writes b0 to b14,
        // all into the same key.
        for (int i = 0; i < 15; ++i)
            ASSERT_TRUE(reg.WriteInteger(QString::fromLatin1(prefix) + QString::number(i), i));
    }
};

// The initialiser runs before main, which is early enough, as gtest wants tests registered before
// RUN_ALL_TESTS. Only this side effect matters; the value is not read.
[[maybe_unused]] const bool kChildWriterRegistered = [] {
    if (qEnvironmentVariableIsEmpty("KIVO_REGISTRY_CHILD"))
        return false;
    ::testing::RegisterTest("RegistryChild", "Writer", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new RegistryChildWriter; });
    return true;
}();

TEST(Registry, ProcessesSeeEachOthersWritesAndLoseNone)
{
    test::TempHome home;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    ASSERT_TRUE(reg.WriteString("Mine", U(u"\uD55C\uAE00")));

    QProcess children[2];
    for (int c = 0; c < 2; ++c) {
        // The child inherits the whole environment, including the config folder set for this test,
        // so both children open the same registry file. The added variable makes the child
        // register the writer test and gives it its prefix.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KIVO_REGISTRY_CHILD", c == 0 ? "a" : "b");
        children[c].setProcessEnvironment(env);
        children[c].setProcessChannelMode(QProcess::ForwardedChannels);
        children[c].start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_filter=RegistryChild.Writer")});
    }
    for (auto& child : children) {
        ASSERT_TRUE(child.waitForFinished(60000));
        // A failed assertion in a child shows up here, since gtest then exits with a code other
        // than 0.
        ASSERT_EQ(child.exitCode(), 0);
    }
    // This process's open key sees the children's values, they kept its own.
    for (int i = 0; i < 15; ++i) {
        // The default -1 is never written, so a lost value cannot pass as a stored one, not even
        // as 0.
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("a%1").arg(i), -1), i);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("b%1").arg(i), -1), i);
    }
    EXPECT_EQ(reg.ReadString("Mine"), U(u"\uD55C\uAE00"));
}
