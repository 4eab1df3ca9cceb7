#pragma once
// HXCOM's log. Every thread writes through WriteLog; the process decides where the
// entries go by installing a sink (the daily log file, a test's recorder). Without
// a sink the entries are dropped.

#include <string>

namespace hxcom {

class CLogSink {
public:
    virtual ~CLogSink() = default;
    // One formatted entry, exactly as the caller formatted it (no line end added).
    // Called from any thread, from several at once.
    virtual void Write(const std::string& text) = 0;
};

// Installs the sink for the whole process (nullptr: drop entries). The caller keeps
// the sink alive while it is installed.
void SetLogSink(CLogSink* sink);

// Formats one entry (at most 65,535 characters) and hands it to the sink.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace hxcom
