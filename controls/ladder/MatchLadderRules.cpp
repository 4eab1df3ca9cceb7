/*
 * Turns presses, releases and double clicks on ladder cells into order and stop calls on the
 * shared core. Press remembers the cell it took, and Release acts for that cell by where the
 * pointer ends up; DblClick acts at once. The press is held twice, as FPressed here and as column
 * and row in the core, and the two must change together. A release with no press held does
 * nothing.
 */
#include "controls/ladder/MatchLadderRules.h"

namespace kivo::ladder {

void TMatchLadderRules::SetPressed(const TMatchCell& cell)
{
    FPressed = cell;
    FCore.FPushCol = cell.Col;
    FCore.FPushRow = cell.Row;
}

void TMatchLadderRules::EndPress()
{
    // The default cell's Kind is None, which is how Release knows that no press is held.
    FPressed = TMatchCell{};
    FCore.EndPress();
}

bool TMatchLadderRules::Press(const TMatchCell& cell, TOrderClickStyle style, bool secondClick)
{
    // Stored before the cell is judged, so even a press that takes nothing replaces the prices and
    // the flag of the press before.
    FCore.FPressPrices = FCore.fHogaList;
    FCore.FSecondClick = secondClick;
    bool pressable = false;
    switch (cell.Kind) {
    case TMatchRole::Book:
        pressable = style == osOneClick;
        break;
    case TMatchRole::Match:
        // Own orders and stops can be pressed only where the cell holds one; the cancel buttons
        // can be pressed even with nothing to cancel.
        pressable = FCore.OrderEntry(cell.Side, cell.ListIndex) > 0;
        break;
    case TMatchRole::Stop:
        pressable = FCore.StopEntry(cell.Side, cell.ListIndex) != nullptr;
        break;
    case TMatchRole::CancelMatch:
    case TMatchRole::CancelStop:
        pressable = true;
        break;
    default:
        break;
    }
    if (pressable)
        SetPressed(cell);
    else
        EndPress();
    return pressable;
}

void TMatchLadderRules::Release(const TMatchCell& cell, bool outside, TOrderClickStyle style)
{
    if (FPressed.Kind == TMatchRole::None)
        return;
    // Copied first, because EndPress clears FPressed; the press is over before any order call
    // below is made.
    const TMatchCell p = FPressed;
    const bool second = FCore.FSecondClick;
    EndPress();
    FCore.FSecondClick = false;
    const bool onPressed = cell.Col == p.Col && cell.Row == p.Row;
    // The second click of a double click: the first click or the double click
    // itself has acted already.
    if (second && p.Kind != TMatchRole::Stop)
        return;
    switch (p.Kind) {
    case TMatchRole::Book:
        // Only on the pressed cell: dragging out of the grid aborts.
        if (onPressed && style == osOneClick && FCore.RowUnmoved(p.ListIndex, "NewOrder")) {
            const double price = FCore.RowPrice(p.ListIndex);
            if (price >= FCore.Rule.Present)
                FCore.RaiseOrderNew(p.Side, price);
        }
        break;
    case TMatchRole::Match:
        // A drag from row 8 to row 5 of one column moves the order from row 8's price to row 5's,
        // provided both rows pass RowUnmoved. Let go on its own cell, the order stays as it is.
        if (cell.Kind == TMatchRole::Match && cell.Col == p.Col && cell.Row != p.Row) {
            const double to = FCore.RowPrice(cell.ListIndex);
            if (to >= FCore.Rule.Present && FCore.RowUnmoved(p.ListIndex, "CrrOrder") &&
                FCore.RowUnmoved(cell.ListIndex, "CrrOrder"))
                FCore.OrderCrr(p.Side, FCore.RowPrice(p.ListIndex), to);
        } else if (outside) {
            // Released in another column it does nothing: a slightly diagonal
            // drag must not cancel what the user meant to move.
            const double from = FCore.RowPrice(p.ListIndex);
            if (from >= FCore.Rule.Present && FCore.RowUnmoved(p.ListIndex, "ClrOrder"))
                FCore.OrderClr(p.Side, from);
        }
        break;
    case TMatchRole::Stop:
        if (cell.Kind == TMatchRole::Stop && cell.Col == p.Col && cell.Row != p.Row) {
            // Stops are handed over by list index, not by price.
            if (FCore.RowUnmoved(p.ListIndex, "StopCrr") && FCore.RowUnmoved(cell.ListIndex, "StopCrr"))
                FCore.StopCrr(p.Side, p.ListIndex, cell.ListIndex);
        } else if (outside) {
            if (FCore.RowUnmoved(p.ListIndex, "StopClr"))
                FCore.StopClr(p.Side, p.ListIndex);
        }
        break;
    case TMatchRole::CancelMatch:
        // Only when released on the button itself.
        if (onPressed)
            FCore.AllOrderClr(p.Side);
        break;
    case TMatchRole::CancelStop:
        if (onPressed)
            FCore.AllStopClr(p.Side);
        break;
    default:
        break;
    }
}

void TMatchLadderRules::DblClick(const TMatchCell& cell, TOrderClickStyle style, bool dblClickCancel)
{
    switch (cell.Kind) {
    case TMatchRole::Stop:
        if (FCore.RowUnmoved(cell.ListIndex, "StopNew"))
            FCore.StopNew(cell.Side, cell.ListIndex);
        break;
    case TMatchRole::Book:
        if (style == osTwoClick && FCore.RowUnmoved(cell.ListIndex, "NewOrder")) {
            const double p = FCore.RowPrice(cell.ListIndex);
            if (p >= FCore.Rule.Present)
                FCore.RaiseOrderNew(cell.Side, p);
            // Ended even when the price was too low for an order, so the release that follows
            // finds no press.
            EndPress();
        }
        break;
    case TMatchRole::Match:
        if (dblClickCancel && FCore.OrderEntry(cell.Side, cell.ListIndex) > 0 &&
            FCore.RowUnmoved(cell.ListIndex, "ClrOrder")) {
            const double p = FCore.RowPrice(cell.ListIndex);
            if (p >= FCore.Rule.Present)
                FCore.OrderClr(cell.Side, p);
            // The release that follows ends this press without a further event.
            SetPressed(cell);
            FCore.FSecondClick = true;
        }
        break;
    default:
        break;
    }
}

}  // namespace kivo::ladder
