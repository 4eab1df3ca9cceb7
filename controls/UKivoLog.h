#pragma once
// The controls package's exported logging pair, used by the chart package and the updater. Its cmLog keeps nothing.

#include <QString>

namespace kivo::UKivoLog {

// Takes the text and does nothing with it.
void cmLog(const QString& text);
// Sends the text to the log viewer "KivoLogView", if one runs.
void KivoShowLog(const QString& text);

}  // namespace kivo::UKivoLog
