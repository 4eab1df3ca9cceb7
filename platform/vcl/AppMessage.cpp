/*
 * Delivers numbered messages to Qt objects as custom events and keeps track of the main form. A
 * send builds its event on the stack and reads the answer from it after dispatch. A post hands a
 * heap event to Qt's queue, so the caller gets no answer.
 */
#include "platform/vcl/AppMessage.h"

#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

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

bool PostAppMessage(QObject* receiver, int msg, qintptr wParam, qintptr lParam)
{
    if (!receiver)
        return false;
    // Must come from new: the queue takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(receiver, new TAppMessageEvent(msg, wParam, lParam));
    return true;
}

namespace {
// The QPointer turns null when the named form is deleted, so MainForm then searches instead of
// returning a dangling pointer.
QPointer<QWidget>& NamedMainForm()
{
    static QPointer<QWidget> form;
    return form;
}
}  // namespace

QWidget* MainForm()
{
    if (QWidget* named = NamedMainForm())
        return named;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TForm*>(w))
            return w;
    return nullptr;
}

void SetMainForm(QWidget* form) { NamedMainForm() = form; }

}  // namespace kivo
