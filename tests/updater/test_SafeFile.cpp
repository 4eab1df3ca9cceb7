// Writing below the installation: whole files only, no way out through links.

#include "updater/USafeFile.h"
#include "updater/UVersionRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;

namespace {

// Gives each test two temporary folders: install is the root handed to the functions, and outside
// is where the planted links point, so that a write which escapes can be seen there. Both are
// deleted with the fixture.
class SafeFile : public ::testing::Test {
protected:
    QString In(const QString& name) const { return install.filePath(name); }
    QByteArray Read(const QString& path) const
    {
        QFile f(path);
        // The marker keeps a missing file from comparing equal to an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void Write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed assertion leaves this helper but not the test that called it, which goes on to
        // its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Looks in the one folder, not below it. Hidden and system entries are listed too, so that a
    // leftover cannot escape the count.
    QStringList Parts(const QString& folder) const
    {
        QStringList out;
        QDir d(folder);
        for (const QString& n : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (n.endsWith(QLatin1String(kPartSuffix)))
                out << n;
        return out;
    }

    QTemporaryDir install;
    QTemporaryDir outside;
};

}  // namespace

// Follows one target through a refused commit, a good one and a file dropped without a commit; the
// name has to show either the complete old or the complete new content.
TEST_F(SafeFile, ACommittedFileIsWholeAndAFailedOneLeavesTheOld)
{
    Write(In("sub/a.bin"), "old");
    TDirFd dir = OpenFolderBelow(install.path(), {QStringLiteral("sub")}, false, nullptr);
    ASSERT_TRUE(dir.valid());

    TPartFile f;
    ASSERT_TRUE(f.Open(dir.get(), QStringLiteral("a.bin"), 0, nullptr));
    ASSERT_TRUE(f.Write("new content", 11, nullptr));
    EXPECT_EQ(Read(In("sub/a.bin")), "old");  // untouched until the commit
    // Until the commit, the bytes are in a temporary file in the target's own folder.
    EXPECT_EQ(Parts(In("sub")).size(), 1);
    QString why;
    // Fewer bytes than declared: refused, the old file stays, nothing is left.
    EXPECT_FALSE(f.Commit(12, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("11 bytes of 12")));
    EXPECT_EQ(Read(In("sub/a.bin")), "old");
    EXPECT_TRUE(Parts(In("sub")).isEmpty());

    // The same object is opened again, so the refused commit must have left it ready for another
    // file.
    ASSERT_TRUE(f.Open(dir.get(), QStringLiteral("a.bin"), 0, nullptr));
    ASSERT_TRUE(f.Write("new content", 11, nullptr));
    ASSERT_TRUE(f.Commit(11, nullptr));
    EXPECT_EQ(Read(In("sub/a.bin")), "new content");
    EXPECT_TRUE(Parts(In("sub")).isEmpty());

    // Dropped before the commit: the old file stays.
    {
        // g is not committed; its destructor at the closing brace has to remove the temporary
        // file.
        TPartFile g;
        ASSERT_TRUE(g.Open(dir.get(), QStringLiteral("a.bin"), 0, nullptr));
        ASSERT_TRUE(g.Write("x", 1, nullptr));
    }
    EXPECT_EQ(Read(In("sub/a.bin")), "new content");
    EXPECT_TRUE(Parts(In("sub")).isEmpty());
}

// Plants links in three places: as a folder on the way, as the target name and as the temporary
// name.
TEST_F(SafeFile, LinksLeadNowhere)
{
    Write(outside.filePath("target.txt"), "outside");
    ASSERT_TRUE(QFile::link(outside.path(), In("linkdir")));
    ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), In("linkfile.txt")));

    // A linked folder is refused, with or without creation.
    QString why;
    EXPECT_FALSE(OpenFolderBelow(install.path(), {QStringLiteral("linkdir")}, true, &why).valid());
    EXPECT_FALSE(why.isEmpty());
    // Creation is on and "deeper" does not exist, so following the link would make a new folder
    // outside.
    EXPECT_FALSE(OpenFolderBelow(install.path(), {QStringLiteral("linkdir"), QStringLiteral("deeper")}, true, &why)
                     .valid());
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("deeper")));

    // A linked file is replaced as a name, never written through.
    TDirFd dir = OpenFolderBelow(install.path(), {}, false, nullptr);
    // The link's target is a regular file, so a false here means that the name itself was looked
    // at, not what it points to.
    EXPECT_FALSE(RegularFileIn(dir.get(), QStringLiteral("linkfile.txt")));
    ASSERT_TRUE(SaveFileWhole(dir.get(), QStringLiteral("linkfile.txt"), "inside", 0644, nullptr));
    EXPECT_EQ(Read(outside.filePath("target.txt")), "outside");
    // Reading "inside" back would also succeed after a write through the link, so the kind of the
    // entry is checked as well.
    EXPECT_FALSE(QFileInfo(In("linkfile.txt")).isSymLink());
    EXPECT_EQ(Read(In("linkfile.txt")), "inside");

    // A planted link at the temporary name is not followed either.
    ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), In(QStringLiteral("b.txt") + kPartSuffix)));
    ASSERT_TRUE(SaveFileWhole(dir.get(), QStringLiteral("b.txt"), "bee", 0644, nullptr));
    EXPECT_EQ(Read(outside.filePath("target.txt")), "outside");
    EXPECT_EQ(Read(In("b.txt")), "bee");
}

TEST_F(SafeFile, LeftoversOfAKilledRunGoAndTempIsPrivate)
{
    Write(In(QStringLiteral("a.bin") + kPartSuffix), "half");
    Write(In(QStringLiteral("sub/deep/b.bin") + kPartSuffix), "half");
    Write(In("sub/deep/b.bin"), "whole");
    Write(outside.filePath(QStringLiteral("c.bin") + kPartSuffix), "not ours");
    ASSERT_TRUE(QFile::link(outside.path(), In("linkdir")));
    // Two: a.bin in the root and b.bin two folders down. The third temporary file can be reached
    // only through linkdir, and the search must not go there.
    EXPECT_EQ(RemoveLeftovers(install.path()), 2);
    EXPECT_TRUE(Parts(install.path()).isEmpty());
    EXPECT_TRUE(Parts(In("sub/deep")).isEmpty());
    EXPECT_EQ(Read(In("sub/deep/b.bin")), "whole");
    EXPECT_EQ(Parts(outside.path()).size(), 1);

    // The folder exists with mode 0755 beforehand, so the test shows that rights which are too
    // wide are narrowed to 0700, not just that a new folder starts out private.
    ASSERT_TRUE(QDir().mkpath(In("Temp")));
    ::chmod(QFile::encodeName(In("Temp")).constData(), 0755);
    ASSERT_TRUE(OpenPrivateTemp(install.path(), nullptr).valid());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(In("Temp")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link in Temp's place is refused.
    QTemporaryDir other;
    // The real folder has to go first, because a link cannot be made over an existing name.
    ASSERT_TRUE(QDir(In("Temp")).removeRecursively());
    ASSERT_TRUE(QFile::link(other.path(), In("Temp")));
    EXPECT_FALSE(OpenPrivateTemp(install.path(), nullptr).valid());
}
