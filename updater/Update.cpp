// HXUpdate: brings the installation up to date from the version server, then
// hands over to the login program (or to a new copy of itself from Temp).
// No command-line arguments are read. The exit code is 0 after a completed
// update, 1 after a failure (logged as "update failed: ..." in log/HXUpdate.log),
// also after SIGINT, SIGTERM or SIGHUP, which end the run as the exit button
// does, the communication process included, but start no other program.

#include "platform/win32/CodePage.h"
#include "platform/win32/ExitSignals.h"
#include "platform/win32/Processes.h"
#include "updater/UMain.h"
#include "updater/USafeFile.h"
#include "updater/USystemData.h"
#include "updater/UUpdateLog.h"

#include <QApplication>

#include <cstring>
#include <memory>

namespace {

// True when no display can be had and no platform was asked for: Qt's default
// platform would end the process in its start-up, before anything is logged
// or the login program is started; the run goes on offscreen instead, as an
// unattended one.
bool NoDisplayAtAll(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool headless = NoDisplayAtAll(argc, argv);
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kivo::CheckAnsiCodePage();
    const QString install = kivo::SettleInstallFolder();
    kivo::ReadSystemData();
    auto instance = std::make_unique<kivo::SingleInstance>(kivo::SysText(kivo::SystemData().MutexName));
    if (!instance->acquired())
        return 0;  // another updater runs: it is left alone
    kivo::OpenUpdateLog(install);
    if (headless)
        kivo::UpdateLog(QStringLiteral("no display: the update runs without a window"));
    if (const int n = kivo::RemoveLeftovers(install))
        kivo::UpdateLog(QStringLiteral("%1 unfinished files of an earlier run removed").arg(n));
    int rc = 0;
    {
        kivo::TfrmMain form;
        form.SetInstance(std::move(instance));
        kivo::ExitSignals exitSignals([&form](int sig) { form.EndBySignal(sig); });
        form.show();
        rc = app.exec();
    }
    return kivo::UpdateHasFailed() || rc != 0 ? 1 : 0;
}
