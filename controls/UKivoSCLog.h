#pragma once
// A logging pair of the controls package whose cmLog goes to Skrivel.

#include <QString>

namespace kivo::UKivoSCLog {

// Writes the text through Skrivel (see UKivoComDef::cmLog).
void cmLog(const QString& text);
// Sends the text to the log viewer "KivoLogView", if one runs.
void KivoShowLog(const QString& text);

}  // namespace kivo::UKivoSCLog
