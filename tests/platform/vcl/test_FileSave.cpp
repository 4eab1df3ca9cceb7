// What reaches the disk when a file is saved: the folder is flushed after the
// new file took the old one's place, or the rename may not survive a power cut.
// The program's own fsync stands in front of the system's to see the calls.

#include "platform/vcl/FileSave.h"
#include "tests/support/TempHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Synced {
    std::string path;
    std::string targetContent;  // the saved file's bytes when the call came
};

std::mutex gLock;
std::vector<Synced> gSynced;
std::string gWatched;  // the file whose content is noted with each call

std::string PathOf(int fd)
{
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

}  // namespace

extern "C" int fsync(int fd)
{
    {
        std::lock_guard<std::mutex> g(gLock);
        if (!gWatched.empty()) {
            QFile target(QString::fromStdString(gWatched));
            std::string content;
            if (target.open(QIODevice::ReadOnly))
                content = target.readAll().toStdString();
            gSynced.push_back({PathOf(fd), content});
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

TEST(FileSave, FlushesTheFolderAfterTheRename)
{
    kivo::test::TempHome home;
    const QString p = home.file(QStringLiteral("setup.ini"));
    home.write(QStringLiteral("setup.ini"), "old");
    const std::string folder = QFileInfo(home.path()).canonicalFilePath().toStdString();
    {
        std::lock_guard<std::mutex> g(gLock);
        gSynced.clear();
        gWatched = p.toStdString();
    }
    QString error;
    ASSERT_TRUE(kivo::SaveFileLossless(p, "new", &error)) << error.toStdString();
    std::lock_guard<std::mutex> g(gLock);
    gWatched.clear();
    bool folderSynced = false;
    for (const Synced& s : gSynced)
        if (s.path == folder) {
            folderSynced = true;
            EXPECT_EQ(s.targetContent, "new");  // after the rename, not before
        }
    EXPECT_TRUE(folderSynced);
}
