#pragma once
// Folders and path joining. Paths inside the system use '/'; a path written with
// '\' (as in stored settings) is taken with '/' in its place.

#include <QString>

namespace kivo {

// Folder of the running executable, without a trailing separator.
QString ExeDir();
// Makes ExeDir() answer folder for the rest of the process (empty: the
// executable's folder again). Only a program that works on an installation
// other than its own folder (the updater copy run from Temp) calls it, at start.
void SetExeDir(const QString& folder);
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
