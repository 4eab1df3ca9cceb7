#pragma once
// HXSERVER.INF as HXCOM reads it, and the start-up report of settings that leave
// the process unable to work (no login server, no waits, no delivery threads).

#include "comproc/ComConfig.h"

#include <QString>

namespace hxcom {

// Widths of the settings as HXCOM holds them (longer values are cut).
inline constexpr int kShareNameWidth = 39;
inline constexpr int kComProgramWidth = 39;
inline constexpr int kMainProgramWidth = 39;
inline constexpr int kServerIpWidth = 18;
inline constexpr int kLangTypeWidth = 35;

// The configuration file in a folder.
QString ConfigFile(const QString& folder);

// Reads [MAIN] and [SERVER] of HXSERVER.INF in folder into cfg; a missing file or
// key leaves the default (empty text, 0). True when the file exists.
bool ReadConfig(ComConfig& cfg, const QString& folder);

// Logs what is missing: the file itself, the login server's address, WAIT_TIME,
// MAIN_THREAD. Returns how many lines it logged.
int ReportConfig(const ComConfig& cfg, bool fileFound, const QString& file);

}  // namespace hxcom
