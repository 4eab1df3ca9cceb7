// Requests, replies, subscriptions and pushes through the server manager.
#include "tests/comproc/support_ComTest.h"

#include <cstring>

using namespace comtest;
using namespace hxcom;
using namespace kivo::sim;

namespace {

TradingServerSetup MgrServer(int number)
{
    TradingServerSetup s;
    s.number = number;
    s.keepalive_ms = 200;
    return s;
}

}  // namespace

class ServerMgrTest : public ComFixture {
protected:
    // Every test starts logged in to 301 and 302. The login's answer is already in wnd.copy_data,
    // so a test that waits for another one has to count from one.
    void SetUp() override
    {
        StartBroker({MgrServer(301), MgrServer(302)});
        ASSERT_EQ(Login().code, 1);
    }
    // Picks one kind of message out of the window's common list and keeps the order of arrival,
    // which the tests rely on when they index the result. It returns a copy, so call it again
    // after pumping.
    std::vector<SimMainWnd::Message> Messages(unsigned message) const
    {
        std::vector<SimMainWnd::Message> out;
        for (const auto& m : wnd.messages)
            if (m.message == message)
                out.push_back(m);
        return out;
    }
};

// Sends two requests on one connection and has the second answered first. The serial put into the
// packet is all that leads each reply back to its window and to the client's own text.
TEST_F(ServerMgrTest, OutOfOrderRepliesAreMatchedBySerial)
{
    ScriptedReply slow;
    slow.trid = "TRN10001";
    slow.key = "005930";
    slow.body = "slow answer";
    // Long enough for the second request to be sent and answered before this reply leaves.
    slow.delay_ms = 400;
    broker.AddReply(301, slow);
    ScriptedReply fast;
    fast.trid = "TRN10002";
    fast.key = "000660";
    fast.result = 12;
    fast.msg = "partly";
    fast.body = "fast answer";
    broker.AddReply(301, fast);

    EXPECT_EQ(Request(301, "TRN10001", "005930", "client-A", "q1"), 1);
    EXPECT_EQ(Request(301, "TRN10002", "000660", "client-B", "q2", kClient2), 2);
    // Replies reach the windows only while the main thread pumps, so waiting without pumping would
    // not do here.
    ASSERT_TRUE(wnd.PumpUntil([&] { return Messages(WM_RP_DATA).size() == 2; }, kWait));

    const auto rp = Messages(WM_RP_DATA);
    // The fast one comes first, each to its own window with its own client text back.
    EXPECT_EQ(rp[0].window, kClient2);
    // wparam carries the serial that Request returned, and lparam the number of bytes to read from
    // the window's mapping.
    EXPECT_EQ(rp[0].wparam, 2u);
    EXPECT_EQ(rp[1].window, kClient);
    EXPECT_EQ(rp[1].wparam, 1u);
    const std::string a = wnd.MappingBytes(kClient, 0, static_cast<size_t>(rp[1].lparam));
    const std::string b = wnd.MappingBytes(kClient2, 0, static_cast<size_t>(rp[0].lparam));
    // Head 88, middle 84 and 11 bytes of "slow answer" make 183. The middle is a 4-digit result
    // and an 80-byte message, so the result is at 88, the message at 92 and the body at 172.
    ASSERT_EQ(a.size(), 88u + 84 + 11);
    EXPECT_EQ(a.substr(72, 16), Pad("client-A", 16));
    EXPECT_EQ(a.substr(172), "slow answer");
    EXPECT_EQ(b.substr(72, 16), Pad("client-B", 16));
    EXPECT_EQ(b.substr(88, 4), "0012");
    EXPECT_EQ(b.substr(92, 6), "partly");
    EXPECT_EQ(b.substr(172), "fast answer");
    // Delivering a reply removes its entry, so nothing is left waiting.
    EXPECT_EQ(mgr->pending_count(), 0u);

    // On the wire the serial stood in the client's place.
    const auto sent = broker.received(301);
    ASSERT_EQ(sent.size(), 2u);
    // The 16 bytes at offset 72 carry the serial on the wire, and the client's text is put back
    // there when the reply is handed over.
    EXPECT_EQ(sent[0].client_use, Pad("1", 16));
    EXPECT_EQ(sent[1].client_use, Pad("2", 16));
    EXPECT_EQ(sent[0].body, "q1");
}

// Follows a continuation key: the first reply names the next page at offset 16 and has 'Y' at
// offset 55, and the request repeated with that key gets the last page, marked 'N'.
TEST_F(ServerMgrTest, ContinuationKeysWalkThePages)
{
    ScriptedReply p1;
    p1.trid = "TRN30001";
    p1.body = "page one";
    p1.next_key = "K0002";
    // Copies the TR code from the first page; the key is what makes the broker choose this reply,
    // and the cleared next_key makes it the last one.
    ScriptedReply p2 = p1;
    p2.key = "K0002";
    p2.body = "page two";
    p2.next_key.clear();
    // Scripted under server number 0, and the requests to 302 below are answered from it.
    broker.AddReply(0, p1);
    broker.AddReply(0, p2);

    Request(302, "TRN30001", "", "", "");
    ASSERT_TRUE(wnd.PumpUntil([&] { return Messages(WM_RP_DATA).size() == 1; }, kWait));
    // Read before the next request, because the next reply is written from offset 0 of the same
    // mapping.
    std::string r = wnd.MappingBytes(kClient, 0, static_cast<size_t>(Messages(WM_RP_DATA)[0].lparam));
    EXPECT_EQ(r.substr(16, 32), Pad("K0002", 32));
    EXPECT_EQ(r[55], 'Y');
    EXPECT_EQ(r.substr(5, 3), "302");
    EXPECT_EQ(r.substr(172), "page one");

    Request(302, "TRN30001", "K0002", "", "");
    ASSERT_TRUE(wnd.PumpUntil([&] { return Messages(WM_RP_DATA).size() == 2; }, kWait));
    r = wnd.MappingBytes(kClient, 0, static_cast<size_t>(Messages(WM_RP_DATA)[1].lparam));
    EXPECT_EQ(r[55], 'N');
    EXPECT_EQ(r.substr(172), "page two");
}

// For this TR code the length field and the bytes sent disagree by 84, the size of the middle that
// is left out, in the request as well as in the reply given to the client.
TEST_F(ServerMgrTest, Trn9980TravelsWithoutMiddleAndSays84More)
{
    ScriptedReply files;
    files.trid = "TRN99801";
    files.body = std::string(100, 'f');
    broker.AddReply(301, files);
    // The client hands over the request with the bytes its length announces.
    const std::string req = Head(3, 301, "TRN99801", "", '4', 'N', "upd") + "abc";
    WirePacket p = Parsed(req);
    ASSERT_EQ(p.body_len(), 3);
    ASSERT_EQ(mgr->ForwardRq(kClient, p, nullptr), 1);
    ASSERT_TRUE(wnd.PumpUntil([&] { return Messages(WM_RP_DATA).size() == 1; }, kWait));
    // On the wire the request said 84 more than followed, and the server read the 3 bytes.
    const auto sent = broker.received(301);
    ASSERT_EQ(sent.size(), 1u);
    // 3 body bytes plus 84 are announced, while only 88 + 3 = 91 bytes travel.
    EXPECT_EQ(sent[0].length, 87);
    EXPECT_EQ(sent[0].raw.size(), 91u);
    EXPECT_EQ(sent[0].body, "abc");
    // The reply (length 100, no middle) reaches the client as 188 bytes saying 184.
    const auto rp = Messages(WM_RP_DATA)[0];
    // 88 of head and 100 of body. With no middle in between, the body starts at 88 rather than at
    // 172.
    EXPECT_EQ(rp.lparam, 188);
    const std::string r = wnd.MappingBytes(kClient, 0, 188);
    EXPECT_EQ(r.substr(0, 5), "00184");
    EXPECT_EQ(r.substr(72, 16), Pad("upd", 16));
    EXPECT_EQ(r.substr(88), std::string(100, 'f'));
}

// No request has serial 999, so the reply has no window to go to.
TEST_F(ServerMgrTest, UnknownSerialIsDroppedAndLogged)
{
    broker.SendRaw(301, ReplyPacket(301, "TRN10001", "", "999", 0, "", "stray"));
    // Waiting for the log line first shows that the reply has been handled; only then does an
    // empty message list mean that it was dropped and not merely late.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return log.Has("CServerSocket::ProcRP[301]: Search Serial Error!! nSerial[999]\n"); }, kWait));
    wnd.Pump(100);
    EXPECT_TRUE(Messages(WM_RP_DATA).empty());
    EXPECT_EQ(wnd.rp_count, 0u);
}

TEST_F(ServerMgrTest, ASecondReplyForOneSerialFindsNoEntry)
{
    // A silent server leaves the request open, so the only replies are the two sent by hand.
    broker.SetTrading([] { TradingServerSetup s = MgrServer(301); s.silent = true; return s; }());
    EXPECT_EQ(Request(301, "TRN10001", "", "", "q"), 1);
    // The request must have arrived while the server is still silent, or it might be answered on
    // its own once SetSilent is turned off.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker.received(301).size() == 1; }, kWait));
    broker.SetSilent(301, false);
    broker.SendRaw(301, ReplyPacket(301, "TRN10001", "", "1", 0, "", "first"));
    ASSERT_TRUE(wnd.PumpUntil([&] { return Messages(WM_RP_DATA).size() == 1; }, kWait));
    // Sent only after the first reply was delivered, since that delivery is what removes the entry
    // for serial 1.
    broker.SendRaw(301, ReplyPacket(301, "TRN10001", "", "1", 0, "", "second"));
    ASSERT_TRUE(SimBroker::WaitFor([&] { return log.Has("Search Serial Error!! nSerial[1]"); }, kWait));
    wnd.Pump(50);
    EXPECT_EQ(Messages(WM_RP_DATA).size(), 1u);
    // The late reply must not have overwritten the first one in the client's mapping either.
    EXPECT_EQ(wnd.MappingBytes(kClient, 172, 5), "first");
}

TEST_F(ServerMgrTest, AFailedSendIsReportedToItsClient)
{
    TradingServerSetup s = MgrServer(301);
    // The server stops reading, so the 60,000-byte bodies pile up in the socket buffers until a
    // send fails.
    s.not_reading = true;
    broker.SetTrading(s);
    const std::string body(60000, 'z');
    int sent = 0;
    // The login's answer is the first copy_data entry and the failure report the second, which
    // ends the loop. The limit of 1000 requests, about 60 MB, keeps it from running on if no send
    // fails.
    for (int i = 0; i < 1000 && wnd.copy_data.size() == 1; ++i)
        if (Request(301, "TRN10001", "", "", body) > 0)
            ++sent;
    ASSERT_EQ(wnd.copy_data.size(), 2u) << "the send buffers never filled";
    const auto& failed = wnd.copy_data.back();
    EXPECT_EQ(failed.code, -1);
    // The client learns which request failed from the TR code and its NUL, with the server number
    // in wparam.
    EXPECT_EQ(failed.data, std::string("TRN10001") + '\0');
    EXPECT_EQ(failed.wparam, 301u);
    EXPECT_EQ(failed.window, kClient);
    EXPECT_TRUE(log.Has("CQZCOMWnd::OnCopyData: Send Failed!! server_no[301] TrID[TRN10001]\n"));
    // The failed request's entry is gone; those that went out wait for replies.
    EXPECT_EQ(mgr->pending_count(), static_cast<size_t>(sent - 1));
}

// A server that is not in the list is refused before anything is stored or sent: no pending entry,
// and no packet on the other two connections.
TEST_F(ServerMgrTest, RequestsForServersNotLoggedInAreRefused)
{
    EXPECT_EQ(Request(777, "TRN10001", "", "", "q"), -1);
    EXPECT_EQ(mgr->pending_count(), 0u);
    EXPECT_EQ(Subscribe(kClient, 777, "TRN20001", "005930"), -1);
    wnd.Pump(50);
    EXPECT_TRUE(broker.received(301).empty());
    EXPECT_TRUE(broker.received(302).empty());
}

// A reply that cannot be written stays in the pending list instead of being lost. The failed
// attempt still counts in rp_count, which is how the test knows it was made.
TEST_F(ServerMgrTest, AReplyWithoutMappingWaitsForOne)
{
    wnd.CloseMapping(kClient);
    EXPECT_EQ(Request(301, "TRN10001", "", "", "q"), 1);
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.rp_count == 1; }, kWait));
    EXPECT_TRUE(log.Has("CQZCOMWnd::OnGetRp: Shared Memory Write Error !! --;"));
    EXPECT_TRUE(Messages(WM_RP_DATA).empty());
    EXPECT_EQ(mgr->pending_count(), 1u);
    // Once the client has its mapping, the kept reply can go.
    wnd.CreateMapping(kClient, 131072);
    // Repeats the delivery by hand for serial 1; this time the write succeeds and the entry goes.
    mgr->OnGetRp(1);
    EXPECT_EQ(Messages(WM_RP_DATA).size(), 1u);
    EXPECT_EQ(mgr->pending_count(), 0u);
}

// Fills the pending list directly through AddRqSerial, without sending, to show that the clean-up
// goes by whether the window still exists and not by the number of entries alone.
TEST_F(ServerMgrTest, PendingRequestsOfGoneWindowsAreDropped)
{
    const ComWnd gone = 0x2002;
    // Requests of a live window are kept however many there are.
    for (int i = 0; i < 1100; ++i)
        ASSERT_GT(mgr->AddRqSerial("                ", 301, kClient), 0);
    EXPECT_EQ(mgr->pending_count(), 1100u);
    mgr->DropClient(kClient);
    EXPECT_EQ(mgr->pending_count(), 0u);
    // Those of a window that has gone cannot pile up.
    wnd.SetGone(gone);
    // The highest count after any single call is kept, since the count at the end would hide a
    // peak between two clean-ups.
    size_t most = 0;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_GT(mgr->AddRqSerial("                ", 301, gone), 0);
        most = std::max(most, mgr->pending_count());
    }
    EXPECT_LE(most, 2048u);
    EXPECT_TRUE(log.Has("CServerMgr::AddRqSerial: Drop Pending Requests!! count["));
}

// Takes one subject through its life: the server hears of every accepted subscription, but a
// cancel goes to it only when no other window still holds the data.
TEST_F(ServerMgrTest, SubscriptionAndCancelRules)
{
    // Two windows on the same data; a duplicate from one window is refused.
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "005930"), 1);
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "005930"), -1);
    EXPECT_EQ(Subscribe(kClient2, 301, "TRN20001", "005930"), 2);
    // Three calls but two packets: the refused duplicate is not sent to the server.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return SbPackets(301).size() == 2; }, kWait));
    for (const auto& r : SbPackets(301))
        EXPECT_EQ(r.next, 'Y');

    broker.Push(301, "TRN20001", "005930", "tick-1");
    ASSERT_TRUE(wnd.PumpUntil([&] { return Messages(WM_PB_DATA).size() == 2; }, kWait));
    const auto pb = Messages(WM_PB_DATA);
    EXPECT_EQ(pb[0].window, kClient);
    // The upper 16 bits are the push number and the lower 16 the subscription number: push 1 for
    // subscription 1 is 0x00010001, and for subscription 2 it is 0x00010002.
    EXPECT_EQ(pb[0].wparam, (1u << 16) | 1u);
    EXPECT_EQ(pb[1].window, kClient2);
    EXPECT_EQ(pb[1].wparam, (1u << 16) | 2u);
    // Head and body only; a push has no 84-byte middle as a reply has.
    EXPECT_EQ(pb[0].lparam, 88 + 6);
    EXPECT_EQ(wnd.PushBytes(1, 88, 6), "tick-1");

    // The first cancel leaves the server alone; the second tells it.
    EXPECT_EQ(Cancel(kClient, 301, "TRN20001", "005930"), 1);
    // Gives a cancel sent by mistake time to show up before the count is checked again.
    wnd.Pump(100);
    EXPECT_EQ(SbPackets(301).size(), 2u);
    EXPECT_EQ(Cancel(kClient2, 301, "TRN20001", "005930"), 2);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return SbPackets(301).size() == 3; }, kWait));
    EXPECT_EQ(SbPackets(301)[2].next, 'N');
    EXPECT_TRUE(broker.subscriptions(301).empty());

    // Cancelling what nobody holds: -1, and the cancel still goes out.
    EXPECT_EQ(Cancel(kClient, 301, "TRN20002", "000660"), -1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return SbPackets(301).size() == 4; }, kWait));
    EXPECT_EQ(SbPackets(301)[3].trid, "TRN20002");
    EXPECT_EQ(mgr->subscription_count(), 0u);
}

// Pushes are matched by TR code and subject together, whichever connection they came in on. The
// third push shares its subject with a subscription but not its TR code, so it goes to nobody.
TEST_F(ServerMgrTest, PushesFanOutByTridAndSubjectFromAnyServer)
{
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "005930"), 1);
    EXPECT_EQ(Subscribe(kClient2, 302, "TRN20001", "000660"), 2);
    // Server 302 pushes what only the subscriber on 301 asked for: it still gets it.
    broker.Push(302, "TRN20001", "005930", "x");
    broker.Push(302, "TRN20001", "000660", "y");
    broker.Push(302, "TRN29999", "000660", "z");
    // pb_count also counts the push nobody wanted. Waiting for all three makes sure that one has
    // been handled before two messages are taken as the full result.
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count == 3; }, kWait));
    const auto pb = Messages(WM_PB_DATA);
    ASSERT_EQ(pb.size(), 2u);
    EXPECT_EQ(pb[0].window, kClient);
    EXPECT_EQ(pb[1].window, kClient2);
}

// The slots are reused in a ring, so a slot may hold a later push by the time the main thread acts
// on an earlier one. Delivery must go by the TR code and subject of the push itself.
TEST_F(ServerMgrTest, FanOutUsesThePushNotTheRefilledSlot)
{
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "AAAA"), 1);
    broker.Push(301, "TRN20001", "AAAA", "mine");
    // Waits without pumping, so the receive thread has stored push 1 while the main thread has not
    // yet handled it.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return mgr->pb_slot(1).subject[0] == 'A'; }, kWait));
    // A whole ring of other pushes lands before the main thread gets to it.
    const std::string other = PushPacket(301, "TRN20001", "BBBB", "");
    // Both fields have a fixed width and no terminating NUL, hence the copies by length here and
    // the explicit length when the subject is read back.
    char trid[8], subject[32];
    std::memcpy(trid, Pad("TRN20001", 8).data(), 8);
    std::memcpy(subject, Pad("BBBB", 32).data(), 32);
    // These are pushes 2 to kPbSlotCount + 1, and the last of them comes round to slot 1 again.
    // Called directly, SendToClientPB stores a push without notifying the window, so pb_count
    // rises only for the broker's push.
    for (int i = 0; i < kPbSlotCount; ++i)
        ASSERT_GT(mgr->SendToClientPB(trid, subject, reinterpret_cast<const uint8_t*>(other.data()),
                                      static_cast<int>(other.size())),
                  0);
    EXPECT_EQ(std::string(mgr->pb_slot(1).subject, 4), "BBBB");
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count == 1; }, kWait));
    ASSERT_EQ(Messages(WM_PB_DATA).size(), 1u);
    EXPECT_EQ(Messages(WM_PB_DATA)[0].window, kClient);
}

// Checks how push numbers wrap, first by the helpers alone and then with a real push number
// 70,000.
TEST_F(ServerMgrTest, PushSlotArithmetic)
{
    // The slot is the number modulo 1024: 70000 - 68 * 1024 = 368.
    EXPECT_EQ(PbSlotOf(70000), 368);
    // The push number is cut to 16 bits: 70000 - 65536 = 4464, which is 0x1170, above subscription
    // 3.
    EXPECT_EQ(PbWParam(70000, 3), 0x11700003u);
    EXPECT_EQ(PbSlotOf(1025), 1);
    // Both halves are cut, so a large number in one cannot spill into the other: the push number
    // leaves 5, and subscription 70001 leaves 4465.
    EXPECT_EQ(PbWParam(int64_t{1} << 40 | 5, 70001), 0x00050000u | (70001 & 0xFFFF));

    // Subscription 3 receives push 70,000 in slot 368.
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "S1"), 1);
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "S2"), 2);
    EXPECT_EQ(Subscribe(kClient2, 301, "TRN20001", "S3"), 3);
    const std::string filler = PushPacket(301, "TRN20009", "", "");
    char trid[8] = {}, subject[32] = {};
    // Takes numbers 1 to 69,999, each checked to follow the last without a gap, so that the
    // broker's push becomes number 70,000. The zeroed TR code and subject match no subscription.
    for (int i = 1; i < 70000; ++i)
        ASSERT_EQ(mgr->SendToClientPB(trid, subject, reinterpret_cast<const uint8_t*>(filler.data()),
                                      static_cast<int>(filler.size())),
                  i);
    broker.Push(301, "TRN20001", "S3", "seventy thousand");
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count == 1; }, kWait));
    const auto pb = Messages(WM_PB_DATA);
    ASSERT_EQ(pb.size(), 1u);
    EXPECT_EQ(pb[0].window, kClient2);
    EXPECT_EQ(pb[0].wparam, 0x11700003u);
    EXPECT_EQ(wnd.PushBytes(70000, 88, 16), "seventy thousand");
}

TEST_F(ServerMgrTest, APushLargerThanItsSlotIsDropped)
{
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "BIG"), 1);
    // The 4096 bytes of a slot include the 88-byte head, so a body of 4009 is one byte too long
    // and the next one, of 4008, fills the slot exactly.
    broker.Push(301, "TRN20001", "BIG", std::string(4096 - 88 + 1, 'b'));
    broker.Push(301, "TRN20001", "BIG", std::string(4096 - 88, 'f'));
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count == 1; }, kWait));
    EXPECT_TRUE(log.Has("CServerMgr::SendToClientPB: PB Data Too Long!!"));
    EXPECT_TRUE(log.Has("CServerSocket::ProcPB[301]: Insert PB Data Error!! [TRN20001][BIG"));
    const auto pb = Messages(WM_PB_DATA);
    ASSERT_EQ(pb.size(), 1u);
    EXPECT_EQ(pb[0].lparam, 4096);
    EXPECT_EQ(pb[0].wparam >> 16, 1u);  // the dropped one took no number
    // Only one push was stored, so there is nothing to read under number 2.
    EXPECT_EQ(wnd.PushBytes(2, 0, 1), "");
}

// The 388 bytes of one push arrive in three parts with pauses, and the receive thread has to go on
// collecting instead of taking a part for a packet or a pause for an error.
TEST_F(ServerMgrTest, APacketInThreePiecesIsReadWhole)
{
    TradingServerSetup s = MgrServer(301);
    s.split_pieces = 3;
    s.split_gap_ms = 60;
    broker.SetTrading(s);
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "P3"), 1);
    std::string body(300 - 0, 'x');
    // Marks both ends of the body, so that a lost, repeated or misplaced part shows in the
    // comparison; a body of equal bytes could hide it.
    body.replace(0, 5, "start");
    body.replace(295, 5, "final");
    broker.Push(301, "TRN20001", "P3", body);
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count == 1; }, kWait));
    EXPECT_EQ(wnd.PushBytes(1, 0, 5), "00300");
    EXPECT_EQ(wnd.PushBytes(1, 88, 300), body);
    EXPECT_FALSE(log.Has("Receive Error"));
}
