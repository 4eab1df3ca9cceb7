#pragma once
// Common definitions of the transaction package: the logging pair that hands
// texts to the logging library Skrivel and to the log viewer.

#include <QString>

namespace kivo::UKivoComDef {

// Writes the text (in the ANSI code page) through Skrivel's LOG. Skrivel is
// loaded from the executable's folder on first use; without it the text is dropped.
void cmLog(const QString& text);

// Sends the text to the running log viewer (the top-level window titled
// "KivoLogView") and returns when the viewer has handled it, or after a short
// bound when it does not answer. Without a viewer nothing happens.
void KivoShowLog(const QString& text);

// How long KivoShowLog waits for a viewer that does not answer.
inline constexpr int kShowLogTimeoutMs = 5000;

}  // namespace kivo::UKivoComDef
