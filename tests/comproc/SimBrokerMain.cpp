// kivo_sim_broker: the simulated broker as a program, for trying HXCOM by hand.
//
//   kivo_sim_broker [--login-port P] [--server N[:PORT]]... [--keepalive MS]
//                   [--push-rate N] [--push-size BYTES] [--quotes] [--delay MS] [--split N]
//                   [--user U --password P] [--refuse CODE:MESSAGE]
//                   [--reply TRID[@KEY]=BODY[>NEXTKEY]]... [--bars TRID=N] [--release DIR]
//
// With --user, only that user with that password logs in; others are refused
// with result 1 and a message, as a real login server refuses them. With
// --quotes, pushes carry a price, a change and a volume that move on each push.
// With --bars, the request TRID is answered with N daily bars of the demo
// instrument, the same on every run: a four-digit count, then per bar the date
// (8), open, high, low, close (8 each) and volume (10), right-aligned digits.
// With --release, trading server 201 is also the version server of the updater
// (TRN99801): it lists and serves the files below DIR as a release, read anew
// at every list request (SimVersionServer.h).
//
// Every port is on 127.0.0.1; 0 (the default) takes an ephemeral one. The chosen
// ports are printed, one line each ("login 127.0.0.1:P", "server N 127.0.0.1:P"),
// then it serves until SIGINT or SIGTERM.
#include "tests/comproc/SimBroker.h"
#include "tests/comproc/SimVersionServer.h"

#include "platform/win32/CodePage.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kivo::sim;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage(const char* why)
{
    std::fprintf(stderr,
                 "kivo_sim_broker: %s\n"
                 "usage: kivo_sim_broker [--login-port P] [--server N[:PORT]]... [--keepalive MS]\n"
                 "       [--push-rate N] [--push-size BYTES] [--quotes] [--delay MS] [--split N]\n"
                 "       [--user U --password P] [--refuse CODE:MESSAGE]\n"
                 "       [--reply TRID[@KEY]=BODY[>NEXTKEY]]... [--bars TRID=N] [--release DIR]\n",
                 why);
    return 2;
}

bool ToInt(const char* text, int lo, int hi, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int loginPort = 0;
    std::vector<std::pair<int, int>> servers;
    TradingServerSetup common;
    common.keepalive_ms = 1000;
    LoginServerSetup login;
    std::vector<ScriptedReply> replies;
    std::string release;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--help" || opt == "-h")
            return Usage("help"), 0;
        if (opt == "--quotes") {
            common.quote_pushes = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage(("missing value after " + opt).c_str());
        const char* val = argv[++i];
        if (opt == "--login-port") {
            if (!ToInt(val, 0, 65535, loginPort))
                return Usage("bad --login-port");
        } else if (opt == "--server") {
            std::string v = val;
            int number = 0, port = 0;
            const size_t colon = v.find(':');
            if (!ToInt(v.substr(0, colon).c_str(), 0, 999, number) ||
                (colon != std::string::npos && !ToInt(v.substr(colon + 1).c_str(), 0, 65535, port)))
                return Usage("bad --server");
            servers.push_back({number, port});
        } else if (opt == "--keepalive") {
            if (!ToInt(val, 0, 3600000, common.keepalive_ms))
                return Usage("bad --keepalive");
        } else if (opt == "--push-rate") {
            if (!ToInt(val, 0, 1000000, common.push_rate))
                return Usage("bad --push-rate");
        } else if (opt == "--push-size") {
            if (!ToInt(val, 0, 65452, common.push_body))
                return Usage("bad --push-size");
        } else if (opt == "--delay") {
            if (!ToInt(val, 0, 3600000, common.reply_delay_ms))
                return Usage("bad --delay");
        } else if (opt == "--split") {
            if (!ToInt(val, 1, 1000, common.split_pieces))
                return Usage("bad --split");
            common.split_gap_ms = 20;
        } else if (opt == "--user") {
            login.user = val;
        } else if (opt == "--password") {
            login.password = val;
        } else if (opt == "--refuse") {
            std::string v = val;
            const size_t colon = v.find(':');
            if (colon == std::string::npos || !ToInt(v.substr(0, colon).c_str(), 1, 9999, login.result))
                return Usage("bad --refuse");
            login.mode = LoginMode::Refuse;
            login.msg = v.substr(colon + 1);
        } else if (opt == "--reply") {
            std::string v = val;
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                return Usage("bad --reply");
            ScriptedReply r;
            std::string left = v.substr(0, eq), right = v.substr(eq + 1);
            const size_t at = left.find('@');
            r.trid = left.substr(0, at);
            if (at != std::string::npos)
                r.key = left.substr(at + 1);
            const size_t gt = right.find('>');
            r.body = right.substr(0, gt);
            if (gt != std::string::npos)
                r.next_key = right.substr(gt + 1);
            replies.push_back(r);
        } else if (opt == "--bars") {
            std::string v = val;
            const size_t eq = v.find('=');
            int n = 0;
            if (eq == std::string::npos || eq == 0 || !ToInt(v.c_str() + eq + 1, 1, 1000, n))
                return Usage("bad --bars");
            ScriptedReply r;
            r.trid = v.substr(0, eq);
            r.body = DemoDailyBars(n);
            replies.push_back(r);
        } else if (opt == "--release") {
            release = val;
            if (!QFileInfo(QString::fromStdString(release)).isDir())
                return Usage("--release names no folder");
        } else {
            return Usage(("unknown option " + opt).c_str());
        }
    }
    if (login.user.empty() != login.password.empty())
        return Usage("--user and --password go together");
    // The refusal as the login server words it (code page 949 on the wire).
    login.bad_login_msg = kivo::ToAnsi(QStringLiteral("아이디 또는 비밀번호가 맞지 않습니다")).toStdString();
    if (servers.empty())
        servers.push_back({301, 0});
    constexpr int kVersionServer = 201;
    const bool listed = std::any_of(servers.begin(), servers.end(), [](const auto& s) { return s.first == kVersionServer; });
    if (!release.empty() && !listed)
        servers.push_back({kVersionServer, 0});

    SimBroker broker;
    broker.SetLogin(login);
    for (const auto& [number, port] : servers) {
        TradingServerSetup s = common;
        s.number = number;
        const uint16_t p = broker.AddTradingServer(s, static_cast<uint16_t>(port));
        if (p == 0) {
            std::fprintf(stderr, "kivo_sim_broker: cannot listen for server %d on 127.0.0.1:%d\n", number, port);
            return 1;
        }
    }
    for (const ScriptedReply& r : replies)
        broker.AddReply(0, r);
    std::unique_ptr<SimVersionServer> version;
    if (!release.empty()) {
        version = std::make_unique<SimVersionServer>(broker, kVersionServer);
        version->ServeFolder(release);
    }
    if (!broker.Start(static_cast<uint16_t>(loginPort))) {
        std::fprintf(stderr, "kivo_sim_broker: cannot listen on 127.0.0.1:%d\n", loginPort);
        return 1;
    }
    std::printf("login 127.0.0.1:%u\n", broker.login_port());
    for (const auto& [number, port] : servers)
        std::printf("server %d 127.0.0.1:%u\n", number, broker.port(number));
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop)
        ::usleep(100 * 1000);
    broker.Stop();
    version.reset();
    return 0;
}
