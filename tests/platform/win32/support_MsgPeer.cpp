/*
 * Runs the peer program for a test and reads its stdout as lines, and converts between copy-data
 * and the records of the viewer's file. The peer's viewer mode encodes with the same code that the
 * test decodes with, so the two functions must change together. A Peer waits for the ready line
 * while it is constructed; later calls of waitLine go on from the output not yet consumed.
 */
#include "tests/platform/win32/support_MsgPeer.h"

#include "platform/vcl/AppPaths.h"

#include <QDeadlineTimer>

namespace kivo::test {

// With wParam 5, dwData 2 and the bytes abc followed by a zero, the record is "5 2 3 z", a newline
// and abc. Null data gives nz and no bytes.
QByteArray EncodeViewerRecord(WPARAM wParam, const COPYDATASTRUCT& cds)
{
    const char* data = static_cast<const char*>(cds.lpData);
    QByteArray out = QByteArray::number(qulonglong(wParam)) + ' ' + QByteArray::number(qulonglong(cds.dwData)) + ' ' +
                     QByteArray::number(cds.cbData) + ' ' + (data && data[cds.cbData] == 0 ? "z" : "nz") + '\n';
    if (data)
        out.append(data, cds.cbData);
    return out;
}

// The bytes may hold spaces and newlines themselves, so the next record is found by cbData and not
// by searching. Decoding stops at the first broken or incomplete record and returns those before
// it.
QList<ViewerRecord> DecodeViewerRecords(const QByteArray& file)
{
    QList<ViewerRecord> out;
    qsizetype pos = 0;
    while (pos < file.size()) {
        const qsizetype nl = file.indexOf('\n', pos);
        if (nl < 0)
            break;
        const QList<QByteArray> f = file.mid(pos, nl - pos).split(' ');
        if (f.size() != 4)
            break;
        ViewerRecord r;
        r.wParam = WPARAM(f[0].toULongLong());
        r.dwData = ULONG_PTR(f[1].toULongLong());
        r.cbData = DWORD(f[2].toULong());
        r.zeroAfter = f[3] == "z";
        if (nl + 1 + qsizetype(r.cbData) > file.size())
            break;
        r.bytes = file.mid(nl + 1, r.cbData);
        out.append(r);
        pos = nl + 1 + r.cbData;
    }
    return out;
}

QString PeerProgram() { return JoinPath(ExeDir(), QStringLiteral("kivo_msgpeer")); }

// Blocks until the ready line came; ready_ stays 0 when the program doesn't start or never prints
// it.
Peer::Peer(const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(PeerProgram(), arguments);
    if (!process_.waitForStarted(20000))
        return;
    const QByteArray line = waitLine("ready ");
    if (!line.isEmpty())
        ready_ = line.mid(6).toLongLong();
}

Peer::~Peer() { kill(); }

// Does nothing for a peer already ended, so a test may call it before the destructor does.
void Peer::kill()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(20000);
    }
}

// Lines that don't match are thrown away, so a test must wait for lines in the order they are
// printed. An unfinished line stays in pending_ for the next call.
QByteArray Peer::waitLine(const QByteArray& prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The event loop may have buffered output meanwhile.
        pending_ += process_.readAllStandardOutput();
        for (qsizetype nl = pending_.indexOf('\n'); nl >= 0; nl = pending_.indexOf('\n')) {
            const QByteArray line = pending_.left(nl);
            pending_.remove(0, nl + 1);
            if (line.startsWith(prefix))
                return line;
        }
        // Checked only after the buffered lines, so the last output of an ended peer is still
        // found.
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return {};
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

}  // namespace kivo::test
