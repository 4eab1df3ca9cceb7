/*
 * Points XDG_CONFIG_HOME at a config folder inside a temporary directory and puts the earlier
 * value back on destruction. The names given to write and read start at the temporary directory
 * itself, so a configuration file needs config/ in front. The variable belongs to the whole
 * process, so two overlapping objects must end in reverse order.
 */
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kivo::test {

TempHome::TempHome()
{
    EXPECT_TRUE(dir_.isValid());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from the value, so that a variable set to an empty text comes back empty and not
    // unset.
    hadConfig_ = old != nullptr;
    if (old)
        oldConfig_ = old;
    const QString config = dir_.path() + QStringLiteral("/config");
    QDir().mkpath(config);
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
}

TempHome::~TempHome()
{
    if (hadConfig_)
        ::setenv("XDG_CONFIG_HOME", oldConfig_.constData(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

QString TempHome::file(const QString& name) const { return dir_.path() + u'/' + name; }

void TempHome::write(const QString& name, const QByteArray& bytes) const
{
    const QString p = file(name);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray TempHome::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace kivo::test
