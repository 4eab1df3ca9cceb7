/*
 * Lists files in /dev/shm by the scope's name prefix, either as they are or after a sweep.
 */
#include "tests/support/ScopeObjects.h"

#include "platform/win32/RuntimeDir.h"

#include <QDir>

namespace kivo::test {

QStringList ScopeObjects()
{
    const QByteArray prefix = ScopeObjectPrefix();
    // Without a prefix the pattern would be a bare * and list the files of every program.
    if (prefix.isEmpty())
        return {};
    return QDir(QStringLiteral("/dev/shm")).entryList({QString::fromLatin1(prefix) + QLatin1Char('*')}, QDir::Files | QDir::System);
}

QStringList SweepScopeObjects()
{
    RemoveStaleScopeObjects();
    return ScopeObjects();
}

}  // namespace kivo::test
