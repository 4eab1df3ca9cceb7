#include "platform/chart/ChartResources.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace kivo {

namespace {

const char* const kBitmaps[] = {
    "CLOSE",        "BUY1_ARROW", "BUY2_ARROW", "BUY3_ARROW",  "SELL1_ARROW",    "SELL2_ARROW",
    "SELL3_ARROW",  "SELL_LOSSCUT", "SELL_APPLE", "SELL_INSURANCE", "SMILE1",    "SMILE2",
    "SMILE3",       "BIGSMILE1",  "BIGSMILE2",  "BIGSMILE3",   "UP_ARROW",       "DOWN_ARROW",
    "LEFT_ARROW",   "RIGHT_ARROW", "STAMP_SUCC", "STAMP_FAIL", "DRAGON_UP",      "DIVER_DOWN",
};

const char* const kCursors[] = {"CUR_PEN0", "CUR_PEN1", "CUR_UP", "CUR_DOWN", "CUR_LEFT", "CUR_RIGHT"};

QString PathOf(const QString& name) { return QStringLiteral(":/kivo/chart/") + name + QStringLiteral(".png"); }

}  // namespace

QStringList ChartResources::BitmapNames() {
    QStringList out;
    for (const char* n : kBitmaps) out << QString::fromLatin1(n);
    return out;
}

QStringList ChartResources::CursorNames() {
    QStringList out;
    for (const char* n : kCursors) out << QString::fromLatin1(n);
    return out;
}

bool ChartResources::Contains(const QString& name) {
    return (BitmapNames().contains(name) || CursorNames().contains(name)) && QFile::exists(PathOf(name));
}

QImage ChartResources::Picture(const QString& name) {
    // Decoded once per process: every mark series of every chart asks for the
    // same pictures. A caller that paints on its copy detaches it (QImage
    // shares its pixels until written), so the cached one stays as loaded.
    static QMutex lock;
    static QHash<QString, QImage> decoded;
    QMutexLocker guard(&lock);
    if (const auto it = decoded.constFind(name); it != decoded.constEnd()) return *it;
    const bool cursor = CursorNames().contains(name);
    if (!cursor && !BitmapNames().contains(name)) return QImage();
    QImage image(PathOf(name));
    if (image.isNull()) return image;
    // Bitmaps in 32-bit RGB, as they are recoloured and drawn with a
    // transparent colour; cursors keep their alpha.
    image = image.convertToFormat(cursor ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    decoded.insert(name, image);
    return image;
}

}  // namespace kivo
