/*
 * Checks the path helpers and the whole-file read and save functions. The path tests work on plain
 * strings, apart from the one that looks at the running program. The file tests each work in their
 * own TempHome folder and compare raw bytes, so any text conversion on the way would show.
 */
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kivo;

TEST(AppPaths, ExeDirIsTheFolderOfThisProgram)
{
    const QString dir = ExeDir();
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_FALSE(dir.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(ExePath()).isExecutable());
    EXPECT_EQ(QFileInfo(ExePath()).absolutePath(), dir);
}

// Exactly one slash joins the parts, whichever of them brings its own, and backslashes become
// slashes. An empty folder adds none, so the name stays relative.
TEST(AppPaths, JoinPath)
{
    struct Case { const char* folder; const char* name; const char* joined; };
    const Case cases[] = {
        {"/a/b", "c.RQ", "/a/b/c.RQ"},
        {"/a/b/", "c.RQ", "/a/b/c.RQ"},
        {"/a/b", "/c.RQ", "/a/b/c.RQ"},
        {"C:\\HX\\TR", "x.RQ", "C:/HX/TR/x.RQ"},
        {"", "x.RQ", "x.RQ"},
        {"/", "x", "/x"},
        {"LNG", "sub\\K.LNG", "LNG/sub/K.LNG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.joined))
            << c.folder << " + " << c.name;
}

// Dots are fine within a name, but the names "." and ".." and either kind of slash are refused.
TEST(AppPaths, PlainNames)
{
    EXPECT_TRUE(IsPlainName(QStringLiteral("STOCK")));
    EXPECT_TRUE(IsPlainName(QStringLiteral("a.b")));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x"})
        EXPECT_FALSE(IsPlainName(QString::fromUtf8(bad))) << bad;
}

TEST(FileSave, ReplacesContentAndLeavesNoTemporaryFile)
{
    test::TempHome home;
    const QString p = home.file(QStringLiteral("x.INF"));
    home.write(QStringLiteral("x.INF"), "old");
    // The line ending and the two bytes above 0x7F must come back unchanged.
    ASSERT_TRUE(SaveFileLossless(p, QByteArray("new\r\n\xB1\xE2")));
    EXPECT_EQ(home.read(QStringLiteral("x.INF")), QByteArray("new\r\n\xB1\xE2"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.INF")});
}

TEST(FileSave, FailureIsReported)
{
    test::TempHome home;
    QString err;
    // The folder "missing" is not created by the save, so the call fails and fills the optional
    // error text.
    EXPECT_FALSE(SaveFileLossless(home.file(QStringLiteral("missing/x.INF")), "new", &err));
    EXPECT_FALSE(err.isEmpty());
    // A folder in the way cannot be replaced; it stays as it was.
    QDir().mkpath(home.file(QStringLiteral("d.INF/inner")));
    EXPECT_FALSE(SaveFileLossless(home.file(QStringLiteral("d.INF")), "new"));
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("d.INF/inner"))).isDir());
}

TEST(FileSave, ReadWholeFileReportsMissingFile)
{
    test::TempHome home;
    QByteArray b;
    EXPECT_FALSE(ReadWholeFile(home.file(QStringLiteral("none")), &b));
    // The length is given because the data holds a NUL, where a plain C string would end.
    home.write(QStringLiteral("f"), QByteArray("a\0b", 3));
    ASSERT_TRUE(ReadWholeFile(home.file(QStringLiteral("f")), &b));
    EXPECT_EQ(b, QByteArray("a\0b", 3));
}
