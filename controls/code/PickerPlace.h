#pragma once
// Where a code picker opens beside a control: at the control's bottom-right
// corner, flipped to the control's left when it would leave the right of the
// screen area and above the control when it would leave the bottom, and then
// kept inside the area (never off-screen, also on a second screen whose area
// does not start at 0). The area is the available area of the control's own
// screen. Used by the code help and code master components; user-interface
// thread for PlacePicker, PickerPlace is pure.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kivo {

// control: the control's rectangle on the screen; picker: the picker's size;
// area: the screen area. Returns the picker's top-left corner.
QPoint PickerPlace(const QRect& control, const QSize& picker, const QRect& area);

// Moves the picker beside the control (the picker stays where it is without
// a control).
void PlacePicker(QWidget* picker, const QWidget* control);

}  // namespace kivo
