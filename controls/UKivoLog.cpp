#include "controls/UKivoLog.h"

#include "net/UKivoComDef.h"

namespace kivo::UKivoLog {

void cmLog(const QString& text)
{
    Q_UNUSED(text);  // this unit's log goes nowhere
}

void KivoShowLog(const QString& text) { UKivoComDef::KivoShowLog(text); }

}  // namespace kivo::UKivoLog
