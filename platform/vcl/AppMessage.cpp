#include "platform/vcl/AppMessage.h"

#include <QCoreApplication>

namespace kivo {

QEvent::Type TAppMessageEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

qintptr SendAppMessage(QObject* receiver, int msg, qintptr wParam, qintptr lParam)
{
    if (!receiver)
        return 0;
    TAppMessageEvent ev(msg, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &ev);
    return ev.Result;
}

}  // namespace kivo
