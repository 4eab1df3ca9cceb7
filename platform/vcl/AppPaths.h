#pragma once
// Folders and path joining. Paths inside the system use '/'; a path written with
// '\' (as in stored settings) is taken with '/' in its place.

#include <QString>

namespace kivo {

// Folder of the running executable, without a trailing separator.
QString ExeDir();
// Full path of the running executable.
QString ExePath();

// Joins two parts with exactly one '/' between them. An empty folder yields the name.
QString JoinPath(const QString& folder, const QString& name);

// Turns '\' into '/'.
QString ToSlashes(QString path);

// True when name is a plain file or folder name: not empty, no '/' or '\',
// not "." or "..". Names from outside pass this before they are put in a path.
bool IsPlainName(const QString& name);

}  // namespace kivo
