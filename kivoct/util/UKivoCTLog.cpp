#include "kivoct/util/UKivoCTLog.h"

#include "net/UKivoComDef.h"

namespace kivo::UKivoCTLog {

void cmLog(const QString& text)
{
    Q_UNUSED(text);  // this unit's log goes nowhere
}

void KivoShowLog(const QString& text) { UKivoComDef::KivoShowLog(text); }

}  // namespace kivo::UKivoCTLog
