/*
 * Holds the process-wide record and the installation folder, and fills the record from the [MAIN]
 * section of HXSERVER.INF. Both reads copy the folder from ExeDir() first, because the INF path is
 * built from it, so a folder chosen by SettleInstallFolder has to be settled before them. They
 * write only the fields they have keys for.
 */
#include "updater/USystemData.h"

#include "kivoct/util/UCommSrc.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ProfileFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace kivo {

namespace {

TSYSTEM_DATA g_system{};
QString g_exeFolder;

QString Inf()
{
    return JoinPath(g_exeFolder, QStringLiteral("HXSERVER.INF"));
}

QString Key(const char* key, const char* def)
{
    return GetPrivateProfileString(QStringLiteral("MAIN"), QString::fromLatin1(key), QString::fromLatin1(def), Inf());
}

// Both names share one SHARE_NAME: the default gives EVENT_KIVOTS and MUTEX_KIVOTS. The six-byte
// prefix leaves 24 of the field's 30 bytes for the share name; the rest is cut.
void SetNames()
{
    const QString share = Key("SHARE_NAME", "KIVOTS");
    SetSysText(g_system.EventName, QStringLiteral("EVENT_") + share);
    SetSysText(g_system.MutexName, QStringLiteral("MUTEX_") + share);
}

void ReadPrograms()
{
    SetSysText(g_system.SystemName, Key("SYSTEM_NAME", "HXTS"));
    SetSysText(g_system.SetupFile, Key("SETUP_FILE", "HXTS.INF"));
    SetSysText(g_system.SystemResFile, Key("RESOURCE_FILE", "HXRES.dll"));
    SetSysText(g_system.ComProgram, Key("COM_PROGRAM", "HXCOM"));
    SetSysText(g_system.MainProgram, Key("MAIN_PROGRAM", "HXTS.exe"));
    SetSysText(g_system.LoginProgram, Key("LOGIN_PROGRAM", "HXLogin.exe"));
    SetSysText(g_system.UpdateProgram, Key("UPDATE_PROGRAM", "HXUpdate.exe"));
    SetSysText(g_system.Reserv1, Key("RESERV1", ""));
}

}  // namespace

TSYSTEM_DATA& SystemData()
{
    return g_system;
}

void SetSysText(char* field, std::size_t Len, const QString& text)
{
    UCommSrc::cmStrToAChar(field, int(Len), text);
}

QString SysText(const char* field, std::size_t Len)
{
    // A field filled to its last byte has no terminator, so the scan has to stop at Len.
    const std::size_t n = ::strnlen(field, Len);
    return UCommSrc::cmTrim(QByteArray(field, qsizetype(n)));
}

const QString& ExeFolder()
{
    return g_exeFolder;
}

QString SettleInstallFolder()
{
    QString dir = ExeDir();
    // The copy that a self-update starts from Temp works on the installation
    // above it; otherwise each copy would update a folder one level deeper.
    const QFileInfo here(dir);
    // Started in /opt/kivo/Temp with /opt/kivo/HXSERVER.INF present, the result is /opt/kivo. A
    // Temp folder whose parent has no such file counts as the installation itself.
    if (here.fileName() == QStringLiteral("Temp")) {
        const QString parent = here.absolutePath();
        if (QFileInfo(JoinPath(parent, QStringLiteral("HXSERVER.INF"))).isFile())
            dir = parent;
    }
    // The later reads take g_exeFolder from ExeDir() again; without this call they would put the
    // Temp folder back.
    if (dir != ExeDir())
        SetExeDir(dir);
    g_exeFolder = dir;
    return dir;
}

void ReadSystemData()
{
    g_exeFolder = ExeDir();
    SetNames();
    ReadPrograms();
}

void ReadLoginData()
{
    g_exeFolder = ExeDir();
    const QString share = Key("SHARE_NAME", "KIVOTS");
    Q_UNUSED(share);
    // A name that is no whole number reads as the default, as an INI object's integer read does.
    bool ok = false;
    const int id = Key("SYSTEM_NAME", "1").trimmed().toInt(&ok);
    g_system.SystemID = static_cast<std::uint16_t>(ok ? id : 1);
    SetSysText(g_system.GroupID, Key("GROUP_ID", "1"));
    SetNames();
    ReadPrograms();
}

}  // namespace kivo
