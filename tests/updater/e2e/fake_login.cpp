// Stands in for the login program: sets the event "EVENT_" + SHARE_NAME that
// the updater waits for, and appends a line to "login.ran" in its own folder.

#include "platform/vcl/AppPaths.h"
#include "platform/win32/ProfileFile.h"
#include "platform/win32/SyncObjects.h"

#include <QFile>

int main()
{
    const QString dir = kivo::ExeDir();
    const QString share = kivo::GetPrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("SHARE_NAME"),
                                                        QStringLiteral("KIVOTS"), dir + QStringLiteral("/HXSERVER.INF"));
    const QString name = (QStringLiteral("EVENT_") + share).left(30).trimmed();
    kivo::NamedEvent event;
    const bool opened = event.open(name);
    {
        QFile f(dir + QStringLiteral("/login.ran"));
        if (f.open(QIODevice::Append))
            f.write(opened ? "event\n" : "no event\n");
    }
    if (opened)
        event.set();
    return 0;
}
