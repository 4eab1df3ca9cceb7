#pragma once
// Helpers of the standard indicator tests: generated bar sets of any length,
// a function of a registered class run over bars with chosen parameters, and
// the values it plotted, by bar.

#include "support_bars.h"
#include "support_harness.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kivo {

// Daily bars from 2001-01-02 (weekdays), a random walk around 10,000 with
// occasional flat runs and limit moves; the same for the same seed.
std::vector<HarnessBar> WalkBars(int Count, unsigned Seed = 1);

// Parameters set on the setup item after RegSetup (added when missing).
using TParams = std::vector<std::pair<QString, int>>;

// One registered class over Bars, fully calculated.
class TStdRun {
public:
    TStdRun(const QString& ClassName, const std::vector<HarnessBar>& Bars, const TParams& Params = {},
            int Period = 1);
    // bar -> value of the plot Name (bars without a value absent).
    std::map<int, double> Values(const QString& Name) const;
    // bar -> colour of the plot's point.
    std::map<int, int> Colors(const QString& Name) const;
    TFuncEnv& Env() { return *FEnv; }

private:
    std::unique_ptr<TFuncEnv> FEnv;
};

// The first bar with a value, -1 when none.
inline int FirstBar(const std::map<int, double>& Values)
{
    return Values.empty() ? -1 : Values.begin()->first;
}

}  // namespace kivo
