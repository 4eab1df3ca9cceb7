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
#include <QStringList>

#include <cstring>
#include <memory>

namespace {

// What the run is shown on when no platform was asked for.
enum class Screen { Asked, NoDisplay, Named };

// With no platform asked for, Qt's default one ends the process in its
// start-up when its display cannot be had, before anything is logged or the
// login program is started. With no display at all the run goes on offscreen,
// as an unattended one; with one named, the platforms of the displays named
// are tried in order, and offscreen after them. The programs it starts (the
// communication process, the login program) inherit the choice.
Screen ChoosePlatform(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return Screen::Asked;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return Screen::Asked;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return Screen::NoDisplay;
    }
    // Qt's own choice first: Wayland in a Wayland session, else X11.
    const bool waylandFirst = wayland && qgetenv("XDG_SESSION_TYPE") == "wayland";
    QByteArray platforms;
    if (waylandFirst)
        platforms += "wayland;";
    if (x11)
        platforms += "xcb;";
    if (wayland && !waylandFirst)
        platforms += "wayland;";
    qputenv("QT_QPA_PLATFORM", platforms + "offscreen");
    return Screen::Named;
}

// The displays named, for the log.
QString NamedDisplays()
{
    QStringList names;
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(var))
            names << qEnvironmentVariable(var);
    return names.join(QStringLiteral(" and "));
}

}  // namespace

int main(int argc, char** argv)
{
    const Screen screen = ChoosePlatform(argc, argv);
    QApplication app(argc, argv);
    kivo::CheckAnsiCodePage();
    const QString install = kivo::SettleInstallFolder();
    kivo::ReadSystemData();
    auto instance = std::make_unique<kivo::SingleInstance>(kivo::SysText(kivo::SystemData().MutexName));
    if (!instance->acquired())
        return 0;  // another updater runs: it is left alone
    kivo::OpenUpdateLog(install);
    if (screen == Screen::NoDisplay)
        kivo::UpdateLog(QStringLiteral("no display: the update runs without a window"));
    else if (screen == Screen::Named && QGuiApplication::platformName() == QLatin1String("offscreen"))
        kivo::UpdateLog(QStringLiteral("no display: %1 cannot be reached; the update runs without a window")
                            .arg(NamedDisplays()));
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
