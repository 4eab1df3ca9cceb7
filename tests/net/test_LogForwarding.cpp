/*
 * Checks the log functions of five units along two routes. KivoShowLog hands the ANSI bytes of a
 * text to a viewer in another process by window message, and cmLog reaches the day's Skrivel file
 * only for the units marked as forwarding. The message tests start a viewer as a peer process, or
 * put up windows that must not be mistaken for one.
 */
#include "controls/UKivoLog.h"
#include "controls/UKivoSCLog.h"
#include "kivoct/util/UKivoCTLog.h"
#include "net/UKivoComDef.h"
#include "net/UKivoNVLog.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Messages.h"
#include "tests/platform/win32/support_MsgEnv.h"
#include "tests/platform/win32/support_MsgPeer.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace kivo;
using namespace kivo::test;

namespace {

// The two log functions of one unit, held as values so that one loop can run them all. The flag
// tells whether a cmLog text must turn up in the Skrivel file.
struct Unit {
    const char* name;
    std::function<void(const QString&)> showLog;
    std::function<void(const QString&)> cmLog;
    bool forwards;
};

const Unit kUnits[] = {
    {"UKivoComDef", UKivoComDef::KivoShowLog, UKivoComDef::cmLog, true},
    {"UKivoNVLog", UKivoNVLog::KivoShowLog, UKivoNVLog::cmLog, false},
    {"UKivoLog", UKivoLog::KivoShowLog, UKivoLog::cmLog, false},
    {"UKivoSCLog", UKivoSCLog::KivoShowLog, UKivoSCLog::cmLog, true},
    {"UKivoCTLog", UKivoCTLog::KivoShowLog, UKivoCTLog::cmLog, false},
};

// Reads the whole file anew at each call. A missing file gives empty bytes, which the caller sees
// as a text that was not forwarded.
QByteArray SkrivelToday()
{
    QFile f(JoinPath(ExeDir(), QStringLiteral("Skrivel/%1.log").arg(QDate::currentDate().toString(u"yyyyMMdd"))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(MessageTest, KivoShowLogSendsTheExactBytesToTheViewer)
{
    const QString out = runtimeBase() + QStringLiteral("/viewer.out");
    Peer viewer({QStringLiteral("viewer"), out});
    // Waits for the viewer before the first text, because KivoShowLog without a viewer drops the
    // text silently.
    ASSERT_NE(viewer.ready(), 0);

    const QString texts[] = {
        QString(),
        QStringLiteral("plain text"),
        QStringLiteral("주문 체결 12,300원"),
        QStringLiteral("trailing blanks   "),
        QStringLiteral("no such char: \U0001F600"),
    };
    QList<QByteArray> expected;
    for (const Unit& u : kUnits)
        for (const QString& t : texts) {
            u.showLog(t);  // returns after the viewer handled it
            expected.append(ToAnsi(t));
        }
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<ViewerRecord> got = DecodeViewerRecords(f.readAll());
    // Five units with five texts each make 25 records in sending order. Record 7, for example, is
    // the third text sent by the second unit.
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].wParam, 0u);
        EXPECT_EQ(got[i].dwData, 0u);
        EXPECT_EQ(got[i].cbData, DWORD(expected[i].size()));
        EXPECT_EQ(got[i].bytes, expected[i]);
        // The zero lies after the counted bytes: "plain text" has a cbData of 10, and the
        // terminator is not part of it.
        EXPECT_TRUE(got[i].zeroAfter);
    }
    EXPECT_EQ(got[0].cbData, 0u);  // the empty text: no bytes, and still the zero after them
    // The emoji takes two UTF-16 units in the QString but must become a single question mark.
    EXPECT_EQ(got[4].bytes, QByteArray("no such char: ?"));
}

TEST_F(MessageTest, KivoShowLogWithoutAViewerDoesNothing)
{
    // Near misses are not the viewer: another title, the name as class only.
    int calls = 0;
    auto count = [&calls](MessageWindow&, UINT, WPARAM, LPARAM) -> LRESULT {
        ++calls;
        return 0;
    };
    MessageWindow byClass(QStringLiteral("KivoLogView"), QStringLiteral("Other"), count);
    MessageWindow longer(QStringLiteral("X"), QStringLiteral("KivoLogView "), count);
    // This window has the exact title, so only its being hidden keeps it from being taken for the
    // viewer.
    MessageWindow hidden(QStringLiteral("X"), QStringLiteral("KivoLogView"), count, MessageWindow::Hidden);
    for (const Unit& u : kUnits)
        u.showLog(QStringLiteral("nobody reads this"));
    EXPECT_EQ(calls, 0);
}

TEST_F(MessageTest, KivoShowLogDoesNotHangOnAHungViewer)
{
    Peer viewer({QStringLiteral("viewer"), runtimeBase() + QStringLiteral("/viewer.out")});
    ASSERT_NE(viewer.ready(), 0);
    // The stopped process keeps its window but answers no message, which is how a hung viewer
    // looks to the sender.
    ASSERT_EQ(::kill(pid_t(viewer.pid()), SIGSTOP), 0);
    QElapsedTimer t;
    t.start();
    UKivoComDef::KivoShowLog(QStringLiteral("to a stopped viewer"));
    // The limit is 40 seconds, so the send has to give up by itself while the viewer is still
    // stopped.
    EXPECT_LT(t.elapsed(), 40000);
    viewer.kill();
}

TEST(LogForwarding, OnlyTheForwardingUnitsReachSkrivel)
{
    for (const Unit& u : kUnits) {
        // The fresh UUID keeps the text from matching a line that an earlier run left in the same
        // day's file.
        const QString text = QStringLiteral("%1 %2 로그").arg(QLatin1String(u.name), QUuid::createUuid().toString());
        u.cmLog(text);
        const QByteArray log = SkrivelToday();
        EXPECT_EQ(log.contains(ToAnsi(text)), u.forwards) << u.name;
        if (u.forwards) {
            // "HH:MM:SS.mmm <text>" on a line of its own.
            const qsizetype at = log.indexOf(ToAnsi(text));
            // The stamp takes 13 characters, 12 for HH:MM:SS.mmm and one blank, so the text cannot
            // start before offset 13.
            ASSERT_GE(at, 13);
            static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d $"));
            EXPECT_TRUE(stamp.match(QString::fromLatin1(log.mid(at - 13, 13))).hasMatch()) << log.mid(at - 13, 13).constData();
            // Either the stamp opens the file or a line break stands directly before it.
            EXPECT_TRUE(at == 13 || log[at - 14] == '\n');
            EXPECT_EQ(log.mid(at + ToAnsi(text).size(), 1), "\n");
        }
    }
}
