#pragma once
// A window message (number, wParam, lParam) delivered to a widget as an event,
// in place of a message sent to a window handle. Sending is synchronous: the
// receiver handles it before the sender goes on.

#include <QEvent>
#include <QtGlobal>

class QObject;
class QWidget;

namespace kivo {

class TAppMessageEvent : public QEvent {
public:
    TAppMessageEvent(int msg, qintptr wParam, qintptr lParam)
        : QEvent(EventType()), Msg(msg), WParam(wParam), LParam(lParam)
    {
    }
    static QEvent::Type EventType();

    const int Msg;
    const qintptr WParam;
    const qintptr LParam;
    // What the receiver answers.
    qintptr Result = 0;
};

// Sends the message to receiver and returns the receiver's answer (0 when none).
qintptr SendAppMessage(QObject* receiver, int msg, qintptr wParam, qintptr lParam);

// Queues the message for receiver's thread; it is handled when that thread's
// event loop runs (and dropped when the receiver is deleted first). False when
// there is no receiver.
bool PostAppMessage(QObject* receiver, int msg, qintptr wParam, qintptr lParam);

// The window message that asks a form to close: a TForm closes on it.
inline constexpr int WM_CLOSE = 0x0010;

// The application's main form: the one the host named, else the first top-level
// TForm the application holds; null when there is none.
QWidget* MainForm();
void SetMainForm(QWidget* form);

}  // namespace kivo
