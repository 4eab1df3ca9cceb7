/*
 * Checks where an exception goes when it escapes a slot, a click handler or a timer callback, with
 * and without an active TKivoExceptMgr. The cases share one application object, so the fixture
 * resets its handler and recorded messages around each of them. RunThrowingSlot queues a throwing
 * call and a normal one and returns how often the normal one ran, so 1 means the event loop
 * outlived the exception. Handler counters and App()->shown then tell who received it.
 */
#include "net/UKivoExceptMgr.h"
#include "tests/net/exceptmgr/support_ExceptApp.h"

#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KIVO_HAS_LSAN 1
#endif
#endif

namespace {

// Qt's widget code is built without exception support: an exception that
// unwinds through it skips its destructors, and a few bytes of the event
// stay behind. They are the platform's, not ours; keep them out of the report.
struct PlatformLeaksIgnored {
#ifdef KIVO_HAS_LSAN
    // LeakSanitizer ignores what this thread allocates between the two calls, so the object's
    // scope bounds what is left out of the report.
    PlatformLeaksIgnored() { __lsan_disable(); }
    ~PlatformLeaksIgnored() { __lsan_enable(); }
#endif
};

}  // namespace

using kivo::TApplication;
using kivo::TKivoExceptMgr;
using kivo::test::App;

namespace {

class Thrower : public QObject {
    Q_OBJECT
public:
    int after = 0;
public slots:
    void Fail() { throw std::runtime_error("주문 실패"); }
    void Later() { ++after; }
};

class ExceptMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application outlives the single test; a handler or message from an earlier one would
        // falsify the counts here.
        App()->SetOnException(nullptr);
        App()->shown.clear();
    }
    // Tests install lambdas that capture their locals by reference, so none may stay installed for
    // the next test.
    void TearDown() override { App()->SetOnException(nullptr); }

    // A throwing slot and a slot after it, both run by the event loop.
    static int RunThrowingSlot()
    {
        Thrower t;
        QMetaObject::invokeMethod(&t, "Fail", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&t, "Later", Qt::QueuedConnection);
        QEventLoop loop;
        // Started after both calls are queued: they have to be delivered before the quit, or Later
        // would not be counted.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        return t.after;
    }
};

TEST_F(ExceptMgrTest, CreatingLeavesTheApplicationAlone)
{
    int seen = 0;
    App()->SetOnException([&](QObject*, std::exception_ptr) { ++seen; });
    TKivoExceptMgr mgr;
    EXPECT_FALSE(mgr.Active());
    EXPECT_EQ(RunThrowingSlot(), 1);
    EXPECT_EQ(seen, 1);
}

TEST_F(ExceptMgrTest, WithoutTheSwitchTheErrorBoxShowsTheMessage)
{
    EXPECT_EQ(RunThrowingSlot(), 1);
    ASSERT_EQ(App()->shown.size(), 1);
    EXPECT_EQ(App()->shown.front(), QStringLiteral("주문 실패"));
}

TEST_F(ExceptMgrTest, ActiveDropsAThrowingSlotAndTheLoopGoesOn)
{
    TKivoExceptMgr mgr;
    mgr.SetActive(true);
    EXPECT_TRUE(mgr.Active());
    EXPECT_EQ(RunThrowingSlot(), 1);
    EXPECT_TRUE(App()->shown.isEmpty());
}

TEST_F(ExceptMgrTest, ActiveDropsAThrowingClickHandler)
{
    TKivoExceptMgr mgr;
    mgr.SetActive(true);
    // Declared before the button, so it is destroyed after it and also covers what the button's
    // destruction does.
    [[maybe_unused]] PlatformLeaksIgnored ignored;
    QPushButton button(QStringLiteral("매수"));
    button.resize(80, 24);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw std::runtime_error("boom");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);  // the button still works after the first failure
    EXPECT_TRUE(App()->shown.isEmpty());
}

TEST_F(ExceptMgrTest, SwitchingOffRemovesTheHostsOwnEventToo)
{
    int hostSeen = 0;
    App()->SetOnException([&](QObject*, std::exception_ptr) { ++hostSeen; });
    TKivoExceptMgr mgr;
    mgr.SetActive(true);
    // Switching off empties the handler instead of putting the host's back, so the exception below
    // adds nothing to hostSeen and ends up in the error box.
    mgr.SetActive(false);
    EXPECT_FALSE(App()->OnException());
    EXPECT_EQ(RunThrowingSlot(), 1);
    EXPECT_EQ(hostSeen, 0);
    EXPECT_EQ(App()->shown.size(), 1);
}

TEST_F(ExceptMgrTest, DestroyedSwitchLeavesNoHandlerIntoIt)
{
    {
        // The inner block frees the switch while it is active, so the throw below runs the
        // left-over handler after its creator is gone.
        auto mgr = std::make_unique<TKivoExceptMgr>();
        mgr->SetActive(true);
    }
    // The silencing stays; the handler it left owes nothing to the freed switch.
    EXPECT_TRUE(App()->OnException());
    EXPECT_EQ(RunThrowingSlot(), 1);
    EXPECT_TRUE(App()->shown.isEmpty());
}

TEST_F(ExceptMgrTest, NonStandardExceptionsAreCaughtToo)
{
    QObject target;
    // An int carries no message text, hence the fixed wording expected below.
    QTimer::singleShot(0, &target, [] { throw 42; });
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(App()->shown.size(), 1);
    EXPECT_EQ(App()->shown.front(), QStringLiteral("Unknown exception"));
}

TEST_F(ExceptMgrTest, AnotherThreadsEventShowsNoBoxAndCallsNoHandler)
{
    // Atomic because the handler, if it were called, would run on the worker thread.
    std::atomic<int> seen{0};
    App()->SetOnException([&](QObject*, std::exception_ptr) { ++seen; });
    QThread worker;
    worker.start();
    QObject target;
    target.moveToThread(&worker);
    std::atomic<bool> ran{false};
    QMetaObject::invokeMethod(&target, [&] {
        ran = true;
        throw std::runtime_error("worker");
    }, Qt::QueuedConnection);
    // Qt lets an object be moved away only from the thread it lives in, so the worker does it;
    // target can then be destroyed on the main thread.
    QMetaObject::invokeMethod(&target, [&] { target.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);  // runs after the throwing call
    worker.quit();
    ASSERT_TRUE(worker.wait(30000));
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(App()->shown.isEmpty());
}

}  // namespace

#include "test_ExceptMgr.moc"
