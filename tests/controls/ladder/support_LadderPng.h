#pragma once
// The pictures of the ladders: the folder they go to and the font and locale
// they are drawn with, the same for every picture.

#include "tests/support/PngDir.h"
#include "tests/support/TraderFont.h"

#include <QDir>
#include <QString>

namespace kivo::ladder::test {

// png/ladder_png/ in the build folder, or KIVO_LADDER_PNG_DIR when set.
inline QString PngOutDir()
{
    const QString env = qEnvironmentVariable("KIVO_LADDER_PNG_DIR");
    if (env.isEmpty()) return kivo::test::PngDir(QStringLiteral("ladder_png"));
    QDir().mkpath(env);
    return env;
}

using kivo::test::TraderFont;

}  // namespace kivo::ladder::test
