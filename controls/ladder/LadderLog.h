#pragma once
// One log line of the order ladders (refused settings, replies without rows,
// gestures dropped because the list moved under the pointer). Goes to the
// controls package's log; tests may take the lines instead. UI thread only.

#include <QString>

#include <functional>

namespace kivo::ladder {

void LadderLog(const QString& text);

// Replaces where the lines go (empty: the package log again); returns the old sink.
using TLadderLogSink = std::function<void(const QString&)>;
TLadderLogSink SetLadderLogSink(TLadderLogSink sink);

}  // namespace kivo::ladder
