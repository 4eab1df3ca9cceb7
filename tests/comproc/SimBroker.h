#pragma once
// A simulated broker on 127.0.0.1 for HXCOM to talk to: a login server (TRN99101:
// ticket and server list) and trading servers (TRN99102 login, scripted replies per
// TR code with continuation keys, subscriptions, pushes, keep-alives), each on an
// ephemeral port. It writes and reads the wire format with its own code, so it
// checks HXCOM's codec rather than mirroring it.
//
// Conventions of its trading servers:
// - svc_type '4' is a request: the reply echoes trid and client_use, carries the
//   server's number, a result block (except for TR codes beginning "TRN9980", whose
//   replies have none and say exactly their body's length) and the scripted body;
//   the reply's subject is the next page's continuation key and next is 'Y' while
//   pages follow. A request with no script is answered with result 0 and its own body.
// - Any other work type except '1' and '9' with next 'Y' subscribes to (trid,
//   subject) on that connection, with next 'N' it cancels.
// - A push is svc_type '5', the subscription's trid and subject, length = body.
//
// It can misbehave on purpose: refuse a login with a result and message, close
// connections, fall silent, send a length that does not fit, split each packet it
// sends into pieces, answer slowly, stop accepting connections.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::sim {

enum class LoginMode {
    Accept,  // answer the login
    Refuse,  // answer with a result block carrying result and msg
    Close,   // read the login and close the connection
    Silent,  // read the login and never answer
};

struct LoginServerSetup {
    LoginMode mode = LoginMode::Accept;
    int result = 0;  // Refuse
    std::string msg;
    std::string ticket_id = "TKT00001";
    std::string ticket_auth = "AUTH0123456789ABCDEF0123456789AB";
    int count_override = -1;  // server count written into the reply; -1: the listed count
    int reply_delay_ms = 0;
    // When user is set, an Accept login server admits only this user with this
    // password and refuses others with bad_login_result and bad_login_msg.
    std::string user;
    std::string password;
    int bad_login_result = 1;
    std::string bad_login_msg = "user or password does not match";
};

struct TradingServerSetup {
    int number = 301;
    LoginMode login = LoginMode::Accept;
    int login_result = 0;  // Refuse
    std::string login_msg;
    int refuse_next_logins = 0;  // refuse this many logins, then go back to login
    int keepalive_ms = 0;        // 0: none
    int reply_delay_ms = 0;      // answer every request this much later
    int split_pieces = 1;        // write each packet in this many pieces
    int split_gap_ms = 0;        // pause between pieces
    bool silent = false;         // no keep-alives, replies or pushes
    bool not_reading = false;    // leaves what arrives unread (the sender's buffers fill up)
    int push_rate = 0;           // pushes per second to every subscription
    uint64_t push_limit = 0;     // generated pushes stop at this count (0: no end)
    int push_body = 64;          // body size of generated pushes
    // Generated pushes look like quotes: price (10), change (10) and volume (12)
    // as right-aligned numbers that move on each push, then the body's filler.
    bool quote_pushes = false;
    int hold_requests = 0;       // leave this many of the next requests unanswered
};

// The quote-like body of push number seq: price, change against 70,000 and the
// day's volume, 32 characters, padded to size with spaces.
std::string QuoteBody(long long seq, size_t size);

struct ScriptedReply {
    std::string trid;
    std::string key;       // continuation key of the request (its subject, blanks trimmed)
    int result = 0;
    std::string msg;
    std::string body;
    std::string next_key;  // key of the next page; empty on the last page
    int delay_ms = 0;
};

// A packet a server received, as it came.
struct Received {
    std::string raw;
    int length = 0;
    std::string trid;      // 8 characters as sent
    std::string subject;   // 32 characters as sent
    char svc_type = 0;
    char next = 0;
    std::string client_use;
    std::string body;
    int connection = 0;    // which connection of that server (counts from 1)
};

struct Subscription {
    std::string trid;
    std::string subject;
    int connection = 0;
};

// What a request hook makes of a request (svc_type '4') of its server: not
// handled (the usual scripted or echo reply), a packet to send after a delay,
// silence (handled, no packet), or the connection closed.
struct HookAnswer {
    bool handled = false;
    std::string packet;
    int delay_ms = 0;
    bool close = false;
};
// Runs on the broker's thread with the broker locked: it must not call the broker.
using RequestHook = std::function<HookAnswer(const Received&)>;

// Wire helpers, written independently of HXCOM's codec.
std::string Pad(const std::string& text, size_t width, char fill = ' ');
std::string Head(int length, int server, const std::string& trid, const std::string& subject, char svc, char next,
                 const std::string& clientUse = std::string(), char flag1 = ' ');
// The reply body of N daily bars of the demo instrument, the same on every
// run: a four-digit count, then per bar the date (8), open, high, low, close
// (8 each) and volume (10), right-aligned digits; weekdays from 2024-01-02.
std::string DemoDailyBars(int n);
// A request/reply packet with its result block (none for "TRN9980" codes).
std::string ReplyPacket(int server, const std::string& trid, const std::string& subject, const std::string& clientUse,
                        int result, const std::string& msg, const std::string& body, char next = 'N');
std::string PushPacket(int server, const std::string& trid, const std::string& subject, const std::string& body);
std::string KeepAlivePacket(int server);

class SimBroker {
public:
    SimBroker();
    ~SimBroker();
    SimBroker(const SimBroker&) = delete;
    SimBroker& operator=(const SimBroker&) = delete;

    // Opens the login server on loginPort (0: an ephemeral port) and starts the
    // broker's thread. False when the port cannot be had.
    bool Start(uint16_t loginPort = 0);
    void Stop();

    // Adds a listening trading server (port 0: ephemeral); it is listed in the login
    // reply in the order added. Returns its port, 0 on failure.
    uint16_t AddTradingServer(const TradingServerSetup& setup, uint16_t port = 0);
    // Lists a server whose port nobody listens on.
    void AddUnreachableServer(int number);

    uint16_t login_port() const;
    uint16_t port(int number) const;

    void SetLogin(const LoginServerSetup& setup);
    void SetTrading(const TradingServerSetup& setup);
    TradingServerSetup trading(int number) const;
    // number 0: every trading server.
    void AddReply(int number, const ScriptedReply& reply);
    // Answers the requests of one server in code (an empty hook removes it).
    void SetRequestHook(int number, RequestHook hook);

    // Misbehaviour and pushes, applied at once.
    void SetSilent(int number, bool silent);
    void CloseConnections(int number);
    void SetAccepting(int number, bool accepting);
    void SendRaw(int number, const std::string& bytes);
    // A keep-alive head whose length field says length5 (e.g. "70000", "-0001").
    void SendBadLength(int number, const std::string& length5);
    void Push(int number, const std::string& trid, const std::string& subject, const std::string& body);
    // count pushes of (trid, subject) in one write, bodies of bodySize bytes.
    void PushBurst(int number, const std::string& trid, const std::string& subject, int count, int bodySize);
    // count pushes of trid in one write, taking the subjects in turn; each body is
    // its subject (6 characters) and its number among that subject's pushes (8
    // digits, from 1), so a reader can tell whose it is and whether one is missing,
    // repeated or out of order.
    void PushSequence(int number, const std::string& trid, const std::vector<std::string>& subjects, int count);

    // What happened.
    std::vector<Received> received(int number) const;
    std::vector<std::string> login_bodies() const;              // TRN99101 bodies
    std::vector<Received> login_packets() const;                // TRN99101 as received
    std::vector<std::string> server_login_bodies(int number) const;  // TRN99102 bodies
    std::vector<Received> server_login_packets(int number) const;
    std::vector<Subscription> subscriptions(int number) const;
    int connections(int number) const;        // open connections now
    int logins(int number) const;             // accepted TRN99102 logins
    uint64_t pushes_generated(int number) const;  // by push_rate so far
    int login_server_connections() const;     // accepted so far
    void ClearReceived(int number);

    // Polls pred every few milliseconds until it holds or ms pass.
    static bool WaitFor(const std::function<bool()>& pred, int ms);

private:
    struct Conn;
    struct Server;
    struct Chunk;
    void Loop();
    void Wake();
    void HandleAccept(Server& server);
    bool HandleRead(Conn& c);
    void HandlePacket(Conn& c, const std::string& raw, const std::string& body);
    void Enqueue(Conn& c, const std::string& bytes, int delayMs, bool split);
    bool Flush(Conn& c);
    void Tick();
    Server* FindServer(int number);
    const Server* FindServer(int number) const;
    bool Listen(Server& s, uint16_t port);
    void CloseConn(Conn& c);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Server>> servers_;  // [0] is the login server
    std::vector<std::pair<int, uint16_t>> listing_;  // the login reply's list: number, and the port of an unreachable one
    std::vector<std::unique_ptr<Conn>> conns_;
    std::vector<int> deadPortFds_;
    LoginServerSetup loginSetup_;
    std::vector<ScriptedReply> replies_;  // with their server numbers in replyServers_
    std::vector<int> replyServers_;
    std::map<int, RequestHook> hooks_;
    std::vector<Received> loginPackets_;
    int loginConnections_ = 0;
    int wakeFds_[2] = {-1, -1};
    bool running_ = false;
    std::thread thread_;
};

}  // namespace kivo::sim
