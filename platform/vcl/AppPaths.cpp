/*
 * Finds the program's folder through the Linux /proc link and joins or checks path text. ExeDir
 * answers with the folder set by SetExeDir, if there is one, before it asks ExePath.
 */
#include "platform/vcl/AppPaths.h"

#include <QFileInfo>

#include <unistd.h>

#include <climits>

namespace kivo {

QString ExePath()
{
    char buf[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return {};
    // readlink writes no terminating null, so the length must be passed along.
    return QString::fromLocal8Bit(buf, n);
}

namespace {
QString g_exeDirOverride;
}

void SetExeDir(const QString& folder)
{
    g_exeDirOverride = folder;
}

QString ExeDir()
{
    if (!g_exeDirOverride.isEmpty())
        return g_exeDirOverride;
    const QString exe = ExePath();
    const qsizetype slash = exe.lastIndexOf(u'/');
    // "/app" has its slash at 0 and gives "/"; an empty path gives -1 and so an empty folder.
    if (slash <= 0)
        return slash == 0 ? QStringLiteral("/") : QString();
    return exe.left(slash);
}

QString ToSlashes(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString f = ToSlashes(folder);
    QString n = ToSlashes(name);
    // Stops at one character so that the root "/" survives. "a\b/" and "/c" join to "a/b/c".
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    while (n.startsWith(u'/'))
        n.remove(0, 1);
    if (f == u"/")
        return f + n;
    return f + u'/' + n;
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace kivo
