// kivo_demo: the request road as a newcomer first sees it. Starts (or finds) the
// communication process through HXClient, logs in, sends the request of a
// definition file (DEMO.RQ beside the program), prints its reply fields,
// subscribes and prints a few pushes, cancels, and shuts the process down.
//
//   kivo_demo [--user U] [--password P] [--group G] [--map NAME] [--code C]
//             [--subscribe TRID] [--pushes N]
//
// The password can also come from the environment (KIVO_DEMO_PASSWORD) so that
// it does not stand in the process list.

#include "hxclient/HXClient.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRParser.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWaitMs = 30000;

struct Note {
    kivo::UINT msg = 0;
    kivo::WPARAM w = 0;
    kivo::LPARAM l = 0;
    long long code = 0;
    QString text;
};

std::deque<Note> g_notes;

bool PumpUntil(const std::function<bool()>& done, int ms = kWaitMs)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Takes the first note that matches, waiting for it.
bool Take(const std::function<bool(const Note&)>& match, Note* out)
{
    bool found = false;
    PumpUntil([&] {
        for (auto it = g_notes.begin(); it != g_notes.end(); ++it)
            if (match(*it)) {
                *out = *it;
                g_notes.erase(it);
                found = true;
                return true;
            }
        return false;
    });
    return found;
}

QString Arg(const QStringList& args, const QString& name, const QString& def)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
}

void Print(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString user = Arg(args, QStringLiteral("--user"), QStringLiteral("demo01"));
    QString password = Arg(args, QStringLiteral("--password"), QString());
    if (password.isEmpty())
        password = qEnvironmentVariable("KIVO_DEMO_PASSWORD", QStringLiteral("demo"));
    const QString group = Arg(args, QStringLiteral("--group"), QStringLiteral("0001"));
    const QString map = Arg(args, QStringLiteral("--map"), QStringLiteral("DEMO.PRICE"));
    const QString code = Arg(args, QStringLiteral("--code"), QStringLiteral("005930"));
    const QString sbTrid = Arg(args, QStringLiteral("--subscribe"), QStringLiteral("TRS00001"));
    const int pushes = Arg(args, QStringLiteral("--pushes"), QStringLiteral("3")).toInt();

    kivo::MessageWindow window(
        QStringLiteral("TKivoComMgr"), QString(),
        [](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l) -> kivo::LRESULT {
            Note n{msg, w, l, 0, {}};
            if (msg == kivo::WM_COPYDATA) {
                const auto* cds = reinterpret_cast<const kivo::COPYDATASTRUCT*>(l);
                n.code = static_cast<long long>(static_cast<kivo::LPARAM>(cds->dwData));
                // The text by its byte count, up to its terminator.
                n.text = kivo::FromAnsiZ(static_cast<const char*>(cds->lpData), cds->cbData).trimmed();
                kivo::ReplyMessage(0);
            }
            g_notes.push_back(n);
            return 0;
        },
        kivo::MessageWindow::Hidden);
    const kivo::HWND hwnd = window.handle();
    if (!hwnd) {
        Print(QStringLiteral("no message window"));
        return 1;
    }

    if (!ServerStart(hwnd)) {
        Print(QStringLiteral("the communication process could not be started (see HXSERVER.INF, COM_PROGRAM)"));
        return 1;
    }
    Print(QStringLiteral("communication process reached"));

    const QByteArray g = kivo::ToAnsi(group), u = kivo::ToAnsi(user);
    QByteArray p = kivo::ToAnsi(password);
    const int handed = Login(hwnd, 0, g.constData(), u.constData(), p.constData(), "", "1");
    p.fill('\0');
    password.fill(QLatin1Char('\0'));
    if (handed != 0) {
        Print(QStringLiteral("login not handed over (%1)").arg(handed));
        ServerClose(hwnd);
        return 1;
    }
    Note st;
    if (!Take([](const Note& n) { return n.msg == kivo::WM_COPYDATA && n.w == 101; }, &st)) {
        Print(QStringLiteral("no login outcome"));
        ServerClose(hwnd);
        return 1;
    }
    Print(QStringLiteral("login: %1 %2").arg(st.code).arg(st.text));
    if (st.code != 1) {
        ServerClose(hwnd);
        return 1;
    }

    int rc = 0;
    // The request of the definition file.
    TTRParser parser;
    parser.SetTRPath(kivo::ExeDir());
    const QString file = map.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".RQ");
    kivo::TTRItem item;
    if (!parser.LoadFile(file) || parser.Parse(map) == 0) {
        Print(QStringLiteral("no definition %1 in %2").arg(map, file));
        rc = 1;
    } else {
        item.Initialize(parser);
        if (kivo::TTRField* f = item.InFieldByName(QStringLiteral("CODE")))
            f->SetValue(code);
        const int len = item.MakeSendData();
        const QByteArray trid = kivo::ToAnsi(item.TRID);
        const int serial = Rq(hwnd, item.Server & 0xFFFF, trid.constData(), "", item.SendData.constData(), len, 0);
        Print(QStringLiteral("request %1 to server %2: serial %3").arg(item.TRID).arg(item.Server).arg(serial));
        Note rp;
        if (serial > 0 &&
            Take([&](const Note& n) { return n.msg == 3030 && static_cast<int>(n.w) == serial; }, &rp)) {
            const int total = static_cast<int>(rp.l);
            item.SvcType = 4;
            item.SetRecvLength(total);
            int32_t server = 0, cu = 0, state = 0;
            char rtrid[8], key[33], msg[81];
            GetRp(hwnd, serial, total, &server, rtrid, key, item.RecvData.data(), &cu, &state, msg);
            item.RecvState = state;
            item.RecvMsg = kivo::FromAnsiZ(msg, sizeof msg).trimmed();
            item.SetSubject(kivo::FromAnsiZ(key, sizeof key).trimmed());
            item.MakeRecvData();
            Print(QStringLiteral("reply: state %1 %2").arg(state).arg(item.RecvMsg));
            for (int i = 0; i < item.OutFieldList->Count(); ++i) {
                const kivo::TTRField* f = item.OutFieldList->Items(i);
                Print(QStringLiteral("  %1 = %2").arg(f->FieldName, f->Value().trimmed()));
            }
        } else {
            Print(QStringLiteral("no reply"));
            rc = 1;
        }
    }

    // A subscription and a few pushes.
    const QByteArray sbt = kivo::ToAnsi(sbTrid), subject = kivo::ToAnsi(code);
    const int id = Sb(hwnd, 301, sbt.constData(), subject.constData(), "", 0, 0);
    Print(QStringLiteral("subscription %1 %2: id %3").arg(sbTrid, code).arg(id));
    for (int i = 0; id > 0 && i < pushes; ++i) {
        Note pb;
        if (!Take([&](const Note& n) { return n.msg == 3032 && static_cast<int>(n.w & 0xFFFF) == (id & 0xFFFF); },
                  &pb)) {
            Print(QStringLiteral("no push"));
            rc = 1;
            break;
        }
        const int total = static_cast<int>(pb.l);
        std::vector<char> data(static_cast<size_t>(total > 0 ? total : 0) + 1, 0);
        int32_t server = 0, cu = 0;
        char ptrid[12], psubject[33];
        const int len = GetPb(hwnd, static_cast<int32_t>((pb.w >> 16) & 0xFFFF), total, &server, ptrid, psubject,
                              data.data(), &cu);
        Print(QStringLiteral("push %1: %2").arg(i + 1).arg(len > 0 ? kivo::FromAnsi(data.data(), len) : QStringLiteral("(unreadable)")));
    }
    if (id > 0)
        Print(QStringLiteral("cancel: %1").arg(Sbc(hwnd, 301, sbt.constData(), subject.constData(), "", 0, 0)));

    // The communication process keeps the servers' sessions: logging out is ending it.
    Close(hwnd);
    Print(QStringLiteral("shut down: %1").arg(ServerClose(hwnd) ? QStringLiteral("yes") : QStringLiteral("no")));
    return rc;
}
