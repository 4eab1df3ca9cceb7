/*
 * Translates key numbers between Qt and Windows, and Qt modifiers and mouse buttons into
 * shift-state bits. Digits, letters and function keys are converted by offset, the rest by
 * searching two small tables that serve both directions. Several Qt keys can share one number and
 * the keypad modifier is not returned, so a round trip need not give back the key it started from.
 */
#include "platform/vcl/KeyCodes.h"

#include <array>
#include <utility>

namespace kivo {

namespace {

// Keys whose numbers are not a plain range.
constexpr std::array<std::pair<int, quint16>, 38> kTable{{
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Print, 44},
    {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93}, {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189}, {Qt::Key_Period, 190}, {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
}};

// Numeric-pad operators: 106 * 107 + 109 - 110 . 111 /
constexpr std::array<std::pair<int, quint16>, 5> kPad{{
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
}};

}  // namespace

quint16 QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // Qt gives keypad digits the same key codes as the main row, so only the modifier separates
  // them: Key_5 gives 53, or 101 from the keypad.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<quint16>((keypad ? VK_NUMPAD0 : '0') + (key - Qt::Key_0));
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<quint16>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<quint16>(VK_F1 + (key - Qt::Key_F1));
  // Must come before kTable, which also lists minus, period and slash: keypad minus is 109, the
  // main one 189. Keypad keys that are not operators, such as Enter or the arrows, fall through to
  // kTable.
  if (keypad)
    for (const auto& [qt, vk] : kPad)
      if (qt == key) return vk;
  for (const auto& [qt, vk] : kTable)
    if (qt == key) return vk;
  // Reached only without the keypad modifier, as kPad has already answered otherwise.
  if (key == Qt::Key_Asterisk) return 106;
  if (key == Qt::Key_Plus) return 187;  // the '=' / '+' key
  return 0;
}

int VirtualKeyToQtKey(quint16 vk) {
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  // The keypad origin is lost here: 101 gives Key_5, which converts back to 53 unless the caller
  // passes the keypad modifier.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
  for (const auto& [qt, v] : kPad)
    if (v == vk) return qt;
  // Where keys share a number, table order decides: 13 gives Key_Return and not Key_Enter, so
  // reordering kTable changes results.
  for (const auto& [qt, v] : kTable)
    if (v == vk) return qt;  // the first Qt key of a number (Tab before Backtab)
  return Qt::Key_unknown;
}

// Other modifiers, Meta and the keypad flag among them, leave no bit.
TShiftState ShiftFromModifiers(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m.testFlag(Qt::ShiftModifier)) s |= ssShift;
  if (m.testFlag(Qt::AltModifier)) s |= ssAlt;
  if (m.testFlag(Qt::ControlModifier)) s |= ssCtrl;
  return s;
}

// ssDouble is not set here, since held buttons do not tell a double click; a caller has to add it.
TShiftState ShiftFromMouse(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s = ShiftFromModifiers(m);
  if (b.testFlag(Qt::LeftButton)) s |= ssLeft;
  if (b.testFlag(Qt::RightButton)) s |= ssRight;
  if (b.testFlag(Qt::MiddleButton)) s |= ssMiddle;
  return s;
}

}  // namespace kivo
