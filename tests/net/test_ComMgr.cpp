// The communication manager and the transaction manager on the request road,
// with the complete test library in place of the client library.

#include "net/UKivoComMgr.h"
#include "net/UKivoTRMgr.h"
#include "platform/vcl/AppMessage.h"
#include "platform/win32/CodePage.h"
#include "tests/net/support_ComRoad.h"
#include "tests/platform/win32/support_MsgPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

// Counts message 3025 at a form.
class AppMessageSpy : public QObject {
public:
    explicit AppMessageSpy(QObject* target) { target->installEventFilter(this); }
    QList<std::pair<qintptr, QString>> seen;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == TAppMessageEvent::EventType()) {
            auto* m = static_cast<TAppMessageEvent*>(e);
            if (m->Msg == TRRecvMessage)
                seen.append({m->WParam, *reinterpret_cast<const QString*>(m->LParam)});
        }
        return false;
    }
};

struct RpEvent {
    int server, serial, len, cu1, cu2;
    QString trid;
};

QByteArray PriceReply(const char* name, int price)
{
    return QByteArray(name).leftJustified(10, ' ') + Le32(price);
}

}  // namespace

class ComMgrTest : public ComRoadTest {};

TEST_F(ComMgrTest, RequestGoesOutAndItsReplyFillsTheItem)
{
    MakeHost();
    AppMessageSpy spy(form.get());
    TTRItem* item = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"), {QStringLiteral("005930"), QStringLiteral("7")}, 3));
    const HWND h = comMgr->Handle();
    const auto rq = fake.calls("Rq");
    ASSERT_EQ(rq.size(), 1);
    // The client value is the request's own number in the manager (the first: 1), not the host's tag.
    EXPECT_EQ(rq[0], "Rq " + QByteArray::number(h) + " 301 TRN10001||10|1");
    EXPECT_EQ(fake.lastData("Rq"), "005930" + Le32(7));
    EXPECT_EQ(comMgr->RqCount(), 1);
    EXPECT_TRUE(comMgr->TimerActive());

    ASSERT_TRUE(fake.reply(h, 1, 301, "TRN10001", "", 0, ToAnsi(u"  조회 완료  ").constData(),
                           PriceReply("SAMSUNG", 70000)));
    ASSERT_TRUE(PumpUntil([&] { return !recv.isEmpty(); }));
    EXPECT_EQ(recv[0].item, item);
    EXPECT_EQ(recv[0].trid, "TRN10001");
    EXPECT_EQ(recv[0].svcType, 4);
    EXPECT_EQ(recv[0].state, 0);
    EXPECT_EQ(recv[0].msg, QStringLiteral("조회 완료"));
    EXPECT_EQ(item->OutFieldByName(QStringLiteral("NAME"))->AsString().trimmed(), "SAMSUNG");
    EXPECT_EQ(item->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 70000);
    EXPECT_FALSE(item->IsNext());
    EXPECT_EQ(comMgr->RqCount(), 0);
    ASSERT_EQ(spy.seen.size(), 1);
    EXPECT_EQ(spy.seen[0].first, 0);
    EXPECT_EQ(spy.seen[0].second, QStringLiteral("조회 완료"));

    // A second reply for the same serial finds no request any more.
    fake.reply(h, 1, 301, "TRN10001", "", 0, "", PriceReply("OTHER", 1));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(recv.size(), 1);
}

TEST_F(ComMgrTest, ContinuationKeyAndUtf8Messages)
{
    MakeHost();
    comMgr->RecvMsgUTF = true;
    TTRItem* item = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(trMgr->RqPacket(0));
    const HWND h = comMgr->Handle();
    fake.reply(h, 1, 301, "TRN10001", "  NEXT0001", 0, "다음 있음 ", PriceReply("A", 1));
    ASSERT_TRUE(PumpUntil([&] { return recv.size() == 1; }));
    EXPECT_TRUE(item->IsNext());
    EXPECT_EQ(item->Subject(), QStringLiteral("NEXT0001").leftJustified(32, ' '));
    EXPECT_EQ(item->RecvMsg, QStringLiteral("다음 있음 "));  // UTF-8 texts stay as they came

    // The next page goes out with the key and ends the chain.
    ASSERT_TRUE(trMgr->RqPacket(item));
    EXPECT_TRUE(fake.calls("Rq").last().contains("|NEXT0001" + QByteArray(24, ' ') + "|"));
    fake.reply(h, 2, 301, "TRN10001", "", 0, "", PriceReply("B", 2));
    ASSERT_TRUE(PumpUntil([&] { return recv.size() == 2; }));
    EXPECT_FALSE(item->IsNext());
    EXPECT_EQ(item->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 2);
}

TEST_F(ComMgrTest, FailedAndForeignRepliesReachTheItemAsState)
{
    MakeHost();
    TTRItem* first = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    TTRItem* second = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    TTRItem* third = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_TRUE(first && second && third);
    ASSERT_TRUE(trMgr->RqPacket(0));
    ASSERT_TRUE(trMgr->RqPacket(1));
    ASSERT_TRUE(trMgr->RqPacket(2));
    const HWND h = comMgr->Handle();

    // The reply memory holds serial 2's reply when serial 1 is read.
    fake.reply(h, 2, 301, "TRN10001", "", 0, "", PriceReply("TWO", 2));
    ASSERT_TRUE(PostMessage(h, WM_RP_DATA, 1, 14));
    // Too large to fetch.
    ASSERT_TRUE(PostMessage(h, WM_RP_DATA, 3, ComMaxRecvSize + 1));
    ASSERT_TRUE(PumpUntil([&] { return recv.size() == 3; }));
    EXPECT_EQ(recv[0].item, second);
    EXPECT_EQ(recv[0].state, 0);
    EXPECT_EQ(second->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 2);
    EXPECT_EQ(recv[1].item, first);
    EXPECT_EQ(recv[1].state, -1);
    EXPECT_EQ(recv[1].msg, ComRecvErrorMsg());
    EXPECT_EQ(first->OutFieldByName(QStringLiteral("PRICE"))->AsString(), QString());
    EXPECT_EQ(recv[2].item, third);
    EXPECT_EQ(recv[2].state, -1);
    EXPECT_EQ(recv[2].msg, ComTooLargeMsg());
    EXPECT_EQ(fake.calls("GetRp").size(), 2);  // the oversized one was not fetched
    EXPECT_EQ(comMgr->RqCount(), 0);
}

TEST_F(ComMgrTest, RawRepliesMatchBySerialAndFitTheCallersBuffer)
{
    auto mgr = NewComMgr();
    QList<RpEvent> events;
    mgr->OnRecvRpData = [&](int server, int serial, int len, int cu1, int cu2, const QString& trid) {
        events.append({server, serial, len, cu1, cu2, trid});
    };
    ASSERT_TRUE(mgr->SendRq(0x10000 + 201, 3, 11, 12, QStringLiteral("TRN99801"), QStringLiteral("K"), "abc"));
    ASSERT_TRUE(mgr->SendRq(201, 0, 21, 22, QStringLiteral("TRN99801"), QString(), nullptr));
    EXPECT_EQ(fake.calls("Rq")[0], "Rq " + QByteArray::number(mgr->Handle()) + " 201 TRN99801|K|3|1");
    EXPECT_TRUE(fake.calls("Rq")[1].endsWith("|0|2"));
    const HWND h = mgr->Handle();

    fake.reply(h, 2, 201, "TRN99801", "KEY2", 0, "second", "22222222");
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }));
    fake.reply(h, 1, 201, "TRN99801", "", 5, "first", "1111");
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0].serial, 2);
    EXPECT_EQ(events[0].len, 8);
    EXPECT_EQ(events[0].cu1, 21);
    EXPECT_EQ(events[0].cu2, 22);
    EXPECT_EQ(events[0].server, 201);
    EXPECT_EQ(events[1].serial, 1);
    EXPECT_EQ(events[1].cu1, 11);

    QString key, msg;
    int state = 99;
    char small[4] = {'x', 'x', 'x', 'x'};
    // A buffer too small gets nothing; the reply is gone all the same.
    EXPECT_FALSE(mgr->GetRP(2, small, sizeof small, key, state, msg));
    EXPECT_EQ(QByteArray(small, 4), "xxxx");
    EXPECT_EQ(key, "KEY2");
    EXPECT_EQ(state, 0);
    EXPECT_EQ(msg, "second");
    EXPECT_FALSE(mgr->GetRP(2, small, sizeof small, key, state, msg));

    char buf[4];
    EXPECT_TRUE(mgr->GetRP(1, buf, sizeof buf, key, state, msg));
    EXPECT_EQ(QByteArray(buf, 4), "1111");
    EXPECT_EQ(state, 5);
    EXPECT_EQ(msg, "first");
    EXPECT_FALSE(mgr->GetRP(1, buf, sizeof buf, key, state, msg));
    EXPECT_EQ(mgr->RqCount(), 0);
}

TEST_F(ComMgrTest, AReplyThatComesBeforeItsSerialIsNotLost)
{
    MakeHost();
    fake.setAnswer("RqEcho", 1);
    TTRItem* item = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"), {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("9")}, 0));
    ASSERT_TRUE(PumpUntil([&] { return !recv.isEmpty(); }));
    EXPECT_EQ(recv[0].state, 0);
    EXPECT_TRUE(item->OutFieldByName(QStringLiteral("NAME"))->AsString().startsWith(QStringLiteral("ABCDEF")));
    EXPECT_EQ(comMgr->RqCount(), 0);
}

// Each reply comes while its request is still being handed over and waits for
// its serial; the next request's reply then takes the window's reply memory.
// Every request still reads its own.
TEST_F(ComMgrTest, RepliesThatComeBeforeTheirSerialsAreReadBeforeTheNextOneIsWritten)
{
    MakeHost();
    fake.setAnswer("RqEcho", 1);
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
    const QStringList sent{QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD")};
    QStringList names;
    trMgr->OnRecvData = [&](QObject*, TTRItem* it, const QString&, int, int, int state, const QString&) {
        names.append(state == 0 ? it->OutFieldByName(QStringLiteral("NAME"))->AsString().trimmed()
                                : QStringLiteral("failed"));
    };
    for (const QString& name : sent)
        ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"), {name, QStringLiteral("9")}, 0));
    ASSERT_TRUE(PumpUntil([&] { return names.size() == sent.size(); }));
    EXPECT_EQ(names.join(u',').toStdString(), sent.join(u',').toStdString());

    // Raw requests the same.
    auto mgr = NewComMgr();
    QList<QByteArray> data;
    mgr->OnRecvRpData = [&](int, int serial, int len, int, int, const QString&) {
        QByteArray buf(len, '\0');
        QString key, msg;
        int state = 0;
        data.append(mgr->GetRP(serial, buf.data(), buf.size(), key, state, msg) && state == 0 ? buf : "failed");
    };
    const QList<QByteArray> raw{"a1", "b2", "c3"};
    for (const QByteArray& bytes : raw)
        ASSERT_TRUE(mgr->SendRq(201, int(bytes.size()), 0, 0, QStringLiteral("TRN99801"), QString(), bytes.data()));
    ASSERT_TRUE(PumpUntil([&] { return data.size() == raw.size(); }));
    EXPECT_EQ(data.join(',').toStdString(), raw.join(',').toStdString());
    EXPECT_EQ(comMgr->RqCount() + mgr->RqCount(), 0);
}

// A new communication process hands out the serials of the old one again. A
// reply read while its request was sent stays with that request: the earlier one
// gets its own (it was answered) and the later one its own, never the other's.
TEST_F(ComMgrTest, RepliesReadBeforeTheirSerialsStayWithTheirRequestsWhenTheSerialIsGivenAgain)
{
    MakeHost();
    fake.setAnswer("RqEcho", 1);
    fake.setAnswer("Rq", 5);  // every request gets serial 5
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
    QStringList names;
    trMgr->OnRecvData = [&](QObject*, TTRItem* it, const QString&, int, int, int state, const QString&) {
        names.append(state == 0 ? it->OutFieldByName(QStringLiteral("NAME"))->AsString().trimmed()
                                : QStringLiteral("failed"));
    };
    // One loop, as a host's: no event is handled between the sends.
    for (const char* name : {"FIRST", "SECOND", "THIRD"})
        ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"), {QString::fromLatin1(name), QStringLiteral("9")}, 0));
    ASSERT_TRUE(PumpUntil([&] { return names.size() == 3; }));
    EXPECT_EQ(names.join(u',').toStdString(), "FIRST,SECOND,THIRD");
    EXPECT_EQ(comMgr->RqCount(), 0);
}

// A reply of the window's earlier request is handled while its next one is sent,
// and the handler stops every request, deletes its form outright, or waits in a
// message box while the request timer runs past MaxDelayTime. Nothing is written
// to the request being sent once it has gone, and each request ends once.
TEST_F(ComMgrTest, AHandlerRunDuringASendMayStopDeleteOrWaitAndEachRequestEndsOnce)
{
    enum class Act { Stop, Delete, Ticks };
    for (const Act act : {Act::Stop, Act::Delete, Act::Ticks}) {
        SCOPED_TRACE(int(act));
        fake.reset();
        recv.clear();
        MakeHost();
        fake.setAnswer("RqEchoLate", 1);
        comMgr->SetMaxDelayTime(2);
        ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
        QStringList ends;
        bool acted = false;
        trMgr->OnRecvData = [&](QObject*, TTRItem* it, const QString&, int, int, int state, const QString& msg) {
            ends.append(state == 0 ? it->OutFieldByName(QStringLiteral("NAME"))->AsString().trimmed() : msg);
            if (acted)
                return;
            acted = true;
            if (act == Act::Stop) {
                comMgr->RqStopProc();
            } else if (act == Act::Delete) {
                comMgr = nullptr;
                trMgr = nullptr;
                form.reset();
            } else {
                for (int i = 0; i < 3; ++i)
                    comMgr->RqTimerTick();  // a message box open for three seconds
            }
        };
        ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"), {QStringLiteral("FIRST"), QStringLiteral("9")}, 0));
        const bool second =
            trMgr->RqPacket(QStringLiteral("TRN10001"), {QStringLiteral("SECOND"), QStringLiteral("9")}, 0);
        ASSERT_TRUE(acted);
        switch (act) {
        case Act::Stop:
            // Sent, then stopped with the rest: no event, and its late reply finds nobody.
            EXPECT_TRUE(second);
            EXPECT_EQ(comMgr->RqCount(), 0);
            fake.reply(comMgr->Handle(), 2, 301, "TRN10001", "", 0, "", PriceReply("SECOND", 2));
            PumpUntil([] { return false; }, 200);
            EXPECT_EQ(ends.join(u',').toStdString(), "FIRST");
            break;
        case Act::Delete:
            EXPECT_FALSE(second);  // its manager has gone: nothing will come
            EXPECT_EQ(ends.join(u',').toStdString(), "FIRST");
            break;
        case Act::Ticks:
            // Not timed out in its own handler, nor freed under its send; its time
            // ran out meanwhile, so it ends at the next tick.
            EXPECT_TRUE(second);
            EXPECT_EQ(ends.join(u',').toStdString(), "FIRST");
            ASSERT_EQ(comMgr->RqCount(), 1);
            comMgr->RqTimerTick();
            EXPECT_EQ(ends.join(u',').toStdString(), "FIRST," + ComTimeOutMsg().toStdString());
            EXPECT_EQ(comMgr->RqCount(), 0);
            break;
        }
        form.reset();
    }
}

// A reply too large to read that comes while its request is sent: the request
// hears of it once, with nothing to fetch, and leaves no packet behind.
TEST_F(ComMgrTest, ATooLargeReplyBeforeItsSerialEndsItsRawRequestOnce)
{
    auto mgr = NewComMgr();
    fake.setAnswer("RqEcho", 1);
    QList<bool> fetched;
    mgr->OnRecvRpData = [&](int, int serial, int len, int, int, const QString&) {
        QByteArray buf(len, '\0');
        QString key, msg;
        int state = 0;
        fetched.append(mgr->GetRP(serial, buf.data(), buf.size(), key, state, msg));
    };
    const QByteArray big(ComMaxRecvSize + 1, 'x');
    ASSERT_TRUE(mgr->SendRq(201, int(big.size()), 0, 0, QStringLiteral("TRN99801"), QString(), big.constData()));
    ASSERT_TRUE(PumpUntil([&] { return !fetched.isEmpty(); }));
    EXPECT_EQ(fetched, QList<bool>{false});
    EXPECT_EQ(mgr->RqCount(), 0);
}

// A reply handled while subscriptions are cancelled, whose handler deletes the
// form outright: the cancel loop touches neither the manager nor its copies again.
TEST_F(ComMgrTest, AHandlerThatDeletesItsFormWhileSubscriptionsAreCancelledEndsTheLoop)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        fake.reset();
        MakeHost();
        ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
        ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
        for (const char* code : {"005930", "000660"})
            ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QString::fromLatin1(code)));
        fake.setAnswer("RqEchoLate", 1);
        int replies = 0;
        trMgr->OnRecvData = [&](QObject*, TTRItem*, const QString&, int svc, int, int, const QString&) {
            if (svc != 4 || replies++ > 0)
                return;
            comMgr = nullptr;
            trMgr = nullptr;
            form.reset();
        };
        ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"), {QStringLiteral("FIRST"), QStringLiteral("9")}, 0));
        TKivoTRMgr* tr = trMgr;
        if (all)
            tr->SbcAll();
        else
            tr->SbcPacket(QStringLiteral("TRN20001"), QString());
        EXPECT_EQ(replies, 1);
        EXPECT_EQ(form, nullptr);
        EXPECT_EQ(fake.calls("Sbc").size(), 1);  // the loop ended with the form
    }
}

// A raw request's handler that leaves the reply unfetched while a message box
// runs the timer: it hears of its reply once, never a time-out after it; also
// of a reply that could not be read.
TEST_F(ComMgrTest, ARawReplyIsToldOnceEvenWhenItsHandlerOutlastsMaxDelayTime)
{
    for (const long total : {2L, long(ComMaxRecvSize) + 1}) {
        SCOPED_TRACE(total);
        fake.reset();
        auto mgr = NewComMgr();
        mgr->SetMaxDelayTime(2);
        QList<int> lengths;
        mgr->OnRecvRpData = [&](int, int, int len, int, int, const QString&) {
            lengths.append(len);
            for (int i = 0; i < 3; ++i)
                mgr->RqTimerTick();
        };
        ASSERT_TRUE(mgr->SendRq(201, 2, 0, 0, QStringLiteral("TRN99801"), QString(), "ab"));
        fake.reply(mgr->Handle(), 1, 201, "TRN99801", "", 0, "", "xy", 0, total);
        ASSERT_TRUE(PumpUntil([&] { return !lengths.isEmpty(); }));
        for (int i = 0; i < 3; ++i)
            mgr->RqTimerTick();
        EXPECT_EQ(lengths.size(), 1);
        EXPECT_EQ(mgr->RqCount(), 0);
    }
}

TEST_F(ComMgrTest, RefusedSendsLeaveNoPacket)
{
    auto mgr = NewComMgr();
    fake.setAnswer("Rq", -1);
    EXPECT_FALSE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "a"));
    fake.setAnswer("Rq", 0);
    EXPECT_FALSE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "a"));
    EXPECT_EQ(mgr->RqCount(), 0);
    EXPECT_FALSE(mgr->TimerActive());

    TKivoComMgr unbound;
    unbound.HXClient->SetLibraryName(QString::fromLatin1(kHxFakeAbsent));
    unbound.Initialize();
    EXPECT_TRUE(unbound.Initialized);
    EXPECT_FALSE(unbound.SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "a"));
    EXPECT_FALSE(unbound.Start());
    EXPECT_FALSE(unbound.ServerStart());
    EXPECT_EQ(unbound.RqCount(), 0);
}

TEST_F(ComMgrTest, TimedOutItemRequestReachesItsCaller)
{
    MakeHost();
    AppMessageSpy spy(form.get());
    comMgr->SetMaxDelayTime(3);
    TTRItem* item = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_TRUE(trMgr->RqPacket(0));
    comMgr->RqTimerTick();
    comMgr->RqTimerTick();
    EXPECT_TRUE(recv.isEmpty());
    EXPECT_TRUE(comMgr->TimerActive());
    comMgr->RqTimerTick();
    ASSERT_EQ(recv.size(), 1);
    EXPECT_EQ(recv[0].item, item);
    EXPECT_EQ(recv[0].state, -1);
    EXPECT_EQ(recv[0].svcType, 4);
    EXPECT_EQ(recv[0].msg, ComTimeOutMsg());
    EXPECT_EQ(comMgr->RqCount(), 0);
    EXPECT_FALSE(comMgr->TimerActive());
    ASSERT_EQ(spy.seen.size(), 1);
    EXPECT_EQ(spy.seen[0].first, -1);

    // The late reply is ignored.
    fake.reply(comMgr->Handle(), 1, 301, "TRN10001", "", 0, "", PriceReply("LATE", 1));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(recv.size(), 1);
}

TEST_F(ComMgrTest, TimedOutRawRequestWithAndWithoutHandler)
{
    auto mgr = NewComMgr();
    mgr->SetMaxDelayTime(2);
    ASSERT_TRUE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "a"));
    mgr->RqTimerTick();
    mgr->RqTimerTick();
    // No handler: it waits one tick for GetRP, which then tells of the time-out.
    ASSERT_EQ(mgr->RqCount(), 1);
    mgr->RqTimerTick();
    EXPECT_EQ(mgr->RqCount(), 0);

    ASSERT_TRUE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "a"));
    mgr->RqTimerTick();
    mgr->RqTimerTick();
    QString key, msg;
    int state = 0;
    char buf[1];
    EXPECT_FALSE(mgr->GetRP(2, buf, 1, key, state, msg));
    EXPECT_EQ(state, -1);
    EXPECT_EQ(msg, ComTimeOutMsg());

    // With a handler: told at once, and gone in the same tick.
    QList<RpEvent> events;
    mgr->OnRecvRpData = [&](int server, int serial, int len, int cu1, int cu2, const QString& trid) {
        events.append({server, serial, len, cu1, cu2, trid});
        QString k, m;
        int s = 0;
        char b[1];
        EXPECT_FALSE(mgr->GetRP(serial, b, 1, k, s, m));
        EXPECT_EQ(s, -1);
        EXPECT_EQ(m, ComTimeOutMsg());
    };
    ASSERT_TRUE(mgr->SendRq(1, 1, 7, 8, QStringLiteral("T"), QString(), "a"));
    mgr->RqTimerTick();
    EXPECT_TRUE(events.isEmpty());
    mgr->RqTimerTick();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].serial, 3);
    EXPECT_EQ(events[0].len, 0);
    EXPECT_EQ(events[0].cu1, 7);
    EXPECT_EQ(mgr->RqCount(), 0);
}

TEST_F(ComMgrTest, AFailingHandlerDoesNotStopTheAgeingOfOthers)
{
    auto mgr = NewComMgr();
    mgr->SetMaxDelayTime(1);
    QList<int> told;
    mgr->OnRecvRpData = [&](int, int serial, int, int, int, const QString&) {
        told.append(serial);
        if (serial != 2)
            throw std::runtime_error("handler failed");
    };
    ASSERT_TRUE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "a"));
    ASSERT_TRUE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "b"));
    mgr->RqTimerTick();
    EXPECT_EQ(told, QList<int>({1, 2}));
    EXPECT_EQ(mgr->RqCount(), 1);
    EXPECT_TRUE(mgr->TimerActive());
    mgr->RqTimerTick();
    EXPECT_EQ(mgr->RqCount(), 0);

    // A reply whose handler throws: its request still ages out.
    ASSERT_TRUE(mgr->SendRq(1, 1, 0, 0, QStringLiteral("T"), QString(), "c"));
    const int serial = fake.calls("Rq").size();
    told.clear();
    fake.reply(mgr->Handle(), serial, 1, "T", "", 0, "", "c");
    ASSERT_TRUE(PumpUntil([&] { return !told.isEmpty(); }));
    mgr->RqTimerTick();
    EXPECT_EQ(mgr->RqCount(), 0);
}

TEST_F(ComMgrTest, TheTimerTimesOutOnItsOwn)
{
    MakeHost();
    comMgr->SetMaxDelayTime(1);
    trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_TRUE(trMgr->RqPacket(0));
    ASSERT_TRUE(PumpUntil([&] { return !recv.isEmpty(); }, 20000));
    EXPECT_EQ(recv[0].state, -1);
    EXPECT_EQ(recv[0].msg, ComTimeOutMsg());
}

// A serial given again belongs to a new communication process: the earlier
// request with it fails at once and never takes the new request's reply.
TEST_F(ComMgrTest, ASerialGivenAgainFailsTheEarlierRequest)
{
    MakeHost();
    TTRItem* first = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    TTRItem* second = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_TRUE(first && second);
    fake.setAnswer("Rq", 1);
    ASSERT_TRUE(trMgr->RqPacket(0));
    ASSERT_TRUE(trMgr->RqPacket(1));
    ASSERT_TRUE(PumpUntil([&] { return recv.size() == 1; }));
    EXPECT_EQ(recv[0].item, first);
    EXPECT_EQ(recv[0].state, -1);
    EXPECT_EQ(recv[0].msg, ComRecvErrorMsg());
    EXPECT_EQ(comMgr->RqCount(), 1);

    fake.reply(comMgr->Handle(), 1, 301, "TRN10001", "", 0, "", PriceReply("SECOND", 2));
    ASSERT_TRUE(PumpUntil([&] { return recv.size() == 2; }));
    EXPECT_EQ(recv[1].item, second);
    EXPECT_EQ(recv[1].state, 0);
    EXPECT_EQ(second->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 2);
    EXPECT_EQ(comMgr->RqCount(), 0);
}

// After a restart of the communication process, a raw request may be given the
// serial of one whose reply waits unread: in a message box its handler opened, or
// for a GetRP later. Each reads its own reply, once.
TEST_F(ComMgrTest, RawRequestsGivenOneSerialAcrossARestartEachReadTheirOwnReply)
{
    enum class Way { BoxInTheHandler, FirstLater, BothLater };
    const struct {
        Way way;
        QStringList read;  // <first client value>:<data read>, in the order read
    } cases[] = {
        {Way::BoxInTheHandler, {"2:BBBBBB", "1:AAAAAA"}},
        {Way::FirstLater, {"2:BBBBBB", "1:AAAAAA"}},
        {Way::BothLater, {"1:AAAAAA", "2:BBBBBB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.way));
        fake.reset();
        auto mgr = NewComMgr();
        const HWND h = mgr->Handle();
        QStringList read;
        std::map<int, int> told;
        std::vector<std::pair<int, int>> later;  // serial, first client value
        auto fetch = [&](int serial, int cu1) {
            QByteArray buf(8, '\0');
            QString key, msg;
            int state = 0;
            const bool ok = mgr->GetRP(serial, buf.data(), buf.size(), key, state, msg);
            read.append(QString::number(cu1) + u':' + (ok ? QString::fromLatin1(buf.constData()) : msg));
        };
        // The new process gives the next request the held one's serial; its reply comes.
        auto sendAgain = [&] {
            ASSERT_TRUE(mgr->SendRq(301, 6, 2, 0, QStringLiteral("TRQ00009"), QString(), "BBBBBB"));
            fake.reply(h, 6, 301, "TRQ00009", "", 0, "", "BBBBBB");
            ASSERT_TRUE(PumpUntil([&] { return told[2] == 1; }));
        };
        mgr->OnRecvRpData = [&](int, int serial, int, int cu1, int, const QString&) {
            ++told[cu1];
            if (cu1 == 1 && c.way == Way::BoxInTheHandler) {
                sendAgain();
                fetch(serial, cu1);
            } else if (cu1 == 1 || c.way == Way::BothLater) {
                later.emplace_back(serial, cu1);
            } else {
                fetch(serial, cu1);
            }
        };
        fake.setAnswer("Rq", 6);
        ASSERT_TRUE(mgr->SendRq(301, 6, 1, 0, QStringLiteral("TRQ00009"), QString(), "AAAAAA"));
        fake.reply(h, 6, 301, "TRQ00009", "", 0, "", "AAAAAA");
        ASSERT_TRUE(PumpUntil([&] { return told[1] == 1; }));
        if (c.way != Way::BoxInTheHandler)
            sendAgain();
        for (const auto& [serial, cu1] : later)
            fetch(serial, cu1);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(told, (std::map<int, int>{{1, 1}, {2, 1}}));
        EXPECT_EQ(mgr->RqCount(), 0);
    }
}

// A raw request of a process that has ended, its serial given again: its handler
// hears once that it failed, and GetRP there reads that failure; a GetRP of the
// serial elsewhere does not take the new request, which still waits for its reply.
TEST_F(ComMgrTest, ARawRequestLostWithItsProcessIsToldOnceAndTakesNoOtherRequest)
{
    auto mgr = NewComMgr();
    const HWND h = mgr->Handle();
    std::map<int, QStringList> ends;
    mgr->OnRecvRpData = [&](int, int serial, int len, int cu1, int, const QString&) {
        QByteArray buf(8, '\0');
        QString key, msg;
        int state = 0;
        const bool ok = mgr->GetRP(serial, buf.data(), buf.size(), key, state, msg);
        ends[cu1].append(QString::number(len) + u'|' + (ok ? QString::fromLatin1(buf.constData()) : msg) + u'|' +
                         QString::number(state));
    };
    fake.setAnswer("Rq", 4);
    ASSERT_TRUE(mgr->SendRq(301, 6, 1, 0, QStringLiteral("TRQ00009"), QString(), "AAAAAA"));
    ASSERT_TRUE(mgr->SendRq(301, 6, 2, 0, QStringLiteral("TRQ00009"), QString(), "BBBBBB"));
    ASSERT_TRUE(PumpUntil([&] { return !ends[1].isEmpty(); }));
    EXPECT_EQ(ends[1], QStringList({"0|" + ComRecvErrorMsg() + "|-1"}));

    QString key, msg;
    int state = 0;
    char buf[8];
    EXPECT_FALSE(mgr->GetRP(4, buf, sizeof buf, key, state, msg));
    EXPECT_EQ(mgr->RqCount(), 1);
    fake.reply(h, 4, 301, "TRQ00009", "", 0, "", "BBBBBB");
    ASSERT_TRUE(PumpUntil([&] { return !ends[2].isEmpty(); }));
    EXPECT_EQ(ends[2], QStringList({"6|BBBBBB|0"}));
    mgr->RqTimerTick();
    EXPECT_EQ(ends[1].size(), 1);
    EXPECT_EQ(mgr->RqCount(), 0);
}

// A subscription made with a process that has ended gets no more pushes: the
// library says so (a push of length 0), or a new process gives its id to another
// subscription. The screen hears it once; the new subscription gets its pushes,
// and the ended one may be made again.
TEST_F(ComMgrTest, ASubscriptionOfAnEndedProcessIsToldOnceAndTakesNoneOfANewOnesPushes)
{
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told by the library" : "its id given again");
        fake.reset();
        recv.clear();
        MakeHost();
        QList<RpEvent> pushes;
        comMgr->OnRecvPbData = [&](int server, int serial, int len, int cu1, int cu2, const QString& trid) {
            pushes.append({server, serial, len, cu1, cu2, trid});
        };
        ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
        const HWND h = comMgr->Handle();
        fake.setNextSbId(2);
        ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
        TTRItem* old = trMgr->SbUseList()->Items(0);
        ASSERT_TRUE(fake.push(h, 2, 1, 301, "TRN20001", "005930", "005930" + Le32(71000)));
        ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 1; }));

        if (told) {
            ASSERT_TRUE(PostMessage(h, 3032, WPARAM(2), 0));
            ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 2; }));
            EXPECT_EQ(comMgr->SbCount(), 0);
        }
        fake.setNextSbId(2);
        ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("000660")));
        ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 2; }));
        EXPECT_EQ(pushes[1].serial, 2);
        EXPECT_EQ(pushes[1].len, 0);
        ASSERT_EQ(recv.size(), 2);
        EXPECT_EQ(recv[1].item, old);
        EXPECT_EQ(recv[1].svcType, 5);
        EXPECT_EQ(recv[1].state, -1);
        EXPECT_EQ(recv[1].msg, ComRecvErrorMsg());
        EXPECT_EQ(comMgr->SbCount(), 1);

        ASSERT_TRUE(fake.push(h, 2, 2, 301, "TRN20001", "000660", "000660" + Le32(150000)));
        ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 3; }));
        EXPECT_EQ(pushes[2].len, 10);
        ASSERT_EQ(recv.size(), 3);
        EXPECT_EQ(recv[2].state, 0);
        EXPECT_EQ(recv[2].item->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 150000);
        EXPECT_EQ(comMgr->LostPushes(), 0);

        // Made again, with an id of its own.
        fake.setNextSbId(3);
        ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
        EXPECT_FALSE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
        ASSERT_TRUE(fake.push(h, 3, 3, 301, "TRN20001", "005930", "005930" + Le32(72000)));
        ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 4; }));
        EXPECT_EQ(recv.back().state, 0);
        EXPECT_EQ(comMgr->SbCount(), 2);
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(pushes.size(), 4);
        trMgr->SbcAll();
        form.reset();
    }
}

// A screen hears that its subscription ended in its receive handler and acts
// right there: makes it again, cancels every subscription, deletes its form or
// its transaction manager, or opens a message box in which a push of another
// subscription arrives. Nothing is used after it was freed; a subscription
// made again there, or pushed during the box, gets its pushes.
TEST_F(ComMgrTest, AScreenMayActInsideTheNoticeThatItsSubscriptionEnded)
{
    for (const char* act : {"again", "sbcall", "form", "trmgr", "box"}) {
        SCOPED_TRACE(act);
        const std::string how = act;
        fake.reset();
        recv.clear();
        MakeHost();
        QList<RpEvent> pushes;
        comMgr->OnRecvPbData = [&](int server, int serial, int len, int cu1, int cu2, const QString& trid) {
            pushes.append({server, serial, len, cu1, cu2, trid});
        };
        ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
        const HWND h = comMgr->Handle();
        // The handler is set first: a subscription takes the one in place when it is made.
        int ended = 0;
        bool madeAgain = false;
        trMgr->OnRecvData = [&](QObject*, TTRItem* item, const QString& trid, int svc, int, int state,
                                const QString& msg) {
            recv.append({item, trid, svc, state, msg});
            if (svc != 5 || state != -1 || ended++ > 0)
                return;
            if (how == "again") {
                fake.setNextSbId(3);
                madeAgain = trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930"));
            } else if (how == "sbcall") {
                trMgr->SbcAll();
            } else if (how == "form") {
                form.reset();
            } else if (how == "trmgr") {
                delete trMgr;
                trMgr = nullptr;
            } else {
                EXPECT_TRUE(fake.push(h, 4, 1, 301, "TRN20001", "000660", "000660" + Le32(150000)));
                EXPECT_TRUE(PumpUntil([&] { return recv.size() == 2; }));
            }
        };
        fake.setNextSbId(2);
        ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
        fake.setNextSbId(4);
        ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("000660")));
        ASSERT_TRUE(PostMessage(h, 3032, WPARAM(2), 0));
        ASSERT_TRUE(PumpUntil([&] { return ended == 1; }));
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(ended, 1);
        if (how == "form" || how == "trmgr") {
            // Nothing of the manager is left to speak of.
            form.reset();
            continue;
        }
        if (how == "again") {
            EXPECT_TRUE(madeAgain);
            ASSERT_TRUE(fake.push(h, 3, 1, 301, "TRN20001", "005930", "005930" + Le32(72000)));
            ASSERT_TRUE(PumpUntil([&] { return recv.size() == 2; }));
            EXPECT_EQ(recv.back().state, 0);
            EXPECT_EQ(recv.back().item->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 72000);
        }
        if (how == "box") {
            ASSERT_EQ(recv.size(), 2u);
            EXPECT_EQ(recv[0].state, -1);
            EXPECT_EQ(recv[1].state, 0);  // the push that came during the box
            EXPECT_EQ(recv[1].item->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 150000);
        }
        EXPECT_EQ(comMgr->LostPushes(), 0);
        trMgr->SbcAll();
        form.reset();
    }
}

TEST_F(ComMgrTest, SubscriptionPushesAndCancel)
{
    MakeHost();
    QList<RpEvent> pushes;
    comMgr->OnRecvPbData = [&](int server, int serial, int len, int cu1, int cu2, const QString& trid) {
        pushes.append({server, serial, len, cu1, cu2, trid});
    };
    ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
    // Ids travel in 16 bits: one beyond 65,535 still meets its pushes.
    fake.setNextSbId(65536 + 7);
    ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
    EXPECT_FALSE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
    const HWND h = comMgr->Handle();
    const auto sb = fake.calls("Sb");
    ASSERT_EQ(sb.size(), 1);
    EXPECT_EQ(sb[0], "Sb " + QByteArray::number(h) + " 301 TRN20001|005930" + QByteArray(26, ' ') + "|0|0");
    ASSERT_EQ(trMgr->SbUseList()->Count(), 1);
    TTRItem* copy = trMgr->SbUseList()->Items(0);
    EXPECT_EQ(copy->OldGroupSb, QStringList({QStringLiteral("005930").leftJustified(32, ' ')}));

    ASSERT_TRUE(fake.push(h, 7, 70000, 301, "TRN20001", "005930", "005930" + Le32(71000), 4));
    ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 1; }));
    ASSERT_EQ(recv.size(), 1);
    EXPECT_EQ(recv[0].item, copy);
    EXPECT_EQ(recv[0].svcType, 5);
    EXPECT_EQ(copy->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 71000);
    EXPECT_EQ(copy->ClientUse, 4);
    EXPECT_EQ(copy->Serial, 7);
    EXPECT_EQ(pushes[0].serial, 7);
    EXPECT_EQ(pushes[0].server, 301);
    EXPECT_EQ(pushes[0].len, 10);
    EXPECT_EQ(pushes[0].trid, "TRN20001");
    EXPECT_EQ(fake.calls("GetPb")[0], "GetPb " + QByteArray::number(h) + " " + QByteArray::number(70000 & 0xFFFF) + " 10");

    // Longer than a push slot: refused without fetching, and told as lost.
    fake.push(h, 7, 5, 301, "TRN20001", "005930", QByteArray(10, '0'), 0, ComPbSlotSize + 1);
    // Unknown id: nothing.
    fake.push(h, 8, 6, 301, "TRN20001", "005930", QByteArray(10, '0'));
    PumpUntil([] { return false; }, 200);
    ASSERT_EQ(pushes.size(), 2);
    EXPECT_EQ(pushes[1].len, 0);
    EXPECT_EQ(fake.calls("GetPb").size(), 1);
    pushes.removeLast();

    // Cancel every subscription of the transaction.
    EXPECT_TRUE(trMgr->SbcPacket(QStringLiteral("TRN20001"), QString()));
    EXPECT_EQ(trMgr->SbUseList()->Count(), 0);
    EXPECT_EQ(comMgr->SbCount(), 0);
    ASSERT_EQ(fake.calls("Sbc").size(), 1);
    EXPECT_TRUE(fake.calls("Sbc")[0].contains("TRN20001|005930"));
    fake.push(h, 7, 9, 301, "TRN20001", "005930", QByteArray(10, '0'));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(pushes.size(), 1);
    EXPECT_FALSE(trMgr->SbcPacket(QStringLiteral("TRN20001"), QString()));
}

// A push whose data cannot be had still reaches the host: length 0, state -1.
TEST_F(ComMgrTest, APushThatCannotBeReadIsToldAsLost)
{
    enum class Loss { SlotUnreadable, NoGetPb, LargerThanASlot };
    for (Loss loss : {Loss::SlotUnreadable, Loss::NoGetPb, Loss::LargerThanASlot}) {
        SCOPED_TRACE(int(loss));
        fake.reset();
        recv.clear();
        MakeHost();
        if (loss == Loss::NoGetPb) {
            comMgr->HXClient->UnInitialize();
            ASSERT_TRUE(comMgr->HXClient->SetLibraryName(QString::fromLatin1(kHxFakeNoGetPb)));
            ASSERT_TRUE(comMgr->HXClient->Initialize());
            ASSERT_FALSE(comMgr->HXClient->HasGetPb());
        }
        QList<RpEvent> pushes;
        comMgr->OnRecvPbData = [&](int server, int serial, int len, int cu1, int cu2, const QString& trid) {
            pushes.append({server, serial, len, cu1, cu2, trid});
        };
        ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
        const int id = 5;
        fake.setNextSbId(id);
        // The library without GetPb keeps its own state: the same file, so the same instance.
        QLibrary noGetPb(QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(kHxFakeNoGetPb));
        if (loss == Loss::NoGetPb) {
            ASSERT_TRUE(noGetPb.load());
            auto setAnswer = reinterpret_cast<HxFakeSetAnswerFn>(noGetPb.resolve("HxFakeSetAnswer"));
            ASSERT_NE(setAnswer, nullptr);
            setAnswer("Sb", id);
        }
        ASSERT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
        TTRItem* copy = trMgr->SbUseList()->Items(0);
        const HWND h = comMgr->Handle();

        // A good push first, so that there is a price to keep.
        if (loss != Loss::NoGetPb) {
            ASSERT_TRUE(fake.push(h, id, 1, 301, "TRN20001", "005930", "005930" + Le32(71000)));
            ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 1; }));
            pushes.clear();
        }
        const int before = recv.size();
        if (loss == Loss::SlotUnreadable)
            fake.setAnswer("GetPb", -1);
        const long total = loss == Loss::LargerThanASlot ? ComPbSlotSize + 1 : 10;
        // Delivered by hand: the library without GetPb cannot be driven.
        ASSERT_TRUE(PostMessage(h, 3032, WPARAM((2u << 16) | std::uint32_t(id & 0xFFFF)), LPARAM(total)));
        ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 1; }));
        EXPECT_EQ(pushes[0].serial, id);
        EXPECT_EQ(pushes[0].len, 0);
        EXPECT_EQ(pushes[0].server, 301);
        EXPECT_EQ(pushes[0].trid, "TRN20001");
        EXPECT_EQ(copy->RecvState, -1);
        EXPECT_EQ(copy->RecvMsg, loss == Loss::LargerThanASlot ? ComTooLargeMsg() : ComRecvErrorMsg());
        EXPECT_EQ(recv.size(), before);  // the item's values stay as they were
        if (loss != Loss::NoGetPb) {
            EXPECT_EQ(copy->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 71000);
        }

        // The next push that arrives is a success again.
        if (loss != Loss::NoGetPb) {
            fake.clearAnswer("GetPb");
            ASSERT_TRUE(fake.push(h, id, 3, 301, "TRN20001", "005930", "005930" + Le32(72000)));
            ASSERT_TRUE(PumpUntil([&] { return pushes.size() == 2; }));
            EXPECT_EQ(pushes[1].len, 10);
            EXPECT_EQ(copy->RecvState, 0);
            EXPECT_EQ(copy->OutFieldByName(QStringLiteral("PRICE"))->AsInteger(), 72000);
        }
        trMgr->SbcAll();
        form.reset();
    }
}

TEST_F(ComMgrTest, AFailedSubscriptionCanBeTriedAgain)
{
    MakeHost();
    ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
    fake.setAnswer("Sb", -1);
    EXPECT_FALSE(trMgr->SbPacket(QStringLiteral("TRN20001"), {QStringLiteral("005930"), QStringLiteral("005930")}));
    EXPECT_EQ(trMgr->SbUseList()->Count(), 0);
    EXPECT_EQ(comMgr->SbCount(), 0);
    fake.clearAnswer("Sb");
    EXPECT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), {QStringLiteral("005930"), QStringLiteral("005930")}));
    EXPECT_EQ(fake.lastData("Sb"), "005930");
    EXPECT_TRUE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("000660")));
    EXPECT_EQ(fake.lastData("Sb"), QByteArray());
    EXPECT_EQ(comMgr->SbCount(), 2);

    // Closing the owner's work cancels them all.
    trMgr->SbcAll();
    EXPECT_EQ(fake.calls("Sbc").size(), 2);
    EXPECT_EQ(trMgr->SbUseList()->Count(), 0);
    EXPECT_EQ(comMgr->SbCount(), 0);
}

TEST_F(ComMgrTest, StatusesComeOnlyFromTheCommunicationProcess)
{
    auto mgr = NewComMgr();
    struct Status {
        int server, code;
        QString text;
    };
    QList<Status> got;
    mgr->OnRecvStatus = [&](int server, int code, const QString& text) { got.append({server, code, text}); };
    const HWND h = mgr->Handle();
    auto copyData = [&](WPARAM w, int code, const QByteArray& bytes, DWORD count) {
        COPYDATASTRUCT cds{ULONG_PTR(std::uint32_t(code)), count, bytes.constData()};
        return SendMessage(h, WM_COPYDATA, w, LPARAM(&cds));
    };

    // Text read by its byte count, trimmed in ANSI mode.
    const QByteArray text = ToAnsi(u"로그인 완료  ") + "GARBAGE";
    copyData(101, 1, text, DWORD(ToAnsi(u"로그인 완료  ").size()));
    copyData(301, -1, "TRN10001", 8);
    ASSERT_TRUE(PostMessage(h, WM_COM_STATUS, 301, 4));
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[0].server, 101);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].text, QStringLiteral("로그인 완료"));
    EXPECT_EQ(got[1].code, -1);
    EXPECT_EQ(got[1].text, "TRN10001");
    EXPECT_EQ(got[2].server, 301);
    EXPECT_EQ(got[2].code, 4);
    EXPECT_EQ(got[2].text, QString());

    mgr->RecvMsgUTF = true;
    copyData(301, 1, " ", 1);
    EXPECT_EQ(got.size(), 4);
    EXPECT_EQ(got.last().text, " ");

    // Without a communication process nobody may report a status.
    com.reset();
    copyData(101, 1, "spoofed", 7);
    PostMessage(h, WM_COM_STATUS, 101, 1);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(got.size(), 4);

    // Nor another program while the communication process is someone else.
    Peer peer({QStringLiteral("window"), QStringLiteral("QZCOM"), QStringLiteral("HXCOM"),
               QDir(runtimeBase()).filePath(QStringLiteral("release"))});
    ASSERT_NE(peer.ready(), 0);
    copyData(101, 1, "spoofed", 7);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(got.size(), 4);
}

TEST_F(ComMgrTest, TwoManagersInOneProcessGetTheirOwnReplies)
{
    auto a = NewComMgr();
    auto b = NewComMgr();
    ASSERT_NE(a->Handle(), b->Handle());
    QList<int> gotA, gotB;
    a->OnRecvRpData = [&](int, int serial, int, int, int, const QString&) { gotA.append(serial); };
    b->OnRecvRpData = [&](int, int serial, int, int, int, const QString&) { gotB.append(serial); };
    ASSERT_TRUE(a->SendRq(1, 1, 0, 0, QStringLiteral("TA"), QString(), "a"));   // serial 1
    ASSERT_TRUE(b->SendRq(1, 1, 0, 0, QStringLiteral("TB"), QString(), "b"));   // serial 2
    EXPECT_TRUE(fake.calls("Rq")[0].startsWith("Rq " + QByteArray::number(a->Handle()) + " "));
    EXPECT_TRUE(fake.calls("Rq")[1].startsWith("Rq " + QByteArray::number(b->Handle()) + " "));
    fake.reply(b->Handle(), 2, 1, "TB", "", 0, "", "BBBB");
    fake.reply(a->Handle(), 1, 1, "TA", "", 0, "", "AA");
    // A reply at the wrong window finds no request there.
    PostMessage(a->Handle(), WM_RP_DATA, 2, 4);
    ASSERT_TRUE(PumpUntil([&] { return gotA.size() == 1 && gotB.size() == 1; }));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(gotA, QList<int>({1}));
    EXPECT_EQ(gotB, QList<int>({2}));
    QString key, msg;
    int state = 0;
    char buf[4];
    EXPECT_TRUE(a->GetRP(1, buf, 4, key, state, msg));
    EXPECT_EQ(QByteArray(buf, 2), "AA");
    EXPECT_TRUE(b->GetRP(2, buf, 4, key, state, msg));
    EXPECT_EQ(QByteArray(buf, 4), "BBBB");
}

TEST_F(ComMgrTest, ConnectionControlAndLogin)
{
    auto mgr = NewComMgr();
    EXPECT_TRUE(mgr->Start());
    EXPECT_TRUE(mgr->Active);
    EXPECT_TRUE(mgr->Start());
    EXPECT_EQ(fake.calls("Start").size(), 1);
    EXPECT_TRUE(mgr->Close());
    EXPECT_FALSE(mgr->Active);
    // After Close a Start connects again.
    EXPECT_TRUE(mgr->Start());
    EXPECT_EQ(fake.calls("Start").size(), 2);
    EXPECT_EQ(fake.calls("Close").size(), 1);

    EXPECT_TRUE(mgr->ServerStart());
    EXPECT_TRUE(mgr->ServerActive);
    EXPECT_TRUE(mgr->ServerClose());
    EXPECT_FALSE(mgr->ServerActive);
    fake.setAnswer("ServerStart", 0);
    EXPECT_FALSE(mgr->ServerStart());

    EXPECT_EQ(mgr->Login(QStringLiteral("01"), QStringLiteral("trader"), QStringLiteral("pw1234"), QString(),
                         QStringLiteral("1")),
              0);
    EXPECT_TRUE(mgr->ServerActive);
    ASSERT_EQ(fake.calls("Login").size(), 1);
    EXPECT_EQ(fake.calls("Login")[0], "Login " + QByteArray::number(mgr->Handle()) + " 0 01|trader|pw1234||1");
    EXPECT_EQ(mgr->Logout(301), 0);

    // The library could not hand it over: a failure the caller sees.
    fake.setAnswer("Login", -1);
    EXPECT_EQ(mgr->Login(QStringLiteral("01"), QStringLiteral("trader"), QStringLiteral("pw"), QString(),
                         QStringLiteral("1")),
              ComLoginUnreachable);
    fake.clearAnswer("Login");
    // No communication process: the library is not even asked.
    com.reset();
    EXPECT_EQ(mgr->Login(QStringLiteral("01"), QStringLiteral("trader"), QStringLiteral("pw"), QString(),
                         QStringLiteral("1")),
              ComLoginUnreachable);
    EXPECT_EQ(fake.calls("Login").size(), 2);

    TKivoComMgr unbound;
    unbound.HXClient->SetLibraryName(QString::fromLatin1(kHxFakeAbsent));
    unbound.Initialize();
    EXPECT_EQ(unbound.Login(QStringLiteral("01"), QStringLiteral("t"), QStringLiteral("p"), QString(),
                            QStringLiteral("1")),
              ComLoginUnreachable);
    EXPECT_EQ(unbound.Logout(1), -1);
}

TEST_F(ComMgrTest, ItemsSendWithoutACommunicationManagerFail)
{
    MakeHost();
    trMgr->SetComMgr(nullptr);
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
    ASSERT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
    EXPECT_FALSE(trMgr->RqPacket(0));
    EXPECT_FALSE(trMgr->SbPacket(0));
    EXPECT_FALSE(trMgr->SbPacket(QStringLiteral("TRN20001"), QStringLiteral("005930")));
    EXPECT_FALSE(trMgr->SbcPacket(0));
    trMgr->SbcAll();
    EXPECT_TRUE(fake.log().isEmpty());

    // The manager forgets a communication manager that goes away.
    trMgr->SetComMgr(comMgr);
    delete comMgr;
    comMgr = nullptr;
    EXPECT_EQ(trMgr->ComMgr(), nullptr);
}
