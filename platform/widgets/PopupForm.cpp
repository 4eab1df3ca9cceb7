/*
 * Drives a frameless tool window through three states kept apart from Qt's own visibility. The
 * show methods lead to Showing, Park and StartParked hide the window but record Parked with a
 * negative left, and HidePopup or an outside hide leads to Hidden. Losing the activation hides
 * only a popup that is Showing.
 */
#include "platform/widgets/PopupForm.h"

#include <QEvent>
#include <QHideEvent>

namespace kivo {

PopupForm::PopupForm(QWidget* owner) : TForm(owner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

PopupForm::~PopupForm() = default;

int PopupForm::Left() const
{
    return fParkedLeft < 0 ? fParkedLeft : x();
}

int PopupForm::Top() const
{
    return y();
}

void PopupForm::SetLeft(int Value)
{
    fParkedLeft = 0;
    move(Value, y());
    if (fState == State::Parked)
        ShowNoActivate();
}

void PopupForm::SetTop(int Value)
{
    move(x(), Value);
}

void PopupForm::SetWidth(int Value)
{
    resize(qMax(0, Value), height());
}

void PopupForm::SetHeight(int Value)
{
    resize(width(), qMax(0, Value));
}

void PopupForm::MoveTo(const QPoint& screenPos)
{
    // The top comes first because SetLeft shows a parked popup at once; the other way round it
    // would appear at its old height.
    SetTop(screenPos.y());
    SetLeft(screenPos.x());
}

void PopupForm::ShowActivated()
{
    fParkedLeft = 0;
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    fState = State::Showing;
    show();
    raise();
    activateWindow();
}

void PopupForm::ShowNoActivate()
{
    fParkedLeft = 0;
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    fState = State::Showing;
    show();
    raise();
}

void PopupForm::Park(int left)
{
    // The value must be negative, since Left() tells a parked position by its sign: Park(0) is
    // kept as -1.
    fParkedLeft = qMin(left, -1);
    if (fState != State::Showing)
        return;
    // Keeps hideEvent from taking this hide for a real one and setting Hidden.
    fParking = true;
    hide();
    fParking = false;
    fState = State::Parked;
}

void PopupForm::StartParked(int left)
{
    fParkedLeft = qMin(left, -1);
    fParking = true;
    hide();
    fParking = false;
    fState = State::Parked;
}

void PopupForm::HidePopup()
{
    fState = State::Hidden;
    hide();
}

void PopupForm::Deactivated()
{
    if (fHideOnDeactivate && fState == State::Showing)
        HidePopup();
}

bool PopupForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowDeactivate)
        Deactivated();
    return TForm::event(e);
}

void PopupForm::hideEvent(QHideEvent* e)
{
    TForm::hideEvent(e);
    // Hidden by the window system (closed): no longer visible at all.
    if (!fParking && !e->spontaneous())
        fState = State::Hidden;
}

}  // namespace kivo
