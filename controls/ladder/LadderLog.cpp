/*
 * Routes ladder log lines to one replaceable sink, else the package log.
 */
#include "controls/ladder/LadderLog.h"

#include "controls/UKivoSCLog.h"

#include <utility>

namespace kivo::ladder {

namespace {
TLadderLogSink& Sink()
{
    // Built on first use, whatever the static initialisation order.
    static TLadderLogSink sink;
    return sink;
}
}  // namespace

void LadderLog(const QString& text)
{
    if (Sink())
        Sink()(text);
    else
        UKivoSCLog::cmLog(text);
}

TLadderLogSink SetLadderLogSink(TLadderLogSink sink)
{
    // Passing the result back later restores the old sink.
    return std::exchange(Sink(), std::move(sink));
}

}  // namespace kivo::ladder
