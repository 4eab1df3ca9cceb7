/*
 * Joins the picture folder fixed at build time with an optional subfolder and creates the path.
 */
#include "tests/support/PngDir.h"

#include <QDir>

namespace kivo::test {

QString PngDir(const QString& Sub)
{
    const QString dir = Sub.isEmpty() ? QStringLiteral(KIVO_PNG_DIR) : QStringLiteral(KIVO_PNG_DIR "/") + Sub;
    QDir().mkpath(dir);
    return dir;
}

}  // namespace kivo::test
