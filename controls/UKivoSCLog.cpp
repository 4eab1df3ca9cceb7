/*
 * Forwards both log calls, text unchanged, to the UKivoComDef functions of the same names.
 */
#include "controls/UKivoSCLog.h"

#include "net/UKivoComDef.h"

namespace kivo::UKivoSCLog {

void cmLog(const QString& text)
{
    UKivoComDef::cmLog(text);
}

void KivoShowLog(const QString& text) { UKivoComDef::KivoShowLog(text); }

}  // namespace kivo::UKivoSCLog
