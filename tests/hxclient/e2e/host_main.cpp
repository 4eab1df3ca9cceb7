// A host for the end-to-end tests: loads libHXClient.so from its own folder as
// the communication manager's binding does, owns any number of hidden windows
// and runs the library's calls named on its standard input, one per line. What
// arrives at the windows (replies and pushes already fetched through GetRp and
// GetPb, statuses) is printed as it comes, fields separated by '|'.
//
//   win <n>                          -> ok|win|<n>|<handle>
//   serverstart|start|close|serverclose <n>
//   login <n> <group> <user> <password>
//   logout <n> <server>
//   rq <n> <server> <trid> <key> <body> <clientuse>   (- for an empty text)
//   sb|sbc <n> <server> <trid> <subject>
//   sbloop <n> <server> <trid> <subject> <count>   count subscribe/cancel pairs -> pairs that went
//   getrp <n> <serial> <total>
//   sbnest <n> <server> <trid> <subject>   sb while a handler of window n runs an event
//                                    loop inside the send's wait -> nest|<n>|0 when it does
//   endnest                          ends that event loop
//   timeout <ms>                     the bound of every send of the process
//   quit

#include "hxclient/HXClient.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Api {
    HXServerStartFn serverStart = nullptr;
    HXServerCloseFn serverClose = nullptr;
    HXStartFn start = nullptr;
    HXCloseFn close = nullptr;
    HXLoginFn login = nullptr;
    HXLogoutFn logout = nullptr;
    HXRqFn rq = nullptr;
    HXSbFn sb = nullptr;
    HXSbcFn sbc = nullptr;
    HXGetRpFn getRp = nullptr;
    HXGetPbFn getPb = nullptr;
};

Api g_api;
std::map<int, std::unique_ptr<kivo::MessageWindow>> g_windows;
constexpr kivo::UINT kNestMsg = kivo::WM_USER + 0x77;  // a handler that runs an event loop (a message box)
QEventLoop* g_nest = nullptr;

void Out(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::string Text(const char* p, size_t max)
{
    size_t n = 0;
    while (n < max && p[n])
        ++n;
    return std::string(p, n);
}

kivo::LRESULT Handle(int n, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l)
{
    const std::string win = std::to_string(n);
    if (msg == 3030) {
        const int serial = int(w);
        const int total = int(l);
        std::vector<char> data(size_t(std::max(total, 0)) + 1, 0);
        int32_t server = 0, cu = 0, state = 0;
        char trid[8], key[33], rmsg[81];
        const int r = g_api.getRp(n == 0 ? 0 : g_windows[n]->handle(), serial, total, &server, trid, key, data.data(),
                                  &cu, &state, rmsg);
        Out("rp|" + win + "|" + std::to_string(serial) + "|" + std::to_string(r) + "|" + std::to_string(server) + "|" +
            std::string(trid, 8) + "|" + std::to_string(state) + "|" + Trim(Text(key, 33)) + "|" +
            Trim(Text(rmsg, 81)) + "|" + std::string(data.data(), size_t(std::max(r, 0))) + "|" + std::to_string(cu));
    } else if (msg == 3032) {
        const int id = int(w & 0xFFFF);
        const int counter = int((w >> 16) & 0xFFFF);
        const int total = int(l);
        std::vector<char> data(size_t(std::max(total, 0)) + 1, 0);
        int32_t server = 0, cu = 0;
        char trid[12], subject[33];
        const int r = g_api.getPb(g_windows[n]->handle(), counter, total, &server, trid, subject, data.data(), &cu);
        Out("pb|" + win + "|" + std::to_string(id) + "|" + std::to_string(counter) + "|" + std::to_string(r) + "|" +
            std::to_string(server) + "|" + Text(trid, 12) + "|" + Trim(Text(subject, 33)) + "|" +
            std::string(data.data(), size_t(std::max(r, 0))) + "|" + std::to_string(cu));
    } else if (msg == kNestMsg) {
        QEventLoop loop;
        g_nest = &loop;
        Out("nest|" + win + "|0");
        loop.exec();
        g_nest = nullptr;
    } else if (msg == kivo::WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const kivo::COPYDATASTRUCT*>(l);
        kivo::ReplyMessage(0);
        Out("cd|" + win + "|" + std::to_string(intptr_t(w)) + "|" + std::to_string(intptr_t(cds->dwData)) + "|" +
            Trim(Text(static_cast<const char*>(cds->lpData), cds->cbData)));
    }
    return 0;
}

const char* Arg(const QStringList& a, int i, std::vector<std::string>& keep)
{
    keep.push_back(i < a.size() && a[i] != QLatin1String("-") ? a[i].toStdString() : std::string());
    return keep.back().c_str();
}

void Run(const QString& line)
{
    const QStringList a = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (a.isEmpty())
        return;
    const std::string cmd = a[0].toStdString();
    const int n = a.size() > 1 ? a[1].toInt() : 0;
    auto hwnd = [&] { return g_windows.count(n) ? g_windows[n]->handle() : n; };
    auto ok = [&](long long r) { Out("ok|" + cmd + "|" + std::to_string(n) + "|" + std::to_string(r)); };
    std::vector<std::string> keep;
    keep.reserve(16);
    if (cmd == "quit") {
        for (auto& [k, w] : g_windows)
            g_api.close(w->handle());
        g_windows.clear();
        Out("ok|quit|0|0");
        QCoreApplication::exit(0);
    } else if (cmd == "win") {
        g_windows[n] = std::make_unique<kivo::MessageWindow>(
            QStringLiteral("TKivoComMgr"), QString(),
            [n](kivo::MessageWindow&, kivo::UINT m, kivo::WPARAM w, kivo::LPARAM l) { return Handle(n, m, w, l); },
            kivo::MessageWindow::Hidden);
        ok(g_windows[n]->handle());
    } else if (cmd == "serverstart") {
        ok(g_api.serverStart(hwnd()));
    } else if (cmd == "start") {
        ok(g_api.start(hwnd()));
    } else if (cmd == "close") {
        ok(g_api.close(hwnd()));
    } else if (cmd == "serverclose") {
        ok(g_api.serverClose(hwnd()));
    } else if (cmd == "login") {
        ok(g_api.login(hwnd(), 0, Arg(a, 2, keep), Arg(a, 3, keep), Arg(a, 4, keep), "PUBLICKEY", "1"));
    } else if (cmd == "logout") {
        ok(g_api.logout(hwnd(), a.value(2).toInt()));
    } else if (cmd == "rq") {
        const char* body = Arg(a, 5, keep);
        ok(g_api.rq(hwnd(), a.value(2).toInt(), Arg(a, 3, keep), Arg(a, 4, keep), body, int(std::strlen(body)),
                    a.value(6).toInt()));
    } else if (cmd == "sb" || cmd == "sbc") {
        auto fn = cmd == "sb" ? g_api.sb : g_api.sbc;
        ok(fn(hwnd(), a.value(2).toInt(), Arg(a, 3, keep), Arg(a, 4, keep), "", 0, a.value(5).toInt()));
    } else if (cmd == "sbloop") {
        const int count = a.value(5).toInt();
        const char* trid = Arg(a, 3, keep);
        const char* subject = Arg(a, 4, keep);
        long long pairs = 0;
        for (int i = 0; i < count; ++i)
            if (g_api.sb(hwnd(), a.value(2).toInt(), trid, subject, "", 0, 0) > 0 &&
                g_api.sbc(hwnd(), a.value(2).toInt(), trid, subject, "", 0, 0) > 0)
                ++pairs;
        ok(pairs);
    } else if (cmd == "sbnest") {
        // Sent from another thread while this one sends: served only in the send's wait.
        const kivo::HWND h = hwnd();
        std::thread nest([h] {
            kivo::LRESULT r = 0;
            kivo::SendMessageTimeout(h, kNestMsg, 0, 0, 0, &r);
        });
        ok(g_api.sb(h, a.value(2).toInt(), Arg(a, 3, keep), Arg(a, 4, keep), "", 0, a.value(5).toInt()));
        nest.detach();  // answered when the loop ends, whoever serves it
    } else if (cmd == "endnest") {
        if (g_nest)
            g_nest->quit();
        Out("ok|endnest|0|0");
    } else if (cmd == "timeout") {
        kivo::SetDefaultSendTimeout(n);
        ok(kivo::DefaultSendTimeout());
    } else if (cmd == "getrp") {
        Handle(n, 3030, kivo::WPARAM(a.value(2).toInt()), a.value(3).toInt());
        ok(0);
    } else {
        Out("error|" + cmd);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLibrary lib(kivo::JoinPath(kivo::ExeDir(), QStringLiteral("libHXClient.so")));
    if (!lib.load()) {
        Out("error|load|" + lib.errorString().toStdString());
        return 3;
    }
    g_api.serverStart = reinterpret_cast<HXServerStartFn>(lib.resolve("ServerStart"));
    g_api.serverClose = reinterpret_cast<HXServerCloseFn>(lib.resolve("ServerClose"));
    g_api.start = reinterpret_cast<HXStartFn>(lib.resolve("Start"));
    g_api.close = reinterpret_cast<HXCloseFn>(lib.resolve("Close"));
    g_api.login = reinterpret_cast<HXLoginFn>(lib.resolve("Login"));
    g_api.logout = reinterpret_cast<HXLogoutFn>(lib.resolve("Logout"));
    g_api.rq = reinterpret_cast<HXRqFn>(lib.resolve("Rq"));
    g_api.sb = reinterpret_cast<HXSbFn>(lib.resolve("Sb"));
    g_api.sbc = reinterpret_cast<HXSbcFn>(lib.resolve("Sbc"));
    g_api.getRp = reinterpret_cast<HXGetRpFn>(lib.resolve("GetRp"));
    g_api.getPb = reinterpret_cast<HXGetPbFn>(lib.resolve("GetPb"));
    if (!g_api.serverStart || !g_api.serverClose || !g_api.start || !g_api.close || !g_api.login || !g_api.logout ||
        !g_api.rq || !g_api.sb || !g_api.sbc || !g_api.getRp || !g_api.getPb) {
        Out("error|bind");
        return 4;
    }
    Out("ready");
    std::thread reader([] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(qApp, [l = QString::fromStdString(line)] { Run(l); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    reader.detach();
    const int rc = app.exec();
    g_windows.clear();
    std::fflush(stdout);
    std::_Exit(rc);  // the reader thread may still sit in getline
}
