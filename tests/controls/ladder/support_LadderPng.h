#pragma once
// The pictures of the ladders: the folder they go to and the font and locale
// they are drawn with, the same for every picture.

#include "tests/support/TraderFont.h"

#include <QDir>
#include <QString>

namespace kivo::ladder::test {

// ladder_png/ in the working folder, or KIVO_LADDER_PNG_DIR when set.
inline QString PngOutDir()
{
    const QString env = qEnvironmentVariable("KIVO_LADDER_PNG_DIR");
    const QString dir = env.isEmpty() ? QDir::current().filePath("ladder_png") : env;
    QDir().mkpath(dir);
    return dir;
}

using kivo::test::TraderFont;

}  // namespace kivo::ladder::test
