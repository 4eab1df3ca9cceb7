// The client library binding against small test libraries beside the program.

#include "net/UKivoHXClient.h"
#include "platform/win32/CodePage.h"
#include "tests/net/support_HxFake.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// One library and the answers expected from a client bound to it. Logout has its own column
// because a library can bind and still have no answer for that one call.
struct BindCase {
    const char* library;
    bool binds;
    bool logout;     // Logout answers the library's 0 (else -1)
};

// The second row expects a bound client whose Logout alone gives -1. The third and fourth expect
// the same full refusal, so a partly usable library must count as no library at all.
const BindCase kBindCases[] = {
    {kHxFakeFull, true, true},
    {kHxFakeNoLogout, true, false},
    {kHxFakeNoSbc, false, false},
    {kHxFakeAbsent, false, false},
};

}  // namespace

TEST(HXClient, BindsByExportNamesOrNotAtAll)
{
    for (const BindCase& c : kBindCases) {
        SCOPED_TRACE(c.library);
        TKivoHXClient hx;
        ASSERT_TRUE(hx.SetLibraryName(QString::fromLatin1(c.library)));
        EXPECT_EQ(hx.Initialize(), c.binds);
        EXPECT_EQ(hx.Active(), c.binds);
        // These four calls answer bool and must follow the binding, so on an unbound client each
        // has to return false.
        EXPECT_EQ(hx.ServerStart(7), c.binds);
        EXPECT_EQ(hx.Start(7), c.binds);
        EXPECT_EQ(hx.Close(7), c.binds);
        EXPECT_EQ(hx.ServerClose(7), c.binds);
        EXPECT_EQ(hx.Logout(7, 1), c.logout ? 0 : -1);
        const int serial = hx.SendRq(7, 1, QStringLiteral("TRN10001"), QString(), "ab", 2, 0);
        if (c.binds) {
            EXPECT_GT(serial, 0);
            EXPECT_GT(hx.SendSb(7, 1, QStringLiteral("TRN20001"), QStringLiteral("005930"), nullptr, 0, 0), 0);
            EXPECT_EQ(hx.SendSbc(7, 1, QStringLiteral("TRN20001"), QStringLiteral("005930"), nullptr, 0, 0), 1);
            EXPECT_EQ(hx.Login(7, QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("k"), QStringLiteral("1")), 0);
        } else {
            // An unbound client gives -1 from all the calls that return a number. That stays apart
            // from a serial, which is above 0, and from a successful login, which is 0.
            EXPECT_EQ(serial, -1);
            EXPECT_EQ(hx.SendSb(7, 1, QStringLiteral("TRN20001"), QStringLiteral("005930"), nullptr, 0, 0), -1);
            EXPECT_EQ(hx.SendSbc(7, 1, QStringLiteral("TRN20001"), QStringLiteral("005930"), nullptr, 0, 0), -1);
            EXPECT_EQ(hx.Login(7, QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("k"), QStringLiteral("1")), -1);
            std::int32_t server = 0, cu = 0, state = 0;
            // The buffers stay uninitialised because only the return value of a failed fetch is
            // checked here.
            char trid[HXRpTrIdSize], key[HXKeySize], msg[HXMsgSize], data[4];
            EXPECT_EQ(hx.RecvRp(7, 1, 4, &server, trid, key, data, &cu, &state, msg), -1);
            char ptrid[HXPbTrIdSize];
            EXPECT_EQ(hx.RecvPb(7, 1, 4, &server, ptrid, key, data, &cu), -1);
        }
        // This also runs for clients that never bound, so UnInitialize must cope with nothing to
        // release.
        hx.UnInitialize();
        EXPECT_FALSE(hx.Active());
        EXPECT_FALSE(hx.Start(7));
    }
}

TEST(HXClient, LoadsFromTheProgramFolderOnly)
{
    TKivoHXClient hx;
    EXPECT_EQ(hx.LibraryName(), QString::fromLatin1(HXClientLibraryName));
    // The names step up a folder, give an absolute path, are empty, or step into a subfolder. A
    // refused name must leave the default name in place.
    for (const char* name : {"../libhxfake_full.so", "/tmp/libhxfake_full.so", "", "sub/libhxfake_full.so"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(hx.SetLibraryName(QString::fromLatin1(name)));
        EXPECT_EQ(hx.LibraryName(), QString::fromLatin1(HXClientLibraryName));
    }
}

TEST(HXClient, PassesAnsiTextsLowServerBitsAndNeverANullText)
{
    HxFake fake;
    ASSERT_TRUE(fake.loaded());
    TKivoHXClient hx;
    hx.SetLibraryName(QString::fromLatin1(kHxFakeFull));
    ASSERT_TRUE(hx.Initialize());

    // 0x10000 + 301 is 65837, and its low 16 bits are 301, the number the library must see. The
    // results 1 and 2 are the serials of a fresh client.
    EXPECT_EQ(hx.SendRq(12, 0x10000 + 301, QStringLiteral("TRN10001"), QString(), nullptr, 0, 0), 1);
    EXPECT_EQ(hx.SendRq(12, 301, QStringLiteral("TRN10001"), QStringLiteral("삼성"), "xyz", 3, 0), 2);
    const auto rq = fake.calls("Rq");
    ASSERT_EQ(rq.size(), 2);
    // The null key and null data arrive as empty text with length 0, which is why two bars stand
    // side by side.
    EXPECT_EQ(rq[0], "Rq 12 301 TRN10001||0|0");
    EXPECT_EQ(rq[1], "Rq 12 301 TRN10001|" + ToAnsi(u"삼성") + "|3|0");
    EXPECT_EQ(fake.lastData("Rq"), "xyz");

    EXPECT_EQ(hx.Login(12, QStringLiteral("01"), QStringLiteral("사용자"), QStringLiteral("secret"), QString(), QStringLiteral("1")), 0);
    const auto login = fake.calls("Login");
    ASSERT_EQ(login.size(), 1);
    // The null fifth argument must arrive as the empty text between "secret" and "1".
    EXPECT_EQ(login[0], "Login 12 0 01|" + ToAnsi(u"사용자") + "|secret||1");
}

TEST(HXClient, FetchesIntoTheContractsBufferSizes)
{
    HxFake fake;
    ASSERT_TRUE(fake.loaded());
    TKivoHXClient hx;
    hx.SetLibraryName(QString::fromLatin1(kHxFakeFull));
    ASSERT_TRUE(hx.Initialize());
    // The library fills every byte it may: 32 key and 80 message characters.
    const QByteArray key(40, 'K');
    const QByteArray msg(100, 'M');
    // The reply offers 40 key and 100 message characters, more than the buffers may take, so the
    // checks below see them cut to 32 and 80.
    fake.reply(0, 5, 301, "TRN10001", key.constData(), 3, msg.constData(), "body", 9);
    std::int32_t server = 0, cu = 0, state = 0;
    char trid[HXRpTrIdSize];
    char keyOut[HXKeySize];
    char msgOut[HXMsgSize];
    char data[4];
    EXPECT_EQ(hx.RecvRp(0, 5, 4, &server, trid, keyOut, data, &cu, &state, msgOut), 4);
    // The id is compared by length, while the key and message below are read up to their zero.
    // Those two comparisons hold only if a terminator follows the 32nd and the 80th character.
    EXPECT_EQ(QByteArray(trid, 8), "TRN10001");
    EXPECT_EQ(QByteArray(keyOut), QByteArray(32, 'K'));
    EXPECT_EQ(QByteArray(msgOut), QByteArray(80, 'M'));
    EXPECT_EQ(QByteArray(data, 4), "body");
    EXPECT_EQ(server, 301);
    EXPECT_EQ(cu, 9);
    EXPECT_EQ(state, 3);
}
