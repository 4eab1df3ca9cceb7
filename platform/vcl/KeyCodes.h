#pragma once
// Keys as the packages' key events carry them: Windows virtual-key numbers and a
// shift state, converted from and to Qt's keys. Host handlers written against
// these numbers (VK_LEFT = 37, 'A' = 65, F1 = 112) see the same values on every
// platform. Pure functions, safe from any thread.

#include <Qt>
#include <QtGlobal>

namespace kivo {

// The shift state of a key or mouse event (the chart's mouse events too, with
// ssDouble on the second press of a double click).
enum TShiftStateFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = unsigned;

inline constexpr quint16 VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                         VK_MENU = 18, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
                         VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
                         VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_NUMPAD0 = 96, VK_F1 = 112;

// The virtual-key number of a Qt key; keypad digits and operators take their
// numeric-pad numbers when the keypad modifier is set. 0 for keys without one.
quint16 QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual-key number (a numeric-pad number gives its digit or
// operator key); Qt::Key_unknown for numbers without one.
int VirtualKeyToQtKey(quint16 vk);
// ssShift, ssAlt and ssCtrl of the keyboard modifiers.
TShiftState ShiftFromModifiers(Qt::KeyboardModifiers modifiers);
// The same plus ssLeft, ssRight and ssMiddle of the mouse buttons held.
TShiftState ShiftFromMouse(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace kivo
