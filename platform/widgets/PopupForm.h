#pragma once
// A caption-less popup window of a code box: always on top, placed in screen
// coordinates, shown with or without taking the activation, and hidden when
// it loses the activation unless told not to.
//
// The edit packs kept a popup "showing" but out of sight by moving it to a
// negative left (-9000, -3000). Window systems do not all honour such moves,
// so the popup has an explicit state instead: Hidden, Showing, or Parked.
// A parked popup is hidden on screen but counts as visible and reports the
// negative left it was parked at, which is what the boxes' rules look at.
//
// User-interface thread only.

#include "platform/vcl/Forms.h"

namespace kivo {

class PopupForm : public TForm {
    Q_OBJECT

public:
    enum class State { Hidden, Showing, Parked };

    explicit PopupForm(QWidget* owner = nullptr);
    ~PopupForm() override;

    State PopupState() const { return fState; }
    // Showing or parked: the edit packs' Visible.
    bool Visible() const { return fState != State::Hidden; }
    // Showing on screen.
    bool OnScreen() const { return fState == State::Showing; }

    // Screen position; a popup parked (or hidden after parking) reports the
    // left it was parked at.
    int Left() const;
    int Top() const;
    // Moves the popup; a parked popup comes back on screen without taking
    // the activation.
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    void MoveTo(const QPoint& screenPos);

    // Shows the window where it stands and takes the activation when it can.
    void ShowActivated();
    // Shows the window where it stands, leaving the activation where it is.
    void ShowNoActivate();
    // Out of sight at a negative left: a showing popup stays counted as
    // visible; a hidden one stays hidden (and reports that left).
    void Park(int left);
    // Starts out parked at a negative left, as a popup created visible off-screen.
    void StartParked(int left);
    // Hidden; the popup is never freed by it.
    void HidePopup();

    bool HideOnDeactivate() const { return fHideOnDeactivate; }
    void SetHideOnDeactivate(bool Value) { fHideOnDeactivate = Value; }

protected:
    // The window lost the activation; the base hides it when HideOnDeactivate.
    virtual void Deactivated();

    bool event(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    State fState = State::Hidden;
    int fParkedLeft = 0;  // < 0 while parked, or hidden after parking
    bool fParking = false;
    bool fHideOnDeactivate = true;
};

}  // namespace kivo
