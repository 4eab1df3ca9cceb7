/*
 * Plays a login server and trading servers on the loopback address, speaking packets of a fixed
 * 88-byte head and a body. One thread runs Loop(): HandleRead() cuts the received bytes into
 * packets, HandlePacket() records and answers them, Tick() adds keep-alives and pushes, and
 * Flush() sends what is due. Whatever is sent first passes through Enqueue(), which gives it due
 * times in the connection's queue. Test calls and the loop share their state under mutex_, which
 * the loop releases while it polls; Wake() cuts that poll short after a change.
 */
#include "tests/comproc/SimBroker.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo::sim {

using Clock = std::chrono::steady_clock;

namespace {

// Bytes of a head as Head() builds it: 5+3+8+32+2+4+1+1+1+3+12+16 = 88.
constexpr int kHead = 88;
// Bytes of the result block between head and body: a 4-digit result and an 80-byte message.
constexpr int kMiddle = 84;

// Pads with zeros to exactly width characters: Num(7, 5) is "00007". A value with more digits
// keeps just its leading ones, so callers must stay within the width.
std::string Num(long long value, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    return std::string(buf, static_cast<size_t>(width));
}

// Reads a fixed-width field: leading spaces, one sign, then digits up to the first other
// character. "  -12" gives -12 and a field without digits gives 0. The string must reach at least
// to at + width.
int ReadNum(const std::string& s, size_t at, int width)
{
    int i = 0;
    bool negative = false;
    while (i < width && s[at + i] == ' ')
        ++i;
    if (i < width && (s[at + i] == '-' || s[at + i] == '+'))
        negative = s[at + i++] == '-';
    long long v = 0;
    // The bound on v ends the number after eight significant digits, so the result fits an int.
    while (i < width && s[at + i] >= '0' && s[at + i] <= '9' && v < 10000000)
        v = v * 10 + (s[at + i++] - '0');
    return static_cast<int>(negative ? -v : v);
}

// Takes the padding off the end of a fixed-width field, so it compares equal to a plain string;
// leading spaces stay.
std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// The eighth character of the code is free. A shorter code simply compares unequal.
bool IsTrn9980(const std::string& trid)
{
    return trid.compare(0, 7, "TRN9980") == 0;
}

}  // namespace

// Computes the whole quote from the sequence number, so a test can work out what a given push must
// hold.
std::string QuoteBody(long long seq, size_t size)
{
    // A walk of 100-won ticks around 70,000 that turns every 20 pushes.
    const long long phase = seq % 40;
    // The change runs from -1000 at phase 0 to +1000 at phase 20 and back: seq 0 gives 69000, seq
    // 20 gives 71000 and seq 39 gives 69100.
    const long long change = (phase < 20 ? phase : 40 - phase) * 100 - 1000;
    const long long price = 70000 + change;
    const long long volume = 1000000 + seq * 137;
    char text[72];
    std::snprintf(text, sizeof text, "%10lld%+10lld%12lld", price, change, volume);
    // The three fields take 32 characters; a smaller size is raised to that, because Pad() would
    // otherwise cut the volume.
    return Pad(text, std::max(size, std::strlen(text)));
}

// Gives exactly width characters: longer text loses its end, shorter text is filled on the right.
// The fixed offsets in the packets rest on this.
std::string Pad(const std::string& text, size_t width, char fill)
{
    std::string s = text.substr(0, std::min(text.size(), width));
    s.append(width - s.size(), fill);
    return s;
}

// Each field has a fixed width, so the offsets used in HandleRead() and HandlePacket() hold: code
// at 8, subject at 16, service type at 54, next flag at 55, client use at 72. A change of one
// width moves all that follow. The length does not count the head itself.
std::string Head(int length, int server, const std::string& trid, const std::string& subject, char svc, char next,
                 const std::string& clientUse, char flag1)
{
    std::string h;
    h.reserve(kHead);
    h += Num(length, 5);
    h += Num(server, 3);
    h += Pad(trid, 8);
    h += Pad(subject, 32);
    h += "  ";
    h += "0000";
    h += svc;
    h += next;
    h += flag1;
    h += "NN ";
    h += std::string(12, ' ');
    h += Pad(clientUse, 16);
    return h;
}

// N daily bars from 2024-01-02 on (weekdays), a walk of the close from 70000
// that repeats exactly from run to run.
std::string DemoDailyBars(int n)
{
    // Room for any value (a bar's fields are 50 bytes): no snprintf can cut one short.
    char buf[4 * 11 + 5 * 20 + 1];
    // The body opens with the number of bars in four digits; the bars follow without separators.
    std::snprintf(buf, sizeof buf, "%04d", n);
    std::string body = buf;
    long close = 70000;
    int y = 2024, m = 1, d = 2, weekday = 2;  // 2024-01-02 is a Tuesday
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < n; ++i) {
        const long open = close;
        // The first part runs from -500 to +500 and the second drifts down for 17 bars, then up
        // for 17. Bar 0 gives -500 - 120 = -620, so it closes at 69380; bar 1 gives 500 - 120 =
        // 380 and closes at 69760.
        const long step = ((i * 7919L) % 11L - 5L) * 100L + ((i / 17) % 2 ? 150L : -120L);
        close = open + step;
        // High and low lie at least 100 beyond open and close, so each bar is consistent. Bar 0
        // has a high of 70100 and a low of 69280.
        const long high = std::max(open, close) + 100L + (i % 3) * 100L;
        const long low = std::min(open, close) - 100L - (i % 4) * 100L;
        const long volume = 1000000L + (i * 104729L) % 700000L;
        std::snprintf(buf, sizeof buf, "%04d%02d%02d%8ld%8ld%8ld%8ld%10ld", y, m, d, open, high, low, close, volume);
        body += buf;
        do {  // the next weekday
            // 0 is Sunday and 6 Saturday: after Friday 2024-01-05 the loop passes the 6th and 7th
            // and stops at Monday the 8th.
            weekday = (weekday + 1) % 7;
            // The table holds the 29 days of a leap February; other years take one off. Testing y
            // % 4 alone is right through 2099.
            if (++d > kDays[m - 1] - (m == 2 && y % 4 != 0 ? 1 : 0)) {
                d = 1;
                if (++m > 12) m = 1, ++y;
            }
        } while (weekday == 0 || weekday == 6);
    }
    return body;
}

std::string ReplyPacket(int server, const std::string& trid, const std::string& subject, const std::string& clientUse,
                        int result, const std::string& msg, const std::string& body, char next)
{
    // Replies of "TRN9980" codes carry no result block and say exactly their length.
    if (IsTrn9980(trid))
        return Head(static_cast<int>(body.size()), server, trid, subject, '4', next, clientUse) + body;
    // The length counts the result block too: an empty body gives length 84 and a packet of 88 +
    // 84 = 172 bytes.
    return Head(static_cast<int>(body.size()) + kMiddle, server, trid, subject, '4', next, clientUse) +
           Num(result, 4) + Pad(msg, 80) + body;
}

// A push has no result block, so its length is just that of the body.
std::string PushPacket(int server, const std::string& trid, const std::string& subject, const std::string& body)
{
    return Head(static_cast<int>(body.size()), server, trid, subject, '5', 'N') + body;
}

// A head alone with length 0, told from other packets by service type '9'.
std::string KeepAlivePacket(int server)
{
    return Head(0, server, "", "", '9', 'N');
}

// One queued unit of sending, cut into pieces that each have a due time. piece and offset mark how
// far it has gone out. Flush() removes the chunk with its last piece, so due() has a piece to look
// at while the chunk is queued.
struct SimBroker::Chunk {
    std::vector<std::pair<Clock::time_point, std::string>> pieces;
    size_t piece = 0;
    size_t offset = 0;
    bool started() const { return piece > 0 || offset > 0; }
    Clock::time_point due() const { return pieces[piece].first; }
};

// State of one listening server. listenFd is -1 while it does not accept, but port keeps its value
// so that SetAccepting() can listen on the same one again. Packets to a trading server before
// login go to loginPackets, later ones to received.
struct SimBroker::Server {
    bool login = false;
    TradingServerSetup setup;
    int listenFd = -1;
    uint16_t port = 0;
    int connSeq = 0;
    int logins = 0;
    int openConns = 0;
    std::vector<Received> received;
    std::vector<Received> loginPackets;
    Clock::time_point nextPush{};
    uint64_t pushSeq = 0;
};

// One accepted connection. It points to its server, which servers_ holds by unique_ptr, so the
// address stays good when that vector grows. dead is only a mark: the descriptor stays open until
// Loop() or Stop() closes it.
struct SimBroker::Conn {
    int fd = -1;
    Server* server = nullptr;
    int id = 0;
    bool loggedIn = false;
    bool dead = false;
    // Bytes received but not yet taken as a whole packet.
    std::string in;
    std::deque<Chunk> out;
    Clock::time_point nextKeepAlive{};
    // Code and subject with their padding, just as received, so pushes can repeat them unchanged.
    std::vector<std::pair<std::string, std::string>> subs;
};

SimBroker::SimBroker() = default;

SimBroker::~SimBroker()
{
    Stop();
}

// Port 0 lets the system choose; getsockname() then tells which port it was. On failure the
// descriptor is closed and the server is left as it was.
bool SimBroker::Listen(Server& s, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Lets SetAccepting() bind the same port again while earlier connections still linger in
    // TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return false;
    }
    s.listenFd = fd;
    s.port = ntohs(addr.sin_port);
    return true;
}

// A second call while running changes nothing and returns true. The login server must stand at
// index 0, where login_port() looks for it; it is made here unless AddTradingServer() has done so.
// The new thread waits for mutex_ until this function returns.
bool SimBroker::Start(uint16_t loginPort)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_)
        return true;
    if (servers_.empty()) {
        auto login = std::make_unique<Server>();
        login->login = true;
        login->setup.number = 101;
        servers_.insert(servers_.begin(), std::move(login));
    }
    if (!Listen(*servers_[0], loginPort))
        return false;
    // Both ends are non-blocking: Wake() must not stall on a full pipe, and the loop drains it
    // until nothing is left.
    if (::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    running_ = true;
    thread_ = std::thread(&SimBroker::Loop, this);
    return true;
}

void SimBroker::Stop()
{
    {
        // The lock ends with this block, before the join: the loop needs mutex_ to see the flag,
        // so joining with it held would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    Wake();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread has ended, so nobody polls these descriptors any more. Connections marked dead
    // but not yet removed are closed here as well.
    for (auto& c : conns_)
        ::close(c->fd);
    conns_.clear();
    for (auto& s : servers_) {
        if (s->listenFd >= 0)
            ::close(s->listenFd);
        s->listenFd = -1;
    }
    for (int fd : deadPortFds_)
        ::close(fd);
    deadPortFds_.clear();
    for (int& fd : wakeFds_) {
        if (fd >= 0)
            ::close(fd);
        // Reset to -1 so that a second Stop(), as from the destructor, closes nothing twice.
        fd = -1;
    }
}

void SimBroker::Wake()
{
    if (wakeFds_[1] >= 0) {
        const char b = 1;
        // The result may be ignored: if the pipe is full, it is readable already and the poll
        // returns anyway.
        [[maybe_unused]] ssize_t r = ::write(wakeFds_[1], &b, 1);
    }
}

// Works before or after Start(). Returns the port, or 0 with nothing added to the listing when the
// server cannot listen.
uint16_t SimBroker::AddTradingServer(const TradingServerSetup& setup, uint16_t port)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (servers_.empty()) {
        auto login = std::make_unique<Server>();
        login->login = true;
        login->setup.number = 101;
        servers_.push_back(std::move(login));
    }
    auto s = std::make_unique<Server>();
    s->setup = setup;
    s->nextPush = Clock::now();
    if (!Listen(*s, port))
        return 0;
    const uint16_t p = s->port;
    // Port 0 in the listing means that the login answer looks up the server's own port;
    // AddUnreachableServer() stores a real one.
    listing_.push_back({setup.number, 0});
    servers_.push_back(std::move(s));
    Wake();
    return p;
}

void SimBroker::AddUnreachableServer(int number)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A port bound but not listening refuses connections and stays ours.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Listed as it stands when no socket could be bound.
    uint16_t port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
        // Kept open until Stop(), so the system gives the port to nobody else.
        deadPortFds_.push_back(fd);
    } else if (fd >= 0) {
        ::close(fd);
    }
    listing_.push_back({number, port});
}

// Callers hold mutex_. The login server is passed over, so its number 101 does not find it; an
// unknown number gives null.
SimBroker::Server* SimBroker::FindServer(int number)
{
    for (auto& s : servers_)
        if (!s->login && s->setup.number == number)
            return s.get();
    return nullptr;
}

const SimBroker::Server* SimBroker::FindServer(int number) const
{
    return const_cast<SimBroker*>(this)->FindServer(number);
}

uint16_t SimBroker::login_port() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return servers_.empty() ? 0 : servers_[0]->port;
}

uint16_t SimBroker::port(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Server* s = FindServer(number);
    return s ? s->port : 0;
}

void SimBroker::SetLogin(const LoginServerSetup& setup)
{
    std::lock_guard<std::mutex> lock(mutex_);
    loginSetup_ = setup;
}

// Replaces the whole setup, including the counters that the loop counts down. To change one field,
// start from trading(), which returns the setup as it stands now. An unknown number changes
// nothing.
void SimBroker::SetTrading(const TradingServerSetup& setup)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (Server* s = FindServer(setup.number))
        s->setup = setup;
    Wake();
}

TradingServerSetup SimBroker::trading(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Server* s = FindServer(number);
    return s ? s->setup : TradingServerSetup{};
}

void SimBroker::AddReply(int number, const ScriptedReply& reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // replies_ and replyServers_ belong together by index and must grow together. The search runs
    // from the front, so of two replies for the same code and key the earlier one answers.
    replies_.push_back(reply);
    replyServers_.push_back(number);
}

// An empty hook removes the one set before. Hooks run on the loop's thread with mutex_ held, so a
// hook must not call methods of this class that lock it.
void SimBroker::SetRequestHook(int number, RequestHook hook)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (hook)
        hooks_[number] = std::move(hook);
    else
        hooks_.erase(number);
}

// A silent server keeps its connections and still records what arrives, but adds no login answers,
// replies, keep-alives or generated pushes. Packets already queued still go out.
void SimBroker::SetSilent(int number, bool silent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (Server* s = FindServer(number))
        s->setup.silent = silent;
    Wake();
}

void SimBroker::CloseConnections(int number)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : conns_) {
        if (!c->dead && !c->server->login && c->server->setup.number == number) {
            ::shutdown(c->fd, SHUT_RDWR);
            // Only marked here: closing would free the descriptor number while the loop may still
            // be polling it. Loop() closes and removes the connection in its next pass.
            c->dead = true;
        }
    }
    Wake();
}

// Refusing closes just the listening socket, so connections already accepted go on. Accepting
// again uses the old port, which clients may hold from the login answer.
void SimBroker::SetAccepting(int number, bool accepting)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Server* s = FindServer(number);
    if (!s)
        return;
    if (!accepting && s->listenFd >= 0) {
        ::close(s->listenFd);
        s->listenFd = -1;
    } else if (accepting && s->listenFd < 0) {
        Listen(*s, s->port);
    }
    Wake();
}

// Queues the bytes unchecked for each logged-in connection of the server, cut into pieces as its
// setup says, so broken packets can be sent too.
void SimBroker::SendRaw(int number, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : conns_)
        if (!c->dead && c->loggedIn && c->server->setup.number == number)
            Enqueue(*c, bytes, 0, true);
    Wake();
}

// Only the five length characters change; the rest stays a proper keep-alive. Given "-1", the
// field becomes "-1000".
void SimBroker::SendBadLength(int number, const std::string& length5)
{
    std::string head = KeepAlivePacket(number);
    head.replace(0, 5, Pad(length5, 5, '0'));
    SendRaw(number, head);
}

void SimBroker::Push(int number, const std::string& trid, const std::string& subject, const std::string& body)
{
    SendRaw(number, PushPacket(number, trid, subject, body));
}

// Joins the packets into one unsplit chunk, so they go out back to back. Each body begins with its
// index from 0. The string is built before locking, which keeps the loop free meanwhile.
void SimBroker::PushBurst(int number, const std::string& trid, const std::string& subject, int count, int bodySize)
{
    std::string all;
    all.reserve(static_cast<size_t>(count) * (kHead + static_cast<size_t>(bodySize)));
    for (int i = 0; i < count; ++i)
        all += PushPacket(number, trid, subject, Pad(std::to_string(i), static_cast<size_t>(bodySize), 'p'));
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : conns_)
        if (!c->dead && c->loggedIn && c->server->setup.number == number)
            Enqueue(*c, all, 0, false);
    Wake();
}

// Takes the subjects in turn, each with its own counter from 1: five packets for A and B are A1 B1
// A2 B2 A3. A receiver can so notice a lost or reordered packet per subject.
void SimBroker::PushSequence(int number, const std::string& trid, const std::vector<std::string>& subjects, int count)
{
    if (subjects.empty())
        return;
    std::string all;
    std::vector<int> seq(subjects.size(), 0);
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i) % subjects.size();
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08d", ++seq[k]);
        all += PushPacket(number, trid, subjects[k], Pad(subjects[k], 6) + digits);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : conns_)
        if (!c->dead && c->loggedIn && c->server->setup.number == number)
            Enqueue(*c, all, 0, false);
    Wake();
}

std::vector<Received> SimBroker::received(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Server* s = FindServer(number);
    return s ? s->received : std::vector<Received>{};
}

std::vector<Received> SimBroker::login_packets() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return loginPackets_;
}

std::vector<std::string> SimBroker::login_bodies() const
{
    std::vector<std::string> out;
    // login_packets() locks and returns a copy; locking mutex_ here as well would deadlock.
    for (const Received& r : login_packets())
        out.push_back(r.body);
    return out;
}

std::vector<Received> SimBroker::server_login_packets(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Server* s = FindServer(number);
    return s ? s->loginPackets : std::vector<Received>{};
}

std::vector<std::string> SimBroker::server_login_bodies(int number) const
{
    std::vector<std::string> out;
    for (const Received& r : server_login_packets(number))
        out.push_back(r.body);
    return out;
}

// Lists per connection: the same subscription on two live connections appears twice, with
// different ids.
std::vector<Subscription> SimBroker::subscriptions(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Subscription> out;
    for (const auto& c : conns_)
        if (!c->dead && !c->server->login && c->server->setup.number == number)
            for (const auto& [trid, subject] : c->subs)
                out.push_back({trid, subject, c->id});
    return out;
}

int SimBroker::connections(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& c : conns_)
        if (!c->dead && !c->server->login && c->server->setup.number == number)
            ++n;
    return n;
}

// Counts the pushes Tick() has queued, one per connection and subscription, whether or not they
// are sent yet. Those from Push() and the other calls are not included.
uint64_t SimBroker::pushes_generated(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Server* s = FindServer(number);
    return s ? s->pushSeq : 0;
}

int SimBroker::logins(int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Server* s = FindServer(number);
    return s ? s->logins : 0;
}

// Counts accepted connections in total; a closed one is not taken off, unlike in connections().
int SimBroker::login_server_connections() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return loginConnections_;
}

void SimBroker::ClearReceived(int number)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (Server* s = FindServer(number))
        s->received.clear();
}

// Tests the condition at least once, even with ms 0, and then about every 5 ms. It runs without
// mutex_, so the condition may call the locking getters.
bool SimBroker::WaitFor(const std::function<bool()>& pred, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (pred())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ------------------------------------------------------------------ loop (mutex_ held)

void SimBroker::Enqueue(Conn& c, const std::string& bytes, int delayMs, bool split)
{
    // A hook may claim a request and give no packet. The clamp below also needs at least one byte,
    // as its upper bound may not be under its lower one.
    if (bytes.empty())
        return;
    const TradingServerSetup& st = c.server->setup;
    const auto start = Clock::now() + std::chrono::milliseconds(delayMs);
    Chunk chunk;
    const size_t pieces = split ? std::clamp<size_t>(static_cast<size_t>(std::max(st.split_pieces, 1)), 1, bytes.size()) : 1;
    size_t at = 0;
    for (size_t i = 0; i < pieces; ++i) {
        // Equal pieces, with the remainder in the last: 100 bytes in 3 pieces make 33, 33 and 34.
        const size_t len = i + 1 == pieces ? bytes.size() - at : bytes.size() / pieces;
        // With a gap of 10 ms the pieces fall due 0, 10 and 20 ms after the start.
        chunk.pieces.push_back({start + std::chrono::milliseconds(static_cast<long long>(i) * st.split_gap_ms),
                                bytes.substr(at, len)});
        at += len;
    }
    // In order of start, never ahead of a packet that is half written.
    auto pos = c.out.end();
    // Searches from the back, so packets with the same start keep their order. A keep-alive due
    // now passes a reply delayed by 200 ms, but not one whose first bytes are already out.
    while (pos != c.out.begin()) {
        auto prev = std::prev(pos);
        if (prev->started() || prev->pieces[0].first <= start)
            break;
        pos = prev;
    }
    c.out.insert(pos, std::move(chunk));
}

// Sends from the front until something is not yet due or the socket is full; true means full. The
// rest stays at the front, where Loop() sees it as due and asks for POLLOUT.
bool SimBroker::Flush(Conn& c)
{
    const auto now = Clock::now();
    while (!c.out.empty()) {
        Chunk& ch = c.out.front();
        if (ch.due() > now)
            return false;
        const std::string& piece = ch.pieces[ch.piece].second;
        // MSG_NOSIGNAL turns a write to a closed peer into an error that marks the connection
        // dead; otherwise SIGPIPE could end the test process.
        const ssize_t w = ::send(c.fd, piece.data() + ch.offset, piece.size() - ch.offset, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            if (errno == EINTR)
                continue;
            c.dead = true;
            return false;
        }
        ch.offset += static_cast<size_t>(w);
        if (ch.offset == piece.size()) {
            ch.offset = 0;
            // Removing the chunk leaves ch and piece dangling, so both are taken anew at the top
            // of the loop.
            if (++ch.piece == ch.pieces.size())
                c.out.pop_front();
        }
    }
    return false;
}

void SimBroker::HandleAccept(Server& s)
{
    // Takes all waiting connections; the non-blocking listener ends the loop with an error once
    // there are none.
    for (;;) {
        const int fd = ::accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // A broker answers at once; pieces of a split packet go out as pieces.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        c->server = &s;
        c->id = ++s.connSeq;
        c->nextKeepAlive = Clock::now() + std::chrono::milliseconds(s.setup.keepalive_ms);
        ++s.openConns;
        if (s.login)
            ++loginConnections_;
        conns_.push_back(std::move(c));
    }
}

// Appends what has arrived, then handles the whole packets in it. Returns false once the
// connection is dead.
bool SimBroker::HandleRead(Conn& c)
{
    char buf[65536];
    for (;;) {
        const ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
        if (r > 0) {
            c.in.append(buf, static_cast<size_t>(r));
            // A short read emptied the socket; whatever comes later wakes the loop again.
            if (static_cast<size_t>(r) < sizeof buf)
                break;
            continue;
        }
        if (r == 0) {
            c.dead = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            c.dead = true;
        break;
    }
    // The packets are taken by an offset and their bytes dropped once: dropping
    // each from the front costs the whole backlog per packet, and a backlog of
    // megabytes (HXCOM sending while this loop waited for a core) then held
    // the loop, and its keep-alives, for longer than HXCOM's idle limit.
    size_t at = 0;
    while (c.in.size() - at >= static_cast<size_t>(kHead)) {
        const int length = ReadNum(c.in, at, 5);
        const char svc = c.in[at + 54];
        const std::string trid = c.in.substr(at + 8, 8);
        // After a negative length the start of the next packet cannot be known, so the connection
        // is given up.
        if (length < 0) {
            c.dead = true;
            break;
        }
        // HXCOM counts the result block also for "TRN9980" requests that leave it out.
        int after = length;
        // A stated length of 100 means 16 bytes here; waiting for the other 84 would swallow the
        // next packet.
        if (svc == '4' && IsTrn9980(trid) && length >= kMiddle)
            after = length - kMiddle;
        // The rest has not arrived: at stays put and the next read tries this packet again.
        if (c.in.size() - at < static_cast<size_t>(kHead + after))
            break;
        const std::string raw = c.in.substr(at, static_cast<size_t>(kHead + after));
        at += raw.size();
        std::string body = raw.substr(kHead);
        // Other requests carry the result block, which is cut from the body but stays in raw. A
        // body shorter than the block becomes empty.
        if (svc == '4' && !IsTrn9980(trid))
            body = body.size() >= static_cast<size_t>(kMiddle) ? body.substr(kMiddle) : std::string();
        HandlePacket(c, raw, body);
        if (c.dead)
            break;
    }
    // An unfinished packet moves to the front and waits there for its remaining bytes.
    c.in.erase(0, at);
    return !c.dead;
}

// A packet goes one of three ways: to the login server, to a trading server as a login, or to a
// trading server after login. It is recorded before any answer is chosen, so tests also see
// packets that get none.
void SimBroker::HandlePacket(Conn& c, const std::string& raw, const std::string& body)
{
    Received r;
    r.raw = raw;
    r.length = ReadNum(raw, 0, 5);
    r.trid = raw.substr(8, 8);
    r.subject = raw.substr(16, 32);
    r.svc_type = raw[54];
    r.next = raw[55];
    r.client_use = raw.substr(72, 16);
    r.body = body;
    r.connection = c.id;
    Server& s = *c.server;

    if (s.login) {
        loginPackets_.push_back(r);
        const LoginServerSetup& ls = loginSetup_;
        LoginMode mode = ls.mode;
        // With no user in the setup, any login is accepted.
        if (mode == LoginMode::Accept && !ls.user.empty()) {
            // The login body: group (4) at 0, user (20) at 5, password (20) at 26.
            const std::string user = body.size() >= 25 ? Trim(body.substr(5, 20)) : std::string();
            const std::string password = body.size() >= 46 ? Trim(body.substr(26, 20)) : std::string();
            if (user != ls.user || password != ls.password) {
                Enqueue(c, ReplyPacket(101, "TRN99101", "", "", ls.bad_login_result, ls.bad_login_msg, ""),
                        ls.reply_delay_ms, false);
                return;
            }
        }
        switch (mode) {
        case LoginMode::Accept: {
            std::string list;
            int count = 0;
            for (const auto& [number, deadPort] : listing_) {
                uint16_t port = deadPort;
                if (port == 0) {
                    const Server* t = FindServer(number);
                    port = t ? t->port : 1;
                }
                // An entry takes 3+1+15+1+5+1 = 26 bytes, in the order in which servers were
                // added.
                list += Num(number, 3) + '\x1C' + Pad("127.0.0.1", 15) + '\x1C' + Num(port, 5) + '\x1C';
                ++count;
            }
            // 8+1+32+22+5+1 = 69 bytes stand before the list. An override of 0 or more replaces
            // the true count, so count and list can be made to disagree.
            const std::string reply = Pad(ls.ticket_id, 8) + '\x1C' + Pad(ls.ticket_auth, 32) +
                                      std::string(22, ' ') +
                                      Num(ls.count_override >= 0 ? ls.count_override : count, 5) + '\x1C' + list;
            Enqueue(c, ReplyPacket(101, "TRN99101", "", "", 0, "", reply), ls.reply_delay_ms, false);
            break;
        }
        case LoginMode::Refuse:
            Enqueue(c, ReplyPacket(101, "TRN99101", "", "", ls.result, ls.msg, ""), ls.reply_delay_ms, false);
            break;
        case LoginMode::Close:
            ::shutdown(c.fd, SHUT_RDWR);
            c.dead = true;
            break;
        case LoginMode::Silent:
            break;
        }
        return;
    }

    TradingServerSetup& st = s.setup;
    // The first packet of a connection counts as its login whatever its service type, and so do
    // further ones until one is accepted.
    if (!c.loggedIn) {
        s.loginPackets.push_back(r);
        LoginMode mode = st.login;
        // Refuses the given number of logins, then the configured mode applies again. Result 0 is
        // what an accepted login carries, so it becomes 1, and that change stays in the setup.
        if (st.refuse_next_logins > 0) {
            --st.refuse_next_logins;
            mode = LoginMode::Refuse;
            if (st.login_result == 0)
                st.login_result = 1;
        }
        switch (mode) {
        case LoginMode::Accept:
            c.loggedIn = true;
            ++s.logins;
            c.nextKeepAlive = Clock::now() + std::chrono::milliseconds(st.keepalive_ms);
            // A silent server still counts the login and marks the connection, but sends no
            // answer.
            if (!st.silent)
                Enqueue(c, ReplyPacket(st.number, "TRN99102", "", r.client_use, 0, "", ""), 0, true);
            break;
        case LoginMode::Refuse:
            Enqueue(c, ReplyPacket(st.number, "TRN99102", "", r.client_use, st.login_result, st.login_msg, ""), 0,
                    true);
            break;
        case LoginMode::Close:
            ::shutdown(c.fd, SHUT_RDWR);
            c.dead = true;
            break;
        case LoginMode::Silent:
            break;
        }
        return;
    }

    s.received.push_back(r);
    if (r.svc_type == '4') {
        if (st.silent)
            return;
        // Held requests are recorded and dropped, not answered later. The silent test comes first,
        // so a silent server does not use up this count.
        if (st.hold_requests > 0) {
            --st.hold_requests;
            return;
        }
        // The hook goes ahead of the scripted replies; they are tried when it neither closes nor
        // handles the request.
        if (auto hook = hooks_.find(st.number); hook != hooks_.end()) {
            const HookAnswer a = hook->second(r);
            if (a.close) {
                ::shutdown(c.fd, SHUT_RDWR);
                c.dead = true;
                return;
            }
            if (a.handled) {
                Enqueue(c, a.packet, st.reply_delay_ms + a.delay_ms, true);
                return;
            }
        }
        // Head fields are padded to fixed widths while scripts hold plain strings, so both are
        // trimmed before comparing.
        const std::string trid = Trim(r.trid);
        const std::string key = Trim(r.subject);
        for (size_t i = 0; i < replies_.size(); ++i) {
            const ScriptedReply& sr = replies_[i];
            // Server number 0 makes a reply valid for all trading servers.
            if ((replyServers_[i] == 0 || replyServers_[i] == st.number) && sr.trid == trid && sr.key == key) {
                Enqueue(c,
                        ReplyPacket(st.number, r.trid, sr.next_key, r.client_use, sr.result, sr.msg, sr.body,
                                    sr.next_key.empty() ? 'N' : 'Y'),
                        st.reply_delay_ms + sr.delay_ms, true);
                return;
            }
        }
        // With no script the request's own body comes back with result 0.
        Enqueue(c, ReplyPacket(st.number, r.trid, r.subject, r.client_use, 0, "", r.body), st.reply_delay_ms, true);
        return;
    }
    // These two types are only recorded; all others but '4' change subscriptions.
    if (r.svc_type == '1' || r.svc_type == '9')
        return;
    const std::pair<std::string, std::string> sub{r.trid, r.subject};
    auto it = std::find(c.subs.begin(), c.subs.end(), sub);
    // 'Y' subscribes and any other flag unsubscribes. A repeated subscription is not added again,
    // so its pushes are not doubled.
    if (r.next == 'Y') {
        if (it == c.subs.end())
            c.subs.push_back(sub);
    } else if (it != c.subs.end()) {
        c.subs.erase(it);
    }
}

void SimBroker::Tick()
{
    const auto now = Clock::now();
    for (auto& c : conns_) {
        if (c->dead || !c->loggedIn)
            continue;
        const TradingServerSetup& st = c->server->setup;
        if (st.keepalive_ms > 0 && !st.silent && now >= c->nextKeepAlive) {
            Enqueue(*c, KeepAlivePacket(st.number), 0, true);
            // Counted from now, not from the missed time, so a late loop sends one keep-alive and
            // not a burst.
            c->nextKeepAlive = now + std::chrono::milliseconds(st.keepalive_ms);
        }
    }
    for (auto& sp : servers_) {
        Server& s = *sp;
        if (s.login || s.setup.push_rate <= 0 || s.setup.silent)
            continue;
        // A rate of 100 gives a step of 10000 microseconds. The rate must not exceed 1000000: the
        // step would be 0 and the loop below would not end.
        const auto step = std::chrono::microseconds(1000000 / s.setup.push_rate);
        // Short delays are caught up with extra rounds; after more than a second the missed rounds
        // are dropped, so a long stall causes no flood.
        if (now - s.nextPush > std::chrono::seconds(1))
            s.nextPush = now;
        while (s.nextPush <= now) {
            for (auto& c : conns_) {
                if (c->dead || !c->loggedIn || c->server != &s)
                    continue;
                // The rate counts rounds, and each round pushes once per subscription of each
                // connection: three subscriptions at 10 a second make 30 packets.
                for (const auto& [trid, subject] : c->subs) {
                    // A limit of 0 means none. The break leaves only this connection's list, but
                    // later ones meet the same test.
                    if (s.setup.push_limit != 0 && s.pushSeq >= s.setup.push_limit)
                        break;
                    const long long seq = ++s.pushSeq;
                    const size_t size = static_cast<size_t>(s.setup.push_body);
                    Enqueue(*c,
                            PushPacket(s.setup.number, trid, subject,
                                       s.setup.quote_pushes ? QuoteBody(seq, size) : Pad(std::to_string(seq), size, 'p')),
                            0, true);
                }
            }
            s.nextPush += step;
        }
    }
}

void SimBroker::CloseConn(Conn& c)
{
    ::close(c.fd);
    --c.server->openConns;
}

// Each pass builds the poll list, waits without the lock, handles what came in, queues what has
// fallen due, sends, and removes dead connections.
void SimBroker::Loop()
{
    std::vector<pollfd> fds;
    std::vector<std::pair<Server*, Conn*>> owners;
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_) {
        fds.clear();
        owners.clear();
        fds.push_back({wakeFds_[0], POLLIN, 0});
        // fds and owners match by index; entry 0 is the wake pipe and has no owner.
        owners.push_back({nullptr, nullptr});
        auto next = Clock::now() + std::chrono::milliseconds(100);
        for (auto& s : servers_) {
            if (s->listenFd >= 0) {
                fds.push_back({s->listenFd, POLLIN, 0});
                owners.push_back({s.get(), nullptr});
            }
            if (!s->login && s->setup.push_rate > 0)
                next = std::min(next, s->nextPush);
        }
        for (auto& c : conns_) {
            // Without POLLIN the client's data stays in the socket buffers until its sends back
            // up. poll() still reports errors and hang-ups.
            short events = c->server->setup.not_reading ? 0 : POLLIN;
            if (!c->out.empty()) {
                // An idle socket is nearly always writable, so asking for POLLOUT before the chunk
                // is due would make the poll return at once, over and over.
                if (c->out.front().due() <= Clock::now())
                    events |= POLLOUT;
                else
                    next = std::min(next, c->out.front().due());
            }
            if (c->loggedIn && c->server->setup.keepalive_ms > 0)
                next = std::min(next, c->nextKeepAlive);
            fds.push_back({c->fd, events, 0});
            owners.push_back({nullptr, c.get()});
        }
        // Rounded up: a wait cut to 0 ms would spin until the due time.
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        // The raw pointers in owners stay good while unlocked: connections are erased only further
        // down in this thread, or by Stop() after it has ended, and servers are only added.
        lock.unlock();
        ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(waitMs, 0, 100)));
        lock.lock();
        if (!running_)
            break;
        char drain[64];
        // Empties the pipe, so several wakes cost one pass.
        while (fds[0].revents && ::read(wakeFds_[0], drain, sizeof drain) > 0) {
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            if (Server* s = owners[i].first) {
                // SetAccepting() may have closed or replaced the listener during the poll.
                if (s->listenFd == fds[i].fd)
                    HandleAccept(*s);
            } else if (Conn* c = owners[i].second) {
                // The connection may have been closed by a call meanwhile.
                if (!c->dead && c->fd == fds[i].fd && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    HandleRead(*c);
            }
        }
        // Runs before Flush(), so what it queues goes out in the same pass.
        Tick();
        for (auto& c : conns_)
            if (!c->dead)
                Flush(*c);
        // While the loop runs, connections are closed and erased only here, after all loops over
        // conns_ are done; elsewhere they are just marked.
        for (auto it = conns_.begin(); it != conns_.end();) {
            if ((*it)->dead) {
                CloseConn(**it);
                it = conns_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace kivo::sim
