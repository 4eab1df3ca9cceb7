#pragma once
// The five ladders in each of their two layouts with a busy futures book
// (totals in the ten-thousands, a negative summary, prices like 352.85), as
// the cell text tests paint them: the quantity and exchange ladders hold a
// position (the exchange ladder with its target and cut as well).

#include "tests/controls/ladder/support_LadderFeed.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kivo::ladder::test {

// The futures code the cases trade.
extern const QString kFut;

// A KOSPI200 future around 352.85 on a 0.05 tick.
Quote FuturesQuote();

struct LadderCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    bool joins = false;     // has buttons or totals over joined cells
    bool position = false;  // frames the row of its position's average price
};

// The ten cases, the position's average price at positionAt.
std::vector<LadderCase> LadderCases(double positionAt = 351.95);

}  // namespace kivo::ladder::test
