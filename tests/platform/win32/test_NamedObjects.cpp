/*
 * Runs named file mappings, mutexes, events and semaphores between this process and a helper
 * program, checking what each side sees of the other. The helper is driven by text lines: ask
 * sends a command and returns its answer, while send and answer split the two so that this process
 * can act while the helper is blocked in a wait. A test hands the helper the name it made, and
 * both then work on the same object. Killing the helper, or closing a handle early, shows what
 * becomes of an object whose holder ended without releasing it.
 */
#include "platform/win32/FileMapping.h"
#include "platform/win32/NamedSegment.h"
#include "platform/win32/RuntimeDir.h"
#include "platform/win32/SyncObjects.h"
#include "tests/support/LineChild.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kivo;
using kivo::test::LineChild;

namespace {

// The process id and a random 32-bit value, padded to eight hex digits, keep names apart between
// parallel runs and from objects a killed run left behind: "map" may give test_map_1234_0000beef.
QString UniqueName(const char* what)
{
    return QStringLiteral("test_%1_%2_%3")
        .arg(QLatin1String(what))
        .arg(::getpid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Joins the words of a command with single spaces and leaves out empty ones, giving for example
// "map-open <name> 8192".
QString Q(const QString& a, const QString& b = {}, const QString& c = {})
{
    QString s = a;
    if (!b.isEmpty())
        s += QLatin1Char(' ') + b;
    if (!c.isEmpty())
        s += QLatin1Char(' ') + c;
    return s;
}

// Looks with shm_open directly, because opening through FileMapping can itself remove an object
// left by a dead holder. Without O_CREAT the look creates nothing.
bool ObjectExists(const QByteArray& objectName)
{
    const int fd = ::shm_open(objectName.constData(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace

// ---- file mappings

TEST(FileMapping, SharedByTwoProgramsWithSizeCheck)
{
    const QString name = UniqueName("map");
    FileMapping map;
    QString error;
    int inits = 0;
    // Both create calls below get this same callback, so inits counts how often a mapping was
    // really filled.
    auto init = [&](void* data, std::size_t size) {
        ++inits;
        EXPECT_EQ(size, 4096u);
        std::memcpy(data, "hello", 5);
    };
    ASSERT_TRUE(map.create(name, 4096, &error, init)) << error.toStdString();
    EXPECT_FALSE(map.existed());
    ASSERT_EQ(map.size(), 4096u);
    FileMapping again;
    ASSERT_TRUE(again.create(name, 4096, &error, init));
    EXPECT_TRUE(again.existed());
    EXPECT_EQ(inits, 1);  // only a new mapping is filled

    LineChild child(QStringLiteral("kivo_shm_child"));
    ASSERT_TRUE(child.started());
    // What a second program may ask of an existing 4096-byte mapping.
    struct Case {
        // The helper must answer with the real size, not the one it asked for: "map-open 1" gives
        // "ok 4096 existed". A row with ok false passes on any other answer.
        const char* command;
        std::size_t size;
        bool ok;
    } const cases[] = {
        {"map-open", 8192, false},   // smaller than expected: refused, never overread
        {"map-create", 8192, false}, // creating it larger does not grow it
        {"map-open", 4097, false},
        {"map-open", 1, true},       // a smaller expectation sees the real size
        {"map-open", 4096, true},
        {"map-create", 100, true},   // create of an existing one opens it
    };
    for (const Case& c : cases) {
        const QString answer = child.ask(Q(QLatin1String(c.command), name, QString::number(c.size)));
        EXPECT_EQ(answer.startsWith(QLatin1String("ok 4096 existed")), c.ok) << c.command << ' ' << c.size << ": "
                                                                             << answer.toStdString();
    }
    // The map-read and map-write commands carry no name, so they rely on the mapping the helper
    // got from the table above, whose last row succeeds.
    EXPECT_EQ(child.ask(QStringLiteral("map-read 0 5")), QStringLiteral("ok hello"));
    // 4090 + 7 = 4097, one byte past the end.
    EXPECT_EQ(child.ask(QStringLiteral("map-read 4090 7")), QStringLiteral("error range"));
    EXPECT_EQ(child.ask(QStringLiteral("map-write 100 world")), QStringLiteral("ok"));
    // The bytes written by the helper are read through this process's own view, so both views must
    // share memory.
    EXPECT_EQ(std::memcmp(static_cast<char*>(map.data()) + 100, "world", 5), 0);
    EXPECT_EQ(child.ask(QStringLiteral("exit")), QStringLiteral("ok"));
}

TEST(FileMapping, LastHolderRemovesTheName)
{
    const QString name = UniqueName("life");
    const QByteArray object = FileMapping::objectName(name);
    FileMapping a;
    ASSERT_TRUE(a.create(name, 100));
    struct stat st {};
    {
        // Opened past the class to read the object's real mode and owner; the mask 0777 drops the
        // file type bits.
        const int fd = ::shm_open(object.constData(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fstat(fd, &st), 0);
        ::close(fd);
    }
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    FileMapping b;
    ASSERT_TRUE(b.open(name, 100));
    EXPECT_TRUE(b.existed());
    // The creator leaves first: the name goes with the last holder, whoever created it.
    a.close();
    EXPECT_TRUE(ObjectExists(object));  // b still holds it
    FileMapping c;
    EXPECT_TRUE(c.open(name, 100));
    c.close();
    b.close();
    EXPECT_FALSE(ObjectExists(object));
    FileMapping d;
    // Asking for just one byte rules out size as the reason for the refusal.
    EXPECT_FALSE(d.open(name, 1));
}

TEST(FileMapping, LeftByAKilledProgramCountsAsAbsent)
{
    const QString name = UniqueName("stale");
    {
        LineChild child(QStringLiteral("kivo_shm_child"));
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.ask(Q(QStringLiteral("map-create"), name, QStringLiteral("256"))).startsWith(QLatin1String("ok 256 new")));
        ASSERT_EQ(child.ask(QStringLiteral("map-write 0 stale")), QStringLiteral("ok"));
        // The kill gives the helper no chance to remove the name, as a normal close would.
        child.kill();
    }
    EXPECT_TRUE(ObjectExists(FileMapping::objectName(name)));  // left behind by the kill
    FileMapping m;
    QString error;
    // This open does two things: it refuses the mapping, since its only holder is dead, and it
    // removes the leftover name, as the next line checks.
    EXPECT_FALSE(m.open(name, 1, &error));
    EXPECT_FALSE(ObjectExists(FileMapping::objectName(name)));

    // Killed again; a creator then starts afresh, with zeros, at its own size.
    {
        LineChild child(QStringLiteral("kivo_shm_child"));
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.ask(Q(QStringLiteral("map-create"), name, QStringLiteral("256"))).startsWith(QLatin1String("ok")));
        ASSERT_EQ(child.ask(QStringLiteral("map-write 0 stale")), QStringLiteral("ok"));
        child.kill();
    }
    ASSERT_TRUE(m.create(name, 512, &error)) << error.toStdString();
    EXPECT_FALSE(m.existed());
    // 512 rather than 256 bytes, and a first byte of 0 rather than 's', show that the old object
    // was not reused.
    EXPECT_EQ(m.size(), 512u);
    EXPECT_EQ(static_cast<const char*>(m.data())[0], 0);
}

// A killed process closes its files (freeing its locks) before it becomes a
// zombie; while it is on its way out it holds nothing any more.
TEST(FileMapping, AHolderOnItsWayOutCountsAsEnded)
{
    // Counts the moments at which a helper was caught exiting. That phase can be too short to see,
    // so up to five helpers are tried until one is caught.
    int seen = 0;
    for (int attempt = 0; attempt < 5 && seen == 0; ++attempt) {
        LineChild child(QStringLiteral("kivo_shm_child"));
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.ask(QStringLiteral("weigh 32")), QStringLiteral("ok"));
        const pid_t pid = pid_t(child.pid());
        const QByteArray stat = "/proc/" + QByteArray::number(pid) + "/stat";
        // State, flags and start time of the child, from its stat line.
        auto read = [&](char& state, unsigned& flags, unsigned long long& start) {
            // The file is opened anew on each call, so each call gets the current state; failure
            // to open it ends the watching loop below.
            QFile f(QString::fromLatin1(stat));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = f.readAll();
            // The program name stands in parentheses and may itself hold spaces or a closing
            // parenthesis, so parsing starts after the last one.
            const qsizetype close = line.lastIndexOf(')');
            // Starred fields are skipped and not counted, so a full parse returns 3: the state
            // (field 3), the flags (field 9) and the start time (field 22).
            return close >= 0 && std::sscanf(line.constData() + close + 1,
                                             " %c %*d %*d %*d %*d %*d %u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                                             &state, &flags, &start) == 3;
        };
        char state = 0;
        unsigned flags = 0;
        unsigned long long start = 0;
        ASSERT_TRUE(read(state, flags, start));
        // A process id can be reused, so the start time goes with it to identify this very
        // process. This is the baseline before the kill.
        EXPECT_TRUE(detail::IsProcessAlive(std::int32_t(pid), start));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        // Its memory takes a while to free: watched until it is a zombie.
        constexpr unsigned kExiting = 0x4;
        while (read(state, flags, start) && state != 'Z' && state != 'X') {
            // The signal is sent but the exit has not begun yet, so nothing can be expected of
            // this sample. Once the flag is set it stays, so the check below cannot race with a
            // return to life.
            if ((flags & kExiting) == 0)
                continue;
            EXPECT_FALSE(detail::IsProcessAlive(std::int32_t(pid), start));
            ++seen;
        }
        child.kill();
    }
    // Without this the test would pass even if the check in the loop never ran.
    EXPECT_GT(seen, 0) << "no child was seen on its way out";
}

TEST(FileMapping, RefusesWhatIsNotOurs)
{
    FileMapping m;
    EXPECT_FALSE(m.create(QStringLiteral("zero"), 0));
    EXPECT_FALSE(m.open(UniqueName("none"), 1));

    // An object of our name planted by another user is not used.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant another user's object";
    const QString name = UniqueName("foreign");
    const QByteArray object = FileMapping::objectName(name);
    // O_EXCL makes the call fail if the object exists already, so the one planted here is new.
    const int fd = ::shm_open(object.constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    // Far larger than the 100 bytes asked for below, so the refusal cannot come from the size.
    ASSERT_EQ(::ftruncate(fd, 65536), 0);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    ::close(fd);
    QString error;
    EXPECT_FALSE(m.create(name, 100, &error));
    // The message is checked too, so that a failure for some other reason does not pass.
    EXPECT_TRUE(error.contains(QLatin1String("another user"))) << error.toStdString();
    ::shm_unlink(object.constData());
}

TEST(FileMapping, KindsDoNotShareNames)
{
    // One name serves all four kinds. The mapping is created first, so if the kinds shared names,
    // the later ones would report that they existed.
    const QString name = UniqueName("kinds");
    FileMapping map;
    NamedMutex mutex;
    NamedEvent event;
    NamedSemaphore sem;
    ASSERT_TRUE(map.create(name, 64));
    ASSERT_TRUE(mutex.create(name));
    ASSERT_TRUE(event.create(name, true, false));
    ASSERT_TRUE(sem.create(name, 0, 1));
    EXPECT_FALSE(mutex.existed());
    EXPECT_FALSE(event.existed());
    EXPECT_FALSE(sem.existed());
}

// ---- mutex

TEST(NamedMutex, HolderKilledIsTakenAgain)
{
    const QString name = UniqueName("mutex");
    NamedMutex mine;
    ASSERT_TRUE(mine.create(name));
    LineChild child(QStringLiteral("kivo_shm_child"));
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.ask(Q(QStringLiteral("mutex"), name)), QStringLiteral("ok"));
    ASSERT_EQ(child.ask(QStringLiteral("mutex-wait 10000")), QStringLiteral("Signalled"));
    // The helper holds the mutex, so this wait runs out and takes nothing, which is why the
    // release after it must fail.
    EXPECT_EQ(mine.wait(50), WaitResult::Timeout);
    EXPECT_FALSE(mine.release());  // not the owner

    child.kill();
    // Abandoned still hands over ownership: the release succeeds, and the next wait is a plain
    // Signalled, so the abandonment is reported once. The 20000 is only an upper limit.
    EXPECT_EQ(mine.wait(20000), WaitResult::Abandoned);
    EXPECT_TRUE(mine.release());
    EXPECT_EQ(mine.wait(0), WaitResult::Signalled);
    EXPECT_TRUE(mine.release());
}

TEST(NamedMutex, OwnedByThreadRecursivelyAndHandedOver)
{
    const QString name = UniqueName("rec");
    NamedMutex a;
    // Created as owned, which counts as one level; the wait below adds a second, so two releases
    // are needed before anyone else can take it.
    ASSERT_TRUE(a.create(name, true));
    EXPECT_EQ(a.wait(0), WaitResult::Signalled);  // recursive
    LineChild child(QStringLiteral("kivo_shm_child"));
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.ask(Q(QStringLiteral("mutex"), name)), QStringLiteral("ok"));
    // Sent without waiting for the answer: the helper cannot answer until the two releases below,
    // and ask would hold this thread up before it reached them.
    child.send(QStringLiteral("mutex-wait 20000"));
    EXPECT_TRUE(a.release());
    EXPECT_TRUE(a.release());
    EXPECT_EQ(child.answer(), QStringLiteral("Signalled"));

    // A thread of ours cannot take it while the child holds it, nor release it.
    std::thread([&] {
        NamedMutex b;
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_TRUE(b.open(name));
        EXPECT_EQ(b.wait(30), WaitResult::Timeout);
        EXPECT_FALSE(b.release());
    }).join();
    EXPECT_EQ(child.ask(QStringLiteral("mutex-release")), QStringLiteral("ok"));
    // The helper took one level and has just given it back, so a second release is refused.
    EXPECT_EQ(child.ask(QStringLiteral("mutex-release")), QStringLiteral("error release"));
    EXPECT_EQ(a.wait(5000), WaitResult::Signalled);
    EXPECT_TRUE(a.release());
}

TEST(NamedMutex, ClosedWhileOwnedIsAbandoned)
{
    const QString name = UniqueName("closed");
    NamedMutex keep;
    ASSERT_TRUE(keep.create(name));
    // Ownership belongs to a thread, so the owner is a thread that has ended by the time keep
    // waits.
    std::thread([&] {
        NamedMutex a;
        ASSERT_TRUE(a.open(name));
        ASSERT_EQ(a.wait(0), WaitResult::Signalled);
        ASSERT_EQ(a.wait(0), WaitResult::Signalled);
        // Closed with two levels held and none released: closing gives up both at once, and the
        // next taker is told so.
        a.close();
    }).join();
    EXPECT_EQ(keep.wait(5000), WaitResult::Abandoned);
    EXPECT_TRUE(keep.release());
    EXPECT_EQ(keep.wait(0), WaitResult::Signalled);
    EXPECT_TRUE(keep.release());
}

// ---- event

TEST(NamedEvent, SetAndResetAcrossProcesses)
{
    const QString name = UniqueName("event");
    NamedEvent ev;
    // Manual reset and not set at the start; the next test creates the opposite, auto reset and
    // set.
    ASSERT_TRUE(ev.create(name, true, false));
    LineChild child(QStringLiteral("kivo_shm_child"));
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.ask(Q(QStringLiteral("event"), name)), QStringLiteral("ok"));
    EXPECT_EQ(child.ask(QStringLiteral("event-wait 50")), QStringLiteral("Timeout"));
    child.send(QStringLiteral("event-wait 20000"));
    // The set may come before or after the helper starts waiting. Either order works, because the
    // event stays set until it is reset.
    ASSERT_TRUE(ev.set());
    EXPECT_EQ(child.answer(), QStringLiteral("Signalled"));
    EXPECT_EQ(child.ask(QStringLiteral("event-wait 0")), QStringLiteral("Signalled"));  // manual: stays set
    EXPECT_EQ(ev.wait(0), WaitResult::Signalled);
    EXPECT_EQ(child.ask(QStringLiteral("event-reset")), QStringLiteral("ok"));
    EXPECT_EQ(ev.wait(30), WaitResult::Timeout);
    EXPECT_EQ(child.ask(QStringLiteral("event-set")), QStringLiteral("ok"));
    EXPECT_EQ(ev.wait(5000), WaitResult::Signalled);
}

TEST(NamedEvent, AutoResetLetsOneWaiterThrough)
{
    const QString name = UniqueName("auto");
    NamedEvent ev;
    ASSERT_TRUE(ev.create(name, false, true));
    LineChild child(QStringLiteral("kivo_shm_child"));
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.ask(Q(QStringLiteral("event"), name)), QStringLiteral("ok"));
    EXPECT_EQ(child.ask(QStringLiteral("event-wait 0")), QStringLiteral("Signalled"));  // initial state, consumed
    EXPECT_EQ(ev.wait(30), WaitResult::Timeout);
    child.send(QStringLiteral("event-wait 20000"));
    ASSERT_TRUE(ev.set());
    EXPECT_EQ(child.answer(), QStringLiteral("Signalled"));
    // The helper's wait used up the one set, so neither process gets through again.
    EXPECT_EQ(ev.wait(30), WaitResult::Timeout);
    EXPECT_EQ(child.ask(QStringLiteral("event-wait 30")), QStringLiteral("Timeout"));

    NamedEvent other;
    EXPECT_FALSE(other.open(UniqueName("none")));
    // A handle whose open failed answers Failed, not Timeout, so a caller can tell a missing
    // object from an unset one.
    EXPECT_EQ(other.wait(0), WaitResult::Failed);
    EXPECT_FALSE(other.set());
}

// ---- semaphore

TEST(NamedSemaphore, CountsAndTimeouts)
{
    const QString name = UniqueName("sem");
    NamedSemaphore sem;
    ASSERT_TRUE(sem.create(name, 0, 3));
    LineChild child(QStringLiteral("kivo_shm_child"));
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.ask(Q(QStringLiteral("sem"), name)), QStringLiteral("ok"));
    EXPECT_EQ(child.ask(QStringLiteral("sem-wait 50")), QStringLiteral("Timeout"));
    // Starts at -1 so that the 0 checked below must have been written by release.
    int prev = -1;
    ASSERT_TRUE(sem.release(2, &prev));
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(child.ask(QStringLiteral("sem-wait 0")), QStringLiteral("Signalled"));
    // The answer carries the count before the release: 2 released, 1 taken, so 1, and the count is
    // now 3.
    EXPECT_EQ(child.ask(QStringLiteral("sem-release 2")), QStringLiteral("ok 1"));
    EXPECT_FALSE(sem.release(1));  // 3 is the maximum
    EXPECT_EQ(child.ask(QStringLiteral("sem-release 1")), QStringLiteral("error release"));
    EXPECT_FALSE(sem.release(0));
    // The refused releases changed nothing: a release that would pass the maximum is turned down
    // whole, and so is one of zero units.
    EXPECT_EQ(sem.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sem.wait(0), WaitResult::Signalled);
    EXPECT_EQ(sem.wait(30), WaitResult::Timeout);
    child.send(QStringLiteral("sem-wait 20000"));
    ASSERT_TRUE(sem.release(1));
    EXPECT_EQ(child.answer(), QStringLiteral("Signalled"));
    // The released unit went to the waiting helper, so none is left.
    EXPECT_EQ(sem.count(), 0);

    NamedSemaphore bad;
    // Refused in turn: a start count above the maximum, a maximum of zero, and a negative start
    // count.
    EXPECT_FALSE(bad.create(UniqueName("bad"), 2, 1));
    EXPECT_FALSE(bad.create(UniqueName("bad"), 0, 0));
    EXPECT_FALSE(bad.create(UniqueName("bad"), -1, 1));
}

TEST(NamedSemaphore, UndoOfAKilledOrClosingHolder)
{
    const QString name = UniqueName("undo");
    NamedSemaphore sem;
    ASSERT_TRUE(sem.create(name, 1, 5));
    {
        // A unit added as a marker of presence goes with its killed process.
        LineChild child(QStringLiteral("kivo_shm_child"));
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.ask(Q(QStringLiteral("sem"), name)), QStringLiteral("ok"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-release 2 undo")), QStringLiteral("ok 1"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-release 1")), QStringLiteral("ok 3"));  // without undo: stays
        EXPECT_EQ(sem.count(), 4);
        child.kill();
        // The count went 1, 3, 4; the kill takes back only the 2 units added with undo, which
        // leaves 2. No wait runs in between, so count() itself has to reflect the dead holder.
        EXPECT_EQ(sem.count(), 2);
    }
    {
        // Units taken by a killed process come back, and wake a waiter.
        LineChild child(QStringLiteral("kivo_shm_child"));
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.ask(Q(QStringLiteral("sem"), name)), QStringLiteral("ok"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-wait 0 undo")), QStringLiteral("Signalled"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-wait 0 undo")), QStringLiteral("Signalled"));
        EXPECT_EQ(sem.wait(30), WaitResult::Timeout);
        const pid_t pid = pid_t(child.pid());
        // The kill comes from a second thread so that this one can already be blocked in the wait
        // when the helper dies.
        std::thread killer([pid] { ::kill(pid, SIGKILL); });
        EXPECT_EQ(sem.wait(20000), WaitResult::Signalled);
        killer.join();
        child.kill();
        // The helper had taken both units, leaving 0. Its death gives 2 back and the wait above
        // took one of them.
        EXPECT_EQ(sem.count(), 1);
    }
    {
        // A handle closed normally gives back what it did with undo.
        LineChild child(QStringLiteral("kivo_shm_child"));
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.ask(Q(QStringLiteral("sem"), name)), QStringLiteral("ok"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-release 1 undo")), QStringLiteral("ok 1"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-wait 0 undo")), QStringLiteral("Signalled"));
        EXPECT_EQ(child.ask(QStringLiteral("sem-release 1 undo")), QStringLiteral("ok 1"));
        EXPECT_EQ(sem.count(), 2);
        // The undo is the net of what the handle did: +1 - 1 + 1 = +1, so closing brings the count
        // from 2 back to 1. The helper is still running, so it is the close and not the process's
        // end that does this.
        EXPECT_EQ(child.ask(QStringLiteral("sem-close")), QStringLiteral("ok"));
        EXPECT_EQ(sem.count(), 1);
    }
}
