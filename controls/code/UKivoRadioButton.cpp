#include "controls/code/UKivoRadioButton.h"

#include <QKeyEvent>

namespace kivo::UKivoRadioButton {

TKivoRadioButton::TKivoRadioButton(QWidget* parent) : QRadioButton(parent) {}

bool TKivoRadioButton::IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      return false;
  }
}

quint16 TKivoRadioButton::AskAllKeyUp(quint16 vk, TShiftState shift) {
  quint16 key = vk;
  if (OnAllKeyUp) OnAllKeyUp(this, key, shift);
  return key;
}

bool TKivoRadioButton::event(QEvent* e) {
  // Tab and Backtab move the focus inside QWidget::event, before keyPressEvent.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      const quint16 vk = QtKeyToVirtualKey(k->key(), k->modifiers());
      const quint16 key = AskAllKeyUp(vk, ShiftFromModifiers(k->modifiers()));
      if (key == 0) {
        swallowedKey_ = k->key();
        k->accept();
        return true;
      }
      swallowedKey_ = 0;
      changedKey_ = key == vk ? 0 : key;
      if (changedKey_ != 0) {
        // The key the handler made of it is the one handled.
        pressedKey_ = k->key();
        QKeyEvent changed(QEvent::KeyPress, VirtualKeyToQtKey(key), k->modifiers());
        const bool handled = QRadioButton::event(&changed);
        k->setAccepted(changed.isAccepted());
        return handled;
      }
    }
  }
  return QRadioButton::event(e);
}

void TKivoRadioButton::keyPressEvent(QKeyEvent* e) {
  if (IsNavigationKey(e->key()) && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
    const quint16 vk = QtKeyToVirtualKey(e->key(), e->modifiers());
    const quint16 key = AskAllKeyUp(vk, ShiftFromModifiers(e->modifiers()));
    if (key == 0) {
      swallowedKey_ = e->key();
      e->accept();
      return;
    }
    swallowedKey_ = 0;
    changedKey_ = key == vk ? 0 : key;
    if (changedKey_ != 0) {
      // The key the handler made of it is the one handled.
      pressedKey_ = e->key();
      QKeyEvent changed(QEvent::KeyPress, VirtualKeyToQtKey(key), e->modifiers());
      QRadioButton::keyPressEvent(&changed);
      e->setAccepted(changed.isAccepted());
      return;
    }
  }
  QRadioButton::keyPressEvent(e);
}

void TKivoRadioButton::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) {
    QRadioButton::keyReleaseEvent(e);
    return;
  }
  const quint16 vk = QtKeyToVirtualKey(e->key(), e->modifiers());
  if (IsNavigationKey(e->key())) {
    // Already offered at the press.
    const bool swallowed = swallowedKey_ == e->key();
    swallowedKey_ = 0;
    if (swallowed) {
      e->accept();
      return;
    }
    // A key changed at its press is released as that key.
    const quint16 changed = pressedKey_ == e->key() ? changedKey_ : 0;
    changedKey_ = 0;
    pressedKey_ = 0;
    KeyUp(e, changed != 0 ? changed : vk, vk);
    return;
  }
  const quint16 key = AskAllKeyUp(vk, ShiftFromModifiers(e->modifiers()));
  if (key == 0) {
    // A space pressed down is let go without a click.
    if (e->key() == Qt::Key_Space && isDown()) setDown(false);
    e->accept();
    return;
  }
  KeyUp(e, key, vk);
}

void TKivoRadioButton::KeyUp(QKeyEvent* e, quint16 vk, quint16 original) {
  quint16 key = vk;
  if (OnKeyUp) OnKeyUp(this, key, ShiftFromModifiers(e->modifiers()));
  if (key == 0) {
    if (e->key() == Qt::Key_Space && isDown()) setDown(false);
    e->accept();
    return;
  }
  if (key == original) {
    QRadioButton::keyReleaseEvent(e);
    return;
  }
  // A key the handler changed reaches the default handling as that key.
  QKeyEvent changed(QEvent::KeyRelease, VirtualKeyToQtKey(key), e->modifiers());
  QRadioButton::keyReleaseEvent(&changed);
  e->setAccepted(changed.isAccepted());
}

}  // namespace kivo::UKivoRadioButton
