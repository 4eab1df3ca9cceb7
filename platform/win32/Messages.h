#pragma once
// Windows and window messages between the threads and programs of one user.
//
// A MessageWindow has a 32-bit handle that is unique among the user's live
// windows on the machine, a class name and a title. Its messages run on the
// thread that created it: through that thread's Qt event loop, and while that
// thread itself waits in SendMessage (so two programs that send to each other at
// once do not deadlock). Any thread may send or post, with or without an event
// loop of its own. Between programs the messages travel over Unix-domain
// sockets in the user's private runtime folder; a process of another user gets
// nothing through.
//
//   // HXCOM's main window: answers the serial at once, then goes on working.
//   kivo::MessageWindow com(u"QZCOM"_s, comProgram,
//       [](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l) -> kivo::LRESULT {
//           if (msg != kivo::WM_COPYDATA)
//               return 0;
//           const auto* cds = reinterpret_cast<const kivo::COPYDATASTRUCT*>(l);
//           if (kivo::GetMessageSender().window != kivo::HWND(w))
//               return -1;                      // names a window that is not the sender's
//           kivo::ReplyMessage(serial);         // the client's SendMessage returns now
//           ...                                 // cds->lpData stays valid until we return
//       });
//
//   // A client, from any thread:
//   kivo::HWND com = kivo::FindWindow(u"QZCOM"_s, QString());
//   kivo::COPYDATASTRUCT cds{100, kivo::DWORD(packet.size()), packet.constData()};
//   kivo::LRESULT serial = kivo::SendMessage(com, kivo::WM_COPYDATA, kivo::WPARAM(myWindow.handle()),
//                                            kivo::LPARAM(&cds));
//
//   // A delivery thread (plain std::thread), bounded by its own time-out:
//   kivo::LRESULT r;
//   if (!kivo::SendMessageTimeout(client, WM_RP_DATA, serial, length, 30000, &r)) ... // gone or hung

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace kivo {

using HWND = std::int32_t;  // 0 is no window; printed in signed decimal
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_USER = 0x0400;

using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
// A subclass procedure (SetWindowSubclass).
using SUBCLASSPROC = LRESULT (*)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR uIdSubclass,
                                 DWORD_PTR dwRefData);

// The payload of WM_COPYDATA, passed by address in lParam. The receiver gets its
// own copy of the cbData bytes, always followed by a zero byte; it stays valid
// until the handler returns.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};

// Largest copy-data payload that travels between threads or programs.
inline constexpr DWORD kMaxCopyDataBytes = 64u * 1024u * 1024u;

// Default bound of SendMessage when nobody set another.
inline constexpr int kDefaultSendTimeoutMs = 30000;

class MessageWindow {
public:
    using Handler = std::function<LRESULT(MessageWindow& window, UINT msg, WPARAM wParam, LPARAM lParam)>;
    enum Kind {
        TopLevel,  // found by FindWindow
        Hidden,    // reachable by its handle only (a message-only window)
    };

    // Creates the window on the calling thread. handle() is 0 when it could not
    // be created (no private runtime folder); the reason goes to the log.
    MessageWindow(const QString& className, const QString& title, Handler handler = {}, Kind kind = TopLevel);
    virtual ~MessageWindow();  // on the owning thread; later messages to the handle fail
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND handle() const { return handle_; }
    QString className() const { return className_; }
    QString title() const { return title_; }
    Kind kind() const { return kind_; }
    // Replaces the handler; call on the owning thread.
    void setHandler(Handler handler) { handler_ = std::move(handler); }

protected:
    // Handles one message; the default calls the handler (0 without one).
    virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    friend struct MessageWindowAccess;
    struct Subclass {
        SUBCLASSPROC proc = nullptr;
        UINT_PTR id = 0;
        DWORD_PTR data = 0;
    };
    std::vector<Subclass> subclasses_;  // the last set sees a message first
    bool destroying_ = false;
    HWND handle_ = 0;
    QString className_;
    QString title_;
    Kind kind_;
    Handler handler_;
    int recordFd_ = -1;      // the handle's record, locked while the window lives
    QByteArray recordPath_;
    void* owner_ = nullptr;  // the owning thread's message state
};

// Subclassing: a procedure that sees the messages of a window of this thread
// before the window does, as a library sees those of a window its caller handed
// it. It hands a message on with DefSubclassProc, as it came or changed, or keeps
// it by returning without doing so. The procedure set last sees a message first.
// When the window is destroyed, each gets WM_NCDESTROY once (the last set first;
// DefSubclassProc does nothing then, the window being gone) and is removed.
// All calls on the window's thread.
//
//   // Replies of the window told by another numbering: the window gets its own.
//   kivo::SetWindowSubclass(window, [](kivo::HWND h, kivo::UINT m, kivo::WPARAM w, kivo::LPARAM l,
//                                      kivo::UINT_PTR, kivo::DWORD_PTR) -> kivo::LRESULT {
//       if (m == 3030)
//           w = Renumbered(w);
//       return kivo::DefSubclassProc(h, m, w, l);
//   }, 1, 0);
//
// Sets the procedure, or the data of the one set already with that procedure and
// id. False for a window that is not of this thread.
bool SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData);
bool RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
// Inside a subclass procedure: the next procedure's answer, the window's own after the last.
LRESULT DefSubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Who sent the message being handled, as the transport knows it (never as the
// message claims it).
struct MessageSender {
    pid_t pid = 0;
    uid_t uid = 0;
    // WM_COPYDATA only: wParam when it is a live window of the sending process, else 0.
    HWND window = 0;
    // True for a message sent from another thread or program (ReplyMessage has effect).
    bool sent = false;
};

// Inside a window's handler: the sender of the message being handled.
MessageSender GetMessageSender();
// Inside a window's handler: true when the message was sent from another thread or program.
bool InSendMessage();
// Answers the message being handled now: the sender's SendMessage returns result
// while the handler goes on. False when there is nobody waiting to release
// (a posted message, a send from the same thread, or already answered).
bool ReplyMessage(LRESULT result);

// Sends and waits until the receiver has handled the message (or answered it),
// at most the default time-out. 0 when the window does not exist, its program
// died or it did not answer in time (see LastSendFailure).
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Same with its own bound in milliseconds (0 or less: the default). True with
// the receiver's result in *result when it answered.
bool SendMessageTimeout(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result);
// One message of a burst (SendMessages).
struct BatchMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
inline constexpr size_t kMaxBatchMessages = 65536;

// Sends a burst of messages to one window in one go: its thread handles them in
// order, each as a sent message of its own (ReplyMessage has no effect there),
// and the call returns when the last is handled, within timeoutMs (0 or less:
// the default). True when every one was handled. WM_COPYDATA cannot be in a
// burst; at most kMaxBatchMessages. One wake-up and one answer for the lot, where
// single sends cost a round trip each.
bool SendMessages(HWND window, const BatchMessage* messages, size_t count, int timeoutMs = 0);

// Queues the message for the window's thread and returns. WM_COPYDATA cannot be posted.
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

enum class SendFailure {
    None,
    NoWindow,     // no live window has the handle; the message was not handled
    Gone,         // the window's thread or program ended before it answered
    TimedOut,     // no answer within the bound
    Refused,      // the peer is not a process of this user, or the call is not allowed
    TooLarge,     // copy-data above kMaxCopyDataBytes
    Unavailable,  // no private runtime folder
};
// Why the calling thread's last SendMessage, SendMessageTimeout or PostMessage failed.
SendFailure LastSendFailure();

// The default bound of SendMessage, process-wide.
void SetDefaultSendTimeout(int timeoutMs);
int DefaultSendTimeout();

// A top-level window of the user with this class and title; a null QString
// matches any. 0 when there is none.
HWND FindWindow(const QString& className, const QString& title);
bool IsWindow(HWND window);
// Process that owns the window; 0 when there is no such live window.
pid_t GetWindowProcessId(HWND window);

// The handle in signed decimal, as in the shared-memory name "SDMAP<handle>".
inline QString HandleText(HWND window) { return QString::number(window); }

}  // namespace kivo
