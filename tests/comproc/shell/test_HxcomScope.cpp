// HXCOM's scope against another user of the machine: names that user could
// create first (the push memory without the scope's token) do not stop the
// pushes, and a runtime folder that is not the user's own is reported as such.
// Both need root, to act as the other user; elsewhere they pass without a check.

#include "tests/comproc/shell/support_Shell.h"

#include "platform/win32/RuntimeDir.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shelltest {
namespace {

using kivo::sim::TradingServerSetup;

TradingServerSetup ScopeServer(int number)
{
    TradingServerSetup s;
    s.number = number;
    s.keepalive_ms = 300;
    return s;
}

TEST_F(ShellTest, PushMemoryNamesTakenByAnotherUserDoNotStopThePushes)
{
    if (::geteuid() != 0)
        return;  // only root can make an object of another user
    // What another user could create without the token: the names as they were.
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    std::vector<QByteArray> squatted;
    for (const QByteArray& name : {"/kivo." + uid + ".SDMAP_PB", "/kivo." + uid + ".SDMAP_PB#mutex"}) {
        const int fd = ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            continue;  // there already
        EXPECT_EQ(::fchown(fd, 65534, 65534), 0);
        ::close(fd);
        squatted.push_back(name);
    }

    Install& in = StartAll({ScopeServer(301)});
    {
        Client a(in.com());
        ASSERT_TRUE(a.Register());
        ASSERT_EQ(a.Login(), 0);
        ASSERT_EQ(a.WaitLogin().code, 1);
        ASSERT_GT(a.Subscribe(301, "TRS00001", "005930"), 0);
        ASSERT_TRUE(PumpUntil([&] { return broker->subscriptions(301).size() == 1; }));
        for (int i = 0; i < 20; ++i)
            broker->Push(301, "TRS00001", "005930", "tick");
        EXPECT_TRUE(a.WaitCount(hxcom::WM_PB_DATA, 20));
        EXPECT_TRUE(QFile::exists(QStringLiteral("/dev/shm/") + QString::fromLatin1(kivo::ScopeObjectPrefix()) +
                                  QStringLiteral("SDMAP_PB")));
    }
    for (const QByteArray& name : squatted)
        ::shm_unlink(name.constData());
}

TEST_F(ShellTest, ARuntimeFolderOfAnotherUserIsReportedAsSuch)
{
    if (::geteuid() != 0)
        return;  // only root can give the folder to another user
    const QByteArray folder = QFile::encodeName(home_->path()) + "/other";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/kivo").constData(), 0700), 0);
    ASSERT_EQ(::chown((folder + "/kivo").constData(), 65534, 65534), 0);
    ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
    ASSERT_TRUE(broker->Start());
    Settings settings;
    settings.port = broker->login_port();
    install = std::make_unique<Install>(settings);
    ASSERT_TRUE(install->Start(false));
    EXPECT_NE(install->WaitExit(), -1);
    const std::string log = install->Log();
    EXPECT_NE(log.find("belongs to another user"), std::string::npos) << log;
    EXPECT_EQ(log.find("Mutex already exist"), std::string::npos) << log;
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home_->path()).constData(), 1);
}

}  // namespace
}  // namespace shelltest
