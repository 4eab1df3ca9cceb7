#include "platform/win32/RuntimeDir.h"
#include "tests/support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;

TEST(RuntimeDir, IsPrivateToTheUser)
{
    test::TempHome home;
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()).constData(), 1);
    const QString dir = UserRuntimeDir();
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(dir, home.path() + QStringLiteral("/kivo"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(RuntimeDir, OpenModeIsTightened)
{
    test::TempHome home;
    const QByteArray kivo = QFile::encodeName(home.path()) + "/kivo";
    ASSERT_EQ(::mkdir(kivo.constData(), 0777), 0);
    ::chmod(kivo.constData(), 0777);
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()).constData(), 1);
    const QString dir = UserRuntimeDir();
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_FALSE(dir.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(kivo.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RuntimeDir, ALinkInPlaceIsRefused)
{
    test::TempHome home;
    const QByteArray base = QFile::encodeName(home.path());
    ASSERT_EQ(::mkdir((base + "/elsewhere").constData(), 0700), 0);
    ASSERT_EQ(::symlink((base + "/elsewhere").constData(), (base + "/kivo").constData()), 0);
    ::setenv("XDG_RUNTIME_DIR", base.constData(), 1);
    QString err;
    const QString dir = UserRuntimeDir(&err);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(dir.isEmpty());
    EXPECT_FALSE(err.isEmpty());
}

TEST(RuntimeDir, ObjectNamesCarryTheUserAndNoSlashes)
{
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    EXPECT_EQ(UserObjectName(QStringLiteral("SDMAP_PB")), "/kivo." + uid + ".SDMAP_PB");
    EXPECT_EQ(UserObjectName(QStringLiteral("MAP_X/../y z")), "/kivo." + uid + ".MAP_X_.._y_z");
}
