// HXCOM: the communication process. No command line and no visible window: it is
// reached by the client programs through its hidden main window and ends on a
// client's shut-down message, its "Logout" command, or on SIGINT, SIGTERM or
// SIGHUP, always by the same shut-down path.

#include "comproc/CExitSignals.h"
#include "comproc/CQZCOMWnd.h"
#include "comproc/ComConfig.h"
#include "comproc/ComLog.h"
#include "comproc/ComLogFile.h"
#include "comproc/ComSettings.h"
#include "platform/vcl/AppPaths.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHelp =
    "HXCOM: Kivo's communication process. It holds the connections to the broker's\n"
    "servers for every program of the user's session, and is started by the client\n"
    "library (libHXClient) when a program calls ServerStart; it is not meant to be\n"
    "started by hand, though it may be, to watch its log.\n"
    "\n"
    "It reads HXSERVER.INF from its own folder ([MAIN] COM_PROGRAM, MAIN_PROGRAM;\n"
    "[SERVER] SERVER_IP, SERVER_PORT, MAIN_THREAD, WAIT_TIME, LANG_TYPE), writes its\n"
    "daily log to log/<yyyymmdd>.log below the folder it was started in, and keeps its\n"
    "sockets, window records and lock in the runtime folder ($XDG_RUNTIME_DIR/kivo, or\n"
    "/tmp/kivo-<uid>, or ~/.cache/kivo-runtime when someone else took that one). One\n"
    "runs per runtime folder. It ends when its last client shuts\n"
    "it down, on \"Logout\", or on SIGINT, SIGTERM or SIGHUP.\n"
    "\n"
    "usage: HXCOM [--help]\n";

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    // A server that closes its end must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    hxcom::CLogFile logFile;
    hxcom::SetLogSink(&logFile);

    hxcom::ComConfig config;
    const QString folder = kivo::ExeDir();
    const bool found = hxcom::ReadConfig(config, folder);

    int code = 0;
    {
        hxcom::CQZCOMWnd wnd(&config, folder);
        // Taken before the window exists, so no signal ends the process past its shut-down.
        hxcom::CExitSignals exitSignals([&wnd](int sig) {
            hxcom::WriteLog("HXCOM: signal %d (%s), shutting down\n", sig, strsignal(sig));
            wnd.OnComProcExit();
        });
        if (wnd.Create()) {
            hxcom::ReportConfig(config, found, hxcom::ConfigFile(folder));
            wnd.Start();
            code = app.exec();
            wnd.Shutdown();
        }
    }
    hxcom::SetLogSink(nullptr);
    return code;
}
