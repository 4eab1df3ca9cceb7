#pragma once
// Colour values as the packages store and exchange them: 32-bit Windows colour
// values written $00BBGGRR (red in the low byte), $1FFFFFFF for "no colour",
// and $FF0000nn for the system colour nn of the palette. Settings files, order
// events and indicator setups carry these numbers; painting converts them to
// QColor here, in one place. Pure functions, safe from any thread except the
// palette lookup of system colours, which reads the application's palette and
// belongs on the user-interface thread.
//
//   TColor up = clRed;                    // 0x000000FF
//   QColor q = ColorToQColor(up);         // QColor(255, 0, 0)
//   TColor back = QColorToColor(q);       // 0x000000FF

#include <QColor>
#include <cstdint>

namespace kivo {

using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: $FF000000 plus the index of the Windows system colour.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

// The $00BBGGRR value of red, green and blue (each taken modulo 256).
constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorRed(TColor c) { return c & 0xFF; }
constexpr int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }
constexpr bool IsSystemColor(TColor c) {
  return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u;
}

// clNone and clDefault give an invalid QColor; a system colour gives the
// application palette's colour for it (unknown indices: the window colour);
// anything else its red, green and blue bytes, fully opaque.
QColor ColorToQColor(TColor c);

// An invalid QColor gives clNone; any other its $00BBGGRR value (alpha dropped).
TColor QColorToColor(const QColor& c);

}  // namespace kivo
