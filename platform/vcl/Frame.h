#pragma once
// A frame: a reusable panel of controls placed on a form. The frame, not the
// form, owns the controls inside it, so a name lookup on the form stops at it.

#include <QWidget>

namespace kivo {

class TFrame : public QWidget {
    Q_OBJECT
public:
    explicit TFrame(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace kivo
