// HXCOM's shell units on their own: the settings of HXSERVER.INF, the daily log,
// the reply and push memories, the delivery threads with their rings, the tray's
// commands and the ending of the main program by name.

#include "comproc/CSdMemMgr.h"
#include "comproc/ComLogFile.h"
#include "comproc/ComSettings.h"
#include "comproc/CSystemTray.h"
#include "comproc/SendQueue.h"
#include "tests/comproc/shell/support_Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace shelltest {
namespace {

using namespace hxcom;

// Becomes the log sink on construction and leaves a null sink behind on destruction, not the one
// set before it. Two of these, or one alongside another sink, must therefore not overlap in a
// test. Only text logged while the object is in scope is kept.
class Recorder : public CLogSink {
public:
    Recorder() { SetLogSink(this); }
    ~Recorder() override { SetLogSink(nullptr); }
    void Write(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all_ += text;
    }
    std::string all() const
    {
        // The text is copied out under the lock because delivery threads may still be logging
        // while a test searches it.
        std::lock_guard<std::mutex> lock(mutex_);
        return all_;
    }

private:
    mutable std::mutex mutex_;
    std::string all_;
};

// ---------------------------------------------------------------- HXSERVER.INF

TEST(ComSettings, KeysDefaultsAndWidths)
{
    struct Case {
        const char* name;
        QByteArray file;  // empty: no file
        ComConfig want;
        // What ReportConfig must return for this case: 0 for the full file, 3 for the damaged one,
        // 4 when there is no file.
        int reported;
    };
    ComConfig full;
    full.share_name = "KIVOSHARE";
    full.com_program = "HXCOM";
    full.main_program = "HXTS.exe";
    full.server_ip = "10.1.2.3";
    full.server_port = 7001;
    full.main_thread = 40;
    full.wait_time = 10;
    full.lang_type = "KOR";
    // Only the three cut strings are set here. Everything else keeps ComConfig's defaults, so a
    // port, thread count or wait time that is not a number must read as its default. The file
    // gives 50, 30 and 40 characters, of which 39, 18 and 35 may remain.
    ComConfig cut;
    cut.com_program = std::string(39, 'C');
    cut.server_ip = std::string(18, '9');
    cut.lang_type = std::string(35, 'L');
    // Left as constructed: without a file, ReadConfig must not disturb a single default compared
    // below.
    ComConfig none;
    const Case cases[] = {
        {"full",
         "[MAIN]\r\nSHARE_NAME=KIVOSHARE\r\nCOM_PROGRAM=HXCOM\r\nMAIN_PROGRAM=HXTS.exe\r\nPOLL_TIME=5\r\n"
         "[SERVER]\r\nSERVER_IP=10.1.2.3\r\nSERVER_PORT=7001\r\nSERVER_IP_1=10.9.9.9\r\nMAIN_THREAD=40\r\n"
         "WAIT_TIME=10\r\nLANG_TYPE=KOR\r\n",
         full, 0},
        {"cut and not numbers",
         "[MAIN]\nCOM_PROGRAM=" + QByteArray(50, 'C') + "\n[SERVER]\nSERVER_IP=" + QByteArray(30, '9') +
             "\nSERVER_PORT=port\nMAIN_THREAD=x\nWAIT_TIME=\nLANG_TYPE=" + QByteArray(40, 'L') + "\n",
         cut, 3},
        {"no file", QByteArray(), none, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (!c.file.isEmpty()) {
            // Scoped to this block so that the file is flushed and closed before ReadConfig opens
            // it.
            QFile f(ConfigFile(dir.path()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        ComConfig got;
        const bool found = ReadConfig(got, dir.path());
        EXPECT_EQ(found, !c.file.isEmpty());
        EXPECT_EQ(got.share_name, c.want.share_name);
        EXPECT_EQ(got.com_program, c.want.com_program);
        EXPECT_EQ(got.main_program, c.want.main_program);
        EXPECT_EQ(got.server_ip, c.want.server_ip);
        EXPECT_EQ(got.server_port, c.want.server_port);
        EXPECT_EQ(got.main_thread, c.want.main_thread);
        EXPECT_EQ(got.wait_time, c.want.wait_time);
        EXPECT_EQ(got.lang_type, c.want.lang_type);
        Recorder log;
        EXPECT_EQ(ReportConfig(got, found, ConfigFile(dir.path())), c.reported);
    }
}

// ---------------------------------------------------------------- daily log

TEST(ComLogFile, DailyFileAndEntries)
{
    EXPECT_EQ(LogFilePath(QStringLiteral("/x"), QDate(2024, 3, 7)), QStringLiteral("/x/log/20240307.log"));
    // The time is written as one number, hours * 10000 + minutes * 100 + seconds, without leading
    // zeros: 9:05:03 gives 90503 and 0:00:07 gives just 7. The text follows unchanged, so a
    // missing line end stays missing.
    EXPECT_EQ(LogEntry(QTime(9, 5, 3), "text\n"), "[90503] text\n");
    EXPECT_EQ(LogEntry(QTime(0, 0, 7), "a"), "[7] a");

    QTemporaryDir dir;
    // The log's clock reads this variable by reference. Assigning to it later moves the same
    // CLogFile on to the next day's file, with no need to build a new one.
    QDateTime now(QDate(2024, 3, 7), QTime(9, 5, 3));
    CLogFile file(dir.path(), [&] { return now; });
    SetLogSink(&file);
    WriteLog("first %d\n", 1);
    WriteLog("no line end");
    now = QDateTime(QDate(2024, 3, 8), QTime(23, 59, 59));
    WriteLog("next day\n");
    // Detached before the files are read back and before the log object goes out of scope, so that
    // no later log call can reach a destroyed sink.
    SetLogSink(nullptr);
    QFile day1(QDir(dir.path()).filePath(QStringLiteral("log/20240307.log")));
    QFile day2(QDir(dir.path()).filePath(QStringLiteral("log/20240308.log")));
    ASSERT_TRUE(day1.open(QIODevice::ReadOnly));
    ASSERT_TRUE(day2.open(QIODevice::ReadOnly));
    EXPECT_EQ(day1.readAll(), QByteArray("[90503] first 1\n[90503] no line end"));
    EXPECT_EQ(day2.readAll(), QByteArray("[235959] next day\n"));
}

// ---------------------------------------------------------------- mappings

TEST(CSdMemMgr, NamesSizesAndRecords)
{
    EXPECT_EQ(CSdMemMgr::Name(0), QStringLiteral("SDMAP_PB"));
    EXPECT_EQ(CSdMemMgr::Name(12345), QStringLiteral("SDMAP12345"));
    // The window key is printed as a signed 32-bit number: 0xFFFFFFFB is 4294967291, and less 2^32
    // that is -5.
    EXPECT_EQ(CSdMemMgr::Name(static_cast<ComWnd>(0xFFFFFFFBu)), QStringLiteral("SDMAP-5"));

    Recorder log;
    // Keys no window of this test's user will have at the same time.
    const ComWnd key = 0x40000000u + QRandomGenerator::global()->bounded(0x3FFFFFFF);
    CSdMemMgr mgr;
    // Open never makes a mapping: with none of that name it returns null, keeps no record and logs
    // the key in its signed form.
    EXPECT_EQ(mgr.Open(key), nullptr);
    EXPECT_NE(log.all().find("CSdMemMgr::Open: OpenSharedMemory Error " + std::to_string(static_cast<int32_t>(key))),
              std::string::npos);

    SdMemPtr first = mgr.Create(key, kReplyMapSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), kReplyMapSize);
    // A mark to read back at the end, once the manager has given up its record of this mapping.
    first->data()[0] = 'R';
    // The size asked for the second time, 4096, is ignored, since the record that exists is
    // returned as it is.
    EXPECT_EQ(mgr.Create(key, 4096), first);  // a second create keeps the record
    EXPECT_EQ(mgr.Open(key), first);

    // A mapping the client made itself is opened and kept.
    const ComWnd own = key + 1;
    // Made outside the manager, as a client would do it, so the manager can only reach it by name.
    kivo::FileMapping client;
    ASSERT_TRUE(client.create(CSdMemMgr::Name(own), kReplyMapSize));
    SdMemPtr opened = mgr.Open(own);
    ASSERT_NE(opened, nullptr);
    // Written through the client's view and read through the manager's, which shows that both map
    // the same memory and not a copy.
    static_cast<char*>(client.data())[5] = 'C';
    EXPECT_EQ(opened->data()[5], 'C');
    EXPECT_EQ(mgr.Keys(), (std::vector<ComWnd>{key, own}));

    // One of another size is not the one both sides agree on.
    const ComWnd small = key + 2, large = key + 3;
    kivo::FileMapping smallMap, largeMap;
    ASSERT_TRUE(smallMap.create(CSdMemMgr::Name(small), 4096));
    ASSERT_TRUE(largeMap.create(CSdMemMgr::Name(large), kReplyMapSize * 2));
    // Both a smaller and a larger mapping are refused, so the size has to match exactly and not
    // merely suffice. The refusals leave no record either: the keys checked below are the same two
    // as before.
    EXPECT_EQ(mgr.Create(small, kReplyMapSize), nullptr);
    EXPECT_EQ(mgr.Open(small), nullptr);
    EXPECT_EQ(mgr.Create(large, kReplyMapSize), nullptr);
    EXPECT_EQ(mgr.Open(large), nullptr);
    EXPECT_NE(log.all().find("Size Mismatch!!"), std::string::npos);
    EXPECT_EQ(mgr.Keys(), (std::vector<ComWnd>{key, own}));

    // A record closed while a delivery still holds it stays mapped for that delivery.
    mgr.Close(key);
    EXPECT_EQ(mgr.Find(key), nullptr);
    EXPECT_EQ(first->data()[0], 'R');
    mgr.CloseAll();
    EXPECT_TRUE(mgr.Keys().empty());
}

// ---------------------------------------------------------------- delivery threads

// A client link whose deliveries wait at a gate; it records what it delivered.
class GateLink : public CClientLink {
public:
    // One entry for each call the link receives. For a burst, wparam holds the first push's value
    // and burst holds them all; for a single delivery burst stays empty.
    struct Done {
        int thread;
        ComWnd window;
        unsigned msg;
        uintptr_t wparam;
        std::string mapped;  // the window's mapping at offset 0 when it was told
        std::vector<uintptr_t> burst;  // pushes handed over in one go: their wParams
    };
    // Blocks the calling delivery thread until the gate opens, which lets a test build up a ring
    // in a known state. The call is recorded even when the window is gone, so tests can count the
    // attempts made on it.
    Result Deliver(int thread, ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                   const std::vector<uint8_t>*) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting releases the mutex, so the test can still open the gate or read the list while
        // threads are held here.
        cond_.wait(lock, [&] { return open_; });
        Done d{thread, window, msg, wParam, {}, {}};
        // lParam is taken as the length of the reply at the start of the mapping. Copying it now,
        // inside the call, catches what the client would see at the moment it is told. Windows
        // without an entry in maps leave the text empty.
        if (auto it = maps.find(window); it != maps.end())
            d.mapped.assign(reinterpret_cast<const char*>(it->second->data()), static_cast<size_t>(lParam));
        done.push_back(d);
        return gone.count(window) ? Gone : Delivered;
    }
    // Passes the same gate as Deliver but records the whole burst as one entry, so the number of
    // entries equals the number of calls. The list must not be empty, as its first notice is read
    // unconditionally.
    Result DeliverPushes(int thread, ComWnd window, const std::vector<PushNotice>& notices) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cond_.wait(lock, [&] { return open_; });
        Done d{thread, window, WM_PB_DATA, notices.front().wParam, {}, {}};
        for (const PushNotice& n : notices)
            d.burst.push_back(n.wParam);
        done.push_back(d);
        return gone.count(window) ? Gone : Delivered;
    }
    void Open()
    {
        {
            // Set under the mutex so that a thread which has just found the gate shut cannot miss
            // the wake-up before it sleeps. The gate does not shut again: later deliveries pass
            // straight through.
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        cond_.notify_all();
    }
    // Returns a copy, because delivery threads may append to the list while the test walks it.
    std::vector<Done> Delivered_() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done;
    }
    // Meant for the gap between two phases of a test, once the ring has drained; an entry still
    // being delivered would otherwise land in the next phase's list.
    void done_clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done.clear();
    }
    // Both containers are read on the delivery threads but filled by the tests without the lock,
    // so they must be complete before the first notification is queued.
    std::map<ComWnd, SdMemPtr> maps;
    std::set<ComWnd> gone;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool open_ = false;
    std::vector<Done> done;
};

bool WaitFor(const std::function<bool()>& pred)
{
    return PumpUntil(pred, kWaitMs);
}

TEST(SendThreads, ChoiceOfRingKeepsAWindowInOrder)
{
    // The link is declared before the threads in these tests, so it is destroyed after them and no
    // delivery can call into a dead link.
    GateLink link;
    CSendThreads threads(&link);
    threads.StartSendThread(3);
    // Threads holding 5, 2 and 2 undelivered entries for other windows (replies:
    // pushes would gather into one entry each).
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(10, WM_RP_DATA, static_cast<uintptr_t>(i), 1));
    // Window 11 has nothing queued, so it goes to the emptiest thread. With 5, 0 and 0 entries
    // that is thread 1 by the lower index; window 12 then finds 5, 2 and 0 and gets thread 2.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(11, WM_RP_DATA, static_cast<uintptr_t>(i), 1));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(12, WM_RP_DATA, static_cast<uintptr_t>(i), 1));
    // The entry a thread has already taken to the gate still counts as undelivered; otherwise this
    // could read 4.
    EXPECT_EQ(threads.Undelivered(0), 5u);
    EXPECT_EQ(threads.Undelivered(1), 2u);
    EXPECT_EQ(threads.Undelivered(2), 2u);
    EXPECT_EQ(threads.ChooseQueue(13), 1);  // fewest, lowest index on a tie
    // A window with undelivered entries stays on its thread though others hold fewer.
    EXPECT_EQ(threads.ChooseQueue(10), 0);
    // Five more for window 10 must join thread 0 although the others hold only 2 each. On another
    // thread they could overtake the first five.
    for (int i = 5; i < 10; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(10, WM_RP_DATA, static_cast<uintptr_t>(i), 1));
    EXPECT_EQ(threads.Undelivered(0), 10u);

    link.Open();
    // Ten for window 10 and two each for windows 11 and 12.
    ASSERT_TRUE(WaitFor([&] { return link.Delivered_().size() == 14; }));
    std::vector<uintptr_t> order;
    for (const auto& d : link.Delivered_())
        if (d.window == 10) {
            EXPECT_EQ(d.thread, 0);
            order.push_back(d.wparam);
        }
    EXPECT_EQ(order, (std::vector<uintptr_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Once delivered, a window goes to the least busy thread again.
    EXPECT_EQ(threads.ChooseQueue(10), 0);
    threads.StopSendThread();
}

TEST(SendThreads, FullRingDropsWithItsLogLine)
{
    Recorder log;
    GateLink link;
    CSendThreads threads(&link);
    threads.StartSendThread(0);  // nothing delivers: the first ring fills
    EXPECT_EQ(threads.running(), 0);
    // Replies take one slot each even when windows repeat, so this loop fills all slots but one.
    // With no thread running, everything lands in ring 0.
    for (int i = 0; i < kSendRingSize - 1; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(static_cast<ComWnd>(100 + i % 7), WM_RP_DATA, 0, 1));
    EXPECT_TRUE(threads.SendToClientMessage(200, WM_RP_DATA, 0, 1));  // the 1024th fits
    EXPECT_FALSE(threads.SendToClientMessage(201, WM_RP_DATA, 0, 1));
    // The refused entry is not counted here: the ring stays at its capacity, and the loss shows
    // only in the log line and in dropped().
    EXPECT_EQ(threads.Undelivered(0), static_cast<uint64_t>(kSendRingSize));
    EXPECT_NE(log.all().find("CServerMgr::SendToClientMessage: Over Thread Que!! thread_num[0]\n"), std::string::npos);
    EXPECT_EQ(threads.dropped(), 1u);
    link.Open();
}

TEST(SendThreads, ThreadCountIsCappedAtThirtyTwo)
{
    Recorder log;
    GateLink link;
    link.Open();
    CSendThreads threads(&link);
    threads.StartSendThread(40);
    EXPECT_EQ(threads.running(), 32);
    // The last thread's start line may be written after StartSendThread has returned, so the test
    // waits for it. Only then does the absence of num[32] mean anything.
    ASSERT_TRUE(WaitFor([&] { return log.all().find("SendThreadProc: Thread Create!! num[31]\n") != std::string::npos; }));
    EXPECT_EQ(log.all().find("num[32]"), std::string::npos);
    threads.StopSendThread();
}

TEST(SendThreads, ReplyIsWrittenJustBeforeItsNotification)
{
    const ComWnd window = 0x40000000u + QRandomGenerator::global()->bounded(0x3FFFFFFF);
    CSdMemMgr mgr;
    SdMemPtr map = mgr.Create(window, kReplyMapSize);
    ASSERT_NE(map, nullptr);
    GateLink link;
    // Lets the link read the mapping at the moment of each delivery, for the comparison below.
    link.maps[window] = map;
    CSendThreads threads(&link);
    threads.StartSendThread(2);
    // A notice without a reply holds the window's thread at the gate, so the three
    // replies queued behind it wait in the ring until the client reads.
    ASSERT_TRUE(threads.SendToClientMessage(window, WM_RP_DATA, 0, 0));
    for (int serial = 1; serial <= 3; ++serial) {
        // Each reply differs in length and letter: serial 1 is 11 bytes of 'b', serial 2 is 12 of
        // 'c', serial 3 is 13 of 'd'. All three go through one mapping, so a reply written too
        // early or too late would show up as the wrong text.
        auto reply = std::make_shared<const std::vector<uint8_t>>(static_cast<size_t>(10 + serial),
                                                                  static_cast<uint8_t>('a' + serial));
        ASSERT_TRUE(threads.SendToClientMessage(window, WM_RP_DATA, static_cast<uintptr_t>(serial),
                                                static_cast<intptr_t>(reply->size()), reply, map));
    }
    // The client's mapping was not touched yet.
    EXPECT_EQ(map->data()[0], 0);
    link.Open();
    ASSERT_TRUE(WaitFor([&] { return link.Delivered_().size() == 4; }));
    // The opening notice has wparam 0 and no reply, so it is left out. For the others the serial
    // alone gives the expected text: 2 means 12 times 'c'.
    for (const auto& d : link.Delivered_())
        if (d.wparam != 0)
            EXPECT_EQ(d.mapped, std::string(10 + d.wparam, static_cast<char>('a' + d.wparam)));
    threads.StopSendThread();
}

// The pushes that wait for a window go in one burst, in order; a reply between
// them keeps its place.
TEST(SendThreads, PushesWaitingForAWindowGoInOneBurst)
{
    GateLink link;
    CSendThreads threads(&link);
    threads.StartSendThread(1);
    // The thread is held at the gate with a reply while the rest comes in.
    ASSERT_TRUE(threads.SendToClientMessage(10, WM_RP_DATA, 1, 0));
    for (uintptr_t i = 100; i < 105; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(10, WM_PB_DATA, i, 1));
    ASSERT_TRUE(threads.SendToClientMessage(11, WM_PB_DATA, 500, 1));
    // This reply closes the burst before it. Pushes 105 to 107 may not join 100 to 104, since they
    // would then reach the window ahead of the reply.
    ASSERT_TRUE(threads.SendToClientMessage(10, WM_RP_DATA, 2, 0));
    for (uintptr_t i = 105; i < 108; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(10, WM_PB_DATA, i, 1));
    // Eleven sends have become five entries, and the reply held at the gate is still among them.
    EXPECT_EQ(threads.Undelivered(0), 5u);  // the reply, a burst, 11's burst, a reply, a burst
    link.Open();
    // Waits for the ring to empty, not just for five records, so that the next phase starts with
    // nothing in delivery when the list is cleared.
    ASSERT_TRUE(WaitFor([&] { return threads.Undelivered(0) == 0; }));
    const auto done = link.Delivered_();
    ASSERT_EQ(done.size(), 5u);
    EXPECT_EQ(done[0].wparam, 1u);
    EXPECT_EQ(done[1].burst, (std::vector<uintptr_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(done[2].burst, (std::vector<uintptr_t>{500}));
    EXPECT_EQ(done[3].msg, WM_RP_DATA);
    EXPECT_EQ(done[3].wparam, 2u);
    EXPECT_EQ(done[4].burst, (std::vector<uintptr_t>{105, 106, 107}));
    // A burst is capped: beyond it the pushes open the next one.
    link.done_clear();
    // The gate is open now, so the thread drains while the pushes come in and the split into
    // bursts depends on timing. The checks below therefore cover only what must hold for any
    // split: the cap, the order across bursts and the total.
    for (uintptr_t i = 0; i < kMaxPbBatch + 3; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(12, WM_PB_DATA, i, 1));
    ASSERT_TRUE(WaitFor([&] { return threads.Undelivered(0) == 0; }));
    size_t total = 0;
    uintptr_t next = 0;
    for (const auto& d : link.Delivered_()) {
        EXPECT_LE(d.burst.size(), kMaxPbBatch);
        for (uintptr_t w : d.burst)
            EXPECT_EQ(w, next++);
        total += d.burst.size();
    }
    EXPECT_EQ(total, kMaxPbBatch + 3);
    threads.StopSendThread();
}

// A notification queued while its thread sleeps wakes it at once, not at the
// thread's next idle look.
TEST(SendThreads, EachNotificationWakesItsSleepingThread)
{
    GateLink link;
    link.Open();
    CSendThreads threads(&link);
    threads.StartSendThread(1);
    constexpr int kRounds = 40;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // long enough to go to sleep
        ASSERT_TRUE(threads.SendToClientMessage(10, WM_RP_DATA, static_cast<uintptr_t>(i), 0));
        // The ring has to be empty again before the next round, or the thread would have no reason
        // to go back to sleep.
        ASSERT_TRUE(WaitFor([&] { return threads.Undelivered(0) == 0; }));
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // A thread that woke only at its idle look could cost up to kSendIdleMs a round. The limit
    // allows a quarter of that on average, and the 40 sleeps of 2 ms, at least 80 ms together,
    // have to fit in it too.
    EXPECT_LT(took.count(), kRounds * kSendIdleMs / 4);
    EXPECT_EQ(link.Delivered_().size(), static_cast<size_t>(kRounds));
    threads.StopSendThread();
}

TEST(SendThreads, GoneWindowIsSkippedAndReported)
{
    GateLink link;
    link.gone.insert(7);
    // Guards the list below, which the callback may fill from a delivery thread. Both are declared
    // before the threads so that they outlive the last callback.
    std::mutex mutex;
    std::vector<ComWnd> reported;
    CSendThreads threads(&link, [&](ComWnd w) {
        std::lock_guard<std::mutex> lock(mutex);
        reported.push_back(w);
    });
    threads.StartSendThread(1);
    // The thread may take the first push to the gate on its own while the other four gather behind
    // it, or find several together. In either case window 7 is tried once, and what is still
    // queued for it after the Gone answer must be dropped.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(threads.SendToClientMessage(7, WM_PB_DATA, static_cast<uintptr_t>(i), 1));
    ASSERT_TRUE(threads.SendToClientMessage(8, WM_PB_DATA, 99, 1));
    link.Open();
    // Dropped entries leave the count as well; if they did not, this wait would run out.
    ASSERT_TRUE(WaitFor([&] { return threads.Undelivered(0) == 0; }));
    int toGone = 0;
    for (const auto& d : link.Delivered_())
        toGone += d.window == 7;
    EXPECT_EQ(toGone, 1);  // the rest were dropped
    // A gone window must not hold up the others that share its thread.
    EXPECT_EQ(link.Delivered_().back().window, 8u);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(reported, (std::vector<ComWnd>{7}));
}

// ---------------------------------------------------------------- Logout's target

TEST(CSystemTray, DoubleClickPostsTheDefaultItemsCommand)
{
    // No system tray on a headless display: no icon, yet the commands are the same.
    CSystemTray tray;
    std::vector<int> commands;
    // The double-click is expected to give 105, the first item of the list; 109 is the tray's own
    // number and not a command.
    tray.Create(109, QStringLiteral("HXCOM"), QIcon(), QStringLiteral("File"),
                {{105, QStringLiteral("Logout")}, {104, QStringLiteral("About")}},
                [&](int command) { commands.push_back(command); });
    tray.OnDoubleClick();
    EXPECT_TRUE(commands.empty()) << "posted, not run inside the click";
    // The posted command runs only when events are processed, which is why the list was still
    // empty just before.
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, std::vector<int>{105});

    CSystemTray empty;
    // With no items there is no default command, so a double-click must post nothing and the count
    // stays at the one from the first tray.
    empty.Create(110, QString(), QIcon(), QString(), {}, [&](int command) { commands.push_back(command); });
    empty.OnDoubleClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.size(), 1u);
}

TEST(KillProcessByName, OnlyTheFolderAndNameGiven)
{
    // Two programs with the same file name in different folders: only the folder can tell them
    // apart.
    QTemporaryDir ours, theirs;
    const QString a = QDir(ours.path()).filePath(QStringLiteral("HXTS"));
    const QString b = QDir(theirs.path()).filePath(QStringLiteral("HXTS"));
    // Real copies rather than links, so that each running process has its own folder and the name
    // HXTS.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), a));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), b));
    QProcess pa, pb;
    pa.start(a, {QStringLiteral("60")});
    pb.start(b, {QStringLiteral("60")});
    ASSERT_TRUE(pa.waitForStarted(kWaitMs));
    ASSERT_TRUE(pb.waitForStarted(kWaitMs));
    PumpUntil([] { return false; }, 200);  // the programs have replaced the fork

    // The right name with the wrong folder, and then the right folder with an empty name: neither
    // may match a process, and both programs must live on.
    EXPECT_FALSE(KillProcessByName(QStringLiteral("HXTS"), QDir(ours.path()).filePath(QStringLiteral("none"))));
    EXPECT_FALSE(KillProcessByName(QString(), ours.path()));
    // The name matches regardless of case and of an .exe ending, so "hxts.EXE" finds the file
    // HXTS.
    EXPECT_TRUE(KillProcessByName(QStringLiteral("hxts.EXE"), ours.path()));
    // Pumps events instead of checking once, because QProcess learns of the exit through the event
    // loop.
    EXPECT_TRUE(PumpUntil([&] { return pa.state() == QProcess::NotRunning; }));
    EXPECT_EQ(pb.state(), QProcess::Running);
    // The same call that could succeed before now finds nothing, although the other folder's HXTS
    // is still running.
    EXPECT_FALSE(KillProcessByName(QStringLiteral("HXTS"), ours.path()));
    pb.kill();
    pb.waitForFinished(kWaitMs);
}

}  // namespace
}  // namespace shelltest
