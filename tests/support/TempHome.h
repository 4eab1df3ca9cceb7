#pragma once
// A temporary folder that stands in for the user's home for one test: the
// registry file and other per-user configuration go below it.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kivo::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    // Writes bytes to a file below the folder (creating sub-folders).
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_;
    bool hadConfig_ = false;
};

}  // namespace kivo::test
