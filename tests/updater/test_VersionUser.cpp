// The version user's settings live in the one configuration folder of Kivo,
// beside the registry; a file an earlier release kept in Kivo/ is moved there
// and read, a link as a link (refused by the read).

#include "updater/UVersionUser.h"
#include "platform/win32/Registry.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kivo;

namespace {

const QByteArray settings = "USER_ID=VERSION%\nPASSWORD=pw\nPUBLIC_KEY=key1\n";

void Restrict(const QString& Path)
{
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0600), 0);
}

TEST(VersionUser, TheSettingsLiveBesideTheRegistryAndAnEarlierReleasesFileIsMovedThere)
{
    test::TempHome home;
    EXPECT_EQ(QFileInfo(VersionUserFile()).path(), QFileInfo(RegistryFilePath()).path());
    EXPECT_EQ(VersionUserFile(), home.path() + QStringLiteral("/config/kivo/HXUpdate.conf"));

    // Only in the earlier folder: moved, mode and all, and read.
    home.write(QStringLiteral("config/Kivo/HXUpdate.conf"), settings);
    Restrict(home.file(QStringLiteral("config/Kivo/HXUpdate.conf")));
    TVersionUser user;
    QString why;
    ASSERT_TRUE(LoadVersionUser(user, &why)) << why.toStdString();
    EXPECT_EQ(user.UserID, QStringLiteral("VERSION%"));
    EXPECT_EQ(user.PublicKey, QStringLiteral("key1"));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("config/Kivo/HXUpdate.conf"))));
    EXPECT_EQ(home.read(QStringLiteral("config/kivo/HXUpdate.conf")), settings);

    // Both: the one folder's file is read, the earlier one left alone.
    home.write(QStringLiteral("config/Kivo/HXUpdate.conf"), "USER_ID=OLD\nPASSWORD=x\nPUBLIC_KEY=y\n");
    Restrict(home.file(QStringLiteral("config/Kivo/HXUpdate.conf")));
    ASSERT_TRUE(LoadVersionUser(user, &why)) << why.toStdString();
    EXPECT_EQ(user.UserID, QStringLiteral("VERSION%"));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("config/Kivo/HXUpdate.conf"))));
}

TEST(VersionUser, AnEarlierReleasesLinkIsMovedAsALinkAndRefused)
{
    test::TempHome home;
    home.write(QStringLiteral("elsewhere.conf"), settings);
    Restrict(home.file(QStringLiteral("elsewhere.conf")));
    home.write(QStringLiteral("config/Kivo/placeholder"), "");
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("elsewhere.conf")),
                            home.file(QStringLiteral("config/Kivo/HXUpdate.conf"))));
    TVersionUser user;
    QString why;
    EXPECT_FALSE(LoadVersionUser(user, &why));
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("config/kivo/HXUpdate.conf"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("config/Kivo/HXUpdate.conf"))));
    EXPECT_EQ(home.read(QStringLiteral("elsewhere.conf")), settings);
}

}  // namespace
