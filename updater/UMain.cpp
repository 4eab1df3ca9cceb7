/*
 * Takes the updater from login to hand-over. Constructing the form tries to end a running
 * communication process and creates the version data module; showing it starts the connection and
 * sends the login. The answer arrives in ComMgrRecvStatus, where status 1 sets the module to work.
 * Failures are recorded through UpdateFailed and shown in the window by ShowFailure. Closing goes
 * through FormClose, which shuts the connection, chooses the next program to start and lets the
 * module go.
 */
#include "updater/UMain.h"

#include "platform/vcl/AppPaths.h"
#include "platform/win32/SyncObjects.h"
#include "updater/DVersion.h"
#include "updater/USafeFile.h"
#include "updater/USystemData.h"
#include "updater/UUpdateLog.h"
#include "updater/UVersionUser.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace kivo {

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 253;

// A program name from HXSERVER.INF: a plain file name of the installation.
bool PlainProgramName(const QString& name)
{
    if (!IsPlainName(name))
        return false;
    // Control characters are refused on top of what IsPlainName refuses: "HX\nCOM" fails because
    // the line feed is 0x0A. An empty name passes this test, so refusing it rests on IsPlainName.
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

QLabel* MakeLabel(QWidget* parent, const QString& text, Qt::Alignment align, const QRect& at)
{
    // The parent owns the label. Its transparent background lets img_Back show through, and only
    // the horizontal part of the alignment comes from the caller.
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    l->setFont(f);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->setGeometry(at);
    return l;
}

// The shell's failure texts, by the nearest cause of a failed start.
QString StartFailureText(const QString& path)
{
    // The cause is worked out from the file as it is now, after the failed start. The order
    // matters: the last text is left for a file that exists, belongs to the user and is
    // executable.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("file not found");
    if (!OwnRegularFile(path) || !info.isExecutable())
        return QStringLiteral("access denied");
    return QStringLiteral("not enough memory");
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("HXUpdate"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setFont(QFont(QStringLiteral("Tahoma")));
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };

    // Created before the other widgets: later siblings stack above earlier ones, so the picture
    // stays behind the labels, bars and button.
    img_Back = new QLabel(this);
    img_Back->setObjectName(QStringLiteral("img_Back"));
    img_Back->setGeometry(0, 0, kWidth, kHeight);
    const QPixmap back = BackPicture();
    img_Back->setPixmap(back);
    // The mask comes from the picture's transparent pixels, so the corners outside the rounded
    // outline are no part of the window.
    setMask(back.mask());

    ComMgr = new TKivoComMgr(this);
    ComMgr->setObjectName(QStringLiteral("ComMgr"));
    ComMgr->SetAutoActive(true);
    ComMgr->SetMaxDelayTime(20);
    ComMgr->OnRecvStatus = [this](int s, int st, const QString& m) { ComMgrRecvStatus(s, st, m); };

    RzLabel1 = MakeLabel(this, QStringLiteral("进度"), Qt::AlignLeft, QRect(30, 92, 90, 22));
    lb_Total = MakeLabel(this, QStringLiteral("0/0"), Qt::AlignRight, QRect(220, 92, 200, 22));
    ps_update = new QProgressBar(this);
    ps_update->setGeometry(30, 116, 390, 16);
    ps_update->setTextVisible(false);
    ps_update->setRange(0, 0);
    RzLabel2 = MakeLabel(this, QStringLiteral("数据升级"), Qt::AlignLeft, QRect(30, 142, 120, 22));
    lb_FileName = MakeLabel(this, QString(), Qt::AlignRight, QRect(150, 142, 270, 22));
    ps_file = new QProgressBar(this);
    ps_file->setGeometry(30, 166, 390, 16);
    ps_file->setTextVisible(false);
    ps_file->setRange(0, 0);
    // A bar with the range 0 to 0 shows Qt's busy animation; a maximum of 1 turns both into
    // ordinary bars until real totals are set.
    ps_update->setMaximum(1);
    ps_file->setMaximum(1);
    btn_Close = new QPushButton(QStringLiteral("退出"), this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    btn_Close->setGeometry(345, 205, 75, 26);
    connect(btn_Close, &QPushButton::clicked, this, [this] { btn_CloseClick(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Without a screen to be seen on, the form counts as unattended, and ShowFailure then closes
    // it by itself.
    const QString platform = QGuiApplication::platformName();
    FUnattended = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
                  QGuiApplication::screens().isEmpty();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

QPixmap TfrmMain::BackPicture()
{
    QPixmap pm(kWidth, kHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the outline between 0.5 and 449.5 across, so the 2-pixel pen loses
    // only its outer half pixel at the picture's edge.
    shape.addRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 14, 14);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0.0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(1.0, QColor(0x0b, 0x22, 0x42));
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(0x6f, 0xa8, 0xdc), 2));
    p.drawPath(shape);
    // A band for the name of the program.
    QLinearGradient band(0, 0, kWidth, 0);
    band.setColorAt(0.0, QColor(255, 255, 255, 60));
    band.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(14, 22, kWidth - 28, 44), band);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(30, 22, kWidth - 60, 44), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("HXTS Update"));
    return pm;
}

void TfrmMain::FormCreate()
{
    // KillComProgram reads the program name from SystemData(), so the system data is already
    // needed while the form is being constructed.
    KillComProgram();
    FStart = false;
    FdmVersion = new TdmVersion(this);
    FdmVersion->SetfrmMain(this);
}

void TfrmMain::FormShow(QObject*)
{
    ReadLoginData();
    ComMgr->Initialize();
    // The path to HXSERVER.INF is handed over before ServerStart, and the login follows only after
    // both.
    ComMgr->SetPath(JoinPath(ExeFolder(), QStringLiteral("HXSERVER.INF")));
    ComMgr->ServerStart();
    TVersionUser user;
    QString why;
    // Without a version user no login is sent, so no status 1 can follow from it and the module
    // stays idle. The detailed reason goes to UpdateFailed, while the window shows a fixed text.
    if (!LoadVersionUser(user, &why)) {
        UpdateFailed(why);
        ShowFailure(TUpdateFailure::Settings);
        return;
    }
    const int r = ComMgr->Login(SysText(SystemData().GroupID), user.UserID, user.PassWd, user.PublicKey,
                                QStringLiteral("C"));
    // Zero means only that the login went out. Whether it was accepted is learned later, in
    // ComMgrRecvStatus.
    if (r != 0) {
        UpdateLog(QStringLiteral("패킷전송중 에러가 발생했습니다."));
        UpdateFailed(QStringLiteral("the login could not be sent (%1)").arg(r));
        ShowFailure(TUpdateFailure::LoginNotSent);
    }
}

void TfrmMain::ComMgrRecvStatus(int iServer, int iStatus, const QString& sMsg)
{
    if (iStatus == 1) {
        // A repeated status 1 must not initialize the module twice, and after FormClose there is
        // no module left to start.
        if (FStart || !FdmVersion)
            return;
        // Set before Initialize, so that a further status 1 arriving during that call already
        // returns above.
        FStart = true;
        FdmVersion->Initialize();
        return;
    }
    // A refused login waits for the user, as before, but says so.
    if (!FStart && iStatus < 0) {
        // sMsg is filled in last, so a "%1" inside the server's text is not taken for a place
        // marker.
        UpdateFailed(QStringLiteral("login refused (server %1, status %2): %3").arg(iServer).arg(iStatus).arg(sMsg));
        ShowFailure(TUpdateFailure::LoginRefused, sMsg);
    }
}

// The text replaces the file name and is chosen by kind; server text that is not blank follows
// after a colon, so LoginRefused with " abc " ends in "：abc". When unattended, close() is put off
// by a zero timer, so that the calling handler, such as FormShow, returns before FormClose runs.
void TfrmMain::ShowFailure(TUpdateFailure kind, const QString& serverText)
{
    QString text;
    switch (kind) {
    case TUpdateFailure::Settings:
        text = QStringLiteral("版本用户设置缺失");
        break;
    case TUpdateFailure::LoginNotSent:
        text = QStringLiteral("登录请求未能发送");
        break;
    case TUpdateFailure::LoginRefused:
        text = QStringLiteral("登录被拒绝");
        break;
    case TUpdateFailure::RequestRefused:
        text = QStringLiteral("版本请求未能发送");
        break;
    }
    if (!serverText.trimmed().isEmpty())
        text += QStringLiteral("：") + serverText.trimmed();
    lb_FileName->setStyleSheet(QStringLiteral("color: #ffd060; background: transparent;"));
    lb_FileName->setText(text);
    // No one could close a window no one sees: the run ends once the text is set.
    if (FUnattended)
        QTimer::singleShot(0, this, [this] { close(); });
}

// Builds strings and closes a widget, so it must be called from the event loop and not directly
// from a signal handler. Before the update has completed, the signal is recorded as a failure;
// afterwards it is only logged.
void TfrmMain::EndBySignal(int sig)
{
    const QString what = QStringLiteral("ended by signal %1").arg(sig);
    if (FdmVersion && FdmVersion->Result())
        UpdateLog(what);
    else
        UpdateFailed(what);
    // Must be cleared before close(), because FormClose reads it to decide whether a program is
    // started.
    FHandOver = false;
    close();
}

void TfrmMain::ProgressTotal()
{
    // Reads the numbers back from ps_update, so the bar has to be set first; value 3 of maximum 12
    // gives "3/12".
    lb_Total->setText(QString::number(ps_update->value()) + u'/' + QString::number(ps_update->maximum()));
}

void TfrmMain::btn_CloseClick()
{
    close();
}

// A hand-over happens after a failed or abandoned update too, unless a signal cleared FHandOver.
// If Reset() is set and this copy runs from the installation folder, the new copy in Temp is
// started; in the other cases the login program is.
void TfrmMain::FormClose(QObject*, TCloseAction&)
{
    // A second close event must do nothing, or the next program would be started twice.
    if (FClosed)
        return;
    FClosed = true;
    ComMgr->ServerClose();
    ComMgr->Close();
    // Covers a user closing the window midway; a failure recorded earlier keeps its own reason.
    if (FdmVersion && !FdmVersion->Result() && !UpdateHasFailed())
        UpdateFailed(QStringLiteral("closed before the update completed"));
    // The copy started from Temp starts no further copy: a file that keeps going
    // to Temp would otherwise hand over from copy to copy and never to the login.
    const bool fromTemp = QFileInfo(ExePath()).absolutePath() != ExeFolder();
    // Ended by a signal, nothing more is started.
    if (FHandOver && FdmVersion && FdmVersion->Reset() && !fromTemp)
        RunNewUpdater(FInstance);
    else if (FHandOver)
        RunLoginProgram();
    // The module may be closing the form from inside its own manager's reply:
    // it hears nothing more and goes once that call is over.
    if (FdmVersion) {
        FdmVersion->ComMgr->OnRecvRpData = nullptr;
        FdmVersion->SetfrmMain(nullptr);
        FdmVersion->deleteLater();
        // With the pointer cleared, a late status 1 finds no module, although the object itself
        // lives on until the event loop deletes it.
        FdmVersion = nullptr;
    }
}

void KillComProgram()
{
    // Looks for the program under its plain name and with ".exe" added, and matches processes by
    // the full path of the file, not by name alone.
    const QString com = SysText(SystemData().ComProgram);
    if (!PlainProgramName(com)) {
        UpdateLog(QStringLiteral("COM_PROGRAM \"%1\" refused: not a plain file name").arg(com));
        return;
    }
    // Only the user's own communication process of this installation.
    QList<pid_t> pids;
    for (const QString& name : {com, com + QStringLiteral(".exe")}) {
        // The canonical path has links resolved, and it is empty for a file that does not exist,
        // so a missing variant is skipped.
        const QString path = QFileInfo(JoinPath(ExeFolder(), name)).canonicalFilePath();
        if (!path.isEmpty())
            pids += FindProcessesByPath(path);
    }
    if (pids.isEmpty())
        return;
    // With several matches the lowest process id is the one ended: of 512 and 498 it is 498.
    std::sort(pids.begin(), pids.end());
    if (EndProcess(pids.first()))
        UpdateLog(QStringLiteral("[WARNING] HXCOM 정상 종료후 재실행"));
    else
        UpdateLog(QStringLiteral("[ERROR] HXCOM이 종료 시그널 처리 무시!!"));
}

void RunNewUpdater(std::unique_ptr<SingleInstance>& instance)
{
    // The hold is released only after the checks have passed, so a refused copy leaves it in
    // place. It is not taken back if the start itself then fails.
    const QString name = SysText(SystemData().UpdateProgram);
    if (!PlainProgramName(name)) {
        UpdateLog(QStringLiteral("UPDATE_PROGRAM \"%1\" refused: not a plain file name").arg(name));
        return;
    }
    const QString path = JoinPath(JoinPath(ExeFolder(), QStringLiteral("Temp")), name);
    if (!QFileInfo::exists(path))
        return;
    if (!OwnRegularFile(path)) {
        UpdateLog(QStringLiteral("%1 refused: not a regular file of the user").arg(path));
        return;
    }
    // The new copy takes the single-instance hold; ours must be gone first.
    instance.reset();
    QString error;
    if (!StartProgram(path, {}, nullptr, &error))
        UpdateLog(QStringLiteral("%1 cannot be started: %2").arg(path, error));
    else
        UpdateLog(QStringLiteral("new updater started"));
}

void RunLoginProgram()
{
    // The event is created before the program starts, so a signal given early is not missed. This
    // call then blocks until the signal comes or the wait runs out; a timeout is logged and the
    // program is left running.
    NamedEvent event;
    event.create(SysText(SystemData().EventName), true, false);
    const QString name = SysText(SystemData().LoginProgram);
    if (!PlainProgramName(name)) {
        UpdateLog(QStringLiteral("LOGIN_PROGRAM \"%1\" refused: not a plain file name").arg(name));
        return;
    }
    // Inside the installation, never through the current folder or a shell.
    const QString path = JoinPath(ExeFolder(), name);
    if (!QFileInfo::exists(path)) {
        UpdateLog(QStringLiteral("%1: file not found").arg(path));
        return;
    }
    // Only a regular file of the user is started, never through a shell.
    QString error;
    // If the file belongs to another user, StartProgram is not called: error stays empty and
    // StartFailureText answers "access denied".
    if (!OwnRegularFile(path) || !StartProgram(path, {}, nullptr, &error)) {
        UpdateLog(QStringLiteral("%1: %2 %3").arg(path, StartFailureText(path), error));
        return;
    }
    if (event.wait(8000) == WaitResult::Timeout)
        UpdateLog(QStringLiteral("실행시 에러가 발생했습니다."));
}

}  // namespace kivo
