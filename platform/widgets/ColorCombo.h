#pragma once
// A drop-down list of colours, each shown as a swatch and its name: the colour
// pick of the setup dialogs (base lines, plot pages). It holds the colour as a
// 32-bit Windows colour value ($00BBGGRR, $1FFFFFFF for none) and gives back
// exactly the value it was given until the user picks another: a system colour
// or a colour not in the list gets an entry of its own, shown as the listed
// ones are, by its swatch and, for a name, its value in red, green and blue
// ("#FF8000"), so reading the combo never changes a stored setting by itself. The last entry, "기타...", opens
// the colour dialog. User-interface thread only.
//
//   ColorCombo combo;
//   combo.SetColor(0x0000FF);            // selects "빨강"
//   TColor c = combo.Color();            // 0x0000FF

#include "platform/vcl/Colors.h"

#include <QComboBox>

namespace kivo {

class ColorCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ColorCombo(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    // Selects the entry of that value, adding one when the list has none.
    void SetColor(TColor value);

signals:
    // The user picked another colour (not sent by SetColor).
    void ColorChanged(TColor value);

private:
    void Picked(int index);
    int IndexOf(TColor value) const;
    int AddCustom(TColor value);

    TColor color_ = clBlack;
    int customIndex_ = -1;
    bool setting_ = false;
};

}  // namespace kivo
