#pragma once
// The pictures of the chart package, by resource name: the pane close button
// "CLOSE", the signal marks ("BUY1_ARROW" ... "BIGSMILE3"), the drawing tool's
// arrows ("UP_ARROW" ...), the stamps and the dragon and diver pictures, and
// the cursor pictures ("CUR_PEN0" ...). They are our own artwork, drawn by
// art/ChartArt.cpp into PNG files compiled into the library as Qt resources.
// Each picture is decoded once per process; loading returns a copy of its own
// (shared until written, so painting on it changes no other), in 32-bit RGB
// (what the marks recolour pixel by pixel) or, for cursors, with alpha. Any
// thread may load, though only the user-interface thread draws.
//
//   QImage buy = ChartResources::Picture("BUY1_ARROW");   // 17 x 17

#include <QImage>
#include <QString>
#include <QStringList>

namespace kivo {

class ChartResources {
public:
    // The picture of that name; a null image for an unknown name.
    static QImage Picture(const QString& name);
    static bool Contains(const QString& name);
    // Every bitmap name, then every cursor name.
    static QStringList BitmapNames();
    static QStringList CursorNames();
};

}  // namespace kivo
