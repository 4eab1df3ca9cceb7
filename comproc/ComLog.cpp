#include "comproc/ComLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <shared_mutex>

namespace hxcom {

namespace {
// Shared while entries are written (threads do not queue on each other's
// writes); exclusive while the sink changes.
std::shared_mutex g_sinkMutex;
CLogSink* g_sink = nullptr;
}  // namespace

void SetLogSink(CLogSink* sink)
{
    std::unique_lock<std::shared_mutex> lock(g_sinkMutex);
    g_sink = sink;
}

void WriteLog(const char* format, ...)
{
    char buf[65536];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0)
        return;
    std::string text(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    std::shared_lock<std::shared_mutex> lock(g_sinkMutex);
    if (g_sink)
        g_sink->Write(text);
}

}  // namespace hxcom
