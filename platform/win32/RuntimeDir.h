#pragma once
// The per-user runtime folder that stands in for the session namespace of named
// kernel objects and windows: sockets, lock files and the like live there. It is
// $XDG_RUNTIME_DIR/kivo when that is set, else /tmp/kivo-<uid>; either way it is
// owned by the user with mode 0700, and is refused when it is not.

#include <QByteArray>
#include <QString>

namespace kivo {

// The folder, created when missing. Empty when it cannot be made safe (wrong
// owner, wrong mode that cannot be fixed, a link in its place); the reason goes
// to error when given.
QString UserRuntimeDir(QString* error = nullptr);

// A name for a POSIX shared-memory or semaphore object that no other user's
// object of the same system name can take: "/kivo.<uid>.<name>". Characters
// other than letters, digits, '_', '-' and '.' become '_'.
QByteArray UserObjectName(const QString& name);

}  // namespace kivo
