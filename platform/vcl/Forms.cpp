/*
 * Gives a top-level window assignable show and close handlers. A WM_CLOSE message is turned into
 * close(), so it passes through closeEvent and OnClose like any other close request.
 */
#include "platform/vcl/Forms.h"

#include "platform/vcl/AppMessage.h"

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>

namespace kivo {

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

TForm::~TForm() = default;

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimizing, and do
    // not raise OnShow.
    if (event->spontaneous())
        return;
    // A handler may replace OnShow while it runs; the copy keeps the running one alive.
    const TNotifyEvent handler = OnShow;
    if (handler)
        handler(this);
}

void TForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::caHide;
    const TCloseEvent handler = OnClose;
    // The handler may delete the form; the guard then reads null and no member may be touched.
    QPointer<TForm> self(this);
    if (handler)
        handler(this, action);
    if (!self) {
        event->ignore();
        return;
    }
    switch (action) {
    case TCloseAction::caNone:
        event->ignore();
        break;
    case TCloseAction::caHide:
        event->accept();
        break;
    case TCloseAction::caFree:
        event->accept();
        // Deletion waits for the event loop because the form is still inside its own event
        // handler.
        deleteLater();
        break;
    case TCloseAction::caMinimize:
        event->ignore();
        showMinimized();
        break;
    }
}

void TForm::customEvent(QEvent* event)
{
    // The type is compared first, since the cast is valid only for this event class.
    if (event->type() == TAppMessageEvent::EventType() &&
        static_cast<TAppMessageEvent*>(event)->Msg == WM_CLOSE) {
        close();
        return;
    }
    QWidget::customEvent(event);
}

}  // namespace kivo
