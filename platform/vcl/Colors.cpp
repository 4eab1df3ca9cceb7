/*
 * Converts stored colour numbers to QColor and back. System colours are looked up in the palette
 * by their low byte; other values are split into colour bytes.
 */
#include "platform/vcl/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace kivo {

namespace {

QPalette::ColorRole SystemRole(int index, QPalette::ColorGroup* group) {
  *group = QPalette::Active;
  switch (index) {
    case 5: return QPalette::Base;
    case 8: return QPalette::Text;
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;
    case 16: return QPalette::Mid;
    // Grey text shares the Text role with index 8 and differs only in its Disabled group.
    case 17: *group = QPalette::Disabled; return QPalette::Text;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    default: return QPalette::Window;
  }
}

}  // namespace

QColor ColorToQColor(TColor c) {
  // Tested first because the byte split below would turn clNone, 0x1FFFFFFF, into white and
  // clDefault into black.
  if (c == clNone || c == clDefault) return QColor();
  if (IsSystemColor(c)) {
    QPalette::ColorGroup group;
    const QPalette::ColorRole role = SystemRole(c & 0xFF, &group);
    // Without an application object there is no palette: the default one.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette();
    return palette.color(group, role);
  }
  return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

// The way back is not exact: a system colour returns as the plain RGB value it had in the palette,
// and clDefault returns as clNone.
TColor QColorToColor(const QColor& c) {
  if (!c.isValid()) return clNone;
  const QColor rgb = c.toRgb();
  return RGBColor(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace kivo
