#pragma once
// A drop-down list of the six line styles of the chart setups, each drawn as
// a short line: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot,
// 5 no line. Used by the base-line tab and the line plot page of the setup
// dialogs. A style outside 0 to 5 shows no entry and is given back unchanged
// until the user picks one. User-interface thread only.

#include <QComboBox>

namespace kivo {

class LineStyleCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int StyleCount = 6;

    explicit LineStyleCombo(QWidget* parent = nullptr);

    int Style() const { return style_; }
    void SetStyle(int value);

    // The pen style drawn for a style number (5 and unknown numbers: as the setups read them).
    static Qt::PenStyle PenStyle(int style);

signals:
    // The user picked another style (not sent by SetStyle).
    void StyleChanged(int value);

private:
    int style_ = 0;
};

}  // namespace kivo
