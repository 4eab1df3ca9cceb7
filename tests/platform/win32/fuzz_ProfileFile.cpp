// Profile and registry files as they may be found on disk.
#include "platform/win32/ProfileFile.h"
#include "platform/win32/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using namespace kivo;

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QTemporaryDir* g_dir = nullptr;

// Truncating leaves nothing of a longer earlier input behind; a path that can't be opened aborts
// the run.
void Put(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Quiet);
    g_dir = new QTemporaryDir;
    std::atexit([] { delete g_dir; });  // removes the folder
    QDir().mkpath(g_dir->path() + QStringLiteral("/kivo"));
    // Set before the first input runs, so that code looking up the XDG configuration folder lands
    // in the temporary one and not in the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_dir->path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString f = g_dir->path() + QStringLiteral("/p.ini");
    Put(f, data, size);
    // Whatever names the raw bytes yield are asked for again; the numbers are dropped, as the walk
    // itself is the test.
    for (const QString& sec : GetPrivateProfileSectionNames(f))
        for (const QString& key : GetPrivateProfileKeys(sec, f))
            (void)GetPrivateProfileInt(sec, key, 0, f);

    // A written value reads back; a deleted one is gone.
    if (!WritePrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("KEY"), QStringLiteral("v1"), f))
        std::abort();
    // Written as MAIN and KEY but asked for as main and key, so names have to match whatever their
    // case.
    if (GetPrivateProfileString(QStringLiteral("main"), QStringLiteral("key"), QString(), f) != QStringLiteral("v1"))
        std::abort();
    if (!WritePrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("KEY"), QString(), f))
        std::abort();
    // The default d comes back only when the key is gone; a leftover v1 or an empty value would
    // abort.
    if (GetPrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("KEY"), QStringLiteral("d"), f)
        != QStringLiteral("d"))
        std::abort();

    // Takes the raw input once more, and has it in place before reg is made.
    Put(RegistryFilePath(), data, size);
    TRegistry reg;
    if (reg.OpenKey(QStringLiteral("\\A"), false)) {
        (void)reg.ReadString(QStringLiteral("x"));
        (void)reg.ReadInteger(QStringLiteral("n"), 0);
        (void)reg.KeyExists(QStringLiteral("B"));
    }
    return 0;
}
