#pragma once
// The gesture rules of the ladders that keep the market's book apart from the
// user's own orders (the match-column ladder and the raw-record ladder): new
// orders on the book cells, own orders dragged in the match columns, stops in
// the stop columns, cancel-all buttons in the summary row. The ladder widget
// tells the rules what lies under the pointer (TMatchCell); the intents, the
// press state and the stop book are the ladder's TLadderCore's. User-interface
// thread only.
//
// Each rule is judged by where the pointer is released: a book order only on
// the pressed cell, a cancel-all only on the pressed button, a drag of own
// orders modifies only within its column and cancels only outside the grid.

#include "controls/ladder/LadderCore.h"

namespace kivo::ladder {

enum class TMatchRole { None, Book, Match, Stop, Price, CancelMatch, CancelStop, Other };

struct TMatchCell {
    TMatchRole Kind = TMatchRole::None;
    int Side = 0;        // Book, Match, Stop, the buttons: 1 sell, 2 buy
    int ListIndex = -1;  // price rows: the list index
    int Col = -1;
    int Row = -1;
};

class TMatchLadderRules {
public:
    explicit TMatchLadderRules(TLadderCore& core) : FCore(core) {}

    // A press; returns whether the cell is now pressed (an earlier press ends).
    bool Press(const TMatchCell& cell, TOrderClickStyle style, bool secondClick);
    // The release over cell (Kind None and outside for no cell). Ends the press.
    void Release(const TMatchCell& cell, bool outside, TOrderClickStyle style);
    // A double click on the hover cell.
    void DblClick(const TMatchCell& cell, TOrderClickStyle style, bool dblClickCancel);
    const TMatchCell& Pressed() const { return FPressed; }
    void EndPress();

private:
    void SetPressed(const TMatchCell& cell);
    TLadderCore& FCore;
    TMatchCell FPressed;
};

}  // namespace kivo::ladder
