/*
 * Runs the real HXCOM program in a temporary folder against a simulated broker and talks to it as
 * a client window would. ShellTest sets up the runtime folder and the broker, Install writes the
 * settings and starts the process, and Client sends window messages and notes whatever comes back.
 * All of it shares the test's thread: notes arrive and the process state changes while PumpUntil
 * turns the event loop, so a test has to wait through it and not by sleeping.
 */
#include "tests/comproc/shell/support_Shell.h"
#include "tests/support/TestRuntime.h"

#include "tests/support/ScopeObjects.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace shelltest {

using kivo::sim::Head;
using kivo::sim::Pad;

// Turns a local event loop for about 5 ms between checks, so window messages and process events
// are delivered while waiting. The condition comes before the deadline, so it is tested at least
// once even with a timeout of 0, and again after the last turn.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::string RequestPacket(int server, const std::string& trid, const std::string& subject,
                          const std::string& clientUse, const std::string& body)
{
    // For TR codes beginning with TRN9980 the body follows the head directly. Others get 84 bytes
    // in between, "0000" and a blank field of 80, which the length in the head must include: a
    // body of 10 bytes is announced as 94.
    if (trid.rfind("TRN9980", 0) == 0)
        return Head(static_cast<int>(body.size()), server, trid, subject, '4', 'N', clientUse) + body;
    return Head(static_cast<int>(body.size()) + 84, server, trid, subject, '4', 'N', clientUse) + "0000" +
           Pad("", 80) + body;
}

std::string SbPacket(int server, const std::string& trid, const std::string& subject, char next)
{
    return Head(0, server, trid, subject, '5', next);
}

// ---------------------------------------------------------------- Install

Install::Install(const Settings& settings) : settings_(settings)
{
    const QString exe = QStringLiteral(HXCOM_EXE);
    QFile::copy(exe, file(QStringLiteral("HXCOM")));
    QFile::setPermissions(file(QStringLiteral("HXCOM")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
    // Without write the folder holds the program but no HXSERVER.INF, for a start without
    // settings.
    if (!settings.write)
        return;
    QFile inf(file(QStringLiteral("HXSERVER.INF")));
    if (inf.open(QIODevice::WriteOnly)) {
        QByteArray text = "[MAIN]\r\nSHARE_NAME=KIVOTEST\r\nCOM_PROGRAM=" + settings.comProgram.toLatin1() +
                          "\r\nMAIN_PROGRAM=" + settings.mainProgram.toLatin1() + "\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\n";
        text += "SERVER_PORT=" + QByteArray::number(settings.port) + "\r\n";
        text += "MAIN_THREAD=" + QByteArray::number(settings.mainThread) + "\r\n";
        text += "WAIT_TIME=" + QByteArray::number(settings.waitTime) + "\r\nLANG_TYPE=K\r\n";
        inf.write(text);
    }
}

Install::~Install()
{
    // Asked first, as a user would; killed only when it does not end.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
}

QString Install::file(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

bool Install::Start(bool waitWindow)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The libraries stay in the build folder.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(HXCOM_EXE)).absolutePath());
    // Lets the program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(dir_.path());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(file(QStringLiteral("HXCOM")), {});
    if (!process_.waitForStarted(kWaitMs))
        return false;
    if (!waitWindow)
        return true;
    // Also stops when the process has ended, so a failed start does not use up the whole timeout;
    // com_ is then 0 and the result false.
    PumpUntil([&] {
        com_ = kivo::FindWindow(QStringLiteral("QZCOM"), settings_.comProgram);
        return com_ != 0 || process_.state() == QProcess::NotRunning;
    });
    return com_ != 0;
}

// Returns the exit code, -1 when the process is still running after the timeout, or -2 when it
// crashed or was killed.
int Install::WaitExit(int timeoutMs)
{
    PumpUntil([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    if (process_.state() != QProcess::NotRunning)
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

// Reads every log file from the start on each call and joins them in the order of their names. A
// missing log folder gives an empty string.
std::string Install::Log() const
{
    std::string all;
    QDir log(file(QStringLiteral("log")));
    for (const QString& name : log.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile f(log.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll().toStdString();
    }
    return all;
}

// Text logged before the call counts as well, so a part that occurs repeatedly does not show that
// something new was written.
bool Install::WaitLog(const std::string& part, int timeoutMs) const
{
    return PumpUntil([&] { return Log().find(part) != std::string::npos; }, timeoutMs);
}

// ---------------------------------------------------------------- Client

Client::Client(kivo::HWND com) : com_(com)
{
    window_ = std::make_unique<kivo::MessageWindow>(
        QStringLiteral("TKivoComMgr"), QString(),
        [this](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l) -> kivo::LRESULT {
            Note n;
            n.msg = msg;
            n.wparam = w;
            n.lparam = l;
            if (msg == kivo::WM_COPYDATA) {
                // The structure and its data belong to the sender and are good only during this
                // message, so the bytes are copied into the note.
                const auto* cds = reinterpret_cast<const kivo::COPYDATASTRUCT*>(l);
                n.code = static_cast<intptr_t>(cds->dwData);
                n.data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
            } else if (msg == hxcom::WM_RP_DATA) {
                // A length that does not fit the mapping leaves the note's data empty, but the
                // note itself is still kept.
                if (reply_.isOpen() && l > 0 && static_cast<size_t>(l) <= reply_.size())
                    n.data.assign(static_cast<const char*>(reply_.data()), static_cast<size_t>(l));
            } else if (msg == hxcom::WM_PB_DATA) {
                // Read as the client library reads it: still the push told of after the copy.
                std::string bytes(static_cast<size_t>(std::max<intptr_t>(l, 0)), '\0');
                // The upper half of wParam holds the low 16 bits of the push number: 0x00050002
                // means push 5. The data stays empty unless ReadPushRecord confirms that the
                // record is still that push.
                if (push_.isOpen() && l > 0 && l <= hxcom::kPbMaxLength &&
                    hxcom::ReadPushRecord(static_cast<const uint8_t*>(push_.data()), push_.size(),
                                          static_cast<uint32_t>((w >> 16) & 0xFFFF), static_cast<int>(l), 0,
                                          reinterpret_cast<uint8_t*>(bytes.data()), nullptr) == hxcom::PushRead::Ok)
                    n.data = std::move(bytes);
            }
            notes.push_back(std::move(n));
            return 0;
        },
        kivo::MessageWindow::Hidden);
}

Client::~Client() = default;

kivo::LRESULT Client::ShMem(int code)
{
    return kivo::SendMessage(com_, hxcom::WM_CLIENT_SHMEM, kivo::WPARAM(hwnd()), code);
}

bool Client::Register()
{
    // Sent before the mappings are opened by name. SendMessage returns only after HXCOM has
    // handled it, so what it prepares is ready by then.
    ShMem(hxcom::kShMemCreate);
    const QString name = QStringLiteral("SDMAP%1").arg(hwnd());
    return reply_.open(name, hxcom::kReplyMapSize) && push_.open(QStringLiteral("SDMAP_PB"), hxcom::kPushMapSize);
}

kivo::LRESULT Client::Copy(int code, const std::string& data, kivo::WPARAM wParam)
{
    kivo::COPYDATASTRUCT cds;
    cds.dwData = static_cast<kivo::ULONG_PTR>(code);
    cds.cbData = static_cast<kivo::DWORD>(data.size());
    cds.lpData = data.data();
    // A wParam of 0 stands for this client's own window; another value lets a test send in the
    // name of a different one. The call is synchronous, so cds and data may live on the stack.
    return kivo::SendMessage(com_, kivo::WM_COPYDATA, wParam ? wParam : kivo::WPARAM(hwnd()),
                             reinterpret_cast<kivo::LPARAM>(&cds));
}

kivo::LRESULT Client::Login(const std::string& user, const std::string& password)
{
    // A fixed record of 89 bytes: user from 4 (32 bytes), password from 36 (20), key text from 56
    // and a flag at 88. Shorter values are filled up with NULs and longer ones cut; a password of
    // exactly 20 characters has no NUL after it.
    std::string data(89, '\0');
    std::memcpy(&data[0], "0001", 4);
    std::memcpy(&data[4], user.data(), std::min<size_t>(user.size(), 32));
    std::memcpy(&data[36], password.data(), std::min<size_t>(password.size(), 20));
    std::memcpy(&data[56], "PUBLICKEY", 9);
    data[88] = '1';
    return Copy(hxcom::CD_LOGIN, data);
}

int Client::Request(int server, const std::string& trid, const std::string& body, const std::string& clientUse)
{
    return static_cast<int>(Copy(hxcom::CD_SEND_RQ, RequestPacket(server, trid, "", clientUse, body)));
}

int Client::Subscribe(int server, const std::string& trid, const std::string& subject)
{
    return static_cast<int>(Copy(hxcom::CD_SEND_SB, SbPacket(server, trid, subject, 'N')));
}

int Client::Cancel(int server, const std::string& trid, const std::string& subject)
{
    return static_cast<int>(Copy(hxcom::CD_SEND_SBC, SbPacket(server, trid, subject, 'N')));
}

std::vector<Client::Note> Client::Of(unsigned msg) const
{
    std::vector<Note> out;
    for (const Note& n : notes)
        if (n.msg == msg)
            out.push_back(n);
    return out;
}

std::vector<Client::Note> Client::CopyData(uintptr_t wparam) const
{
    std::vector<Note> out;
    for (const Note& n : notes)
        if (n.msg == kivo::WM_COPYDATA && n.wparam == wparam)
            out.push_back(n);
    return out;
}

// Counts all notes since the client was made, not just new ones. To wait for one more, pass the
// present count plus one.
bool Client::WaitCount(unsigned msg, size_t n, int timeoutMs)
{
    return PumpUntil([&] { return Of(msg).size() >= n; }, timeoutMs);
}

Client::Note Client::WaitLogin(int timeoutMs)
{
    // Only a login result noted after this point counts, so an earlier one is not returned by
    // mistake. A timeout gives an empty Note.
    const size_t before = CopyData(101).size();
    PumpUntil([&] { return CopyData(101).size() > before; }, timeoutMs);
    const auto all = CopyData(101);
    return all.size() > before ? all.back() : Note{};
}

// ---------------------------------------------------------------- ShellTest

void ShellTest::SetUp()
{
    // The home comes first because the runtime folder is set to its path, and the HXCOM process
    // inherits that setting when Install starts it.
    home_ = std::make_unique<kivo::test::TempHome>();
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home_->path()).constData(), 1);
    broker = std::make_unique<kivo::sim::SimBroker>();
}

void ShellTest::TearDown()
{
    // The process ends before the broker it is connected to. The home goes last, when the runtime
    // folder no longer points into it.
    install.reset();
    broker.reset();
    // Nothing of the test's scope stays in /dev/shm, also after a kill.
    EXPECT_EQ(kivo::test::SweepScopeObjects().join(QLatin1Char(' ')).toStdString(), "");
    kivo::test::RestoreRuntimeDir();
    home_.reset();
}

Install& ShellTest::StartAll(const std::vector<kivo::sim::TradingServerSetup>& servers, Settings settings)
{
    for (const auto& s : servers)
        broker->AddTradingServer(s);
    EXPECT_TRUE(broker->Start());
    // The login port is read once the broker has started, and must be in the settings before
    // Install is made, because its constructor writes them to the file.
    settings.port = broker->login_port();
    install = std::make_unique<Install>(settings);
    // A failed start is recorded but does not stop the test here, so the returned Install may have
    // no running process.
    EXPECT_TRUE(install->Start());
    return *install;
}

}  // namespace shelltest
