/*
 * Runs the GoogleTest suite under a QApplication, with a temporary runtime folder that lasts until
 * main returns. The environment is set before the application and the tests start, so both see it,
 * as do the programs they launch.
 */
#include "platform/win32/RuntimeDir.h"
#include "tests/support/TestRuntime.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's own scope, in a short path (socket names are limited).
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/kivo-test-XXXXXX"));
    if (runtime.isValid()) {
        const QByteArray dir = QFile::encodeName(runtime.path());
        ::setenv(kivo::test::kProgramRuntimeVar, dir.constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
    }
    if (argc > 0)
        ::setenv("KIVO_TEST_SUITE", QFile::encodeName(QFileInfo(QFile::decodeName(argv[0])).absolutePath()).constData(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    // A test may have left XDG_RUNTIME_DIR pointing elsewhere, and the sweep after this must work
    // on the program's own scope.
    kivo::test::RestoreRuntimeDir();
    kivo::RemoveStaleScopeObjects();
    return rc;
}
