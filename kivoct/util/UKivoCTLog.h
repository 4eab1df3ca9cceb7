#pragma once
// Logging pair of the chart package whose cmLog keeps nothing.

#include <QString>

namespace kivo::UKivoCTLog {

// Takes the text and does nothing with it.
void cmLog(const QString& text);
// Sends the text to the log viewer "KivoLogView", if one runs.
void KivoShowLog(const QString& text);

}  // namespace kivo::UKivoCTLog
