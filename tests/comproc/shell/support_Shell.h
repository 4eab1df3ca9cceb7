#pragma once
// What the HXCOM end-to-end tests share: an installation folder with its own copy
// of HXCOM and HXSERVER.INF, the running program, and a client that speaks to it
// as the client library does (message layer and shared memories).

#include "comproc/CQZCOMWnd.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/Messages.h"
#include "tests/comproc/SimBroker.h"
#include "tests/support/ServerWaitTime.h"
#include "tests/support/TempHome.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

inline constexpr int kWaitMs = 20000;  // generous: a slow machine under the sanitizers

// Runs the calling thread's event loop until done() or the time-out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);

// Packets as a client builds them.
std::string RequestPacket(int server, const std::string& trid, const std::string& subject,
                          const std::string& clientUse, const std::string& body);
std::string SbPacket(int server, const std::string& trid, const std::string& subject, char next);

struct Settings {
    QString comProgram = QStringLiteral("HXCOM");
    QString mainProgram = QStringLiteral("HXTS");
    int port = 0;  // login server
    int mainThread = 4;
    int waitTime = kivo::test::kServerWaitSeconds;
    bool write = true;  // false: no HXSERVER.INF at all
};

// An installation folder with HXCOM in it.
class Install {
public:
    explicit Install(const Settings& settings);
    ~Install();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;

    // Starts HXCOM there; waits for its window when waitWindow.
    bool Start(bool waitWindow = true);
    kivo::HWND com() const { return com_; }
    QProcess& process() { return process_; }
    // Waits for the process to end; its exit code, or -1 when it did not end.
    int WaitExit(int timeoutMs = kWaitMs);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Everything in its log folder.
    std::string Log() const;
    bool WaitLog(const std::string& part, int timeoutMs = kWaitMs) const;

private:
    QTemporaryDir dir_;
    Settings settings_;
    QProcess process_;
    kivo::HWND com_ = 0;
};

// A client window in this process.
class Client {
public:
    struct Note {
        unsigned msg = 0;
        uintptr_t wparam = 0;
        intptr_t lparam = 0;
        intptr_t code = 0;  // WM_COPYDATA dwData
        std::string data;   // copy-data bytes, or the reply / pushed packet read at notification
    };

    explicit Client(kivo::HWND com);
    ~Client();
    kivo::HWND hwnd() const { return window_ ? window_->handle() : 0; }

    // WM_CLIENT_SHMEM 1 and the client's views of its reply mapping and "SDMAP_PB".
    bool Register();
    kivo::LRESULT ShMem(int code);
    kivo::LRESULT Copy(int code, const std::string& data, kivo::WPARAM wParam = 0);
    kivo::LRESULT Login(const std::string& user = "user01", const std::string& password = "secret");
    int Request(int server, const std::string& trid, const std::string& body, const std::string& clientUse = "CU");
    int Subscribe(int server, const std::string& trid, const std::string& subject);
    int Cancel(int server, const std::string& trid, const std::string& subject);

    std::vector<Note> notes;
    std::vector<Note> Of(unsigned msg) const;
    std::vector<Note> CopyData(uintptr_t wparam) const;
    bool WaitCount(unsigned msg, size_t n, int timeoutMs = kWaitMs);
    // Waits for a login outcome (WM_COPYDATA with wParam 101).
    Note WaitLogin(int timeoutMs = kWaitMs);

private:
    kivo::HWND com_;
    std::unique_ptr<kivo::MessageWindow> window_;
    kivo::FileMapping reply_;
    kivo::FileMapping push_;
};

// A private runtime folder, a simulated broker and an installation per test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds trading servers, starts the broker and an installation pointed at it.
    Install& StartAll(const std::vector<kivo::sim::TradingServerSetup>& servers, Settings settings = Settings());

    std::unique_ptr<kivo::test::TempHome> home_;
    std::unique_ptr<kivo::sim::SimBroker> broker;
    std::unique_ptr<Install> install;
};

}  // namespace shelltest
