/*
 * Tests starting, finding and ending programs, and the lock that lets one holder at a time own a
 * name, all with real child processes. A helper program, started by its path or through Peer,
 * plays the other side and answers with text lines such as "instance 1". Start and end checks poll
 * the process list through WaitFor, while the instance tests wait for the peer's line before they
 * look at the name.
 */
#include "platform/win32/Processes.h"
#include "tests/platform/win32/support_MsgEnv.h"
#include "tests/platform/win32/support_MsgPeer.h"

#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Polls pred every 10 ms. It is asked before the first sleep and once more after the last, so a
// timeoutMs of 0 still gives it one try. Only the sleeps count towards the limit, not the time
// pred itself takes.
template <class Pred>
bool WaitFor(Pred pred, int timeoutMs = 20000)
{
    for (int waited = 0; !pred(); waited += 10) {
        if (waited >= timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

TEST_F(MessageTest, StartFindAndEndAProgram)
{
    pid_t pid = 0;
    QString error;
    ASSERT_TRUE(StartProgram(PeerProgram(), {QStringLiteral("sleep")}, &pid, &error)) << qPrintable(error);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return FindProcessesByPath(PeerProgram()).contains(pid); }));
    EXPECT_TRUE(FindProcessesByName(QStringLiteral("kivo_msgpeer")).contains(pid));
    // One letter short of the real name: a prefix must not match.
    EXPECT_FALSE(FindProcessesByName(QStringLiteral("kivo_msgpee")).contains(pid));
    bool listed = false;
    for (const ProcessEntry& e : ListUserProcesses())
        if (e.pid == pid)
            listed = e.exeName == QLatin1String("kivo_msgpeer") && e.exePath == QFileInfo(PeerProgram()).canonicalFilePath();
    EXPECT_TRUE(listed);

    EXPECT_TRUE(EndProcess(pid));
    EXPECT_TRUE(WaitFor([&] { return !FindProcessesByPath(PeerProgram()).contains(pid); }));
}

TEST_F(MessageTest, AProgramThatIgnoresTheRequestIsForced)
{
    Peer peer({QStringLiteral("ignoreterm")});
    // The peer must be up before it is asked to end, or the request could reach it before it has
    // begun to ignore such requests.
    ASSERT_GT(peer.ready(), 0);
    EXPECT_TRUE(EndProcess(pid_t(peer.pid()), 300));
    EXPECT_TRUE(peer.process().waitForFinished(20000));
    // QProcess reports death by a signal as CrashExit, which tells a forced end from a peer that
    // left by itself.
    EXPECT_EQ(peer.process().exitStatus(), QProcess::CrashExit);
}

TEST_F(MessageTest, StartAndEndRefuseWhatTheyMustNotDo)
{
    struct Case {
        QString path;
    };
    const Case cases[] = {
        {QStringLiteral("kivo_msgpeer")},                      // not absolute
        {QStringLiteral("/nonexistent/program")},              // missing
        {QFileInfo(PeerProgram()).absolutePath()},              // a folder
        {QStringLiteral("/etc/hostname")},                      // not executable
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(StartProgram(c.path, {}, nullptr, &error)) << qPrintable(c.path);
        EXPECT_FALSE(error.isEmpty());
    }
    // The caller itself and the pids 1 and 0 are refused. To kill(), pid 0 would mean the caller's
    // whole process group.
    EXPECT_FALSE(EndProcess(::getpid()));
    EXPECT_FALSE(EndProcess(1));
    EXPECT_FALSE(EndProcess(0));
}

TEST_F(MessageTest, OneInstancePerNameUntilTheHolderDies)
{
    const QString name = QStringLiteral("MUTEX_TEST/%1").arg(::getpid());
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.acquired());
        // The name belongs to the object, not to the process, so a second object in the same
        // process is turned away too.
        SingleInstance second(name);
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(SingleInstance(name + QStringLiteral("x")).acquired());
        Peer other({QStringLiteral("instance"), name});
        EXPECT_EQ(other.waitLine("instance "), "instance 0");
    }
    Peer holder({QStringLiteral("instance"), name});
    EXPECT_EQ(holder.waitLine("instance "), "instance 1");
    EXPECT_FALSE(SingleInstance(name).acquired());
    holder.kill();
    EXPECT_TRUE(SingleInstance(name).acquired());
}

TEST_F(MessageTest, HolderIsSeenInItsScopeOnlyWithoutTakingTheName)
{
    const QString name = QStringLiteral("QZCOM_TEST%1").arg(::getpid());
    EXPECT_FALSE(SingleInstance::HeldInScope(name));
    Peer holder({QStringLiteral("instance"), name});
    EXPECT_EQ(holder.waitLine("instance "), "instance 1");
    EXPECT_TRUE(SingleInstance::HeldInScope(name));
    EXPECT_TRUE(SingleInstance::HeldInScope(name));  // looking took nothing
    {
        TempHome other;
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()).constData(), 1);
        // The scope follows XDG_RUNTIME_DIR: in another folder the same name is free and can be
        // taken while the holder still lives.
        EXPECT_FALSE(SingleInstance::HeldInScope(name));
        EXPECT_TRUE(SingleInstance(name).acquired());
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeBase()).constData(), 1);
    }
    holder.kill();
    EXPECT_FALSE(SingleInstance::HeldInScope(name));
}
