#pragma once
// The key, mouse, wheel and drag events a control of the packages publishes,
// with the arguments the host handlers of the component library were written
// for: keys as virtual-key numbers with a shift state (KeyCodes.h), points in
// the control's client coordinates, and "var" arguments as references the
// handler may change. An event is a callable that may be empty (unassigned);
// the sender is the control that raises it. User-interface thread.

#include "platform/vcl/KeyCodes.h"

#include <QChar>
#include <QPoint>

#include <functional>

class QObject;

namespace kivo {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// How a drag over a target stands: the pointer came onto it, left it, moved on it.
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// dmAutomatic: a press of the left button starts a drag; dmManual: BeginDrag does.
enum class TDragMode { dmManual, dmAutomatic };

// (Sender, var Key, Shift): a Key cleared to 0 is handled no further.
using TVKeyEvent = std::function<void(QObject* Sender, quint16& Key, TShiftState Shift)>;
// (Sender, var Key): the character typed; cleared to a null character, no further.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;
// (Sender, Shift, WheelDelta, MousePos, var Handled): the wheel's whole delta.
using TMouseWheelEvent =
    std::function<void(QObject* Sender, TShiftState Shift, int WheelDelta, const QPoint& MousePos, bool& Handled)>;
// (Sender, Shift, MousePos, var Handled): one notch up or down.
using TMouseWheelUpDownEvent = std::function<void(QObject* Sender, TShiftState Shift, const QPoint& MousePos, bool& Handled)>;
// (Sender, var DragObject): a drag starts; DragObject, when set, travels as its source.
using TStartDragEvent = std::function<void(QObject* Sender, QObject*& DragObject)>;
// (Sender, Source, X, Y, State, var Accept): the drag over a target; Accept says a drop is welcome.
using TDragOverEvent =
    std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;
// (Sender, Target, X, Y): the drag ended, dropped on Target at (X, Y), or cancelled (null, 0, 0).
using TEndDragEvent = std::function<void(QObject* Sender, QObject* Target, int X, int Y)>;

}  // namespace kivo
