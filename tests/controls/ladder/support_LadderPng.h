#pragma once
// The pictures of the ladders: the folder they go to and the font and locale
// they are drawn with, the same for every picture.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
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

struct PngFonts {
    PngFonts() : old(QApplication::font())
    {
        QApplication::setFont(QFont("NanumGothic", 9));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~PngFonts()
    {
        QApplication::setFont(old);
        QLocale::setDefault(QLocale::c());
    }
    PngFonts(const PngFonts&) = delete;
    PngFonts& operator=(const PngFonts&) = delete;
    QFont old;
};

}  // namespace kivo::ladder::test
