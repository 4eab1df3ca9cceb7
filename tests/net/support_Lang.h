#pragma once
// Language folders for the translation tests: files written in the ANSI code
// page below a temporary home, and the registry settings that point at them.

#include "platform/win32/CodePage.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace kivo::test {

inline void WriteAnsiFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(ToAnsi(text));
}

inline QString ReadAnsiFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return FromAnsi(f.readAll());
}

// <home>/HXTS/LNG: the installation's language folder.
struct LangFolder {
    TempHome home;
    QString install = home.file(QStringLiteral("HXTS"));
    QString lng = install + QStringLiteral("/LNG");

    LangFolder() { QDir().mkpath(lng); }
    QString file(const QString& name) const { return lng + u'/' + name; }
    void write(const QString& name, const QString& text) const { WriteAnsiFile(file(name), text); }
};

}  // namespace kivo::test
