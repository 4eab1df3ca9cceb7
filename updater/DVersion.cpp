/*
 * Drives an update run as a chain of requests and replies. Initialize loads the old table and asks
 * for the file list, FileCheck picks the rows to fetch, and SendFile and RecvFile then take turns,
 * one piece at a time. ComMgrRecvRpData leads each reply to its step, and fUpdateRow, fRecvFile
 * and fRecvSize carry the state from one reply to the next, so one file is in transfer at a time.
 * CheckVersion ends a run that succeeded and ErrorVersion one that failed; both set fDone, after
 * which replies are dropped.
 */
#include "updater/DVersion.h"

#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "updater/UMain.h"
#include "updater/USystemData.h"
#include "updater/UUpdateLog.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

// Goes out with the list request and the piece requests alike; the 1 or 2 beside it tells their
// replies apart.
const QString kTrId = QStringLiteral("TRN99801");
constexpr int kVersionServer = 201;

// Reads a file of the installation without following a link; false when absent.
bool ReadNoFollow(const QString& path, QByteArray& bytes)
{
    // O_NOFOLLOW makes the open fail if the last name is a link. O_NONBLOCK keeps it from hanging
    // on a pipe put in the file's place, before the type can be checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Asks the open descriptor rather than the path, so the file checked is the file read. A size
    // of 64 MiB or more is refused.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < 64 * 1024 * 1024;
    char buf[65536];
    while (ok) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            ok = false;
        // 0 is the end of the file and leaves ok true. After a read error bytes may hold a part of
        // the file, so it counts only when true is returned.
        if (r <= 0)
            break;
        bytes.append(buf, r);
    }
    ::close(fd);
    return ok;
}

}  // namespace

TdmVersion::TdmVersion(QObject* Owner)
    : QObject(Owner)
    , ComMgr(new TKivoComMgr(this))
{
    ComMgr->setObjectName(QStringLiteral("ComMgr"));
    ComMgr->SetAutoActive(false);
    ComMgr->SetMaxDelayTime(20);
    ComMgr->OnRecvRpData = [this](int s, int serial, int len, int cu1, int cu2, const QString& trid) {
        ComMgrRecvRpData(s, serial, len, cu1, cu2, trid);
    };
    DataModuleCreate();
}

TdmVersion::~TdmVersion()
{
    // The callback holds a plain this pointer, and the manager is destroyed as a child object
    // after this body has run, so it is cut off first.
    ComMgr->OnRecvRpData = nullptr;
}

void TdmVersion::DataModuleCreate()
{
    FResult = false;
    md_New.clear();
    md_Old.clear();
    md_Update.clear();
}

// Loads the table, checks Temp and then starts the chain with the list request. A table that is
// missing or refused leaves md_Old empty, which makes FileCheck take the whole list.
void TdmVersion::Initialize()
{
    const QString inf = JoinPath(ExeFolder(), QStringLiteral("VERSION.INF"));
    QByteArray bytes;
    if (ReadNoFollow(inf, bytes)) {
        QString why;
        if (!LoadVersionInf(bytes, md_Old, &why)) {
            // Counts as absent: every listed file is fetched again.
            UpdateLog(QStringLiteral("VERSION.INF ignored: %1").arg(why));
            md_Old.clear();
        }
    }
    QString why;
    // Checked before the connection starts, so a run that has no usable Temp ends without a
    // request. OpenTarget opens the folder again when it needs it.
    if (!OpenPrivateTemp(ExeFolder(), &why).valid()) {
        ErrorVersion(why);
        return;
    }
    ComMgr->Initialize();
    ComMgr->Start();
    SendVerFile();
}

void TdmVersion::SendVerFile()
{
    const QByteArray body = ListRequest(SystemData());
    // The 1 comes back as iClientUse1 and leads the reply to RecvVerFile. The single space stands
    // for "no continuation key".
    if (!ComMgr->SendRq(kVersionServer, kVersionRqSize, 1, 0, kTrId, QStringLiteral(" "), body.constData()))
        ShowFailure(QStringLiteral("the file list request was refused"));
}

// For a request that could not be sent. Unlike ErrorVersion it neither sets fDone nor closes the
// form, but has the form show the failure.
void TdmVersion::ShowFailure(const QString& reason)
{
    UpdateFailed(reason);
    if (FfrmMain)
        FfrmMain->ShowFailure(TUpdateFailure::RequestRefused);
}

void TdmVersion::ComMgrRecvRpData(int iServer, int iSerial, int iRecvLen, int iClientUse1, int iClientUse2,
                                  const QString& sTRID)
{
    Q_UNUSED(iServer);
    Q_UNUSED(iClientUse2);
    // A reply that arrives after the end of the run must not set the chain going again while the
    // form is closing.
    if (sTRID.trimmed() != kTrId || fDone)
        return;
    if (iClientUse1 == 1)
        RecvVerFile(iSerial, iRecvLen);
    else if (iClientUse1 == 2)
        RecvFile(iSerial, iRecvLen);
}

// Returns true only for a reply that was fetched and reports state 0. On false the run has already
// been ended through ErrorVersion, so the callers just return.
bool TdmVersion::FetchReply(int iSerial, int iRecvLen, QByteArray& data, QString& key)
{
    // Tested before the length is used as the size of a buffer.
    if (iRecvLen > ComMaxRecvSize) {
        int state = 0;
        QString msg;
        ComMgr->GetRP(iSerial, nullptr, 0, key, state, msg);  // drops the packet
        ErrorVersion(QStringLiteral("reply of %1 bytes").arg(iRecvLen));
        return false;
    }
    // A length of zero or less gives an empty array, which the parsers then refuse because it is
    // shorter than the reply head.
    data = QByteArray(qMax(iRecvLen, 0), '\0');
    int state = 0;
    QString msg;
    if (!ComMgr->GetRP(iSerial, iRecvLen > 0 ? data.data() : nullptr, data.size(), key, state, msg)) {
        ErrorVersion(state != 0 ? QStringLiteral("no reply (state %1 %2)").arg(state).arg(msg)
                                : QStringLiteral("no reply data"));
        return false;
    }
    if (state != 0) {
        ErrorVersion(QStringLiteral("reply state %1 %2").arg(state).arg(msg));
        return false;
    }
    return true;
}

void TdmVersion::RecvVerFile(int iSerial, int iRecvLen)
{
    QByteArray data;
    QString key;
    if (!FetchReply(iSerial, iRecvLen, data, key))
        return;
    QString why;
    std::vector<TFileRow> rows;
    if (!ParseFileList(data.constData(), data.size(), rows, &why)) {
        ErrorVersion(QStringLiteral("file list refused: %1").arg(why));
        return;
    }
    md_New = std::move(rows);
    if (!md_New.empty())
        FileCheck();
    else
        UpdateLog(QStringLiteral("the server lists no files"));
}

// Chooses the rows to fetch. Without an old table that is the whole list; otherwise a row is left
// out when its file is there and the table has the same date for it. With 20250101 in the table
// and 20260302 in the list the file is fetched, with equal dates it is not, and a missing file is
// fetched whatever the dates say.
void TdmVersion::FileCheck()
{
    const QString login = SysText(SystemData().LoginProgram);
    const QString main = SysText(SystemData().MainProgram);
    bool loginFound = false;
    bool mainFound = false;
    for (const TFileRow& r : md_New) {
        loginFound = loginFound || r.file_name.trimmed() == login;
        mainFound = mainFound || r.file_name.trimmed() == main;
    }
    md_Update.clear();
    if (md_Old.empty()) {
        md_Update = md_New;
    } else {
        for (const TFileRow& r : md_New) {
            // Folders are made only for files that are downloaded.
            QStringList parts;
            // The result is not looked at because ParseFileList has already refused lists with
            // paths that cannot be split.
            SplitFilePath(r.file_path, parts, nullptr);
            const TDirFd dir = OpenFolderBelow(ExeFolder(), parts, false, nullptr);
            // Stays true for a file that is missing, is not a regular file or has no row in
            // md_Old.
            bool update = true;
            if (RegularFileIn(dir.get(), r.file_name)) {
                for (const TFileRow& o : md_Old) {
                    if (o.file_name == r.file_name) {
                        // A plain difference decides, not the newer date, so the server can also
                        // bring back an older file.
                        update = o.file_date != r.file_date;
                        break;
                    }
                }
            }
            if (r.file_name == QStringLiteral("HXSERVER.INF") && (!loginFound || !mainFound))
                update = true;
            if (update)
                md_Update.push_back(r);
        }
    }
    // Nothing to fetch still counts as a success; CheckVersion then leaves VERSION.INF as it is.
    if (md_Update.empty()) {
        CheckVersion();
        return;
    }
    if (FfrmMain) {
        FfrmMain->ps_update->setMaximum(int(md_Update.size()));
        FfrmMain->ps_update->setValue(0);
        FfrmMain->ProgressTotal();
    }
    // Set before SendFile, which takes its row from it.
    fUpdateRow = 0;
    SendFile(QStringLiteral(" "));
}

// Opens the temporary file for a row: type R goes to the private Temp with mode 0700, other types
// to their own folder, which is made if needed. On failure the run has been ended when false comes
// back.
bool TdmVersion::OpenTarget(const TFileRow& row)
{
    QString why;
    TDirFd dir;
    fResetPending = row.file_type.startsWith(u'R');
    if (fResetPending) {
        dir = OpenPrivateTemp(ExeFolder(), &why);
    } else {
        QStringList parts;
        if (SplitFilePath(row.file_path, parts, &why))
            dir = OpenFolderBelow(ExeFolder(), parts, true, &why);
    }
    auto file = std::make_unique<TPartFile>();
    if (!dir.valid() || !file->Open(dir.get(), row.file_name, fResetPending ? 0700 : 0, &why)) {
        ErrorVersion(QStringLiteral("%1 cannot be written: %2").arg(row.file_name, why));
        return false;
    }
    fRecvFile = std::move(file);
    return true;
}

// A KeyData of one space starts the current row with a new target file; another key asks for the
// next piece of the file already open.
void TdmVersion::SendFile(const QString& KeyData)
{
    if (fUpdateRow < 0 || fUpdateRow >= int(md_Update.size()))
        return;
    const TFileRow& row = md_Update[size_t(fUpdateRow)];
    const bool first = KeyData == QStringLiteral(" ");
    // The target is opened before the request goes, so that no piece arrives for a file that cannot be written.
    if (first && !OpenTarget(row))
        return;
    const QByteArray body = PieceRequest(SystemData(), row);
    if (!ComMgr->SendRq(kVersionServer, kVersionRqSize, 2, 0, kTrId, KeyData, body.constData())) {
        // Dropping the open file removes its temporary copy and leaves the old file in place.
        fRecvFile.reset();
        fRecvState = false;
        ShowFailure(QStringLiteral("the request for %1 was refused").arg(row.file_name));
        return;
    }
    if (!first) {
        fRecvState = true;
        return;
    }
    if (FfrmMain) {
        FfrmMain->ps_file->setValue(0);
        FfrmMain->lb_FileName->setText(row.file_name);
        FfrmMain->ps_file->setMaximum(row.file_size);
    }
    fRecvState = true;
    // The count and fRecvState are set after the send, so this relies on the reply coming in after
    // SendRq has returned.
    fRecvSize = 0;
}

// Appends one piece to the open file. A reply with a key asks for the next piece; one without a
// key commits the file, updates its row in md_Old and goes on to the next file or to CheckVersion.
void TdmVersion::RecvFile(int iSerial, int iRecvLen)
{
    QByteArray data;
    QString key;
    if (!FetchReply(iSerial, iRecvLen, data, key))
        return;
    if (fUpdateRow >= int(md_Update.size()))
        return;
    const TFileRow& row = md_Update[size_t(fUpdateRow)];
    qsizetype n = 0;
    QString why;
    if (!ParsePiece(data.constData(), data.size(), n, &why)) {
        ErrorVersion(QStringLiteral("%1: %2").arg(row.file_name, why));
        return;
    }
    if (fRecvState && n > 0) {
        // More bytes than the list declared: the file is not the one listed.
        if (fRecvSize + n > row.file_size) {
            ErrorVersion(QStringLiteral("%1: pieces exceed its size of %2 bytes").arg(row.file_name).arg(row.file_size));
            return;
        }
        // ParsePiece has made sure that n bytes follow the head, so the write stays inside data.
        if (!fRecvFile || !fRecvFile->Write(data.constData() + kVersionReplyHead, n, &why)) {
            ErrorVersion(why);
            return;
        }
        fRecvSize += n;
    }
    const bool more = !key.trimmed().isEmpty();
    if (more) {
        // Each piece that promises more must bring some, or the transfer could go on for ever.
        if (n == 0) {
            ErrorVersion(QStringLiteral("%1: an empty piece with a continuation key").arg(row.file_name));
            return;
        }
        if (FfrmMain)
            FfrmMain->ps_file->setValue(int(fRecvSize));
        SendFile(key);
        return;
    }
    // Commit compares the bytes written with the declared size, which catches a transfer that ends
    // early. A file of 0 bytes gets through with one empty piece.
    if (!fRecvFile || !fRecvFile->Commit(row.file_size, &why)) {
        ErrorVersion(QStringLiteral("%1: %2").arg(row.file_name, why));
        return;
    }
    if (fResetPending)
        fReset = true;  // only a whole, checked copy is ever started
    fResetPending = false;
    bool found = false;
    // The table changes in memory here and is saved by CheckVersion, so a run that fails later
    // leaves the dates on disk old and this file is fetched again.
    for (TFileRow& o : md_Old) {
        if (o.file_name == row.file_name) {
            o = row;
            found = true;
            break;
        }
    }
    if (!found)
        md_Old.push_back(row);
    UpdateLog(QStringLiteral("%1 updated (%2 bytes)").arg(row.file_name).arg(row.file_size));
    const int count = int(md_Update.size());
    fUpdateRow = qMin(fUpdateRow + 1, count);
    if (FfrmMain) {
        // Shows the number of the file now starting: after the fifth of 12, fUpdateRow is 5 and
        // the bar shows 6. qMin keeps the last step at 12.
        FfrmMain->ps_update->setValue(qMin(fUpdateRow + 1, count));
        FfrmMain->ProgressTotal();
    }
    fRecvState = false;
    // Released before SendFile opens the target of the next row.
    fRecvFile.reset();
    if (fUpdateRow >= count)
        CheckVersion();
    else
        SendFile(QStringLiteral(" "));
}

void TdmVersion::CheckVersion()
{
    if (fDone)
        return;
    // Saving comes before fDone is set, because ErrorVersion does nothing once it is true and a
    // failed save would go unreported.
    if (!md_Update.empty()) {
        QString why;
        const TDirFd dir = OpenFolderBelow(ExeFolder(), {}, false, &why);
        if (!dir.valid() || !SaveFileWhole(dir.get(), QStringLiteral("VERSION.INF"), SaveVersionInf(md_Old), 0644, &why)) {
            ErrorVersion(QStringLiteral("VERSION.INF cannot be saved: %1").arg(why));
            return;
        }
    }
    fDone = true;
    FResult = true;
    UpdateLog(QStringLiteral("update complete: %1 files").arg(md_Update.size()));
    ComMgr->Close();
    // The form's manager shuts the communication process down as the form
    // closes; a second shutdown would wait on a process already ending.
    if (FfrmMain)
        FfrmMain->close();
}

// Ends the run as failed. The first reason wins: later calls return at once, so a run logs one
// failure from here.
void TdmVersion::ErrorVersion(const QString& reason)
{
    if (fDone)
        return;
    // Set before the manager is closed, so that a reply or error arriving meanwhile is ignored.
    fDone = true;
    FResult = false;
    fRecvState = false;
    fRecvFile.reset();  // the old file stays
    UpdateFailed(reason);
    ComMgr->Close();
    // The form's manager shuts the communication process down as the form
    // closes; a second shutdown would wait on a process already ending.
    if (FfrmMain)
        FfrmMain->close();
}

}  // namespace kivo
