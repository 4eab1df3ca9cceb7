#pragma once
// TKivoRadioButton: a radio button that lets the host see, change or swallow every
// key release, the navigation keys included, through OnAllKeyUp, before the
// button's own key-up handling and OnKeyUp. Keys travel as Windows virtual-key
// numbers with a shift state (platform/vcl/KeyCodes.h).
//
// Qt moves the focus and the checked button on a navigation key (arrows, Tab)
// when it is pressed, not released. So for those keys OnAllKeyUp is asked once,
// at the press: a Key it clears stops the move and, at the release, OnKeyUp; a
// Key it changes is handled, and released, as the new key.
// Every other key is offered at its release. User-interface thread only.

#include "platform/vcl/KeyCodes.h"

#include <QRadioButton>

#include <functional>

namespace kivo::UKivoRadioButton {

// (Sender, var Key, Shift): the handler may change Key or clear it to 0.
using TKeyEvent = std::function<void(QObject* sender, quint16& key, TShiftState shift)>;

class TKivoRadioButton : public QRadioButton {
  Q_OBJECT

public:
  explicit TKivoRadioButton(QWidget* parent = nullptr);

  TKeyEvent OnAllKeyUp;
  // The button's ordinary key-up event, raised for a key nobody cleared.
  TKeyEvent OnKeyUp;

protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

private:
  static bool IsNavigationKey(int qtKey);
  // Asks OnAllKeyUp; returns the key as the handler left it.
  quint16 AskAllKeyUp(quint16 vk, TShiftState shift);
  // The ordinary key-up handling for vk, then the default one.
  void KeyUp(QKeyEvent* e, quint16 vk, quint16 original);

  int swallowedKey_ = 0;  // the navigation key cleared at its press
  int pressedKey_ = 0;     // the navigation key changed at its press ...
  quint16 changedKey_ = 0; // ... and what the handler made of it
};

}  // namespace kivo::UKivoRadioButton
