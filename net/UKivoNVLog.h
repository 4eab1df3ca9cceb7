#pragma once
// Logging pair of the transaction package whose cmLog keeps nothing.

#include <QString>

namespace kivo::UKivoNVLog {

// Takes the text and does nothing with it.
void cmLog(const QString& text);
// Sends the text to the log viewer "KivoLogView", if one runs.
void KivoShowLog(const QString& text);

}  // namespace kivo::UKivoNVLog
