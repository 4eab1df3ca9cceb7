#pragma once
// The per-user runtime folder that stands in for the session namespace of named
// kernel objects and windows: sockets, window records, lock files and the
// scope's token live there. It is $XDG_RUNTIME_DIR/kivo when that is set, else
// /tmp/kivo-<uid>; either way it is owned by the user with mode 0700, and is
// refused when it is not. A /tmp/kivo-<uid> that someone else made first (or
// that is no plain folder) does not stop the user: the folder is then
// kivo-runtime below the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache), the same for every program of the user, said once in the log.
//
// One runtime folder is one scope: the programs that share it see each other's
// windows and named objects, and no others. Shared-memory objects cannot live in
// a folder, so their names carry the scope's token, a random value kept in the
// folder: "/kivo.<uid>.<token>.<name>". Two scopes never map the same memory,
// and nobody who cannot read the folder can create one of the scope's names
// first. Called from any thread.

#include <QByteArray>
#include <QString>

namespace kivo {

// The folder, created when missing. Empty when it cannot be made safe (wrong
// owner, wrong mode that cannot be fixed, a link in its place); the reason goes
// to error when given.
QString UserRuntimeDir(QString* error = nullptr);

// The scope's token (16 hex digits), made on first use and kept in the file
// "scope" of the runtime folder. Empty, with the reason, when there is no safe
// runtime folder.
QByteArray ScopeToken(QString* error = nullptr);

// What every shared-memory object of the scope is named with: "kivo.<uid>.<token>."
// (no leading '/'; the file name under /dev/shm). Empty when there is no scope.
QByteArray ScopeObjectPrefix(QString* error = nullptr);

// A name for a POSIX shared-memory or semaphore object of this scope:
// "/kivo.<uid>.<token>.<name>", with name made safe by SafeNamePart. Empty, with
// the reason, when there is no safe runtime folder.
QByteArray UserObjectName(const QString& name, QString* error = nullptr);

// name as one plain file-name part: characters other than letters, digits, '_',
// '-' and '.' become '_'.
QByteArray SafeNamePart(const QString& name);

// Removes the scope's leftovers whose holders have all ended (a crash or a
// kill): shared-memory objects and message sockets. Run by the communication
// process and the client library when they start. The number removed.
int RemoveStaleScopeObjects();

namespace detail {

// The choice UserRuntimeDir makes, on given paths: xdgRuntime + "/kivo" when
// xdgRuntime is not empty; else shared when it is safe, else fallback
// (*fellBack set; created with its missing parents). Empty, with the reason,
// when the chosen folder cannot be made safe.
QString ChooseRuntimeDir(const QByteArray& xdgRuntime, const QByteArray& shared, const QByteArray& fallback,
                         QString* error, bool* fellBack);

// The user's own folder for when the shared one is taken.
QByteArray FallbackRuntimeDir();

}  // namespace detail

}  // namespace kivo
