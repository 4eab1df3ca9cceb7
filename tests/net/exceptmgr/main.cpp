/*
 * Runs this program's GoogleTest cases inside one RecordingApplication, on Qt's offscreen platform
 * unless the environment names another.
 */
#include "tests/net/exceptmgr/support_ExceptApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    kivo::test::RecordingApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
