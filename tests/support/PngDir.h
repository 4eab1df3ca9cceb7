#pragma once
// Where the tests put the pictures they draw for a person to look at: png/ in
// the build folder, whatever folder a test program is started from, so a run
// from the source tree leaves nothing in it. Any thread.
//
//   image.save(QDir(kivo::test::PngDir()).filePath(QStringLiteral("box_grid.png")));

#include <QString>

namespace kivo::test {

// png/ in the build folder, or its subfolder Sub; made when missing.
QString PngDir(const QString& Sub = QString());

}  // namespace kivo::test
