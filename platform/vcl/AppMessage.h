#pragma once
// A window message (number, wParam, lParam) delivered to a widget as an event,
// in place of a message sent to a window handle. Sending is synchronous: the
// receiver handles it before the sender goes on.

#include <QEvent>
#include <QtGlobal>

class QObject;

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

}  // namespace kivo
