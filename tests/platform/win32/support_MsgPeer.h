#pragma once
// The peer program of the message tests: its message numbers, and a running copy of it.

#include "platform/win32/Messages.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace kivo::test {

inline constexpr UINT kMsgSum = WM_USER + 1;         // returns wParam + lParam
inline constexpr UINT kMsgReplyEarly = WM_USER + 2;  // answers 42, then waits for the release file
inline constexpr UINT kMsgPostRecord = WM_USER + 3;  // prints "post <w> <l> <pid> posted|sent"
inline constexpr UINT kMsgSendBack = WM_USER + 4;    // sends kMsgSum(20, 3) to window wParam, returns 10x
inline constexpr UINT kMsgPingPong = WM_USER + 5;    // answers, then sends lParam kMsgSum to window wParam
inline constexpr UINT kMsgSendBig = WM_USER + 6;     // sends lParam bytes of copy-data to window wParam, prints "big <result>"
inline constexpr UINT kMsgQuit = WM_USER + 9;

// One record of the test viewer's file: "<wParam> <dwData> <cbData> <z|nz>\n" and the bytes.
QByteArray EncodeViewerRecord(WPARAM wParam, const COPYDATASTRUCT& cds);
struct ViewerRecord {
    WPARAM wParam = 0;
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    bool zeroAfter = false;
    QByteArray bytes;
};
QList<ViewerRecord> DecodeViewerRecords(const QByteArray& file);

// The peer program, started with arguments; killed when the object goes.
class Peer {
public:
    explicit Peer(const QStringList& arguments);
    ~Peer();
    // The number of its "ready <n>" line; 0 when it did not come.
    qint64 ready() const { return ready_; }
    // Waits for the next line that starts with prefix (seconds); empty when none came.
    QByteArray waitLine(const QByteArray& prefix, int timeoutMs = 20000);
    qint64 pid() const { return process_.processId(); }
    void kill();
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QByteArray pending_;
    qint64 ready_ = 0;
};

QString PeerProgram();

}  // namespace kivo::test
