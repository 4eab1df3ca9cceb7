#pragma once
// Shared pieces of the HXCOM tests: a log recorder, a clock that records pauses
// instead of sitting through them, and a fixture with a simulated broker, a
// stand-in main window and a server manager.

#include "comproc/CServerMgr.h"
#include "comproc/ComClock.h"
#include "comproc/ComLog.h"
#include "tests/comproc/SimBroker.h"
#include "tests/comproc/SimMainWnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace comtest {

class LogRecorder : public hxcom::CLogSink {
public:
    LogRecorder() { hxcom::SetLogSink(this); }
    ~LogRecorder() override { hxcom::SetLogSink(nullptr); }
    void Write(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(text);
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& l : lines())
            if (l.find(part) != std::string::npos)
                ++n;
        return n;
    }
    bool Has(const std::string& part) const { return Count(part) > 0; }
    std::string All() const
    {
        std::string all;
        for (const std::string& l : lines())
            all += l;
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Real seconds; pauses are recorded and return at once (a short real sleep keeps
// a retry loop from spinning hard).
class RecordingClock : public hxcom::CComClock {
public:
    bool Pause(int ms, hxcom::CWakeSignal& wake) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pauses_.push_back(ms);
        }
        return wake.WaitFor(divisor > 0 ? ms / divisor : 1);
    }
    // When set, pauses really last ms / divisor.
    std::atomic<int> divisor{0};
    std::vector<int> pauses() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return pauses_;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pauses_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> pauses_;
};

// A loopback port that is bound but not listening: connections to it are refused.
class DeadPort {
public:
    DeadPort();
    ~DeadPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

inline constexpr hxcom::ComWnd kClient = 0x1001;
inline constexpr hxcom::ComWnd kClient2 = 0x1002;
inline constexpr int kWait = 30000;  // waits end on their event; the bound is for a machine busy with other work

// A packet as a client hands it over.
std::string ClientPacket(int server, const std::string& trid, const std::string& subject, char svc,
                         const std::string& clientUse, const std::string& body, char next = 'N');
hxcom::WirePacket Parsed(const std::string& bytes);

class ComFixture : public ::testing::Test {
protected:
    ComFixture();
    ~ComFixture() override;

    // Adds trading servers to the broker, starts it and points the config at it.
    void StartBroker(const std::vector<kivo::sim::TradingServerSetup>& servers);
    // Logs in for kClient; returns the outcome reported.
    kivo::sim::SimMainWnd::CopyData Login();
    // Sends a request for kClient; the serial answered.
    int Request(int server, const std::string& trid, const std::string& subject, const std::string& clientUse,
                const std::string& body, hxcom::ComWnd client = kClient);
    int Subscribe(hxcom::ComWnd client, int server, const std::string& trid, const std::string& subject);
    int Cancel(hxcom::ComWnd client, int server, const std::string& trid, const std::string& subject);
    bool WaitStatus(int server, int status, int ms = kWait);
    // Received packets of a server with svc_type other than '4'.
    std::vector<kivo::sim::Received> SbPackets(int number) const;

    LogRecorder log;
    RecordingClock clock;
    kivo::sim::SimBroker broker;
    kivo::sim::SimMainWnd wnd;
    hxcom::ComConfig cfg;
    std::unique_ptr<hxcom::CServerMgr> mgr;
};

}  // namespace comtest
