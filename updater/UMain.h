#pragma once
// The updater's window: a frameless 450x253 form whose face is a picture of
// ours (the window is masked to its shape), with the file-count and byte
// progress bars, the current file's name and an exit button. It ends a running
// communication process of the installation, logs in as the version user,
// starts the version module on the first status 1, and on close hands over to
// the login program or to the new updater copy in Temp. A failure it shows in
// the window's language and waits for the user to close it; where no one can
// see the window (no screen), it closes at once. A signal ends the run as a
// close does, without the hand-over. User-interface thread.

#include "net/UKivoComMgr.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Processes.h"

#include <QPixmap>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kivo {

class TdmVersion;

// The failures the window shows before the run ends.
enum class TUpdateFailure { Settings, LoginNotSent, LoginRefused, RequestRefused };

class TfrmMain : public TForm {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    TKivoComMgr* ComMgr;
    QLabel* RzLabel1;
    QLabel* RzLabel2;
    QLabel* lb_Total;
    QLabel* lb_FileName;
    QProgressBar* ps_update;
    QProgressBar* ps_file;
    QPushButton* btn_Close;
    QLabel* img_Back;  // the picture behind everything; its shape masks the window

    void FormCreate();
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void btn_CloseClick();
    void ComMgrRecvStatus(int iServer, int iStatus, const QString& sMsg);

    void ProgressTotal();
    void ProgressFile() {}
    void VersionComplete() {}
    // A failure, shown in place of the file name in the window's language
    // (with the server's own text after a refused login); the run then ends
    // when the user closes the window, at once where no one can.
    void ShowFailure(TUpdateFailure kind, const QString& serverText = QString());
    // Whether no one can see or close the window (no screen): a failure then
    // closes it by itself. At creation: true on the offscreen and minimal platforms.
    bool Unattended() const { return FUnattended; }
    void SetUnattended(bool v) { FUnattended = v; }
    // SIGINT, SIGTERM or SIGHUP: the run ends as on a close, the communication
    // process included, but hands over to no program.
    void EndBySignal(int sig);

    TdmVersion* dmVersion() const { return FdmVersion; }
    // The single-instance hold, let go before a new updater copy starts.
    void SetInstance(std::unique_ptr<SingleInstance> instance) { FInstance = std::move(instance); }

    // The face of the window (also its shape).
    static QPixmap BackPicture();

private:
    std::unique_ptr<SingleInstance> FInstance;
    TdmVersion* FdmVersion = nullptr;
    bool FStart = false;
    bool FClosed = false;
    bool FUnattended = false;
    bool FHandOver = true;
};

// Program routines of the updater.
void KillComProgram();
void RunLoginProgram();
void RunNewUpdater(std::unique_ptr<SingleInstance>& instance);

}  // namespace kivo
