// HXCOM: the communication process. No command line and no visible window: it is
// reached by the client programs through its hidden main window and ends on a
// client's shut-down message, its "Logout" command, or from outside.

#include "comproc/CQZCOMWnd.h"
#include "comproc/ComConfig.h"
#include "comproc/ComLog.h"
#include "comproc/ComLogFile.h"
#include "comproc/ComSettings.h"
#include "platform/vcl/AppPaths.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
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
