#pragma once
// The updater's own log: log/HXUpdate.log below the installation folder, one
// line per entry, "[hhmmss] text". Failures are written as one fixed line
// "update failed: " and the reason; the first of them decides the exit code.
// User-interface thread only. Nothing secret is ever passed here.

#include <QString>

namespace kivo {

// Opens the log below the folder (made when missing). Until then, lines go to stderr only.
void OpenUpdateLog(const QString& installFolder);
void UpdateLog(const QString& text);
// Logs "update failed: " + reason and marks the run as failed.
void UpdateFailed(const QString& reason);
bool UpdateHasFailed();

}  // namespace kivo
