// The other program of the message and process tests. It prints "ready <n>" on
// stdout once it is set up, then one line per event the test looks at.
//
//   kivo_msgpeer window <class> <title> <release-file>   an answering window (copy-data printed as SHA-1)
//   kivo_msgpeer viewer <out-file>                       a log viewer that records what it gets
//   kivo_msgpeer sleep | ignoreterm                      waits to be ended
//   kivo_msgpeer instance <name>                         holds a single-instance guard

#include "platform/win32/Messages.h"
#include "platform/win32/Processes.h"
#include "tests/platform/win32/support_MsgPeer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Flushes each line, because stdout is fully buffered on a pipe: the test would wait for a line
// still held here, and a killed peer would lose it.
void Say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Gives up after 3000 naps of 10 ms, about 30 seconds, and returns the same way whether the file
// came or not.
void WaitForFile(const QString& path)
{
    for (int i = 0; i < 3000 && !QFile::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Runs inside the window's handler. The value returned is the sender's answer, unless ReplyMessage
// has already given one.
LRESULT Answer(const QString& releaseFile, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case kMsgSum:
        return LRESULT(w) + l;
    case kMsgReplyEarly:
        // The sender gets 42 here; the 7 returned below comes too late to be its answer.
        ReplyMessage(42);
        WaitForFile(releaseFile);  // the sender goes on meanwhile
        Say("early-done");
        return 7;
    case kMsgSendBack: {
        LRESULT r = 0;
        // The window asked is usually that of the sender, which is still waiting for this handler,
        // so it must serve kMsgSum during its own wait. 20 + 3 gives 23 and the answer 230; a
        // failed send gives -1.
        const bool ok = SendMessageTimeout(HWND(w), kMsgSum, 20, 3, 20000, &r);
        return ok ? r * 10 : -1;
    }
    case kMsgPingPong: {
        // Answering first frees the sender, so that both sides can send at once while the loop
        // runs.
        ReplyMessage(0);
        int good = 0;
        for (LPARAM i = 0; i < l; ++i) {
            LRESULT r = 0;
            // Counts only answers that are right: round 5 has to bring 1005. With l = 200 and no
            // failure the line is "pingpong 200".
            if (SendMessageTimeout(HWND(w), kMsgSum, WPARAM(i), 1000, 20000, &r) && r == i + 1000)
                ++good;
        }
        Say("pingpong " + QByteArray::number(good));
        return 0;
    }
    case kMsgSendBig: {
        const QByteArray data(qsizetype(l), 'p');
        // A window that answers twice dwData makes this print "big 18"; a failed send prints "big
        // -1".
        COPYDATASTRUCT cds{9, DWORD(data.size()), data.constData()};
        LRESULT r = 0;
        const bool ok = SendMessageTimeout(HWND(w), WM_COPYDATA, 0, LPARAM(&cds), 10000, &r);
        Say("big " + QByteArray::number(ok ? qlonglong(r) : -1));
        return 0;
    }
    case kMsgPostRecord: {
        const MessageSender s = GetMessageSender();
        Say("post " + QByteArray::number(qulonglong(w)) + ' ' + QByteArray::number(qlonglong(l)) + ' ' +
            QByteArray::number(s.pid) + ' ' + (s.sent ? "sent" : "posted"));
        return 0;
    }
    case WM_COPYDATA: {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
        const MessageSender s = GetMessageSender();
        const QByteArray bytes(static_cast<const char*>(cds->lpData), cds->cbData);
        // Looks at the byte just behind the block, so the delivered copy has to hold cbData + 1
        // bytes, even for an empty block.
        const bool zero = static_cast<const char*>(cds->lpData)[cds->cbData] == 0;
        // The tests split this line at spaces into seven fields and pick them by position, so
        // order and count must stay. The hash keeps a block of a megabyte down to one short line.
        Say("copy " + QByteArray::number(qulonglong(cds->dwData)) + ' ' + QByteArray::number(cds->cbData) + ' ' +
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() + ' ' + QByteArray::number(s.pid) + ' ' + QByteArray::number(s.window) + ' ' +
            (zero ? "z" : "nz"));
        // The added 1000 tells an empty block that arrived (1000) from a failed send, which yields
        // 0.
        return LRESULT(cds->cbData) + 1000;
    }
    case kMsgQuit:
        QCoreApplication::quit();
        return 0;
    default:
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("window") && args.size() >= 5) {
        const QString release = args[4];
        MessageWindow wnd(args[2], args[3], [release](MessageWindow&, UINT msg, WPARAM w, LPARAM l) {
            return Answer(release, msg, w, l);
        });
        // Printed once the window exists, so the test may send to the handle as soon as it has
        // read the line.
        Say("ready " + QByteArray::number(wnd.handle()));
        return app.exec();
    }
    if (mode == QLatin1String("viewer") && args.size() >= 3) {
        QFile out(args[2]);
        if (!out.open(QIODevice::Append))
            return 2;
        MessageWindow wnd(QStringLiteral("TestLogViewer"), QStringLiteral("KivoLogView"),
                          [&out](MessageWindow&, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                              if (msg != WM_COPYDATA)
                                  return 0;
                              const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
                              out.write(EncodeViewerRecord(w, *cds));
                              // Flushed per record, so the test can read the file while the viewer
                              // runs, and killing the viewer loses no finished record.
                              out.flush();
                              return 1;
                          });
        Say("ready " + QByteArray::number(wnd.handle()));
        return app.exec();
    }
    if (mode == QLatin1String("sleep") || mode == QLatin1String("ignoreterm")) {
        // Must come before the ready line, or a test's SIGTERM could arrive while it still ends
        // the process.
        if (mode == QLatin1String("ignoreterm"))
            std::signal(SIGTERM, SIG_IGN);
        Say("ready " + QByteArray::number(::getpid()));
        // pause() returns after a handled signal, hence the loop.
        for (;;)
            ::pause();
    }
    if (mode == QLatin1String("instance") && args.size() >= 3) {
        // The loop below never returns, so the guard is held until the process is ended from
        // outside.
        SingleInstance guard(args[2]);
        Say("ready " + QByteArray::number(::getpid()));
        Say(guard.acquired() ? "instance 1" : "instance 0");
        for (;;)
            ::pause();
    }
    // An unknown mode or too few arguments end here, without a ready line.
    return 2;
}
