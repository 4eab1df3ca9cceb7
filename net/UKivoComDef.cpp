#include "net/UKivoComDef.h"

#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Messages.h"

#include <QFile>

#include <dlfcn.h>
#include <mutex>

namespace kivo::UKivoComDef {

namespace {

using LogFn = void (*)(const char*);

// Skrivel's LOG, bound once; null when the library is not there.
LogFn SkrivelLog()
{
    static std::once_flag once;
    static LogFn fn = nullptr;
    std::call_once(once, [] {
        const QByteArray path = QFile::encodeName(JoinPath(ExeDir(), QStringLiteral("libSkrivel.so")));
        // Kept loaded for the rest of the process: callers on any thread may be inside it.
        if (void* lib = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL))
            fn = reinterpret_cast<LogFn>(::dlsym(lib, "LOG"));
    });
    return fn;
}

}  // namespace

void cmLog(const QString& text)
{
    if (LogFn log = SkrivelLog())
        log(ToAnsi(text).constData());
}

void KivoShowLog(const QString& text)
{
    const HWND viewer = FindWindow(QString(), QStringLiteral("KivoLogView"));
    if (viewer == 0)
        return;
    const QByteArray ansi = ToAnsi(text);  // followed by a zero byte, not counted
    const COPYDATASTRUCT cds{0, DWORD(ansi.size()), ansi.constData()};
    SendMessageTimeout(viewer, WM_COPYDATA, 0, LPARAM(&cds), kShowLogTimeoutMs, nullptr);
}

}  // namespace kivo::UKivoComDef
