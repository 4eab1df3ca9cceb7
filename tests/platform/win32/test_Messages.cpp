#include "platform/win32/Messages.h"
#include "tests/platform/win32/support_MsgEnv.h"
#include "tests/platform/win32/support_MsgPeer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <grp.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <poll.h>
#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Our own window: answers kMsgSum and records copy-data and posts.
struct Recorder {
    std::atomic<int> posts{0};
    std::atomic<int> calls{0};
    QByteArray lastCopy;
    MessageSender lastSender;
    std::unique_ptr<MessageWindow> window;

    explicit Recorder(const QString& cls = QStringLiteral("TestOwn"), const QString& title = QStringLiteral("own"),
                      MessageWindow::Kind kind = MessageWindow::TopLevel)
    {
        window = std::make_unique<MessageWindow>(cls, title,
                                                 [this](MessageWindow&, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                                                     ++calls;
                                                     lastSender = GetMessageSender();
                                                     if (msg == kMsgSum)
                                                         return LRESULT(w) + l;
                                                     if (msg == kMsgPostRecord) {
                                                         ++posts;
                                                         return 0;
                                                     }
                                                     if (msg == WM_COPYDATA) {
                                                         const auto* c = reinterpret_cast<const COPYDATASTRUCT*>(l);
                                                         lastCopy = QByteArray(static_cast<const char*>(c->lpData), c->cbData);
                                                         return LRESULT(c->dwData) * 2;
                                                     }
                                                     return 0;
                                                 },
                                                 kind);
    }
    HWND handle() const { return window->handle(); }
};

// A frame as it travels on the sockets, for talking to a window without the library.
struct Frame {
    quint32 magic, kind;
    quint64 id;
    qint32 hwnd;
    quint32 msg;
    quint64 wParam;
    qint64 lParam;
    quint64 dwData;
    quint32 size, status;
};
static_assert(sizeof(Frame) == 56);
constexpr quint32 kFrameMagic = 0x47534d4b;

sockaddr_un Address(const QByteArray& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), std::min(size_t(path.size()), sizeof addr.sun_path - 1));
    return addr;
}

QByteArray OwnSocket(const QString& base)
{
    return QFile::encodeName(base) + "/kivo/bus/" + QByteArray::number(::getpid()) + '.' +
           QByteArray::number(::gettid()) + ".sock";
}

QStringList WindowArgs(const QString& cls, const QString& title = QStringLiteral("peer"))
{
    return {QStringLiteral("window"), cls, title, QStringLiteral("/nonexistent/release")};
}

}  // namespace

TEST(MessageHandles, PrintSignedAndStayUnique)
{
    EXPECT_EQ(HandleText(-5), QStringLiteral("-5"));
    EXPECT_EQ(HandleText(123456), QStringLiteral("123456"));
}

TEST_F(MessageTest, WithinTheProcessAcrossThreads)
{
    Recorder own;
    ASSERT_NE(own.handle(), 0);
    // Same thread: a direct call.
    EXPECT_EQ(SendMessage(own.handle(), kMsgSum, 2, 3), 5);
    EXPECT_FALSE(own.lastSender.sent);

    std::set<HWND> handles{own.handle()};
    std::vector<std::unique_ptr<MessageWindow>> more;
    for (int i = 0; i < 40; ++i) {
        more.push_back(std::make_unique<MessageWindow>(QStringLiteral("Many"), QString(), MessageWindow::Handler{}));
        handles.insert(more.back()->handle());
        EXPECT_TRUE(IsWindow(more.back()->handle()));
    }
    EXPECT_EQ(handles.size(), 41u);
    EXPECT_EQ(handles.count(0), 0u);

    // A plain thread without an event loop sends, posts and copies to the main thread's window.
    std::atomic<bool> done{false};
    LRESULT sum = 0, copyResult = 0;
    bool posted = false;
    std::thread worker([&] {
        sum = SendMessage(own.handle(), kMsgSum, 40, 2);
        posted = PostMessage(own.handle(), kMsgPostRecord, 1, 2);
        const QByteArray data("abc\0def", 7);
        COPYDATASTRUCT cds{21, DWORD(data.size()), data.constData()};
        copyResult = SendMessage(own.handle(), WM_COPYDATA, 0, LPARAM(&cds));
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done && own.posts == 1; }));
    worker.join();
    EXPECT_EQ(sum, 42);
    EXPECT_TRUE(posted);
    EXPECT_EQ(copyResult, 42);
    EXPECT_EQ(own.lastCopy, QByteArray("abc\0def", 7));
    EXPECT_EQ(own.lastSender.pid, ::getpid());

    // A window owned by a QThread with its own event loop.
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    std::unique_ptr<MessageWindow> remote;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            remote = std::make_unique<MessageWindow>(QStringLiteral("Threaded"), QString(),
                                                     [](MessageWindow&, UINT, WPARAM w, LPARAM l) -> LRESULT {
                                                         return LRESULT(w) * l;
                                                     });
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(remote);
    EXPECT_EQ(SendMessage(remote->handle(), 1, 6, 7), 42);
    QThread* main = QThread::currentThread();
    QMetaObject::invokeMethod(
        &context,
        [&] {
            remote.reset();
            context.moveToThread(main);
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// A burst arrives as sent messages, in order, with one answer for the lot; from
// the same thread it is a run of direct calls.
TEST_F(MessageTest, ABurstIsHandledInOrderAsSentMessages)
{
    struct Got {
        UINT msg;
        WPARAM w;
        LPARAM l;
        bool sent;
        bool replied;
    };
    std::vector<Got> got;
    std::unique_ptr<MessageWindow> own;
    own = std::make_unique<MessageWindow>(QStringLiteral("Burst"), QString(), [&](MessageWindow&, UINT msg, WPARAM w,
                                                                                  LPARAM l) -> LRESULT {
        got.push_back({msg, w, l, GetMessageSender().sent, ReplyMessage(0)});
        if (msg == kMsgSum + 1)
            own.reset();  // a handler that destroys its window
        return 0;
    });
    std::vector<BatchMessage> burst;
    for (int i = 0; i < 3000; ++i)
        burst.push_back({kMsgSum, WPARAM(i), LPARAM(-i)});

    bool ok = false;
    std::thread worker([&] { ok = SendMessages(own->handle(), burst.data(), burst.size()); });
    ASSERT_TRUE(PumpUntil([&] { return got.size() == burst.size(); }));
    worker.join();
    EXPECT_TRUE(ok);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].w, WPARAM(i));
        EXPECT_EQ(got[i].l, -LPARAM(i));
        EXPECT_TRUE(got[i].sent);
        EXPECT_FALSE(got[i].replied);  // the one answer goes after the last
    }

    got.clear();
    EXPECT_TRUE(SendMessages(own->handle(), burst.data(), 5));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_FALSE(got[4].sent);

    const BatchMessage copy{WM_COPYDATA, 0, 0};
    EXPECT_FALSE(SendMessages(own->handle(), &copy, 1));
    EXPECT_EQ(LastSendFailure(), SendFailure::Refused);

    // The window goes halfway through: the rest has nobody to go to.
    got.clear();
    const HWND h = own->handle();
    burst[2].msg = kMsgSum + 1;
    std::thread late([&] { ok = SendMessages(h, burst.data(), 10); });
    ASSERT_TRUE(PumpUntil([&] { return !own; }));
    late.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.size(), 3u);
}

namespace {

// What the subclass procedures of a window saw.
struct Subclassed {
    std::vector<std::pair<char, UINT>> seen;  // which procedure, which message
    std::vector<pid_t> senders;
    LRESULT fromDefAtEnd = -1;
};

// Adds 100 to kMsgSum's wParam and hands it on.
LRESULT AddHundred(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data)
{
    auto* s = reinterpret_cast<Subclassed*>(data);
    s->seen.emplace_back('a', msg);
    if (msg == WM_NCDESTROY)
        s->fromDefAtEnd = DefSubclassProc(h, msg, w, l);
    return DefSubclassProc(h, msg, msg == kMsgSum ? w + 100 : w, l);
}

// Keeps kMsgSum + 1 (answers 7); hands on everything else.
LRESULT KeepOne(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data)
{
    auto* s = reinterpret_cast<Subclassed*>(data);
    s->seen.emplace_back('b', msg);
    s->senders.push_back(GetMessageSender().pid);
    if (msg == kMsgSum + 1)
        return 7;
    return DefSubclassProc(h, msg, w, l);
}

}  // namespace

// A subclass procedure sees the window's messages before the window, the last
// set first, from this thread, another thread or a burst; it hands them on
// changed or keeps them; only the window's own thread may set one; and each
// hears once that the window is destroyed.
TEST_F(MessageTest, SubclassProceduresSeeTheWindowsMessagesFirstAndHearItsEnd)
{
    Subclassed s;
    auto own = std::make_unique<Recorder>();
    const HWND h = own->handle();
    ASSERT_TRUE(SetWindowSubclass(h, &AddHundred, 1, DWORD_PTR(&s)));
    ASSERT_TRUE(SetWindowSubclass(h, &KeepOne, 2, DWORD_PTR(&s)));
    EXPECT_EQ(SendMessage(h, kMsgSum, 2, 3), 105);
    EXPECT_EQ(SendMessage(h, kMsgSum + 1, 2, 3), 7);
    EXPECT_EQ(own->calls, 1);
    ASSERT_EQ(s.seen.size(), 3u);
    EXPECT_EQ(s.seen[0], std::make_pair('b', kMsgSum));
    EXPECT_EQ(s.seen[1], std::make_pair('a', kMsgSum));
    EXPECT_EQ(s.seen[2], std::make_pair('b', kMsgSum + 1));

    LRESULT sum = 0;
    bool burst = false, refused = false;
    const std::vector<BatchMessage> two{{kMsgSum, 1, 1}, {kMsgSum + 1, 1, 1}};
    std::thread worker([&] {
        sum = SendMessage(h, kMsgSum, 40, 2);
        burst = SendMessages(h, two.data(), two.size());
        refused = !SetWindowSubclass(h, &AddHundred, 3, 0);
    });
    ASSERT_TRUE(PumpUntil([&] { return own->calls == 3; }));
    worker.join();
    EXPECT_EQ(sum, 142);
    EXPECT_TRUE(burst);
    EXPECT_TRUE(refused);
    EXPECT_EQ(s.senders.back(), ::getpid());

    EXPECT_TRUE(RemoveWindowSubclass(h, &AddHundred, 1));
    EXPECT_FALSE(RemoveWindowSubclass(h, &AddHundred, 1));
    EXPECT_EQ(SendMessage(h, kMsgSum, 2, 3), 5);
    ASSERT_TRUE(SetWindowSubclass(h, &AddHundred, 1, DWORD_PTR(&s)));
    s.seen.clear();
    own.reset();
    ASSERT_EQ(s.seen.size(), 2u);
    EXPECT_EQ(s.seen[0], std::make_pair('a', WM_NCDESTROY));
    EXPECT_EQ(s.seen[1], std::make_pair('b', WM_NCDESTROY));
    EXPECT_EQ(s.fromDefAtEnd, 0);
    EXPECT_FALSE(SetWindowSubclass(h, &AddHundred, 1, 0));
}

TEST_F(MessageTest, PostingWmCopyDataAndUnknownHandlesFail)
{
    Recorder own;
    EXPECT_FALSE(PostMessage(own.handle(), WM_COPYDATA, 0, 0));
    EXPECT_EQ(LastSendFailure(), SendFailure::Refused);
    EXPECT_EQ(SendMessage(12345, kMsgSum, 1, 1), 0);
    EXPECT_EQ(LastSendFailure(), SendFailure::NoWindow);
    EXPECT_FALSE(PostMessage(0, kMsgSum, 1, 1));
    EXPECT_FALSE(IsWindow(12345));
}

TEST_F(MessageTest, SendPostAndCopyDataBetweenPrograms)
{
    Recorder own;
    Peer peer(WindowArgs(QStringLiteral("PeerClass")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(GetWindowProcessId(h), pid_t(peer.pid()));

    EXPECT_EQ(SendMessage(h, kMsgSum, 40, 2), 42);
    EXPECT_EQ(SendMessage(h, kMsgSum, WPARAM(-1), -1), LRESULT(WPARAM(-1)) - 1);  // full width both ways

    ASSERT_TRUE(PostMessage(h, kMsgPostRecord, 7, -9));
    EXPECT_EQ(peer.waitLine("post "), "post 7 -9 " + QByteArray::number(::getpid()) + " posted");

    struct Case {
        ULONG_PTR code;
        QByteArray data;
        WPARAM wParam;
        HWND expectSenderWindow;
    };
    QByteArray big(1 << 20, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    const Case cases[] = {
        {100, QByteArray("packet\0with zero", 16), WPARAM(own.handle()), own.handle()},
        {0, QByteArray(), WPARAM(own.handle()), own.handle()},
        // A handle that is not the sender's own window is not passed on as the sender.
        {105, QByteArray("x"), WPARAM(h), 0},
        {106, big, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        COPYDATASTRUCT cds{c.code, DWORD(c.data.size()), c.data.constData()};
        EXPECT_EQ(SendMessage(h, WM_COPYDATA, c.wParam, LPARAM(&cds)), LRESULT(c.data.size()) + 1000);
        const QList<QByteArray> f = peer.waitLine("copy ").split(' ');
        ASSERT_EQ(f.size(), 7);
        EXPECT_EQ(f[1].toULongLong(), c.code);
        EXPECT_EQ(f[2].toLongLong(), c.data.size());
        EXPECT_EQ(f[3], QCryptographicHash::hash(c.data, QCryptographicHash::Sha1).toHex());
        EXPECT_EQ(f[4].toLongLong(), ::getpid());
        EXPECT_EQ(f[5].toInt(), c.expectSenderWindow);
        EXPECT_EQ(f[6], "z");
    }

    // The receiver remembers a sender's window it has checked; once the window is
    // destroyed its handle no longer passes for the sender's.
    auto copyFrom = [&](HWND claimed) {
        COPYDATASTRUCT cds{100, 1, "x"};
        SendMessage(h, WM_COPYDATA, WPARAM(claimed), LPARAM(&cds));
        const QList<QByteArray> f = peer.waitLine("copy ").split(' ');
        return f.size() == 7 ? f[5].toInt() : -1;
    };
    auto passing = std::make_unique<MessageWindow>(QStringLiteral("Passing"), QString(), nullptr, MessageWindow::Hidden);
    const HWND gone = passing->handle();
    EXPECT_EQ(copyFrom(gone), gone);
    EXPECT_EQ(copyFrom(gone), gone);
    passing.reset();
    EXPECT_EQ(copyFrom(gone), 0);
    EXPECT_EQ(copyFrom(own.handle()), own.handle());
}

TEST_F(MessageTest, ReplyMessageReleasesTheSenderWhileTheReceiverWorks)
{
    const QString release = runtimeBase() + QStringLiteral("/release");
    Peer peer({QStringLiteral("window"), QStringLiteral("Early"), QStringLiteral("t"), release});
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    // The receiver cannot return before the release file exists, so an answer
    // now can only be the early one.
    EXPECT_EQ(SendMessage(h, kMsgReplyEarly, 0, 0), 42);
    QFile f(release);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(peer.waitLine("early-done"), "early-done");
    EXPECT_EQ(SendMessage(h, kMsgSum, 1, 1), 2);
}

TEST_F(MessageTest, SendsToEachOtherWithoutDeadlock)
{
    Recorder own;
    Peer peer(WindowArgs(QStringLiteral("Mutual")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    // The peer sends back to us while we wait for its answer.
    EXPECT_EQ(SendMessage(h, kMsgSendBack, WPARAM(own.handle()), 0), 230);
    EXPECT_EQ(own.calls, 1);

    // Both send at once, many times.
    constexpr int kRounds = 200;
    ASSERT_TRUE(SendMessageTimeout(h, kMsgPingPong, WPARAM(own.handle()), kRounds, 20000, nullptr));
    int good = 0;
    for (int i = 0; i < kRounds; ++i) {
        LRESULT r = 0;
        if (SendMessageTimeout(h, kMsgSum, WPARAM(i), 1, 20000, &r) && r == i + 1)
            ++good;
    }
    EXPECT_EQ(good, kRounds);
    QByteArray line;
    EXPECT_TRUE(PumpUntil([&] {
        line = peer.waitLine("pingpong ", 1);
        return !line.isEmpty();
    }));
    EXPECT_EQ(line, "pingpong " + QByteArray::number(kRounds));
}

// Two threads send each other more copy-data than a socket holds, at the same
// moment: each serves the other's message while it waits for room for its own,
// so both arrive, and again with a third message sent back from the handler.
TEST_F(MessageTest, LargeCopyDataBothWaysAtOnceArrivesBothWays)
{
    constexpr int kBytes = 4 * 1024 * 1024;
    struct Side {
        std::unique_ptr<MessageWindow> window;
        std::atomic<HWND> handle{0};
        std::atomic<int> got{0};
        bool ok = false;
        LRESULT result = 0;
    };
    Side a, b;
    std::atomic<int> ready{0};
    auto run = [&](Side& me, Side& other, char fill) {
        me.window = std::make_unique<MessageWindow>(
            QStringLiteral("Big"), QString(), [&me, &other](MessageWindow&, UINT msg, WPARAM, LPARAM l) -> LRESULT {
                if (msg != WM_COPYDATA)
                    return 0;
                const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
                me.got = int(cds->cbData);
                // A send back to the sender, whose own frame may still wait for room.
                LRESULT r = 0;
                SendMessageTimeout(other.handle, kMsgSum, 1, 1, 5000, &r);
                return LRESULT(cds->cbData);
            },
            MessageWindow::Hidden);
        me.handle = me.window->handle();
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        const QByteArray data(kBytes, fill);
        COPYDATASTRUCT cds{7, DWORD(data.size()), data.constData()};
        me.ok = SendMessageTimeout(other.handle, WM_COPYDATA, 0, LPARAM(&cds), 5000, &me.result);
        // Serve the other side (a thread waiting for an answer does) until its data came.
        for (int i = 0; i < 500 && me.got.load() == 0; ++i)
            if (!SendMessageTimeout(other.handle, kMsgSum, 0, 0, 1000, nullptr))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        me.window.reset();
    };
    std::thread ta([&] { run(a, b, 'a'); });
    std::thread tb([&] { run(b, a, 'b'); });
    ta.join();
    tb.join();
    EXPECT_TRUE(a.ok);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(a.result, kBytes);
    EXPECT_EQ(b.result, kBytes);
    EXPECT_EQ(a.got.load(), kBytes);
    EXPECT_EQ(b.got.load(), kBytes);
}

// The same between two programs: each sends the other more than a socket holds.
TEST_F(MessageTest, LargeCopyDataBothWaysBetweenProgramsArrivesBothWays)
{
    constexpr int kBytes = 4 * 1024 * 1024;
    Recorder own;
    Peer peer(WindowArgs(QStringLiteral("BigPeer")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    ASSERT_TRUE(PostMessage(h, kMsgSendBig, WPARAM(own.handle()), kBytes));
    const QByteArray data(kBytes, 'o');
    COPYDATASTRUCT cds{5, DWORD(data.size()), data.constData()};
    LRESULT r = 0;
    EXPECT_TRUE(SendMessageTimeout(h, WM_COPYDATA, WPARAM(own.handle()), LPARAM(&cds), 10000, &r));
    EXPECT_EQ(r, kBytes + 1000);
    QByteArray line;
    EXPECT_TRUE(PumpUntil([&] {
        line = peer.waitLine("big ", 1);
        return !line.isEmpty();
    }));
    EXPECT_EQ(line, "big 18");  // 9 * 2: our window answered
    EXPECT_EQ(own.lastCopy.size(), kBytes);
}

// A receiver with no descriptor left refuses further connections instead of
// leaving them waiting, where its loop would wake for them again and again.
TEST_F(MessageTest, AReceiverOutOfDescriptorsRefusesConnectionsWithoutSpinning)
{
    Peer peer(WindowArgs(QStringLiteral("Crowded")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    const pid_t pid = pid_t(peer.pid());
    QString path;
    for (QDirIterator it(runtimeBase(), QDir::System | QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString f = it.next();
        if (QFileInfo(f).fileName() == QStringLiteral("%1.%1.sock").arg(pid))
            path = f;
    }
    ASSERT_FALSE(path.isEmpty());
    auto cpuTicks = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        const QList<QByteArray> f = stat.readAll().split(')').value(1).trimmed().split(' ');
        return f.value(11).toLongLong() + f.value(12).toLongLong();  // utime + stime
    };
    const qlonglong open = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).count();
    const rlimit few{rlim_t(open + 2), rlim_t(open + 2)};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &few, nullptr), 0);

    std::vector<int> socks;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
    for (int i = 0; i < 16; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            socks.push_back(fd);
        else
            ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long long before = cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long long spent = cpuTicks() - before;
    EXPECT_LT(spent, ::sysconf(_SC_CLK_TCK) / 4) << "ticks of CPU in a second of idling";
    for (int fd : socks)
        ::close(fd);
    // Once descriptors are free again it takes messages as before.
    LRESULT r = 0;
    EXPECT_TRUE(PumpUntil([&] { return SendMessageTimeout(h, kMsgSum, 2, 3, 1000, &r) && r == 5; }));
}

TEST_F(MessageTest, DeadAndHungReceiversFailBounded)
{
    Peer peer(WindowArgs(QStringLiteral("Doomed")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    ASSERT_EQ(SendMessage(h, kMsgSum, 1, 1), 2);

    // Hung: the bound of the call applies.
    ASSERT_EQ(::kill(pid_t(peer.pid()), SIGSTOP), 0);
    LRESULT r = 0;
    EXPECT_FALSE(SendMessageTimeout(h, kMsgSum, 1, 1, 300, &r));
    EXPECT_EQ(LastSendFailure(), SendFailure::TimedOut);

    // Dying while a send waits: the waiting sender learns it at once, not at its bound.
    std::atomic<bool> started{false};
    SendFailure failure = SendFailure::None;
    bool ok = true;
    qint64 waited = 0;
    std::thread sender([&] {
        QElapsedTimer t;
        t.start();
        started = true;
        ok = SendMessageTimeout(h, kMsgSum, 1, 1, 50000, nullptr);
        failure = LastSendFailure();
        waited = t.elapsed();
    });
    while (!started)
        std::this_thread::yield();
    QThread::msleep(100);
    peer.kill();
    sender.join();
    EXPECT_FALSE(ok);
    // Gone when the send was under way; a sender that started late finds no window.
    EXPECT_TRUE(failure == SendFailure::Gone || failure == SendFailure::NoWindow) << int(failure);
    EXPECT_LT(waited, 40000);

    // Dead before the call.
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(SendMessageTimeout(h, kMsgSum, 1, 1, 50000, &r));
    EXPECT_LT(t.elapsed(), 40000);
    // The message never left: a sender may look for another window and send again.
    EXPECT_EQ(LastSendFailure(), SendFailure::NoWindow);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, kMsgSum, 1, 1));
}

// A thread without windows waits for the answer in its read: each send keeps its
// own bound on the one connection, a short one after long ones and a long one
// after a short one, and a late answer to a send given up is not taken for the next.
TEST_F(MessageTest, AThreadWithoutWindowsKeepsEachSendsBound)
{
    Peer peer(WindowArgs(QStringLiteral("Paused")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    struct Step {
        const char* name;
        int signal;    // sent to the peer before the send (0: none)
        int boundMs;
        bool answered;
    };
    const Step steps[] = {
        {"long bound", 0, 30000, true},
        {"again, the same bound", 0, 30000, true},
        {"short bound, peer stopped", SIGSTOP, 300, false},
        {"long bound, peer going on", SIGCONT, 30000, true},
        {"shorter bound, peer going", 0, 5000, true},
    };
    std::thread plain([&] {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            if (s.signal)
                ASSERT_EQ(::kill(pid_t(peer.pid()), s.signal), 0);
            QElapsedTimer t;
            t.start();
            LRESULT r = 0;
            EXPECT_EQ(SendMessageTimeout(h, kMsgSum, WPARAM(s.boundMs), 1, s.boundMs, &r), s.answered);
            if (s.answered)
                EXPECT_EQ(r, s.boundMs + 1);
            else
                EXPECT_EQ(LastSendFailure(), SendFailure::TimedOut);
            // Well inside the longest bound: a wait left at an earlier send's bound would not be.
            EXPECT_LT(t.elapsed(), 20000);
        }
    });
    plain.join();
}

TEST_F(MessageTest, FindWindowAmongTheUsersTopLevelWindows)
{
    const QString cls = QStringLiteral("FindMe.%1").arg(::getpid());
    Peer peer(WindowArgs(cls, QStringLiteral("Peer Title")));
    const HWND h = HWND(peer.ready());
    ASSERT_NE(h, 0);
    Recorder hidden(QStringLiteral("HiddenClass"), QStringLiteral("Hidden Title"), MessageWindow::Hidden);
    Recorder own(QStringLiteral("OwnClass"), QStringLiteral("Own Title"));

    struct Case {
        QString cls, title;
        HWND expect;
    };
    const Case cases[] = {
        {cls, QString(), h},
        {QString(), QStringLiteral("Peer Title"), h},
        {cls, QStringLiteral("Peer Title"), h},
        {cls, QStringLiteral("Other"), 0},
        {cls, QStringLiteral(""), 0},
        {QStringLiteral("findme"), QString(), 0},
        {QStringLiteral("OwnClass"), QString(), own.handle()},
        {QStringLiteral("HiddenClass"), QString(), 0},
        {QString(), QStringLiteral("Hidden Title"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindow(c.cls, c.title), c.expect) << qPrintable(c.cls) << " / " << qPrintable(c.title);
    EXPECT_TRUE(IsWindow(hidden.handle()));

    peer.kill();
    EXPECT_EQ(FindWindow(cls, QString()), 0);
    EXPECT_FALSE(IsWindow(h));
}

// A window record still being made (created, not yet locked) belongs to a live
// process and must survive a search; one left by a dead process is swept away.
TEST_F(MessageTest, FindWindowSweepsOnlyRecordsOfDeadCreators)
{
    Recorder own(QStringLiteral("SweepClass"), QStringLiteral("Sweep Title"));  // makes the folders
    ASSERT_NE(own.handle(), 0);
    const QString wnd = runtimeBase() + QStringLiteral("/kivo/wnd/");
    Peer gone(WindowArgs(QStringLiteral("Gone.%1").arg(::getpid()), QStringLiteral("Gone")));
    ASSERT_NE(gone.ready(), 0);
    const qint64 deadPid = gone.pid();
    gone.kill();

    const QString live = wnd + QStringLiteral(".new.%1.77").arg(::getpid());
    const QString dead = wnd + QStringLiteral(".new.%1.78").arg(deadPid);
    for (const QString& p : {live, dead}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FindWindow(QStringLiteral("NoSuchClass"), QString());
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_FALSE(QFile::exists(dead));
    QFile::remove(live);
}

// A process of another user reaches nothing: the folder keeps it out, and when
// the folder is opened up the connection itself is refused.
TEST_F(MessageTest, AnotherUsersProcessGetsNothingThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody";
    Recorder own;
    ASSERT_NE(own.handle(), 0);
    const QByteArray base = QFile::encodeName(runtimeBase());
    const QByteArray sock = OwnSocket(runtimeBase());
    ASSERT_EQ(::access(sock.constData(), F_OK), 0);

    // A well-formed send of kMsgSum to our window, as it travels on the socket.
    const Frame frame{kFrameMagic, 1, 1, own.handle(), kMsgSum, 1, 2, 0, 0, 0};
    const sockaddr_un addr = Address(sock);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    // Exit codes: 0 refused, 1 answered, 2 no verdict, 3 cannot become nobody, 10 cannot reach the socket.
    auto runAsNobody = [&]() -> int {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
                ::_exit(10);
            if (::send(fd, &frame, sizeof frame, MSG_NOSIGNAL) != ssize_t(sizeof frame))
                ::_exit(0);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 15000) <= 0)
                ::_exit(2);
            char buf[64];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            ::_exit(n > 0 ? 1 : 0);
        }
        int status = -1;
        PumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(runAsNobody(), 10);

    const QByteArray kivo = base + "/kivo";
    const QByteArray bus = kivo + "/bus";
    for (const QByteArray& dir : {base, kivo, bus})
        ASSERT_EQ(::chmod(dir.constData(), 0711), 0);
    ASSERT_EQ(::chmod(sock.constData(), 0666), 0);
    const int verdict = runAsNobody();
    for (const QByteArray& dir : {base, kivo, bus})
        ::chmod(dir.constData(), 0700);
    ::chmod(sock.constData(), 0600);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(own.calls, 0);
    // Our own sends still work.
    std::atomic<bool> done{false};
    LRESULT r = 0;
    std::thread t([&] {
        r = SendMessage(own.handle(), kMsgSum, 1, 2);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    t.join();
    EXPECT_EQ(r, 3);
}

// What arrives on a socket is checked: a malformed frame closes the connection
// and reaches no window; a send to a handle that is not there is answered as such.
TEST_F(MessageTest, MalformedFramesAreRefused)
{
    Recorder own;
    ASSERT_NE(own.handle(), 0);
    const sockaddr_un addr = Address(OwnSocket(runtimeBase()));
    struct Case {
        const char* what;
        Frame frame;
        QByteArray tail;
        bool answered;  // a reply frame comes back; otherwise the connection is closed
        quint32 status;
    };
    const Case cases[] = {
        {"bad magic", {0x1234, 1, 1, own.handle(), kMsgSum, 1, 2, 0, 0, 0}, {}, false, 0},
        {"unknown kind", {kFrameMagic, 9, 1, own.handle(), kMsgSum, 1, 2, 0, 0, 0}, {}, false, 0},
        {"too large", {kFrameMagic, 1, 1, own.handle(), WM_COPYDATA, 0, 0, 0, 0xFFFFFFF0u, 0}, {}, false, 0},
        {"data on a plain message", {kFrameMagic, 1, 1, own.handle(), kMsgSum, 0, 0, 0, 3, 0}, "abc", false, 0},
        {"posted copy-data", {kFrameMagic, 2, 1, own.handle(), WM_COPYDATA, 0, 0, 0, 0, 0}, {}, false, 0},
        {"a reply where a send belongs", {kFrameMagic, 3, 1, own.handle(), 0, 0, 0, 0, 0, 0}, {}, false, 0},
        {"no such window", {kFrameMagic, 1, 7, own.handle() ^ 1, kMsgSum, 1, 2, 0, 0, 0}, {}, true, 1},
        {"a burst of broken length", {kFrameMagic, 4, 1, own.handle(), 0, 0, 0, 0, 5, 0}, "abcde", false, 0},
        {"copy-data in a burst", {kFrameMagic, 4, 1, own.handle(), 0, 0, 0, 0, 24, 0},
         QByteArray("\x4a\0\0\0\0\0\0\0", 8) + QByteArray(16, '\0'), false, 0},
        {"a burst to no window", {kFrameMagic, 4, 8, own.handle() ^ 1, 0, 0, 0, 0, 24, 0}, QByteArray(24, '\x01'),
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        QByteArray bytes(reinterpret_cast<const char*>(&c.frame), sizeof c.frame);
        bytes += c.tail;
        ASSERT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
        Frame reply{};
        ssize_t got = -1;
        EXPECT_TRUE(PumpUntil([&] {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                return false;
            got = ::recv(fd, &reply, sizeof reply, MSG_WAITALL);
            return true;
        }));
        if (c.answered) {
            ASSERT_EQ(got, ssize_t(sizeof reply));
            EXPECT_EQ(reply.kind, 3u);
            EXPECT_EQ(reply.id, c.frame.id);
            EXPECT_EQ(reply.status, c.status);
        } else {
            EXPECT_LE(got, 0);
        }
        ::close(fd);
    }
    EXPECT_EQ(own.calls, 0);
}
