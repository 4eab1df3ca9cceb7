#pragma once
// One temporary installation of the updater for a test: HXUpdate, HXCOM, the
// client library and a stand-in login program in a folder of their own, with
// HXSERVER.INF pointing at the simulated broker, whose server 201 is the
// version server; the version user's settings in the test's own config folder.

#include "tests/comproc/SimBroker.h"
#include "tests/comproc/SimVersionServer.h"
#include "tests/support/TempHome.h"
#include "updater/UVersionRows.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kivo::test {

// Files below a folder (relative path -> bytes), links as "-> target".
using Tree = std::map<QString, QByteArray>;
Tree Snapshot(const QString& root, const QStringList& skip = {});

// Content of n bytes that differs with seed.
std::string Content(int n, char seed);

class UpdaterRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString In(const QString& name) const;
    void Put(const QString& name, const QByteArray& bytes);
    QByteArray Get(const QString& name) const;
    bool Exists(const QString& name) const;
    void WriteInf(const QString& extraMain = QString());
    void WriteCredentials(int mode = 0600, const QByteArray& text = QByteArray());
    void WriteVersionInf(const std::vector<kivo::TFileRow>& rows);
    std::vector<kivo::TFileRow> VersionRows(bool* ok = nullptr) const;
    // A row as the server lists the file.
    static kivo::TFileRow Row(const kivo::sim::VersionFile& f);

    // Runs the updater to its end: its exit code, or -999 when it did not end in ms.
    int Run(int ms = 120000);
    // Starts it and returns at once.
    void Start();
    bool WaitEnd(int ms, int* code = nullptr);
    void Kill();
    QString Log() const;
    // Names whose first piece was asked for, in order.
    std::vector<std::string> Downloads() const;
    bool LoginRan() const { return Exists(QStringLiteral("login.ran")); }
    // Processes of this installation's programs.
    void EndPrograms();
    // Part files left anywhere below the installation.
    QStringList PartFiles() const;

    std::unique_ptr<TempHome> home_;
    std::unique_ptr<kivo::sim::SimBroker> broker_;
    std::unique_ptr<kivo::sim::SimVersionServer> version_;
    std::unique_ptr<QTemporaryDir> root_;
    QString install_;
    QString outside_;
    QString cwd_;
    QString share_;
    QByteArray password_;
    QByteArray publicKey_;
    std::unique_ptr<QProcess> process_;
    // Runs without any display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
    bool noDisplay_ = false;
    // Runs with this X display named (and no platform asked for) when not empty.
    QString display_;
};

}  // namespace kivo::test
