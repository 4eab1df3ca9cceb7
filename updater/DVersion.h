#pragma once
// The version data module: once the login is accepted it loads the table of
// installed files (VERSION.INF), asks the version server (server 201,
// TRN99801) for the file list, compares, downloads what differs piece by
// piece, keeps the table and saves it, and closes the main form. One request
// is outstanding at a time. User-interface thread only: replies arrive as
// messages to its communication manager's hidden window.
//
// Every file is written beside its target under a temporary name and renamed
// over it only when it holds exactly its listed size; a row goes into the
// installed-files table only after that. Failures end through ErrorVersion.

#include "net/UKivoComMgr.h"
#include "updater/USafeFile.h"
#include "updater/UVersionRows.h"

#include <QObject>

#include <memory>
#include <vector>

namespace kivo {

class TfrmMain;

class TdmVersion : public QObject {
    Q_OBJECT
public:
    explicit TdmVersion(QObject* Owner = nullptr);
    ~TdmVersion() override;

    TKivoComMgr* ComMgr;
    std::vector<TFileRow> md_New;
    std::vector<TFileRow> md_Old;
    std::vector<TFileRow> md_Update;

    void Initialize();
    void SendVerFile();
    void RecvVerFile(int iSerial, int iRecvLen);
    void FileCheck();
    void SendFile(const QString& KeyData);
    void RecvFile(int iSerial, int iRecvLen);
    void CheckVersion();
    void ErrorVersion(const QString& reason);
    void ComMgrRecvRpData(int iServer, int iSerial, int iRecvLen, int iClientUse1, int iClientUse2,
                          const QString& sTRID);

    bool Reset() const { return fReset; }
    bool Result() const { return FResult; }
    TfrmMain* frmMain() const { return FfrmMain; }
    void SetfrmMain(TfrmMain* form) { FfrmMain = form; }
    // The current row of md_Update (counts from 0).
    int UpdateRow() const { return fUpdateRow; }

private:
    void DataModuleCreate();
    // The wait for the user after a refused request: shown, logged as a failure.
    void ShowFailure(const QString& reason);
    bool FetchReply(int iSerial, int iRecvLen, QByteArray& data, QString& key);
    bool OpenTarget(const TFileRow& row);

    bool fReset = false;
    bool fResetPending = false;  // the current file goes to Temp
    bool FResult = false;
    bool fDone = false;          // ended (completed or failed): later replies are ignored
    std::unique_ptr<TPartFile> fRecvFile;
    bool fRecvState = false;
    qint64 fRecvSize = 0;
    int fUpdateRow = 0;
    TfrmMain* FfrmMain = nullptr;
};

}  // namespace kivo
